// File and directory operations: result codes on a temporary tree.
#include "support/dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/temp_dir.h"
#include "tests/tools/unprivileged.h"

namespace {

using test_files::kNobody;
using test_files::run_in_child;

// Each test gets a temporary tree of its own in dir_, and the helpers take names relative to its
// root. The working directory belongs to the whole process, so SetUp keeps a descriptor of the
// starting one and TearDown goes back through it. dir_ is destroyed after TearDown, when the
// process has already left the tree.
class DirTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir_.path().empty());
        // The unprivileged child must be able to pass through the root of the tree. Without search
        // permission for others, its result codes would reflect this directory and not the file
        // under test.
        ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
        home_ = open(".", O_RDONLY | O_DIRECTORY);
        ASSERT_GE(home_, 0);
    }

    void TearDown() override
    {
        if (home_ >= 0) {
            EXPECT_EQ(fchdir(home_), 0);
            close(home_);
        }
    }

    std::string path(const std::string &rel) const { return dir_.file(rel); }

    void write_file(const std::string &rel, const std::string &content, mode_t mode = 0644) const
    {
        dir_.write(rel, content, mode);
    }

    void make_dir(const std::string &rel, mode_t mode = 0755) const { dir_.make_dir(rel, mode); }

    // Hands a file or directory to the unprivileged user when we are root.
    void give_away(const std::string &rel) const
    {
        // Only root may hand a file to another user. Without root the files already belong to the
        // user the test runs as.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(path(rel).c_str(), kNobody, kNobody), 0);
        }
    }

    std::string read_file(const std::string &rel) const { return dir_.read(rel); }

    // lstat does not follow links, so a link counts as existing even when its target is gone. Any
    // lstat error counts as absent.
    bool exists(const std::string &rel) const
    {
        struct stat st;
        return lstat(path(rel).c_str(), &st) == 0;
    }

    // Follows links and keeps the permission bits together with setuid, setgid and sticky. A
    // failed stat gives 0, the same value as a file with mode 0000.
    mode_t mode_of(const std::string &rel) const
    {
        struct stat st;
        return stat(path(rel).c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }

    // The names in a directory of the tree, "." and ".." left out.
    std::set<std::string> names_in(const std::string &rel) const
    {
        std::vector<std::string> names = test_files::names_in(path(rel));
        return {names.begin(), names.end()};
    }

    // Device and inode of the working directory.
    static std::pair<dev_t, ino_t> cwd_id()
    {
        struct stat st;
        // Device and inode identify the directory itself, so the comparison needs no path and
        // works where the directory cannot be read. A failed stat gives {0, 0}.
        if (stat(".", &st) != 0)
            return {0, 0};
        return {st.st_dev, st.st_ino};
    }

    test_files::TempDir dir_;
    int home_ = -1;
};

// --- dir_path_type, dir_check_access ----------------------------------

