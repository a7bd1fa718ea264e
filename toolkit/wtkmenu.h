// Module wtkmenu: pull-down menus. This part holds the entry points the
// event loop reaches and the list of menu buttons; the menus come later.
#pragma once

#include "toolkit/wtk.h"

// Closes every open pull-down; the number closed.
int wtk_menu_close_all(void *node);
// A pull-down opened: counted, and from now on presses elsewhere close menus.
void wtk_menu_opened(void);
void wtk_menu_register_button(Window window);
// -1 (true) when the window is a menu button, else 0.
int wtk_menu_is_button(Window window);
void wtk_menu_reset(void);
