// Module wtkosd: the toolkit's layer over Xlib and its start-up.
// Every X call of the toolkit goes through the wtk_x_* operations, bound to
// the one display g_wtk_osd.display and, for drawing, the one context
// g_wtk_osd.gc.
// With no display every operation does nothing and gives 0.
#pragma once

#include "toolkit/wtk.h"

// ---- Module state ----

enum { WTK_ABOUT_TEXT_SIZE = 256 };

// The display, the drawing context, cursors, the drawing style and the host
// of an embedded toolkit.
struct WtkOsdState {
    Display *display = nullptr;
    GC gc = nullptr;
    Window root_window = 0;
    Window main_window = 0;
    int screen_width = 0;
    int screen_height = 0;
    Cursor cursor_text = 0;
    Cursor cursor_arrow = 0;
    Cursor cursor_move = 0;
    Cursor cursor_blank = 0;
    int style = 0;                  // drawing style 0, 1 or 2
    int emulate_backing_store = 0;  // 1: windows without backing store, repainted by us
    char about_text[WTK_ABOUT_TEXT_SIZE] = "";
    Window host_windows[15] = {};   // drawing styles 1 and 2
    int host_metric = 0;
    void (*before_wait)(void) = nullptr;  // runs before the next event is awaited
    int window_lost = 0;  // 1: a request met a window of ours that another client destroyed
};
extern WtkOsdState g_wtk_osd;

// Event masks of toolkit windows, of input windows and of the main window.
enum : long {
    WTK_EVENTS_WINDOW = 0xC13D,
    WTK_EVENTS_INPUT = 0xBC,
    // With VisibilityChangeMask and FocusChangeMask: open pull-downs close
    // when the main window is covered or loses the input focus.
    WTK_EVENTS_MAIN = 0x23C17D,
};
// Value mask of the attributes wtk_x_create_window gives.
enum : unsigned long { WTK_WINDOW_VALUE_MASK = 0x842 };

// ---- Start-up (wtkosd_start) ----

// Connects (or adopts display), loads the font and creates the main window
// (object 0) in parent (0: the root window). The main window, or -1.
int wtk_connect_display(Display *display, Window parent, const char *font_name, const char *title);
void wtk_set_display(Display *display);
Display *wtk_get_display(void);

// The toolkit's cursors: the I-beam, the arrow, the four-way arrow and a
// blank one in palette row 0; each made on its first request.
enum WtkCursorShape { WTK_CURSOR_TEXT, WTK_CURSOR_ARROW, WTK_CURSOR_MOVE, WTK_CURSOR_BLANK };
Cursor wtk_osd_cursor(WtkCursorShape shape);

// Start-up for a toolkit embedded in a host (no program uses it).
void wtk_attach_display(Display *display, const Window host_windows[15], int char_width, int line_height,
                        int metric);
// Start-up with a new top-level window; the window or 0 (no program uses it).
Window wtk_open_toplevel(Display *display, int x, int y, int width, int height, const char *font_name);

// ---- The layer ----

Display *wtk_x_open_display(const char *name);
Window wtk_x_root_window(Display *display, int screen);
int wtk_x_default_screen(Display *display);
int wtk_x_screen_width(int screen);
int wtk_x_screen_height(int screen);
void wtk_x_display_size(int *width, int *height);
int wtk_x_backing_store_always(void);

// A window with the toolkit's attributes; input_flag selects the input mask.
// A border pixel of WTK_NO_BORDER_PIXEL leaves the border as X makes it.
enum : long { WTK_NO_BORDER_PIXEL = -1 };
Window wtk_x_create_window(Window parent, int x, int y, int width, int height, int border,
                           unsigned long value_mask, int input_flag, unsigned long background,
                           long border_pixel = WTK_NO_BORDER_PIXEL);