TEST_F(DirTest, PathTypeTable)
{
    make_dir("d");
    write_file("f", "x");
    struct Case {
        std::string path;
        int expected;
    };
    // 2 is a directory, 0 a regular file, -1 nothing reachable. A trailing slash does not change
    // the answer: "f/" gives 0 although stat itself would refuse a regular file with a slash
    // behind it. "f/x" goes through a regular file and gives -1.
    const Case cases[] = {
        {path("d"), 2},       {path("d") + "/", 2}, {"/", 2},         {path("f"), 0},
        {path("f") + "/", 0}, {path("none"), -1},   {path("none/"), -1}, {path("f/x"), -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dir_path_type(c.path.c_str()), c.expected) << c.path;
    EXPECT_EQ(dir_path_type(nullptr), -1);
}

TEST_F(DirTest, CheckAccessAsOwner)
{
    write_file("f", "x", 0644);
    EXPECT_EQ(dir_check_access(path("f").c_str(), DIR_ACCESS_EXISTS), 0);
    EXPECT_EQ(dir_check_access(path("f").c_str(), DIR_ACCESS_READ), 0);
    EXPECT_EQ(dir_check_access(path("f").c_str(), DIR_ACCESS_WRITE), 0);
    EXPECT_EQ(dir_check_access(path("none").c_str(), DIR_ACCESS_READ), -1);
    EXPECT_EQ(dir_check_access(path("none/x").c_str(), DIR_ACCESS_EXISTS), -1);
    // A regular file on the way: not reachable, but not denied either.
    EXPECT_EQ(dir_check_access(path("f/x").c_str(), DIR_ACCESS_EXISTS), -1);
    EXPECT_EQ(dir_check_access(nullptr, DIR_ACCESS_EXISTS), -1);
}

// The calls run as an unprivileged user because root passes read and write checks whatever the
// mode bits say. The child returns the codes as plain numbers and the parent compares them.
TEST_F(DirTest, CheckAccessUnprivileged)
{
    make_dir("locked", 0755);
    write_file("locked/f", "x", 0644);
    // The mode changes after the file is written, because a user other than root could not create
    // a file in a directory without search permission.
    ASSERT_EQ(chmod(path("locked").c_str(), 0600), 0);  // no search permission
    write_file("secret", "x", 0000);
    write_file("readonly", "x", 0444);
    write_file("plain", "x", 0644);
    std::string locked_file = path("locked/f");
    std::string secret = path("secret");
    std::string readonly = path("readonly");
    std::string plain = path("plain");
    RUN_UNPRIVILEGED(r, [&] {
        return std::vector<int>{
            dir_check_access(locked_file.c_str(), DIR_ACCESS_EXISTS),
            dir_check_access(locked_file.c_str(), DIR_ACCESS_READ),
            dir_check_access(secret.c_str(), DIR_ACCESS_EXISTS),
            dir_check_access(secret.c_str(), DIR_ACCESS_READ),
            dir_check_access(readonly.c_str(), DIR_ACCESS_READ),
            dir_check_access(readonly.c_str(), DIR_ACCESS_WRITE),
            dir_check_access(plain.c_str(), DIR_ACCESS_EXECUTE),
        };
    });
    // Inside the locked directory even the existence check is denied, so both answers are -2. The
    // secret file shows the difference: its directory can be searched, so it exists (0), but mode
    // 0000 denies reading (-2). The 0444 file may be read (0) but not written (-2), and the 0644
    // file has no execute bit (-2).
    EXPECT_EQ(r, (std::vector<int>{-2, -2, 0, -2, 0, -2, -2}));
}

// --- dir_open, dir_read_entry, dir_close -------------------------------

TEST_F(DirTest, ReadEntriesDescribesEachEntry)
{
    make_dir("list");
    write_file("list/a", "12345", 0640);
    make_dir("list/sub", 0750);
    // A fixed modification time: 2021-03-04 05:06:07 local time.
    struct tm when = {};
    // struct tm counts years from 1900 and months from 0, so 121 means 2021 and 2 means March.
    when.tm_year = 121;
    when.tm_mon = 2;
    when.tm_mday = 4;
    when.tm_hour = 5;
    when.tm_min = 6;
    when.tm_sec = 7;
    // A negative value lets mktime work out whether daylight saving time applies on that date, so
    // the hour stays 5 in the local zone.
    when.tm_isdst = -1;
    time_t stamp = mktime(&when);
    struct timeval times[2] = {{stamp, 0}, {stamp, 0}};
    ASSERT_EQ(utimes(path("list/a").c_str(), times), 0);

    std::string dir = path("list");
    ASSERT_EQ(dir_open(dir.c_str()), 0);
    std::set<std::string> seen;
    DirEntry e;
    int guard = 0;
    // guard ends the loop after ten entries if the reader does not report the end. Four entries
    // are expected, so it does not cut a correct listing short.
    while (dir_read_entry(dir.c_str(), &e) == 0 && guard++ < 10) {
        seen.insert(e.name);
        if (std::strcmp(e.name, "a") == 0) {
            EXPECT_STREQ(e.mode, "-rw-r-----");
            EXPECT_EQ(e.size, 5);
            EXPECT_EQ(e.links, 1);
            // Day, hour and minute are padded with a blank to two characters: 4, 5 and 6 become "
            // 4", " 5" and " 6". Year and seconds do not appear.
            EXPECT_STREQ(e.date, "Mar  4  5: 6");
            const struct passwd *pw = getpwuid(geteuid());
            EXPECT_STREQ(e.owner, pw != nullptr ? pw->pw_name : "");
            const struct group *gr = getgrgid(getegid());
            EXPECT_STREQ(e.group, gr != nullptr ? gr->gr_name : "");
        } else if (std::strcmp(e.name, "sub") == 0) {
            EXPECT_STREQ(e.mode, "drwxr-x---");
            EXPECT_EQ(e.links, 2);
        }
    }
    EXPECT_EQ(seen, (std::set<std::string>{".", "..", "a", "sub"}));
    // The end closed the stream: further reads keep answering -1.
    EXPECT_EQ(dir_read_entry(dir.c_str(), &e), -1);
    // Closing is also a success when the end of the listing has already closed the stream.
    EXPECT_EQ(dir_close(), 0);
}

TEST_F(DirTest, ReadEntryWithoutOwnerOrGroupLeavesThemEmpty)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file an unknown owner";
    make_dir("list");
    write_file("list/orphan", "x");
    // Numbers that no user or group database is likely to hold.
    uid_t uid = 3999999;
    gid_t gid = 3999999;
    if (getpwuid(uid) != nullptr || getgrgid(gid) != nullptr)
        GTEST_SKIP() << "uid/gid 3999999 exist on this system";
    ASSERT_EQ(chown(path("list/orphan").c_str(), uid, gid), 0);
    std::string dir = path("list");
    ASSERT_EQ(dir_open(dir.c_str()), 0);
    DirEntry e;
    bool found = false;
    while (dir_read_entry(dir.c_str(), &e) == 0) {
        if (std::strcmp(e.name, "orphan") == 0) {
            found = true;
            EXPECT_STREQ(e.owner, "");
            EXPECT_STREQ(e.group, "");
            EXPECT_EQ(e.size, 1);
        }
    }
    // Without this check the test would pass if the orphan entry did not turn up, since the
    // expectations sit inside the loop.
    EXPECT_TRUE(found);
}

