// Control files and the search table of lnchx, one fixture per trap.
#include <gtest/gtest.h>

#include <string>

#include "programs/lnchx/lnchx.h"
#include "support/libkvs.h"
#include "support/string.h"
#include "tests/tools/temp_dir.h"

namespace {

using test_files::TempDir;

const std::string kFixtures = std::string(TORVIK_FIXTURES) + "/lnchx";

// The menus as text: one line per menu, one indented line per entry.
std::string model(void)
{
    static const char *const kinds[] = {"?", "menu", "execute", "quit", "reread", "null"};
    std::string text;
    for (int m = 0; m < g_lx_menu_table.count; m++) {
        const LxMenu &menu = g_lx_menu_table.menus[m];
        text += std::string("[") + menu.name + "]\n";
        for (int e = 0; e < menu.entry_count; e++) {
            const LxMenuEntry &entry = menu.entries[e];
            text += std::string("  \"") + entry.label + "\" " + kinds[entry.kind < 6 ? entry.kind : 0];
            if (entry.kind == LX_KIND_MENU)
                text += std::string(" -> ") + (entry.menu_name != nullptr ? entry.menu_name : "(none)");
            if (entry.kind == LX_KIND_EXECUTE && entry.command == nullptr)
                text += " (none)";
            for (const LxCommandLine *c = entry.command; c != nullptr; c = c->next)
                text += std::string(" {") + c->text + "}";
            text += "\n";
        }
    }
    return text;
}

// Fresh menus and error count, the root set to the fixtures' "root", the
// log in a temporary directory.
class LnchxControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        lx_free_menus();
        lx_path_list_free(&g_lx_scan.directories);
        lx_path_list_free(&g_lx_scan.control_files);
        g_lx_errors.count = 0;
        g_lx_errors.loop_started = 1;
        STR_COPY(g_lx_settings.root_dir, (kFixtures + "/root").c_str());
        kvs_open_log(log_.file("lnchx.log").c_str());
    }
    void TearDown() override
    {
        lx_free_menus();
        kvs_open_log("/dev/null");
        g_log_file_name[0] = '\0';
    }
    std::string log() const { return log_.read("lnchx.log"); }

    TempDir log_;
};

struct ControlCase {
    const char *fixture;
    const char *model;
    int errors;
    const char *logged;  // a text the log must hold, "" for none
};

void PrintTo(const ControlCase &c, std::ostream *os)
{
    *os << c.fixture;
}

class LnchxControlTable : public LnchxControl, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(LnchxControlTable, ParsesToTheModel)
{
    const ControlCase &c = GetParam();
    std::string path = kFixtures + "/" + c.fixture;
    lx_parse_control_file(path.c_str());
    EXPECT_EQ(model(), c.model);
    EXPECT_EQ(g_lx_errors.count, c.errors) << log();
    if (c.logged[0] != '\0') {
        std::string logged = c.logged;
        std::size_t at = logged.find("PATH");
        if (at != std::string::npos)
            logged.replace(at, 4, path);
        EXPECT_NE(log().find(logged), std::string::npos) << log();
    }
}

const std::string kLong = "echo " + std::string(600, '0');
const std::string kRoot = kFixtures + "/root";
const std::string kBlockModel =
    "[Main]\n  \"Three\" execute {echo one " + kRoot + "} {$$ kept as a line} {echo three <TORVIK-ROOT>}\n"
    "  \"Next\" quit\n";
const std::string kLongModel = "[Main]\n  \"Long\" execute {" + kLong + "}\n";

