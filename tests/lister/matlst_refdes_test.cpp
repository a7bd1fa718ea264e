// Reference designators: membership, natural order, compression and the
// reading of input files in refdes mode.
#include <string>
#include <vector>

#include "tests/lister/matlst_read_support.h"

namespace {

using ml_test::EntryView;
using ml_test::texts_of;

// Runs the designator functions directly on small lists held in list_, then through whole input
// files read with ml_read_inputs_refdes. The base fixture sets the delimiters these results depend
// on: a comma between designators, "-" before a joined suffix and ".." inside a run. The reading
// tests set the refdes field, quantity field and merge keys before they read, then compare the
// entries left in g_ml.
class MlRefdes : public ml_test::ReadingTest {
protected:
    void TearDown() override
    {
        // The base fixture does not know list_, so it is released here before the base resets the
        // shared state.
        clist_release(&list_);
        ml_test::ReadingTest::TearDown();
    }
    // list_ holds the texts as StrObj items.
    void make_list(const std::vector<std::string> &texts)
    {
        clist_release(&list_);
        list_ = pdx_test::make_values(texts);
    }
    // Compression changes the list in place, so the result is read back from list_. Nothing is
    // sorted here: the caller passes designators already in natural order.
    std::vector<std::string> compressed(const std::vector<std::string> &sorted)
    {
        make_list(sorted);
        ml_refdes_compress(list_);
        return texts_of(list_);
    }
    // Returns 0 for a tie, 1 when a sorts after b and 2 when a sorts before b, as for C5 and R1.
    static int compare(const char *a, const char *b)
    {
        StrObj *sa = nullptr;
        StrObj *sb = nullptr;
        strobj_create(&sa, a);
        strobj_create(&sb, b);
        int order = ml_refdes_compare(sa, sb);
        strobj_release(&sa);
        strobj_release(&sb);
        return order;
    }

