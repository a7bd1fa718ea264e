// Parts-file store: reading headers and records, the key index, finding and
// walking in key order.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lister/pdx.h"
#include "tests/lister/pdx_test_support.h"

namespace {

using pdx_test::index_keys;
using pdx_test::kFixtures;
using pdx_test::open_full;
using pdx_test::ReportCapture;
using pdx_test::take_texts;
using pdx_test::TempDir;
using pdx_test::walk;

// Two fields with field 1 as the key: Part is 10 wide and allows the digits, Text is 40 wide and
// has an empty line of allowed characters. The last empty line closes the definitions, so records
// can be appended directly.
const char *kTwoFields = "2\n1 0 0 0 0\nPart\n10\n0..9\nText\n40\n\n\n";

std::string name_of(PdxFile *pf, int n)
{
    CList *defs = pdx_field_defs(pf);
    PdxFieldDef *def = nullptr;
    std::string name = "<none>";
    for (int i = 1; clist_next(defs, &def) == 1; i++)
        if (i == n)
            name = def->name->text;
    clist_release(&defs);
    return name;
}

TEST(PdxRead, CrLfFixtureWithCommentsDuplicatesAndMissingSeparator)
{
    PdxFile *pf = open_full(kFixtures + "pdx_crlf_pf");
    EXPECT_EQ(3, pdx_field_count(pf));
    int keys[5];
    pdx_get_keys(pf, keys);
    // The slots keep the order of the key line, 3 before 1, although the key itself is put
    // together in field order.
    EXPECT_EQ(std::vector<int>({3, 1, 0, 0, 0}), std::vector<int>(keys, keys + 5));
    EXPECT_EQ("Part", name_of(pf, 1));
    EXPECT_EQ("Text", name_of(pf, 2));
    EXPECT_EQ("Maker", name_of(pf, 3));
    // Key fields 3 and 1 give value 1 followed by value 3; B400 lacks its
    // separator and is not indexed.
    EXPECT_EQ(std::vector<std::string>({"A300TX", "C200MU", "R100VK", "R100VK"}), index_keys(pf));
    EXPECT_EQ(4, pdx_record_count(pf));
    EXPECT_EQ(-1, pdx_find(&pf, "B400ZZ"));

    CList *values = nullptr;
    // The values come back in field order and include Text, which is not part of the key C200MU.
    ASSERT_EQ(0, pdx_read_record(&pf, "C200MU", &values));
    EXPECT_EQ(std::vector<std::string>({"C200", "Capacitor", "MU"}), take_texts(&values));
    pdx_close(&pf);
    EXPECT_EQ(nullptr, pf);
}

TEST(PdxRead, LfAndCrLfAndCrReadAlike)
{
    std::string crlf = pdx_test::read_file(kFixtures + "pdx_crlf_pf");
    std::string lf, cr, lfcr;
    // Drops each CR and writes each LF in three ways: a CR LF between A and B becomes LF in lf, CR
    // in cr and LF CR in lfcr.
    for (std::size_t i = 0; i < crlf.size(); i++) {
        if (crlf[i] == '\r')
            continue;
        lf += crlf[i];
        cr += crlf[i] == '\n' ? '\r' : crlf[i];
        lfcr += crlf[i];
        if (crlf[i] == '\n')
            lfcr += '\r';
    }
    TempDir dir;
    PdxFile *reference = open_full(kFixtures + "pdx_crlf_pf");
    auto expected = walk(&reference, "");
    pdx_close(&reference);
    // Makes sure that the reference walk found its four records. Without this, empty walks on both
    // sides would compare as equal.
    ASSERT_EQ(4u, expected.size());
    for (const std::string &content : {lf, cr, lfcr}) {
        PdxFile *pf = open_full(dir.write("x_pf", content));
        EXPECT_EQ(expected, walk(&pf, ""));
        pdx_close(&pf);
    }
}

// A search compares the first 16 bytes of a key as numbers and reads the
// key only when they agree: texts that agree with keys there, or end
// there, must still find just their own key.
TEST(PdxRead, FindTellsKeysApartThatAgreeInTheirFirstBytes)
{
    const std::string p15 = "ABCDEFGHIJKLMNO";
    // The lengths are 7, 8, 14, 15, 16, 17, 16 and 300 bytes, so keys end before, at and after the
    // 16 bytes compared as numbers. The keys ending in P and PQ agree in all 16 and differ only in
    // what follows.
    std::vector<std::string> keys = {p15.substr(0, 7), p15.substr(0, 8), p15.substr(0, 14), p15,
                                     p15 + "P",        p15 + "PQ",        p15 + "Q",        std::string(300, 'Z')};
    std::string content = "2\n1 0 0 0 0\nKey\n10\n\nNo\n10\n\n\n";
    for (std::size_t i = 0; i < keys.size(); i++)
        content += keys[i] + "\r\n" + std::to_string(i) + "\r\n\r\n";
    TempDir dir;
    PdxFile *pf = open_full(dir.write("heads_pf", content));
    ASSERT_EQ(keys.size(), pf->index.size());
    // Searches the index from front to back by the full key, which gives the expected offset
    // without using pdx_find's own comparison.
    auto offset_of = [pf](const std::string &key) {
        for (std::size_t i = 0; i < pf->index.size(); i++)
            if (pdx_index_key(pf, i) == key)
                return pf->index[i].offset;
        return -1L;
    };
    for (const std::string &key : keys) {
        // The key of 300 bytes is left out because only its first 255 are kept. It is looked up in
        // that shortened form after the loops.
        if (key.size() < 255) {
            EXPECT_EQ(offset_of(key), pdx_find(&pf, key.c_str())) << key;
        }
    }
    // These are near misses: a byte shorter or longer than a key, or different in the last byte.
    // The texts ending in CR match the bytes in the file, where a CR follows each key, so a
    // comparison running past the key's end would wrongly find them.
    const std::string absent[] = {"", p15.substr(0, 6), p15.substr(0, 9), p15.substr(0, 13), p15 + "R",
                                  p15 + "PQR", p15.substr(0, 7) + "\r", p15 + "\r", p15.substr(0, 14) + "P"};
    for (const std::string &text : absent)
        EXPECT_EQ(-1, pdx_find(&pf, text.c_str())) << text;
    EXPECT_EQ(offset_of(std::string(255, 'Z')), pdx_find(&pf, std::string(255, 'Z').c_str()));
    pdx_close(&pf);
}

TEST(PdxRead, RecordsIndexedInByteOrderOfKeys)
{
    TempDir dir;
    std::string content = std::string(kTwoFields) + "b\nx\n\n" + "B\nx\n\n" + "a\nx\n\n" + "\xe4\nx\n\n" + "aa\nx\n\n";
    // Takes the digit range out but leaves its line, now empty, in place. The header keeps its
    // number of lines and letters can be used as keys.
    content.replace(content.find("0..9"), 4, "");
    PdxFile *pf = open_full(dir.write("order_pf", content));
    // The bytes count as unsigned: B is 0x42, a is 0x61, b is 0x62 and the last key is 0xe4. As a
    // signed char, 0xe4 would be -28 and come first.
    EXPECT_EQ(std::vector<std::string>({"B", "a", "aa", "b", "\xe4"}), index_keys(pf));
    pdx_close(&pf);
}

// One header and what pdx_open must return for it. The field count is checked only when result is
// 0. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct HeaderCase {
    const char *name;
    const char *content;
    int result;
    int fields;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HeaderCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const HeaderCase &c, std::ostream *os)
{
    *os << c.name;
}

class PdxHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(PdxHeader, Reads)
{
    TempDir dir;
    PdxFile *pf = nullptr;
    ASSERT_EQ(0, pdx_new(&pf, dir.write("h_pf", GetParam().content).c_str()));
    EXPECT_EQ(GetParam().result, pdx_open(&pf, 1, 0, nullptr));
    if (GetParam().result == 0) {
        EXPECT_EQ(GetParam().fields, pdx_field_count(pf));
    }
    pdx_close(&pf);
}

// In count_with_word the number at the start of the line is enough. In counted_definitions the
// first line has no number, so the definitions themselves are counted: A and B make 2, the line of
// two spaces ends them, and C is no longer part of the header.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdxHeader,
    testing::Values(HeaderCase{"count_with_word", "2 fields\n1 0 0 0 0\nA\n5\n\nB\n5\n\n\n", 0, 2},
                    HeaderCase{"counted_definitions", "none\n1 0 0 0 0\nA\n5\n\nB\n5\n\n  \nC\n5\n\n", 0, 2},
                    HeaderCase{"comments_everywhere", "$$ c\n1\n$$ c\n1 0 0 0 0\n$$ c\nA\n$$ c\n5\n$$ c\n\n$$ c\n\n",
                               0, 1},
                    HeaderCase{"two_blanks_in_key_line", "1\n1  0 0 0\nA\n5\n\n\n", -1, 0},
                    HeaderCase{"key_token_without_number", "1\n1 x 0 0 0\nA\n5\n\n\n", -1, 0},
                    HeaderCase{"width_without_number", "1\n1 0 0 0 0\nA\nwide\n\n\n", -1, 0},
                    HeaderCase{"reversed_range", "1\n1 0 0 0 0\nA\n5\nz..a\n\n", -1, 0},
                    HeaderCase{"text_after_definitions", "1\n1 0 0 0 0\nA\n5\n\nextra\n", -1, 0},
                    HeaderCase{"negative_count", "-1\n1 0 0 0 0\n\n", -1, 0},
                    HeaderCase{"empty_file", "", -1, 0}),
    [](const testing::TestParamInfo<HeaderCase> &info) { return info.param.name; });

