// Directory search table: loading, the root token, positions and finding.
#include "lister/vt.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/temp_dir.h"

namespace {

// Exercises a table of search directories that belongs to the whole process: no call takes a
// handle, so every test shares one root and one list of entries. Entries arrive by vt_load or
// vt_add, are normalised to end in "/", and are stored with the root token unexpanded; vt_get puts
// the current root in when an entry is read. The find calls try the working directory and then the
// entries in order. Setting the root empties the table, so tests set it before adding entries, and
// the fixture uses it to reset everything.
const std::string kFixtures = std::string(TORVIK_FIXTURES) + "/lister/";

using test_files::read_file;
using test_files::TempDir;

// Positions run from 1 to vt_count(), and the text is returned as stored, token included.
std::vector<std::string> stored_entries()
{
    std::vector<std::string> out;
    for (int n = 1; n <= vt_count(); n++)
        out.push_back(vt_entry(n));
    return out;
}

// buf starts uninitialised, so vt_get has to write an empty string even for a position outside the
// table.
std::string expanded(int n)
{
    char buf[VT_DIR_SIZE];
    vt_get(n, buf);
    return buf;
}

// An empty root brings back the default one and clears the table, so no test sees what another
// left behind.
class VtTest : public testing::Test {
protected:
    void SetUp() override { vt_set_root(""); }
    void TearDown() override { vt_set_root(""); }
    void load(const std::string &path, int expected_status = 0)
    {
        // 99 is none of the expected results, so a load that forgets to set the status fails the
        // check.
        int status = 99;
        vt_load(path.c_str(), &status);
        EXPECT_EQ(status, expected_status) << path;
    }
};

TEST_F(VtTest, LoadSkipsCommentsAndEmptyLinesAndNormalises)
{
    load(kFixtures + "vt_table_vs");
    EXPECT_EQ(stored_entries(), (std::vector<std::string>{"/data/parts/", "<TORVIK-ROOT>/parts/"}));
    EXPECT_EQ(expanded(2), "/usr/torvik/parts/");
    EXPECT_EQ(expanded(1), "/data/parts/");
    EXPECT_EQ(expanded(0), "");
    EXPECT_EQ(expanded(3), "");
}

TEST_F(VtTest, CrLfLinesGiveNoCarriageReturnInTheNames)
{
    // The trailing "/" is dropped, since the text after the token brings its own: "/opt/x" and
    // "/parts/" join with a single slash.
    vt_set_root("/opt/x/");
    EXPECT_STREQ(vt_root(), "/opt/x");
    load(kFixtures + "vt_crlf_vs");
    EXPECT_EQ(stored_entries(), (std::vector<std::string>{"<TORVIK-ROOT>/parts/", "/srv/lib/", "x<TORVIK-ROOT>/y/",
                                                          "<torvik-root>/z/", "/last/"}));
    // Only the token at the very start, in upper case, is the root.
    std::vector<std::string> got;
    for (int n = 1; n <= vt_count(); n++)
        got.push_back(expanded(n));
    EXPECT_EQ(got, (std::vector<std::string>{"/opt/x/parts/", "/srv/lib/", "x<TORVIK-ROOT>/y/", "<torvik-root>/z/",
                                             "/last/"}));
}

TEST_F(VtTest, FailedLoadKeepsThePreviousTable)
{
    TempDir dir;
    load(kFixtures + "vt_table_vs");
    load(dir.path() + "/missing_vs", -1);
    EXPECT_EQ(vt_count(), 2);
    // An empty file is a successful load, so unlike the missing one it replaces the two entries
    // with none.
    load(dir.write("empty_vs", ""));
    EXPECT_EQ(vt_count(), 0);
}

TEST_F(VtTest, SetRootEmptiesTheTable)
{
    load(kFixtures + "vt_table_vs");
    vt_set_root("/srv/root");
    EXPECT_EQ(vt_count(), 0);
    EXPECT_STREQ(vt_root(), "/srv/root");
    vt_add("<TORVIK-ROOT>/a", 1);
    EXPECT_EQ(expanded(1), "/srv/root/a/");
    vt_set_root("");
    EXPECT_STREQ(vt_root(), "/usr/torvik");
}

TEST_F(VtTest, LongLinesComeInPiecesAndNothingOverflows)
{
    TempDir dir;
    std::string piece(255, 'a');
    std::string tail(40, 'b');
    testing::internal::CaptureStdout();
    // The 295 characters arrive as pieces of 255 and 40, and the second piece becomes an entry of
    // its own.
    load(dir.write("long_vs", piece + tail + "\n/ok\n"));
    std::string report = testing::internal::GetCapturedStdout();
    // 255 characters leave no room for the "/": that piece is dropped.
    EXPECT_EQ(stored_entries(), (std::vector<std::string>{tail + "/", "/ok/"}));
    EXPECT_NE(report.find("WARNING!"), std::string::npos);

    vt_set_root(std::string(250, 'r').c_str());
    // The stored entry is short and fits; only its expansion, 250 characters of root plus 22 more,
    // is too long, and that gives an empty string instead of a cut path.
    vt_add("<TORVIK-ROOT>/longer/than/the/rest", 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(expanded(1), "");
    testing::internal::GetCapturedStdout();
}

TEST_F(VtTest, AddPlacesByPosition)
{
    vt_add("b", 0);
    vt_add("  ", 0);  // nothing after trimming
    vt_add("c", 1);
    vt_add("d", 99);
    EXPECT_EQ(stored_entries(), (std::vector<std::string>{"b/", "c/", "d/"}));
    // The position names the entry to insert after: 1 puts this behind "b/", 0 means the front,
    // and a number past the end appends.
    vt_add("x\\y", 1);
    vt_add("front/", 0);
    vt_add("last", 99);
    EXPECT_EQ(stored_entries(), (std::vector<std::string>{"front/", "b/", "x/y/", "c/", "d/", "last/"}));
}

TEST_F(VtTest, RemoveByPosition)
{
    for (const char *d : {"a", "b", "c", "d"})
        vt_add(d, 99);
    // Taking 3 leaves a, b, d. Position 9 is not pulled back to the last entry as in vt_add, so
    // "d/" stays, while -1 takes the front entry "a/".
    vt_remove(3);
    vt_remove(9);
    vt_remove(-1);
    EXPECT_EQ(stored_entries(), (std::vector<std::string>{"b/", "d/"}));
    vt_clear();
    vt_remove(1);
    EXPECT_EQ(vt_count(), 0);
}

TEST_F(VtTest, NormalizeDir)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {" \t\n a\\b \t", "a/b/"}, {"/x/", "/x/"}, {"   ", ""}, {"", ""}, {"a\r", "a\r/"},
    };
    for (const auto &c : cases) {
        char buf[VT_DIR_SIZE];
        snprintf(buf, sizeof buf, "%s", c.in);
        // Works in place and may add a "/", so the buffer needs room beyond the text. A carriage
        // return is kept, which is why loading has to strip line ends itself.
        vt_normalize_dir(buf);
        EXPECT_STREQ(buf, c.out) << c.in;
    }
}

