// Selectors and button bars: the rules of lines, trees, names and typed
// paths without a server, then button bars and a file selector's record
// under Xvfb.
#include "tests/toolkit/wtk_screen.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "support/memory.h"
#include "tests/tools/temp_dir.h"

namespace {


// Copies the returned C string and frees it, so cases can compare by value. A null result becomes
// "(null)", which keeps "no line here" apart from an empty line, given as "".
std::string line_at(const char *text, int y, int *line)
{
    char *copy = wtk_sel_line_at(text, y, 10, line);
    std::string got = copy != nullptr ? copy : "(null)";
    std::free(copy);
    return got;
}

TEST(WtkSelLines, LineAtAPosition)
{
    g_wtk_font.line_height = 13;
    struct Case {
        const char *text;
        int y;
        const char *want;
        int line;
    } cases[] = {
        {"a_pf\nb_pf\n", 10, "a_pf", 0},   {"a_pf\nb_pf\n", 22, "a_pf", 0}, {"a_pf\nb_pf\n", 23, "b_pf", 1},
        {"a_pf\nb_pf\n", 36, "(null)", -1}, {"a_pf\nb_pf", 23, "b_pf", 1},  {"", 10, "(null)", -1},
        {"a_pf\n", 9, "(null)", -1},        {"one\n\nthree\n", 23, "", 1},
    };
    for (const Case &c : cases) {
        // Set anew for each case, so a line number left by the case before cannot satisfy the
        // check.
        int line = -1;
        EXPECT_EQ(line_at(c.text, c.y, &line), c.want) << c.text << " at " << c.y;
        EXPECT_EQ(line, c.line) << c.text << " at " << c.y;
    }
    // A null text gives null, and the pointer for the line number may be null as well.
    EXPECT_EQ(wtk_sel_line_at(nullptr, 10, 10, nullptr), nullptr);
}

TEST(WtkSelLines, TreeOfComponentsAndSubdirectories)
{
    // Each path component stands one blank deeper than its parent, and the subdirectories one
    // deeper than the last component. A closing slash adds no component: "/tmp/" and "/x/y" both
    // end at their last name.
    EXPECT_EQ(wtk_sel_tree_text("/tmp/", {"a", "b"}), "/\n|_tmp\n |_a\n |_b\n");
    EXPECT_EQ(wtk_sel_tree_text("/", {"bin", "tmp"}), "/\n|_bin\n|_tmp\n");
    EXPECT_EQ(wtk_sel_tree_text("/x/y", {}), "/\n|_x\n |_y\n");
    // Names as they are: blanks after the bar stay the name's own.
    EXPECT_EQ(wtk_sel_tree_text("/ a/", {" b"}), "/\n|_ a\n |_ b\n");
}

TEST(WtkSelNames, ListableNames)
{
    // A name is refused when it is empty, "." or "..", holds a control character such as a line
    // feed, tab or 0x7f, or is longer than 255 bytes. Blanks and bytes above 0x7f, such as 0xe9,
    // are accepted. The pair of 255 and 256 letters pins the limit from both sides.
    struct Case {
        std::string name;
        bool listable;
    } cases[] = {
        {"a_pf", true},  {" spaced ", true}, {"caf\xe9", true},          {".", false},
        {"..", false},   {"", false},        {"line\nfeed_pf", false}, {"tab\tname", false},
        {"del\x7f", false}, {std::string(255, 'n'), true}, {std::string(256, 'n'), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wtk_sel_listable(c.name.c_str()), c.listable) << c.name;
}

TEST(WtkSelNames, AnOverlongFileNameIsRefusedWhole)
{
    wtk_sel_take_file_name("a_pf");
    EXPECT_STREQ(g_wtk_sel.file_name, "a_pf");
    // 255 characters is the longest name that is stored; it comes back complete.
    std::string longest(255, 'n');
    wtk_sel_take_file_name(longest.c_str());
    EXPECT_EQ(g_wtk_sel.file_name, longest);
    std::string too_long(256, 'm');
    testing::internal::CaptureStdout();
    // One character more leaves the stored name empty instead of cut to 255. The earlier long name
    // is gone too, so a refused name cannot be mistaken for the previous one. The report on
    // standard output mentions the length, 256.
    wtk_sel_take_file_name(too_long.c_str());
    std::string report = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(g_wtk_sel.file_name, "");
    EXPECT_NE(report.find("256"), std::string::npos) << report;
}

TEST(WtkSelPaths, TypedPathsTakenApart)
{
    struct Case {
        const char *typed;
        int kind;  // 0 nothing there, 1 a directory, 2 a file
        const char *dir, *pattern, *file;
    } cases[] = {
        {"/tmp/*.c", 0, "/tmp/", "*.c", ""},
        {"/x", 0, "/", "x", ""},
        {"*_pf", 0, "/shown/", "*_pf", ""},
        {"/tmp", 1, "/tmp/", "*", ""},
        {"/", 1, "/", "*", ""},
        {"/tmp/a_pf", 2, "/tmp/", "", "a_pf"},
        {"a_pf", 2, "/shown/", "", "a_pf"},
    };
    for (const Case &c : cases) {
        WtkSelTypedPath typed = wtk_sel_parse_path(c.typed, c.kind, "/shown");
        EXPECT_EQ(typed.dir, c.dir) << c.typed;
        EXPECT_EQ(typed.pattern, c.pattern) << c.typed;
        EXPECT_EQ(typed.file, c.file) << c.typed;
    }
    EXPECT_EQ(wtk_sel_parse_path("a_pf", 2, "/shown").path, "/shown/a_pf");
    // Blanks and tabs around the path and a closing slash are removed, but the result never
    // shrinks below "/": blank input and "/" itself both give the root.
    EXPECT_EQ(wtk_sel_clean_path("  /tmp/sub/ \t"), "/tmp/sub");
    EXPECT_EQ(wtk_sel_clean_path("   "), "/");
    EXPECT_EQ(wtk_sel_clean_path("/"), "/");
    // A path of 502 characters, 1 + 300 + 1 + 200, must still be split at its last slash with the
    // 200 letters of the pattern kept complete.
    std::string long_path = "/" + std::string(300, 'd') + "/" + std::string(200, 'e');
    EXPECT_EQ(wtk_sel_parse_path(long_path, 0, "/").pattern, std::string(200, 'e'));
}

// ---- Under Xvfb ----

constexpr int CW = 8, LH = 13;

// Builds bars inside the work area and reads the toolkit's object records. The expected sizes
// follow from the fixture's 8x13 font: CW is the width of a character and LH the height of a line.
class WtkSelAndBars : public WtkArea {
protected:
    int bar_of(WtkButtonBarSpec &spec, int count, const char *const *labels)
    {
        // Initialising comes first because it fills the spec with defaults, which the lines below
        // then replace. It returns the bar's height: 2 * 13 + 12 = 38.
        EXPECT_EQ(wtk_buttonbar_init(&spec), 2 * LH + 12);
        spec.parent = area_;
        spec.count = count;
        // The loop writes the entire label array whatever the count, so no default label such as
        // "Quit" survives in an unused place.
        for (int i = 0; i < WTK_BAR_MAX_BUTTONS; i++)
            spec.labels[i] = labels != nullptr ? labels[i] : nullptr;
        // These arguments are applied to the next object created, the bar. It is tied left, right
        // and top; no bottom edge is given, and its height is the one that initialising returned.
        wtk_set_arg(WTK_ARG_LEFT, 0);
        wtk_set_arg(WTK_ARG_RIGHT, 0);
        wtk_set_arg(WTK_ARG_TOP, 0);
        return wtk_buttonbar_create(&spec);
    }
    const WtkObject &record(int window)
    {
        // The result refers into the object table, which can move when objects are created. Look
        // the record up again after creating something instead of keeping the reference. The
        // window must belong to an existing object.
        return g_wtk_objects[wtk_find_object(win(window), WTK_CLASS_ANY, nullptr)];
    }
};

TEST_F(WtkSelAndBars, DefaultsAndOneButton)
{
    WtkButtonBarSpec spec;
    wtk_buttonbar_init(&spec);
    EXPECT_EQ(spec.count, 2);
    EXPECT_STREQ(spec.labels[0], "Quit");
    EXPECT_STREQ(spec.labels[1], "Help");
    EXPECT_EQ(spec.labels[2], nullptr);
    // The remaining elements are null, as the language zero-fills the rest of the array.
    const char *labels[WTK_BAR_MAX_BUTTONS] = {"Only"};
    int bar = bar_of(spec, 1, labels);
    ASSERT_GT(bar, 0);
    EXPECT_EQ(record(bar).height, 2 * LH + 12);
    ASSERT_GT(spec.buttons[0], 0);
    const WtkObject &only = record(spec.buttons[0]);
    // Right-aligned: its right edge 2 x margin + bevel inside the bar's.
    EXPECT_EQ(only.x + only.width, record(bar).width - 9);
    // A place without a button holds window 0.
    EXPECT_EQ(spec.buttons[1], 0);
}

TEST_F(WtkSelAndBars, CountsOutsideTheArraysAreHeldAndNullLabelsEmpty)
{
    WtkButtonBarSpec spec;
    const char *labels[WTK_BAR_MAX_BUTTONS] = {"A", nullptr, "C"};
    // 25 is more than the spec's arrays hold, so creation stops at WTK_BAR_MAX_BUTTONS and the
    // loop below finds a button in every place.
    ASSERT_GT(bar_of(spec, 25, labels), 0);
    for (int i = 0; i < WTK_BAR_MAX_BUTTONS; i++) {
        ASSERT_GT(spec.buttons[i], 0) << i;
        const WtkLabel *label = wtk_get_text(win(spec.buttons[i]));
        ASSERT_NE(label, nullptr);
        // A button made from a null label may keep either a null or an empty text; both are read
        // as "".
        EXPECT_STREQ(label->text != nullptr ? label->text : "", i == 0 ? "A" : (i == 2 ? "C" : "")) << i;
    }
    WtkButtonBarSpec none;
    // A negative count gives a bar without buttons, not a failure.
    int bar = bar_of(none, -3, labels);
    ASSERT_GT(bar, 0);
    for (int window : none.buttons)
        EXPECT_EQ(window, 0);
}

TEST_F(WtkSelAndBars, ThreeButtonsEndEquallyWide)
{
    WtkButtonBarSpec spec;
    const char *labels[WTK_BAR_MAX_BUTTONS] = {"A", "Middle one", "C"};
    ASSERT_GT(bar_of(spec, 3, labels), 0);
    int width = record(spec.buttons[1]).width;
    // "Middle one" has 10 characters, so the widest button needs at least 10 * 8 = 80 pixels. The
    // two short ones must then match its width.
    EXPECT_GE(width, 10 * CW);
    EXPECT_EQ(record(spec.buttons[0]).width, width);
    EXPECT_EQ(record(spec.buttons[2]).width, width);
}

TEST_F(WtkSelAndBars, FileSelectorRecordHoldsWindowsAndSurvivesGrowth)
{
    test_files::TempDir dir;
    dir.write("a_pf", "");
    WtkButtonSpec specs[6] = {};
    for (WtkButtonSpec &s : specs)
        s.label = "B";
    WtkMargins edges = {10, 10, 10, 10};
    int selector = wtk_sel_create_file(win(area_), WTK_FRAME_RAISED, 6, specs, &edges,
                                       {{"Path", "Files", "Selection", "Dirs"}});
    ASSERT_GT(selector, 0);
    WtkSelBox *box = wtk_sel_find(win(selector));
    ASSERT_NE(box, nullptr);
    // Six button specs are passed but the selector takes four, and the fifth spec's window stays
    // 0.
    EXPECT_EQ(box->button_count, 4);
    EXPECT_EQ(specs[4].window, 0);
    // A selector is created hidden; opening it is a separate step.
    EXPECT_FALSE(mapped(win(selector)));
    // Objects made after it move the table; the record names windows only.
    for (int i = 0; i < 50; i++)
        button(area_, WTK_BUTTON_PUSH, "more");
    EXPECT_EQ(wtk_sel_open_file(win(selector), "", dir.path().c_str(), "*_pf"), 0);
    // Each listed name ends with a line feed, so one match gives "a_pf\n" and an empty listing
    // gives "".
    EXPECT_EQ(wtk_sel_text_of(box->file_canvas), "a_pf\n");
    // The caller owns the returned string and releases it with mem_free. No file has been chosen
    // yet, so it holds the directory with a closing slash.
    char *file = wtk_sel_get_file(win(selector));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::string(file), dir.path() + "/");
    mem_free(&file);
    // Directories only: no files, and the selection line even when empty.
    EXPECT_EQ(wtk_sel_open_file(win(selector), "", dir.path().c_str(), "/"), 0);
    EXPECT_EQ(wtk_sel_text_of(box->file_canvas), "");
    EXPECT_EQ(wtk_sel_text_of(box->path_line), dir.path() + "/");
    // An unreadable directory makes the call return -1 and leaves the path line at the last
    // listing that worked.
    EXPECT_EQ(wtk_sel_open_file(win(selector), "", dir.file("missing").c_str(), "*"), -1);
    EXPECT_EQ(wtk_sel_text_of(box->path_line), dir.path() + "/");
    // The work area is a container without a selector record, so opening it fails with -1 and
    // asking for its file gives null.
    EXPECT_EQ(wtk_sel_open_file(win(area_), "", "/", "*"), -1);
    EXPECT_EQ(wtk_sel_get_file(win(area_)), nullptr);
    // List operations refuse a file selector: the record's kind counts, not just its existence.
    EXPECT_EQ(wtk_sel_fill_list(win(selector), nullptr, 0, 1, ""), -1);
    EXPECT_EQ(wtk_sel_mark_list_item(win(selector), 0, 1), -1);
}

TEST_F(WtkSelAndBars, MarkedListItemsSwapTheirColoursOnceAndBack)
{
    WtkButtonSpec specs[1] = {};
    specs[0].label = "Apply";
    WtkMargins edges = {10, 10, 10, 10};
    int selector = wtk_sel_create_list(win(area_), WTK_FRAME_RAISED, 1, specs, &edges, {{"List", "Choice"}});
    ASSERT_GT(selector, 0);
    // The null in the middle leaves item 1 without a button, while "third" keeps index 2.
    const char *texts[3] = {"first", nullptr, "third"};
    ASSERT_EQ(wtk_sel_fill_list(win(selector), texts, 3, 1, ""), 0);
    WtkSelBox *box = wtk_sel_find(win(selector));
    ASSERT_NE(box, nullptr);
    // The colours are copied before any marking, because later checks compare the changed record
    // with the original pair.
    const unsigned long fg = record(static_cast<int>(box->item_windows[2])).fg;
    const unsigned long bg = record(static_cast<int>(box->item_windows[2])).bg;
    ASSERT_NE(fg, bg);
    // Marking twice swaps once; unmarking gives the item its own colours.
    const std::pair<int, bool> steps[] = {{1, true}, {1, true}, {0, false}, {0, false}};
    // The first mark swaps the colours, and the second must not swap them back. The first unmark
    // restores them, and the second must not swap them again. Item 0 is checked in each round to
    // show that marking item 2 leaves it alone.
    for (auto [marked, swapped] : steps) {
        EXPECT_EQ(wtk_sel_mark_list_item(win(selector), 2, marked), 0);
        const WtkObject &item = record(static_cast<int>(box->item_windows[2]));
        EXPECT_EQ(item.fg, swapped ? bg : fg) << marked;
        EXPECT_EQ(item.bg, swapped ? fg : bg) << marked;
        EXPECT_EQ(record(static_cast<int>(box->item_windows[0])).bg, bg);
    }
    // No button for a null text, no item outside the filling.
    for (int item : {1, -1, 3})
        EXPECT_EQ(wtk_sel_mark_list_item(win(selector), item, 1), -1) << item;
    // A new filling starts unmarked.
    EXPECT_EQ(wtk_sel_mark_list_item(win(selector), 0, 1), 0);
    // Item 0 is marked when the list is filled again. Its button must come back with the plain
    // background, and the unmark that follows must find nothing to swap; a mark remembered from
    // the old filling would turn the colours round there.
    ASSERT_EQ(wtk_sel_fill_list(win(selector), texts, 3, 1, ""), 0);
    EXPECT_EQ(record(static_cast<int>(box->item_windows[0])).bg, bg);
    EXPECT_EQ(wtk_sel_mark_list_item(win(selector), 0, 0), 0);
    EXPECT_EQ(record(static_cast<int>(box->item_windows[0])).bg, bg);
}

}  // namespace

