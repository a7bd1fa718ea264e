// Merging of equal entries in plain mode: the rules, 64-bit quantities,
// and a randomized comparison of the hash-map merging with the walk over
// the entry list that it replaces.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/lister/matlst_read_support.h"

namespace {

using ml_test::EntryView;

// Checks when a line read from an input file becomes a new listed entry and when it joins one
// already listed. The MlMerge tests set merge keys and the quantity field in g_ml.format, send
// text through read and examine the resulting entries; one test drives the merge index directly,
// beside ml_find_equal_entry. ReferenceMerge does the merging with a plain list, and MlMergeRandom
// gives it and the readers the same random lines. Both sides consult g_ml.format, so the format
// must be set before the first line is added.
class MlMerge : public ml_test::ReadingTest {
protected:
    std::vector<EntryView> read(const std::string &content)
    {
        add_input("in_" + std::to_string(g_ml_input_count) + "_m", content);
        EXPECT_EQ(0, ml_read_inputs());
        return ml_test::listed_entries();
    }
};

TEST_F(MlMerge, WithoutMergeKeysAllLinesMergeIntoTheFirst)
{
    g_ml.format.qty_field = 2;
    std::vector<EntryView> entries = read("A;1\nB;2\n");
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(std::vector<std::string>({"A", "1"}), entries[0].lfields);
    // The sum 1 + 2 goes into the quantity alone; the text of field 2 stays "1", as the first line
    // had it.
    EXPECT_EQ(3, entries[0].quantity);
    EXPECT_EQ(1, g_ml.unresolved);
}

TEST_F(MlMerge, EmptyFieldsOfTheListedEntryAreFilledUpToItsOwnCount)
{
    set_merge_keys({{ML_KIND_L, 1}});
    std::vector<EntryView> entries = read("A;;x\nA;y;z;extra\nA;w;v\n");
    ASSERT_EQ(1u, entries.size());
    // The first line has three fields, the second of them empty. The second line fills in "y",
    // cannot replace "x", and loses "extra" because the listed entry has no fourth field. The
    // third line finds nothing left to fill.
    EXPECT_EQ(std::vector<std::string>({"A", "y", "x"}), entries[0].lfields);
}

TEST_F(MlMerge, MergeKeysCompareCaseSensitivelyAndAbsentFieldsAsEmpty)
{
    set_merge_keys({{ML_KIND_L, 1}, {ML_KIND_L, 3}});
    // "A;1" has no third field and "A;3;" has nothing in it, so these two merge. "a" differs from
    // "A" in field 1, and "x" from "X" in field 3, which leaves four entries.
    std::vector<EntryView> entries = read("A;1\na;2\nA;3;\nA;4;x;\nA;5;X\n");
    ASSERT_EQ(4u, entries.size());
    EXPECT_EQ("1", entries[0].lfields[1]);
    EXPECT_EQ("a", entries[1].lfields[0]);
    EXPECT_EQ("4", entries[2].lfields[1]);
    EXPECT_EQ("5", entries[3].lfields[1]);
}

TEST_F(MlMerge, KeysL0AndPNeverTellEntriesApart)
{
    g_ml.format.qty_field = 2;
    // L0 names no field and P1 is no input field, so neither separates entries. L1 does: the two
    // "A" lines merge to quantity 2 and "B" stays apart.
    set_merge_keys({{ML_KIND_L, 0}, {ML_KIND_P, 1}, {ML_KIND_L, 1}});
    std::vector<EntryView> entries = read("A;1\nB;1\nA;1\n");
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(2, entries[0].quantity);
}

TEST_F(MlMerge, QuantitiesAreSummedIn64Bits)
{
    g_ml.format.qty_field = 2;
    set_merge_keys({{ML_KIND_L, 1}});
    // 3000000000 already exceeds a signed 32-bit number, and the sum 6000000000 an unsigned one.
    std::vector<EntryView> entries = read("A;3000000000\nA;3000000000\nB;-3000000000\nB;-3000000000\n");
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(6000000000LL, entries[0].quantity);
    EXPECT_EQ(-6000000000LL, entries[1].quantity);
}

TEST_F(MlMerge, SumsBeyondTheRangeStayAtItsEnds)
{
    g_ml.format.qty_field = 2;
    set_merge_keys({{ML_KIND_L, 1}});
    std::string big = std::to_string(INT64_MAX);
    std::string low = std::to_string(INT64_MIN);
    // Both sums would leave the 64-bit range, "A" at the top and "B" by one at the bottom.
    std::vector<EntryView> entries = read("A;" + big + "\nA;" + big + "\nB;" + low + "\nB;-1\n");
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(INT64_MAX, entries[0].quantity);
    EXPECT_EQ(INT64_MIN, entries[1].quantity);
}

TEST_F(MlMerge, IndexAnswersLikeTheWalkOverTheList)
{
    set_merge_keys({{ML_KIND_L, 2}});
    MlMergeIndex *index = nullptr;
    ASSERT_EQ(0, ml_merge_index_create(&index));
    MlEntry *entries[3] = {};
    const char *lines[3] = {"a;x", "b;y", "c;x"};
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(0, ml_entry_create(&entries[i]));
        char skip = 0;
        ml_parse_line(entries[i], lines[i], &skip);
    }
    // The third entry stays out of the list and the index for now; it is the one searched for,
    // equal to the first in field 2.
    for (int i = 0; i < 2; i++) {
        clist_append(g_ml.entries, entries[i]);
        ml_merge_index_add(index, entries[i]);
    }
    MlEntry *walked = nullptr;
    MlEntry *hashed = nullptr;
    EXPECT_EQ(1, ml_find_equal_entry(entries[2], &walked));
    EXPECT_EQ(1, ml_merge_index_find(index, entries[2], &hashed));
    EXPECT_EQ(entries[0], walked);
    EXPECT_EQ(entries[0], hashed);
    // A successful find hands out a reference of its own, which must be released or the counts at
    // the end would be too high.
    ml_entry_release(&walked);
    ml_entry_release(&hashed);
    // The index now holds two entries with key "x" and must still answer with the one added first.
    ml_merge_index_add(index, entries[2]);
    EXPECT_EQ(1, ml_merge_index_find(index, entries[2], &hashed));
    EXPECT_EQ(entries[0], hashed);
    ml_entry_release(&hashed);
    ml_merge_index_free(&index);
    EXPECT_EQ(nullptr, index);
    for (MlEntry *&entry : entries) {
        // The first two are held by this array and by the list, the third by the array alone, as
        // it was never listed. Higher counts would mean that the index or a find kept a reference.
        EXPECT_EQ(entry == entries[2] ? 1 : 2, entry->refs);
        ml_entry_release(&entry);
    }
}

