// Module wtkext: operations on existing objects by window id: colours,
// texts, geometry, redrawing and destroying, drawing primitives, focus,
// stacking, waits, button alignment, the bitmap registry and the
// drop-down selector. A window that is no toolkit object is ignored or
// answered with the failure value given below.
#pragma once

#include <X11/Xlib.h>

#include "toolkit/wtkint.h"

struct WtkPoint {
    int x, y;
};
struct WtkSize {
    int width, height;
};

// The argument of wtk_set_style.
struct WtkStyleRequest {
    int window;
    int frame_style;
};

// ---- Colours, texts and font (wtkgeom.cpp) ----

// Index 0 foreground, 1 background (also the X window's), 2 light, 3 dark,
// 4 border; any other index counts as 0. Nothing is redrawn.
void wtk_set_object_colour(Window window, unsigned long pixel, int index);
// 1, or 0 when the window is no toolkit object.
int wtk_get_object_colours(Window window, int *fg, int *bg, int *light, int *dark, int *border);
// The toolkit's own label record of a text field, else a button or label,
// else a container; NULL for anything else (a scroll bar).
WtkLabel *wtk_get_text(Window window);
// Character width and line height of the current font; returns its descent.
int wtk_get_font_size(int *char_width, int *line_height);
GC wtk_get_gc(void);
void wtk_set_gc(GC gc);
// Containers and pages only (-1 otherwise): new frame style, redrawn; 0.
int wtk_set_style(WtkStyleRequest request);

// ---- Geometry (wtkgeom.cpp) ----

void wtk_get_geometry(Window window, WtkPoint *point, WtkSize *size);
// Into the record of the object whose own window it is; the X window is left.
void wtk_store_geometry(Window window, const WtkPoint *point, const WtkSize *size);
// Stores what is given, then re-lays out the object's own tree.
void wtk_set_geometry(Window window, const WtkPoint *point, const WtkSize *size);
// Stores what is given, then re-lays out the parent: that result, or -1.
int wtk_move_resize(Window window, const WtkPoint *point, const WtkSize *size);
// Pending attributes applied, laid out, base size recorded, window moved.
void wtk_apply_geometry(Window window);
// The parent window; 0 when the window is no toolkit object.
Window wtk_get_parent(Window window);
// Moves, resizes and raises the main window and lays its objects out.
void wtk_set_main_geometry(const WtkPoint *point, const WtkSize *size);

// ---- Redrawing and destroying (wtkdestroy.cpp, wtkext.cpp) ----

// Lays the object out again and redraws it by class; -1 when the window is
// no toolkit object or the object is not shown, else 0.
int wtk_redraw(int *window);
// Redraws the window and the shown objects below it, laid out again; 0.
int wtk_repaint(int *window);
// Repaints the window list in order, skipping windows a later one covers.
void wtk_repaint_all(void);
// True when rectangle B lies inside rectangle A.
int wtk_rect_inside(const WtkPoint *a_point, const WtkSize *a_size, const WtkPoint *b_point,
                    const WtkSize *b_size);
// Plain line attributes, then the object's frame when it has one.
void wtk_redraw_frame(Window window);
// Destroys the object, every object below it and a text field's prompt:
// their records go (the table is compacted) and their windows with them.
// Sets *window to 0. A callback may destroy its own button or box.
int wtk_destroy(int *window);
// Frees every record and the table.
void wtk_free_objects(void);

// ---- Drawing primitives (wtkprim.cpp) ----
// A negative colour draws in the context's current foreground; a given
// colour is set for the drawing and the object's foreground set back after.
// A palette row counts only when its pixel is not 0.

