// Menu operations for programs that run an event loop of their own, and
// the repaint of open pull-downs after an exposure.
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkint.h"
#include "toolkit/wtkmenu.h"
#include "toolkit/wtkosd.h"

// The press becomes a motion event at the pointer, so that the caller's
// loop sees no second press.
static void turn_into_motion(XEvent *event)
{
    Window window = event->xbutton.window;
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, x = 0, y = 0;
    unsigned int mask = 0;
    wtk_x_query_pointer(window, &root, &child, &root_x, &root_y, &x, &y, &mask);
    XMotionEvent motion = {};
    motion.type = MotionNotify;
    motion.display = event->xany.display;
    motion.window = window;
    motion.root = root;
    motion.x = x;
    motion.y = y;
    motion.x_root = root_x;
    motion.y_root = root_y;
    motion.state = mask;
    // XEvent is a union, so this overwrites the press; the window and display had to be read from
    // it before.
    event->xmotion = motion;
}

// Returns -1 for a press that activated a button, -2 if that also closed the menus, 2 for a press
// that only closed them, 1 for other events of a toolkit window and 0 for the rest.
int wtk_menu_filter_event(XEvent *event)
{
    if (event == nullptr)
        return 0;
    Window window = event->xany.window;
    int index = wtk_find_object(window, WTK_CLASS_BUTTON, nullptr);
    bool press = event->type == ButtonPress;
    // While a menu is open only menu buttons react; a press on any other button falls through and
    // closes the menus.
    if (press && index >= 0 && (!wtk_menu_any_open() || wtk_menu_is_button(window))) {
        wtk_button_activate(index);
        turn_into_motion(event);
        if (g_wtk_menu.menu_closed) {
            // Reset here so that one closing is reported only once.
            g_wtk_menu.menu_closed = 0;
            return -2;
        }
        return -1;
    }
    if (press && wtk_menu_any_open()) {
        wtk_menu_close_all(nullptr);
        return 2;
    }
    if (wtk_find_object(window, WTK_CLASS_ANY, nullptr) >= 0)
        return 1;
    return 0;
}

void wtk_menu_close_redraw(Window window)
{
    if (wtk_menu_any_open())
        wtk_menu_close_all(nullptr);
    int variable = static_cast<int>(window);
    wtk_redraw(&variable);
}

void wtk_menu_repaint_open(void)
{
    // Level 0 is skipped, as pull-downs count from 1; a zero window marks a level with nothing
    // open.
    for (int level = 1; level <= WTK_MENU_LEVELS && level <= g_wtk_menu.current_level; level++) {
        int pulldown = static_cast<int>(g_wtk_menu.open[level]);
        if (pulldown != 0)
            wtk_repaint(&pulldown);
    }
}

// Calls the callback stored in the node itself, with the node's action. The search ends at the
// first bar that holds the window, even if that node has no callback.
void wtk_menu_invoke(Window window)
{
    for (int bar = 0; bar < g_wtk_menu.bar_count && bar < WTK_MENU_MAX_BARS; bar++) {
        WtkMenuNode *node = wtk_menu_find_window(g_wtk_menu.bars[bar], window);
        if (node == nullptr)
            continue;
        if (node->callback != nullptr)
            node->callback(node->action.c_str());
        return;
    }
}