// The merging of the readers written out plainly: every new entry is
// compared with the listed ones in order, on every merge key, and joins
// the first equal one.
class ReferenceMerge {
public:
    explicit ReferenceMerge(bool refdes) : refdes_(refdes) {}
    ~ReferenceMerge()
    {
        // list_ holds the reference from ml_entry_create for each entry it keeps; entries that
        // were skipped or joined were released in add_line.
        for (MlEntry *&entry : list_)
            ml_entry_release(&entry);
    }
    void add_line(const std::string &raw)
    {
        // The parsers get a writable copy, stripped and trimmed first, so that blanks at the ends
        // of a line do not count as part of a field.
        char line[ML_TEXT_SIZE];
        STR_COPY(line, raw.c_str());
        str_strip_newline(line);
        str_trim(line);
        MlEntry *entry = nullptr;
        ASSERT_EQ(0, ml_entry_create(&entry));
        bool skip = parse(entry, line);
        if (skip) {
            ml_entry_release(&entry);
            return;
        }
        for (MlEntry *listed : list_) {
            if (equal(listed, entry)) {
                // A designator that the listed entry already has must not be counted twice. The
                // quantity is cleared before join, which may still fill empty fields.
                if (refdes_ && member(lfield(entry, g_ml.format.refdes_field), listed))
                    entry->quantity = 0;
                join(listed, entry);
                ml_entry_release(&entry);
                return;
            }
        }
        list_.push_back(entry);
    }
    std::vector<EntryView> views() const
    {
        std::vector<EntryView> result;
        for (MlEntry *entry : list_) {
            if (refdes_ && clist_count(entry->refdes) > 0) {
                // Sorts and compresses the designators in the entries themselves.
                // compare_with_reference calls views once per round, after the last add_line.
                clist_sort(entry->refdes, ml_refdes_compare);
                ml_refdes_compress(entry->refdes);
            }
            result.push_back(ml_test::view_of(entry));
        }
        return result;
    }

private:
    bool parse(MlEntry *entry, char *line) const
    {
        if (refdes_) {
            bool skip = false;
            ml_parse_line_refdes(entry, line, &skip);
            return skip;
        }
        char skip = 0;
        ml_parse_line(entry, line, &skip);
        return skip != 0;
    }
    static std::string lfield(MlEntry *entry, int n)
    {
        std::vector<std::string> texts = ml_test::texts_of(entry->lfields);
        return n >= 1 && n <= static_cast<int>(texts.size()) ? texts[n - 1] : "";
    }
    static bool member(const std::string &designator, MlEntry *listed)
    {
        for (const std::string &text : ml_test::texts_of(listed->refdes))
            if (ml_refdes_in_text(designator.c_str(), text.c_str()))
                return true;
        return false;
    }
    bool equal(MlEntry *listed, MlEntry *added) const
    {
        for (const MlKey &key : g_ml.format.merge_keys) {
            // Unused slots and "P" keys are passed over, so without any "L" key all entries are
            // equal.
            if (key.kind != ML_KIND_L)
                continue;
            // The listed entry may have gathered several designators, so this key asks whether the
            // new one is among them instead of comparing the field texts.
            if (refdes_ && key.field == g_ml.format.refdes_field) {
                if (!member(lfield(added, key.field), listed))
                    return false;
            } else if (lfield(listed, key.field) != lfield(added, key.field)) {
                return false;
            }
        }
        return true;
    }
    static void join(MlEntry *listed, MlEntry *added)
    {
        // Plain addition is enough, as the random lines hold small numbers only.
        listed->quantity += added->quantity;
        // The listed entry's own count is the limit: further fields of the added entry are
        // dropped.
        int count = clist_count(listed->lfields);
        for (int j = 1; j <= count; j++) {
            if (lfield(listed, j).empty() && !lfield(added, j).empty())
                ml_entry_set_lfield(listed, j, lfield(added, j).c_str());
        }
        std::vector<std::string> designators = ml_test::texts_of(added->refdes);
        if (!designators.empty()) {
            StrObj *copy = nullptr;
            strobj_create(&copy, designators[0].c_str());
            clist_append(listed->refdes, copy);
            // The list keeps its own reference to the copy.
            strobj_release(&copy);
        }
    }

