// System-call wrappers and array fills.
#include "support/sys.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "tests/tools/temp_dir.h"
#include "tests/tools/unprivileged.h"

namespace {

// gtest builds a new fixture object for each TEST_F, so every test below works in its own dir_ and
// can reuse short names such as "f", "d" and "fifo".
class SysTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir_.path().empty());
        // Mode 0755 lets other users search the directory. PathUsableUnprivileged needs that to
        // reach its files without the owner's rights.
        ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    }

    std::string path(const std::string &rel) const { return dir_.file(rel); }

    void write_file(const std::string &rel, const std::string &content, mode_t mode = 0644) const
    {
        dir_.write(rel, content, mode);
    }

    std::string read_file(const std::string &rel) const { return dir_.read(rel); }

    test_files::TempDir dir_;
};

// --- sys_prompt_line -------------------------------------------------

struct PromptOutcome {
    std::string results;  // "result:buffer|" for each call
    std::string output;   // what went to standard output
};

// Feeds input to standard input of a child that calls sys_prompt_line calls
// times with the given capacity.
PromptOutcome run_prompt(const std::string &dir, const std::string &input, std::size_t capacity, int calls)
{
    std::string in_path = dir + "/in";
    std::string out_path = dir + "/out";
    std::string result_path = dir + "/result";
    FILE *in = std::fopen(in_path.c_str(), "w");
    // An empty outcome can't pass for a good one: every row of the table expects at least one
    // "result:buffer|" entry.
    if (in == nullptr)
        return {};
    std::fputs(input.c_str(), in);
    std::fclose(in);
    // The child inherits a copy of the stdio buffer. Text still pending here would be written a
    // second time by the child's own fflush, into the file that stands for its standard output.
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        int in_fd = open(in_path.c_str(), O_RDONLY);
        int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Redirection happens only in the child, so the parent's descriptors 0 and 1 stay as they
        // were. _exit ends the child without running the test program's exit handlers or flushing
        // its buffers.
        if (in_fd < 0 || out_fd < 0 || dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0)
            _exit(2);
        std::string results;
        for (int i = 0; i < calls; i++) {
            // One byte more than the callee is told about: with capacity 5 the valid indexes are 0
            // to 4, and index 5 holds a '#' that must survive the call. A new buffer for each call
            // keeps an earlier answer from showing up in a later one.
            std::vector<char> buf(capacity + 1, '#');
            int r = sys_prompt_line("Name? ", buf.data(), capacity);
            results += std::to_string(r) + ":" + buf.data() + "|";
            if (buf[capacity] != '#')
                results += "OVERRUN";
        }
        FILE *out = std::fopen(result_path.c_str(), "w");
        if (out == nullptr)
            _exit(3);
        std::fputs(results.c_str(), out);
        std::fclose(out);
        // Standard output is a regular file here and thus fully buffered, and _exit does not flush
        // it. Without this call prompts could be missing from the out file.
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    // The result files are read only after the child has ended, so they are complete by then.
    waitpid(pid, &status, 0);
    PromptOutcome outcome;
    // A file that can't be opened reads as an empty string. The character is kept in an int so
    // that byte 0xFF stays distinct from EOF.
    auto slurp = [](const std::string &p) {
        std::string text;
        if (FILE *fp = std::fopen(p.c_str(), "r"); fp != nullptr) {
            int c;
            while ((c = std::fgetc(fp)) != EOF)
                text += static_cast<char>(c);
            std::fclose(fp);
        }
        return text;
    };
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        outcome.results = slurp(result_path);
        outcome.output = slurp(out_path);
    }
    unlink(in_path.c_str());
    unlink(out_path.c_str());
    unlink(result_path.c_str());
    return outcome;
}