// Runs each test inside a fresh temporary directory, because searches look in the working
// directory first. TearDown moves back out before the dir member is destroyed.
class VtFindTest : public VtTest {
protected:
    void SetUp() override
    {
        VtTest::SetUp();
        ASSERT_FALSE(dir.path().empty());
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd = cwd;
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(old_cwd.c_str()), 0);
        VtTest::TearDown();
    }
    TempDir dir;
    std::string old_cwd;
};

TEST_F(VtFindTest, TheWorkingDirectoryComesFirst)
{
    dir.write("here_pf", "x");
    dir.write("one/here_pf", "x");
    vt_add((dir.path() + "/one").c_str(), 99);
    char found[VT_DIR_SIZE] = "";
    int status = 99;
    EXPECT_EQ(vt_find(found, "here_pf", &status), 1);
    // Empty means the bare name opens from the working directory, so the copy in "one" is never
    // reached.
    EXPECT_STREQ(found, "");
    EXPECT_EQ(status, 0);
}

TEST_F(VtFindTest, SearchesTheEntriesInOrder)
{
    dir.write("two/b_pf", "x");
    dir.write("three/b_pf", "x");
    std::filesystem::create_directories(dir.path() + "/one/b_pf");  // a directory is no file
    vt_set_root(dir.path().c_str());
    vt_add("<TORVIK-ROOT>/one", 99);
    vt_add("<TORVIK-ROOT>/two", 99);
    vt_add("three", 99);
    char found[VT_DIR_SIZE] = "";
    int status = 99;
    EXPECT_EQ(vt_find(found, "b_pf", &status), 1);
    EXPECT_EQ(std::string(found), dir.path() + "/two/");
    EXPECT_EQ(status, 0);

    // The buffer is input as well as output: left at the "two" path, it would limit the next call
    // to that directory.
    found[0] = '\0';
    EXPECT_EQ(vt_find(found, "none_pf", &status), 0);
    EXPECT_EQ(status, 10);
    EXPECT_STREQ(found, "");
}

