// Menu description files: the line classifier, the blocks the reader
// hands to its builder, the line numbers of faulty files, and under Xvfb a
// bar read from a file against the same bar built by calls.
#include "tests/toolkit/wtk_screen.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/tools/temp_dir.h"

namespace {

// Tests the reading of menu files at three levels: single lines through wtk_menufile_classify,
// whole texts through wtk_menufile_parse with a builder that only records its calls, and files
// through wtk_menufile_read with real windows. The recording tests share g_recorder, which holds
// the calls, the name to refuse and the next window number, so it is reset before each parse. One
// int result carries different outcomes: the bar's window, 0 when no bar was built, or the number
// of the line that stopped the reading. The last test compares a bar read from a file with one
// built by direct calls, as text trees without window numbers.
std::string fixture(const char *name)
{
    return std::string(TORVIK_FIXTURES) + "/toolkit/menufile/" + name;
}

TEST(WtkMenuFileClassify, LineKinds)
{
    // 119 characters is the longest name that fits; the checks after the table add one more "n" to
    // cross the limit.
    std::string long_name(119, 'n');
    struct Case {
        const char *line;
        // The classifier keeps no state, so the caller says whether the wanted bar's block has
        // been entered. The same kind of line changes with it: "MENU File" is ignored while it is
        // false and opens a pull-down while it is true.
        bool bar_open;
        int kind;
        // Compared for each row, so a kind other than MENU or SUBMENU must leave the name empty,
        // even a bar line. Blanks around a name are dropped and those inside it stay: "Submenu  a
        // b " gives "a b".
        const char *name;
    } cases[] = {
        {"", true, WTK_MENULINE_IGNORED, ""},
        {"   \t\n", true, WTK_MENULINE_IGNORED, ""},
        {"$$ F.EXEC \"a\" \"b\"", true, WTK_MENULINE_IGNORED, ""},
        {"BAR scene", false, WTK_MENULINE_BAR, ""},
        {"  bar of the scene\r\n", false, WTK_MENULINE_BAR, ""},
        {"BAR Scene", false, WTK_MENULINE_IGNORED, ""},  // the name is case-sensitive
        {"BAR other", true, WTK_MENULINE_IGNORED, ""},
        {"F.EXEC \"a\" \"b\"", false, WTK_MENULINE_IGNORED, ""},  // no bar open yet
        {"MENU File", false, WTK_MENULINE_IGNORED, ""},
        {"{", true, WTK_MENULINE_IGNORED, ""},
        {"menu   File  \n", true, WTK_MENULINE_MENU, "File"},
        {"SUBMENU more", true, WTK_MENULINE_SUBMENU, "more"},
        {"Submenu  a b ", true, WTK_MENULINE_SUBMENU, "a b"},
        {"}", true, WTK_MENULINE_END, ""},
        {"} $$ end", true, WTK_MENULINE_END, ""},
    };
    for (const Case &c : cases) {
        // "scene" is the bar looked for in all rows. The bar keyword matches in either case and
        // the name may stand later in the line, but the name itself must match in case.
        WtkMenuLine line = wtk_menufile_classify(c.line, "scene", c.bar_open);
        EXPECT_EQ(line.kind, c.kind) << "\"" << c.line << "\"";
        EXPECT_EQ(line.name, c.name) << "\"" << c.line << "\"";
    }
    EXPECT_EQ(wtk_menufile_classify(("MENU " + long_name).c_str(), "scene", true).kind, WTK_MENULINE_MENU);
    EXPECT_EQ(wtk_menufile_classify(("MENU " + long_name + "n").c_str(), "scene", true).kind, WTK_MENULINE_FAULTY)
        << "a title name of 120 characters does not fit";
    // Submenu names have the same limit as title names.
    EXPECT_EQ(wtk_menufile_classify(("SUBMENU " + long_name + "n").c_str(), "scene", true).kind,
              WTK_MENULINE_FAULTY);
}

TEST(WtkMenuFileClassify, ItemLines)
{
    struct Case {
        const char *line;
        int kind;
        // Type, label and action count only in rows that expect an item. Both spellings of the
        // separator keyword are accepted, and a separator drops whatever quoted text follows it,
        // so its six quotes are no fault.
        int type;
        const char *label;
        const char *action;
    } cases[] = {
        {"F.EXEC \"Open\" \"open-action\"", WTK_MENULINE_ITEM, WTK_MENU_EXEC, "Open", "open-action"},
        {"f.menu \"File\" \"File\"", WTK_MENULINE_ITEM, WTK_MENU_EXEC, "File", "File"},
        {"F.SUBMENU \"More\" \"more\"", WTK_MENULINE_ITEM, WTK_MENU_SUBMENU, "More", "more"},
        {"F.SWITCH \"Wrap\" \"wrap\"", WTK_MENULINE_ITEM, WTK_MENU_SWITCH, "Wrap", "wrap"},
        {"F.SELECTOR \"Pick\" \"pick\"", WTK_MENULINE_ITEM, WTK_MENU_SELECTOR, "Pick", "pick"},
        {"F.DSELECTOR \"Two\" \"two\"", WTK_MENULINE_ITEM, WTK_MENU_DOUBLE_SELECTOR, "Two", "two"},
        {"F.SEPERATOR", WTK_MENULINE_ITEM, WTK_MENU_SEPARATOR, "", ""},
        {"F.SEPARATOR \"x\" \"y\" \"z\"", WTK_MENULINE_ITEM, WTK_MENU_SEPARATOR, "", ""},
        // Labels and actions as written, blanks and case kept.
        {"  F.EXEC \" Save as \" \"Save-As\"  ", WTK_MENULINE_ITEM, WTK_MENU_EXEC, " Save as ", "Save-As"},
        // Keywords count only before the first quote.
        {"F.EXEC \"F.SUBMENU\" \"f.switch\"", WTK_MENULINE_ITEM, WTK_MENU_EXEC, "F.SUBMENU", "f.switch"},
        {"F.EXEC \"F.SEPARATOR\" \"sep\"", WTK_MENULINE_ITEM, WTK_MENU_EXEC, "F.SEPARATOR", "sep"},
        {"\"F.EXEC\" \"open\"", WTK_MENULINE_FAULTY, 0, "", ""},
        // No keyword, with or without quotes.
        {"Open open-action", WTK_MENULINE_FAULTY, 0, "", ""},
        {"\"Open\" \"open-action\"", WTK_MENULINE_FAULTY, 0, "", ""},
        // Four quotes exactly.
        {"F.EXEC \"Open\"", WTK_MENULINE_FAULTY, 0, "", ""},
        {"F.EXEC \"Open\" \"open", WTK_MENULINE_FAULTY, 0, "", ""},
        {"F.EXEC \"a\" \"b\" \"c\"", WTK_MENULINE_FAULTY, 0, "", ""},
        {"F.EXEC Open open", WTK_MENULINE_FAULTY, 0, "", ""},
    };
    for (const Case &c : cases) {
        WtkMenuLine line = wtk_menufile_classify(c.line, "scene", true);
        EXPECT_EQ(line.kind, c.kind) << c.line;
        // A wrong kind has already been reported above, and a faulty line has no item whose parts
        // could be compared.
        if (line.kind != WTK_MENULINE_ITEM || c.kind != WTK_MENULINE_ITEM)
            continue;
        EXPECT_EQ(line.type, c.type) << c.line;
        EXPECT_EQ(line.label, c.label) << c.line;
        EXPECT_EQ(line.action, c.action) << c.line;
    }
}

// A builder that records what it is asked to build and refuses the names
// listed in refuse.
struct Recorder {
    std::vector<std::string> calls;
    // No title or opener in these tests is called "-", so a fresh Recorder refuses nothing.
    std::string refuse = "-";
    // Starts far above the line numbers of the short texts parsed here, so a result of 1000 can
    // only be a window and 12 can only be a line.
    int next_window = 1000;
};
// Global because the builder's functions take no argument through which a test could pass its own
// state.
Recorder g_recorder;

// Turns one builder call into a line of text, each item as type/label/action. A bar passes an
// empty name, which leaves a blank before the colon, as in "bar scene : 0/File/File"; a separator
// shows as "3//".
std::string describe(const char *what, int count, const WtkMenuItem *items, const char *bar, const char *name)
{
    std::string text = std::string(what) + " " + bar + " " + name + ":";
    for (int i = 0; i < count; i++)
        text += " " + std::to_string(items[i].type) + "/" + items[i].label + "/" + items[i].action;
    return text;
}

// Accepts each bar whatever refuse says; only pull-downs and submenus can be refused.
int record_bar(Window, WtkMenuCallback, int count, WtkMenuItem *items, const char *bar)
{
    g_recorder.calls.push_back(describe("bar", count, items, bar, ""));
    return g_recorder.next_window++;
}

int record_pulldown(Window, int count, WtkMenuItem *items, const char *bar, const char *title)
{
    g_recorder.calls.push_back(describe("pulldown", count, items, bar, title));
    // 0 is the builder's way to refuse a block. The call is recorded before that, so a refused
    // block still appears in calls, and it uses up no window number.
    return g_recorder.refuse == title ? 0 : g_recorder.next_window++;
}

int record_submenu(Window, int count, WtkMenuItem *items, const char *bar, const char *opener)
{
    g_recorder.calls.push_back(describe("submenu", count, items, bar, opener));
    return g_recorder.refuse == opener ? 0 : g_recorder.next_window++;
}

// Filled by position: bar, pull-down, submenu. The last two functions have the same signature, so
// swapping them would compile and only show in the recorded texts.
const WtkMenuBuilder k_recording = {record_bar, record_pulldown, record_submenu};

struct Parsed {
    // The bar's window, 0 if none was built, or the line number at which reading stopped.
    int result;
    // Tells a reading that got to the end of the input from one that stopped at a line.
    bool finished;
};

Parsed parse_text(const std::string &text, const char *bar = "scene")
{
    // Clears the calls of the parse before and sets the window numbers back to 1000. It also
    // clears refuse, so a test that needs a refusal cannot use this helper and opens its own
    // stream.
    g_recorder = Recorder();
    // The stream reads straight from the string's bytes, so text must outlive it. Opened with "r"
    // it never writes, which makes the const_cast harmless.
    FILE *fp = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
    bool finished = false;
    int result = wtk_menufile_parse(fp, 0, bar, nullptr, k_recording, &finished);
    std::fclose(fp);
    return {result, finished};
}

TEST(WtkMenuFileParse, BuildsEachBlockAtItsEndInFileOrder)
{
    FILE *fp = std::fopen(fixture("scene_mn").c_str(), "r");
    ASSERT_NE(fp, nullptr);
    g_recorder = Recorder();
    bool finished = false;
    // The bar is built first and gets 1000. The three blocks after it take 1001 to 1003, yet the
    // result stays the bar's window.
    EXPECT_EQ(wtk_menufile_parse(fp, 0, "scene", nullptr, k_recording, &finished), 1000) << "the bar";
    std::fclose(fp);
    EXPECT_TRUE(finished);
    // The submenu stands between the two pull-downs because calls follow the order of the blocks
    // in the file, not the order of the titles in the bar.
    std::vector<std::string> expected = {
        "bar scene : 0/File/File 0/Edit/Edit",
        "pulldown scene File: 0/Open/open-action 2/Wrap/wrap-action 3// 1/More/more",
        "submenu scene more: 0/Deep/deep-action",
        "pulldown scene Edit: 0/Undo/undo-action",
    };
    EXPECT_EQ(g_recorder.calls, expected);
}

TEST(WtkMenuFileParse, EmptyBlocksBuildNothingAndNoBarGivesZero)
{
    // The block of another bar is skipped whole, its item line included.
    Parsed none = parse_text("BAR other\n{\nF.EXEC \"a\" \"b\"\n}\n");
    EXPECT_EQ(none.result, 0);
    EXPECT_TRUE(g_recorder.calls.empty());
    // A block without items makes no builder call, so even the wanted bar is not built and the
    // result stays 0.
    Parsed empty = parse_text("BAR scene\n{\n}\nMENU File\n{\n}\n");
    EXPECT_EQ(empty.result, 0);
    EXPECT_TRUE(g_recorder.calls.empty());
    Parsed missing = parse_text("");
    EXPECT_EQ(missing.result, 0);
    EXPECT_TRUE(missing.finished);
}

TEST(WtkMenuFileParse, ARefusedBlockEndsReadingAtItsClosingLine)
{
    g_recorder = Recorder();
    std::string text = "BAR scene\n{\nF.MENU \"File\" \"File\"\n}\nMENU File\n{\nF.EXEC \"a\" \"a\"\n}\n"
                       "MENU Gone\n{\nF.EXEC \"b\" \"b\"\n}\nMENU File\n{\nF.EXEC \"c\" \"c\"\n}\n";
    FILE *fp = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
    // Must come after the reset above, which would put "-" back.
    g_recorder.refuse = "Gone";
    // Starts true so that the false expected below can only come from the parser.
    bool finished = true;
    EXPECT_EQ(wtk_menufile_parse(fp, 0, "scene", nullptr, k_recording, &finished), 12);
    std::fclose(fp);
    EXPECT_FALSE(finished);
    // The bar, File and the refused Gone; the second MENU File would have been the fourth call.
    EXPECT_EQ(g_recorder.calls.size(), 3u) << "nothing after the refused block";
}

// The faulty files under Xvfb with the real constructors: each ends
// reading with the number of its faulty line.
class WtkMenuFile : public WtkArea {};

TEST_F(WtkMenuFile, FaultyFilesGiveTheirLineNumbers)
{
    struct Case {
        const char *file;
        int line;
    } cases[] = {
        {"fault_quotes_mn", 8},             // F.EXEC "Save" without the action
        {"fault_keywordless_mn", 7},        // no keyword, no quotes
        {"fault_keyword_in_quotes_mn", 4},  // the keyword only inside quotes
        {"fault_title_mn", 8},              // "}" of a pull-down for a title the bar lacks
        {"fault_opener_mn", 12},            // "}" of a submenu without an opener
        {"fault_second_bar_mn", 5},         // a second bar line with the name
        {"fault_long_name_mn", 5},          // a title name of 120 characters
    };
    for (const Case &c : cases) {
        // All the files describe a bar called "scene", so each one has to start without the bars
        // of the file before.
        wtk_menu_reset();
        EXPECT_EQ(wtk_menufile_read(g_wtk_osd.main_window, fixture(c.file).c_str(), "scene", nullptr), c.line)
            << c.file;
    }
}

TEST_F(WtkMenuFile, UnreadablePathsGiveMinusOneAndAFifoDoesNotHang)
{
    test_files::TempDir dir;
    EXPECT_EQ(wtk_menufile_read(g_wtk_osd.main_window, (dir.path() + "/missing").c_str(), "scene", nullptr), -1);
    // Here the path is the directory itself, which exists but holds no text to read.
    EXPECT_EQ(wtk_menufile_read(g_wtk_osd.main_window, dir.path().c_str(), "scene", nullptr), -1);
    std::string fifo = dir.path() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Nobody writes to the FIFO, so an ordinary blocking open for reading would wait forever. The
    // reader must come back instead, with 0 as for a file without the bar.
    EXPECT_EQ(wtk_menufile_read(g_wtk_osd.main_window, fifo.c_str(), "scene", nullptr), 0);
}

// Never needs to run: the tests only check that its address reaches the bar and that the nodes
// carry a callback.
int on_menu(const char *)
{
    return 0;
}

// The tree below a node as text: label, action, level and button kind.
std::string tree_text(const WtkMenuNode *node)
{
    // Walks the siblings in order and puts each node's children inside its own brackets, so the
    // nesting shows in the text. Window numbers are left out because two equal trees have
    // different ones.
    std::string text;
    for (; node != nullptr; node = node->next) {
        int index = wtk_find_object(node->window, WTK_CLASS_BUTTON, nullptr);
        // -1 stands for a node whose window has no button record, which keeps the lookup from
        // indexing the objects with a negative number.
        int kind = index >= 0 ? g_wtk_objects[index].button.kind : -1;
        text += "[" + node->label + "|" + node->action + "|" + std::to_string(node->level) + "|" +
                std::to_string(kind) + "|" + std::to_string(node->on_choose != nullptr) + tree_text(node->child) +
                "]";
    }
    return text;
}

TEST_F(WtkMenuFile, ReadBarMatchesTheBarBuiltByCalls)
{
    // The same titles, items and order that the recording test expects from scene_mn; the two have
    // to change together.
    WtkMenuItem titles[] = {{WTK_MENU_EXEC, 0, "File", "File"}, {WTK_MENU_EXEC, 0, "Edit", "Edit"}};
    WtkMenuItem file[] = {{WTK_MENU_EXEC, 0, "Open", "open-action"},
                          {WTK_MENU_SWITCH, 0, "Wrap", "wrap-action"},
                          {WTK_MENU_SEPARATOR, 0, "", ""},
                          {WTK_MENU_SUBMENU, 0, "More", "more"}};
    WtkMenuItem more[] = {{WTK_MENU_EXEC, 0, "Deep", "deep-action"}};
    WtkMenuItem edit[] = {{WTK_MENU_EXEC, 0, "Undo", "undo-action"}};
    Window main = g_wtk_osd.main_window;
    int called = wtk_menu_create_bar(main, on_menu, 2, titles, "calls");
    ASSERT_GT(called, 0);
    ASSERT_GT(wtk_menu_create_pulldown(main, 4, file, "calls", "File"), 0);
    // Comes after the File pull-down, whose "more" item is the opener this submenu hangs on.
    ASSERT_GT(wtk_menu_create_submenu(main, 1, more, "calls", "more"), 0);
    ASSERT_GT(wtk_menu_create_pulldown(main, 1, edit, "calls", "Edit"), 0);

    int read = wtk_menufile_read(main, fixture("scene_mn").c_str(), "scene", on_menu);
    ASSERT_GT(read, 100) << "a window, not a line number";
    WtkMenuNode *from_calls = wtk_menu_find_bar("calls");
    WtkMenuNode *from_file = wtk_menu_find_bar("scene");
    ASSERT_NE(from_calls, nullptr);
    ASSERT_NE(from_file, nullptr);
    EXPECT_EQ(g_wtk_menu.bar_count, 2) << "the other bar of the file is not built";
    // Covers labels, actions, levels, button kinds and callbacks of the whole tree in one
    // comparison.
    EXPECT_EQ(tree_text(from_file), tree_text(from_calls));
    EXPECT_EQ(from_file->callback, on_menu);
    EXPECT_EQ(wtk_get_parent(win(read)), main);
    int x = 0, y = 0, w = 0, h = 0, cx = 0, cy = 0, cw = 0, ch = 0;
    geometry(win(read), &x, &y, &w, &h);
    geometry(win(called), &cx, &cy, &cw, &ch);
    // Only the sizes are compared; the positions are fetched because geometry returns them as
    // well.
    EXPECT_EQ(w, cw);
    EXPECT_EQ(h, ch);
}

}  // namespace
