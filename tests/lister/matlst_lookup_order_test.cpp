// The run's lookup in parts files whose index is still in file order (the
// keys sought probed as the records go by) against the same lookup after
// the index is sorted: cases where one record must be chosen among
// several, where the file changes on disk between open and lookup, files
// of several key fields or none, and refdes mode's "*".
#include <string>
#include <vector>

#include "tests/lister/matlst_read_support.h"

namespace {

using OrderRecords = std::vector<std::vector<std::string>>;

struct OrderFile {
    std::vector<int> keys;  // key field numbers of the file
    OrderRecords records;   // two fields each: part and text
};

struct OrderCase {
    const char *name;
    std::vector<OrderFile> files;
    int refdes;                           // 0 plain mode, else the refdes field
    std::vector<int> key_fields;          // of the format
    std::vector<std::vector<std::string>> entries;
    OrderRecords expected;                // per entry its record, {"-"} when not found
    std::vector<std::string> rewritten;   // the files' contents after the open, "" for unchanged
};

class MlLookupInFileOrder : public ml_test::ReadingTest {
protected:
    // The records the entries got, after a lookup with the indexes sorted
    // first when sorted.
    OrderRecords run_case(const OrderCase &c, bool sorted)
    {
        for (std::size_t f = 0; f < c.files.size(); f++)
            add_parts_file("o" + std::to_string(f) + "_pf",
                           ml_test::parts_file({"Part", "Text"}, c.files[f].keys, c.files[f].records));
        ml_open_parts_files();
        for (std::size_t f = 0; f < c.rewritten.size(); f++)
            if (!c.rewritten[f].empty())
                dir_.write("o" + std::to_string(f) + "_pf", c.rewritten[f]);
        for (int i = 0; i < g_parts_file_count; i++) {
            PdxFile **pf = &g_parts_files[i].handle;
            EXPECT_EQ(pdx_record_count(*pf) > 1, pdx_index_unsorted(*pf)) << c.name;
            if (sorted)
                pdx_find_place(pf, "");
        }
        if (c.refdes != 0)
            set_refdes_mode(c.refdes);
        for (std::size_t j = 0; j < c.key_fields.size(); j++)
            g_ml.format.key_fields[j] = c.key_fields[j];
        for (const std::vector<std::string> &fields : c.entries) {
            MlEntry *entry = nullptr;
            EXPECT_EQ(0, ml_entry_create(&entry));
            for (const std::string &field : fields)
                ml_entry_add_lfield(entry, field.c_str());
            clist_append(g_ml.entries, entry);
            ml_entry_release(&entry);
            g_ml.unresolved++;
        }
        ml_lookup_parts();
        OrderRecords got;
        for (const ml_test::EntryView &entry : ml_test::listed_entries())
            got.push_back(entry.found ? entry.pfields : std::vector<std::string>{"-"});
        return got;
    }
};

const std::string kOrderRewritten = ml_test::parts_file({"Part", "Text"}, {1}, {{"A", "new"}, {"B", "new"}});

const OrderCase kOrderCases[] = {
    {"unique keys, several files, the first selected file wins",
     {{{1}, {{"C", "c1"}, {"A", "a1"}, {"B", "b1"}}}, {{1}, {{"B", "b2"}, {"D", "d2"}, {"A", "a2"}}}},
     0,
     {1},
     {{"A"}, {"B"}, {"D"}, {"E"}, {"C"}},
     {{"A", "a1"}, {"B", "b1"}, {"D", "d2"}, {"-"}, {"C", "c1"}},
     {}},
    {"a key sought twice in a file takes the record the sorted index puts first",
     {{{1}, {{"A", "first"}, {"B", "b"}, {"C", "c"}, {"A", "second"}}}},
     0,
     {1},
     {{"A"}, {"C"}},
     {{"A", "second"}, {"C", "c"}},
     {}},
    {"a repeated key that no entry seeks leaves the others to the scan",
     {{{1}, {{"X", "x1"}, {"A", "a"}, {"X", "x2"}}}},
     0,
     {1},
     {{"A"}},
     {{"A", "a"}},
     {}},
    {"keys sharing their first 16 bytes",
     {{{1},
       {{"R4K7-0805-X7R-50VA", "longer"}, {"R4K7-0805-X7R-50V", "seventeen"}, {"R4K7-0805-X7R-50", "sixteen"}}}},
     0,
     {1},
     {{"R4K7-0805-X7R-50"}, {"R4K7-0805-X7R-50V"}, {"R4K7-0805-X7R-50VA"}, {"R4K7-0805-X7R-5"}},
     {{"R4K7-0805-X7R-50", "sixteen"},
      {"R4K7-0805-X7R-50V", "seventeen"},
      {"R4K7-0805-X7R-50VA", "longer"},
      {"-"}},
     {}},
    {"a file rewritten after the open is looked up as it was read",
     {{{1}, {{"B", "old"}, {"A", "old"}, {"C", "old"}}}},
     0,
     {1},
     {{"A"}, {"C"}},
     {{"A", "old"}, {"C", "old"}},
     {kOrderRewritten}},
    {"two key fields: every key field of the entry is one of the record's",
     {{{1, 2}, {{"B", "A"}, {"A", "B"}, {"A", "C"}}}},
     0,
     {1, 2},
     {{"A", "B"}, {"B", "A"}, {"C", "A"}, {"A"}},
     {{"A", "B"}, {"A", "B"}, {"A", "C"}, {"-"}},
     {}},
    {"no key field in the format: the first record of the first file",
     {{{1}, {{"A", "ay"}, {"A", "ay2"}, {"B", "bee"}}}},
     0,
     {},
     {{"X"}, {"Y"}},
     {{"A", "ay2"}, {"A", "ay2"}},
     {}},
    {"no key field in the file: every key is empty",
     {{{0}, {{"B", "bee"}, {"A", "ay"}, {"C", "cee"}}}},
     0,
     {1},
     {{"A"}},
     {{"-"}},
     {}},
    {"refdes mode: an empty key sorts before the star",
     {{{1}, {{"*", "star"}, {"A", "ay"}, {"", "empty"}}}},
     2,
     {1},
     {{""}, {"*"}, {"A"}},
     {{"", "empty"}, {"", "empty"}, {"A", "ay"}},
     {}},
    {"refdes mode: two empty keys leave the choice to the sorted index",
     {{{1}, {{"*", "star"}, {"", "one"}, {"", "two"}}}},
     2,
     {1},
     {{"*"}},
     {{"", "one"}},
     {}},
    {"refdes mode: the star alone",
     {{{1}, {{"B", "bee"}, {"*", "star"}}}, {{1}, {{"", "later"}}}},
     2,
     {1},
     {{""}, {"B"}},
     {{"*", "star"}, {"B", "bee"}},
     {}},
};

TEST_F(MlLookupInFileOrder, ScanAndSortedIndexGiveTheSameRecords)
{
    for (const OrderCase &c : kOrderCases) {
        for (bool sorted : {false, true}) {
            SetUp();
            EXPECT_EQ(c.expected, run_case(c, sorted)) << c.name << (sorted ? " (sorted first)" : "");
            TearDown();
        }
    }
}

}  // namespace