TEST_F(VtFindTest, AnExplicitDirectoryIsTheOnlyPlaceTried)
{
    dir.write("two/b_pf", "x");
    char found[VT_DIR_SIZE] = "two/";
    int status = 99;
    EXPECT_EQ(vt_find(found, "b_pf", &status), 1);
    EXPECT_EQ(status, 0);
    char missing[VT_DIR_SIZE] = "two";  // joined as given, then normalised
    // "two" and "b_pf" join to "twob_pf", which does not exist; the slash is added only
    // afterwards. A miss in a given directory reports -1, where a full search reports 10.
    EXPECT_EQ(vt_find(missing, "b_pf", &status), 0);
    EXPECT_EQ(status, -1);
    EXPECT_STREQ(missing, "two/");
    char is_dir[VT_DIR_SIZE] = "";
    snprintf(is_dir, sizeof is_dir, "%s", dir.path().c_str());
    // The joined path exists but is a directory, which has its own status, 2.
    EXPECT_EQ(vt_find(is_dir, "/two", &status), 0);
    EXPECT_EQ(status, 2);
}

TEST_F(VtFindTest, FindInTriesTheNameThenBothSubdirectories)
{
    dir.write("work/msg/a_ms", "x");
    dir.write("msg/b_ms", "x");
    ASSERT_EQ(chdir("work"), 0);
    vt_set_root("/keep/root");
    vt_add("/keep/table", 99);

    char found[VT_DIR_SIZE] = "";
    int status = 99;
    // Each prefix is joined with the subdirectory: "" gives "msg/" and "../" gives "../msg/", here
    // the one beside "work".
    EXPECT_EQ(vt_find_in(found, "a_ms", "", "../", "msg", &status), 1);
    EXPECT_STREQ(found, "msg/");
    found[0] = '\0';
    EXPECT_EQ(vt_find_in(found, "b_ms", "", "../", "msg", &status), 1);
    EXPECT_STREQ(found, "../msg/");
    found[0] = '\0';
    EXPECT_EQ(vt_find_in(found, "c_ms", "", "../", "msg", &status), 0);
    EXPECT_EQ(status, 10);

    // The caller's root and table must survive the call, after hits and misses alike.
    EXPECT_STREQ(vt_root(), "/keep/root");
    EXPECT_EQ(stored_entries(), (std::vector<std::string>{"/keep/table/"}));
}

TEST_F(VtFindTest, SaveWritesTheStoredEntriesAndKeepsALink)
{
    vt_add("<TORVIK-ROOT>/parts", 99);
    vt_add("/data", 99);
    std::string target = dir.write("real_vs", "old\n");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(symlink("real_vs", "link_vs"), 0);
    int status = 99;
    vt_save("link_vs", &status);
    EXPECT_EQ(status, 0);
    // Entries are written with the token unexpanded, so a saved table follows whatever root is set
    // when it is loaded.
    EXPECT_EQ(read_file(target), "<TORVIK-ROOT>/parts/\n/data/\n");
    struct stat st;
    // lstat looks at the link itself, proving it was not replaced by a plain file; stat below
    // follows it to check that the target kept its mode.
    ASSERT_EQ(lstat("link_vs", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    vt_save("no/such/dir/vs", &status);
    EXPECT_EQ(status, -1);
    // Just real_vs and link_vs may remain, after the good save and the failed one.
    EXPECT_EQ(dir.names().size(), 2u);  // no temporary file left
}

}  // namespace