    CList *list_ = nullptr;
};

struct MemberCase {
    const char *designator;
    const char *text;
    bool member;
};

TEST_F(MlRefdes, MembershipComparesHeadsOfTheDelimitedDesignators)
{
    // Only the head, letters plus number, counts: U1B is in "U1A" because both have the head U1,
    // while R1 and R10 differ. Blanks around a designator and an empty item as in "R2,,R1" do not
    // hide a match. 1R and 2R match, although their numbers differ, because neither starts with a
    // letter.
    const MemberCase cases[] = {
        {"U1B", "U1A", true},      {"U1", "U1A", true},     {"R1", "R10", false},  {"R1", "R2,R1", true},
        {"R1", "R2, R1x", true},   {"R3", "R2,R1", false},  {"#", "#", true},      {"R1", "#", false},
        {"#", "R1", false},        {"R1", "", false},       {"1R", "2R", true},    {"R1", "R2,,R1", true},
        {"", "", true},            {" R1 ", "R1", true},
    };
    for (const MemberCase &c : cases)
        EXPECT_EQ(c.member, ml_refdes_in_text(c.designator, c.text)) << c.designator << " in " << c.text;
}

TEST_F(MlRefdes, MembershipWithAnEmptyOrLongerDelimiter)
{
    // With no delimiter the whole text is one designator whose head ends at the comma, so only R2
    // is found.
    set_keyword(g_ml.delim1, "");
    EXPECT_FALSE(ml_refdes_in_text("R1", "R2,R1"));
    EXPECT_TRUE(ml_refdes_in_text("R2", "R2,R1"));
    set_keyword(g_ml.delim1, "//");
    EXPECT_TRUE(ml_refdes_in_text("R1", "R2//R1"));
    // A single slash is not the delimiter "//", so R1 stays hidden behind the head R2.
    EXPECT_FALSE(ml_refdes_in_text("R1", "R2/R1"));
}

TEST_F(MlRefdes, MembershipInAListLooksAtEveryItem)
{
    // R3 stands second inside one item, and U1C matches U1A by its head, so both the splitting and
    // the head rule apply to list items.
    make_list({"R2,R3", "U1A"});
    EXPECT_TRUE(ml_refdes_in_list("R3", list_));
    EXPECT_TRUE(ml_refdes_in_list("U1C", list_));
    EXPECT_FALSE(ml_refdes_in_list("R4", list_));
    make_list({});
    EXPECT_FALSE(ml_refdes_in_list("R1", list_));
}

struct CompareCase {
    const char *a;
    const char *b;
    int order;
};

TEST_F(MlRefdes, NaturalOrderOfDesignators)
{
    // Numbers compare by value, so R2 precedes R10 and R01 ties with R1. The 20 and 21 digit
    // numbers do not fit in 64 bits and must still be ordered exactly. The placeholder "#" follows
    // real designators.
    const CompareCase cases[] = {
        {"C5", "R1", 2},
        {"R1", "C5", 1},
        {"R1", "R1A", 2},
        {"R1B", "R1A", 1},
        {"R1B", "R2", 2},
        {"R2", "R10", 2},
        {"R10", "R2", 1},
        {"R01", "R1", 0},
        {"R01A", "R1B", 0},
        {"R1A", "R1A", 0},
        {"IC10b2", "IC9", 1},
        {"R99999999999999999999", "R100000000000000000000", 2},
        {"R100000000000000000001", "R100000000000000000000", 1},
        {"#", "R1", 1},
        {"R1", "#", 2},
        {"#", "#x", 0},
        {"1R", "R1", 2},
        {"R1", "1R", 1},
        {"1R", "2R", 0},
    };
    for (const CompareCase &c : cases)
        EXPECT_EQ(c.order, compare(c.a, c.b)) << c.a << " vs " << c.b;
}

TEST_F(MlRefdes, SortedListPutsPlaceholdersLast)
{
    make_list({"R10", "R1B", "#", "R2", "R1", "C5", "R1A"});
    ASSERT_EQ(0, clist_sort(list_, ml_refdes_compare));
    EXPECT_EQ(std::vector<std::string>({"C5", "R1", "R1A", "R1B", "R2", "R10", "#"}), texts_of(list_));
}

struct CompressCase {
    std::vector<std::string> sorted;
    std::vector<std::string> result;
};

TEST_F(MlRefdes, CompressionJoinsSuffixesAndRuns)
{
    // Suffixes of one head join the first designator: two neighbours give "P-Q", three or more in
    // sequence give "P..R", and a gap starts a new part, so P, R, S, T becomes "U1P-R..T". A
    // repeat goes in parentheses and suffixes of several letters form no run. Designators without
    // a suffix stay separate items, even R1, R2, R3.
    const CompressCase cases[] = {
        {{"U1P", "U1Q"}, {"U1P-Q"}},
        {{"U1P", "U1Q", "U1R"}, {"U1P..R"}},
        {{"U1P", "U1R"}, {"U1P-R"}},
        {{"U1P", "U1R", "U1S", "U1T"}, {"U1P-R..T"}},
        {{"U1P", "U1PQ"}, {"U1P-PQ"}},
        {{"U1P", "U1P"}, {"U1P-(P)"}},
        {{"R1", "R1", "R2"}, {"R1", "(R1)", "R2"}},
        {{"R1", "R2", "R3"}, {"R1", "R2", "R3"}},
        {{"#", "#", "#"}, {"#", "(#)", "(#)"}},
        {{"U1P", "U1Q", "U1Q"}, {"U1P-Q-(Q)"}},
        {{"U1A", "U1B", "U1C", "U1E"}, {"U1A..C-E"}},
        {{"R1", "R1A", "R1B", "R2"}, {"R1-A-B", "R2"}},
        {{"U1AA", "U1AB"}, {"U1AA-AB"}},
        {{"C1", "U1A", "U1B", "U2A"}, {"C1", "U1A-B", "U2A"}},
        {{"R7"}, {"R7"}},
    };
    // The failure text uses front() and back(), which need a non-empty vector, so the empty list
    // has its own test.
    for (const CompressCase &c : cases)
        EXPECT_EQ(c.result, compressed(c.sorted)) << c.sorted.front() << " ... " << c.sorted.back();
}

TEST_F(MlRefdes, CompressionOfAnEmptyListDoesNothing)
{
    EXPECT_TRUE(compressed({}).empty());
}

TEST_F(MlRefdes, CompressedTextStaysWithin255CharactersWithTheOverflowReport)
{
    // The first text has 203 characters and the hyphen makes 204. The next suffix, 200 x's and a
    // C, would bring it to 405, so it is left out whole while the hyphen stays.
    std::string base = "U1" + std::string(200, 'x');
    testing::internal::CaptureStdout();
    std::vector<std::string> result = compressed({base + "A", base + "C"});
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(1u, result.size());
    EXPECT_EQ(base + "A-", result[0]);
    EXPECT_FALSE(out.empty());
}

TEST_F(MlRefdes, EqualPartsMergeAndRepeatedDesignatorsShowInParentheses)
{
    set_refdes_mode(1);
    g_ml.format.qty_field = 3;
    set_merge_keys({{ML_KIND_L, 2}});
    // The third line repeats R1 and adds no quantity, so 10k counts 2. The three sections of U1
    // are one part and count 1, and the line without a third field still joins them.
    add_input("in_m", "R1;10k;1\nR2;10k;1\nR1;10k;1\nU1P;7400;1\nU1Q;7400\nU1R;7400;1\n");
    ASSERT_EQ(0, ml_read_inputs_refdes());
    std::vector<EntryView> entries = ml_test::listed_entries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(2, entries[0].quantity);
    EXPECT_EQ(std::vector<std::string>({"R1", "(R1)", "R2"}), entries[0].refdes);
    EXPECT_EQ(1, entries[1].quantity);
    EXPECT_EQ(std::vector<std::string>({"U1P..R"}), entries[1].refdes);
    EXPECT_EQ(2, g_ml.unresolved);
}

TEST_F(MlRefdes, EqualEntryOfARepeatedDesignatorCountsNothing)
{
    set_refdes_mode(1);
    g_ml.format.qty_field = 3;
    set_merge_keys({{ML_KIND_L, 2}});
    add_input("in_m", "R1;10k;1\nC1;1n;1\n");
    ASSERT_EQ(0, ml_read_inputs_refdes());
    struct Case {
        const char *line;
        bool equal;
        long long quantity;
    };
    // The quantity becomes 0 only when the equal entry already holds the designator. R1 with 1n
    // matches the entry of C1, which lacks R1, so it still counts 1.
    const Case cases[] = {{"R1;10k;1", true, 0}, {"R2;10k;1", true, 1}, {"R1;1n;1", true, 1}, {"R1;22k;1", false, 1}};
    for (const Case &c : cases) {
        char line[ML_TEXT_SIZE];
        // Parsing takes a writable buffer, so the constant case text is copied first.
        STR_COPY(line, c.line);
        MlEntry *entry = nullptr;
        ASSERT_EQ(0, ml_entry_create(&entry));
        bool skip = true;
        ml_parse_line_refdes(entry, line, &skip);
        MlEntry *found = nullptr;
        EXPECT_EQ(c.equal, ml_find_equal_entry_refdes(entry, &found)) << c.line;
        EXPECT_EQ(c.equal, found != nullptr) << c.line;
        EXPECT_EQ(c.quantity, entry->quantity) << c.line;
        ml_entry_release(&found);
        ml_entry_release(&entry);
    }
}

TEST_F(MlRefdes, MergeKeyOnTheRefdesFieldMergesSectionsOfOnePart)
{
    set_refdes_mode(1);
    g_ml.format.qty_field = 2;
    set_merge_keys({{ML_KIND_L, 1}});
    // A merge key on the refdes field compares heads, so U1B, U1A and U1C merge and U2A stays
    // apart. The entry keeps the fields of its first line, U1B, although its designators are
    // listed sorted.
    add_input("in_m", "U1B;1\nU1A;1\nU2A;1\nU1C;1\n");
    ASSERT_EQ(0, ml_read_inputs_refdes());
    std::vector<EntryView> entries = ml_test::listed_entries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(1, entries[0].quantity);
    EXPECT_EQ(std::vector<std::string>({"U1A..C"}), entries[0].refdes);
    EXPECT_EQ(std::vector<std::string>({"U1B", "1"}), entries[0].lfields);
    EXPECT_EQ(1, entries[1].quantity);
}

TEST_F(MlRefdes, WithoutMergeKeysEveryLineJoinsTheFirstEntry)
{
    set_refdes_mode(1);
    g_ml.format.qty_field = 2;
    // The quantity field holds letters here, yet the result is 3: the distinct designators C3, R1
    // and R2.
    add_input("in_m", "R2;x\nR1;y\nR1;z\nC3;w\n");
    ASSERT_EQ(0, ml_read_inputs_refdes());
    std::vector<EntryView> entries = ml_test::listed_entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(3, entries[0].quantity);
    EXPECT_EQ(std::vector<std::string>({"C3", "R1", "(R1)", "R2"}), entries[0].refdes);
}

TEST_F(MlRefdes, SkippedAndShortLinesInRefdesMode)
{
    set_refdes_mode(3);
    g_ml.format.qty_field = 1;
    set_merge_keys({{ML_KIND_L, 2}});
    // The line without a third field is kept with no designators. Both b lines are dropped, TP1
    // being in the lccs keyword and 9X starting with a digit. The repeated "#" counts once.
    add_input("in_m", "1;a\n1;b;TP1\n1;b;9X\n1;c;#\n1;c;#\n");
    ml_test::ReportCapture capture;
    ASSERT_EQ(0, ml_read_inputs_refdes());
    std::vector<EntryView> entries = ml_test::listed_entries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(std::vector<std::string>({"1", "a"}), entries[0].lfields);
    EXPECT_TRUE(entries[0].refdes.empty());
    EXPECT_EQ(1, entries[0].quantity);
    EXPECT_EQ(std::vector<std::string>({"#", "(#)"}), entries[1].refdes);
    EXPECT_EQ(1, entries[1].quantity);
    EXPECT_EQ(std::vector<std::string>({"M1710", "M1720 <9X>"}), capture.lines());
}

}  // namespace
