// The program's own directory, the time and the system queries.
#include "support/getx.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "tests/tools/temp_dir.h"

namespace {

// A temporary tree; PATH and the working directory as they were come back
// at the end.
class GetxTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir_.path().empty());
        // An unset PATH leaves saved_path_ without a value, which is kept apart from a PATH set to
        // "". TearDown needs the difference to choose between setenv and unsetenv.
        if (const char *p = std::getenv("PATH"); p != nullptr)
            saved_path_ = p;
        home_ = open(".", O_RDONLY | O_DIRECTORY);
        ASSERT_GE(home_, 0);
    }

    void TearDown() override
    {
        if (saved_path_)
            setenv("PATH", saved_path_->c_str(), 1);
        else
            unsetenv("PATH");
        EXPECT_EQ(fchdir(home_), 0);
        close(home_);
    }

    std::string path(const std::string &rel) const { return dir_.file(rel); }
    void make_dir(const std::string &rel) const { dir_.make_dir(rel); }
    void make_file(const std::string &rel, mode_t mode) const { dir_.write(rel, "", mode); }

    // getx_program_dir on argv0; the result and the buffer.
    static std::pair<int, std::string> program_dir(const std::string &argv0)
    {
        char buf[256];
        // The buffer carries argv0 in and the directory out. snprintf cuts an argv0 of 256
        // characters or more instead of writing past the end.
        std::snprintf(buf, sizeof buf, "%s", argv0.c_str());
        int r = getx_program_dir(buf);
        return {r, buf};
    }

    test_files::TempDir dir_;
    std::optional<std::string> saved_path_;
    int home_ = -1;
};

TEST_F(GetxTest, ProgramNamedWithDirectory)
{
    make_dir("src");
    ASSERT_EQ(chdir(path("src").c_str()), 0);
    struct Case {
        std::string argv0;
        std::string expected;
    };
    // No program is created here and bin is missing too, so the answer comes from the text of
    // argv0. A name that starts with "." is joined to the working directory and its dots are
    // resolved: "../bin/prog" from src gives bin next to src. "bin/prog" stays relative. The
    // slashes right before the program name go, the inner double ones stay.
    const Case cases[] = {
        {"/usr/x/bin/prog", "/usr/x/bin"},
        {"./prog", dir_.path() + "/src"},
        {"../bin/prog", dir_.path() + "/bin"},
        {"bin/prog", "bin"},
        {"./bin/prog", dir_.path() + "/src/bin"},
        {"/usr//bin//prog", "/usr//bin"},
    };
    for (const Case &c : cases) {
        auto [r, dir] = program_dir(c.argv0);
        EXPECT_GT(r, 0) << c.argv0;
        EXPECT_EQ(dir, c.expected) << c.argv0;
    }
}

TEST_F(GetxTest, ProgramInTheRootDirectory)
{
    ASSERT_EQ(chdir("/"), 0);
    auto [r, dir] = program_dir("./prog");
    EXPECT_GT(r, 0);
    EXPECT_EQ(dir, "/");
    make_dir("bin");
    // The working directory is not the root from here on, so the "/" expected below can come only
    // from argv0.
    ASSERT_EQ(chdir(path("bin").c_str()), 0);
    setenv("PATH", "/nowhere", 1);
    std::tie(r, dir) = program_dir("/prog");  // not found: the directory of /prog
    EXPECT_LT(r, 0);
    EXPECT_EQ(dir, "/");
}

TEST_F(GetxTest, ProgramFoundAlongPath)
{
    make_dir("bin1");
    make_dir("bin2");
    make_dir("bin3");
    make_file("bin1/prog", 0644);  // not executable
    make_dir("bin2/prog");         // a directory, not a program
    make_file("bin3/prog", 0755);
    std::string list = path("bin1") + ":" + path("bin2") + ":" + path("bin3");
    setenv("PATH", list.c_str(), 1);
    auto [r, dir] = program_dir("prog");
    EXPECT_GT(r, 0);
    EXPECT_EQ(dir, path("bin3"));
    // A slash only at index 0 is searched for as well.
    std::tie(r, dir) = program_dir("/prog");
    EXPECT_GT(r, 0);
    EXPECT_EQ(dir, path("bin3"));
    // The element as written in PATH, also a relative one.
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    setenv("PATH", "bin1:bin3", 1);
    std::tie(r, dir) = program_dir("prog");
    EXPECT_GT(r, 0);
    EXPECT_EQ(dir, "bin3");
}