TEST_F(DirTest, OpenResultCodes)
{
    write_file("f", "x");
    make_dir("closed", 0300);
    EXPECT_EQ(dir_open(path("none").c_str()), -1);
    EXPECT_EQ(dir_open(path("f").c_str()), -1);
    EXPECT_EQ(dir_open(nullptr), -1);
    DirEntry e;
    // The three failed opens above must leave no stream behind. The path names an existing
    // directory, so the -1 comes from the missing stream and not from the path.
    EXPECT_EQ(dir_read_entry(dir_.path().c_str(), &e), -1);  // nothing open
    std::string closed = path("closed");
    RUN_UNPRIVILEGED(r, [&] { return std::vector<int>{dir_open(closed.c_str()), dir_close()}; });
    EXPECT_EQ(r, (std::vector<int>{-2, 0}));
}

TEST_F(DirTest, ReopeningReplacesTheStream)
{
    make_dir("one");
    write_file("one/x", "");
    make_dir("two");
    write_file("two/y", "");
    ASSERT_EQ(dir_open(path("one").c_str()), 0);
    // The stream is state shared between the calls, since dir_open hands out no handle. A second
    // open without dir_close in between must drop the first listing, otherwise "x" would turn up
    // below.
    ASSERT_EQ(dir_open(path("two").c_str()), 0);
    std::set<std::string> seen;
    DirEntry e;
    std::string two = path("two");
    while (dir_read_entry(two.c_str(), &e) == 0)
        seen.insert(e.name);
    EXPECT_EQ(seen, (std::set<std::string>{".", "..", "y"}));
}

// --- dir_mode_triplet, dir_month_name ----------------------------------

TEST(DirNames, ModeTriplets)
{
    // The index is one octal digit of a mode: 4 is read, 2 write, 1 execute. So 5 = 4 + 1 gives
    // "r-x".
    const char *expected[] = {"---", "--x", "-w-", "-wx", "r--", "r-x", "rw-", "rwx"};
    for (int i = 0; i < 8; i++)
        EXPECT_STREQ(dir_mode_triplet(i), expected[i]) << i;
    // Masking with 7 would turn 8 into 0 and 9 into 1 and hide the mistake. Numbers outside 0 to 7
    // must give "err", negative ones and both ends of int included.
    for (int bad : {8, 9, -1, -8, INT_MAX, INT_MIN})
        EXPECT_STREQ(dir_mode_triplet(bad), "err") << bad;
}