namespace {

TEST_F(WtkSelAndBars, DirectorySelectorListsTheTreeOnly)
{
    test_files::TempDir dir;
    dir.make_dir("b");
    // The directories are made in the order b, a, so a tree that merely follows the order of
    // creation would fail the comparison below.
    dir.make_dir("a");
    dir.write("f_pf", "");
    WtkButtonSpec spec{};
    spec.label = "OK";
    WtkMargins edges = {10, 10, 10, 10};
    int selector = wtk_sel_create_dir(win(area_), WTK_FRAME_RAISED, 1, &spec, &edges, {{"Path", "Tree", "Choice"}});
    ASSERT_GT(selector, 0);
    WtkSelBox *box = wtk_sel_find(win(selector));
    ASSERT_NE(box, nullptr);
    // This kind of selector has no file canvas, which the record shows as window 0.
    EXPECT_EQ(box->file_canvas, 0u);
    EXPECT_EQ(wtk_sel_open_dir(win(selector), dir.path().c_str()), 0);
    EXPECT_EQ(wtk_sel_text_of(box->path_line), dir.path() + "*");
    std::string tree = wtk_sel_text_of(box->tree_canvas);
    EXPECT_NE(tree.find("|_a\n"), std::string::npos) << tree;
    EXPECT_LT(tree.find("|_a\n"), tree.find("|_b\n")) << tree;
    EXPECT_EQ(tree.find("f_pf"), std::string::npos) << tree;
}

}  // namespace

