// Module wtkmenu: menu bars, pull-downs and cascading submenus. Titles and
// entries are buttons of kind 77 (check buttons for switch entries) whose
// callbacks do the work; the event loop's press filter closes every open
// pull-down when a press lands anywhere else. Pull-downs and submenus are
// override-redirect windows on the root window, placed when they open.
#pragma once

#include <X11/Xlib.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/wtk.h"

enum {
    WTK_MENU_MAX_BARS = 10,
    WTK_MENU_LEVELS = 5,          // pull-down levels 1 to 5
    WTK_MENU_BUTTON_LEVELS = 6,   // pressed buttons of levels 1 to 6
};

// One title or entry; one tree per bar. Never freed while the process runs.
struct WtkMenuNode {
    Window window = 0;
    int level = 0;                      // 1 titles, 2 entries of a level-1 pull-down, ...
    WtkMenuCallback callback = nullptr;  // the bar's callback, on title nodes
    WtkMenuCallback on_choose = nullptr; // what an entry calls with its action
    std::string label;
    std::string action;
    std::string bar_name;  // head node of a bar only
    WtkMenuNode *next = nullptr;
    WtkMenuNode *child = nullptr;
};

// The data of an opening callback: the pull-down first, then its opener.
struct WtkMenuOpening {
    int pulldown;
    int opener;
};

// The area under a pull-down of one level, while it is open.
struct WtkMenuSaveSlot {
    int marked;
    int saved;
    Window parent;  // the window the pull-down was made in; x, y in its coordinates
    Pixmap pixmap;
    int x, y, width, height;
};

struct WtkMenuState {
    WtkMenuNode *bars[WTK_MENU_MAX_BARS] = {};
    int bar_count = 0;
    std::deque<WtkMenuNode> nodes;
    std::deque<WtkMenuOpening> openings;
    std::vector<Window> buttons;  // every title and entry
    Window open[WTK_MENU_LEVELS + 1] = {};   // [1..5] open pull-down, 0 closed
    Window pressed[WTK_MENU_BUTTON_LEVELS + 1] = {};  // [1..6]
    int current_level = 1;
    int menu_open = 0;
    int menu_closed = 0;
    WtkMenuSaveSlot slots[WTK_MENU_LEVELS + 1] = {};
    WtkMenuCallback selector_hook = nullptr;
    WtkMenuCallback double_selector_hook = nullptr;
};

extern WtkMenuState g_wtk_menu;

// ---- Callbacks of titles and entries (wtkmenu.cpp) ----

// Data: the node of the button being activated; closes what lies at or
// below its level and records it as that level's pressed button. 0, or -1
// when a recorded button is no longer a button.
int wtk_menu_select_level(void *node);
// Data: a WtkMenuOpening. Shows the pull-down as the open one of its level; 0.
int wtk_menu_open_level1(void *opening);
int wtk_menu_open_level2(void *opening);
int wtk_menu_open_level3(void *opening);
int wtk_menu_open_level4(void *opening);
int wtk_menu_open_level5(void *opening);
// Data: an entry's node; calls its callback with the entry's action.
int wtk_menu_run_entry(void *node);

// With emulated backing store: marks the pull-down's area for the loops'
// exposure step and, in drawing styles 1 and 2, keeps a copy of the screen
// under it.
void wtk_menu_save_under(Window pulldown, int slot);
// Puts back what the pull-down of that level covered; 0.
int wtk_menu_restore_under(int level);

// ---- Where pull-downs show (wtkmenu_place.cpp) ----

// Moves a new, hidden menu container to the root window, out of the window
// manager's hands; nothing without a root window.
void wtk_menu_make_popup(Window menu);
// Places a menu about to open: under its title (level 1; above it when
// only there its columns fit the screen's width, never over it) or beside
// its opener's menu (deeper levels), its entries in columns when the
// screen is too low for one, the whole kept on the screen. 1 when its size
// changed.
int wtk_menu_place(Window menu, Window opener, int level);
// Whether every entry of the menu can be shown on the screen as
// wtk_menu_place shows them: the columns as wide as the screen at most.
bool wtk_menu_fits_screen(Window menu, Window opener, int level);

// A pull-down opened or a title pressed: the count of open menus grows.
void wtk_menu_opened(void);
// 1 while any pull-down is open or a title is drawn open.
int wtk_menu_any_open(void);
void wtk_menu_register_button(Window window);
// Takes the windows off that list (their menu is taken down).
void wtk_menu_forget_buttons(const std::vector<Window> &windows);
// -1 (true) when the window is a menu button, else 0.
int wtk_menu_is_button(Window window);

// ---- Trees (wtkmenu_tree.cpp) ----

// The node whose button is the window, children searched before each node.
WtkMenuNode *wtk_menu_find_window(WtkMenuNode *tree, Window window);
// The node whose action is the name, children first. *depth grows by one
// for every sibling list visited and falls back by one for a child list
// that did not hold the name.
WtkMenuNode *wtk_menu_find_name(WtkMenuNode *tree, const char *name, int *depth);
// The head node of the bar of that name, NULL when none.
WtkMenuNode *wtk_menu_find_bar(const char *bar_name);
// The running width of a pull-down's entries: each entry wider than it
// sets it to that width plus twice the bevel width.
int wtk_menu_entry_width(const int *widths, int count, int bevel);
// Top offset of a title in a bar of that height, bevel and margin.
int wtk_menu_title_top(int bar_height, int bevel, int margin);

// ---- Operations for programs with a loop of their own (wtkmenu_calls.cpp) ----

// -2 a press activated a button and a menu was closed, -1 a press activated
// a button, 1 another event on a toolkit window, 2 a press elsewhere closed
// the menus, 0 otherwise. An activating press becomes a motion event.
int wtk_menu_filter_event(XEvent *event);
// Closes the menus when one is open, then redraws the window.
void wtk_menu_close_redraw(Window window);
// Repaints the open pull-downs up to the current level.
void wtk_menu_repaint_open(void);
// Calls the callback of the window's node in the first bars with its action.
void wtk_menu_invoke(Window window);

void wtk_menu_reset(void);
