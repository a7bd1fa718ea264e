// Parts-file store: appending and deleting records, writing headers.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <ostream>
#include <string>
#include <vector>

#include "lister/pdx.h"
#include "tests/lister/pdx_test_support.h"

namespace {

using pdx_test::add;
using pdx_test::index_keys;
using pdx_test::kFixtures;
using pdx_test::make_values;
using pdx_test::open_full;
using pdx_test::read_file;
using pdx_test::ReportCapture;
using pdx_test::TempDir;
using pdx_test::walk;

// Checks what adding, deleting and replacing records does to the bytes of a parts file, to the
// handle's index and to the result code. Most tests write a file from this header and a few
// records, open it, make one change and compare the whole file afterwards. Several change or
// remove the file between opening and writing, since the handle then holds an older state than the
// disk. Refused or failed changes must leave the file as it was, and expect_only looks for
// leftovers in the directory.
const std::string kHeader = "2\n1 0 0 0 0\nPart\n10\n0..9\nText\n40\n\n\n";

// No temporary file is left beside the parts file.
void expect_only(const TempDir &dir, const std::vector<std::string> &names)
{
    // Both lists are sorted, so the order in which the directory gives its names does not matter.
    std::vector<std::string> seen = dir.names();
    std::sort(seen.begin(), seen.end());
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, seen);
}

TEST(PdxAdd, AppendsAndASecondAddOfTheKeyGives10)
{
    TempDir dir;
    std::string path = dir.write("a_pf", kHeader + "10\nten\n\n");
    PdxFile *pf = open_full(path);
    EXPECT_EQ(0, add(&pf, {"20", "twenty"}));
    EXPECT_EQ(kHeader + "10\nten\n\n20\ntwenty\n\n", read_file(path));
    // The first refusal is for a key this handle has just added, the second for one read from the
    // file.
    EXPECT_EQ(10, add(&pf, {"20", "again"}));
    EXPECT_EQ(10, add(&pf, {"10", "again"}));
    EXPECT_EQ(std::vector<std::string>({"10", "20"}), index_keys(pf));
    pdx_close(&pf);
    expect_only(dir, {"a_pf"});
}

TEST(PdxAdd, HeaderOnlyHandleAppendsWithoutDuplicateCheckOnce)
{
    TempDir dir;
    std::string path = dir.write("h_pf", kHeader + "10\nten\n\n");
    PdxFile *pf = open_full(path, 1);
    // A handle opened for the header alone knows no keys, so a second record 10 gets in. After
    // that add the handle knows the records, and the next one is refused. The count of 2 is the
    // old record and the duplicate.
    EXPECT_EQ(0, add(&pf, {"10", "second ten"}));
    EXPECT_EQ(10, add(&pf, {"10", "third ten"}));
    EXPECT_EQ(2, pdx_record_count(pf));
    pdx_close(&pf);
}

struct RefusedCase {
    const char *name;
    std::vector<std::string> values;
    int result;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

class PdxAddRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(PdxAddRefused, LeavesTheFileAlone)
{
    TempDir dir;
    // Text is 255 wide here instead of 40, so that the long value meets the upper limit and not a
    // narrow field.
    std::string content = "2\n1 0 0 0 0\nPart\n10\n0..9\nText\n255\n\n\n10\nten\n\n";
    std::string path = dir.write("r_pf", content);
    PdxFile *pf = open_full(path);
    EXPECT_EQ(GetParam().result, add(&pf, GetParam().values));
    EXPECT_EQ(content, read_file(path));
    pdx_close(&pf);
}

// A wrong number of values gives 11, a value the field cannot take 12, a key already present 10.
// Line ends inside a value would split it into two lines, and a value starting with "$$" would
// read back as a comment. The long value has 250 + 6 = 256 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdxAddRefused,
    testing::Values(RefusedCase{"too_few", {"20"}, 11}, RefusedCase{"too_many", {"20", "a", "b"}, 11},
                    RefusedCase{"bad_char", {"2x", "a"}, 12}, RefusedCase{"too_wide", {"12345678901", "a"}, 12},
                    RefusedCase{"line_feed", {"20", "a\nb"}, 12}, RefusedCase{"carriage_return", {"20", "a\rb"}, 12},
                    RefusedCase{"comment", {"20", "$$ text"}, 12}, RefusedCase{"over_255", {"20", std::string(250, 'a') + "bbbbbb"}, 12},
                    RefusedCase{"duplicate", {"10", "other"}, 10}),
    [](const testing::TestParamInfo<RefusedCase> &info) { return info.param.name; });

