// Directories, paths, name filters, options, terminal output and rewrites.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/libkvs.h"
#include "tests/tools/temp_dir.h"
#include "tests/tools/unprivileged.h"

namespace {

using test_files::read_file;
using test_files::TempDir;
using test_files::write_file;

// Exercises the directory, path, option, terminal and file-rewrite helpers, mostly against real
// files in a temporary directory that each test makes for itself. The C calls fill arrays of heap
// strings or fixed-size lines, so small wrappers size the array, make the call, copy the entries
// into a vector of strings and free those that are theirs. Two of the wrappers also guard the slot
// after the last one, so an overrun shows up in every test that uses them. Overflow reports go to
// standard output, which has to be captured around the call. Where permissions or limits matter,
// the call runs in a child process.
TEST(KvsIsDirectory, AnswersForDirectoriesOnly)
{
    TempDir dir;
    dir.write("f", "x");
    EXPECT_EQ(kvs_is_directory(dir.path().c_str()), 1);
    EXPECT_EQ(kvs_is_directory(dir.file("f").c_str()), 0);
    EXPECT_EQ(kvs_is_directory(dir.file("missing").c_str()), 0);
    EXPECT_EQ(kvs_is_directory(nullptr), 0);
    EXPECT_EQ(kvs_is_directory(""), 0);
}

TEST(KvsIsDirectory, PathOf256CharactersIsAnOverflow)
{
    // A run of slashes still names the root directory, so only the length can decide the answer.
    // 255 characters give 1 and print nothing; one more gives 0 and a report that names this
    // source file as the place of the call.
    std::string longest(255, '/');
    testing::internal::CaptureStdout();
    EXPECT_EQ(kvs_is_directory(longest.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    std::string too_long(256, '/');
    testing::internal::CaptureStdout();
    EXPECT_EQ(kvs_is_directory(too_long.c_str()), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("length 256 "), std::string::npos) << out;
    EXPECT_NE(out.find("tests/support/libkvs_files_test.cpp"), std::string::npos) << out;
}

// The first count names, each freed once copied.
std::vector<std::string> take_names(std::vector<char *> &names, int count)
{
    std::vector<std::string> result;
    for (int i = 0; i < count; i++) {
        result.push_back(names[static_cast<std::size_t>(i)]);
        std::free(names[static_cast<std::size_t>(i)]);
    }
    return result;
}

// Allocates one slot more than it tells the callee about and parks a pointer to a local array
// there. If that pointer has changed after the call, the callee wrote past its capacity. The
// sentinel is not heap memory, so it must stay outside the first n entries that take_names frees.
std::vector<std::string> read_directory(const std::string &path, int capacity)
{
    std::vector<char *> names(static_cast<std::size_t>(capacity) + 1, nullptr);
    char sentinel[] = "sentinel";
    names[static_cast<std::size_t>(capacity)] = sentinel;
    int n = kvs_read_directory(names.data(), capacity, path.c_str());
    EXPECT_EQ(names[static_cast<std::size_t>(capacity)], sentinel) << "wrote beyond the capacity";
    return take_names(names, n);
}

TEST(KvsReadDirectory, DotsThenVisibleNamesInByteOrder)
{
    TempDir dir;
    for (const char *name : {"b", "a", "C", ".hidden", " sp \t", "a_pf", "A"})
        dir.write(name, "");
    dir.make_dir("dir");
    // Sorting follows the trimmed name: " sp \t" comes back as "sp" and stands after "dir",
    // whereas its leading blank would have put it before "A". Upper case precedes lower case in
    // byte order, and ".hidden" is dropped while "." and ".." stay.
    std::vector<std::string> expected = {".", "..", "A", "C", "a", "a_pf", "b", "dir", "sp"};
    EXPECT_EQ(read_directory(dir.path(), 100), expected);
}

TEST(KvsReadDirectory, DropsNamesBeyondTheCapacity)
{
    TempDir dir;
    // Created out of order so that the system's order is not the byte order.
    for (int i = 59; i >= 0; i--)
        dir.write("n" + std::to_string(100 + (i * 37) % 60), "");
    // 37 and 60 share no factor, so (i * 37) % 60 hits each value from 0 to 59 once and the names
    // are n100 to n159. Creation starts with n123 (59 * 37 = 2183, remainder 23), then n146. A
    // reader that stopped at the first ten entries it met would not return the smallest names.
    std::vector<std::string> got = read_directory(dir.path(), 10);
    // The two dot entries use up capacity as well, which leaves room for eight of the sixty names.
    std::vector<std::string> expected = {".", "..", "n100", "n101", "n102", "n103", "n104", "n105", "n106", "n107"};
    EXPECT_EQ(got, expected);

    EXPECT_EQ(read_directory(dir.path(), 2), (std::vector<std::string>{".", ".."}));
    EXPECT_EQ(read_directory(dir.path(), 1), (std::vector<std::string>{"."}));
    EXPECT_EQ(read_directory(dir.path(), 3), (std::vector<std::string>{".", "..", "n100"}));
    // Exact fit: 60 files plus the two dot entries, with the sentinel directly behind them.
    EXPECT_EQ(read_directory(dir.path(), 62).size(), 62u);
}

TEST(KvsReadDirectory, EmptyMissingAndNoDirectory)
{
    TempDir dir;
    EXPECT_EQ(read_directory(dir.path(), 10), (std::vector<std::string>{".", ".."}));
    dir.write("file", "");
    EXPECT_TRUE(read_directory(dir.file("file"), 10).empty());
    EXPECT_TRUE(read_directory(dir.file("missing"), 10).empty());
    EXPECT_TRUE(read_directory("", 10).empty());
    // The slots can stay uninitialised because both calls must return 0, which tells the caller to
    // read none of them.
    char *names[4];
    EXPECT_EQ(kvs_read_directory(names, 4, nullptr), 0);
    EXPECT_EQ(kvs_read_directory(names, 0, dir.path().c_str()), 0);
}

// Hands the raw return value out through result, because an empty vector alone could not tell a
// failure (-1) from a count of 0. With -1 the copy loop does not run, so nothing is freed.
// left_out may be null when the caller does not need the number of dropped names.
std::vector<std::string> read_untrimmed(const std::string &path, int capacity, int *result, int *left_out = nullptr)
{
    std::vector<char *> names(static_cast<std::size_t>(capacity) + 1, nullptr);
    char sentinel[] = "sentinel";
    names[static_cast<std::size_t>(capacity)] = sentinel;
    *result = kvs_read_directory_untrimmed(names.data(), capacity, path.c_str(), left_out);
    EXPECT_EQ(names[static_cast<std::size_t>(capacity)], sentinel) << "wrote beyond the capacity";
    std::vector<std::string> got;
    for (int i = 0; i < *result; i++) {
        got.push_back(names[static_cast<std::size_t>(i)]);
        std::free(names[static_cast<std::size_t>(i)]);
    }
    return got;
}

TEST(KvsReadDirectoryUntrimmed, NamesAsTheyAreInByteOrder)
{
    TempDir dir;
    for (const char *name : {"b", " sp \t", "a\nb", ".hidden", "A"})
        dir.write(name, "");
    // left_out starts at -1 so that the 0 expected below proves the call stored it.
    int result = 0, left_out = -1;
    std::vector<std::string> expected = {".", "..", " sp \t", "A", "a\nb", "b"};
    EXPECT_EQ(read_untrimmed(dir.path(), 100, &result, &left_out), expected);
    EXPECT_EQ(left_out, 0);
    // The first names in byte order are kept; the count of the others
    // (dot-names are no names here) is told.
    EXPECT_EQ(read_untrimmed(dir.path(), 3, &result, &left_out), (std::vector<std::string>{".", "..", " sp \t"}));
    // Of the six entries that qualify, three fit. The names left out are "A", "a\nb" and "b";
    // ".hidden" is not counted, otherwise left_out would be 4.
    EXPECT_EQ(result, 3);
    EXPECT_EQ(left_out, 3);
}

TEST(KvsReadDirectoryUntrimmed, LongPathsWork)
{
    TempDir dir;
    std::string path = dir.path();
    // Each turn adds 101 characters and creates that level before the next, since mkdir does not
    // make missing parents. The final path is well beyond the 255 characters that kvs_is_directory
    // accepts, while each component stays short enough for the file system.
    while (path.size() < 600) {
        path += "/" + std::string(100, 'd');
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    }
    write_file(path + "/f", "");
    int result = 0;
    EXPECT_EQ(read_untrimmed(path, 10, &result), (std::vector<std::string>{".", "..", "f"}));
}

TEST(KvsReadDirectoryUntrimmed, FailsForWhatCannotBeRead)
{
    TempDir dir;
    dir.write("file", "");
    dir.make_dir("closed");
    int result = 0;
    for (const std::string &path : {dir.file("file"), dir.file("missing"), std::string()}) {
        EXPECT_TRUE(read_untrimmed(path, 10, &result).empty()) << path;
        EXPECT_EQ(result, -1) << path;
    }
    // Reached, but not readable: the open fails, not the stat.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    // Mode 0 does not stop root, so the read below goes through run_in_child, which brings the
    // return value back as a vector of ints. The path is built beforehand and captured by
    // reference.
    ASSERT_EQ(chmod(dir.file("closed").c_str(), 0), 0);
    std::string closed = dir.file("closed");
    std::vector<int> got = test_files::run_in_child(
        [&] {
            char *names[4];
            return std::vector<int>{kvs_read_directory_untrimmed(names, 4, closed.c_str())};
        },
        true);
    EXPECT_EQ(got, std::vector<int>{-1});
    char *names[4];
    // A null path and a capacity of 0 are failures here (-1), whereas kvs_read_directory answers 0
    // to both.
    EXPECT_EQ(kvs_read_directory_untrimmed(names, 4, nullptr), -1);
    EXPECT_EQ(kvs_read_directory_untrimmed(names, 0, dir.path().c_str()), -1);
}

TEST(KvsFileExists, ExistingPathsOnly)
{
    TempDir dir;
    dir.write("f", "");
    EXPECT_EQ(kvs_file_exists(dir.file("f").c_str()), 1);
    EXPECT_EQ(kvs_file_exists(dir.path().c_str()), 1);
    EXPECT_EQ(kvs_file_exists(dir.file("g").c_str()), 0);
    EXPECT_EQ(kvs_file_exists(nullptr), 0);
}

TEST(KvsAtEnd, PeeksWithoutTakingTheCharacter)
{
    FILE *fp = std::tmpfile();
    ASSERT_NE(fp, nullptr);
    std::fputs("x", fp);
    // A stream open for update needs a repositioning call between writing and reading; this one
    // also goes back to the "x".
    std::rewind(fp);
    EXPECT_EQ(kvs_at_end(fp), 0);
    // Reading "x" here shows that the check before it left the character in the stream.
    EXPECT_EQ(std::getc(fp), 'x');
    EXPECT_EQ(kvs_at_end(fp), 1);
    std::fclose(fp);
}

// A heap array of names for the filters.
std::vector<char *> heap_names(std::initializer_list<const char *> names)
{
    // Each name is a strdup copy because take_names passes the kept ones to free, which must not
    // be given a string literal.
    std::vector<char *> result;
    for (const char *n : names)
        result.push_back(strdup(n));
    return result;
}

TEST(KvsFilterNames, KeepsNamesMatchingEveryPattern)
{
    auto names = heap_names({"a_pf", "b_pf", "a.txt", "ab_pf"});
    // Patterns are separated by blanks and a name has to match them all: "b_pf" fails "a*" and
    // "a.txt" fails "*_pf". The survivors move to the front in their old order and the new count
    // is returned. A list of blanks holds no pattern, so it keeps everything.
    int n = kvs_filter_names(4, names.data(), "a*  *_pf");
    EXPECT_EQ(take_names(names, n), (std::vector<std::string>{"a_pf", "ab_pf"}));

    auto all = heap_names({"x", "y"});
    n = kvs_filter_names(2, all.data(), "   ");
    EXPECT_EQ(take_names(all, n), (std::vector<std::string>{"x", "y"}));
}

TEST(KvsFilterNames, DropsNamesMatchingAnyPattern)
{
    auto names = heap_names({"a_pf", "b_pf", "a.txt", "ab_pf"});
    // Here one match is enough to lose a name: "a.txt" goes by the first pattern and "b_pf" by the
    // second. An empty list drops nothing.
    int n = kvs_filter_out_names(4, names.data(), "*.txt b*");
    EXPECT_EQ(take_names(names, n), (std::vector<std::string>{"a_pf", "ab_pf"}));

    auto none = heap_names({"x", "y"});
    n = kvs_filter_out_names(2, none.data(), "");
    EXPECT_EQ(take_names(none, n), (std::vector<std::string>{"x", "y"}));
}

std::vector<std::string> list_long(const std::string &path, int max)
{
    // The lines form one heap block of fixed-size rows, released by the unique_ptr. At least one
    // row is allocated, so a max of 0 or less still gives the callee a valid pointer.
    std::unique_ptr<char[][KVS_LIST_LINE_SIZE]> lines(new char[max > 0 ? max : 1][KVS_LIST_LINE_SIZE]);
    int n = kvs_list_directory_long(lines.get(), path.c_str(), max);
    std::vector<std::string> result;
    for (int i = 0; i < n; i++)
        result.push_back(lines[static_cast<std::size_t>(i)]);
    return result;
}

TEST(KvsListDirectoryLong, ListsThroughLsWithoutAShell)
{
    TempDir dir;
    // Blanks and a semicolon reach ls as one argument.
    std::string sub = dir.make_dir("a b; touch x");
    write_file(sub + "/one", "1");
    write_file(sub + "/two", "22");
    std::vector<std::string> lines = list_long(sub, 10);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("total", 0), 0u) << lines[0];
    EXPECT_TRUE(lines[1].ends_with(" one")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with(" two")) << lines[2];
    // A shell would have split the name at the semicolon and run "touch x" in the current
    // directory.
    EXPECT_FALSE(std::filesystem::exists("x"));

    // At most max - 1 lines come back: a max of 2 leaves just the "total" line, and a max of 1
    // leaves nothing.
    EXPECT_EQ(list_long(sub, 2).size(), 1u);
    EXPECT_TRUE(list_long(sub, 1).empty());
    EXPECT_TRUE(list_long(sub + "/one", 10).empty()) << "no directory";
}

TEST(KvsListDirectoryLong, CutsLongLinesAt99Characters)
{
    TempDir dir;
    std::string name(150, 'q');
    dir.write(name, "");
    dir.write("r", "");
    std::vector<std::string> lines = list_long(dir.path(), 10);
    // Three lines also prove that the rest of the cut line is thrown away. If it were carried
    // over, it would appear as a line of its own and push the entry for "r" back.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].size(), 99u);
    EXPECT_EQ(lines[1].back(), 'q');
    EXPECT_TRUE(lines[2].ends_with(" r"));
}

TEST(KvsListDirectoryLong, PassesThePathAsOneArgumentAndJoinsErrors)
{
    // A stand-in "ls" first in PATH shows the argument vector and writes
    // to both streams.
    TempDir bin;
    // PATH will hold this directory alone, so the script relies on commands built into the shell
    // and names its interpreter by full path. The printf puts a bar after each argument, which
    // makes the argument boundaries visible. Mode 0755 is needed for it to be run at all.
    bin.write("ls", "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\"; echo\necho oops >&2\nprintf 'last'\n", 0755);
    TempDir dir;
    std::string sub = dir.make_dir("-x y");

    const char *old = std::getenv("PATH");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv. The old
    // value is put back before the checks, so a failed ASSERT cannot leave later tests with the
    // changed PATH.
    std::string saved = old != nullptr ? old : "";
    setenv("PATH", bin.path().c_str(), 1);
    std::vector<std::string> lines = list_long(sub, 10);
    setenv("PATH", saved.c_str(), 1);

    ASSERT_EQ(lines.size(), 3u);
    // The blank in "-x y" must not produce a further bar. The "--" ends the options, so whatever
    // follows it is taken as a path.
    EXPECT_EQ(lines[0], bin.file("ls") + "|-l|--|" + sub + "|");
    EXPECT_EQ(lines[1], "oops");
    EXPECT_EQ(lines[2], "last") << "a last line without a line feed counts";
}

// One input path and the parent expected for it; an empty parent means that the path has no
// directory part.
struct PathCase {
    const char *path;
    const char *parent;
};

class KvsParentPath : public testing::TestWithParam<PathCase> {};

TEST_P(KvsParentPath, DropsTheLastComponent)
{
    // Starts as "junk" so that an empty result has to be written by the call and cannot be there
    // by chance.
    char dst[64] = "junk";
    EXPECT_EQ(kvs_parent_path(GetParam().path, dst, sizeof dst), dst);
    EXPECT_STREQ(dst, GetParam().parent);
}

// Trailing and doubled slashes do not count as components: "/a/b/" gives "/a" and "a//b//" gives
// "a". The root is its own parent, while a lone relative name gives an empty string.
INSTANTIATE_TEST_SUITE_P(Cases, KvsParentPath,
                         testing::Values(PathCase{"/a/b/c", "/a/b"}, PathCase{"/a/b/", "/a"}, PathCase{"/a", "/"},
                                         PathCase{"/", "/"}, PathCase{"a", ""}, PathCase{"a/b", "a"},
                                         PathCase{"a//b//", "a"}, PathCase{"", ""}));

TEST(KvsParentPath, ReportsAnOverflowAndWorksInPlace)
{
    // The parent "/abcd" has 5 characters and needs 6 bytes, so 4 are too few. The call returns
    // null, reports the length and leaves the old content of the buffer alone.
    char small[4] = "abc";
    testing::internal::CaptureStdout();
    EXPECT_EQ(kvs_parent_path("/abcd/e", small, sizeof small), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("length 5 "), std::string::npos);
    EXPECT_STREQ(small, "abc");

    char same[] = "/x/y/z";
    EXPECT_STREQ(kvs_parent_path(same, same, sizeof same), "/x/y");
}

TEST(KvsAbsolutePath, ResolvesLeadingSteps)
{
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::string here = cwd;
    char up[PATH_MAX];
    kvs_parent_path(cwd, up, sizeof up);
    char upup[PATH_MAX];
    kvs_parent_path(up, upup, sizeof upup);
    // Avoids a doubled slash when the tests run in the root directory or just below it, where up
    // or upup is "/".
    auto join = [](const std::string &dir, const std::string &rest) {
        return dir == "/" ? "/" + rest : dir + "/" + rest;
    };

    char dst[PATH_MAX];
    EXPECT_STREQ(kvs_absolute_path("./x", dst, sizeof dst), join(here, "x").c_str());
    EXPECT_STREQ(kvs_absolute_path("x/y", dst, sizeof dst), join(here, "x/y").c_str());
    EXPECT_STREQ(kvs_absolute_path(".", dst, sizeof dst), here.c_str());
    EXPECT_STREQ(kvs_absolute_path("../x", dst, sizeof dst), join(up, "x").c_str());
    // Only the steps at the front are resolved: "./../.././" climbs two levels, and from the first
    // ordinary name on the text is kept, so "x/../y" stays as it is.
    EXPECT_STREQ(kvs_absolute_path("./../.././x/../y", dst, sizeof dst), join(upup, "x/../y").c_str());
    EXPECT_STREQ(kvs_absolute_path("..", dst, sizeof dst), up);
    EXPECT_STREQ(kvs_absolute_path("/abs/p", dst, sizeof dst), "/abs/p");

    char small[2];
    testing::internal::CaptureStdout();
    EXPECT_EQ(kvs_absolute_path("./x", small, sizeof small), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("WARNING!"), std::string::npos);
}

TEST(KvsFindOption, FindsOptionsAndValues)
{
    char a0[] = "prog", a1[] = "-a", a2[] = "-f", a3[] = "val", a4[] = "-g";
    char *argv[] = {a0, a1, a2, a3, a4, nullptr};
    // The return value says found or not and is no index, as "-f" sits at index 2. The colon in
    // "-f:" asks for a value, which is handed back as a pointer into argv, not as a copy.
    EXPECT_EQ(kvs_find_option(5, argv, "-f:"), 1);
    EXPECT_STREQ(g_kvs_option_name, "-f");
    EXPECT_EQ(g_kvs_option_value, a3);
    EXPECT_EQ(kvs_find_option(5, argv, "-a"), 1);
    // An option asked for without a colon sets the value to null, so the value of the preceding
    // search does not linger.
    EXPECT_EQ(g_kvs_option_value, nullptr);
    EXPECT_EQ(kvs_find_option(5, argv, "-g:"), 0) << "no value follows";
    EXPECT_EQ(kvs_find_option(5, argv, "-z"), 0);
    EXPECT_EQ(kvs_find_option(5, argv, "prog"), 0) << "argv[0] is skipped";
}

TEST(KvsLocalTime, MonthCountsFromOne)
{
    time_t before = time(nullptr);
    struct tm expected;
    // localtime_r fills the test's own struct, so the call below cannot overwrite the expected
    // values. Its months run from 0 to 11, and the helper adds one; its result must therefore not
    // go to functions that expect the standard range.
    localtime_r(&before, &expected);
    struct tm *now = kvs_local_time();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->tm_mon, expected.tm_mon + 1);
    EXPECT_GE(now->tm_mon, 1);
    EXPECT_LE(now->tm_mon, 12);
    EXPECT_EQ(now->tm_year, expected.tm_year);
}

TEST(KvsPrintBanner, ClearsThenPrintsLinesUnchanged)
{
    // The list ends at the null pointer. The "%s" must come out literally, which shows that the
    // lines are not used as format strings.
    const char *lines[] = {"first %s\n", "second\n", nullptr};
    testing::internal::CaptureStdout();
    kvs_print_banner(lines);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("\033H\033J", 0), 0u);
    EXPECT_TRUE(out.ends_with("\n\nfirst %s\nsecond\n")) << out;
}

