// Parts files of a run: opening, the defaults of "P" columns, the lookup
// rules, and a randomized comparison of the indexed lookup with the walk
// of every record against every entry that it replaces.
#include <random>
#include <string>
#include <vector>

#include "tests/lister/matlst_read_support.h"

namespace {

using ml_test::EntryView;
using ml_test::parts_file;
using ml_test::ReportCapture;

// Checks how ml_open_parts_files, the defaults of "P" columns and ml_lookup_parts work on the
// shared state in g_ml and g_parts_files. A lookup test adds parts files, opens them, sets the key
// fields, adds entries and then runs the lookup, which hands records to entries and counts
// g_ml.unresolved down. found_records turns the entry list into plain texts that can be compared.
// The randomized tests get the same texts from ReferenceLookup, which walks the opened files
// itself, and compare both the records and the count that is left.
class MlLookup : public ml_test::ReadingTest {
protected:
    // Appends an entry with the input fields to the entry list.
    static void add_entry(const std::vector<std::string> &fields)
    {
        MlEntry *entry = nullptr;
        // ASSERT_EQ needs a function returning void, and a failure leaves this helper only, not
        // the calling test.
        ASSERT_EQ(0, ml_entry_create(&entry));
        for (const std::string &field : fields)
            ml_entry_add_lfield(entry, field.c_str());
        clist_append(g_ml.entries, entry);
        // The list took its own reference in clist_append, so dropping this one leaves the list as
        // the owner.
        ml_entry_release(&entry);
        // The lookup stops when this count reaches zero, so an entry left out of it could stay
        // without a record.
        g_ml.unresolved++;
    }
    static std::vector<std::vector<std::string>> found_records()
    {
        std::vector<std::vector<std::string>> records;
        // A miss becomes {"-"}, so it cannot be mistaken for a record without fields or with empty
        // ones.
        for (const EntryView &entry : ml_test::listed_entries())
            records.push_back(entry.found ? entry.pfields : std::vector<std::string>{"-"});
        return records;
    }
};

using Records = std::vector<std::vector<std::string>>;

TEST_F(MlLookup, ASizedPartsFieldTakesItsBytesOnly)
{
    MlEntry *entry = nullptr;
    ASSERT_EQ(0, ml_entry_create(&entry));
    ml_entry_add_pfield_sized(entry, "abcdef", 3);
    // The empty value still takes a place, which makes "gh" field 3 and the count 3.
    ml_entry_add_pfield_sized(entry, "", 0);
    ml_entry_add_pfield(entry, "gh");
    entry->found = 1;
    EXPECT_STREQ("abc", ml_entry_pfield_text(entry, 1));
    EXPECT_STREQ("", ml_entry_pfield_text(entry, 2));
    EXPECT_STREQ("gh", ml_entry_pfield_text(entry, 3));
    EXPECT_EQ(3, clist_count(entry->pfields));
    ml_entry_add_pfield_sized(nullptr, "x", 1);  // no entry, nothing happens
    ml_entry_release(&entry);
}

TEST_F(MlLookup, MissingFilesLeaveWithM0128AndBadHeadersWithM0120)
{
    add_parts_file("good_pf", parts_file({"Part"}, {1}, {{"A"}}));
    ml_add_parts_file(dir_.file("missing_pf").c_str());
    // Selected by hand, so the 0 expected for this file below must come from ml_open_parts_files.
    g_parts_files[1].selected = 1;
    add_parts_file("bad_pf", "not a parts file\n");
    ReportCapture capture;
    ml_open_parts_files();
    EXPECT_EQ(std::vector<std::string>(
                  {"M0128 <" + dir_.file("missing_pf") + ">", "M0120 <" + dir_.file("bad_pf") + ">"}),
              capture.lines());
    EXPECT_EQ(1, g_parts_files[0].selected);
    EXPECT_NE(nullptr, g_parts_files[0].handle);
    for (int i = 1; i < 3; i++) {
        EXPECT_EQ(0, g_parts_files[i].selected);
        EXPECT_EQ(nullptr, g_parts_files[i].handle);
    }
}

TEST_F(MlLookup, PartsColumnsTakeWidthsAndHeadersFromTheSelectedFiles)
{
    add_parts_file("one_pf", parts_file({"Part", "Text"}, {1}, {}));
    add_parts_file("two_pf", parts_file({"No", "Name", "Maker"}, {1}, {}));
    ml_add_parts_file(dir_.file("three_pf").c_str());
    ml_open_parts_files();
    add_column(ML_KIND_P, 2, -1);
    add_column(ML_KIND_P, 3, -1);
    // This column brings its own width 6 and, below, its own header; the defaults must leave both
    // alone.
    add_column(ML_KIND_P, 1, 6);
    add_column(ML_KIND_P, 4, -1);
    add_column(ML_KIND_L, 1, -1);
    strobj_set(g_ml.format.columns[2].header, "Own");
    ml_default_pcol_widths();
    ml_default_pcol_headers();
    const MlFormat &f = g_ml.format;
    // Widths take both files into account, headers only the first selected one. P2 gets "Text"
    // from one_pf, not "Name" from two_pf. P3 is missing in one_pf and so NOTFOUND, yet the third
    // field of two_pf still gives it width 20, stored as -20. No selected file has a fourth field,
    // so that column stays at -1.
    EXPECT_EQ(-20, f.columns[0].width);
    EXPECT_EQ(-20, f.columns[1].width);
    EXPECT_EQ(6, f.columns[2].width);
    EXPECT_EQ(-1, f.columns[3].width);
    EXPECT_STREQ("Text", strobj_text(f.columns[0].header));
    EXPECT_STREQ("NOTFOUND", strobj_text(f.columns[1].header));
    EXPECT_STREQ("Own", strobj_text(f.columns[2].header));
    EXPECT_STREQ("NOTFOUND", strobj_text(f.columns[3].header));
    EXPECT_STREQ("", strobj_text(f.columns[4].header));
    EXPECT_EQ(20, ml_pfield_width(3));
    EXPECT_EQ(1, ml_pfield_width(4));
}

TEST_F(MlLookup, WithoutASelectedFileHeadersAreNfmAndWidthsOne)
{
    add_column(ML_KIND_P, 1, -1);
    ml_default_pcol_widths();
    ml_default_pcol_headers();
    EXPECT_EQ(-1, g_ml.format.columns[0].width);
    EXPECT_STREQ("NOTFOUND", strobj_text(g_ml.format.columns[0].header));
    EXPECT_EQ(1, ml_pfield_width(1));
}

TEST_F(MlLookup, KeyFieldsMatchTheRecordsKeyValuesInAnyPosition)
{
    add_parts_file("p_pf", parts_file({"K1", "K2", "Text"}, {1, 2}, {{"x", "y", "first"}, {"y", "z", "second"}}));
    ml_open_parts_files();
    // Slots 0 and 3 are used with unset ones between them: a slot holding 0 is passed over and
    // does not end the keys.
    g_ml.format.key_fields[0] = 2;
    g_ml.format.key_fields[3] = 1;
    add_entry({"x", "y"});
    add_entry({"y", "x"});
    add_entry({"z", "y"});
    // Both slots give "y", which the first record holds as K2, so it matches although nothing asks
    // for its K1 "x".
    add_entry({"y", "y"});
    // "first" stands in the first record, but as Text, which is no key field. This entry is the
    // one left unresolved.
    add_entry({"first", "x"});
    ml_lookup_parts();
    EXPECT_EQ((Records{{"x", "y", "first"}, {"x", "y", "first"}, {"y", "z", "second"}, {"x", "y", "first"}, {"-"}}),
              found_records());
    EXPECT_EQ(1, g_ml.unresolved);
}

TEST_F(MlLookup, FirstSelectedFileAndFirstRecordInKeyOrderWin)
{
    add_parts_file("skip_pf", parts_file({"Part", "Text"}, {1}, {{"A", "unselected"}}));
    // skip_pf comes first and holds "A", but deselected it must not answer, so "A" is found in
    // two_pf.
    g_parts_files[0].selected = 0;
    add_parts_file("one_pf", parts_file({"Part", "Text"}, {1}, {{"B", "one"}}));
    add_parts_file("two_pf", parts_file({"Part", "Text"}, {1}, {{"B", "two"}, {"A", "two"}}));
    ml_open_parts_files();
    g_ml.format.key_fields[0] = 1;
    add_entry({"A"});
    // Both selected files hold "B"; the one added earlier wins.
    add_entry({"B"});
    ml_lookup_parts();
    EXPECT_EQ((Records{{"A", "two"}, {"B", "one"}}), found_records());
}

TEST_F(MlLookup, WithoutKeyFieldsEveryEntryTakesTheFirstRecord)
{
    // "B" is written first, but records are taken in key order, so both entries get "A".
    add_parts_file("p_pf", parts_file({"Part", "Text"}, {1}, {{"B", "bee"}, {"A", "ay"}}));
    ml_open_parts_files();
    add_entry({"X"});
    add_entry({});
    ReportCapture capture;
    ml_lookup_parts();
    EXPECT_EQ((Records{{"A", "ay"}, {"A", "ay"}}), found_records());
    EXPECT_EQ(0, g_ml.unresolved);
    EXPECT_EQ(std::vector<std::string>({"M0030"}), capture.lines());
}

TEST_F(MlLookup, AnEmptyKeyFieldIsNeverFoundInPlainMode)
{
    add_parts_file("p_pf", parts_file({"Part", "Text"}, {1}, {{"", "empty"}, {"*", "star"}}));
    ml_open_parts_files();
    g_ml.format.key_fields[0] = 1;
    // An empty value matches nothing here, neither the record with the empty key nor the one with
    // "*". The entry without fields has no field 1 at all and counts as empty too.
    add_entry({"", "x"});
    add_entry({});
    ml_lookup_parts();
    EXPECT_EQ((Records{{"-"}, {"-"}}), found_records());
    EXPECT_EQ(2, g_ml.unresolved);
}

TEST_F(MlLookup, InRefdesModeEmptyValuesStandForAStar)
{
    add_parts_file("p_pf", parts_file({"Part", "Text"}, {1}, {{"*", "star"}, {"A", "ay"}}));
    // This empty key also counts as "*", but p_pf comes earlier and answers first.
    add_parts_file("q_pf", parts_file({"Part", "Text"}, {1}, {{"", "empty"}}));
    ml_open_parts_files();
    set_refdes_mode(2);
    g_ml.format.key_fields[0] = 1;
    add_entry({"", "x"});
    add_entry({"*"});
    add_entry({"A"});
    ml_lookup_parts();
    EXPECT_EQ((Records{{"*", "star"}, {"*", "star"}, {"A", "ay"}}), found_records());
}

TEST_F(MlLookup, TheWalkStopsWhenTheUnresolvedCountReachesZero)
{
    add_parts_file("p_pf", parts_file({"Part", "Text"}, {1}, {{"A", "ay"}, {"B", "bee"}}));
    add_parts_file("q_pf", parts_file({"Part", "Text"}, {1}, {{"C", "cee"}}));
    ml_open_parts_files();
    g_ml.format.key_fields[0] = 1;
    add_entry({"A"});
    add_entry({"B"});
    add_entry({"C"});
    // Three entries but a count of 1: record "A" brings it to 0, and the walk ends before "B" in
    // the same file and before q_pf.
    g_ml.unresolved = 1;
    ml_lookup_parts();
    EXPECT_EQ((Records{{"A", "ay"}, {"-"}, {"-"}}), found_records());
    EXPECT_EQ(0, g_ml.unresolved);
}

// The Part's lookup written out plainly: every record of every selected
// file, in key order, against every entry of the list, slot by slot.
class ReferenceLookup {
public:
    // Works on its own copy of the fields, so what ml_lookup_parts does to the entry list cannot
    // reach the reference.
    explicit ReferenceLookup(const std::vector<std::vector<std::string>> &entries) : fields_(entries)
    {
        found_.assign(entries.size(), std::vector<std::string>());
        is_found_.assign(entries.size(), false);
    }
    // Counts down the number passed in, as the lookup does with g_ml.unresolved. If it is 0 or
    // less at the start, no file is walked.
    void run(int *unresolved)
    {
        for (int row = 0; row < g_parts_file_count && *unresolved > 0; row++) {
            if (g_parts_files[row].selected && g_parts_files[row].handle != nullptr)
                walk_file(&g_parts_files[row].handle, unresolved);
        }
    }
    std::vector<std::vector<std::string>> records() const
    {
        std::vector<std::vector<std::string>> result;
        for (std::size_t e = 0; e < fields_.size(); e++)
            result.push_back(is_found_[e] ? found_[e] : std::vector<std::string>{"-"});
        return result;
    }

private:
    std::string entry_field(std::size_t e, int n) const
    {
        // Field numbers start at 1; 0 and numbers past the last field give an empty text, so
        // absent and empty fields are treated alike.
        return n >= 1 && n <= static_cast<int>(fields_[e].size()) ? fields_[e][n - 1] : "";
    }
    bool matches(std::size_t e, const std::vector<std::string> &record, const int *keys) const
    {
        // One flag per key slot, set when some key value of the record equals that slot's entry
        // field. One value may satisfy several slots, and key values that no slot asks for do not
        // matter.
        bool flags[ML_MAX_KEY_FIELDS] = {};
        bool refdes = g_ml.format.refdes_mode != 0;
        for (int i = 1; i <= static_cast<int>(record.size()); i++) {
            if (!pdx_is_key_field(keys, i))
                continue;
            for (int j = 0; j < ML_MAX_KEY_FIELDS; j++) {
                std::string mine = entry_field(e, g_ml.format.key_fields[j]);
                std::string theirs = record[i - 1];
                if (refdes) {
                    if (mine.empty())
                        mine = "*";
                    if (theirs.empty())
                        theirs = "*";
                    flags[j] = flags[j] || mine == theirs;
                } else {
                    flags[j] = flags[j] || (!mine.empty() && mine == theirs);
                }
            }
        }
        // Slots holding 0 are left out only here, as the loop above may have set their flags too.
        // If all slots are 0, nothing can fail and any record matches.
        for (int j = 0; j < ML_MAX_KEY_FIELDS; j++)
            if (g_ml.format.key_fields[j] != 0 && !flags[j])
                return false;
        return true;
    }
    void walk_file(PdxFile **pf, int *unresolved)
    {
        int keys[5];
        pdx_get_keys(*pf, keys);
        // A null cursor asks for the first record; null after a call means the file has no more.
        PdxIndexEntry *cursor = nullptr;
        for (;;) {
            CList *values = nullptr;
            ASSERT_EQ(0, pdx_next_record(pf, &cursor, "", &values));
            if (cursor == nullptr)
                return;
            std::vector<std::string> record = pdx_test::take_texts(&values);
            for (std::size_t e = 0; e < fields_.size(); e++) {
                // An entry keeps the first record that matched and is not compared again.
                if (!is_found_[e] && matches(e, record, keys)) {
                    is_found_[e] = true;
                    found_[e] = record;
                    (*unresolved)--;
                }
            }
            // Tested after the whole entry loop, so one record can take the count below zero: a
            // count of 1 and two matching entries end at -1. The lookup has to arrive at the same
            // number.
            if (*unresolved <= 0) {
                // Stopping early leaves the cursor set, so it must be released; at the end of the
                // file it is already null.
                pdx_index_release(&cursor);
                return;
            }
        }
    }

