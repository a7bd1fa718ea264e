// Menus: the pull-down width rule, title positions, the depth counter of
// the name search, the constructors' refusals, the levels that submenus
// open at, the bar's callback and the eleventh bar.
#include "tests/toolkit/wtk_screen.h"

#include <string>
#include <vector>

namespace {

// Checks the menus from their arithmetic up to whole menus on a screen. The width, title and tree
// tests need no display: they call the helpers on plain numbers and on nodes linked by hand. The
// WtkMenus tests build a bar, hang pull-downs and submenus on it by bar name and opener action,
// and press buttons through wtk_button_activate(). What is open or pressed is read back from
// g_wtk_menu, indexed by level, and the actions handed to the bar's callback collect in g_actions.
TEST(WtkMenuWidth, EachWiderEntrySetsTheWidthPlusTwoBevels)
{
    // The running width starts at 0, and an entry is compared with a width that already includes
    // the bevels. The result therefore depends on the order: 50 then 54 gives 56, but 54 then 50
    // would give 60.
    struct Case {
        std::vector<int> widths;
        int bevel;
        int expected;
    } cases[] = {
        {{50, 54, 40}, 3, 56},  // 54 is not wider than 56
        {{40, 50}, 3, 56},      // 46, then 50 + 6
        {{40, 46}, 3, 46},      // 46 equals the running width
        {{30}, 0, 30},
        {{}, 3, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wtk_menu_entry_width(c.widths.data(), static_cast<int>(c.widths.size()), c.bevel), c.expected)
            << c.widths.size() << " entries, bevel " << c.bevel;
}

TEST(WtkMenuTitleTop, CentredInTheBarRoundedHalfAwayFromZero)
{
    // The font record is shared by the whole process, so its line height is put back at the end.
    int saved = g_wtk_font.line_height;
    // The title takes 1.1 times the line height plus two bevels and two margins: 13 gives 14.3 + 4
    // = 18.3. Halves round away from zero on both sides, so 3.5 becomes 4 and -3.5 becomes -4.
    struct Case {
        int line_height, bar_height, bevel, margin, expected;
    } cases[] = {
        {13, 23, 2, 0, 2},   // (23 - 18.3) / 2 = 2.35
        {15, 26, 2, 0, 3},   // (26 - 20.5) / 2 = 2.75
        {10, 20, 1, 0, 4},   // (20 - 13) / 2 = 3.5
        {10, 6, 1, 0, -4},   // -3.5
        {10, 23, 1, 1, 4},   // (23 - 15) / 2
    };
    for (const Case &c : cases) {
        g_wtk_font.line_height = c.line_height;
        EXPECT_EQ(wtk_menu_title_top(c.bar_height, c.bevel, c.margin), c.expected)
            << "line height " << c.line_height << ", bar " << c.bar_height;
    }
    g_wtk_font.line_height = saved;
}

// Titles A and B; A's pull-down holds a1 and a2, a2's submenu c1, c1's d1.
class WtkMenuTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Node i gets window 100 + i, so window 105 is d1.
        const char *names[] = {"A", "B", "a1", "a2", "c1", "d1"};
        for (int i = 0; i < 6; i++) {
            nodes_[i].action = names[i];
            nodes_[i].window = static_cast<Window>(100 + i);
        }
        nodes_[0].next = &nodes_[1];
        nodes_[0].child = &nodes_[2];
        nodes_[2].next = &nodes_[3];
        nodes_[3].child = &nodes_[4];
        nodes_[4].child = &nodes_[5];
    }
    WtkMenuNode nodes_[6];
};

TEST_F(WtkMenuTree, DepthEndsAtTheOpenersPullDownLevelPlusTwo)
{
    struct Case {
        const char *name;
        int node;
        int depth;
    } cases[] = {
        {"B", 1, 2}, {"A", 0, 2}, {"a1", 2, 3}, {"a2", 3, 3}, {"c1", 4, 4}, {"d1", 5, 5}, {"zz", -1, 1},
    };
    for (const Case &c : cases) {
        int depth = 1;
        WtkMenuNode *found = wtk_menu_find_name(&nodes_[0], c.name, &depth);
        EXPECT_EQ(found, c.node < 0 ? nullptr : &nodes_[c.node]) << c.name;
        EXPECT_EQ(depth, c.depth) << c.name;
    }
}

TEST_F(WtkMenuTree, WindowSearchLooksAtChildrenFirst)
{
    EXPECT_EQ(wtk_menu_find_window(&nodes_[0], 105), &nodes_[5]);
    EXPECT_EQ(wtk_menu_find_window(&nodes_[0], 101), &nodes_[1]);
    // Title A and the deepest node now share window 100. The deepest one is returned, because a
    // node's children are searched before the node itself.
    nodes_[5].window = 100;  // a child with its parent title's window
    EXPECT_EQ(wtk_menu_find_window(&nodes_[0], 100), &nodes_[5]);
    EXPECT_EQ(wtk_menu_find_window(&nodes_[0], 999), nullptr);
}

