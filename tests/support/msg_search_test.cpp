// The search for numbered message and help files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "support/msg.h"
#include "tests/tools/temp_dir.h"

namespace {

using test_files::TempDir;

// An unset variable and an empty one must stay distinct, as the search treats them differently
// from a set path. The value is copied because a later setenv may invalidate the pointer from
// getenv.
std::optional<std::string> saved(const char *name)
{
    const char *value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// Removes a variable that was not set before, where setting it to "" would leave a trace for later
// tests.
void restore(const char *name, const std::optional<std::string> &value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

// Runs in a working directory of its own with KORAAPP and PATH restored
// afterwards.
class MsgSearch : public testing::Test {
protected:
    void SetUp() override
    {
        // Holds the starting directory open, so that TearDown can return to it without knowing its
        // path.
        home_ = open(".", O_RDONLY | O_DIRECTORY);
        ASSERT_GE(home_, 0);
        dir_.make_dir("work");
        // Two levels are needed: the search also tries "../msg", which then lies in work, inside
        // the temporary directory.
        dir_.make_dir("work/cwd");
        ASSERT_EQ(chdir(dir_.file("work/cwd").c_str()), 0);
        unsetenv("KORAAPP");
        // An empty PATH offers no directory, so a test that sets none sees the other steps alone.
        setenv("PATH", "", 1);
    }
    // Runs before dir_ is destroyed, so the process has left the directory by the time it is
    // removed.
    void TearDown() override
    {
        restore("KORAAPP", saved_koraapp_);
        restore("PATH", saved_path_);
        EXPECT_EQ(fchdir(home_), 0);
        close(home_);
    }

    // The found path, or "<none>".
    static std::string search(const std::string &program, const char *suffix = "_ms", const char *dir = nullptr,
                              bool empty_dir_is_none = false)
    {
        // Starts with other content, so a path that was not written would not pass for a found
        // one.
        char path[MSG_PATH_SIZE] = "junk";
        int found = msg_search_numbered_file(program.c_str(), suffix, dir, empty_dir_is_none, path);
        // The buffer counts only when the call returns 1; after a failure its content is ignored.
        return found == 1 ? std::string(path) : "<none>";
    }

    std::string at(const std::string &rel) const { return dir_.file(rel); }

    TempDir dir_;
    int home_ = -1;
    // Members are initialized before SetUp changes the environment, so these hold the values from
    // outside the test.
    std::optional<std::string> saved_koraapp_ = saved("KORAAPP");
    std::optional<std::string> saved_path_ = saved("PATH");
};

TEST_F(MsgSearch, CandidatesAreTriedInOrder)
{
    // One file for every candidate; each found one is removed in turn, so
    // the next one must be found.
    dir_.make_dir("app");
    // The bin directories stay empty but must exist, since a path such as "app/bin/../msg"
    // resolves only through a real directory.
    dir_.make_dir("app/bin");
    dir_.make_dir("p1");
    dir_.make_dir("p1/bin");
    dir_.make_dir("p2");
    dir_.make_dir("p2/bin");
    for (const char *file : {"kora/msg/C/tool_ms", "kora/msg/german/tool_ms", "app/msg/C/tool_ms",
                                    "app/msg/german/tool_ms", "p2/msg/C/tool_ms", "p2/msg/german/tool_ms",
                                    "work/msg/C/tool_ms", "work/msg/german/tool_ms", "work/cwd/tool_ms"})
        dir_.write(file, "1 'x'\n");
    setenv("KORAAPP", at("kora").c_str(), 1);
    // p1 has no message file, so the PATH step must go on to p2.
    setenv("PATH", (at("p1/bin") + ":" + at("p2/bin")).c_str(), 1);

    const std::string program = at("app/bin/tool");
    // The order is KORAAPP, the program's own directory, the directories in PATH, the parent of
    // the working directory and last the working directory. Wherever there is a msg directory, C
    // comes before german.
    const std::vector<std::string> expected = {
        at("kora") + "/msg/C/tool_ms",         at("kora") + "/msg/german/tool_ms",
        at("app/bin") + "/../msg/C/tool_ms",   at("app/bin") + "/../msg/german/tool_ms",
        at("p2/bin") + "/../msg/C/tool_ms",    at("p2/bin") + "/../msg/german/tool_ms",
        "../msg/C/tool_ms",                    "../msg/german/tool_ms",
        "./tool_ms",
    };
    for (const std::string &path : expected) {
        ASSERT_EQ(search(program), path);
        // Removing the winner uncovers the next candidate. The last three paths are relative and
        // work because the process is in work/cwd.
        ASSERT_EQ(unlink(path.c_str()), 0) << path;
    }
    EXPECT_EQ(search(program), "<none>");
}

TEST_F(MsgSearch, NameAndDirectoryRules)
{
    // Each file exists in one place only, so the path found tells which rule applied.
    dir_.write("kora/msg/C/tool_he", "");
    dir_.write("given/tool_ms", "");
    dir_.write("work/cwd/tool_ms", "");
    setenv("KORAAPP", (at("kora") + "/").c_str(), 1);
    // The file name is the program name after its last "/"; a KORAAPP that
    // ends in "/" gets no second one.
    EXPECT_EQ(search("/somewhere/else/tool", "_he"), at("kora") + "/msg/C/tool_he");
    // A given directory is the only place tried, with or without its "/".
    EXPECT_EQ(search("tool", "_ms", at("given").c_str()), at("given") + "/tool_ms");
    EXPECT_EQ(search("tool", "_ms", (at("given") + "/").c_str()), at("given") + "/tool_ms");
    // KORAAPP does hold a tool_he, so this shows that a given directory shuts out the normal
    // search.
    EXPECT_EQ(search("tool", "_he", at("given").c_str()), "<none>");
    // An empty directory: for the table reader no directory at all.
    EXPECT_EQ(search("tool", "_ms", "", false), "<none>");
    // With the flag set, an empty directory counts as none given. The normal search then runs,
    // finds no tool_ms under KORAAPP and ends in the working directory.
    EXPECT_EQ(search("tool", "_ms", "", true), "./tool_ms");
    // Without a program name there is no file to look for.
    EXPECT_EQ(search("", "_ms"), "<none>");
}

TEST_F(MsgSearch, PathStepEndsAtTheFirstEmptyElement)
{
    dir_.make_dir("p2");
    dir_.make_dir("p2/bin");
    dir_.write("p2/msg/C/tool_ms", "");
    // The fallback: finding it means that the PATH step ended before it reached p2.
    dir_.write("work/cwd/tool_ms", "");
    const std::string p2 = at("p2/bin");
    // In "/nowhere::" + p2 the search passes /nowhere, meets the empty element and stops, although
    // p2 would have matched. With "/nowhere:" the empty element comes last and the outcome is the
    // same.
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {p2, p2 + "/../msg/C/tool_ms"},
        {"/nowhere:" + p2, p2 + "/../msg/C/tool_ms"},
        {":" + p2, "./tool_ms"},              // the first element is empty
        {"/nowhere::" + p2, "./tool_ms"},     // an empty element in the middle
        {"/nowhere:", "./tool_ms"},
    };
    for (const auto &c : cases) {
        setenv("PATH", c.path.c_str(), 1);
        EXPECT_EQ(search("tool"), c.expected) << c.path;
    }
}

TEST_F(MsgSearch, CandidatesThatDoNotFitAreSkipped)
{
    dir_.make_dir("p2");
    dir_.make_dir("p2/bin");
    dir_.write("p2/msg/C/tool_ms", "");
    // 301 characters, too long for the path buffer even before a file name is added.
    const std::string long_dir = "/" + std::string(300, 'k');
    setenv("KORAAPP", long_dir.c_str(), 1);
    // The KORAAPP step, the program's directory and the first PATH element all fail to fit, yet
    // the search must carry on to the second element.
    setenv("PATH", (long_dir + ":" + at("p2/bin")).c_str(), 1);
    testing::internal::CaptureStdout();
    std::string found = search(long_dir + "/bin/tool");
    std::string reports = testing::internal::GetCapturedStdout();
    EXPECT_EQ(found, at("p2/bin") + "/../msg/C/tool_ms");
    EXPECT_NE(reports.find("WARNING! Following internal error occured in"), std::string::npos);

    // A given directory that does not fit: nothing found, no overrun.
    testing::internal::CaptureStdout();
    // No other candidate is tried in place of the given directory.
    EXPECT_EQ(search("tool", "_ms", long_dir.c_str()), "<none>");
    testing::internal::GetCapturedStdout();
    // A program name too long for any path.
    testing::internal::CaptureStdout();
    // Here even the shortest candidate, "./" with the file name, does not fit.
    EXPECT_EQ(search(std::string(400, 't')), "<none>");
    testing::internal::GetCapturedStdout();
}

TEST_F(MsgSearch, OpenReportsWhatWasNotFound)
{
    dir_.make_dir("given");
    testing::internal::CaptureStderr();
    EXPECT_EQ(msg_open_message_file(0, at("given").c_str(), "tool"), nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    const std::string path = at("given") + "/tool_ms";
    // Three parts: the path that was tried, the system's error text for it, and the closing
    // message.
    EXPECT_EQ(err, "couldn't find message file [ " + path + " ] !\n" + path +
                       ": No such file or directory\n\nEXIT -> COULDN'T FIND ANY MESSAGE FILE !\n\n");

    testing::internal::CaptureStderr();
    // Without a given directory there is no single path to name, so the closing message stands
    // alone.
    EXPECT_EQ(msg_open_help_file(0, nullptr, "tool"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nEXIT -> COULDN'T FIND ANY HELP-FILE !\n\n");
}

TEST_F(MsgSearch, FifoOrDirectoryFoundOpensWithoutWaiting)
{
    // Opening a FIFO for reading would normally wait for a writer. The search finds it by name,
    // and the open must then refuse it.
    ASSERT_EQ(mkfifo(at("work/cwd/tool_ms").c_str(), 0600), 0);
    dir_.make_dir("work/cwd/tool_he");
    testing::internal::CaptureStderr();
    EXPECT_EQ(msg_open_message_file(0, nullptr, "tool"), nullptr);
    EXPECT_EQ(msg_open_help_file(0, nullptr, "tool"), nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("COULDN'T FIND ANY MESSAGE FILE"), std::string::npos);
    EXPECT_NE(err.find("COULDN'T FIND ANY HELP-FILE"), std::string::npos);

    // The counterpart: an ordinary file in the same place is opened, and the stream is the
    // caller's to close.
    dir_.write("work/cwd/real_ms", "1 'one'\n");
    FILE *fp = msg_open_message_file(0, nullptr, "real");
    ASSERT_NE(fp, nullptr);
    std::fclose(fp);
}

} // namespace