TEST(DirNames, MonthNames)
{
    const char *expected[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; i++)
        EXPECT_STREQ(dir_month_name(i), expected[i]) << i;
    for (int bad : {12, 13, -1, -12, INT_MAX, INT_MIN})
        EXPECT_STREQ(dir_month_name(bad), "err") << bad;
}

// --- dir_change, dir_current, dir_make_absolute ------------------------

TEST_F(DirTest, ChangeEntersTheDirectory)
{
    make_dir("d");
    ASSERT_EQ(dir_change(path("d").c_str()), 0);
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // getcwd gives a path without symbolic links, so this comparison expects the path of the
    // temporary tree to contain none.
    EXPECT_EQ(std::string(cwd), path("d"));
    EXPECT_EQ(dir_change(path("none").c_str()), -1);
    EXPECT_STREQ(getcwd(cwd, sizeof cwd), path("d").c_str());
}

TEST_F(DirTest, ChangeUnprivileged)
{
    make_dir("readable_only", 0644);  // may be read, not entered
    make_dir("unreadable", 0311);     // may be entered, not read
    std::string readable_only = path("readable_only");
    std::string unreadable = path("unreadable");
    RUN_UNPRIVILEGED(r, [&] {
        return std::vector<int>{dir_change(readable_only.c_str()), dir_change(unreadable.c_str())};
    });
    // A directory that can be read but not entered gives -4, one that can be entered but not read
    // gives -2. So dir_change also asks for read permission, which chdir itself would not.
    EXPECT_EQ(r, (std::vector<int>{-4, -2}));
}

TEST_F(DirTest, CurrentAddsOneSlash)
{
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    char buf[256];
    EXPECT_EQ(dir_current(buf), 0);
    EXPECT_EQ(std::string(buf), dir_.path() + "/");
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(dir_current(buf), 0);
    EXPECT_STREQ(buf, "/");
}

TEST_F(DirTest, CurrentWithinTheCapacity)
{
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    std::size_t len = dir_.path().size();
    std::vector<char> buf(len + 8, '#');
    // Room for the directory but not for the "/": the directory alone.
    EXPECT_EQ(dir_current(buf.data(), len + 1), 0);
    EXPECT_EQ(std::string(buf.data()), dir_.path());
    EXPECT_EQ(buf[len + 1], '#');
    // No room for the directory: empty, nothing written past the capacity.
    std::fill(buf.begin(), buf.end(), '#');
    EXPECT_EQ(dir_current(buf.data(), len), -4);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(buf[len], '#');
}

TEST_F(DirTest, MakeAbsoluteKeepsTheWorkingDirectory)
{
    make_dir("sub");
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    auto before = cwd_id();
    struct Case {
        const char *input;
        std::string expected;
    };
    // The slash is appended to whatever directory was reached, so "/" becomes "//", where
    // dir_current gives a single "/". "./sub/.." comes back resolved, without its dots.
    const Case cases[] = {
        {".", dir_.path() + "/"},
        {"sub", dir_.path() + "/sub/"},
        {"./sub/..", dir_.path() + "/"},
        {"/", "//"},
    };
    for (const Case &c : cases) {
        char buf[256];
        std::strcpy(buf, c.input);
        EXPECT_EQ(dir_make_absolute(buf), 1) << c.input;
        EXPECT_EQ(std::string(buf), c.expected) << c.input;
        EXPECT_EQ(cwd_id(), before) << c.input;
    }
}

TEST_F(DirTest, MakeAbsoluteFailureLeavesBufferAndDirectory)
{
    write_file("f", "x");
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    auto before = cwd_id();
    for (const char *input : {"none", "f", ""}) {
        char buf[256];
        std::strcpy(buf, input);
        EXPECT_EQ(dir_make_absolute(buf), 0) << input;
        EXPECT_STREQ(buf, input);
        EXPECT_EQ(cwd_id(), before) << input;
    }
}