std::vector<std::string> g_actions;

int record_action(const char *action)
{
    g_actions.push_back(action);
    // An unusual value, so a test can recognise it when wtk_button_activate() passes the
    // callback's result through.
    return 4;
}

// A bar of two titles under the work area's main window; bevel 2.
class WtkMenus : public WtkArea {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WtkArea::SetUp());
        // The list is global and would otherwise still hold the actions of an earlier test.
        g_actions.clear();
        wtk_set_arg(WTK_ARG_BEVEL, 2);
        wtk_set_arg(WTK_ARG_MARGIN, 0);
        wtk_set_arg(WTK_ARG_LEFT, 0);
        wtk_set_arg(WTK_ARG_TOP, 0);
        wtk_set_arg(WTK_ARG_RIGHT, 0);
        wtk_set_arg(WTK_ARG_HEIGHT, 23);
        // Creating the bar uses up the arguments above and writes each title's window into
        // titles_, which the tests then use to find the buttons. Pull-downs find the bar by the
        // name "bar" and their title by its action.
        bar_ = wtk_menu_create_bar(win(main_window_), record_action, 2, titles_, "bar");
    }

    const WtkObject &record(int window)
    {
        return g_wtk_objects[wtk_find_object(win(window), WTK_CLASS_ANY, nullptr)];
    }
    int index_of(int window) { return wtk_find_object(win(window), WTK_CLASS_BUTTON, nullptr); }
    // Counts how often a function is registered on a window's object, so a duplicate shows as 2
    // and not merely as present.
    int callbacks_of(int window, WtkCallback fn)
    {
        const WtkObject &o = record(window);
        int count = 0;
        for (int i = 0; i < o.callback_count; i++)
            count += o.callback_fn[i] == fn;
        return count;
    }

    WtkMenuItem titles_[2] = {{WTK_MENU_SUBMENU, 0, "File", "File"}, {WTK_MENU_SUBMENU, 0, "Help", "Help"}};
    int bar_ = 0;
};

TEST_F(WtkMenus, TitlesStartThreeBevelsInAndTwoBevelsApart)
{
    ASSERT_GT(bar_, 0);
    const WtkObject &file = record(titles_[0].window);
    const WtkObject &help = record(titles_[1].window);
    // With bevel 2, three bevels are 6, and the gap to the next title is 4.
    EXPECT_EQ(file.x, 6);
    EXPECT_EQ(file.y, wtk_menu_title_top(23, 2, 0));
    EXPECT_EQ(help.x, file.x + file.width + 4);
    EXPECT_EQ(help.y, file.y);
    EXPECT_EQ(file.button.kind, WTK_BUTTON_MENU);
    // A menu button is reported as -1, any other object, such as the bar, as 0.
    EXPECT_EQ(wtk_menu_is_button(win(titles_[1].window)), -1);
    EXPECT_EQ(wtk_menu_is_button(win(bar_)), 0);
}

TEST_F(WtkMenus, PullDownIsAsWideAsTheRuleAndHangsUnderItsTitle)
{
    WtkMenuItem entries[] = {{WTK_MENU_EXEC, 0, "Open", "o"}, {WTK_MENU_SWITCH, 0, "Wrap", "w"},
                             {WTK_MENU_SEPARATOR, 0, "ignored", "s"}};
    int pulldown = wtk_menu_create_pulldown(win(main_window_), 3, entries, "bar", "File");
    ASSERT_GT(pulldown, 0);
    std::vector<int> widths;
    for (const WtkMenuItem &e : entries)
        widths.push_back(record(e.window).width);
    const WtkObject &p = record(pulldown);
    const WtkObject &title = record(titles_[0].window);
    // Open 4 x 8 + 2 x (4 + 2) = 44; Wrap, a check button, 6 characters more: 92; W = 96.
    EXPECT_EQ(p.width, 96 + 4);
    for (int width : widths)
        EXPECT_EQ(width, 96);
    const WtkObject &last = record(entries[2].window);
    // The last entry's bottom edge plus the lower bevel.
    EXPECT_EQ(p.height, 2 + last.y + last.height);
    EXPECT_EQ(p.x, title.x);
    EXPECT_EQ(p.y, title.y + title.height);
    EXPECT_EQ(record(entries[1].window).button.kind, WTK_BUTTON_CHECK);
    EXPECT_EQ(record(entries[2].window).button.kind, WTK_BUTTON_SEPARATOR);
    // One pixel separates an entry from the one above it.
    EXPECT_EQ(record(entries[1].window).y, record(entries[0].window).y + record(entries[0].window).height + 1);
    // Building a pull-down does not show it; pressing its title does.
    EXPECT_FALSE(mapped(win(pulldown)));
}