// What the file holds after its last record, and what it holds once a
// record is added.
struct TailCase {
    const char *name;
    const char *file;
    // Follows the last value directly, so its first line is the empty line that closes record 10.
    std::string tail;
    std::string after;
};

void PrintTo(const TailCase &c, std::ostream *os)
{
    *os << c.name;
}

class PdxAddAfterTheTail : public testing::TestWithParam<TailCase> {};

TEST_P(PdxAddAfterTheTail, AppendsTheRecordBehindIt)
{
    const TailCase &c = GetParam();
    TempDir dir;
    std::string path = dir.write(c.file, kHeader + "10\nten\n" + c.tail);
    PdxFile *pf = open_full(path);
    // The tail must not be read as a record of its own.
    ASSERT_EQ(1, pdx_record_count(pf));
    EXPECT_EQ(0, add(&pf, {"20", "twenty"}));
    EXPECT_EQ(kHeader + "10\nten\n" + c.after + "20\ntwenty\n\n", read_file(path));
    EXPECT_EQ(2, pdx_record_count(pf));
    EXPECT_EQ(std::vector<std::string>({"10", "20"}), index_keys(pf));
    pdx_close(&pf);
    expect_only(dir, {c.file});
}

// A line holding only a blank also closes the record and just gets its missing line end. In the
// second case the first line end closes the record, the comment stays, and the blank lines around
// it go; left in place, they would be read as empty values of the new record.
INSTANTIATE_TEST_SUITE_P(
    Tails, PdxAddAfterTheTail,
    testing::Values(TailCase{"WritesALineEndFirstWhenTheFileLacksOne", "n_pf", " ", " \n"},
                    TailCase{"BlankLinesAfterTheLastRecordDoNotBecomeValues", "b_pf", "\n\n$$ note\n  \n", "\n$$ note\n"},
                    TailCase{"CommentLinesAfterTheLastRecordStay", "c_pf", "\n$$ end", "\n$$ end\n"}),
    [](const testing::TestParamInfo<TailCase> &info) { return std::string(info.param.name); });

TEST(PdxAdd, WritesTheHeadersClosingLineWhenItIsMissing)
{
    TempDir dir;
    // A field takes three lines, so a complete header here ends with the empty line for the
    // allowed characters of Text and then the closing one. The cases lack the closing line, both
    // lines, or even the line end after 40. With "none" in place of the field count the same lines
    // are added.
    const std::string cases[][2] = {
        {"2\n1 0 0 0 0\nPart\n10\n0..9\nText\n40\n\n", "2\n1 0 0 0 0\nPart\n10\n0..9\nText\n40\n\n\n"},
        {"2\n1 0 0 0 0\nPart\n10\n0..9\nText\n40\n", "2\n1 0 0 0 0\nPart\n10\n0..9\nText\n40\n\n\n"},
        {"2\n1 0 0 0 0\nPart\n10\n0..9\nText\n40", "2\n1 0 0 0 0\nPart\n10\n0..9\nText\n40\n\n\n"},
        {"none\n1 0 0 0 0\nPart\n10\n0..9\nText\n40\n", "none\n1 0 0 0 0\nPart\n10\n0..9\nText\n40\n\n\n"},
        {"none\n1 0 0 0 0\nPart\n10\n0..9\nText\n40\na..z", "none\n1 0 0 0 0\nPart\n10\n0..9\nText\n40\na..z\n\n"},
    };
    for (const auto &c : cases) {
        std::string path = dir.write("open_pf", c[0]);
        PdxFile *pf = open_full(path);
        EXPECT_EQ(0, add(&pf, {"20", "twenty"}));
        EXPECT_EQ(c[1] + "20\ntwenty\n\n", read_file(path));
        // Finding the record shows that the completed header and the record behind it are read as
        // intended.
        EXPECT_GT(pdx_find(&pf, "20"), 0) << c[0];
        pdx_close(&pf);
    }
}