TEST(KvsPrintError, WritesToStandardError)
{
    testing::internal::CaptureStderr();
    kvs_print_error("bad %d\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "bad %d\n");
}

// Holds the function to call along with the text before and after, so that one test body serves
// all the converters.
struct RewriteCase {
    int (*rewrite)(const char *);
    std::string before;
    std::string after;
};

class KvsRewrite : public testing::TestWithParam<RewriteCase> {};

TEST_P(KvsRewrite, RewritesInPlace)
{
    TempDir dir;
    std::string path = dir.write("text", GetParam().before);
    EXPECT_EQ(GetParam().rewrite(path.c_str()), 1);
    EXPECT_EQ(read_file(path), GetParam().after);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"text"})) << "no temporary left";
}

// A single line of 10003 characters, with a backslash in the middle and one at the end, so that a
// conversion working on fixed-size pieces has to get across their borders.
const std::string k_long_line = std::string(5000, 'a') + "\\" + std::string(5000, 'b') + "\\\n";

// The literal is split after "\x1a" because the "a" and "f" of "after" would otherwise be read as
// further hex digits. Text from the 0x1A byte on is dropped in both directions. A lone carriage
// return goes too, and an existing "\r\n" does not get a second "\r".
INSTANTIATE_TEST_SUITE_P(
    Cases, KvsRewrite,
    testing::Values(RewriteCase{kvs_dos_to_unix, "a\r\nb\r\n\x1a" "after", "a\nb\n"},
                    RewriteCase{kvs_dos_to_unix, "no end\rmark", "no endmark"},
                    RewriteCase{kvs_dos_to_unix, "", ""},
                    RewriteCase{kvs_unix_to_dos, "a\nb\n", "a\r\nb\r\n"},
                    RewriteCase{kvs_unix_to_dos, "a\r\nb", "a\r\nb"},
                    RewriteCase{kvs_unix_to_dos, "x\n\x1a\n", "x\r\n"},
                    RewriteCase{kvs_file_to_slashes, "c:\\dir\\f\n\\\\x", "c:/dir/f\n//x"},
                    RewriteCase{kvs_file_to_slashes, k_long_line,
                                std::string(5000, 'a') + "/" + std::string(5000, 'b') + "/\n"},
                    RewriteCase{kvs_file_to_backslashes, "/usr/lib\na/b", "\\usr\\lib\na\\b"}));