// The first number of each entry is 1 when text remains after trimming and 0 when none does.
// Capacity includes the terminating null: "abcdefghij" with capacity 5 gives "abcd", and capacity
// 1 leaves no room for text, so "  ab" gives 0. The second call on the same input shows where the
// first one stopped reading.
TEST_F(SysTest, PromptLineTable)
{
    struct Case {
        const char *input;
        std::size_t capacity;
        int calls;
        const char *results;
    };
    const Case cases[] = {
        {"  hello world \t\nnext\n", 64, 2, "1:hello world|1:next|"},
        {"abcdefghij\nxy\n", 5, 2, "1:abcd|1:xy|"},  // the rest of a long line is dropped
        {"   \n", 64, 1, "0:|"},
        {"\n", 64, 1, "0:|"},
        {"", 64, 1, "0:|"},
        {"last", 64, 2, "1:last|0:|"},  // a last line without line feed
        {"  ab\n", 1, 1, "0:|"},
        {"x\r\n", 64, 1, "1:x|"},
    };
    for (const Case &c : cases) {
        PromptOutcome got = run_prompt(dir_.path(), c.input, c.capacity, c.calls);
        EXPECT_EQ(got.results, c.results) << '"' << c.input << '"';
        // One prompt is due per call, even for a call that finds the input at its end: "last" with
        // two calls must print "Name? Name? ".
        std::string prompts;
        for (int i = 0; i < c.calls; i++)
            prompts += "Name? ";
        EXPECT_EQ(got.output, prompts) << '"' << c.input << '"';
    }
}

// --- sys_path_usable, sys_is_directory --------------------------------