    std::vector<std::vector<std::string>> fields_;
    std::vector<std::vector<std::string>> found_;
    std::vector<bool> is_found_;
};

// The order matters, since random_value draws from the front. The default of 6 takes in "" and
// "*", which are equal in refdes mode, and leaves out the long values that share a prefix.
const char *const kValues[] = {"", "a", "b", "c", "*", "ab", "R4K7-0805-F", "R4K7-0805-J", "R4K7-0805"};

// A value of the first `choices` of kValues.
std::string random_value(std::mt19937 *rng, int choices = 6)
{
    // The distribution includes both ends, hence choices - 1; choices must lie between 1 and the
    // size of kValues.
    return kValues[std::uniform_int_distribution<int>(0, choices - 1)(*rng)];
}

std::vector<std::string> random_fields(std::mt19937 *rng, int most, int choices = 6)
{
    std::vector<std::string> fields(std::uniform_int_distribution<int>(0, most)(*rng));
    for (std::string &field : fields)
        field = random_value(rng, choices);
    return fields;
}

// A parts file of 1 to 4 fields with random key numbers (repeats and 0
// included) and up to `most` records.
std::string random_parts_file(std::mt19937 *rng, int most = 25, int choices = 6)
{
    int n = std::uniform_int_distribution<int>(1, 4)(*rng);
    std::vector<std::string> names;
    for (int i = 1; i <= n; i++)
        names.push_back("F" + std::to_string(i));
    std::vector<int> keys;
    for (int i = 0; i < 5; i++)
        keys.push_back(std::uniform_int_distribution<int>(0, n)(*rng));
    // The first key number names a real field, so no file is left without a key.
    keys[0] = std::uniform_int_distribution<int>(1, n)(*rng);
    Records records(std::uniform_int_distribution<int>(0, most)(*rng));
    for (auto &record : records) {
        for (int i = 0; i < n; i++)
            record.push_back(random_value(rng, choices));
    }
    return parts_file(names, keys, records);
}

TEST_F(MlLookup, IndexedLookupMatchesTheWalkOverEveryEntryOnRandomInput)
{
    // The fixed seed makes a failing round come back on the same standard library; distributions
    // may give other values on another one.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> coin(0, 3);
    int found = 0;
    int missed = 0;
    for (int round = 0; round < 400; round++) {
        // Each round sets up and tears down the fixture itself, because the rows of g_parts_files
        // are counted from 0 again below.
        SetUp();
        g_ml.format.refdes_mode = coin(rng) == 0 ? 1 : 0;
        for (int &field : g_ml.format.key_fields)
            field = coin(rng) == 0 ? std::uniform_int_distribution<int>(1, 4)(rng) : 0;
        int files = std::uniform_int_distribution<int>(1, 3)(rng);
        for (int f = 0; f < files; f++) {
            std::string name = "r" + std::to_string(round) + "_" + std::to_string(f) + "_pf";
            // About one file in four is registered but not written, so missing files turn up among
            // good ones.
            if (coin(rng) != 0)
                dir_.write(name, random_parts_file(&rng));
            ml_add_parts_file(dir_.file(name).c_str());
            g_parts_files[f].selected = coin(rng) != 0;
        }
        ml_open_parts_files();
        std::vector<std::vector<std::string>> entries(std::uniform_int_distribution<int>(0, 40)(rng));
        for (auto &fields : entries) {
            fields = random_fields(&rng, 4);
            add_entry(fields);
        }
        // In some rounds the count differs from the number of entries. Too low, it stops the walk
        // early; too high, it lets the walk run through all files.
        int shift = coin(rng) == 0 ? std::uniform_int_distribution<int>(-3, 3)(rng) : 0;
        g_ml.unresolved += shift;
        // Saved before the lookup, which changes g_ml.unresolved.
        int expected_unresolved = g_ml.unresolved;
        // The lookup first: the reference's walk sorts an index that the
        // open left in file order.
        ml_lookup_parts();
        ReferenceLookup reference(entries);
        reference.run(&expected_unresolved);
        ASSERT_EQ(reference.records(), found_records()) << "round " << round;
        ASSERT_EQ(expected_unresolved, g_ml.unresolved) << "round " << round;
        for (const EntryView &entry : ml_test::listed_entries())
            (entry.found ? found : missed)++;
        TearDown();
    }
    // The rounds exercise both outcomes plentifully.
    EXPECT_GT(found, 1000);
    EXPECT_GT(missed, 1000);
}

}  // namespace