void wtk_fill_rect(Window window, const WtkPoint *point, const WtkSize *size, long pixel);
void wtk_draw_rect(Window window, const WtkPoint *point, const WtkSize *size, int row);
void wtk_draw_lines(Window window, int row, const WtkPoint *points, int count);
void wtk_draw_object_text(Window window, int x, int y, const char *text, int row);
void wtk_draw_circle(Window window, long pixel, int x, int y, int radius);
// Angles in degrees.
void wtk_draw_arc(Window window, long pixel, int x, int y, int radius, double start, double extent);
// Degrees in units of 1/64, rounded half away from zero, held to the int range.
int wtk_arc_units(double degrees);
// Shapes 1 plus, 2 cross, 3 circle, 4 square, 5 diamond, 6 square with plus,
// 7 star, 8 triangle; other shapes draw nothing.
void wtk_draw_marker(Window window, int shape, int row, int size, const WtkPoint *centre);

// ---- Focus, stacking and waiting (wtkext.cpp, wtkstack.cpp) ----

// On: highlight border and the pointer at (10, 10) inside; off: own border.
void wtk_focus(Window window, int on);
// A new ring in array order; its head, NULL for 0 windows.
struct WtkFocusNode *wtk_set_focus_ring(const Window *windows, int count);
void wtk_focus_ring_reset(void);
// Waits on a monotonic clock, sleeping; handles no events meanwhile.
void wtk_sleep(double seconds);
// Marks the object shown and maps it raised (a box centred, its input
// restricted); 0 or -1.
int wtk_show_raised(Window window);
// A callback: data is the window id. Marks it hidden and unmaps it; ends
// the input restriction of a box; 0 or -1.
int wtk_frame_close(void *window);
// 1 without emulated backing store; with it 1 when the window is listed.
int wtk_window_listed(const int *window);
void wtk_set_expose_hook(void (*hook)(int value), int value);

// ---- Buttons (wtkalign.cpp) ----

// Gives n objects one width and spaces them in a row in their parent: with
// left = right = -1 evenly, else from left to right edge distances.
void wtk_align_buttons(int left, int right, int n, const int *windows);
// The x of each of n objects W wide in a parent: slot = W + 2 bevel + 1.
void wtk_align_positions(int left, int right, int n, int parent_width, int width, int bevel, int *x);
// A text-only button; the pane's bars follow it only when update is set.
int wtk_create_button2(Window parent, int kind, const char *label, int update);
// Clears a text field and frees its text.
void wtk_clear_edit(Window window);

// ---- Seldom used (wtkstack.cpp) ----

// Registers a window made elsewhere as a container; the new record's index.
int wtk_adopt_window(Window window, Window parent, int x, int y, int width, int height, unsigned long fg,
                     unsigned long bg);
void wtk_set_text_drawing(const int *value);
// Four integers off the front of text (taken out of it); nonzero when all
// four were found.
int wtk_parse_geometry(char *text, int *x, int *y, int *width, int *height);
void wtk_store_pair(int first, int second);
// 16 values, and 4 more when any of those is nonzero.
void wtk_set_colour_scheme(const int values[16], const int extra[4]);

// ---- Bitmap registry (wtkbmreg.cpp) ----

// Lists a directory and keeps its ".bm" and ".BM" files.
void wtk_add_bitmap_dir(const char *path);
// For a registered name: size out and a new path the caller frees; NULL
// when the name is not registered.
char *wtk_bitmap_info(const char *name, int *width, int *height);
// 0 when registered (now or already); -1 when absent or unreadable.
int wtk_register_bitmap_file(const char *name);
// fg, bg -1: the object's own. 0, or -1.
int wtk_draw_bitmap(const char *name, Window window, int x, int y, long fg, long bg);
int wtk_free_bitmap(const char *name);
void wtk_free_bitmaps(void);

// ---- Drop-down selector (wtkdropdown.cpp) ----

// Kinds 0 and 2 show the choice in a label, 1 and 3 in a text field; kinds
// 2 and 3 scroll the list once it has threshold items. The frame window.
int wtk_create_selector(Window parent, int frame_style, int kind, const char *const *texts, int count,
                        int threshold);
// Callbacks: open has the frame window id as data, pick an item's window id.
int wtk_selector_open(void *frame);
int wtk_selector_pick(void *item);
// Text of the selector's value window; NULL when the window is no selector.
const char *wtk_selector_text(Window frame);
void wtk_selectors_reset(void);
