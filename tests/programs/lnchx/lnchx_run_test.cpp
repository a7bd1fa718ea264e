// Running commands, the numbered errors and the settings of lnchx, without
// a window.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <string>
#include <thread>

#include "programs/lnchx/lnchx.h"
#include "support/libkvs.h"
#include "support/msg.h"
#include "support/string.h"
#include "tests/programs/lnchx/lnchx_run_fixture.h"
#include "tests/tools/temp_dir.h"

namespace {

using test_files::TempDir;

// Owns a chain of command lines built from a braced list, in the order given. The nodes and their
// texts are released with std::free, so both have to come from the C allocator. An empty list
// leaves head null.
struct CommandList {
    LxCommandLine *head = nullptr;
    explicit CommandList(std::initializer_list<const char *> lines)
    {
        LxCommandLine *last = nullptr;
        // last is null only for the first text, which therefore sets head; each later text is hung
        // on the node before it, and last moves to the new end.
        for (const char *line : lines)
            last = last == nullptr ? (head = lx_command_new(line)) : lx_command_append(last, line);
    }
    ~CommandList()
    {
        while (head != nullptr) {
            // The link is read before the node is freed, since head->next is gone afterwards.
            LxCommandLine *next = head->next;
            std::free(head->text);
            std::free(head);
            head = next;
        }
    }
};

TEST(LnchxExitCode, FromTheWaitStatus)
{
    // system() returns -1 when it could not start a child. That value is no wait status, so it has
    // to pass through undecoded.
    EXPECT_EQ(lx_exit_code(-1), -1);
    EXPECT_EQ(lx_exit_code(system("exit 0")), 0);
    EXPECT_EQ(lx_exit_code(system("exit 3")), 3);
    EXPECT_EQ(lx_exit_code(system("exit 255")), 255);
    // $$ is the shell that system() started, so the shell itself dies of the signal and leaves no
    // exit code. The result is then 128 plus the signal, here 137, as shells report it.
    EXPECT_EQ(lx_exit_code(system("kill -9 $$")), 128 + 9);
    EXPECT_EQ(lx_exit_code(system("kill -15 $$")), 128 + 15);
}

TEST(LnchxShellQuote, SurvivesTheShell)
{
    for (const char *text : {"plain", "with blank", "it's", "$HOME `x` \"q\" \\", "'"}) {
        // The quoted text reaches test in two ways: through printf inside a command substitution,
        // and directly as an argument. The exit code is 0 only if both arrive as the same string.
        // A single quote in the text is the hard case, because it would end a single-quoted string
        // early.
        std::string line = "test \"$(printf %s " + lx_shell_quote(text) + ")\" = " + lx_shell_quote(text);
        EXPECT_EQ(system(line.c_str()), 0) << text;
    }
}

TEST_F(LnchxRun, OneLineCommandExitingWith3IsError22)
{
    CommandList command({"exit 3"});
    lx_run_command(command.head);
    EXPECT_EQ(g_lx_errors.count, 1);
    EXPECT_NE(log().find("lnchx error 22: System call returned with an error (status 3)!\n"), std::string::npos)
        << log();
}

TEST_F(LnchxRun, SignalIsReportedAs128PlusItsNumber)
{
    // The raw wait status of this shell would be 9; the message has to show the decoded 137.
    CommandList command({"kill -9 $$"});
    lx_run_command(command.head);
    EXPECT_EQ(g_lx_errors.count, 1);
    EXPECT_NE(log().find("(status 137)"), std::string::npos) << log();
}

TEST_F(LnchxRun, SuccessfulCommandIsNotCounted)
{
    // The marker proves that the command ran. An error count of 0 alone would also hold if nothing
    // had been started.
    std::string marker = dir_.file("marker");
    std::string line = "touch " + lx_shell_quote(marker.c_str());
    CommandList command({line.c_str()});
    lx_run_command(command.head);
    EXPECT_EQ(g_lx_errors.count, 0);
    EXPECT_TRUE(test_files::read_file(marker) == "");
}

TEST_F(LnchxRun, OverrideIsPlainTextWithItsFirstPlaceholderFilled)
{
    // Only the first %s is a placeholder and becomes the exit code 4. The other percent signs,
    // even %n, must come out unchanged, which they would not if the text were used as a printf
    // format.
    messages("errmsg_22^D^Failed: %s, 100% sure %d %n %s\n");
    CommandList command({"exit 4"});
    lx_run_command(command.head);
    EXPECT_NE(log().find("lnchx error 22: Failed: 4, 100% sure %d %n %s\n"), std::string::npos) << log();
    EXPECT_EQ(lx_error_message(19, "/x_cnx"), "Couldn't open control file /x_cnx\n");
    // The text of error 9 has no placeholder, so the argument leaves no trace. In the next check a
    // null argument fills the placeholder with nothing.
    EXPECT_EQ(lx_error_message(9, "ignored"), "Couldn't display empty menu !!!\n");
    EXPECT_EQ(lx_error_message(12, nullptr), "Couldn't open directory \n");
}

TEST_F(LnchxRun, EmptyOverrideKeepsTheBuiltInTextAndLongMessagesAreCut)
{
    messages("errmsg_14^D^\nerrmsg_5^D^%s\n");
    EXPECT_EQ(lx_error_message(14, "f"), "Couldn't access control file f\n");
    // 600 letters are put in for %s and 512 come back: the limit applies to the finished message,
    // after the replacement.
    std::string longer(600, 'a');
    EXPECT_EQ(lx_error_message(5, longer.c_str()), std::string(512, 'a'));
}

// The terminal is "sh": it runs the command file, whose lines record the
// file's own text and mode while it runs.
TEST_F(LnchxRun, TwoLineCommandRunsThroughTheCommandFile)
{
    // A link stands at exactly the configured path. If the command file were written under that
    // name, the write would follow the link and overwrite target, so the file needs a name of its
    // own beside it.
    std::string fixed = dir_.file("cmd");
    std::string planted = dir_.write("target", "keep me");
    ASSERT_EQ(symlink(planted.c_str(), fixed.c_str()), 0);
    messages("system_shell^D^#!/bin/sh\nsystem_xterminal^D^sh\nsystem_exec_file^D^" + fixed + "\n");
    std::string copy = "cat \"$0\" > " + lx_shell_quote(dir_.file("seen").c_str());
    std::string mode = "stat -c %a \"$0\" > " + lx_shell_quote(dir_.file("mode").c_str());
    CommandList command({copy.c_str(), mode.c_str()});
    lx_run_command(command.head);
    EXPECT_EQ(g_lx_errors.count, 0) << log();
    // The expected text is the shell setting followed by a blank, an empty line, then the command
    // lines in order, one per line.
    EXPECT_EQ(dir_.read("seen"), "#!/bin/sh \n\n" + copy + "\n" + mode + "\n");
    // Mode 500 lets the owner read and execute the file and gives nobody write permission.
    EXPECT_EQ(dir_.read("mode"), "500\n");
    EXPECT_EQ(dir_.read("target"), "keep me");
    // Only the planted link and what the test made are left.
    EXPECT_EQ(dir_.names(), (std::vector<std::string>{"cmd", "lnch_ms", "lnchx.log", "mode", "seen", "target"}));
}

TEST_F(LnchxRun, CommandFileInAPathWithQuotesAndBlanks)
{
    std::string odd = dir_.make_dir("it's a dir");
    messages("system_shell^D^#!/bin/sh\nsystem_xterminal^D^sh\nsystem_exec_file^D^" + odd + "/cmd\n");
    // Both lines run in one shell as one script, so exit 0 in the first keeps exit 5 from being
    // reached. In the failing list, true lets the script go on, and its code 5 comes back through
    // the terminal command.
    CommandList command({"exit 0", "exit 5"});
    lx_run_command(command.head);
    EXPECT_EQ(g_lx_errors.count, 0) << "the first line ends the file";
    CommandList failing({"true", "exit 5"});
    lx_run_command(failing.head);
    EXPECT_EQ(g_lx_errors.count, 1);
    EXPECT_NE(log().find("(status 5)"), std::string::npos);
    // The command file is removed after a failing run as well as after a successful one.
    EXPECT_TRUE(test_files::names_in(odd).empty());
}

// A relative command file is made in the working directory and handed to
// the terminal by its absolute path: "env", like a terminal's "-e", would
// search PATH for a bare name.
TEST_F(LnchxRun, RelativeCommandFileRunsByItsAbsolutePath)
{
    messages("system_shell^D^#!/bin/sh\nsystem_xterminal^D^env\nsystem_exec_file^D^lx_rel\n");
    std::string record = "printf %s \"$0\" > " + lx_shell_quote(dir_.file("seen").c_str());
    CommandList command({record.c_str(), "true"});
    char before[PATH_MAX], inside[PATH_MAX];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    // The directory is asked for again after the change, because getcwd gives the path with links
    // resolved, which may differ in spelling from dir_.path().
    ASSERT_NE(getcwd(inside, sizeof inside), nullptr);
    lx_run_command(command.head);
    // The working directory belongs to the whole process, so it is put back before the results are
    // checked.
    ASSERT_EQ(chdir(before), 0);
    EXPECT_EQ(g_lx_errors.count, 0) << log();
    std::string path = dir_.read("seen");
    // rfind with position 0 tests for a prefix. What follows the dot is chosen anew for each
    // command file and cannot be compared.
    EXPECT_EQ(path.rfind(std::string(inside) + "/lx_rel.", 0), 0u) << path;
    EXPECT_EQ(dir_.names(), (std::vector<std::string>{"lnch_ms", "lnchx.log", "seen"}));
}

TEST_F(LnchxRun, CommandFileThatCannotBeMadeIsError23AndNothingRuns)
{
    messages("system_xterminal^D^sh\nsystem_exec_file^D^" + dir_.file("missing/cmd") + "\n");
    std::string marker = "touch " + lx_shell_quote(dir_.file("ran").c_str());
    CommandList command({marker.c_str(), "true"});
    // The result is 0 although nothing ran, so it does not tell this case from success; the error
    // count and the log do.
    EXPECT_EQ(lx_run_command_script(command.head), 0);
    EXPECT_EQ(g_lx_errors.count, 1);
    EXPECT_NE(log().find("Couldn't open command file " + dir_.file("missing/cmd") + ".\n"), std::string::npos);
    EXPECT_EQ(dir_.read("ran"), "<missing>");
}

TEST_F(LnchxRun, TerminalLineOver1023IsRefused)
{
    // Both settings within 255, the quoted path long through quotes.
    std::string base = dir_.make_dir(std::string(100, '\''));
    // The terminal setting has 2 + 250 + 1 = 253 characters. The path holds 200 single quotes, and
    // a quote written the usual way inside single quotes takes four characters, which makes 800
    // more. The sum of 1053 is over the limit although neither setting is too long by itself.
    messages("system_xterminal^D^sh" + std::string(250, ' ') + "#\nsystem_exec_file^D^" + base + "/" +
             std::string(100, '\'') + "\n");
    std::string marker = "touch " + lx_shell_quote(dir_.file("ran").c_str());
    CommandList command({marker.c_str(), "true"});
    EXPECT_EQ(lx_run_command_script(command.head), 0);
    EXPECT_EQ(g_lx_errors.count, 1);
    EXPECT_EQ(dir_.read("ran"), "<missing>");
    EXPECT_TRUE(test_files::names_in(base).empty()) << "the command file was left behind";
}

// Waits up to 30 s, by the monotonic clock, until the file exists.
bool appears(const std::string &path)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The file is looked for before the clock is read, so one that exists is found even if the
    // deadline has just passed.
    while (access(path.c_str(), F_OK) != 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The names in dir that begin with prefix.
std::vector<std::string> names_from(const std::string &dir, const std::string &prefix)
{
    std::vector<std::string> found;
    for (const std::string &name : test_files::names_in(dir))
        if (name.rfind(prefix, 0) == 0)
            found.push_back(name);
    return found;
}

// An lnchx (a child process here) whose two-line command waits for the
// file go; its id. Its command file exists once started appears.
pid_t start_waiting_lnchx(const TempDir &dir, const std::string &started, const std::string &done)
{
    std::string touch = "touch " + lx_shell_quote(dir.file(started).c_str());
    std::string wait = "until [ -e " + lx_shell_quote(dir.file("go").c_str()) + " ]; do sleep 0.05; done; touch " +
                       lx_shell_quote(dir.file(done).c_str());
    CommandList command({touch.c_str(), wait.c_str()});
    // The child gets a copy of the loaded messages and of the error count, so messages() has to be
    // called before this and the count has to be 0. A failed fork is returned as -1 for the caller
    // to check.
    pid_t lnchx = fork();
    if (lnchx == 0) {
        lx_run_command(command.head);
        // _exit skips the exit handlers and buffers copied from the test process. The child's
        // error count is invisible to the parent, so it travels as the exit code.
        _exit(g_lx_errors.count == 0 ? 0 : 1);
    }
    return lnchx;
}

// The names in dir that begin with prefix and are not in others.
std::vector<std::string> new_names(const std::string &dir, const std::string &prefix,
                                   const std::vector<std::string> &others)
{
    std::vector<std::string> found;
    // The search is linear, so others need not be sorted.
    for (const std::string &name : names_from(dir, prefix))
        if (std::find(others.begin(), others.end(), name) == others.end())
            found.push_back(name);
    return found;
}

// Two lnchx run two-line commands beside the user's files named like the
// exec file in every shape, some of a command file's mode or beginning.
// The cleaner keeps every command file while its lnchx lives; once one is
// killed it removes that one's file, although the command still runs, and
// nothing else: not the file of the live lnchx, nor any of the user's.
TEST_F(LnchxRun, OnlyTheOwnCommandFileOfAKilledLnchxIsRemoved)
{
    std::string run = dir_.make_dir("run");
    std::string exec_file = run + "/cmd";
    const std::string head = "#!/bin/sh \n\ntrue\n";
    // Each of these files misses at least one mark of a command file: the name cmd. plus six
    // letters or digits, mode 0500, or the beginning held in head. For example, cmd.Abc123 has the
    // name and the beginning but mode 0644, and cmd.Exe500 has name and mode but no blank after
    // the shell line.
    struct UserFile {
        const char *name, *content;
        mode_t mode;
    } user_files[] = {
        {"cmd.txt", "notes\n", 0644},          {"cmd.backup", "#!/bin/sh\necho saved\n", 0644},
        {"cmd.README", "Read me.\n", 0644},    {"cmd.Abc123", head.c_str(), 0644},
        {"cmd.Exe500", "#!/bin/sh\nls\n", 0500}, {"cmd.Run700", head.c_str(), 0700},
        {"cmd.Empty0", "", 0500},              {"cmd.OneLn0", "#!/bin/sh \n", 0500},
        {"cmd.Blank0", " \nls\n", 0500},        {"cmd", head.c_str(), 0500},
        {"cmd.abc", head.c_str(), 0500},       {"cmd.abcdefg", head.c_str(), 0500},
        {"cmd-abcdef", head.c_str(), 0500},    {"cmd.Abc12-", head.c_str(), 0500},
        {"xcmd.Abc123", head.c_str(), 0500},   {"other.Abc123", head.c_str(), 0500},
    };
    std::vector<std::string> users;
    for (const UserFile &f : user_files) {
        dir_.write(std::string("run/") + f.name, f.content, f.mode);
        users.push_back(f.name);
    }
    // A second name of a file as lnchx writes it, a link to one, a folder.
    ASSERT_EQ(link(dir_.write("twin", head, 0500).c_str(), (run + "/cmd.Twin12").c_str()), 0);
    // The link's target has the right mode and beginning, so a check that followed the link would
    // take it for a command file.
    ASSERT_EQ(symlink(dir_.write("target", head, 0500).c_str(), (run + "/cmd.Linked").c_str()), 0);
    dir_.make_dir("run/cmd.Folder");
    users.insert(users.end(), {"cmd.Twin12", "cmd.Linked", "cmd.Folder"});
    // The vectors are compared element by element, so each expected list is sorted before it is
    // held against the directory's names.
    std::sort(users.begin(), users.end());
    messages("system_shell^D^#!/bin/sh\nsystem_xterminal^D^sh\nsystem_exec_file^D^" + exec_file + "\n");

    pid_t killed = start_waiting_lnchx(dir_, "started_killed", "done_killed");
    ASSERT_GE(killed, 0);
    ASSERT_TRUE(appears(dir_.file("started_killed")));
    // The second lnchx starts only after this, so the single new name must belong to the first
    // one.
    std::vector<std::string> killed_file = new_names(run, "cmd.", users);
    ASSERT_EQ(killed_file.size(), 1u);
    std::vector<std::string> others = users;
    others.push_back(killed_file[0]);
    pid_t live = start_waiting_lnchx(dir_, "started_live", "done_live");
    ASSERT_GE(live, 0);
    ASSERT_TRUE(appears(dir_.file("started_live")));
    std::vector<std::string> live_file = new_names(run, "cmd.", others);
    ASSERT_EQ(live_file.size(), 1u);
    others.push_back(live_file[0]);
    std::sort(others.begin(), others.end());

    lx_remove_abandoned_command_files(exec_file.c_str());
    EXPECT_EQ(test_files::names_in(run), others) << "the file of a live lnchx or of the user was removed";
    // SIGKILL cannot be caught, so this lnchx gets no chance to remove its file. Its shell is a
    // separate process and goes on waiting for go, so the file must count as abandoned by the
    // death of lnchx, not by the end of the command.
    kill(killed, SIGKILL);
    int status = 0;
    // Waiting makes sure the process has ended before the cleaner looks again; kill only sends the
    // signal.
    ASSERT_EQ(waitpid(killed, &status, 0), killed);
    EXPECT_EQ(test_files::names_in(run), others) << "a killed lnchx cannot remove its file";
    lx_remove_abandoned_command_files(exec_file.c_str());
    std::vector<std::string> kept = users;
    kept.push_back(live_file[0]);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(test_files::names_in(run), kept) << "only " << killed_file[0] << " was to go";
    for (const UserFile &f : user_files) {
        // lstat looks at the entry itself, and the mask 07777 takes the file type out of the mode.
        struct stat st {};
        EXPECT_EQ(lstat((run + "/" + f.name).c_str(), &st), 0) << f.name;
        EXPECT_EQ(st.st_mode & 07777, f.mode) << f.name;
        EXPECT_EQ(dir_.read(std::string("run/") + f.name), f.content) << f.name;
    }
    EXPECT_EQ(dir_.read("target"), head);

    // Both commands wait for this one file, so it releases them together.
    dir_.write("go", "");
    // The shell still has its script open, and removing a name does not take the content from a
    // process that is reading it. This shell is no child of the test, so its end can only be seen
    // by the file it makes.
    EXPECT_TRUE(appears(dir_.file("done_killed"))) << "the killed lnchx's command did not run to its end";
    // The live lnchx removes its file after its command, so the directory is compared only once
    // the process has ended.
    ASSERT_EQ(waitpid(live, &status, 0), live);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(appears(dir_.file("done_live")));
    EXPECT_EQ(test_files::names_in(run), users) << "the live lnchx did not remove its own file";
}

// Only unlocked regular files named like a command file of that exec file
// go; a link is not followed. Writing a command file removes them first.
TEST_F(LnchxRun, OnlyAbandonedCommandFilesOfThatNameAreRemoved)
{
    std::string run = dir_.make_dir("run");
    std::string target = dir_.write("target", "keep me");
    for (const char *name : {"cmd", "cmd.abc", "cmd.abcdefg", "cmd-abcdef", "other.Abc123", "xcmd.Abc123"})
        dir_.write(std::string("run/") + name, "");
    ASSERT_EQ(symlink(target.c_str(), (run + "/cmd.Linked").c_str()), 0);
    dir_.make_dir("run/cmd.Folder");
    // Name, mode and beginning all match and no process holds this file, so it is the one entry
    // that has to go.
    dir_.write("run/cmd.Abc123", "#!/bin/sh \n\nleft by a killed lnchx\n", 0500);
    messages("system_shell^D^#!/bin/sh\nsystem_xterminal^D^sh\nsystem_exec_file^D^" + run + "/cmd\n");
    std::string record = "ls " + lx_shell_quote(run.c_str()) + " > " + lx_shell_quote(dir_.file("seen").c_str());
    // The second line is there so that the command goes through a command file; a single line
    // would run without one.
    CommandList command({record.c_str(), "true"});
    lx_run_command(command.head);
    EXPECT_EQ(g_lx_errors.count, 0) << log();
    std::vector<std::string> kept = {"cmd", "cmd-abcdef", "cmd.Folder", "cmd.Linked", "cmd.abc", "cmd.abcdefg",
                                     "other.Abc123", "xcmd.Abc123"};
    EXPECT_EQ(test_files::names_in(run), kept);
    // While the command ran, its own file was there besides them.
    std::string seen = dir_.read("seen");
    // The line feeds on both sides keep xcmd.Abc123 from matching. The leading one can be relied
    // on because cmd is listed earlier.
    EXPECT_EQ(seen.find("\ncmd.Abc123\n"), std::string::npos) << seen;
    // One line per name: the 8 kept entries and the running command's own file give 9.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), '\n'), static_cast<long>(kept.size()) + 1) << seen;
    EXPECT_EQ(dir_.read("target"), "keep me");
}

// ---- Settings and geometry ----

TEST(LnchxGeometry, DefaultsAndLimits)
{
    // Width and height are raised to at least 500 and 400, x and y to at least 1, and a missing
    // part takes its default. So 300,200,0,0 gives 500, 400, 1, 1, while 600 alone sets the width
    // and keeps the height 650.
    struct Case {
        const char *value;
        int width, height, x, y;
    } cases[] = {
        {nullptr, 540, 650, 1, 1},          {"300,200,0,0", 500, 400, 1, 1}, {"800,700,20,30", 800, 700, 20, 30},
        {"900x800+5+6", 900, 800, 5, 6},    {"600", 600, 650, 1, 1},         {"", 540, 650, 1, 1},
    };
    for (const Case &c : cases) {
        LxGeometry g = lx_parse_geometry(c.value);
        EXPECT_EQ(g.width, c.width) << (c.value ? c.value : "null");
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(g.x, c.x);
        EXPECT_EQ(g.y, c.y);
    }
}

TEST_F(LnchxRun, FileNamesBelowTheRootAndTheirChecks)
{
    lx_find_root("/opt/x/bin/lnchx", "/opt/x");
    EXPECT_STREQ(g_lx_settings.root_path, "/opt/x/");
    lx_set_file_names(g_lx_settings.root_path, nullptr, nullptr);
    EXPECT_STREQ(g_lx_settings.root_dir, "/opt/x");
    EXPECT_STREQ(g_lx_settings.message_file, "/opt/x/msg/lnch_ms");
    EXPECT_STREQ(g_lx_settings.search_table_file, "/opt/x/system/lnch_vs");
    // The two errors are for the root and the message file. The search table is missing as well
    // but is not counted at this point.
    EXPECT_EQ(g_lx_errors.count, 2) << log();
    EXPECT_NE(log().find("Couldn't access root directory /opt/x,\n"), std::string::npos);
    EXPECT_NE(log().find("Couldn't access message file /opt/x/msg/lnch_ms\n"), std::string::npos);
}

TEST_F(LnchxRun, SearchTablePrecedence)
{
    std::string root = dir_.path() + "/";
    // This file lies directly in the directory, not in msg below it, so the default message file
    // name still leads to the one error counted below.
    messages("volume_search_file^D^/from/messages\n");
    lx_set_file_names(root.c_str(), "", "");
    lx_read_settings();
    EXPECT_STREQ(g_lx_settings.search_table_file, "/from/messages");
    EXPECT_EQ(g_lx_errors.count, 1) << "no msg/lnch_ms below the root";
    // A table given as an argument wins over the one in the messages, even though the settings are
    // read afterwards. The final slash is taken off both names.
    lx_set_file_names(root.c_str(), dir_.file("lnch_ms/").c_str(), "/from/option/");
    lx_read_settings();
    EXPECT_STREQ(g_lx_settings.search_table_file, "/from/option");
    EXPECT_EQ(std::string(g_lx_settings.message_file), dir_.file("lnch_ms"));
    EXPECT_EQ(g_lx_errors.count, 1) << log();
    msg_free_texts();
    // With no table named in the messages or as an argument, the default below the root is used.
    messages("volume_search_file^D^\n");
    lx_set_file_names(root.c_str(), nullptr, nullptr);
    lx_read_settings();
    EXPECT_EQ(std::string(g_lx_settings.search_table_file), dir_.path() + "/system/lnch_vs");
}

}  // namespace