void wtk_x_destroy_window(Window w);
void wtk_x_map_window(Window w);
void wtk_x_map_raised(Window w);
void wtk_x_unmap_window(Window w);
void wtk_x_raise_window(Window w);
void wtk_x_lower_window(Window w);
void wtk_x_move_window(Window w, int x, int y);
void wtk_x_resize_window(Window w, int width, int height);
// Also stores the geometry in the window's object.
void wtk_x_move_resize_window(Window w, int x, int y, int width, int height);
// The same without touching the object.
void wtk_x_configure_window(Window w, int x, int y, int width, int height);
void wtk_x_reparent_window(Window w, Window parent, int x, int y);
// Without exposure events.
void wtk_x_clear_area(Window w, int x, int y, int width, int height);
// Clears the whole window and has it exposed.
void wtk_x_clear_exposing(Window w);
void wtk_x_select_input(Window w, long mask);
void wtk_x_set_window_border(Window w, unsigned long pixel);
void wtk_x_set_window_background(Window w, unsigned long pixel);
void wtk_x_set_window_border_width(Window w, int width);
void wtk_x_set_window_colormap(Window w, Colormap colormap);

struct WtkWindowAttributes {
    int x, y, width, height, depth;
    Colormap colormap;
};
int wtk_x_get_window_attributes(Window w, WtkWindowAttributes *out);
int wtk_x_translate_coordinates(Window src, Window dst, int x, int y, int *dst_x, int *dst_y, Window *child);
int wtk_x_query_pointer(Window w, Window *root, Window *child, int *root_x, int *root_y, int *win_x, int *win_y,
                        unsigned int *mask);
void wtk_x_warp_pointer(Window dst, int x, int y);
int wtk_x_query_tree(Window w, Window *root, Window *parent, Window **children, unsigned int *count);

// WM_NAME of any window (buttons carry their label there).
void wtk_x_set_window_name(Window w, const char *name);

XFontStruct *wtk_x_load_query_font(const char *name);
void wtk_x_free_font_info(XFontStruct *info);
void wtk_x_set_font(Font font);

// The block wtk_x_create_gc takes; `unused` is ignored.
struct WtkGcValues {
    unsigned long foreground, background, value_mask;
    Font font;
    int function;
    int unused;
    int fill_rule;
};
GC wtk_x_create_gc(Drawable drawable, const WtkGcValues *values);
struct WtkGcState {
    int function;
    unsigned long foreground, background;
    int line_width;
    Font font;
};
int wtk_x_get_gc_values(GC gc, WtkGcState *out);
void wtk_x_free_gc(GC gc);
void wtk_x_set_foreground(unsigned long pixel);
void wtk_x_set_background(unsigned long pixel);
void wtk_x_set_function(int function);
void wtk_x_set_line_attributes(unsigned int width, int line_style, int cap_style, int join_style);
void wtk_x_set_dashes(int offset, const char *dashes, int count);
void wtk_x_set_clip_rectangles(int x, int y, XRectangle *rectangles, int count);
void wtk_x_set_clip_mask(Pixmap mask);

void wtk_x_fill_rectangle(Drawable d, int x, int y, int width, int height);
void wtk_x_draw_rectangle(Drawable d, int x, int y, int width, int height);
void wtk_x_draw_image_string(Drawable d, int x, int y, const char *text, int length);
void wtk_x_copy_plane(Drawable src, Drawable dst, int src_x, int src_y, int width, int height, int dst_x,
                      int dst_y, unsigned long plane);
void wtk_x_copy_area(Drawable src, Drawable dst, int src_x, int src_y, int width, int height, int dst_x,
                     int dst_y);
void wtk_x_draw_lines(Drawable d, XPoint *points, int count);
void wtk_x_draw_line(Drawable d, int x1, int y1, int x2, int y2);
void wtk_x_draw_points(Drawable d, XPoint *points, int count);
void wtk_x_draw_point(Drawable d, int x, int y);
void wtk_x_draw_segments(Drawable d, XSegment *segments, int count);
void wtk_x_draw_arc(Drawable d, int x, int y, int width, int height, int angle1, int angle2);
void wtk_x_fill_arc(Drawable d, int x, int y, int width, int height, int angle1, int angle2);
void wtk_x_fill_polygon(Drawable d, GC gc, XPoint *points, int count, int mode);