TEST(PdxRead, WidthAbove250IsCappedAndLongHeaderLinesAreRead)
{
    TempDir dir;
    std::string name(400, 'N');
    std::string allowed;
    // Steps by 3 and allows two characters each time: '!' and '"', then '$' and '%', so '#' is
    // left out, as checked below. There are 32 ranges of 4 characters, which make 128.
    for (int c = 33; c < 127; c += 3) {
        allowed += static_cast<char>(c);
        allowed += "..";
        allowed += static_cast<char>(c + 1);
    }
    allowed += allowed;  // repeats are allowed, the line is long
    // Doubling gives 256 characters, just one more than 255. A change to the loop that shortens
    // the line would make the test miss its point, and this check catches that.
    ASSERT_GT(allowed.size(), 255u);
    PdxFile *pf = open_full(dir.write("w_pf", "1\n1 0 0 0 0\n" + name + "\n300\n" + allowed + "\n\nv\n\n"));
    CList *defs = pdx_field_defs(pf);
    PdxFieldDef *def = nullptr;
    ASSERT_EQ(1, clist_next(defs, &def));
    EXPECT_EQ(name, def->name->text);
    EXPECT_EQ(250, def->width);
    EXPECT_EQ(1, def->allowed['!']);
    EXPECT_EQ(1, def->allowed['"']);
    EXPECT_EQ(0, def->allowed['#']);
    // A single clist_next leaves def held by the caller, so it is released apart from the list.
    pdx_fielddef_release(&def);
    clist_release(&defs);
    EXPECT_EQ(1, pdx_record_count(pf));
    pdx_close(&pf);
}

TEST(PdxRead, LongValueLinesKeepTheirFirst255Bytes)
{
    TempDir dir;
    // The field is 250 wide but 255 bytes are expected back, so the width does not cut the value
    // on reading.
    std::string value(300, 'v');
    PdxFile *pf = open_full(dir.write("l_pf", "2\n1 0 0 0 0\nA\n250\n\nB\n250\n\n\nk\n" + value + "\n\n"));
    CList *values = nullptr;
    ASSERT_EQ(0, pdx_read_record(&pf, "k", &values));
    EXPECT_EQ(std::vector<std::string>({"k", std::string(255, 'v')}), take_texts(&values));
    pdx_close(&pf);
}

TEST(PdxRead, HeaderOnlyLeavesTheIndexEmpty)
{
    // With 1 as the second argument only the header is read. A search then answers -1 and a read
    // 10, the same as for a key that is absent, while the walk ends at once.
    PdxFile *pf = open_full(kFixtures + "pdx_crlf_pf", 1);
    EXPECT_TRUE(pf->index.empty());
    EXPECT_EQ(-1, pdx_find(&pf, "A300TX"));
    CList *values = nullptr;
    EXPECT_EQ(10, pdx_read_record(&pf, "A300TX", &values));
    EXPECT_TRUE(walk(&pf, "").empty());
    pdx_close(&pf);
}

TEST(PdxRead, OverrideKeysOrdersByOtherFields)
{
    // Field 2 replaces the key fields 3 and 1 of the header, so the index is ordered by the text.
    // B400 is still absent, since its missing separator does not depend on the keys.
    const int keys[5] = {2, 0, 0, 0, 0};
    PdxFile *pf = nullptr;
    ASSERT_EQ(0, pdx_new(&pf, (kFixtures + "pdx_crlf_pf").c_str()));
    ASSERT_EQ(0, pdx_open(&pf, 0, 1, keys));
    EXPECT_EQ(std::vector<std::string>({"Amplifier", "Capacitor", "Resistor 100", "Resistor again"}),
              index_keys(pf));
    pdx_close(&pf);
}

