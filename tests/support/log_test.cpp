/*
 * Checks where logged text ends up, on standard output, in the log file or in both, and what
 * happens when a log cannot be opened. A test runs its logging calls inside stdout_of and compares
 * the captured output with the files it reads back from its temporary directory. The name of the
 * current log is a global shared by the whole program, so the fixture empties it on both sides of
 * a test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/libkvs.h"
#include "support/string.h"
#include "tests/tools/temp_dir.h"

namespace {

using test_files::TempDir;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

class LogTest : public testing::Test {
protected:
    // An empty name is the state without a log file, which the first test relies on.
    void SetUp() override { g_log_file_name[0] = '\0'; }
    void TearDown() override { g_log_file_name[0] = '\0'; }

    // Runs fn and gives what it wrote to standard output.
    template <class Fn>
    static std::string stdout_of(Fn fn)
    {
        // The capture must begin before fn runs, and googletest allows one at a time, so fn must
        // not capture standard output itself.
        CaptureStdout();
        fn();
        return GetCapturedStdout();
    }

    TempDir dir_;
};

TEST_F(LogTest, WithoutLogFileOnlyStandardOutputGetsText)
{
    EXPECT_EQ(stdout_of([] { kvs_log("header\n", KVS_LOG_STDOUT); }), "header\n");
    EXPECT_EQ(stdout_of([] { kvs_log("diagnostic\n", KVS_LOG_BOTH); }), "diagnostic\n");
    // With no log open, text meant for the file alone is dropped and does not fall back to
    // standard output.
    EXPECT_EQ(stdout_of([] { kvs_log("report only\n", KVS_LOG_FILE_ONLY); }), "");
}

TEST_F(LogTest, EveryModeAppendsToTheLogAndTextIsNeverAFormat)
{
    // The old content is missing from the text expected below: opening a log empties it.
    std::string log = dir_.write("run.log", "previous run\n");
    std::string out = stdout_of([&] {
        kvs_open_log(log.c_str());
        // Used as a format, this text would make printf look for arguments that were not passed.
        // It also reaches the file, although its mode names standard output.
        kvs_log("100% %s %d\n", KVS_LOG_STDOUT);
        kvs_log("b\n", KVS_LOG_BOTH);
        kvs_log("c\n", KVS_LOG_FILE_ONLY);
    });
    EXPECT_EQ(out, "100% %s %d\nb\n");
    EXPECT_EQ(dir_.read("run.log"), "100% %s %d\nb\nc\n");
    EXPECT_STREQ(g_log_file_name, log.c_str());
}

TEST_F(LogTest, FailedOpenIsReportedToThePreviousLogAndLaterTextIsLost)
{
    std::string first = dir_.write("first.log", "");
    std::string missing = dir_.file("no/such/dir/x.log");
    std::string out = stdout_of([&] {
        kvs_open_log(first.c_str());
        kvs_open_log(missing.c_str());
        // The failed open has already replaced the log name, so this text goes neither to
        // first.log nor to standard output.
        kvs_log("lost\n", KVS_LOG_FILE_ONLY);
    });
    std::string message = "Could not open log file " + missing + "\nCheck attributes !!";
    EXPECT_EQ(out, message);
    EXPECT_EQ(dir_.read("first.log"), message);
    EXPECT_STREQ(g_log_file_name, missing.c_str());
}

TEST_F(LogTest, LaterTextsReachALogThatBecomesWritable)
{
    std::string log = dir_.write("run.log", "");
    std::string later = dir_.file("later/x.log");
    stdout_of([&] {
        kvs_open_log(log.c_str());
        // The next text must create the file anew under the same name.
        unlink(log.c_str());
        kvs_log("after the delete\n", KVS_LOG_FILE_ONLY);
        kvs_open_log(later.c_str());
        // The directory appears after the failed open; the following text then arrives without a
        // second kvs_open_log.
        mkdir(dir_.file("later").c_str(), 0700);
        kvs_log("once the directory is there\n", KVS_LOG_FILE_ONLY);
    });
    // The failed open is reported to the log before it.
    EXPECT_EQ(dir_.read("run.log"), "after the delete\nCould not open log file " + later + "\nCheck attributes !!");
    EXPECT_EQ(dir_.read("later/x.log"), "once the directory is there\n");
}

TEST_F(LogTest, FifoWithoutReaderIsNoLogAndDevicesAreLogs)
{
    std::string fifo = dir_.file("fifo.log");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    alarm(20);  // a hang ends the test program
    std::string out = stdout_of([&] {
        // Opening a FIFO for writing normally waits for a reader, and there is none here.
        kvs_open_log(fifo.c_str());
        kvs_log("not waiting\n", KVS_LOG_BOTH);
        kvs_open_log("/dev/null");
        kvs_log("to the device\n", KVS_LOG_BOTH);
    });
    alarm(0);
    // The report ends without a line feed, so the next text follows it directly.
    EXPECT_EQ(out, "Could not open log file " + fifo + "\nCheck attributes !!not waiting\nto the device\n");
    EXPECT_STREQ(g_log_file_name, "/dev/null");
}

TEST_F(LogTest, OverLongPathKeepsTheLogNameAndIsReported)
{
    std::string log = dir_.write("kept.log", "");
    std::string long_path = dir_.path() + "/" + std::string(300, 'x');
    std::string out = stdout_of([&] {
        kvs_open_log(log.c_str());
        kvs_open_log(long_path.c_str());
    });
    // Unlike a path that fails to open, one that is too long leaves the old name in force, so the
    // report lands in kept.log.
    EXPECT_STREQ(g_log_file_name, log.c_str());
    EXPECT_NE(out.find("Function strcpy: source string with length " + std::to_string(long_path.size()) + " \n"),
              std::string::npos)
        << out;
    EXPECT_EQ(dir_.read("kept.log"), out);
}

}  // namespace
