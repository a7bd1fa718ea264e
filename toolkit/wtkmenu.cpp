// Menus: the menu-button list and a minimal closing of open menus.
#include "toolkit/wtkmenu.h"

#include <algorithm>
#include <vector>

#include "toolkit/wtkdraw.h"
#include "toolkit/wtkevent.h"

static std::vector<Window> s_menu_buttons;

int wtk_menu_close_all(void *node)
{
    (void)node;
    int closed = g_wtk_menus_open;
    g_wtk_menus_open = 0;
    return closed;
}

// While menus are open a press anywhere but on a menu button (a window of
// no object, or a button) only closes them.
static int close_on_other_press(XEvent *event, int index, int object_class)
{
    if (g_wtk_menus_open <= 0)
        return 0;
    if (index >= 0 && (object_class != WTK_CLASS_BUTTON || wtk_menu_is_button(event->xbutton.window)))
        return 0;
    wtk_menu_close_all(nullptr);
    return 1;
}

void wtk_menu_opened(void)
{
    g_wtk_menus_open++;
    wtk_event_add_press_filter(close_on_other_press);
}

void wtk_menu_register_button(Window window)
{
    s_menu_buttons.push_back(window);
}

int wtk_menu_is_button(Window window)
{
    return std::find(s_menu_buttons.begin(), s_menu_buttons.end(), window) != s_menu_buttons.end() ? -1 : 0;
}

void wtk_menu_reset(void)
{
    s_menu_buttons.clear();
    g_wtk_menus_open = 0;
    g_wtk_menu_title = 0;
}