    bool refdes_;
    std::vector<MlEntry *> list_;
};

std::string random_line(std::mt19937 *rng)
{
    // Chosen to collide and nearly collide: upper and lower case, blanks around a letter, and
    // texts that look like designators or almost do, such as "R1", "R01" and "1R".
    static const char *const values[] = {"", "a", "b", "A", "ab", " b ", "1", "7", "x2", "REF", "-3",
                                         "R1", "R2", "R1A", "U1A", "U1B", "#", "TP1", "1R", "R01"};
    std::uniform_int_distribution<int> fields(0, 5);
    std::uniform_int_distribution<int> value(0, sizeof values / sizeof values[0] - 1);
    std::string line;
    int n = fields(*rng);
    for (int i = 0; i < n; i++)
        line += std::string(i > 0 ? ";" : "") + values[value(*rng)];
    return line;
}

void random_merge_keys(std::mt19937 *rng)
{
    std::uniform_int_distribution<int> count(0, 4);
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<int> field(0, 5);
    int n = count(*rng);
    // Fills all slots, so no key of an earlier round remains. The first n are used, about one in
    // six of them as a "P" key, and field 0 is possible.
    for (int i = 0; i < ML_MAX_MERGE_KEYS; i++) {
        int k = kind(*rng);
        MlKey key = {k == 0 ? ML_KIND_P : ML_KIND_L, field(*rng)};
        g_ml.format.merge_keys[i] = i < n ? key : MlKey{ML_KIND_NONE, 0};
    }
}

// Random lines, formats and files read by ml_read_inputs (or its refdes
// form) and by the reference; both must list the same entries.
class MlMergeRandom : public ml_test::ReadingTest {
protected:
    void compare_with_reference(bool refdes, unsigned seed);
};

void MlMergeRandom::compare_with_reference(bool refdes, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> files(1, 3);
    std::uniform_int_distribution<int> lines(0, 40);
    std::uniform_int_distribution<int> field(0, 4);
    int entries = 0;
    int lines_read = 0;
    for (int round = 0; round < 300; round++) {
        SetUp();
        random_merge_keys(&rng);
        g_ml.format.qty_field = field(rng);
        if (refdes) {
            g_ml.format.refdes_mode = 1;
            g_ml.format.refdes_field = field(rng);
        }
        // One reference serves all files of the round, because entries also merge across files.
        ReferenceMerge reference(refdes);
        std::vector<std::string> contents(files(rng));
        for (std::string &content : contents) {
            int n = lines(rng);
            for (int i = 0; i < n; i++) {
                std::string line = random_line(&rng);
                content += line + "\n";
                reference.add_line(line);
                lines_read++;
            }
        }
        for (std::size_t f = 0; f < contents.size(); f++)
            add_input("r" + std::to_string(round) + "_" + std::to_string(f) + "_m", contents[f]);
        // Catches the reports that random lines may cause.
        ml_test::ReportCapture quiet;
        ASSERT_EQ(0, refdes ? ml_read_inputs_refdes() : ml_read_inputs());
        std::vector<EntryView> expected = reference.views();
        ASSERT_EQ(expected, ml_test::listed_entries()) << "round " << round;
        EXPECT_EQ(static_cast<int>(expected.size()), g_ml.unresolved);
        entries += static_cast<int>(expected.size());
        TearDown();
    }
    // Lines merged often, and often did not.
    EXPECT_GT(entries, 1000);
    // Fewer entries than half the lines shows that many lines were merged or skipped; the bound
    // above shows that many were kept apart.
    EXPECT_LT(entries, lines_read / 2);
}

TEST_F(MlMergeRandom, HashMapMergingMatchesTheWalkOverTheListOnRandomInput)
{
    compare_with_reference(false, 4711);
}

TEST_F(MlMergeRandom, RefdesMergingThroughTheMapMatchesTheWalkOnRandomInput)
{
    compare_with_reference(true, 815);
}

}  // namespace
