// What the scene program's files share: output lines, the window helpers
// and the scenes kept in files of their own.
#pragma once

#include <string>
#include <vector>

#include "tests/toolkit/wtk_internal.h"

extern const char *g_font;
// The arguments after the scene's name.
extern std::vector<std::string> g_scene_args;

// A callback's name and result, printed as "callback NAME RESULT".
struct Reply {
    const char *name;
    int result;
};

void say(const std::string &line);
int reply_callback(void *data);
// Prints "window NAME ID"; the window.
int shown(const char *name, int window);
Window win(int id);
// A container filling the main window, shown.
int work_area(void);
int button_at(int parent, int kind, const char *label, int x, int y);
// data: a window variable.
int hide_callback(void *data);

void scene_editor(void);
void scene_menus(void);
// The menus scene's work area with its buttons, the bar's attributes set;
// the area.
int scene_menus_ground(void);
// The menus scenes' bar callback.
int scene_menu_callback(const char *action);
void scene_menufile(void);
void scene_selectors(void);
// A program's main window of 640 x 480 with a button bar (Quit, Help) and
// the help file the scene's first argument names, if any.
WtkAppSpec scene_app_spec(const char *title);
// A program's start-up through wtk_app_open, a help file when one is given.
[[noreturn]] void run_app(void);
// The same with spinners (wtkscene_tool.cpp).
[[noreturn]] void run_spin(void);