TEST_F(DirTest, MakeAbsoluteResultThatDoesNotFit)
{
    make_dir("sub");
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    auto before = cwd_id();
    std::string full = dir_.path() + "/sub/";
    // Exactly room for the result with its "/".
    std::vector<char> buf(full.size() + 4, '#');
    std::strcpy(buf.data(), "sub");
    EXPECT_EQ(dir_make_absolute(buf.data(), full.size() + 1), 1);
    EXPECT_EQ(std::string(buf.data()), full);
    // One byte less: unchanged, reported, nothing written past the capacity.
    std::fill(buf.begin(), buf.end(), '#');
    std::strcpy(buf.data(), "sub");
    // The failure is reported on standard output. The capture starts right before the call and
    // ends before the checks, so report holds just the output of this call.
    testing::internal::CaptureStdout();
    EXPECT_EQ(dir_make_absolute(buf.data(), full.size()), 0);
    std::string report = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(buf.data(), "sub");
    EXPECT_EQ(buf[full.size()], '#');
    EXPECT_NE(report.find("Function strcpy"), std::string::npos) << report;
    EXPECT_EQ(cwd_id(), before);
}

TEST_F(DirTest, MakeAbsoluteUnprivileged)
{
    // The child works from a directory it may enter but not read, so "."
    // cannot be opened for reading there.
    make_dir("dark", 0711);
    make_dir("dark/sub", 0755);
    make_dir("dark/shut", 0000);  // not enterable for the child
    std::string dark = path("dark");
    std::string expected = path("dark/sub/");
    RUN_UNPRIVILEGED(r, [&] {
        // -100 marks a failed preparation in the child. The single number cannot equal the six
        // expected ones, so the comparison below fails and shows it.
        if (chdir(dark.c_str()) != 0)
            return std::vector<int>{-100};
        auto before = cwd_id();
        char sub[256] = "sub";
        int entered = dir_make_absolute(sub);
        bool same_after_sub = cwd_id() == before;
        char shut[256] = "shut";
        int refused = dir_make_absolute(shut);
        bool same_after_shut = cwd_id() == before;
        return std::vector<int>{entered, expected == sub, same_after_sub, refused, std::strcmp(shut, "shut") == 0,
                                same_after_shut};
    });
    // "sub" is made absolute (1) with the right text, "shut" is refused (0) with its text
    // unchanged, and both times the child is back in dark.
    EXPECT_EQ(r, (std::vector<int>{1, 1, 1, 0, 1, 1}));
}

// --- dir_remove_file -------------------------------------------------

TEST_F(DirTest, RemoveFile)
{
    write_file("f", "x");
    EXPECT_EQ(dir_remove_file(path("f").c_str()), 0);
    EXPECT_FALSE(exists("f"));
    EXPECT_EQ(dir_remove_file(path("f").c_str()), -1);
}

TEST_F(DirTest, RemoveFileUnprivileged)
{
    make_dir("mine");
    give_away("mine");
    // unlink asks for write permission on the directory, not on the file, and the child owns this
    // directory. The -2 below therefore comes from a check of the file itself by dir_remove_file.
    write_file("mine/readonly", "x", 0444);
    give_away("mine/readonly");
    make_dir("theirs");
    write_file("theirs/writable", "x", 0666);
    ASSERT_EQ(chmod(path("theirs").c_str(), 0555), 0);  // the child may not write here
    std::string readonly = path("mine/readonly");
    std::string writable = path("theirs/writable");
    RUN_UNPRIVILEGED(r, [&] {
        return std::vector<int>{dir_remove_file(readonly.c_str()), dir_remove_file(writable.c_str())};
    });
    EXPECT_EQ(r, (std::vector<int>{-2, -4}));
    EXPECT_TRUE(exists("mine/readonly"));
    EXPECT_TRUE(exists("theirs/writable"));
}

// --- dir_rename_file -------------------------------------------------