TEST_F(GetxTest, EmptyPathElementIsTheWorkingDirectory)
{
    make_dir("here");
    make_file("here/prog", 0755);
    ASSERT_EQ(chdir(path("here").c_str()), 0);
    // An empty element may stand at the start, between two colons, at the end, or on both sides of
    // a lone ":". The answer is the full path of the working directory, not an empty string.
    for (const char *list : {":/nowhere", "/nowhere::/elsewhere", "/nowhere:", ":"}) {
        setenv("PATH", list, 1);
        auto [r, dir] = program_dir("prog");
        EXPECT_GT(r, 0) << '"' << list << '"';
        EXPECT_EQ(dir, path("here")) << '"' << list << '"';
    }
}

TEST_F(GetxTest, EarlierPathElementWins)
{
    make_dir("a");
    make_dir("b");
    make_file("a/prog", 0755);
    make_file("b/prog", 0755);
    ASSERT_EQ(chdir(path("b").c_str()), 0);
    // The working directory is b, so the empty element stands for b. In front of a it gives b;
    // after a it gives a.
    std::string list = ":" + path("a");
    setenv("PATH", list.c_str(), 1);
    EXPECT_EQ(program_dir("prog").second, path("b"));
    list = path("a") + ":";
    setenv("PATH", list.c_str(), 1);
    EXPECT_EQ(program_dir("prog").second, path("a"));
}

TEST_F(GetxTest, ProgramNotFound)
{
    make_dir("bin");
    make_file("bin/other", 0755);
    std::string list = path("bin");
    for (const char *value : {static_cast<const char *>(nullptr), "", list.c_str()}) {
        if (value == nullptr)
            unsetenv("PATH");
        else
            setenv("PATH", value, 1);
        auto [r, dir] = program_dir("prog");
        EXPECT_LT(r, 0) << (value != nullptr ? value : "unset");
        EXPECT_EQ(dir, "prog");
    }
    auto [r, dir] = program_dir("");
    EXPECT_LT(r, 0);
    EXPECT_EQ(dir, "");
}

TEST_F(GetxTest, CandidatesThatDoNotFitAreSkipped)
{
    std::string long_name(60, 'l');
    make_dir(long_name);
    make_dir("s");
    make_file(long_name + "/prog", 0755);
    make_file("s/prog", 0755);
    std::string list = path(long_name) + ":" + path("s");
    setenv("PATH", list.c_str(), 1);
    std::string short_candidate = path("s") + "/prog";
    // These conditions depend on the length of the temporary path. The short candidate with its
    // terminating zero must fit into 64 bytes, and the long one, with "/prog" as 5 more
    // characters, must not.
    ASSERT_LT(short_candidate.size(), 64u);
    ASSERT_GT(path(long_name).size() + 5, 64u);
    char buf[64] = "prog";
    EXPECT_GT(getx_program_dir(buf), 0);
    // The search goes on to the next element after a candidate that does not fit, rather than
    // cutting it off or giving up.
    EXPECT_EQ(std::string(buf), path("s"));
    // With room for neither: not found, argv[0] kept.
    char tiny[8] = "prog";
    EXPECT_LT(getx_program_dir(tiny), 0);
    EXPECT_STREQ(tiny, "prog");
}

TEST_F(GetxTest, WorkingDirectoryThatDoesNotFitKeepsTheRelativeForm)
{
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    char buf[12] = "./prog";
    // Twelve bytes cannot hold the temporary path, so "./prog" cannot be made absolute. That still
    // counts as success and gives the relative directory ".".
    ASSERT_GT(dir_.path().size(), sizeof buf);
    EXPECT_GT(getx_program_dir(buf), 0);
    EXPECT_STREQ(buf, ".");
}