INSTANTIATE_TEST_SUITE_P(
    Traps, LnchxControlTable,
    ::testing::Values(
        // The empty line after <quit> is an entry; its tag is the next menu
        // line, so both are dropped, and so is the line after it.
        ControlCase{"blank_after_quit_cnx", "[Main]\n  \"Quit\" quit\n", 0, ""},
        // An indented "$$" line is skipped before a tag but is an entry
        // line where an entry may begin.
        ControlCase{"indented_comment_cnx",
                    "[Main]\n  \"First\" quit\n  \"$$ an entry line, not a comment\" null\n", 0, ""},
        // A tab-led "^D^" line is a label of the current menu.
        ControlCase{"tab_menu_line_cnx", "[Main]\n  \"First\" quit\n  \"Other^D^Label\" reread\n", 0, ""},
        // Tags are compared with their case.
        ControlCase{"capital_tag_cnx", "[Main]\n  \"Stay\" quit\n", 0, ""},
        // <execute> as the last line: no command, error 11 naming the file.
        ControlCase{"execute_at_end_cnx", "[Main]\n  \"First\" quit\n  \"Run\" execute (none)\n", 1,
                    "lnchx error 11: String duplication error while loading directory search table:\nPATH\n"},
        // An entry before any menu line is dropped with a note in the log.
        ControlCase{"orphan_entry_cnx", "[Main]\n  \"First\" quit\n", 0, "\"Orphan\""},
        // The block after an empty first command line is read and dropped.
        ControlCase{"empty_first_command_cnx", "[Main]\n  \"Broken\" execute (none)\n  \"After\" quit\n", 1,
                    "lnchx error 11:"},
        // Trimmed lines up to an empty one; "$$" lines belong to the block;
        // the root replaces the token in the first line only.
        ControlCase{"command_block_cnx", kBlockModel.c_str(), 0, ""},
        // A line longer than any buffer stays one command line.
        ControlCase{"long_command_cnx", kLongModel.c_str(), 0, ""},
        // CR LF line ends, a comment before the payload, no final line feed.
        ControlCase{"crlf_no_final_newline_cnx", "[Main]\n  \"Crlf\" menu -> Tools\n[Tools]\n  \"Back\" menu -> Main\n",
                    0, ""}),
    [](const ::testing::TestParamInfo<ControlCase> &info) {
        std::string name = info.param.fixture;
        return name.substr(0, name.size() - 4);
    });

TEST_F(LnchxControl, MissingControlFileIsError19)
{
    lx_parse_control_file((kFixtures + "/no_such_cnx").c_str());
    EXPECT_EQ(g_lx_menu_table.count, 0);
    EXPECT_EQ(g_lx_errors.count, 1);
    EXPECT_NE(log().find("Couldn't open control file " + kFixtures + "/no_such_cnx"), std::string::npos);
}

TEST_F(LnchxControl, DirectoryOrFifoNamedLikeAControlFileNeverHangs)
{
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("pipe_cnx").c_str(), 0600), 0);
    dir.make_dir("folder_cnx");
    lx_parse_control_file(dir.file("pipe_cnx").c_str());
    lx_parse_control_file(dir.file("folder_cnx").c_str());
    EXPECT_EQ(g_lx_errors.count, 2);
    EXPECT_EQ(g_lx_menu_table.count, 0);
}

TEST_F(LnchxControl, TwoFilesAddToOneMenuInByteOrderOfTheirNames)
{
    lx_path_list_add(&g_lx_scan.directories, (kFixtures + "/two_files/").c_str(), 10);
    lx_scan_control_files();
    EXPECT_EQ(model(), "[Main]\n  \"One\" quit\n  \"Three\" null\n  \"Four\" reread\n[Tools]\n  \"Two\" quit\n");
    EXPECT_EQ(g_lx_errors.count, 0) << log();
    EXPECT_EQ(g_lx_scan.directories.count, 0);
    EXPECT_EQ(g_lx_scan.control_files.count, 0);
}

TEST_F(LnchxControl, MenuNameAndLabelLongerThan80AreNotStored)
{
    TempDir dir;
    std::string name = std::string(81, 'n');
    dir.write("long_cnx", name + "^D^Label\n<quit>\nMain^D^" + std::string(81, 'l') + "\n<quit>\nMain^D^Short\n<quit>\n");
    lx_parse_control_file(dir.file("long_cnx").c_str());
    EXPECT_EQ(model(), "[Main]\n  \"Short\" quit\n");
}

TEST_F(LnchxControl, FindMenuComparesExactly)
{
    EXPECT_EQ(lx_find_menu("Main"), -1);
    lx_parse_control_file((kFixtures + "/crlf_no_final_newline_cnx").c_str());
    EXPECT_EQ(lx_find_menu("Main"), 0);
    EXPECT_EQ(lx_find_menu("Tools"), 1);
    EXPECT_EQ(lx_find_menu("main"), -1);
    EXPECT_EQ(lx_find_menu(""), -1);
}

TEST_F(LnchxControl, ReplaceTokenDoesNotSearchInsertedText)
{
    std::string line = "a<R>b<R>";
    lx_replace_token(line, "<R>", "<R><R>");
    EXPECT_EQ(line, "a<R><R>b<R><R>");
    char trimmed[] = " \t text \r\n";
    EXPECT_EQ(lx_trim_line(trimmed), 4);
    EXPECT_STREQ(trimmed, "text");
}

// ---- The search table ----

std::string directories(void)
{
    std::string text;
    for (int i = 0; i < g_lx_scan.directories.count; i++)
        text += std::string(g_lx_scan.directories.paths[i]) + "\n";
    return text;
}

