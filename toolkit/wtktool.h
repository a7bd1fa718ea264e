// Module wtktool: the application window every program opens first.
#pragma once

#include <X11/Xlib.h>

// A program's main window; "out" words are written by wtk_app_open.
struct WtkAppSpec {
    int x;
    int y;
    int width;
    int height;
    int bevel_width;
    int margin;
    const char *header_left;  // NULL: no header
    const char *font_name;
    const char *icon_name;
    const char *help_file;  // NULL: none
    int menu_bar;           // nonzero: room for a menu bar at the top
    const char *title;
    const char *header_right;  // NULL: no header
    int header_height;         // out
    const char *bar_caption;
    const char *button1_label;  // NULL: no bar
    const char *button2_label;  // NULL: no bar
    int work_area;              // out
    int header_box;             // out
    int header_label;           // out
    int button1;                // out
    int button2;                // out
    int button_bar;             // out
};

// Connects, allocates the palette, loads the font and builds the main
// window with its work area, header and button bar; the main window.
// A display that cannot be opened ends the process with status 255, a
// main window that cannot be made with status 1.
int wtk_app_open(WtkAppSpec *spec);