// A program started through a link, named with a directory or found along
// PATH, lies in the directory of the file the link leads to.
TEST_F(GetxTest, LinkToTheProgramGivesTheRealProgramsDirectory)
{
    make_dir("root");
    make_dir("root/bin");
    make_dir("links");
    make_file("root/bin/prog", 0755);
    // A relative link target is resolved from the directory of the link, here links, not from the
    // working directory.
    ASSERT_EQ(symlink("../root/bin/prog", path("links/prog").c_str()), 0);
    ASSERT_EQ(symlink(path("root/bin/prog").c_str(), path("links/absolute").c_str()), 0);
    ASSERT_EQ(symlink("prog", path("links/chain").c_str()), 0);
    ASSERT_EQ(symlink("nowhere/prog", path("links/dangling").c_str()), 0);
    // The expected value goes through realpath because the temporary path may itself contain
    // links. realpath allocates the string, so it is copied and then freed.
    char *real = realpath(path("root/bin").c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    const std::string bin = real;
    std::free(real);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    struct Case {
        std::string argv0;
        std::string expected;
    };
    const Case cases[] = {
        {path("links/prog"), bin},
        {"links/absolute", bin},
        {"./links/chain", bin},
        {"links/dangling", "links"},  // leads nowhere: the link's own directory
        {"root/bin/prog", "root/bin"},  // no link: as named
    };
    for (const Case &c : cases) {
        auto [r, dir] = program_dir(c.argv0);
        EXPECT_GT(r, 0) << c.argv0;
        EXPECT_EQ(dir, c.expected) << c.argv0;
    }
    setenv("PATH", path("links").c_str(), 1);
    auto [r, dir] = program_dir("chain");
    EXPECT_GT(r, 0);
    EXPECT_EQ(dir, bin);
}

// The root: the parent of the program's directory, or the option; made
// absolute where it can be entered; always with its "/"; left empty and
// its length given when it does not fit.
TEST_F(GetxTest, AppRootFromTheProgramOrTheOption)
{
    make_dir("app");
    make_dir("app/bin");
    make_file("app/bin/prog", 0755);
    ASSERT_EQ(chdir(path("app").c_str()), 0);
    struct Case {
        const char *argv0;
        const char *option;
        std::string root;
    } cases[] = {
        {"bin/prog", nullptr, path("app") + "/"},
        {"/x/y/prog", "bin/..", path("app") + "/"},
        {"/x/y/prog", "/no/such/root", "/no/such/root/"},
        {"/x/y/prog", "rel/dir/", "rel/dir/"},
    };
    // An option wins over argv0. The first two roots can be entered and become absolute.
    // "/no/such/root" stays as given and gains its "/", while "rel/dir/" already has one and gets
    // no second. The old content "earlier" must be gone each time.
    for (const Case &c : cases) {
        char root[256] = "earlier";
        EXPECT_EQ(getx_app_root(c.argv0, c.option, root), c.root.size()) << c.argv0;
        EXPECT_EQ(std::string(root), c.root) << c.argv0;
    }
    // fits has 254 characters. With the "/" that is 255, and with the terminating zero exactly the
    // 256 bytes of root. One more character needs 257, so root is emptied and the result 256, the
    // length without the zero, tells that it did not fit.
    std::string fits = "/" + std::string(253, 'r');
    char root[256] = "earlier";
    EXPECT_EQ(getx_app_root("prog", fits.c_str(), root), 255u);
    EXPECT_EQ(std::string(root), fits + "/");
    std::string too_long = fits + "r";
    EXPECT_EQ(getx_app_root("prog", too_long.c_str(), root), 256u);
    EXPECT_STREQ(root, "");
}

// --- time -------------------------------------------------------------

TEST(GetxTime, NowIsWallClock)
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    double expected = static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
    EXPECT_NEAR(getx_now(), expected, 1.0);
}

TEST(GetxTime, TenthOfASecondApart)
{
    double wall = getx_now();
    double mono = getx_monotonic();
    usleep(100000);
    double wall_diff = getx_now() - wall;
    double mono_diff = getx_monotonic() - mono;
    // The lower bound is a little under 0.1 s to allow for rounding, and the upper one is wide
    // because usleep may sleep much longer.
    EXPECT_GE(mono_diff, 0.099);
    EXPECT_LT(mono_diff, 1.0);
    EXPECT_NEAR(wall_diff, mono_diff, 0.05);
}