TEST(PdxRead, NonEmptySeparatorReportsM0125)
{
    // The texts must be loaded before pdx_open, because the expected line is made from the text of
    // the message.
    pdx_test::load_messages();
    ReportCapture capture;
    TempDir dir;
    // Record 2 has the values 2 and b, and then c stands where the empty separator belongs.
    // Records are counted from 1 in the message. The index is empty afterwards, so even record 1,
    // which was complete, is not kept.
    std::string path = dir.write("bad_pf", std::string(kTwoFields) + "1\na\n\n2\nb\nc\n3\nd\n\n");
    PdxFile *pf = nullptr;
    ASSERT_EQ(0, pdx_new(&pf, path.c_str()));
    EXPECT_EQ(-1, pdx_open(&pf, 0, 0, nullptr));
    EXPECT_EQ(std::vector<std::string>({"Record 2 of " + path + " has no empty separator"}), capture.lines());
    EXPECT_TRUE(pf->index.empty());
    EXPECT_EQ(2, pdx_field_count(pf));  // the definitions stay
    pdx_close(&pf);
}

TEST(PdxRead, NulByteEndsTheFile)
{
    TempDir dir;
    std::string content = std::string(kTwoFields) + "1\na\n\n2\nb\n\n";
    // The length 11 is passed because the literal has a NUL after c. The NUL cuts record 3 before
    // its separator, so it is not indexed, and record 4 is never reached.
    content += std::string("3\nc\0\n\n4\nd\n\n", 11);
    PdxFile *pf = open_full(dir.write("nul_pf", content));
    EXPECT_EQ(std::vector<std::string>({"1", "2"}), index_keys(pf));
    pdx_close(&pf);
}

TEST(PdxRead, ResultsOfFindReadAndWalk)
{
    TempDir dir;
    PdxFile *pf = nullptr;
    ASSERT_EQ(0, pdx_new(&pf, dir.file("missing_pf").c_str()));
    // A missing file gives 1, unlike the -1 for a bad header. Searching afterwards gives -2, which
    // tells a file that was not read from a key that is absent, for which the answer is -1.
    EXPECT_EQ(1, pdx_open(&pf, 0, 0, nullptr));
    EXPECT_EQ(-2, pdx_find(&pf, "x"));
    CList *values = nullptr;
    EXPECT_EQ(-1, pdx_read_record(&pf, "x", &values));
    PdxIndexEntry *cursor = nullptr;
    EXPECT_EQ(-1, pdx_next_record(&pf, &cursor, "", &values));
    pdx_close(&pf);

    pf = open_full(dir.write("ok_pf", std::string(kTwoFields) + "5\nfive\n\n"));
    long offset = pdx_find(&pf, "5");
    // Offsets count from the start of the file, so the first record lies exactly one header length
    // in.
    EXPECT_EQ(static_cast<long>(std::strlen(kTwoFields)), offset);
    EXPECT_EQ(-1, pdx_find(&pf, "6"));
    EXPECT_EQ(10, pdx_read_record(&pf, "6", &values));
    EXPECT_EQ(nullptr, values);
    pdx_close(&pf);
}

TEST(PdxRead, WalkInKeyOrderFromAStartKey)
{
    TempDir dir;
    // The records stand in the file as 30, 10, 20, so a walk in file order would fail here.
    PdxFile *pf = open_full(dir.write("walk_pf", std::string(kTwoFields) + "30\nc\n\n10\na\n\n20\nb\n\n"));
    using Records = std::vector<std::vector<std::string>>;
    EXPECT_EQ(Records({{"10", "a"}, {"20", "b"}, {"30", "c"}}), walk(&pf, ""));
    // The start key need not exist: 15 leads to the first key not below it, which is 20. Keys
    // compare as bytes and not as numbers, so 4 lies after 30 and that walk finds nothing.
    EXPECT_EQ(Records({{"20", "b"}, {"30", "c"}}), walk(&pf, "15"));
    EXPECT_EQ(Records({{"20", "b"}, {"30", "c"}}), walk(&pf, "20"));
    EXPECT_TRUE(walk(&pf, "4").empty());

    // The cursor is the caller's own: it names the record reached, and a
    // walk left early gives it up, also after the file is closed.
    PdxIndexEntry *cursor = nullptr;
    CList *values = nullptr;
    ASSERT_EQ(0, pdx_next_record(&pf, &cursor, "15", &values));
    ASSERT_NE(nullptr, cursor);
    // One reference while the file is still open means that the cursor alone holds this entry.
    // Closing the file therefore does not take it away, and pdx_index_release must be called to
    // free it.
    EXPECT_EQ(1, cursor->refs);
    EXPECT_STREQ("20", strobj_text(cursor->key));
    clist_release(&values);
    pdx_close(&pf);
    pdx_index_release(&cursor);
    EXPECT_EQ(nullptr, cursor);
}

