/*
 * Checks that replacing a file either takes full effect or leaves the old content in place.
 * dir_replace_open gives a stream on a temporary file beside the target, the test writes to it,
 * and dir_replace_commit or dir_replace_abort ends the replacement. Each test works in its own
 * temporary directory and looks at the names there to find leftovers. Child processes are used
 * where a writer has to hit a size limit, be killed, or pause while another one runs; the latter
 * two steer it through g_dir_replace_hook.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/dir.h"
#include "tests/support/dir_replace_steps.h"
#include "tests/tools/temp_dir.h"
#include "tests/tools/unprivileged.h"

namespace {

class DirReplaceTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with an empty
    // directory path.
    void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }

    std::string path(const char *name) const { return dir_.file(name); }
    void write(const char *name, const std::string &text) const { dir_.write(name, text); }
    std::string read(const char *name) const { return dir_.read(name); }
    // Names beginning with "." are counted as well, so an expected count of 1 also proves that no
    // temporary remains.
    int entries() const { return static_cast<int>(dir_.names().size()); }

    test_files::TempDir dir_;
};

TEST_F(DirReplaceTest, CommitReplacesContentAndKeepsTheMode)
{
    write("f", "old");
    chmod(path("f").c_str(), 0640);
    DirReplace r;
    ASSERT_EQ(dir_replace_open(&r, path("f").c_str()), 0);
    fputs("new content", r.fp);
    // Until the commit, readers of the target see the old content.
    EXPECT_EQ(read("f"), "old");
    ASSERT_EQ(dir_replace_commit(&r), 0);
    EXPECT_EQ(read("f"), "new content");
    struct stat st;
    stat(path("f").c_str(), &st);
    // The content comes from a newly made file, so the mode has to be carried over. The mask drops
    // the file type bits and keeps the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), 1);
}

TEST_F(DirReplaceTest, SymbolicLinkStaysALink)
{
    write("real", "old");
    ASSERT_EQ(symlink("real", path("link").c_str()), 0);
    DirReplace r;
    ASSERT_EQ(dir_replace_open(&r, path("link").c_str()), 0);
    fputs("new", r.fp);
    ASSERT_EQ(dir_replace_commit(&r), 0);
    struct stat st;
    // lstat examines the link itself; stat would follow it and could not show whether the link had
    // been replaced by a file.
    lstat(path("link").c_str(), &st);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read("real"), "new");
}

TEST_F(DirReplaceTest, AbortLeavesTheTargetAndNoTemporary)
{
    write("f", "old");
    DirReplace r;
    ASSERT_EQ(dir_replace_open(&r, path("f").c_str()), 0);
    fputs("half", r.fp);
    dir_replace_abort(&r);
    EXPECT_EQ(read("f"), "old");
    EXPECT_EQ(entries(), 1);
}

TEST_F(DirReplaceTest, FailedWriteIsReportedAndTheTargetIsUntouched)
{
    std::string old(10000, 'o');
    write("f", old);
    // The size limit is set in a child because it would otherwise apply to the rest of the test
    // run, and a lowered hard limit cannot be raised again without privilege.
    pid_t child = fork();
    if (child == 0) {
        // With the signal ignored, a write past the limit returns an error instead of ending the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        DirReplace r;
        if (dir_replace_open(&r, path("f").c_str()) != 0)
            _exit(2);
        std::string text(20000, 'n');
        // 20000 characters cannot fit in 4096 bytes. The result of fputs is not looked at, as the
        // commit has to report the failure.
        fputs(text.c_str(), r.fp);
        // Exit code 0 means the commit failed as expected, 1 that it did not return -1, and 2 that
        // the open failed. _exit leaves without running the test program's own cleanup in the
        // child.
        _exit(dir_replace_commit(&r) == -1 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read("f"), old);
    EXPECT_EQ(entries(), 1);
}

TEST_F(DirReplaceTest, TemporaryIsNamedAfterItsTarget)
{
    write("parts_pf", "old");
    DirReplace r;
    ASSERT_EQ(dir_replace_open(&r, path("parts_pf").c_str()), 0);
    std::vector<std::string> names = dir_.names();
    ASSERT_EQ(names.size(), 2u);
    // The order of the names is not assumed, so the temporary is whichever one is not the target.
    const std::string &temp = names[0] == "parts_pf" ? names[1] : names[0];
    // The X characters serve for the length alone: six characters follow the second dot.
    EXPECT_EQ(temp.size(), std::string(".parts_pf.XXXXXX").size()) << temp;
    EXPECT_EQ(temp.rfind(".parts_pf.", 0), 0u) << temp;
    dir_replace_abort(&r);
}

TEST_F(DirReplaceTest, NewTargetIsNotPutOverAFileThatAppearedMeanwhile)
{
    DirReplace r;
    ASSERT_EQ(dir_replace_open(&r, path("f").c_str()), 0);
    fputs("mine", r.fp);
    write("f", "theirs");
    // The target did not exist at the open, so a file found there at the commit belongs to someone
    // else. The result 1 sets this case apart from the failure value -1, and the temporary is gone
    // afterwards.
    EXPECT_EQ(dir_replace_commit(&r), 1);
    EXPECT_EQ(read("f"), "theirs");
    EXPECT_EQ(entries(), 1);
    ASSERT_EQ(dir_replace_open(&r, path("g").c_str()), 0);
    fputs("new", r.fp);
    EXPECT_EQ(dir_replace_commit(&r), 0);
    EXPECT_EQ(read("g"), "new");
    EXPECT_EQ(entries(), 2);
}

TEST_F(DirReplaceTest, AFileTheUserMayNotWriteIsNotReplaced)
{
    write("ro", "keep");
    chmod(path("ro").c_str(), 0444);
    // Everyone may create files in the directory, so the refusal can come just from the mode of
    // the file. Renaming over a file needs write permission on its directory, not on the file,
    // which is why the open has to check the file itself.
    chmod(dir_.path().c_str(), 0777);
    std::string target = path("ro");
    RUN_UNPRIVILEGED(results, [&] {
        DirReplace r;
        int opened = dir_replace_open(&r, target.c_str());
        if (opened == 0)
            dir_replace_abort(&r);
        return std::vector<int>{opened};
    });
    EXPECT_EQ(results, std::vector<int>{-1});
    EXPECT_EQ(read("ro"), "keep");
    EXPECT_EQ(entries(), 1);
}

// Writes text over name in one replacement; 0 or the commit's result.
int replace_with(const std::string &target, const char *text)
{
    DirReplace r;
    // A failed open and a failed commit both give -1, while a commit result of 1 passes through.
    if (dir_replace_open(&r, target.c_str()) != 0)
        return -1;
    std::fputs(text, r.fp);
    return dir_replace_commit(&r);
}

TEST_F(DirReplaceTest, TemporariesOfKilledWritersGoAtTheNextWrite)
{
    write("f", "old");
    // Has the form of a temporary but belongs to another target, so the cleanup for "f" and "g"
    // must leave it alone.
    write(".other.abcdef", "another target's");
    // Each writer clears what the one before it left; the last one's stays.
    for (int step : replace_steps::kSteps) {
        ASSERT_TRUE(replace_steps::killed_at(step, [&] { replace_with(path("f"), "lost"); })) << step;
        // The two are ".other.abcdef" and the file of the writer just killed. Without the cleanup
        // the second round would already find three.
        ASSERT_EQ(replace_steps::hidden(dir_.names()).size(), 2u) << step;
    }
    EXPECT_EQ(read("f"), "old");
    EXPECT_EQ(replace_with(path("f"), "new"), 0);
    EXPECT_EQ(read("f"), "new");
    EXPECT_EQ(replace_steps::hidden(dir_.names()), std::vector<std::string>{".other.abcdef"});
    // A new file's writer killed before its claim leaves nothing either.
    ASSERT_TRUE(replace_steps::killed_at(DIR_REPLACE_STEP_SYNCED, [&] { replace_with(path("g"), "g"); }));
    EXPECT_EQ(replace_with(path("g"), "g2"), 0);
    EXPECT_EQ(read("g"), "g2");
    EXPECT_EQ(replace_steps::hidden(dir_.names()), std::vector<std::string>{".other.abcdef"});
}

TEST_F(DirReplaceTest, TemporaryOfALiveWriterIsNeverTouched)
{
    write("f", "old");
    // The child reports through ready that it has paused, and the parent lets it continue through
    // go.
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t pid = fork();
    if (pid == 0) {
        // The hook lambda captures nothing and reaches the pipe ends through these statics. They
        // and the hook are set after the fork, so the parent's own writes do not pause.
        static int s_ready, s_go;
        s_ready = ready[1];
        s_go = go[0];
        g_dir_replace_hook = [](int step) {
            if (step != DIR_REPLACE_STEP_WRITTEN)
                return;
            char c = 'r';
            // The read blocks the child with its temporary written but not yet committed, until
            // the parent sends a byte.
            if (::write(s_ready, &c, 1) != 1 || ::read(s_go, &c, 1) != 1)
                _exit(3);
        };
        _exit(replace_with(path("f"), "theirs") == 0 ? 0 : 1);
    }
    char c;
    // Waits for the child to reach its pause; writing earlier would not test a live writer.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    // Another writer meanwhile, for the same target and a new one beside it.
    EXPECT_EQ(replace_with(path("f"), "mine"), 0);
    EXPECT_EQ(replace_with(path("h"), "h"), 0);
    // The one left is the paused child's; the parent's two replacements have cleared up their own.
    EXPECT_EQ(replace_steps::hidden(dir_.names()).size(), 1u);
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The child commits last, so its content replaces "mine". The target existed when it opened,
    // which makes this an ordinary replacement with result 0.
    EXPECT_EQ(read("f"), "theirs");
    EXPECT_TRUE(replace_steps::hidden(dir_.names()).empty());
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        close(fd);
}

TEST_F(DirReplaceTest, NewFileHasOneNameOnly)
{
    EXPECT_EQ(replace_with(path("n"), "new"), 0);
    struct stat st;
    ASSERT_EQ(stat(path("n").c_str(), &st), 0);
    // A temporary name still linked to the same file would make the count 2.
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(entries(), 1);
}

TEST_F(DirReplaceTest, MissingDirectoryFailsAtOpen)
{
    DirReplace r;
    // A missing directory and an empty path are both refused at the open, before there is a stream
    // to write to.
    EXPECT_EQ(dir_replace_open(&r, path("no/such/f").c_str()), -1);
    EXPECT_EQ(dir_replace_open(&r, ""), -1);
}

}  // namespace
