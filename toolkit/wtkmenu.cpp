// Menus: the menu-button list and a minimal closing of open menus.
#include "toolkit/wtkmenu.h"

#include <algorithm>
#include <vector>

#include "toolkit/wtkdraw.h"

static std::vector<Window> s_menu_buttons;

int wtk_menu_close_all(void *node)
{
    (void)node;
    int closed = g_wtk_menus_open;
    g_wtk_menus_open = 0;
    return closed;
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