TEST_F(WtkMenus, ConstructorsRefuseAMissingBarTitleOrOpenerAndNoEntries)
{
    WtkMenuItem entry[] = {{WTK_MENU_SUBMENU, 0, "More", "more"}};
    EXPECT_EQ(wtk_menu_create_pulldown(win(main_window_), 1, entry, "nobar", "File"), 0);
    EXPECT_EQ(wtk_menu_create_pulldown(win(main_window_), 1, entry, "bar", "Nothing"), 0);
    EXPECT_EQ(wtk_menu_create_pulldown(win(main_window_), 0, entry, "bar", "File"), 0);
    // The refused calls have left no opening callback on the title.
    EXPECT_EQ(callbacks_of(titles_[0].window, wtk_menu_open_level1), 0);
    // This one has to succeed: its entry "more" is the opener that the submenu calls below look
    // for, so that each of them fails for its own reason.
    ASSERT_GT(wtk_menu_create_pulldown(win(main_window_), 1, entry, "bar", "File"), 0);
    WtkMenuItem sub[] = {{WTK_MENU_EXEC, 0, "Deep", "deep"}};
    EXPECT_EQ(wtk_menu_create_submenu(win(main_window_), 1, sub, "nobar", "more"), 0);
    EXPECT_EQ(wtk_menu_create_submenu(win(main_window_), 1, sub, "bar", "less"), 0);
    EXPECT_EQ(wtk_menu_create_submenu(win(main_window_), 0, sub, "bar", "more"), 0);
    EXPECT_EQ(wtk_menu_create_bar(win(main_window_), record_action, 0, titles_, "empty"), 0);
}

// A chain of submenus: each level's first entry opens the next.
TEST_F(WtkMenus, SubmenusOpenAtTheirLevelsUpToFive)
{
    WtkMenuItem level1[] = {{WTK_MENU_SUBMENU, 0, "L2", "L2"}};
    ASSERT_GT(wtk_menu_create_pulldown(win(main_window_), 1, level1, "bar", "File"), 0);
    WtkCallback opens[] = {wtk_menu_open_level2, wtk_menu_open_level3, wtk_menu_open_level4, wtk_menu_open_level5};
    // Kept outside the loop, because a submenu's entry is the opener of the next one and its
    // window is read in the next pass and after the loop.
    WtkMenuItem items[5][1];
    std::string names[6] = {"L2", "L3", "L4", "L5", "L6", "L7"};
    for (int k = 0; k < 5; k++) {
        items[k][0] = {WTK_MENU_SUBMENU, 0, names[k + 1].c_str(), names[k + 1].c_str()};
        int submenu = wtk_menu_create_submenu(win(main_window_), 1, items[k], "bar", names[k].c_str());
        ASSERT_GT(submenu, 0) << names[k];
        int opener = k == 0 ? level1[0].window : items[k - 1][0].window;
        int opening = 0;
        for (WtkCallback open : opens)
            opening += callbacks_of(opener, open);
        // All four opening functions are counted together, so a wrong level shows up as well as a
        // missing one. L2 to L5 get one each, opens[0] to opens[3]; at k = 4 the opener is L6 and
        // gets none.
        EXPECT_EQ(opening, k < 4 ? 1 : 0) << names[k];
        if (k < 4) {
            EXPECT_EQ(callbacks_of(opener, opens[k]), 1) << names[k];
        }
    }
    // In the level-5 submenu (entries of level 6) the opener L6 is an exec
    // entry: it selects its level, closes the menus and calls the bar back.
    EXPECT_EQ(callbacks_of(items[3][0].window, wtk_menu_select_level), 1);
    EXPECT_EQ(callbacks_of(items[3][0].window, wtk_menu_close_all), 1);
    EXPECT_EQ(callbacks_of(items[3][0].window, wtk_menu_run_entry), 1);
    // L5 still opens a submenu, so pressing it must not close the menus it hangs from.
    EXPECT_EQ(callbacks_of(items[2][0].window, wtk_menu_close_all), 0);
    // Entries below the sixth level select no level.
    EXPECT_EQ(callbacks_of(items[4][0].window, wtk_menu_select_level), 0);
}