TEST_F(SysTest, PathUsableKinds)
{
    write_file("f", "keep");
    ASSERT_EQ(mkdir(path("d").c_str(), 0755), 0);
    struct Case {
        std::string path;
        int kind;
        int expected;
    };
    const Case cases[] = {
        {path("f"), 2, 1}, {path("f"), 3, 1},  {path("f"), 4, 1}, {path("f"), 1, 0},
        {path("f"), 5, 0}, {path("d"), 2, 0},  {path("d"), 3, 0}, {path("none"), 2, 0},
        {path("none"), 3, 0}, {path("none"), 4, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sys_path_usable(c.path.c_str(), c.kind), c.expected) << c.path << " kind " << c.kind;
    // The file went through the check with every kind from 1 to 5, and none of them may truncate
    // or change it.
    EXPECT_EQ(read_file("f"), "keep");
    EXPECT_EQ(sys_path_usable(nullptr, 2), 0);
}

// Root passes permission checks whatever the mode bits say, so these answers mean something only
// without privileges. The 0444 file passes kind 3 but fails kind 4; the 0000 file passes kind 2,
// which needs no read access, but fails kind 3.
TEST_F(SysTest, PathUsableUnprivileged)
{
    write_file("ro", "x", 0444);
    write_file("secret", "x", 0000);
    std::string ro = path("ro");
    std::string secret = path("secret");
    RUN_UNPRIVILEGED(results, [&] {
        return std::vector<int>{sys_path_usable(ro.c_str(), 3), sys_path_usable(ro.c_str(), 4),
                                sys_path_usable(secret.c_str(), 2), sys_path_usable(secret.c_str(), 3)};
    });
    EXPECT_EQ(results, (std::vector<int>{1, 0, 1, 0}));
}

TEST_F(SysTest, AFifoOpensWithoutWaiting)
{
    std::string fifo = path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    alarm(20);  // an open that waits for the other end ends the test program
    EXPECT_EQ(sys_path_usable(fifo.c_str(), 3), 1);
    // No process has the FIFO open for reading, yet kind 4 answers 1. sys_open_device_write
    // refuses a FIFO in the same state, so a positive answer here does not promise that such an
    // open will succeed.
    EXPECT_EQ(sys_path_usable(fifo.c_str(), 4), 1);
    FILE *fp = sys_open_read(fifo.c_str());
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(std::fgetc(fp), EOF);  // no writer: empty
    std::fclose(fp);
    // Cancels the pending alarm, which would otherwise end the program during some later test,
    // since all tests run by this process share it.
    alarm(0);
    write_file("f", "text");
    fp = sys_open_read(path("f").c_str());
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(std::fgetc(fp), 't');
    std::fclose(fp);
    EXPECT_EQ(sys_open_read(path("none").c_str()), nullptr);
}

TEST_F(SysTest, ADeviceOpensForWritingAsItIsAndAFifoWithoutReaderNot)
{
    std::string fifo = path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    alarm(20);  // an open that waits for the reader ends the test program
    // A write-only open of a FIFO normally blocks until a reader arrives; a non-blocking one fails
    // at once with ENXIO. errno is read directly after the call, before another library call can
    // replace it.
    EXPECT_EQ(sys_open_device_write(fifo.c_str()), nullptr);
    EXPECT_EQ(errno, ENXIO) << "a FIFO without a reader";
    alarm(0);
    FILE *fp = sys_open_device_write("/dev/null");
    ASSERT_NE(fp, nullptr);
    EXPECT_GE(std::fputs("gone", fp), 0);
    // The text may sit in the stdio buffer until the stream is closed, so a failed write can first
    // show up in the result of fclose.
    EXPECT_EQ(std::fclose(fp), 0);
    write_file("f", "keep this");
    fp = sys_open_device_write(path("f").c_str());
    ASSERT_NE(fp, nullptr);
    // Writing starts at offset 0 over the old bytes. Truncation would leave "K", and appending
    // would leave "keep thisK".
    std::fputs("K", fp);
    std::fclose(fp);
    EXPECT_EQ(read_file("f"), "Keep this");  // neither emptied nor appended to
    EXPECT_EQ(sys_open_device_write(path("none").c_str()), nullptr);
    EXPECT_EQ(errno, ENOENT) << "callers tell a missing file from a refused one";
    EXPECT_EQ(sys_open_device_write(nullptr), nullptr);
}

TEST_F(SysTest, OpenNowaitNeverWaitsAndRefusesWhatIsNoRegularFileOnRequest)
{
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(path("dir").c_str(), 0755), 0);
    write_file("f", "text");
    // Each row runs twice, once per kind. Only the regular file opens under SYS_OPEN_REGULAR; the
    // FIFO opened with O_WRONLY fails under both kinds because nobody reads from it, while O_RDWR
    // supplies its own reader.
    const struct {
        const char *name;
        std::string path;
        int flags;
        bool any, regular;  // opens with SYS_OPEN_ANY, with SYS_OPEN_REGULAR
    } cases[] = {
        {"regular file", path("f"), O_RDONLY, true, true},
        {"FIFO to read", path("fifo"), O_RDONLY, true, false},
        {"FIFO to update", path("fifo"), O_RDWR, true, false},
        {"FIFO without reader", path("fifo"), O_WRONLY, false, false},
        {"directory", path("dir"), O_RDONLY, true, false},
        {"device", "/dev/null", O_WRONLY, true, false},
        {"missing", path("none"), O_RDONLY, false, false},
    };
    alarm(20);  // an open that waits for the other end ends the test program
    for (const auto &c : cases) {
        for (int kind : {SYS_OPEN_ANY, SYS_OPEN_REGULAR}) {
            SCOPED_TRACE(std::string(c.name) + (kind == SYS_OPEN_ANY ? ", any" : ", regular"));
            int fd = sys_open_nowait(AT_FDCWD, c.path.c_str(), c.flags, kind);
            EXPECT_EQ(fd >= 0, kind == SYS_OPEN_ANY ? c.any : c.regular);
            if (fd < 0)
                continue;
            // Blocking again, and closed on exec.
            EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
            // Close-on-exec is a descriptor flag, fetched with F_GETFD, whereas O_NONBLOCK above
            // is a file status flag, fetched with F_GETFL. The two sets can't be tested with one
            // call.
            EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
            close(fd);
        }
    }
    alarm(0);
    int dir = open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY);
    // The bare name "f" must be looked up in the directory behind dir and not in the current
    // directory, which is what AT_FDCWD selects in the loop above.
    int fd = sys_open_nowait(dir, "f", O_RDONLY, SYS_OPEN_REGULAR);
    EXPECT_GE(fd, 0) << "relative to a directory";
    close(fd);
    close(dir);
}

TEST_F(SysTest, SameInode)
{
    write_file("f", "one");
    write_file("copy", "one");
    // A hard link is a second name for the same inode, so f and linked describe one file, while
    // copy has an inode of its own.
    ASSERT_EQ(link(path("f").c_str(), path("link").c_str()), 0);
    struct stat f, copy, linked;
    ASSERT_EQ(stat(path("f").c_str(), &f), 0);
    ASSERT_EQ(stat(path("copy").c_str(), &copy), 0);
    ASSERT_EQ(stat(path("link").c_str(), &linked), 0);
    EXPECT_TRUE(sys_same_inode(f, linked));
    EXPECT_TRUE(sys_same_inode(f, f));
    EXPECT_FALSE(sys_same_inode(f, copy)) << "equal contents are not one file";
}