TEST_F(DirTest, RenameToNewName)
{
    write_file("from", "data");
    EXPECT_EQ(dir_rename_file(path("from").c_str(), path("to").c_str(), 0), 0);
    EXPECT_FALSE(exists("from"));
    EXPECT_EQ(read_file("to"), "data");
}

TEST_F(DirTest, RenameNeverReplacesWithoutOverwrite)
{
    // Any flag other than 1 forbids overwriting, also for a read-only target.
    for (int flag : {0, 2, -1}) {
        for (mode_t target_mode : {0644, 0444}) {
            write_file("from", "new");
            write_file("to", "old", target_mode);
            EXPECT_EQ(dir_rename_file(path("from").c_str(), path("to").c_str(), flag), -3)
                << "flag " << flag << " mode " << target_mode;
            EXPECT_EQ(read_file("from"), "new");
            EXPECT_EQ(read_file("to"), "old");
            unlink(path("from").c_str());
            unlink(path("to").c_str());
        }
    }
}

TEST_F(DirTest, RenameWithOverwrite)
{
    write_file("from", "new");
    // rename needs write permission on the directory and not on the target, so a read-only target
    // is replaced when overwriting is allowed.
    write_file("to", "old", 0444);
    EXPECT_EQ(dir_rename_file(path("from").c_str(), path("to").c_str(), 1), 0);
    EXPECT_FALSE(exists("from"));
    EXPECT_EQ(read_file("to"), "new");
}

TEST_F(DirTest, RenameOtherCodes)
{
    write_file("from", "x");
    make_dir("dir");
    EXPECT_EQ(dir_rename_file(path("none").c_str(), path("to").c_str(), 0), -1);
    EXPECT_EQ(dir_rename_file(path("from").c_str(), path("nodir/to").c_str(), 0), -4);
    EXPECT_EQ(dir_rename_file(path("from").c_str(), path("nodir/to").c_str(), 1), -4);
    EXPECT_EQ(read_file("from"), "x");
    // A directory is renamed like a file, and not onto an existing name.
    EXPECT_EQ(dir_rename_file(path("dir").c_str(), path("from").c_str(), 0), -3);
    EXPECT_EQ(dir_rename_file(path("dir").c_str(), path("dir2").c_str(), 0), 0);
    EXPECT_EQ(dir_path_type(path("dir2").c_str()), 2);
}

TEST_F(DirTest, RenameUnprivileged)
{
    make_dir("mine");
    give_away("mine");
    write_file("mine/secret", "s", 0000);
    give_away("mine/secret");
    write_file("mine/from", "new", 0644);
    give_away("mine/from");
    write_file("mine/readonly", "old", 0444);
    give_away("mine/readonly");
    std::string secret = path("mine/secret");
    std::string from = path("mine/from");
    std::string readonly = path("mine/readonly");
    std::string elsewhere = path("mine/elsewhere");
    RUN_UNPRIVILEGED(r, [&] {
        return std::vector<int>{
            dir_rename_file(secret.c_str(), elsewhere.c_str(), 1),
            dir_rename_file(from.c_str(), readonly.c_str(), 0),
        };
    });
    // The unreadable source is refused with -2 although its new name is free, overwriting is
    // allowed and the child owns the directory, so a bare rename would have worked. The second
    // call meets an existing target with flag 0 and gives -3, as it does for a writable target.
    EXPECT_EQ(r, (std::vector<int>{-2, -3}));
    EXPECT_EQ(read_file("mine/from"), "new");
    EXPECT_EQ(read_file("mine/readonly"), "old");
    EXPECT_FALSE(exists("mine/elsewhere"));
}

// --- dir_copy_file, dir_copy_file_guarded ----------------------------

// A text larger than one copy block, so the copy takes several rounds.
std::string big_text()
{
    std::string text;
    // The numbers keep rising, so a block that is lost, repeated or out of place changes the text
    // and the comparison notices it.
    for (int i = 0; text.size() < 200000; i++)
        text += std::to_string(i) + ",";
    return text;
}