TEST_F(WtkMenus, AnEntryClosesEveryLevelAndHandsItsActionToTheBar)
{
    WtkMenuItem entries[] = {{WTK_MENU_EXEC, 0, "Open", "open-action"}, {WTK_MENU_SELECTOR, 0, "Pick", "pick"}};
    int pulldown = wtk_menu_create_pulldown(win(main_window_), 2, entries, "bar", "File");
    ASSERT_GT(pulldown, 0);
    // The loop has to be started and the pending events handled before buttons are pressed.
    wtk_main_loop_start();
    pump();
    wtk_button_activate(index_of(titles_[0].window));
    // Index 1 is the level of the pull-downs; submenus take the higher ones.
    EXPECT_EQ(g_wtk_menu.open[1], win(pulldown));
    EXPECT_TRUE(wtk_menu_any_open());
    // The result of record_action() comes back through the press, although the menus were closed
    // on the way.
    EXPECT_EQ(wtk_button_activate(index_of(entries[0].window)), 4);
    EXPECT_EQ(g_actions, std::vector<std::string>{"open-action"});
    EXPECT_EQ(g_wtk_menu.open[1], 0u);
    EXPECT_FALSE(wtk_menu_any_open());
    EXPECT_EQ(record(pulldown).shown, 0);
    // Every level is checked, since a pressed button left behind would keep its look after the
    // menus are gone.
    for (Window pressed : g_wtk_menu.pressed)
        EXPECT_EQ(pressed, 0u);
    EXPECT_EQ(record(titles_[0].window).button.pressed, 0);
    // A selector entry without a hook only closes the menus.
    EXPECT_EQ(callbacks_of(entries[1].window, wtk_menu_run_entry), 0);
    wtk_button_activate(index_of(titles_[0].window));
    wtk_button_activate(index_of(entries[1].window));
    // Still the one action from Open: picking the selector entry has closed the menus without
    // calling the bar back.
    EXPECT_EQ(g_actions.size(), 1u);
    EXPECT_EQ(g_wtk_menu.open[1], 0u);
}

TEST_F(WtkMenus, ASecondTitleSwapsThePullDowns)
{
    WtkMenuItem file[] = {{WTK_MENU_EXEC, 0, "Open", "o"}};
    WtkMenuItem help[] = {{WTK_MENU_EXEC, 0, "About", "a"}};
    int file_menu = wtk_menu_create_pulldown(win(main_window_), 1, file, "bar", "File");
    int help_menu = wtk_menu_create_pulldown(win(main_window_), 1, help, "bar", "Help");
    wtk_main_loop_start();
    pump();
    wtk_button_activate(index_of(titles_[0].window));
    // Pressed while File is open: its pull-down is hidden and its title released before Help takes
    // over level 1.
    wtk_button_activate(index_of(titles_[1].window));
    EXPECT_EQ(record(file_menu).shown, 0);
    EXPECT_EQ(record(help_menu).shown, 1);
    EXPECT_EQ(g_wtk_menu.open[1], win(help_menu));
    EXPECT_EQ(g_wtk_menu.pressed[1], win(titles_[1].window));
    EXPECT_EQ(record(titles_[0].window).button.pressed, 0);
    // The result says whether anything was open, so the second call in a row returns 0.
    EXPECT_EQ(wtk_menu_close_all(nullptr), 1);
    EXPECT_EQ(wtk_menu_close_all(nullptr), 0);
}

TEST_F(WtkMenus, SaveUnderMarksTheAreaOnlyWithEmulatedBackingStore)
{
    WtkMenuItem file[] = {{WTK_MENU_EXEC, 0, "Open", "o"}};
    int pulldown = wtk_menu_create_pulldown(win(main_window_), 1, file, "bar", "File");
    wtk_menu_save_under(win(pulldown), 1);
    EXPECT_EQ(g_wtk_menu.slots[1].marked, 1);
    // The slot records the size of the pull-down, the area to be restored once it closes.
    EXPECT_EQ(g_wtk_menu.slots[1].width, record(pulldown).width);
    wtk_menu_restore_under(1);
    EXPECT_EQ(g_wtk_menu.slots[1].marked, 0);
    g_wtk_osd.emulate_backing_store = 0;
    wtk_menu_save_under(win(pulldown), 1);
    EXPECT_EQ(g_wtk_menu.slots[1].marked, 0);
    // Switched back on, as the setting is global.
    g_wtk_osd.emulate_backing_store = 1;
}

TEST_F(WtkMenus, AnEleventhBarEndsTheProcessWithStatusOne)
{
    // The fixture's bar is the first, so the count starts at 1 and the loop fills the table
    // exactly.
    for (int i = 1; i < WTK_MENU_MAX_BARS; i++)
        ASSERT_GT(wtk_menu_create_bar(win(area_), record_action, 1, titles_, "more"), 0);
    // GoogleTest runs this call in a child process, so the exit does not end the test program. The
    // pattern is matched against what the child writes to standard error.
    EXPECT_EXIT(wtk_menu_create_bar(win(area_), record_action, 1, titles_, "one too many"),
                ::testing::ExitedWithCode(1), "^Number of Pulldown menus exceeds maximum. Exit\n$");
}

}  // namespace
