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

// One item of a form box: a push button (kind 2) or a captioned text
// field (kind 4; its position and size are used); other kinds are skipped.
struct WtkFormItem {
    unsigned long fg;
    unsigned long bg;
    int x;
    int y;
    int callback_count;
    int kind;
    int width;
    int height;
    WtkCallback callback_fn[WTK_MAX_CALLBACKS];
    void *callback_data[WTK_MAX_CALLBACKS];
    int window;  // written back: the button or the text field
    const char *label;
};

enum { WTK_FORM_BUTTON = 2, WTK_FORM_FIELD = 4 };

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
// Adds the child index to the container's child list, which grows by five.
void wtk_container_append_child(int container, int child);
// A hidden box with up to four push buttons in a row and its input filter.
int wtk_create_message_box(Window parent, const char *message, int frame_style, int count, WtkButtonSpec *specs);
// A hidden box of buttons and captioned text fields; its size is fixed.
int wtk_create_form_box(Window parent, const char *title, int frame_style, int count, WtkFormItem *items);
// Sets the box's message and shows it modally; only while the main loop runs.
void wtk_show_box(WtkShowRequest request);
// Paints a box: frame, message (a negative text width: the current one),
// buttons and the groove above them.
void wtk_draw_title_panel(Window box, int text_width, const char *message);
void wtk_set_toggle(Window button, int state);
int wtk_get_toggle(Window button);
int wtk_release_button(int *window);
// Waits delay seconds, then releases the button.
int wtk_release_button_after(Window window, double delay);
// A new label text or bitmap name, painted at once.
void wtk_set_button_label(Window window, const char *label);
void wtk_set_button_aux(Window window, int value);
int wtk_unsupported(...);
// A movable window with a title bar: a raise button, a title that moves it
// and a close button that unmaps it and then runs on_close(close_data).
int wtk_create_frame_window(Window parent, const char *title, int frame_style, WtkCallback on_close,
                            void *close_data);
// The title bar's height; -1 for no framed window.
int wtk_frame_title_height(Window frame);
void wtk_set_frame_title(Window frame, const char *title);
void wtk_set_line_spacing(double factor);
// Draws the etched line above a box's button row.
int wtk_separator_callback(void *box);
