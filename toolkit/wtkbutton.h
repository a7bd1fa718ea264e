// Module wtkbutton: containers, buttons, and message boxes with a row of
// buttons; the operations on a button's pressed state.
#pragma once

#include <X11/Xlib.h>

#include "toolkit/wtkint.h"

// One button of a message box.
struct WtkButtonSpec {
    unsigned long fg;
    unsigned long bg;
    int unused[2];
    int callback_count;
    WtkCallback callback_fn[WTK_MAX_CALLBACKS];
    void *callback_data[WTK_MAX_CALLBACKS];
    const char *label;
    int window;  // written back
};

struct WtkShowRequest {
    int box;
    const char *message;
    long text_pixel;    // used when above 0
    long border_pixel;  // used when above 0
};

extern double g_wtk_line_spacing;

// The window, or -1 when the parent is no container or page.
int wtk_create_container(Window parent, const WtkLabel *label, int frame_style);
// A button of a WtkButtonKind showing a text or a bitmap's name.
int wtk_create_button(Window parent, int kind, const char *label);
// A hidden box with up to four push buttons in a row and its input filter.
int wtk_create_message_box(Window parent, const char *message, int frame_style, int count, WtkButtonSpec *specs);
void wtk_show_box(WtkShowRequest request);
void wtk_set_toggle(Window button, int state);
int wtk_get_toggle(Window button);
int wtk_release_button(int *window);
void wtk_set_line_spacing(double factor);
// Draws the etched line above a box's button row.
int wtk_separator_callback(void *box);
