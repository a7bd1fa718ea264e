// Module wtkext: operations on existing objects by window id. This part
// holds the repaint of the window list, the focus, and the wait in seconds.
#pragma once

#include <X11/Xlib.h>

struct WtkPoint {
    int x, y;
};
struct WtkSize {
    int width, height;
};

// Redraws the window and the shown objects below it, laid out again; 0.
int wtk_repaint(int *window);
// Repaints the window list in order, skipping windows a later one covers.
void wtk_repaint_all(void);
// True when rectangle B lies inside rectangle A.
int wtk_rect_inside(const WtkPoint *a_point, const WtkSize *a_size, const WtkPoint *b_point,
                    const WtkSize *b_size);
// On: highlight border and the pointer at (10, 10) inside; off: own border.
void wtk_focus(Window window, int on);
// A new ring in array order; its head, NULL for 0 windows.
struct WtkFocusNode *wtk_set_focus_ring(const Window *windows, int count);
// Waits on a monotonic clock, sleeping; handles no events meanwhile.
void wtk_sleep(double seconds);
void wtk_set_expose_hook(void (*hook)(int value), int value);
void wtk_get_geometry(Window window, WtkPoint *point, WtkSize *size);
void wtk_focus_ring_reset(void);