TEST(PdxAdd, EmptyFirstValueAfterALoneCarriageReturn)
{
    TempDir dir;
    std::string header = "2\r1 0 0 0 0\rPart\r10\r0..9\rText\r40\r\r\r";
    std::string path = dir.write("cr_pf", header + "10\rten\r\r");
    // Makes field 2 the key for this handle in place of the header's field 1, so the empty first
    // value is not its key.
    const int keys[5] = {2, 0, 0, 0, 0};
    PdxFile *pf = nullptr;
    ASSERT_EQ(0, pdx_new(&pf, path.c_str()));
    ASSERT_EQ(0, pdx_open(&pf, 0, 1, keys));
    // The new record starts with an empty line. A bare line feed right behind the file's last
    // carriage return would read as one CR LF line end, and the empty value would be lost.
    EXPECT_EQ(0, add(&pf, {"", "empty part"}));
    pdx_close(&pf);
    // Opened again with the header's own key, field 1, where the empty key sorts before "10".
    pf = open_full(path);
    using Records = std::vector<std::vector<std::string>>;
    EXPECT_EQ(Records({{"", "empty part"}, {"10", "ten"}}), walk(&pf, ""));
    pdx_close(&pf);
}

TEST(PdxAdd, ResultsOnUnusableHandles)
{
    TempDir dir;
    std::string path = dir.write("x_pf", kHeader);
    PdxFile *pf = open_full(path);
    unlink(path.c_str());
    pf->changed = 1;  // as after a change by this handle
    // With the changed mark set, a missing file gives 10 for both calls. A delete through a handle
    // without the mark gives 1, as in ResultsForAFileChangedMeanwhile.
    EXPECT_EQ(10, add(&pf, {"20", "twenty"}));
    EXPECT_EQ(10, pdx_delete_record(&pf, "20"));
    pdx_close(&pf);
}

// Lowers the file size limit (SIGXFSZ ignored) while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process. When it is ignored, a write beyond the limit fails
        // with an error that the store can handle.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        // Only the soft limit goes down. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        struct rlimit low = old_;
        low.rlim_cur = bytes;
        EXPECT_EQ(0, setrlimit(RLIMIT_FSIZE, &low));
    }
    ~FileSizeLimit()
    {
        // The limit is restored before the signal handler, so that no moment has both the low
        // limit and the default action.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    // A copy would restore the limit and the handler a second time.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    struct rlimit old_;
    void (*old_handler_)(int);
};

