// A handle opened with its index left in file order: the entries as the
// records stand, and after its first find, read or walk the same index,
// finds, reads and walks as a handle opened with the index sorted.
#include <algorithm>
#include <string>
#include <vector>

#include "lister/pdx.h"
#include "tests/lister/pdx_test_support.h"

namespace {

// Compares a handle whose index was left in file order with one opened the sorted way. Each case
// gives a file and the keys as its records stand. The main test first looks at the untouched
// index, then lets a walk, a find or a read sort it and expects the same answers from both
// handles. Since the first such call changes the index for good, a check of the file order has to
// come before it, and each further kind of call needs a newly opened handle. The other tests cover
// failing opens and adds.
struct UnsortedCase {
    const char *name;
    std::string content;
    std::vector<std::string> file_order_keys;  // the keys as the records stand
};

// Two fields, each with a name line, a width line and an empty line for its allowed characters;
// the last empty line closes the header. The key is field 1.
const std::string kUnsortedTwoFields = "2\n1 0 0 0 0\nPart\n20\n\nText\n20\n\n\n";

// With the key line "3 1 0 0 0" the record B, x, m2 has the key "Bm2": the parts are joined in
// field order, not in the order the line names them. In the 16-byte case one key ends exactly
// where the other two go on, so comparing only the first 16 bytes would make all three equal.
const UnsortedCase kUnsortedCases[] = {
    {"one key field, repeated keys",
     kUnsortedTwoFields + "B\nb1\n\nA\na1\n\nC\nc\n\nA\na2\n\nB\nb2\n\nA\na3\n\n",
     {"B", "A", "C", "A", "B", "A"}},
    {"comments, CR LF line ends and a last record without its separator",
     "2\r\n1 0 0 0 0\r\nPart\r\n20\r\n\r\nText\r\n20\r\n\r\n\r\n$$ note\r\nZ\r\nz\r\n\r\nA\r\n$$ inside\r\na\r\n"
     "\r\nA\r\nlast\r\n",
     {"Z", "A"}},
    {"keys of two fields, field order",
     "3\n3 1 0 0 0\nPart\n20\n\nText\n20\n\nMaker\n20\n\n\nB\nx\nm2\n\nA\nx\nm1\n\nA\nx\nm1\n\nA\ny\nm0\n\n",
     {"Bm2", "Am1", "Am1", "Am0"}},
    {"no key field: every key empty",
     "2\n0 0 0 0 0\nPart\n20\n\nText\n20\n\n\nB\nb\n\nA\na\n\nC\nc\n\n",
     {"", "", ""}},
    {"keys agreeing in their first 16 bytes",
     kUnsortedTwoFields + "R4K7-0805-X7R-50VA\n1\n\nR4K7-0805-X7R-50\n2\n\nR4K7-0805-X7R-50V\n3\n\n",
     {"R4K7-0805-X7R-50VA", "R4K7-0805-X7R-50", "R4K7-0805-X7R-50V"}},
    {"one record", kUnsortedTwoFields + "A\na\n\n", {"A"}},
    {"no record", kUnsortedTwoFields, {}},
};

// A failed step marks the test as failed but still returns the handle. The caller closes it.
PdxFile *unsorted_open(const std::string &path)
{
    PdxFile *pf = nullptr;
    EXPECT_EQ(0, pdx_new(&pf, path.c_str()));
    EXPECT_EQ(0, pdx_open_unsorted(&pf)) << path;
    return pf;
}

// Offsets tell records with equal keys apart, which the keys alone cannot do.
std::vector<long> unsorted_offsets(const PdxFile *pf)
{
    std::vector<long> offsets;
    for (const PdxKey &entry : pf->index)
        offsets.push_back(entry.offset);
    return offsets;
}

TEST(PdxUnsorted, FileOrderUntilTheFirstFindReadOrWalkThenAsSorted)
{
    pdx_test::TempDir dir;
    for (const UnsortedCase &c : kUnsortedCases) {
        std::string path = dir.write("u_pf", c.content);
        PdxFile *sorted = pdx_test::open_full(path);
        // in file order
        PdxFile *pf = unsorted_open(path);
        // With no record or a single one there is nothing to sort, so the index does not count as
        // unsorted.
        EXPECT_EQ(c.file_order_keys.size() > 1, pdx_index_unsorted(pf)) << c.name;
        EXPECT_EQ(pdx_record_count(sorted), pdx_record_count(pf)) << c.name;
        std::vector<std::string> keys;
        for (long place = 0; place < pdx_record_count(pf); place++)
            keys.emplace_back(pdx_place_key(pf, place));
        EXPECT_EQ(c.file_order_keys, keys) << c.name;
        std::vector<long> offsets = unsorted_offsets(pf);
        // Records further down the file have larger offsets, so rising offsets mean file order.
        EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end())) << c.name;
        // a walk sorts it as the sorted open did, ties included
        EXPECT_EQ(pdx_test::walk(&sorted, ""), pdx_test::walk(&pf, "")) << c.name;
        EXPECT_FALSE(pdx_index_unsorted(pf)) << c.name;
        EXPECT_EQ(pdx_test::index_keys(sorted), pdx_test::index_keys(pf)) << c.name;
        // In the first case three records have the key A. Equal key lists would hide a different
        // order among them; equal offsets do not.
        EXPECT_EQ(unsorted_offsets(sorted), unsorted_offsets(pf)) << c.name;
        pdx_close(&pf);
        // a find and a read sort it too
        for (const std::string &key : c.file_order_keys) {
            // A new handle for the find and another for the read, because the first lookup sorts
            // the index and a second one would no longer start from file order.
            pf = unsorted_open(path);
            EXPECT_EQ(pdx_find(&sorted, key.c_str()), pdx_find(&pf, key.c_str())) << c.name << " " << key;
            pdx_close(&pf);
            pf = unsorted_open(path);
            CList *want = nullptr, *got = nullptr;
            EXPECT_EQ(0, pdx_read_record(&sorted, key.c_str(), &want));
            EXPECT_EQ(0, pdx_read_record(&pf, key.c_str(), &got));
            EXPECT_EQ(pdx_test::take_texts(&want), pdx_test::take_texts(&got)) << c.name << " " << key;
            pdx_close(&pf);
        }
        pdx_close(&sorted);
    }
}