TEST_F(DirTest, CopyToNewFileKeepsContentAndSourceMode)
{
    std::string text = big_text();
    write_file("from", text, 0640);
    EXPECT_EQ(dir_copy_file(path("from").c_str(), path("to").c_str()), 0);
    EXPECT_EQ(read_file("to"), text);
    // umask can be read only by setting it, so the old value is put back at once.
    mode_t mask = umask(022);
    umask(mask);
    // The mask still applies to a new file: 0640 under a mask of 077 becomes 0600, under 022 it
    // stays 0640.
    EXPECT_EQ(mode_of("to"), 0640 & ~mask);
    EXPECT_EQ(names_in(""), (std::set<std::string>{"from", "to"}));
}

TEST_F(DirTest, CopyOverExistingKeepsTargetMode)
{
    write_file("from", "new content", 0644);
    write_file("to", "old", 0600);
    EXPECT_EQ(dir_copy_file(path("from").c_str(), path("to").c_str()), 0);
    EXPECT_EQ(read_file("to"), "new content");
    EXPECT_EQ(mode_of("to"), 0600u);
    EXPECT_EQ(names_in(""), (std::set<std::string>{"from", "to"}));
}

TEST_F(DirTest, CopyEmptyFile)
{
    write_file("from", "");
    EXPECT_EQ(dir_copy_file(path("from").c_str(), path("to").c_str()), 0);
    EXPECT_TRUE(exists("to"));
    EXPECT_EQ(read_file("to"), "");
}

TEST_F(DirTest, CopyOntoItselfIsRefused)
{
    std::string text = big_text();
    write_file("f", text);
    ASSERT_EQ(link(path("f").c_str(), path("hard").c_str()), 0);
    ASSERT_EQ(symlink(path("f").c_str(), path("soft").c_str()), 0);
    make_dir("d");
    // Four ways to name one file: the same path, a hard link, a symbolic link and a detour through
    // another directory. Comparing path strings would catch only the first.
    for (const std::string &to : {path("f"), path("hard"), path("soft"), path("d/../f")}) {
        EXPECT_EQ(dir_copy_file(path("f").c_str(), to.c_str()), -1) << to;
        EXPECT_EQ(read_file("f"), text) << to;
    }
    EXPECT_EQ(dir_copy_file_guarded(path("f").c_str(), path("f").c_str(), 1), -5);
    EXPECT_EQ(read_file("f"), text);
    EXPECT_EQ(names_in(""), (std::set<std::string>{"f", "hard", "soft", "d"}));
}