TEST(PdxRead, WalkOverACompleteCopyOfEveryRecordWithoutKeys)
{
    // No key fields: every key is empty and the walk still steps one by one.
    TempDir dir;
    // All five key slots are 0, so no field goes into the key.
    std::string content = "1\n0 0 0 0 0\nA\n10\n\n\n";
    for (int i = 0; i < 500; i++)
        content += std::to_string(i) + "\n\n";
    PdxFile *pf = open_full(dir.write("nokey_pf", content));
    auto records = walk(&pf, "");
    ASSERT_EQ(500u, records.size());
    std::vector<std::string> seen;
    for (const auto &record : records)
        seen.push_back(record[0]);
    // The order among equal keys is not part of the test, so the values are sorted first. With 500
    // records and no two neighbours alike, each of the 500 values was met exactly once.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen.end(), std::adjacent_find(seen.begin(), seen.end()));
    pdx_close(&pf);
}

TEST(PdxRead, IsKeyFieldCountsEmptySlots)
{
    // The field number is looked for in all five slots. Number 0 therefore matches an empty slot
    // and gives 1, and gives 0 only when every slot is taken.
    const int keys[5] = {3, 1, 0, 0, 0};
    EXPECT_EQ(1, pdx_is_key_field(keys, 1));
    EXPECT_EQ(0, pdx_is_key_field(keys, 2));
    EXPECT_EQ(1, pdx_is_key_field(keys, 0));
    const int full[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(0, pdx_is_key_field(full, 0));
}

TEST(PdxRead, NewOnAnOccupiedVariableTakesTheNewPath)
{
    TempDir dir;
    std::string a = dir.write("a_pf", "1\n1 0 0 0 0\nPart\n10\n\n\nA1\n\nA2\n\n");
    std::string b = dir.write("b_pf", "1\n1 0 0 0 0\nPart\n10\n\n\nB1\n\n");
    PdxFile *pf = open_full(a);
    // pf still holds the first file here. If any of its records survived the call, the walk below
    // would show A1 or A2 beside B1.
    ASSERT_EQ(0, pdx_new(&pf, b.c_str()));
    ASSERT_EQ(0, pdx_open(&pf, 0, 0, nullptr));
    using Records = std::vector<std::vector<std::string>>;
    EXPECT_EQ(Records({{"B1"}}), walk(&pf, ""));
    pdx_close(&pf);
    // The first close has set pf to null, so this one checks that closing again does nothing.
    pdx_close(&pf);
}

TEST(PdxRead, AFileThatIsNoRegularFileCannotBeOpened)
{
    TempDir dir;
    std::string fifo = dir.file("fifo_pf");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    // By default SIGALRM ends the process, so an open that blocks on the FIFO fails after 20
    // seconds instead of hanging the run.
    alarm(20);  // opening a FIFO must not wait for a writer
    for (const std::string &path : {fifo, dir.path(), std::string("/dev/null")}) {
        PdxFile *pf = nullptr;
        ASSERT_EQ(0, pdx_new(&pf, path.c_str()));
        EXPECT_EQ(PDX_CANNOT_OPEN, pdx_open(&pf, 0, 0, nullptr)) << path;
        pdx_close(&pf);
    }
    // Cancels the alarm, which would otherwise go off during a later test in the same process.
    alarm(0);
}

TEST(PdxRead, NewRefusesAnOverlongPathAndCloseOfNullIsHarmless)
{
    PdxFile *pf = nullptr;
    testing::internal::CaptureStdout();
    // The refusal is printed to stdout with the length, here 300, and pf stays null. The pdx_close
    // that follows is therefore the call with null.
    EXPECT_EQ(-1, pdx_new(&pf, std::string(300, 'p').c_str()));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("length 300"));
    EXPECT_EQ(nullptr, pf);
    pdx_close(&pf);
}

}  // namespace
