// Parts-file creation from definitions and from a template, listing, and
// the file-name ending.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "lister/pdx.h"
#include "lister/settings.h"
#include "support/libkvs.h"
#include "support/string.h"
#include "tests/lister/pdx_test_support.h"

namespace {

using pdx_test::kFixtures;
using pdx_test::open_full;
using pdx_test::read_file;
using pdx_test::TempDir;

// Sets the creation dialogue's globals for one test and restores them.
class CreationSettings {
public:
    // The initialisers save the old values before the body overwrites them. keys may hold at most
    // five numbers, the five that are saved; with fewer, the remaining entries keep what they had.
    CreationSettings(int fields, std::vector<int> keys)
        : saved_fields_(g_num_fields), saved_keys_(g_key_fields, g_key_fields + 5)
    {
        g_num_fields = fields;
        std::copy(keys.begin(), keys.end(), g_key_fields);
    }
    // Puts back all five keys, including any that the code under test has set.
    ~CreationSettings()
    {
        g_num_fields = saved_fields_;
        std::copy(saved_keys_.begin(), saved_keys_.end(), g_key_fields);
    }
    CreationSettings(const CreationSettings &) = delete;
    CreationSettings &operator=(const CreationSettings &) = delete;

private:
    int saved_fields_;
    std::vector<int> saved_keys_;
};

// Turns the 256 flags of a definition back into the text a header would hold, so ranges can be
// compared as written.
std::string written_set(const PdxFieldDef *def)
{
    char text[PDX_CHARSET_TEXT_SIZE];
    pdx_format_charset(text, def->allowed);
    return text;
}

// Walks a fresh list for each field and keeps the n-th entry, so the result is in field order. The
// pointers lead into definitions owned by the handle and must not be used after pdx_close.
std::vector<const PdxFieldDef *> defs_of(PdxFile *pf)
{
    std::vector<const PdxFieldDef *> defs;
    for (int n = 1; n <= pdx_field_count(pf); n++) {
        CList *list = pdx_field_defs(pf);
        PdxFieldDef *def = nullptr;
        for (int i = 1; clist_next(list, &def) == 1; i++)
            if (i == n)
                defs.push_back(def);
        clist_release(&list);  // the handle keeps the definitions alive
    }
    return defs;
}

TEST(PdxCreate, WritesTheHeaderOfTheDialogue)
{
    TempDir dir;
    // pdx_create takes the field count and the keys from these globals; only names, widths and
    // sets are arguments.
    CreationSettings settings(2, {1, 0, 0, 0, 0});
    const char *names[] = {"Part", "Text"};
    const int widths[] = {10, 40};
    const char *sets[] = {"0..9", ""};
    std::string path = dir.file("new_pf");
    EXPECT_EQ(1, pdx_create(path.c_str(), names, widths, sets));
    EXPECT_EQ("2\n1 0 0 0 0\nPart\n10\n0..9\nText\n40\n\n\n", read_file(path));
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    // The mask can only be read by setting another, so it is put back at once. With a mask of 022
    // the file must have mode 0644.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(0666u & ~mask, st.st_mode & 07777);
}

TEST(PdxCreate, RoundTripKeepsCountsKeysNamesWidthsAndSets)
{
    // Pairs of neighbouring bytes, 2..3, 5..6 up to 254..255, with every third byte left out so
    // that no two ranges can merge. That makes 85 ranges of 4 characters, 340 in all. The gaps
    // include byte 10, a newline, which would split the set's line.
    std::string long_set;
    for (int c = 2; c < 256; c += 3) {
        long_set += static_cast<char>(c);
        long_set += "..";
        long_set += static_cast<char>(c + 1);
    }
    ASSERT_EQ(340u, long_set.size());
    TempDir dir;
    CreationSettings settings(5, {3, 1, 0, 0, 0});
    const char *names[] = {"Part no", "  spaced  ", "Blank, stop, slash, digits", "Long", "Letters"};
    const int widths[] = {10, 0, 250, 7, 12};
    // The third set reads as a blank, a stop and then the range from slash to 9, not as a range
    // that starts at the stop.
    const char *sets[] = {"0..9", "", " ./..9", long_set.c_str(), "a..z0..9"};
    std::string path = dir.file("rt_pf");
    ASSERT_EQ(1, pdx_create(path.c_str(), names, widths, sets));
    EXPECT_NE(std::string::npos, read_file(path).find("\n ./..9\n"));

    PdxFile *pf = open_full(path);
    EXPECT_EQ(5, pdx_field_count(pf));
    int keys[5];
    pdx_get_keys(pf, keys);
    EXPECT_EQ(std::vector<int>({3, 1, 0, 0, 0}), std::vector<int>(keys, keys + 5));
    // A new file has a header and no records.
    EXPECT_TRUE(pf->index.empty());
    std::vector<const PdxFieldDef *> defs = defs_of(pf);
    ASSERT_EQ(5u, defs.size());
    for (int i = 0; i < 5; i++) {
        unsigned char expected[256];
        // The expected flags come from the set as given, so the comparison is by allowed
        // characters and not by spelling.
        pdx_parse_charset(sets[i], expected);
        EXPECT_STREQ(names[i], defs[i]->name->text);
        EXPECT_EQ(widths[i], defs[i]->width);
        EXPECT_EQ(0, std::memcmp(expected, defs[i]->allowed, 256)) << names[i];
    }
    EXPECT_EQ(" ./..9", written_set(defs[2]));
    EXPECT_EQ(1, defs[2]->allowed['/']);
    // The hyphen comes directly before the stop in ASCII, so this catches a range that starts too
    // early.
    EXPECT_EQ(0, defs[2]->allowed['-']);
    pdx_close(&pf);
}

TEST(PdxCreate, ReportsAFileThatCannotBeWritten)
{
    TempDir dir;
    CreationSettings settings(1, {1, 0, 0, 0, 0});
    const char *names[] = {"Part"};
    const int widths[] = {10};
    const char *sets[] = {""};
    // 0, not -1: the dialogue shows any other result as a success.
    EXPECT_EQ(0, pdx_create(dir.file("no/such/dir_pf").c_str(), names, widths, sets));
    // A header holds one name per line, so a line break inside a name would shift all lines after
    // it. The call must refuse before it creates the file.
    const char *bad_names[] = {"two\nlines"};
    EXPECT_EQ(0, pdx_create(dir.file("bad_pf").c_str(), bad_names, widths, sets));
    EXPECT_FALSE(kvs_file_exists(dir.file("bad_pf").c_str()));
}

TEST(PdxCopyStructure, WritesTheTemplateHeaderInWrittenForm)
{
    TempDir dir;
    // Has a leading $$ line, a word after the count, a width over 250, a set in two parts and a
    // record, none of which may reach the copy as they stand.
    std::string tp = dir.write("t_pf", "$$ template\n2 fields\n2 1 0 0 0\nPart\n300\nz..za..y\nText\n40\n\n\n1\none\n\n");
    CreationSettings settings(1, {0, 0, 0, 0, 0});
    std::string copy = dir.file("c_pf");
    EXPECT_EQ(0, pdx_copy_structure(tp.c_str(), copy.c_str()));
    // The width 300 becomes 250, z..z and a..y join to a..z, and the record is dropped.
    EXPECT_EQ("2\n2 1 0 0 0\nPart\n250\na..z\nText\n40\n\n\n", read_file(copy));
    // A successful copy also sets the global keys to the template's, replacing the zeros set
    // above.
    EXPECT_EQ(std::vector<int>({2, 1, 0, 0, 0}), std::vector<int>(g_key_fields, g_key_fields + 5));
}

TEST(PdxCopyStructure, RefusalsWriteNothing)
{
    TempDir dir;
    std::string good = dir.write("good_pf", "1\n1 0 0 0 0\nPart\n10\n\n\n");
    std::string bad = dir.write("bad_pf", "1\n1 x 0 0 0\nPart\n10\n\n\n");
    std::string link = dir.file("link_pf");
    ASSERT_EQ(0, symlink(good.c_str(), link.c_str()));
    std::string existing = dir.write("existing_pf", "keep me");
    // The 4 differs from the template's first key, 1, so the last check shows whether a refused
    // copy touched the global.
    CreationSettings settings(1, {4, 0, 0, 0, 0});
    // The results tell the causes apart: 1 for a missing template, -1 for a damaged one, 2 for a
    // copy onto itself and -2 for a target that cannot be written.
    EXPECT_EQ(1, pdx_copy_structure(dir.file("missing_pf").c_str(), existing.c_str()));
    EXPECT_EQ(-1, pdx_copy_structure(bad.c_str(), existing.c_str()));
    EXPECT_EQ(2, pdx_copy_structure(good.c_str(), good.c_str()));
    // The path differs but leads to the same file, so comparing names would not be enough to
    // protect the template.
    EXPECT_EQ(2, pdx_copy_structure(good.c_str(), link.c_str()));
    EXPECT_EQ(-2, pdx_copy_structure(good.c_str(), dir.file("no/dir_pf").c_str()));
    EXPECT_EQ("keep me", read_file(existing));
    EXPECT_EQ("1\n1 0 0 0 0\nPart\n10\n\n\n", read_file(good));
    EXPECT_EQ(4, g_key_fields[0]);
}

class PdxExport : public testing::Test {
protected:
    void SetUp() override
    {
        pdx_test::load_messages();
        // The records stand in the order 30, 10, 20, so a list in file order cannot pass for one
        // in key order.
        path_ = dir_.write("e_pf", "2\n1 0 0 0 0\nPart\n10\n\nText\n40\n\n\n30\nc\n\n10\na\n\n20\nb\n\n");
        pf_ = open_full(path_);
    }
    void TearDown() override { pdx_close(&pf_); }
    TempDir dir_;
    std::string path_;
    PdxFile *pf_ = nullptr;
    // With all five zero the export keeps the handle's own key order.
    const int no_keys_[5] = {0, 0, 0, 0, 0};
};

TEST_F(PdxExport, ListsTheRecordsFromTheStartKeyWithTheSeparator)
{
    std::string list = dir_.file("list");
    EXPECT_EQ(0, pdx_export_list(pf_, list.c_str(), no_keys_, ""));
    EXPECT_EQ("10\na\n*****\n20\nb\n*****\n30\nc\n*****\n", read_file(list));
    // No record has key 15, so the list begins at the next higher key, 20. The shorter list must
    // replace the longer one completely.
    EXPECT_EQ(0, pdx_export_list(pf_, list.c_str(), no_keys_, "15"));
    EXPECT_EQ("20\nb\n*****\n30\nc\n*****\n", read_file(list));
    EXPECT_GT(pdx_find(&pf_, "10"), 0);  // the caller's handle stays usable
}

TEST_F(PdxExport, OtherKeysGiveTheirOrderWithoutChangingTheHandle)
{
    const int by_text[5] = {2, 0, 0, 0, 0};
    std::string list = dir_.file("list");
    // The start key is compared in the order asked for, so "b" is a value of field 2 here and
    // leaves out the record with "a".
    EXPECT_EQ(0, pdx_export_list(pf_, list.c_str(), by_text, "b"));
    EXPECT_EQ("20\nb\n*****\n30\nc\n*****\n", read_file(list));
    int keys[5];
    pdx_get_keys(pf_, keys);
    // The handle is still keyed by field 1.
    EXPECT_EQ(1, keys[0]);
}

TEST_F(PdxExport, Refusals)
{
    std::string before = read_file(path_);
    EXPECT_EQ(-1, pdx_export_list(pf_, "", no_keys_, ""));
    // The parts file may not be its own target, neither by its path nor through the symlink below.
    EXPECT_EQ(-1, pdx_export_list(pf_, path_.c_str(), no_keys_, ""));
    std::string link = dir_.file("link");
    ASSERT_EQ(0, symlink(path_.c_str(), link.c_str()));
    EXPECT_EQ(-1, pdx_export_list(pf_, link.c_str(), no_keys_, ""));
    EXPECT_EQ(-1, pdx_export_list(pf_, dir_.file("no/dir/list").c_str(), no_keys_, ""));
    EXPECT_EQ(before, read_file(path_));
}

TEST_F(PdxExport, ATargetThatIsNoRegularFileIsWrittenDirectly)
{
    EXPECT_EQ(0, pdx_export_list(pf_, "/dev/null", no_keys_, ""));
    struct stat st;
    ASSERT_EQ(0, stat("/dev/null", &st));
    // Replacing the path by a new file would leave a regular file here instead of the device.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    std::string fifo = dir_.file("fifo");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    // If the export did block, SIGALRM would end the test program after 20 seconds; alarm(0) below
    // calls it off.
    alarm(20);  // a FIFO without a reader must not keep the export waiting
    pdx_test::ReportCapture reports;
    EXPECT_EQ(-1, pdx_export_list(pf_, fifo.c_str(), no_keys_, ""));
    alarm(0);
    EXPECT_EQ(std::vector<std::string>({fifo + " could not be written"}), pdx_test::ReportCapture::lines());
}

struct SuffixCase {
    const char *name;
    const char *result;
};

// GoogleTest finds this by the argument's namespace and uses it to show the case in its messages.
void PrintTo(const SuffixCase &c, std::ostream *os)
{
    *os << pdx_test::printable(c.name);
}

class PdxEnsureSuffix : public testing::TestWithParam<SuffixCase> {};

TEST_P(PdxEnsureSuffix, Ends)
{
    // Has room for the longest case with its ending; the assertion stops the test if a new case
    // does not fit.
    char name[32];
    ASSERT_NE(nullptr, STR_COPY(name, GetParam().name));
    pdx_ensure_suffix(name, "_pf");
    EXPECT_STREQ(GetParam().result, name);
}

// Blanks are cut at both ends before the ending is looked for, and a name that is then empty stays
// empty. "_pf" alone counts as a name without an ending and becomes "_pf_pf". Tests are named by
// index because GoogleTest allows no blanks or dots in test names.
INSTANTIATE_TEST_SUITE_P(Cases, PdxEnsureSuffix,
                         testing::Values(SuffixCase{"abc", "abc_pf"}, SuffixCase{"abc_pf", "abc_pf"},
                                         SuffixCase{"", ""}, SuffixCase{"   ", ""},
                                         SuffixCase{"  abc  ", "abc_pf"}, SuffixCase{" abc_pf ", "abc_pf"},
                                         SuffixCase{"_pf", "_pf_pf"}, SuffixCase{"a.pf", "a.pf_pf"}),
                         [](const testing::TestParamInfo<SuffixCase> &info) { return std::to_string(info.index); });

TEST(PdxEnsureSuffixOverflow, LeavesTheNameWhenTheEndingDoesNotFit)
{
    // "abcd_pf" needs 8 bytes with its terminator and only 6 are there, so the name must stay
    // whole and not get part of the ending.
    char name[6] = "abcd";
    // Keeps anything the call prints out of the test's output; the text itself is not checked.
    testing::internal::CaptureStdout();
    pdx_ensure_suffix(name, "_pf");
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ("abcd", name);
}

}  // namespace
