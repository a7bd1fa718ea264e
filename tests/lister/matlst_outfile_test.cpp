// The output file of a run: replaced only by a complete list, devices
// written directly, refusals that change nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/lister/matlst_report_capture.h"
#include "tests/tools/temp_dir.h"

namespace {

using ml_test::MessageTable;
using ml_test::read_file;
using ml_test::Report;
using ml_test::reports;

// Checks the pair ml_output_open and ml_output_close, which share the stream g_ml_output_fp. For
// an ordinary path the text goes to a temporary file beside the target, and the flag given to
// close decides whether it replaces the target or is dropped. A FIFO or device is written in
// place. The tests look at the target's content, at the names in a temporary directory, where
// leftovers would show, and at the captured reports.
class MlOutputFile : public testing::Test {
protected:
    // Used by the last test, which names FORMATGEN1 as the format of its run.
    MessageTable table{{{"FORMATGEN1", "Q2\nK1\nL1('Part',10)"}}};
    test_files::TempDir dir;

    std::string write(const std::string &name, const std::string &content) { return dir.write(name, content); }
    std::vector<std::string> names() { return test_files::names_in(dir.path()); }
};

TEST_F(MlOutputFile, AnExistingListIsReplacedOnlyWhenKept)
{
    std::string list = write("list", "old list\n");
    ASSERT_EQ(0, chmod(list.c_str(), 0640));
    ASSERT_EQ(0, ml_output_open(list.c_str()));
    ASSERT_NE(nullptr, g_ml_output_fp);
    std::fputs("new list\n", g_ml_output_fp);
    // Without the flush the new text might still be in the stdio buffer, and the old content below
    // would prove nothing.
    std::fflush(g_ml_output_fp);
    EXPECT_EQ("old list\n", read_file(list));
    EXPECT_EQ(2u, names().size()) << "a temporary file beside the list";

    EXPECT_EQ(0, ml_output_close(true));
    EXPECT_EQ(nullptr, g_ml_output_fp);
    EXPECT_EQ("new list\n", read_file(list));
    EXPECT_EQ(std::vector<std::string>{"list"}, names());
    struct stat st;
    ASSERT_EQ(0, stat(list.c_str(), &st));
    // The mask removes the file type bits. The mode set above must survive although another file
    // took the place of the old one.
    EXPECT_EQ(0640u, st.st_mode & 07777);
    EXPECT_TRUE(reports().empty());
}

TEST_F(MlOutputFile, NotKeptLeavesTheOldListOrNoFile)
{
    std::string list = write("list", "old list\n");
    ASSERT_EQ(0, ml_output_open(list.c_str()));
    std::fputs("half a list", g_ml_output_fp);
    EXPECT_EQ(0, ml_output_close(false));
    EXPECT_EQ("old list\n", read_file(list));

    std::string fresh = dir.path() + "/fresh";
    // The target did not exist before, so a dropped run must not leave even an empty file.
    ASSERT_EQ(0, ml_output_open(fresh.c_str()));
    EXPECT_EQ(0, ml_output_close(false));
    EXPECT_EQ(std::vector<std::string>{"list"}, names());
    ASSERT_EQ(0, ml_output_open(fresh.c_str()));
    std::fputs("a list", g_ml_output_fp);
    EXPECT_EQ(0, ml_output_close(true));
    EXPECT_EQ("a list", read_file(fresh));
}

TEST_F(MlOutputFile, RefusedPathsOpenNothing)
{
    dir.make_dir("sub");
    // An empty path, a directory with and without a trailing slash, and a path whose directory
    // does not exist.
    const std::vector<std::string> refused = {"", dir.path() + "/sub", dir.path() + "/sub/", dir.path() + "/no/list"};
    for (const std::string &path : refused) {
        EXPECT_EQ(-1, ml_output_open(path.c_str())) << path;
        EXPECT_EQ(nullptr, g_ml_output_fp) << path;
        // Closing after a refused open has nothing to do and returns 0.
        EXPECT_EQ(0, ml_output_close(true)) << path;
    }
    EXPECT_EQ(std::vector<std::string>{"sub"}, names());
    EXPECT_TRUE(reports().empty());
}

TEST_F(MlOutputFile, AFifoIsWrittenDirectlyAndWithoutAReaderRefusedAtOnce)
{
    std::string fifo = dir.path() + "/fifo";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    // A blocking open would wait here for a reader and hang the test.
    EXPECT_EQ(-1, ml_output_open(fifo.c_str()));

    // O_NONBLOCK lets the reading end open before there is a writer.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(0, ml_output_open(fifo.c_str()));
    std::fputs("through the pipe\n", g_ml_output_fp);
    EXPECT_EQ(0, ml_output_close(true));
    char buf[64] = {};
    // The text has 17 bytes; reading one less than the buffer size keeps a terminating zero.
    EXPECT_EQ(17, read(reader, buf, sizeof buf - 1));
    EXPECT_STREQ("through the pipe\n", buf);
    close(reader);
    EXPECT_EQ(std::vector<std::string>{"fifo"}, names());
}

TEST_F(MlOutputFile, ADeviceThatFailsTheWriteIsReported)
{
    ASSERT_EQ(0, ml_output_open("/dev/full"));
    // Writes to /dev/full fail for lack of space, but this short text is only buffered, so the
    // error appears when the stream is closed.
    std::fputs("no room\n", g_ml_output_fp);
    EXPECT_EQ(-1, ml_output_close(true));
    EXPECT_EQ(nullptr, g_ml_output_fp);
    EXPECT_EQ(std::vector<Report>{Report("M1740", "/dev/full", "")}, reports());
}

TEST_F(MlOutputFile, AFailedRunThroughMlRunKeepsTheOldList)
{
    std::string list = write("list", "old list\n");
    std::string input = write("in_m", "R1;1\n");
    ml_test::reset_run_settings("FORMATGEN1");
    STR_COPY(g_ml_output_file, list.c_str());
    STR_COPY(g_ml_inputs[0], input.c_str());
    STR_COPY(g_ml_inputs[1], (dir.path() + "/missing_m").c_str());
    g_ml_input_count = 2;
    // The caller opens the output before ml_run and closes it afterwards. The second input does
    // not exist, so the run fails and close is told not to keep the list.
    ASSERT_EQ(0, ml_output_open(list.c_str()));
    EXPECT_NE(ML_RUN_WRITTEN, ml_run());
    EXPECT_EQ(0, ml_output_close(false));
    EXPECT_EQ("old list\n", read_file(list));
    EXPECT_EQ((std::vector<std::string>{"in_m", "list"}), names());
}

}  // namespace