// A search table and the directories read from it, below the root.
struct SearchTableCase {
    const char *name;
    const char *fixture;
    const char *directories;
};

void PrintTo(const SearchTableCase &c, std::ostream *os)
{
    *os << c.name;
}

class LnchxSearchTable : public LnchxControl, public ::testing::WithParamInterface<SearchTableCase> {};

TEST_P(LnchxSearchTable, ReadsTheseDirectories)
{
    const SearchTableCase &c = GetParam();
    STR_COPY(g_lx_settings.search_table_file, (kFixtures + "/" + c.fixture).c_str());
    ASSERT_EQ(lx_read_search_table(), 0);
    EXPECT_EQ(directories(), kRoot + c.directories);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, LnchxSearchTable,
    ::testing::Values(SearchTableCase{"TableSkipsCommentsEmptyAndBraceLines", "table_no_slash_vs", "/menus\n"},
                      SearchTableCase{"BackslashesBecomeSlashesAndLongLinesAreSkipped", "table_backslash_vs",
                                      "/menus/\n"}),
    [](const ::testing::TestParamInfo<SearchTableCase> &info) { return std::string(info.param.name); });

TEST_F(LnchxControl, EntryWithoutItsFinalSlashFindsFilesButNotTheirPaths)
{
    STR_COPY(g_lx_settings.search_table_file, (kFixtures + "/table_no_slash_vs").c_str());
    ASSERT_EQ(lx_read_search_table(), 0);
    lx_scan_control_files();
    EXPECT_EQ(g_lx_menu_table.count, 0);
    EXPECT_EQ(g_lx_errors.count, 1);
    EXPECT_NE(log().find("Couldn't access control file " + kRoot + "/menusmain_cnx"), std::string::npos) << log();
}

TEST_F(LnchxControl, EntryLongerThan255AfterTheRootIsSkipped)
{
    STR_COPY(g_lx_settings.search_table_file, (kFixtures + "/table_long_vs").c_str());
    ASSERT_EQ(lx_read_search_table(), 0);
    // A one-character line is an entry too.
    EXPECT_EQ(directories(), kRoot + "/menus/\nx\n");
    lx_scan_control_files();
    EXPECT_EQ(model(), "[Main]\n  \"Root\" quit\n");
    EXPECT_EQ(g_lx_errors.count, 1) << log();  // the directory "x"
    EXPECT_NE(log().find("Couldn't open directory x"), std::string::npos);
}

TEST_F(LnchxControl, MissingTableIsError8)
{
    STR_COPY(g_lx_settings.search_table_file, (kFixtures + "/no_such_vs").c_str());
    EXPECT_EQ(lx_read_search_table(), -1);
    EXPECT_EQ(g_lx_errors.count, 1);
    EXPECT_NE(log().find("Couldn't open directory search table " + kFixtures + "/no_such_vs"), std::string::npos);
}

// A line of exactly 1 MiB is read; a longer one in the search table is
// skipped with the overflow report and error 5, and what follows is read.
TEST_F(LnchxControl, LineAtTheLimitIsKeptALongerTableLineIsSkipped)
{
    TempDir dir;
    const std::string kept = "echo " + std::string(LX_LINE_LIMIT - 5, 'k');
    std::string control = dir.write("long_cnx", "Main^D^Run\n<execute>\n" + kept + "\necho end\n\n");
    lx_parse_control_file(control.c_str());
    std::string shown = model();
    lx_replace_token(shown, kept.c_str(), "KEPT");
    EXPECT_EQ(shown, "[Main]\n  \"Run\" execute {KEPT} {echo end}\n");
    EXPECT_EQ(g_lx_errors.count, 0) << log();
    std::string table = dir.write("long_vs", std::string(LX_LINE_LIMIT + 1, 'd') + "\n/menus/\n");
    STR_COPY(g_lx_settings.search_table_file, table.c_str());
    ASSERT_EQ(lx_read_search_table(), 0);
    EXPECT_EQ(directories(), "/menus/\n");
    EXPECT_EQ(g_lx_errors.count, 1);
    EXPECT_NE(log().find("lnchx error 5: File error during read operation on file: " + table + "\n"),
              std::string::npos)
        << log();
    EXPECT_NE(log().find("WARNING! Following internal error occured"), std::string::npos);
    EXPECT_NE(log().find("length 1048577 "), std::string::npos) << log();
}

// A line over 1 MiB in a control file drops the whole entry it belongs to,
// with error 5 naming the file; reading goes on after that entry, and no
// later line takes the long line's place.
struct LongLineCase {
    const char *name;
    const char *text;  // LONG stands for the long line
    const char *start;  // the long line's first characters
    const char *model;
};

