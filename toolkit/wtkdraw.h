// Module wtkdraw: bevels, frames, button faces, labels and the painting
// of containers, buttons and pane frames, all with the one context.
#pragma once

#include "toolkit/wtk.h"

// Colour indices of wtk_fill_object and wtk_draw_button_highlight.
enum { WTK_COLOUR_FG, WTK_COLOUR_BG, WTK_COLOUR_LIGHT, WTK_COLOUR_DARK, WTK_COLOUR_BORDER };

// Bevel states.
enum { WTK_SUNKEN = 0, WTK_RAISED = 1, WTK_ERASE = -1 };

// Arrow directions.
enum { WTK_ARROW_UP = 0, WTK_ARROW_LEFT = 1, WTK_ARROW_DOWN = 2, WTK_ARROW_RIGHT = 3 };

// The module's state.
struct WtkDrawState {
    int text_drawing = 1;  // text is drawn only while this is nonzero
    int menus_open = 0;    // menu titles drawn open
    Window menu_title = 0;  // the title toggled last
    unsigned long text_serial = 0;  // raised whenever a stored text is freed
};
extern WtkDrawState g_wtk_draw;

void wtk_draw_reset(void);
// A stored text is about to be freed or replaced: no line table of it stays.
void wtk_draw_text_changed(void);

// The two six-point polygons of a bevel at (x, y), object's colours.
void wtk_draw_bevel(Window window, int x, int y, int height, int width, int object, int state, int outline);
void wtk_draw_frame(int object);
void wtk_draw_button(int object);
void wtk_draw_button_highlight(int object, int fill_colour, int text_colour);
void wtk_button_toggle(int object);
void wtk_draw_toggle_mark(int object, int state);
void wtk_draw_arrow_button(int object, int direction, unsigned long light, unsigned long dark, int state);
void wtk_draw_arrow(Window window, int x, int y, int height, int width, unsigned long light, unsigned long dark,
                    int size, int direction);
// Mode 2 half turn, 1 mirror across the main diagonal, 3 across the other.
void wtk_rotate_points(int mode, XPoint centre, XPoint points[4]);
void wtk_fill_object(Window window, int x, int y, int height, int width, int object, int colour);
void wtk_draw_text(Window window, int x, int y, const char *text, int font);
void wtk_draw_container(int object);
void wtk_draw_text_panel(int object);
void wtk_gc_set_colours(int object);
void wtk_debug_hook(void);

// The pixel of one of an object's five colours.
unsigned long wtk_object_colour(int object, int colour);