TEST(PdxUnsorted, OpenResultsAreThoseOfTheSortedOpen)
{
    pdx_test::TempDir dir;
    PdxFile *pf = nullptr;
    ASSERT_EQ(0, pdx_new(&pf, dir.file("missing_pf").c_str()));
    EXPECT_EQ(PDX_CANNOT_OPEN, pdx_open_unsorted(&pf));
    ASSERT_EQ(0, pdx_new(&pf, dir.write("bad_pf", "2\n1 x 0 0 0\n").c_str()));
    EXPECT_EQ(PDX_MALFORMED, pdx_open_unsorted(&pf));
    // The capture starts only here, so the one line counted below belongs to the third file, which
    // has text where the empty line after the record should be.
    pdx_test::ReportCapture capture;
    ASSERT_EQ(0, pdx_new(&pf, dir.write("sep_pf", kUnsortedTwoFields + "A\na\nnot empty\n").c_str()));
    EXPECT_EQ(PDX_MALFORMED, pdx_open_unsorted(&pf));
    EXPECT_EQ(1u, capture.lines().size());
    pdx_close(&pf);
}

TEST(PdxUnsorted, AnAddSeesTheKeysOfAnIndexInFileOrder)
{
    pdx_test::TempDir dir;
    std::string path = dir.write("add_pf", kUnsortedTwoFields + "B\nb\n\nA\na\n\n");
    PdxFile *pf = unsorted_open(path);
    // A stands behind B in the file, so a search that took this index for sorted could miss it and
    // add a duplicate.
    EXPECT_EQ(PDX_KEY, pdx_test::add(&pf, {"A", "again"}));
    pdx_close(&pf);
    // Opened again so that the add that succeeds also starts from an index in file order.
    pf = unsorted_open(path);
    EXPECT_EQ(0, pdx_test::add(&pf, {"C", "c"}));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"A", "a"}, {"B", "b"}, {"C", "c"}}), pdx_test::walk(&pf, ""));
    pdx_close(&pf);
}

}  // namespace