TEST(KvsRewriteFile, KeepsTheModeAndFollowsLinks)
{
    TempDir dir;
    std::string path = dir.write("text", "a\n");
    chmod(path.c_str(), 0640);
    std::string link = dir.file("link");
    // The target is relative, so it resolves inside the temporary directory. Replacing the path as
    // given would turn the link into a regular file; the target has to be rewritten instead, with
    // its 0640 mode kept.
    ASSERT_EQ(symlink("text", link.c_str()), 0);
    EXPECT_EQ(kvs_unix_to_dos(link.c_str()), 1);
    EXPECT_EQ(read_file(path), "a\r\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
}

TEST(KvsRewriteFile, MissingFileOrDirectoryFails)
{
    TempDir dir;
    EXPECT_EQ(kvs_dos_to_unix(dir.file("missing").c_str()), 0);
    EXPECT_EQ(kvs_file_to_slashes(dir.path().c_str()), 0);
    EXPECT_EQ(kvs_unix_to_dos(nullptr), 0);
    EXPECT_EQ(kvs_unix_to_dos(""), 0);
    EXPECT_TRUE(dir.names().empty());
}

TEST(KvsRewriteFile, ReadOnlyDirectoryLeavesTheFileIntact)
{
    TempDir dir;
    // The file itself is writable for everyone, so the failure comes from the directory alone, in
    // which 0555 forbids creating or renaming entries.
    std::string path = dir.write("text", "a\\b\n", 0666);
    chmod(dir.path().c_str(), 0555);
    RUN_UNPRIVILEGED(results, [&] { return std::vector<int>{kvs_file_to_slashes(path.c_str())}; });
    // Write permission comes back before the checks, so that the directory can be emptied again.
    chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(results, std::vector<int>{0});
    EXPECT_EQ(read_file(path), "a\\b\n");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"text"}));
}

TEST(KvsRewriteFile, FailedWriteLeavesTheFileIntact)
{
    // A file-size limit below the file's size makes the writes fail, for
    // root too; the child process keeps the limit to itself.
    TempDir dir;
    std::string path = dir.file("text");
    std::string content(64 * 1024, 'x');
    content += "\n";
    write_file(path, content);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default SIGXFSZ would kill the child at the limit. Ignored, it lets the write return
        // an error that the rewrite has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit keeps the child from running the parent's exit handlers and flushing its copied
        // output buffers. Status 0 means that the rewrite failed, as it should with 65537 bytes
        // against a limit of 4096.
        _exit(kvs_unix_to_dos(path.c_str()) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the rewrite should have failed";
    EXPECT_EQ(read_file(path), content);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"text"}));
}

}  // namespace
