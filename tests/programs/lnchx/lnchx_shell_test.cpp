// The root in the commands of lnchx, run through the real shell: every
// command shape with every root hands the command exactly the root, and no
// text of the root runs as shell code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>

#include "programs/lnchx/lnchx.h"
#include "support/libkvs.h"
#include "support/msg.h"
#include "support/string.h"
#include "tests/programs/lnchx/lnchx_run_fixture.h"
#include "tests/tools/temp_dir.h"

namespace {

using test_files::TempDir;

// A command line with R for the token and OUT for the output file, and
// what it prints with R for the root.
struct Shape {
    const char *line;
    const char *printed;
};

const Shape kShapes[] = {
    {"printf '[%s]' R > OUT", "[R]"},
    {"printf '[%s]' \"R\" > OUT", "[R]"},
    {"printf '[%s]' 'R' > OUT", "[R]"},
    {"v=$(printf %s R); printf '[%s]' \"$v\" > OUT", "[R]"},
    {"printf '[%s]' \"$(printf %s R)\" > OUT", "[R]"},
    {"v=`printf %s R`; printf '[%s]' \"$v\" > OUT", "[R]"},
    {"printf '[%s]' \"$(dirname \"R/x\")\" > OUT", "[R]"},
    // printf, not echo: dash's echo would read the root's backslashes.
    {"printf '[%s]' \"`printf %s \"R\"`\" > OUT", "[R]"},
    {"printf '[%s]' \"$(printf %s \"$(printf %s 'R')\")\" > OUT", "[R]"},
    {"v=`printf %s \"\\`printf %s R\\`\"`; printf '[%s]' \"$v\" > OUT", "[R]"},
    {"v=`printf %s \"\\`printf %s 'R'\\`\"`; printf '[%s]' \"$v\" > OUT", "[R]"},
    {"printf '[%s]' \"${no_such_variable:-R}\" > OUT", "[R]"},
    {"printf '[%s]' $((1 + 1))\"R\" > OUT", "[2R]"},
    {"printf '[%s]' xR\"\\\"R\"'R' > OUT", "[xR\"RR]"},
    {"printf '[%s]' \\R > OUT", "[R]"},
    {"printf '[%s]' \"\\R\" > OUT", "[\\R]"},
    {"v=`printf %s \"\\R\"`; printf '[%s]' \"$v\" > OUT", "[\\R]"},
};

const char *const kRoots[] = {
    "/opt/x-1.2/a_b+c,d", "/r/with blank", "/r/it's",     "/r/q\"x",         "/r/$(touch MARK)",
    "/r/`touch MARK`",    "/r/a;touch MARK;b", "/r/a&touch MARK&b", "/r/a|touch MARK", "/r/*",
    "/r/back\\slash",     "/r/new\nline",      "/r/$HOME",          "/r/a\"$(touch MARK)\"'`touch MARK`'b",
};

class LnchxRootInCommands : public LnchxRun {
protected:
    void SetUp() override
    {
        LnchxRun::SetUp();
        messages("system_shell^D^#!/bin/sh\nsystem_xterminal^D^sh\nsystem_exec_file^D^" + dir_.file("cmd") + "\n");
        // The commands run here, beside a file that an unquoted "*" would find.
        work_ = dir_.make_dir("work");
        dir_.write("work/file", "");
        ASSERT_NE(getcwd(before_, sizeof before_), nullptr);
        ASSERT_EQ(chdir(work_.c_str()), 0);
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(before_), 0);
        lx_free_menus();
        LnchxRun::TearDown();
    }
    // Parses a control file of one entry per command, each a block of the
    // given lines, with the root given.
    void parse(const std::string &control, const char *root)
    {
        lx_free_menus();
        STR_COPY(g_lx_settings.root_dir, root);
        lx_parse_control_file(dir_.write("shapes_cnx", control).c_str());
    }
    std::string work_;
    char before_[PATH_MAX];
};

std::string replaced(std::string text, const char *token, const std::string &by)
{
    lx_replace_token(text, token, by.c_str());
    return text;
}

// Every shape as a one-line command and as the first line of a two-line
// one, which runs through the command file.
TEST_F(LnchxRootInCommands, EveryShapeSeesExactlyTheRoot)
{
    std::string out = lx_shell_quote(dir_.file("out").c_str());
    std::string control;
    for (const Shape &shape : kShapes) {
        std::string line = replaced(replaced(shape.line, "R", "<TORVIK-ROOT>"), "OUT", out);
        control += "Main^D^One\n<execute>\n" + line + "\n\nMain^D^Two\n<execute>\n" + line + "\ntrue\n\n";
    }
    for (const char *root : kRoots) {
        parse(control, root);
        ASSERT_EQ(g_lx_menu_table.count, 1);
        const LxMenu &menu = g_lx_menu_table.menus[0];
        ASSERT_EQ(menu.entry_count, 2 * static_cast<int>(std::size(kShapes)));
        for (int e = 0; e < menu.entry_count; e++) {
            const Shape &shape = kShapes[e / 2];
            const LxCommandLine *command = menu.entries[e].command;
            ASSERT_NE(command, nullptr);
            ASSERT_EQ(lx_command_length(command), e % 2 + 1);
            std::string text = command->text;
            if (std::string(root) == kRoots[0])
                EXPECT_EQ(text, replaced(replaced(shape.line, "R", root), "OUT", out)) << "as the text itself";
            else
                EXPECT_EQ(text.find(root), std::string::npos) << "the shell gets the root's text: " << text;
            dir_.write("out", "");
            lx_run_command(command);
            EXPECT_EQ(dir_.read("out"), replaced(shape.printed, "R", root)) << root << ": " << text;
            EXPECT_EQ(test_files::names_in(work_), std::vector<std::string>{"file"}) << root << ": " << text;
        }
    }
    EXPECT_EQ(g_lx_errors.count, 0) << log();
}

// The token stands for the root in the first line of a command only.
TEST_F(LnchxRootInCommands, OnlyTheFirstLineGetsTheRoot)
{
    parse("Main^D^Two\n<execute>\nprintf %s <TORVIK-ROOT>\nprintf %s <TORVIK-ROOT>\n\n", "/r/with blank");
    const LxCommandLine *command = g_lx_menu_table.menus[0].entries[0].command;
    ASSERT_NE(command, nullptr);
    ASSERT_NE(command->next, nullptr);
    EXPECT_STREQ(command->next->text, "printf %s <TORVIK-ROOT>");
    EXPECT_EQ(std::string(command->text), std::string("printf %s \"${") + g_lx_root_variable + "}\"");
}

}  // namespace