TEST(PdxAdd, AWriteCutShortIsTakenBackAndDeleteOrReplaceLeavesTheFile)
{
    TempDir dir;
    std::string content = kHeader + "10\nten\n\n20\ntwenty\n\n";
    std::string path = dir.write("limit_pf", content);
    PdxFile *pf = open_full(path);
    pdx_test::load_messages();
    {
        ReportCapture reports;
        // The record "30", "thirty" takes 11 bytes with its line ends, and 3 of them fit. The
        // bytes already written have to be taken off again.
        FileSizeLimit limit(content.size() + 3);  // the record only partly fits
        EXPECT_EQ(PDX_NOT_WRITTEN, add(&pf, {"30", "thirty"}));
        EXPECT_EQ(content, read_file(path));
        // Nested in the first limit: it saves those values and, destroyed first, puts them back
        // before the outer object restores the original ones.
        FileSizeLimit tiny(8);  // the new file does not fit
        EXPECT_EQ(PDX_NOT_WRITTEN, pdx_delete_record(&pf, "10"));
        EXPECT_EQ(content, read_file(path));
        CList *values = make_values({"10", "TEN"});
        EXPECT_EQ(PDX_NOT_WRITTEN, pdx_replace_record(&pf, "10", values));
        clist_release(&values);
        EXPECT_EQ(content, read_file(path));
        std::string report = path + " could not be written";
        // Each of the three failed changes reports once.
        EXPECT_EQ(std::vector<std::string>({report, report, report}), ReportCapture::lines());
    }
    expect_only(dir, {"limit_pf"});
    // The same handle still works once the limit is gone, so the failures have not spoilt it.
    EXPECT_EQ(0, pdx_delete_record(&pf, "10"));
    pdx_close(&pf);
}

TEST(PdxDelete, RemovesTheRecordAndItsLeadingComments)
{
    TempDir dir;
    // The comments before and inside record 20 go with it, while the one about record 30 stays.
    // Deleting rewrites the file, so the CR LF after "$$ top" becomes a plain line feed, and the
    // last comment, over 300 characters long, is kept whole and gets a line end.
    std::string path = dir.write("d_pf", "$$ top\r\n" + kHeader + "10\nten\n\n$$ about 20\n20\n$$ inside\ntwenty\n\n"
                                          "$$ about 30\n30\nthirty\n\n$$" + std::string(300, 'z'));
    // An unusual mode, so that a new file made with default rights would show in the check below.
    chmod(path.c_str(), 0640);
    PdxFile *pf = open_full(path);
    EXPECT_EQ(0, pdx_delete_record(&pf, "20"));
    EXPECT_EQ("$$ top\n" + kHeader + "10\nten\n\n$$ about 30\n30\nthirty\n\n$$" + std::string(300, 'z') + "\n",
              read_file(path));
    EXPECT_EQ(-1, pdx_find(&pf, "20"));
    EXPECT_GT(pdx_find(&pf, "30"), 0);
    EXPECT_EQ(10, pdx_delete_record(&pf, "20"));
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 07777);
    pdx_close(&pf);
    expect_only(dir, {"d_pf"});
}

TEST(PdxDelete, CrLfFileLosesOneDuplicate)
{
    TempDir dir;
    std::string path = dir.write("crlf_pf", read_file(kFixtures + "pdx_crlf_pf"));
    PdxFile *pf = open_full(path);
    // The key is in the file twice, and one call removes one record, so the find below still
    // succeeds.
    EXPECT_EQ(0, pdx_delete_record(&pf, "R100VK"));
    EXPECT_GT(pdx_find(&pf, "R100VK"), 0);  // reads the file again
    // The last record, which lacked only its empty line, has it now.
    EXPECT_EQ(std::vector<std::string>({"A300TX", "B400ZZ", "C200MU", "R100VK"}), index_keys(pf));
    // The carriage returns are gone from the whole file, not just around the removed record.
    EXPECT_EQ(std::string::npos, read_file(path).find('\r'));
    EXPECT_NE(std::string::npos, read_file(path).find("B400\nWithout separator\nZZ\n\n"));
    pdx_close(&pf);
}