void PrintTo(const LongLineCase &c, std::ostream *os)
{
    *os << c.name;
}

class LnchxLongLine : public LnchxControl, public ::testing::WithParamInterface<LongLineCase> {};

TEST_P(LnchxLongLine, DropsItsEntryOnly)
{
    const LongLineCase &c = GetParam();
    TempDir dir;
    std::string text = c.text;
    lx_replace_token(text, "LONG", (c.start + std::string(LX_LINE_LIMIT + 1, 'x')).c_str());
    std::string path = dir.write("long_cnx", text);
    lx_parse_control_file(path.c_str());
    EXPECT_EQ(model(), c.model);
    int long_lines = 0;
    for (std::size_t at = std::string(c.text).find("LONG"); at != std::string::npos;
         at = std::string(c.text).find("LONG", at + 1))
        long_lines++;
    EXPECT_EQ(g_lx_errors.count, long_lines) << log();
    EXPECT_NE(log().find("lnchx error 5: File error during read operation on file: " + path + "\n"),
              std::string::npos)
        << log();
}

INSTANTIATE_TEST_SUITE_P(
    Positions, LnchxLongLine,
    ::testing::Values(
        LongLineCase{"FirstCommandLine", "Main^D^Run\n<execute>\nLONG\necho second <TORVIK-ROOT>\n\nMain^D^After\n<quit>\n",
                     "echo ", "[Main]\n  \"After\" quit\n"},
        LongLineCase{"MiddleCommandLine", "Main^D^Run\n<execute>\necho first\nLONG\necho third\n\nMain^D^After\n<quit>\n",
                     "echo ", "[Main]\n  \"After\" quit\n"},
        // A block line that begins with blanks is no empty line.
        LongLineCase{"BlankStartInABlock", "Main^D^Run\n<execute>\necho first\nLONG\necho third\n\nMain^D^After\n<quit>\n",
                     "  ", "[Main]\n  \"After\" quit\n"},
        // The menu the long line names is not made, nor made current.
        LongLineCase{"MenuLine", "Main^D^Before\n<quit>\nLONG\n<execute>\necho dropped\n\nEntry\n<quit>\n", "Tools^D^",
                     "[Main]\n  \"Before\" quit\n  \"Entry\" quit\n"},
        LongLineCase{"EntryLine", "Main^D^Before\n<quit>\nLONG\n<execute>\necho dropped\n\nMain^D^After\n<quit>\n", "",
                     "[Main]\n  \"Before\" quit\n  \"After\" quit\n"},
        LongLineCase{"TagLine", "Main^D^Run\nLONG\nMain^D^After\n<quit>\n", "<execute>",
                     "[Main]\n  \"After\" quit\n"},
        LongLineCase{"MenuNameLine", "Main^D^Go\n<menu>\nLONG\nMain^D^After\n<quit>\n", "Tools",
                     "[Main]\n  \"After\" quit\n"},
        // A long comment belongs to no entry, before an entry or its tag.
        LongLineCase{"Comment", "Main^D^Before\n<quit>\nLONG\nMain^D^After\n  LONG\n<quit>\n", "$$",
                     "[Main]\n  \"Before\" quit\n  \"After\" quit\n"}),
    [](const ::testing::TestParamInfo<LongLineCase> &info) { return std::string(info.param.name); });

TEST_F(LnchxControl, SampleMenus)
{
    std::string sample = std::string(TORVIK_SOURCE_DIR) + "/sample";
    STR_COPY(g_lx_settings.root_dir, sample.c_str());
    STR_COPY(g_lx_settings.search_table_file, (sample + "/system/lnch_vs").c_str());
    ASSERT_EQ(lx_read_search_table(), 0);
    lx_scan_control_files();
    EXPECT_EQ(model(), "[Main]\n"
                       "  \"Material Lister / Parts File Editor\" execute {\"" + sample + "/bin/pardex\" &}\n"
                       "  \"Help Browser\" execute {\"" + sample + "/bin/docview\" &}\n"
                       "  \"Tools ...\" menu -> Tools\n"
                       "  \"\" null\n"
                       "  \"Quit\" quit\n"
                       "[Tools]\n"
                       "  \"Disk use of the application root\" execute {cd \"" + sample +
                           "\" && du -sh bin msg system tmp} {echo} {echo \"Press Return to close this window.\"}"
                           " {read answer}\n"
                       "  \"Date and time\" execute {date}\n"
                       "  \"\" null\n"
                       "  \"Back to the main menu\" menu -> Main\n");
    EXPECT_EQ(g_lx_errors.count, 0) << log();
}

}  // namespace