TEST_F(SysTest, IsDirectory)
{
    write_file("f", "");
    ASSERT_EQ(mkdir(path("d").c_str(), 0755), 0);
    EXPECT_EQ(sys_is_directory(path("d").c_str()), 1);
    EXPECT_EQ(sys_is_directory("/"), 1);
    EXPECT_EQ(sys_is_directory(path("f").c_str()), 0);
    EXPECT_EQ(sys_is_directory(path("none").c_str()), 0);
    EXPECT_EQ(sys_is_directory(nullptr), 0);
}

TEST_F(SysTest, IsRegularFile)
{
    write_file("f", "");
    ASSERT_EQ(mkdir(path("d").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(path("p").c_str(), 0600), 0);
    // Symbolic links are followed: "lf" counts as regular because its target is, and "ln" does not
    // because it leads to a device.
    ASSERT_EQ(symlink(path("f").c_str(), path("lf").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", path("ln").c_str()), 0);
    const std::pair<std::string, int> cases[] = {{path("f"), 1}, {path("lf"), 1}, {path("d"), 0}, {path("p"), 0},
                                                 {path("ln"), 0}, {"/dev/null", 0}, {path("none"), 0}};
    for (const auto &[name, regular] : cases)
        EXPECT_EQ(sys_is_regular_file(name.c_str()), regular) << name;
    EXPECT_EQ(sys_is_regular_file(nullptr), 0);
}

// --- sys_local_time --------------------------------------------------

TEST(SysLocalTime, MonthCountsFromOne)
{
    std::time_t before = std::time(nullptr);
    struct tm *now = sys_local_time();
    ASSERT_NE(now, nullptr);
    struct tm expected;
    ASSERT_NE(localtime_r(&before, &expected), nullptr);
    EXPECT_GE(now->tm_mon, 1);
    EXPECT_LE(now->tm_mon, 12);
    // The clock is read twice, so midnight may fall between the readings. Month and year are
    // compared only when both fall on the same day.
    if (expected.tm_mday == now->tm_mday) {  // not across a month's end
        EXPECT_EQ(now->tm_mon, expected.tm_mon + 1);
        EXPECT_EQ(now->tm_year, expected.tm_year);
    }
}

// --- sys_run_counted, sys_popen --------------------------------------

TEST(SysRunCounted, RunsOnlyTheCountedCharacters)
{
    // Six characters counted: "exit 3"; the "1" after them must not run.
    char text[] = "\x06"
                  "exit 31";
    // The return value is a wait status, not an exit code, hence the macros. Running the whole
    // text would give 31 instead of 3.
    int status = sys_run_counted(text);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_STREQ(text + 1, "exit 31");  // the caller's text is left alone
    EXPECT_EQ(sys_run_counted(nullptr), -1);
}

TEST(SysPopen, ReadsCommandOutput)
{
    FILE *fp = sys_popen("echo hi", "r");
    ASSERT_NE(fp, nullptr);
    char line[16] = "";
    ASSERT_NE(std::fgets(line, sizeof line, fp), nullptr);
    EXPECT_STREQ(line, "hi\n");
    EXPECT_EQ(sys_pclose(fp), 0);
    EXPECT_EQ(sys_pclose(nullptr), -1);
    EXPECT_EQ(sys_popen(nullptr, "r"), nullptr);
}

// --- sys_print_banner ------------------------------------------------

TEST(SysPrintBanner, OrderOfLines)
{
    testing::internal::CaptureStdout();
    sys_print_banner("one", "two", "three", "four", "");
    std::string out = testing::internal::GetCapturedStdout();
    std::size_t notice_end = out.find('\n');
    ASSERT_NE(notice_end, std::string::npos);
    EXPECT_GT(notice_end, 0u);
    EXPECT_EQ(out.substr(notice_end + 1), "\n\ntwo\nthree\nfour\none\n");

    testing::internal::CaptureStdout();
    sys_print_banner("one", "", "", nullptr, "five");
    out = testing::internal::GetCapturedStdout();
    // Four line feeds come before "five": the two blank lines seen above and two more from the
    // three arguments "", "" and nullptr. An empty fifth argument printed no line at all in the
    // first call.
    EXPECT_EQ(out.substr(out.find('\n') + 1), "\n\n\n\nfive\none\n");
}

// --- sys_mkdir, sys_mkfifo -------------------------------------------

TEST_F(SysTest, MakeDirectoryWithMode)
{
    // With a zero umask the directories get exactly the requested bits. The checks before the
    // restore are EXPECT, not ASSERT, because an early return would leave the changed mask to
    // later tests.
    mode_t mask = umask(0);
    EXPECT_EQ(sys_mkdir(path("d").c_str(), 0750), 0);
    EXPECT_EQ(sys_mkdir(path("d2").c_str(), 0x10000 | 0705), 0);  // bits above 16 are dropped
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(path("d").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask 07777 strips the file type bits, leaving only the permission and special bits to
    // compare.
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    ASSERT_EQ(stat(path("d2").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0705u);
    EXPECT_EQ(sys_mkdir(path("d").c_str(), 0750), -1);
}

TEST_F(SysTest, MakeFifo)
{
    mode_t mask = umask(0);
    EXPECT_EQ(sys_mkfifo(path("fifo").c_str()), 0);
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(path("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // The caller passes no mode, so the umask alone decides the permissions: 0777 with a mask of
    // 0, and 0755 with a mask of 022.
    EXPECT_EQ(st.st_mode & 07777, 0777u);
    EXPECT_EQ(sys_mkfifo(path("fifo").c_str()), -1);
}

// --- byte swaps and fills ---------------------------------------------

TEST(SysSwap, ReversesOnlyItsBytes)
{
    // The bytes 0xAA and 0xBB stand on either side of the swapped range and reveal a write outside
    // it.
    unsigned char bytes[10] = {0xAA, 1, 2, 3, 4, 5, 6, 7, 8, 0xBB};
    sys_swap8(bytes + 1);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 10),
              (std::vector<unsigned char>{0xAA, 8, 7, 6, 5, 4, 3, 2, 1, 0xBB}));
    unsigned char four[6] = {0xAA, 1, 2, 3, 4, 0xBB};
    sys_swap4(four + 1);
    EXPECT_EQ(std::vector<unsigned char>(four, four + 6), (std::vector<unsigned char>{0xAA, 4, 3, 2, 1, 0xBB}));
    std::uint16_t two = 0x1234;
    sys_swap2(&two);
    // Exchanging the two bytes turns 0x1234 into 0x3412 on little-endian and big-endian machines
    // alike.
    EXPECT_EQ(two, 0x3412);
    sys_swap8(nullptr);
}

TEST(ArrFill, FillsTheFirstNElements)
{
    int ints[5] = {9, 9, 9, 9, 9};
    // The return value is the number of elements filled. Elements past the count keep their 9.
    EXPECT_EQ(arr_fill_int(ints, 3, -4), 3);
    EXPECT_EQ(std::vector<int>(ints, ints + 5), (std::vector<int>{-4, -4, -4, 9, 9}));
    EXPECT_EQ(arr_fill_int(ints, 0, 1), 0);
    EXPECT_EQ(arr_fill_int(ints, -2, 1), 0);
    // Still -4 from the first fill: the counts 0 and -2 returned 0 and did not store their value
    // 1.
    EXPECT_EQ(ints[0], -4);

    float floats[3] = {1, 1, 1};
    EXPECT_EQ(arr_fill_float(floats, 2, 0.1), 2);
    // The comparison uses 0.1f because the float nearest to 0.1 differs from the double 0.1, so a
    // test against the plain literal would fail.
    EXPECT_EQ(floats[0], 0.1f);
    EXPECT_EQ(floats[1], 0.1f);
    EXPECT_EQ(floats[2], 1.0f);

    double doubles[3] = {1, 1, 1};
    EXPECT_EQ(arr_fill_double(doubles, 3, 2.5), 3);
    EXPECT_EQ(std::vector<double>(doubles, doubles + 3), (std::vector<double>{2.5, 2.5, 2.5}));
    // A null array gives 0 even with a positive count, so the result tells how much was really
    // filled.
    EXPECT_EQ(arr_fill_double(nullptr, 3, 1.0), 0);
}

}  // namespace