TEST(PdxDelete, KeepsASymbolicLinkALink)
{
    TempDir dir;
    std::string target = dir.write("real/t_pf", kHeader + "10\nten\n\n20\ntwenty\n\n");
    std::string link = dir.file("link_pf");
    // A new file renamed onto the link itself would replace the link and leave the target with the
    // old records.
    ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
    PdxFile *pf = open_full(link);
    EXPECT_EQ(0, pdx_delete_record(&pf, "10"));
    EXPECT_EQ(0, add(&pf, {"30", "thirty"}));
    pdx_close(&pf);
    struct stat st;
    // Unlike stat, lstat looks at the link and does not follow it.
    ASSERT_EQ(0, lstat(link.c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(kHeader + "20\ntwenty\n\n30\nthirty\n\n", read_file(target));
    expect_only(dir, {"link_pf", "real"});
}

// A replace of record 10 after the file was changed meanwhile (empty: left
// as it was), with values (none: NULL).
struct ReplaceCase {
    const char *name;
    // The text "-" removes the file instead of writing one.
    std::string meanwhile;
    std::vector<std::string> values;
    bool no_values;
    int result;
    std::string after;  // the file afterwards; empty: as before the replace
};

TEST(PdxReplace, OneChangeUnderTheLockOrNone)
{
    const std::string two = kHeader + "10\nten\n\n20\ntwenty\n\n";
    // Still two fields, but the second has another name, so values meant for the old header no
    // longer belong to this one and the replace gives 11.
    const std::string other_fields = "2\n1 0 0 0 0\nPart\n10\n0..9\nOther\n40\n\n\n10\nten\n\n";
    const std::string fewer_fields = "1\n1 0 0 0 0\nPart\n10\n0..9\n\n10\n\n";
    // The fields are the same, but the key is now field 2, so "10" would no longer name the same
    // record.
    const std::string other_keys = "2\n2 0 0 0 0\nPart\n10\n0..9\nText\n40\n\n\n10\nten\n\n";
    const std::string without_ten = kHeader + "20\ntwenty\n\n";
    // A replace takes the old record out and puts the new one at the end: record 10 moves behind
    // 20 even when its key stays. NULL values only delete, and then a record already gone counts
    // as success, while with values it gives PDX_GONE. The unfinished "30" is moved aside before
    // the new record is appended.
    const ReplaceCase cases[] = {
        {"same key", "", {"10", "TEN"}, false, 0, kHeader + "20\ntwenty\n\n10\nTEN\n\n"},
        {"new key", "", {"30", "thirty"}, false, 0, kHeader + "20\ntwenty\n\n30\nthirty\n\n"},
        {"no values", "", {}, true, 0, without_ten},
        {"blank lines at the end", two + "\n\n$$ end\n", {"10", "TEN"}, false, 0,
         kHeader + "20\ntwenty\n\n$$ end\n10\nTEN\n\n"},
        {"new key taken", "", {"20", "x"}, false, 10, ""},
        {"other field names", other_fields, {"10", "TEN"}, false, 11, ""},
        {"fewer fields", fewer_fields, {"10", "TEN"}, false, 11, ""},
        {"other key fields", other_keys, {"10", "TEN"}, false, 11, ""},
        {"other fields, no values", other_fields, {}, true, 11, ""},
        {"too few values", "", {"10"}, false, 11, ""},
        {"invalid value", "", {"1x", "a"}, false, 12, ""},
        {"old record gone", without_ten, {"10", "TEN"}, false, PDX_GONE, ""},
        {"old record gone, no values", without_ten, {}, true, 0, ""},
        {"malformed now", kHeader + "10\nten\nX\n", {"10", "TEN"}, false, -1, ""},
        {"unfinished end", two + "30\n", {"10", "TEN"}, false, 0, kHeader + "20\ntwenty\n\n10\nTEN\n\n"},
        {"file gone", "-", {"10", "TEN"}, false, 1, ""},
    };
    TempDir dir;
    pdx_test::load_messages();
    for (const ReplaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.write("r_pf", two);
        PdxFile *pf = open_full(path);
        if (c.meanwhile == "-")
            unlink(path.c_str());
        else if (!c.meanwhile.empty())
            dir.write("r_pf", c.meanwhile);
        std::string before = c.meanwhile == "-" ? "" : c.meanwhile.empty() ? two : c.meanwhile;
        CList *values = c.no_values ? nullptr : make_values(c.values);
        {
            ReportCapture reports;
            // The values stay with the caller, whether the replace succeeds or not, and are
            // released below.
            EXPECT_EQ(c.result, pdx_replace_record(&pf, "10", values));
        }
        clist_release(&values);
        if (c.meanwhile != "-") {
            EXPECT_EQ(c.after.empty() ? before : c.after, read_file(path));
        }
        // Removed here so that the check of the directory at the end finds nothing of this case.
        if (c.meanwhile == two + "30\n") {
            EXPECT_EQ("30\n", read_file(path + ".unfinished"));
            unlink((path + ".unfinished").c_str());
        }
        // Here the handle has taken over the file as it is now, without record 10. After the other
        // failures it keeps the old index, even when the file on disk has other fields.
        if (c.result == PDX_GONE) {
            EXPECT_EQ(std::vector<std::string>({"20"}), index_keys(pf));
        } else if (c.result != 0) {
            // The handle still holds the file as it was read.
            EXPECT_EQ(2, pdx_field_count(pf));
            EXPECT_EQ(std::vector<std::string>({"10", "20"}), index_keys(pf));
        }
        pdx_close(&pf);
    }
    // The last case has removed the parts file itself, so the directory must be empty.
    expect_only(dir, {});
}

TEST(PdxDelete, ResultsForAFileChangedMeanwhile)
{
    TempDir dir;
    pdx_test::load_messages();
    const std::string content = kHeader + "10\nten\n\n";
    // A missing file and a directory in its place both give 1, a malformed file -1. For a file
    // with no record 10 the delete gives 10, where a replace without values gives 0.
    const std::pair<std::string, int> cases[] = {{"-", 1}, {"dir", 1}, {kHeader + "10\nten\nX\n", -1}, {kHeader, 10}};
    for (const auto &[meanwhile, result] : cases) {
        SCOPED_TRACE(meanwhile);
        std::string path = dir.write("m_pf", content);
        PdxFile *pf = open_full(path);
        // Removed in every case, as mkdir needs the name to be free.
        unlink(path.c_str());
        if (meanwhile == "dir")
            ASSERT_EQ(0, mkdir(path.c_str(), 0755));
        else if (meanwhile != "-")
            dir.write("m_pf", meanwhile);
        ReportCapture reports;
        EXPECT_EQ(result, pdx_delete_record(&pf, "10"));
        pdx_close(&pf);
        // A directory has to go through rmdir, as unlink does not remove it. The unlink at the end
        // of the loop clears the other cases, and its result is ignored because the name may
        // already be gone.
        if (meanwhile == "dir") {
            rmdir(path.c_str());
        } else if (meanwhile != "-") {
            EXPECT_EQ(meanwhile, read_file(path));
        }
        unlink(path.c_str());
    }
}

TEST(PdxWriteHeader, RefusesNamesThatWouldNotReadBack)
{
    TempDir dir;
    // The first two names would read back as two lines each, the third as a comment, and every
    // later header line would then be taken for the wrong thing.
    for (const char *name : {"two\nlines", "cr\rname", "$$ comment"}) {
        CList *defs = nullptr;
        clist_create(&defs, pdx_fielddef_release, pdx_fielddef_share);
        PdxFieldDef *def = nullptr;
        ASSERT_EQ(0, pdx_fielddef_create(&def));
        strobj_create(&def->name, name);
        def->width = 5;
        clist_append(defs, def);
        // Gives up only this function's hold on the definition. The list keeps its own, which the
        // header call below uses, until the list is released.
        pdx_fielddef_release(&def);
        PdxFile *pf = nullptr;
        ASSERT_EQ(0, pdx_new(&pf, dir.file("w_pf").c_str()));
        const int keys[5] = {1, 0, 0, 0, 0};
        EXPECT_EQ(-1, pdx_write_header(1, keys, defs, &pf)) << name;
        pdx_close(&pf);
        clist_release(&defs);
    }
    // The refusal leaves neither a parts file nor a temporary one behind.
    expect_only(dir, {});
}

}  // namespace
