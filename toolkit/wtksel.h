// Module wtksel: file, directory and list selectors. This part holds the
// entry points the event loop and show and hide reach, and the two window
// lists the event loop reads; minimal bodies until the selectors are built.
#pragma once

#include <X11/Xlib.h>

struct WtkSelBox;

// The selector whose box is window, or NULL.
WtkSelBox *wtk_sel_find(Window window);
void wtk_sel_set_active_windows(Window selector);
void wtk_sel_clear(Window selector);
// A button press on a file or tree canvas.
void wtk_sel_button_press(Window window, XEvent *event);

// Canvases whose presses go to wtk_sel_button_press.
void wtk_sel_add_canvas(Window window);
int wtk_sel_is_canvas(Window window);
// Item windows of the list selector filled last (their hover highlight).
void wtk_sel_add_item(Window window);
int wtk_sel_is_item(Window window);
void wtk_sel_items_clear(void);
void wtk_sel_reset(void);