TEST_F(MlLookup, IndexedLookupMatchesTheWalkOnLargerFilesWithRepeatedKeys)
{
    // Fewer entries than records, keys that share prefixes and repeat, one
    // or several key fields per file, entries that no file holds.
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> coin(0, 3);
    int choices = static_cast<int>(std::size(kValues));
    for (int round = 0; round < 120; round++) {
        SetUp();
        g_ml.format.refdes_mode = coin(rng) == 0 ? 1 : 0;
        for (int &field : g_ml.format.key_fields)
            field = coin(rng) == 0 ? std::uniform_int_distribution<int>(1, 3)(rng) : 0;
        // Slot 0 gets a nonzero number in each round. Without any key field all entries would take
        // the first record, and repeated keys would not be tested.
        g_ml.format.key_fields[0] = std::uniform_int_distribution<int>(1, 2)(rng);
        for (int f = 0; f < 3; f++) {
            std::string name = "l" + std::to_string(round) + "_" + std::to_string(f) + "_pf";
            // Up to 300 records over nine values give many equal keys, among which the first in
            // key order must still win.
            dir_.write(name, random_parts_file(&rng, 300, choices));
            ml_add_parts_file(dir_.file(name).c_str());
            g_parts_files[f].selected = 1;
        }
        ml_open_parts_files();
        std::vector<std::vector<std::string>> entries(std::uniform_int_distribution<int>(1, 12)(rng));
        for (auto &fields : entries) {
            fields = random_fields(&rng, 3, choices);
            add_entry(fields);
        }
        int expected_unresolved = g_ml.unresolved;
        // The lookup first: the reference's walk sorts an index that the
        // open left in file order.
        ml_lookup_parts();
        ReferenceLookup reference(entries);
        reference.run(&expected_unresolved);
        ASSERT_EQ(reference.records(), found_records()) << "round " << round;
        ASSERT_EQ(expected_unresolved, g_ml.unresolved) << "round " << round;
        TearDown();
    }
}