Pixmap wtk_x_create_pixmap(Window w, int width, int height);
void wtk_x_free_pixmap(Pixmap pixmap);
Pixmap wtk_x_create_bitmap_from_data(Drawable d, const char *data, int width, int height);
XImage *wtk_x_get_image(Drawable d, int x, int y, int width, int height);
void wtk_x_put_image(Drawable d, XImage *image, int x, int y, int width, int height);
void wtk_x_destroy_image(XImage *image);
// 0 success, 2 invalid file, 3 no memory, 1 any other failure.
int wtk_x_read_bitmap_file(Drawable d, const char *file, int *width, int *height, Pixmap *pixmap);
int wtk_x_write_bitmap_file(const char *file, Pixmap bitmap, int width, int height);

// Colours on a given display (the palette may live on a connection of its own).
Colormap wtk_x_default_colormap(Display *display);
int wtk_x_alloc_named_color(Display *display, Colormap colormap, const char *name, XColor *screen);
// wtk_x_alloc_named_color for count names in one round trip: screen[i] and
// ok[i] (nonzero on success) for names[i].
void wtk_x_alloc_named_colors(Display *display, Colormap colormap, const char *const *names, int count,
                              XColor *screen, int *ok);
int wtk_x_lookup_color(Display *display, Colormap colormap, const char *name, XColor *exact);
int wtk_x_alloc_color(Display *display, Colormap colormap, XColor *colour);
void wtk_x_free_color(Display *display, Colormap colormap, unsigned long pixel);
unsigned long wtk_x_black_pixel(Display *display);
// A private colormap on the root window; *writable is 1 when its cells can be stored.
Colormap wtk_x_create_private_colormap(Display *display, int *writable, int *cells);
void wtk_x_store_color(Display *display, Colormap colormap, XColor *colour);

Cursor wtk_x_create_font_cursor(unsigned int shape);
void wtk_x_define_cursor(Window w, Cursor cursor);
void wtk_x_undefine_cursor(Window w);
// Colours from two palette rows; the bitmap is source and mask.
Cursor wtk_x_create_pixmap_cursor(Pixmap bitmap, int fg_row, int bg_row);
void wtk_x_recolor_cursor(Cursor cursor, int fg_row, int bg_row);

void wtk_x_next_event(XEvent *event);
void wtk_x_put_back_event(XEvent *event);
int wtk_x_pending(void);
int wtk_x_check_mask_event(long mask, XEvent *event);
void wtk_x_mask_event(long mask, XEvent *event);
int wtk_x_check_window_event(Window w, long mask, XEvent *event);
// Removes the first queued event the predicate accepts.
int wtk_x_check_if_event(XEvent *event, Bool (*predicate)(Display *, XEvent *, XPointer), XPointer arg);
// One character into buffer (cleared first); the event's hardware keycode.
int wtk_x_lookup_string(XEvent *event, char *buffer, int size, KeySym *keysym);
void wtk_x_query_keymap(char keys[32]);
// Takes a changed keyboard mapping (a MappingNotify event) into Xlib's tables.
void wtk_x_refresh_keyboard_mapping(XEvent *event);
// The server's modifier mapping; free it with wtk_x_free_modifier_mapping.
XModifierKeymap *wtk_x_get_modifier_mapping(void);
void wtk_x_free_modifier_mapping(XModifierKeymap *map);
void wtk_x_store_buffer(const char *bytes, int count, int buffer);
char *wtk_x_fetch_buffer(int *count, int buffer);
void wtk_x_free(void *pointer);

typedef void (*WtkErrorMessageFn)(const char *text);
void wtk_x_set_error_handlers(WtkErrorMessageFn message_fn);
// Errors on windows of ours that another client destroyed end the program
// with a message at the next event it waits for; Xlib's handler has the
// others.
void wtk_x_watch_lost_windows(void);
int wtk_x_error_handler(Display *display, XErrorEvent *error);