TEST(GetxTime, Timer)
{
    // The start time is kept between the two calls, so getx_timer_start has to come first.
    getx_timer_start();
    usleep(50000);
    double elapsed = getx_timer_elapsed();
    EXPECT_GE(elapsed, 0.049);
    EXPECT_LT(elapsed, 1.0);
}

TEST(GetxStrftime, FormatsLocalTimeInTheCLocale)
{
    std::time_t now = std::time(nullptr);
    struct tm local;
    ASSERT_NE(localtime_r(&now, &local), nullptr);
    char buf[256] = "%Y";
    EXPECT_EQ(getx_strftime(buf), 4);
    EXPECT_EQ(std::atoi(buf), local.tm_year + 1900);

    const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::strcpy(buf, "%b");
    EXPECT_EQ(getx_strftime(buf), 3);
    EXPECT_STREQ(buf, months[local.tm_mon]);

    std::strcpy(buf, "%x");  // C locale: mm/dd/yy
    EXPECT_EQ(getx_strftime(buf), 8);
    EXPECT_EQ(buf[2], '/');
    EXPECT_EQ(buf[5], '/');
}

TEST(GetxStrftime, ResultThatDoesNotFit)
{
    // A result such as "2021-03" needs eight bytes with its terminating zero. The format must not
    // stay behind in the buffer, so the buffer is emptied.
    char small[6] = "%Y-%m";  // seven characters would not fit
    EXPECT_EQ(getx_strftime(small), 0);
    EXPECT_STREQ(small, "");
    char empty[4] = "";
    // An empty format and a null buffer give 0 as well, so 0 alone does not tell what went wrong.
    EXPECT_EQ(getx_strftime(empty), 0);
    EXPECT_EQ(getx_strftime(nullptr, 10), 0);
}

// --- system queries -----------------------------------------------------

TEST(GetxSystem, Pid)
{
    EXPECT_EQ(getx_pid(), static_cast<int>(getpid()));
}

TEST(GetxSystem, LoginName)
{
    char buf[256];
    int len = getx_login_name(buf);
    ASSERT_GT(len, 0);
    EXPECT_EQ(static_cast<std::size_t>(len), std::strlen(buf));
    char expected[256];
    // getlogin_r can fail where the process has no login session, for example without a terminal.
    // The function must then give "unknown".
    if (getlogin_r(expected, sizeof expected) != 0 || expected[0] == '\0')
        std::strcpy(expected, "unknown");
    EXPECT_STREQ(buf, expected);

    // A single byte cannot hold a name and its terminating zero. The buffer stays untouched, and
    // the report names the file of the caller.
    char tiny[1] = {'#'};
    testing::internal::CaptureStdout();
    EXPECT_EQ(getx_login_name(tiny), -1);
    std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(tiny[0], '#');
    EXPECT_NE(report.find("getx_test.cpp"), std::string::npos) << report;
}

TEST(GetxSystem, DateString)
{
    std::time_t now = std::time(nullptr);
    struct tm local;
    ASSERT_NE(localtime_r(&now, &local), nullptr);
    char expected[64];
    // The month counts from 1, the year from 1900, and nothing is padded: 4 March 2021 gives
    // "4.3.121".
    std::snprintf(expected, sizeof expected, "%d.%d.%d", local.tm_mday, local.tm_mon + 1, local.tm_year);
    const char *date = getx_date_string();
    ASSERT_NE(date, nullptr);
    // The day may change between the two readings of the clock, so the last minute of a day is
    // left out.
    if (local.tm_hour != 23 || local.tm_min != 59) {  // not across midnight
        EXPECT_STREQ(date, expected);
    }
}

TEST(GetxSystem, SystemName)
{
    struct utsname un;
    ASSERT_EQ(uname(&un), 0);
    std::string expected = std::string(un.machine) + " " + un.sysname + " " + un.release;
    char *name = getx_system_name();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name), expected);
    // The string belongs to the caller, who frees it.
    std::free(name);
}

}  // namespace