TEST_F(DirTest, CopyThroughSymlinkReplacesTheLinkedFile)
{
    write_file("from", "new");
    write_file("real", "old", 0600);
    ASSERT_EQ(symlink("real", path("link").c_str()), 0);
    EXPECT_EQ(dir_copy_file(path("from").c_str(), path("link").c_str()), 0);
    struct stat st;
    // lstat looks at the link itself. A copy that replaced the name "link" would have left a
    // regular file there and "real" unchanged.
    ASSERT_EQ(lstat(path("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_file("real"), "new");
}

TEST_F(DirTest, CopyFailures)
{
    write_file("from", "x");
    make_dir("dir");
    EXPECT_EQ(dir_copy_file(path("none").c_str(), path("to").c_str()), -1);
    EXPECT_FALSE(exists("to"));
    EXPECT_EQ(dir_copy_file(path("from").c_str(), path("nodir/to").c_str()), -1);
    EXPECT_EQ(dir_copy_file(path("from").c_str(), path("dir").c_str()), -1);
    EXPECT_EQ(dir_path_type(path("dir").c_str()), 2);
    EXPECT_EQ(dir_copy_file(path("dir").c_str(), path("to").c_str()), -1);
    EXPECT_FALSE(exists("to"));
    EXPECT_EQ(dir_copy_file(path("from").c_str(), ""), -1);
    EXPECT_EQ(dir_copy_file(nullptr, path("to").c_str()), -1);
    EXPECT_EQ(names_in(""), (std::set<std::string>{"from", "dir"}));
}

TEST_F(DirTest, ShortCopyFailsAndKeepsTheTarget)
{
    std::string text = big_text();
    write_file("from", text);
    write_file("to", "old");
    std::string from = path("from");
    std::string to = path("to");
    std::string fresh = path("fresh");
    // In a child that may not write files beyond 1000 bytes, every copy
    // stops early with a failed write.
    std::vector<int> r = run_in_child(
        [&] {
            // A write beyond the limit sends SIGXFSZ, which ends the process by default. When the
            // signal is ignored, write fails with an error and the copy can report it.
            signal(SIGXFSZ, SIG_IGN);
            // A lowered hard limit cannot be raised again without privileges, so this happens in a
            // child and not in the test process.
            struct rlimit limit = {1000, 1000};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return std::vector<int>{-100};
            return std::vector<int>{dir_copy_file(from.c_str(), to.c_str()),
                                    dir_copy_file_guarded(from.c_str(), to.c_str(), 1),
                                    dir_copy_file_guarded(from.c_str(), fresh.c_str(), 0),
                                    dir_copy_file(from.c_str(), fresh.c_str())};
        },
        false);
    EXPECT_EQ(r, (std::vector<int>{-1, -5, -5, -1}));
    EXPECT_EQ(read_file("to"), "old");
    // Neither a partial "fresh" nor a helper file may remain after the stopped copies.
    EXPECT_EQ(names_in(""), (std::set<std::string>{"from", "to"}));
}

TEST_F(DirTest, GuardedCopyCodes)
{
    write_file("from", "new");
    write_file("old", "old");
    EXPECT_EQ(dir_copy_file_guarded(path("from").c_str(), path("to").c_str(), 0), 0);
    EXPECT_EQ(read_file("to"), "new");
    EXPECT_EQ(dir_copy_file_guarded(path("from").c_str(), path("old").c_str(), 0), -3);
    // The flag must be exactly 1 to overwrite, so 2 gives the same -3 as 0.
    EXPECT_EQ(dir_copy_file_guarded(path("from").c_str(), path("old").c_str(), 2), -3);
    EXPECT_EQ(read_file("old"), "old");
    EXPECT_EQ(dir_copy_file_guarded(path("from").c_str(), path("old").c_str(), 1), 0);
    EXPECT_EQ(read_file("old"), "new");
    EXPECT_EQ(dir_copy_file_guarded(path("none").c_str(), path("x").c_str(), 1), -1);
    EXPECT_EQ(dir_copy_file_guarded(path("from").c_str(), path("nodir/x").c_str(), 0), -5);
    EXPECT_EQ(dir_copy_file_guarded(path("from").c_str(), path("nodir/x").c_str(), 1), -5);
    EXPECT_FALSE(exists("x"));
}

TEST_F(DirTest, GuardedCopyUnprivileged)
{
    make_dir("mine");
    give_away("mine");
    write_file("mine/from", "new", 0644);
    write_file("mine/readonly", "old", 0444);
    give_away("mine/readonly");
    write_file("mine/secret", "s", 0000);
    give_away("mine/secret");
    make_dir("theirs", 0555);
    std::string from = path("mine/from");
    std::string readonly = path("mine/readonly");
    std::string secret = path("mine/secret");
    std::string theirs = path("theirs/to");
    RUN_UNPRIVILEGED(r, [&] {
        return std::vector<int>{
            dir_copy_file_guarded(from.c_str(), readonly.c_str(), 0),
            dir_copy_file_guarded(from.c_str(), readonly.c_str(), 1),
            dir_copy_file_guarded(secret.c_str(), theirs.c_str(), 1),
            dir_copy_file_guarded(from.c_str(), theirs.c_str(), 0),
            dir_copy_file(from.c_str(), readonly.c_str()),
        };
    });
    // With flag 0 a read-only target gives -4, where a writable one gives -3. With flag 1 the copy
    // is tried and fails with -5, although the child owns the directory. The unreadable source
    // gives -2 even though the target directory is closed as well, so the source problem is the
    // one reported. A new file in the closed directory gives -5, and the plain copy answers the
    // read-only target with -1.
    EXPECT_EQ(r, (std::vector<int>{-4, -5, -2, -5, -1}));
    EXPECT_EQ(read_file("mine/readonly"), "old");
    EXPECT_FALSE(exists("theirs/to"));
    EXPECT_EQ(names_in("mine"), (std::set<std::string>{"from", "readonly", "secret"}));
}

}  // namespace