namespace {

// The end of an edit of the path line: its text stored, its callbacks run.
void type_path(const WtkSelBox *box, const std::string &text)
{
    wtk_text_set(box->path_line, {10, 0, const_cast<char *>(text.c_str())});
    int index = wtk_find_object(box->path_line, WTK_CLASS_FIELD, nullptr);
    ASSERT_GE(index, 0);
    // The callbacks are run directly on the field's record, so no key events or pumping are
    // needed.
    wtk_run_callbacks(index, 0);
}

TEST_F(WtkSelAndBars, TypedPathsList)
{
    test_files::TempDir dir;
    dir.write("a_pf", "");
    dir.write("b.c", "");
    dir.make_dir("sub");
    dir.write("sub/c_pf", "");
    WtkButtonSpec spec{};
    spec.label = "OK";
    WtkMargins edges = {10, 10, 10, 10};
    int selector = wtk_sel_create_file(win(area_), WTK_FRAME_RAISED, 1, &spec, &edges,
                                       {{"Path", "Files", "Selection", "Dirs"}});
    WtkSelBox *box = wtk_sel_find(win(selector));
    ASSERT_NE(box, nullptr);
    // The first listing gives the selector a directory and pattern to start from; the cases below
    // change them step by step.
    ASSERT_EQ(wtk_sel_open_file(win(selector), "", dir.path().c_str(), "*_pf"), 0);
    std::string d = dir.path() + "/";
    struct Case {
        std::string typed, path, files, selection;
    } cases[] = {
        {d + "*.c", d + "*.c", "b.c\n", d},
        {"*_pf", d + "*_pf", "a_pf\n", d},
        {d + "sub/", d + "sub/*", "c_pf\n", d + "sub/"},
        // An existing file is chosen; the path line keeps the listing's.
        {d + "sub/c_pf", d + "sub/*", "c_pf\n", d + "sub/c_pf"},
        // A directory that cannot be read: the last path line and the
        // selection line come back.
        {d + "missing/x*", d + "sub/*", "c_pf\n", d + "sub/c_pf"},
    };
    // The cases share one selector and depend on their order. "*_pf" names no directory and is
    // resolved against the one the first case left shown. The unreadable "missing/x*" must bring
    // back the listing of sub and the file chosen by the case before it.
    for (const Case &c : cases) {
        type_path(box, c.typed);
        EXPECT_EQ(wtk_sel_text_of(box->path_line), c.path) << c.typed;
        EXPECT_EQ(wtk_sel_text_of(box->file_canvas), c.files) << c.typed;
        EXPECT_EQ(wtk_sel_text_of(box->selection_line), c.selection) << c.typed;
    }
    // Nothing named x is expected in the root, so "/x" is split into directory "/" and pattern
    // "x". The path line joins them without doubling the slash.
    type_path(box, "/x");
    EXPECT_EQ(wtk_sel_text_of(box->path_line), "/x");
    EXPECT_EQ(box->shown_dir, "/");
}

}  // namespace
