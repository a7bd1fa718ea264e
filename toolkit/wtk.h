// The X toolkit as programs see it: the one toolkit header a program
// includes. A program names every object by its window id (an int, as the
// constructors return it) and holds nothing else of the toolkit. Each
// section names the module whose files (wtkMODULE.cpp, wtkMODULE_*.cpp)
// implement it; the rest of each module is in toolkit/wtkMODULE.h, which
// only toolkit files include.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>

// ---- Module wtkint: window ids and creation attributes ----

// The X window of a window id as programs hold it (an int).
inline Window wtk_window_of(int id)
{
    return static_cast<Window>(static_cast<unsigned int>(id));
}
// The window of a window variable (the data of a callback); 0 for none.
inline Window wtk_window_of(const int *variable)
{
    return variable != nullptr ? wtk_window_of(*variable) : 0;
}

// A program's callback: the argument registered with it in, a result out.
typedef int (*WtkCallback)(void *data);

// A text with its position; an object owns its copy.
struct WtkLabel {
    int x;
    int y;
    char *text;
};

enum { WTK_MAX_CALLBACKS = 5 };

// WtkAttrCode: the codes of wtk_set_arg.
enum {
    WTK_ARG_REFERENCE = 0,
    WTK_ARG_LEFT = 1,            // left edge D from the reference's left edge
    WTK_ARG_TOP = 2,             // top edge D from the reference's top edge
    WTK_ARG_LEFT_FROM_RIGHT = 3,  // left edge D from the reference's right edge
    WTK_ARG_TOP_FROM_BOTTOM = 4,  // top edge D from the reference's bottom edge
    WTK_ARG_RIGHT = 5,           // right edge D inside the reference's right edge
    WTK_ARG_BOTTOM = 6,          // bottom edge D inside the reference's bottom edge
    WTK_ARG_RIGHT_FROM_LEFT = 7,  // right edge D from the reference's left edge
    WTK_ARG_BOTTOM_FROM_TOP = 8,  // bottom edge D from the reference's top edge
    WTK_ARG_SCALE_CHILDREN = 9,
    WTK_ARG_CENTRE_X = 10,
    WTK_ARG_CENTRE_Y = 11,
    WTK_ARG_EQUAL_WIDTHS = 12,
    WTK_ARG_MARK = 13,
    WTK_ARG_FONT = 14,
    WTK_ARG_FG = 15,
    WTK_ARG_BG = 16,
    WTK_ARG_LIGHT = 17,
    WTK_ARG_DARK = 18,
    WTK_ARG_BORDER = 19,
    WTK_ARG_MARGIN = 20,
    WTK_ARG_BEVEL = 21,
    WTK_ARG_X = 22,
    WTK_ARG_Y = 23,
    WTK_ARG_WIDTH = 24,
    WTK_ARG_HEIGHT = 25,
    WTK_ARG_DISTRIBUTE = 26,
};

// Records one attribute for the next object.
void wtk_set_arg(int code, int value);
// Records a colour (codes 15 to 19) by palette name for the next object.
void wtk_set_colour_attr_by_name(int code, const char *name);

// ---- Module wtkosd: start-up mode and the Xlib calls programs make ----

enum { WTK_MODE_EMULATE_BACKING_STORE = 10 };

// 1 or 2 choose the drawing style, 10 switches the backing-store
// emulation on; any other value is ignored.
void wtk_set_mode(int mode);
// A text of 256 characters or more is refused with the overflow report.
void wtk_set_about_text(const char *text);
void wtk_x_flush(void);
// Keeps pending events.
void wtk_x_sync(void);
void wtk_x_bell(int volume, int pitch, int duration);
// Nothing for window 0.
void wtk_x_clear_window(Window w);
void wtk_map_main_window(void);

// ---- Module wtkpalette: palette rows ----

enum { WTK_PALETTE_ROWS = 256, WTK_COLOUR_NAME_SIZE = 20 };

// Palette rows the toolkit itself uses; 240 to 255 are the user-interface
// colours that programs may rename before allocation.
enum {
    WTK_ROW_MAIN_LIGHT = 240,
    WTK_ROW_MAIN_DARK = 241,
    WTK_ROW_OUTLINE = 247,
    WTK_ROW_MAIN_FG = 248,
    WTK_ROW_MAIN_BG = 250,
    WTK_ROW_HOVER = 255,
};

// One row. Before allocation pixel holds the colour's own red, green and
// blue bytes (red lowest) and the components are 0.
struct WtkColour {
    char name[WTK_COLOUR_NAME_SIZE];
    unsigned long pixel;
    int red, green, blue;
};

// Programs rename rows 240 to 255 before the main window opens and read
// their pixels afterwards.
extern WtkColour g_wtk_palette[WTK_PALETTE_ROWS];

// Pixel of the first row named exactly so, -1 when none.
long wtk_palette_pixel(const char *name);
// Pixel of a row; 0 for a number outside the palette.
unsigned long wtk_palette_row_pixel(int row);
// Row 0 to 254 nearest to an 8-bit colour.
int wtk_palette_nearest(int red, int green, int blue);
// Gives a row a new colour; nonzero on success, the row unchanged otherwise.
int wtk_palette_set_row(int row, const char *name);
// Pixel of each record = that of the first row named so (any case), else row 248's.
void wtk_resolve_colour_names(void *ignored, WtkColour *records, int count);
void wtk_resolve_colours(WtkColour *records, int count);
// A new copy of the rows (free it with free), their count in *count.
WtkColour *wtk_copy_colour_table(int *count);
void wtk_define_colour(const char *name, int row);

// ---- Module wtkfont: fonts ----

// Cache index of the font (loaded with the fallbacks "lutrs14" and "9x15"), or -1.
int wtk_load_font(const char *name);
// Makes a cached font current; an index outside the cache does nothing.
void wtk_select_font(int index);
// Loads the font and reports its metrics; the cache index or -1.
int wtk_font_metrics(const char *name, Font *id, int *ascent, int *char_width, int *line_height, int *descent);

// ---- Module wtkkeys: the toolkit's key codes (characters are 1 to 255) ----

enum {
    WTK_KEY_FUNCTION = 256,  // + n for Fn; + 256 Shift, + 512 Control, + 768 Alt
    WTK_KEY_SHIFT_DELETE = 275,
    WTK_KEY_DELETE = 276,
    WTK_KEY_INSERT = 278,
    WTK_KEY_CLEAR = 273,
    WTK_KEY_SHIFT_END = 273,
    WTK_KEY_HOME = 288,
    WTK_KEY_END = 289,
    WTK_KEY_UP = 290,
    WTK_KEY_DOWN = 291,
    WTK_KEY_LEFT = 292,
    WTK_KEY_RIGHT = 293,
    WTK_KEY_NEXT = 304,
    WTK_KEY_PRIOR = 305,
    WTK_KEY_SHIFT_LEFT = 308,
    WTK_KEY_SHIFT_RIGHT = 309,
};

// ---- Module wtkdraw: frame styles and button kinds ----

// WtkFrameStyle.
enum {
    WTK_FRAME_NONE = 0,
    WTK_FRAME_LINE = 1,
    WTK_FRAME_SUNKEN = 2,
    WTK_FRAME_RAISED = 3,
    WTK_FRAME_RAISED_SUNKEN = 4,
    WTK_FRAME_SUNKEN_RAISED = 5,
};

// WtkButtonKind.
enum {
    WTK_BUTTON_RADIO = 0,
    WTK_BUTTON_TOGGLE = 1,
    WTK_BUTTON_PUSH = 2,
    WTK_BUTTON_CHECK = 3,
    WTK_BUTTON_TOGGLE2 = 4,
    WTK_BUTTON_SEPARATOR = 5,
    WTK_BUTTON_ARROW_UP = 6,
    WTK_BUTTON_ARROW_DOWN = 7,
    WTK_BUTTON_ARROW_LEFT = 8,
    WTK_BUTTON_ARROW_RIGHT = 9,
    WTK_BUTTON_RADIO_CHECK = 10,
    WTK_BUTTON_MENU = 77,
};

// ---- Module wtkevent: callbacks, show and hide, the loops ----

struct WtkModalRequest {
    int box;
    int hide_after;
    int *pressed;  // the chosen button's window
};

typedef int (*WtkTimerFn)(int argument);

// Appends fn(data); a sixth is refused with a message on standard output.
void wtk_add_callback(Window window, WtkCallback fn, void *data);
// Removes the callback at a 1-based position.
void wtk_remove_callback(Window window, int position);
// The result of the button's last callback, its index without any; 0 for -1.
int wtk_button_activate(int index);
int wtk_show(int *window);
int wtk_hide(int *window);
int wtk_center_popup(int *window);
// A window manager's close request (WM_DELETE_WINDOW) on a top-level window
// runs fn(data), unless a box holds the input: then it goes to that box's
// close button, as a click on it would, or is dropped when the box has
// none. A null fn drops the requests again.
void wtk_set_close_action(Window window, WtkCallback fn, void *data);
// The button (Cancel, Exit, No, ABORT or the only OK) whose click a close
// request stands for while the box is shown; 0 takes it back.
void wtk_set_close_button(Window box, Window button);
// Names a box for the window manager: "PROGRAM - PURPOSE", the purpose's
// first line. Message boxes are named "Message" or, with two buttons or
// more, "Question"; a form box by its title until a program names it.
void wtk_set_box_title(Window box, const char *purpose);
// Never returns.
[[noreturn]] void wtk_main_loop(void);
// The pressed button's activation result; -1 on Escape or another mouse
// button (without hide after); 0 before the main loop runs or for no box.
int wtk_run_modal(WtkModalRequest request);
void wtk_set_highlight_colour(unsigned long pixel);
void wtk_set_timer(int milliseconds, WtkTimerFn fn, int argument);
// Waits no program uses.
int wtk_wait_action(Window *window, int position[2]);
int wtk_poll_event(long mask, Window *window, int *type, int *x, int *y, int *detail);
int wtk_wait_click(Window *window, int root_position[2]);
int wtk_discard_window_events(Window window, long mask);
int wtk_discard_all_events(void);
void wtk_copy_last_event(XEvent *buffer);
void wtk_set_skip_foreign(int flag);
void wtk_set_activate_char(int character);
void wtk_set_button_filter(Window window, long mask, int value);

// ---- Module wtkbutton (with wtkbox): containers, buttons and boxes ----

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

// The window, or -1 when the parent is no container or page.
int wtk_create_container(Window parent, const WtkLabel *label, int frame_style);
// A button of a WtkButtonKind showing a text or a bitmap's name.
int wtk_create_button(Window parent, int kind, const char *label);
// A text-only button; the pane's bars follow it only when update is set.
int wtk_create_button2(Window parent, int kind, const char *label, int update);
// A box button in the main rows' colours that calls fn with data.
WtkButtonSpec wtk_box_button(const char *label, WtkCallback fn, void *data);
// Appends a callback to the spec; nothing when it holds WTK_MAX_CALLBACKS.
void wtk_spec_add_callback(WtkButtonSpec *spec, WtkCallback fn, void *data);
// A hidden box with up to four push buttons in a row and its input filter.
int wtk_create_message_box(Window parent, const char *message, int frame_style, int count, WtkButtonSpec *specs);
// A hidden box of buttons and captioned text fields; its size is fixed.
int wtk_create_form_box(Window parent, const char *title, int frame_style, int count, WtkFormItem *items);
// Sets the box's message and shows it modally; only while the main loop runs.
void wtk_show_box(WtkShowRequest request);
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

// ---- Module wtkmenu: pull-down menus ----

// WtkMenuItem types.
enum {
    WTK_MENU_EXEC = 0,
    WTK_MENU_SUBMENU = 1,
    WTK_MENU_SWITCH = 2,
    WTK_MENU_SEPARATOR = 3,
    WTK_MENU_SELECTOR = 4,
    WTK_MENU_DOUBLE_SELECTOR = 5,
};

// One title or entry handed to the constructors; label and action are copied.
struct WtkMenuItem {
    unsigned char type;
    int window;          // written back: the button
    const char *label;   // text, or a bitmap's name
    const char *action;  // handed to the bar's callback; names titles and openers
};

// The one callback of a bar: the chosen entry's action name in.
typedef int (*WtkMenuCallback)(const char *action);

// A bar of n titles; 0 when n <= 0 or the bar cannot be made. An eleventh
// bar ends the process with status 1.
int wtk_menu_create_bar(Window parent, WtkMenuCallback callback, int count, WtkMenuItem *items,
                        const char *bar_name);
// The hidden pull-down of a title; 0 when the bar or the title is missing,
// the title is no button, or n <= 0.
int wtk_menu_create_pulldown(Window parent, int count, WtkMenuItem *items, const char *bar_name,
                             const char *title_action);
// The hidden submenu of an opener entry; 0 when the bar or the opener is
// missing or n <= 0.
int wtk_menu_create_submenu(Window parent, int count, WtkMenuItem *items, const char *bar_name,
                            const char *opener_action);
// A callback (data NULL or a menu node): closes every open pull-down; the
// number closed, -1 when a recorded button is no longer a button.
int wtk_menu_close_all(void *node);
// The callbacks of selector (type 4) and double-selector (type 5) entries.
void wtk_menu_set_selector_callbacks(WtkMenuCallback selector, WtkMenuCallback double_selector);

// ---- Module wtkedit: text fields and text output ----

struct WtkEditSpec {
    int parent;
    int frame_style;
    int text_x;
    int text_y;
    const char *text;
    const WtkLabel *prompt;  // x from the field's left, bottom above its top
};

// Every line of a field fits a line buffer of this size.
enum { WTK_EDIT_LINE_SIZE = 2048, WTK_EDIT_MAX_LENGTH = WTK_EDIT_LINE_SIZE - 1, WTK_EDIT_CHARSET_SIZE = 256 };

// Edit modes.
enum { WTK_EDIT_SINGLE = 0, WTK_EDIT_MULTI = 1, WTK_EDIT_PREFIXED = 2 };

// The field's window; -1 when the parent is no container.
int wtk_edit_create(WtkEditSpec spec);
int wtk_edit_create_multiline(WtkEditSpec spec);
int wtk_create_edit_field2(WtkEditSpec spec);
void wtk_edit_set_offset(Window window, int prefix_length);
// 0; -1 for no field. A length outside 1 to 2047 sets 2047.
int wtk_edit_set_max_length(Window window, unsigned int length);
void wtk_edit_preset_charset(const char *text);
// 0; -1 for no field. The first binding of a window and key wins.
int wtk_edit_bind_key(Window window, int key, int (*fn)(void *), void *argument);
int wtk_edit_set_key_handler(int (*fn)(int *), long value, Window window);
int wtk_edit_set_hook(void (*fn)(int), int argument);
// Edits the field modally; its text (after the prefix in mode 2), or NULL
// for no field. The editing result goes to *result.
char *wtk_edit_get_text(Window window, int *result);
// Clears a text field and frees its text.
void wtk_clear_edit(Window window);
// Replaces and draws an object's text; negative for no toolkit object.
// The text may be the object's own (from wtk_get_text).
int wtk_text_set(Window window, WtkLabel label);
// Stores and places a text as wtk_text_set does, drawing nothing.
int wtk_text_store(Window window, WtkLabel label);
// Draws a text placed as wtk_text_set would, storing nothing.
void wtk_text_draw(Window window, WtkLabel label);
// The same with a colour of 0 or more and a loadable font name overriding
// the object's for this drawing.
void wtk_text_draw_styled(Window window, int x, int y, const char *text, int foreground, int background,
                          const char *font_name);
// How many characters of the object's font fit its width less margin at
// each side; 0 for no toolkit object.
int wtk_text_columns(Window window, int margin);
// The text into out, shortened to at most columns characters (and to the
// capacity) by leaving out its middle, marked "..."; a room too small for
// both ends keeps the start. The length written, -1 for no room at all.
int wtk_text_shorten(const char *text, int columns, char *out, std::size_t capacity);

// ---- Module wtkpane: scroll panes ----

struct WtkMargins {
    int left, top, right, bottom;
};

// WtkPaneFlags: bits 0-1 the vertical bar, bits 2-3 the horizontal one.
typedef unsigned char WtkPaneFlags;
enum {
    WTK_PANE_VERTICAL_LEFT = 1,
    WTK_PANE_VERTICAL_RIGHT = 2,
    WTK_PANE_VERTICAL_BITS = 3,
    WTK_PANE_HORIZONTAL_TOP = 4,
    WTK_PANE_HORIZONTAL_BOTTOM = 8,
    WTK_PANE_HORIZONTAL_BITS = 12,
};

// The frame window; -1 when a flag pair is 3, the parent is no container
// or page, or a window cannot be made.
int wtk_pane_create(Window parent, const WtkMargins *margins, WtkPaneFlags flags, const WtkLabel *caption);
// A new page, now the current one; -1 when the window is no pane frame.
int wtk_pane_add_page(Window pane);
// Callbacks with the address of a page window variable: the first bar to
// the start (up) or end (down), the second bar to the start (left) or end.
int wtk_pane_scroll_up(int *page);
int wtk_pane_scroll_left(int *page);
int wtk_pane_scroll_down(int *page);
int wtk_pane_scroll_right(int *page);
// For any object on a page: its pane's first or second bar to the start
// (direction 0) or end (1); nothing when there is no such bar.
void wtk_pane_step_bar1(Window window, int direction);
void wtk_pane_step_bar2(Window window, int direction);

// ---- Module wtkext: operations on existing objects by window id ----
// A window that is no toolkit object is ignored or answered with the
// failure value given below.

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

struct WtkFocusNode;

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

// Lays the object out again and redraws it by class; -1 when the window is
// no toolkit object or the object is not shown, else 0.
int wtk_redraw(int *window);
// Redraws the window and the shown objects below it, laid out again; 0.
int wtk_repaint(int *window);
// Repaints the window list in order, skipping windows a later one covers.
void wtk_repaint_all(void);
// Plain line attributes, then the object's frame when it has one.
void wtk_redraw_frame(Window window);
// Destroys the object, every object below it and a text field's prompt:
// their records go (the table is compacted) and their windows with them.
// Sets *window to 0. A callback may destroy its own button or box.
int wtk_destroy(int *window);

// Drawing primitives. A negative colour draws in the context's current
// foreground; a given colour is set for the drawing and the object's
// foreground set back after. A palette row counts only when its pixel is
// not 0.
void wtk_fill_rect(Window window, const WtkPoint *point, const WtkSize *size, long pixel);
void wtk_draw_rect(Window window, const WtkPoint *point, const WtkSize *size, int row);
void wtk_draw_lines(Window window, int row, const WtkPoint *points, int count);
void wtk_draw_object_text(Window window, int x, int y, const char *text, int row);
void wtk_draw_circle(Window window, long pixel, int x, int y, int radius);
// Angles in degrees.
void wtk_draw_arc(Window window, long pixel, int x, int y, int radius, double start, double extent);
// Shapes 1 plus, 2 cross, 3 circle, 4 square, 5 diamond, 6 square with plus,
// 7 star, 8 triangle; other shapes draw nothing.
void wtk_draw_marker(Window window, int shape, int row, int size, const WtkPoint *centre);

// On: highlight border and the pointer at (10, 10) inside; off: own border.
void wtk_focus(Window window, int on);
// A new ring in array order; its head, NULL for 0 windows.
WtkFocusNode *wtk_set_focus_ring(const Window *windows, int count);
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
// The expose hook: runs with value after every repaint of exposed windows.
void wtk_set_expose_hook(void (*hook)(int value), int value);

// Gives n objects one width and spaces them in a row in their parent: with
// left = right = -1 evenly, else from left to right edge distances.
void wtk_align_buttons(int left, int right, int n, const int *windows);

// Seldom used. Registers a window made elsewhere as a container; the new
// record's index.
int wtk_adopt_window(Window window, Window parent, int x, int y, int width, int height, unsigned long fg,
                     unsigned long bg);
void wtk_set_text_drawing(const int *value);
// Four integers off the front of text (taken out of it); nonzero when all
// four were found.
int wtk_parse_geometry(char *text, int *x, int *y, int *width, int *height);
void wtk_store_pair(int first, int second);
// 16 values, and 4 more when any of those is nonzero.
void wtk_set_colour_scheme(const int values[16], const int extra[4]);

// The bitmap registry. Lists a directory and keeps its ".bm" and ".BM" files.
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

// The drop-down selector. Kinds 0 and 2 show the choice in a label, 1 and
// 3 in a text field; kinds 2 and 3 scroll the list once it has threshold
// items. The frame window.
int wtk_create_selector(Window parent, int frame_style, int kind, const char *const *texts, int count,
                        int threshold);
// Callbacks: open has the frame window id as data, pick an item's window id.
int wtk_selector_open(void *frame);
int wtk_selector_pick(void *item);
// Text of the selector's value window; NULL when the window is no selector.
const char *wtk_selector_text(Window frame);

// ---- Module wtksel: file, directory and list selectors ----
// A selector is made hidden, opened on a directory or filled, shown with
// wtk_show and read back from its buttons' callbacks. Clicking an entry
// chooses it; clicking it again runs the first button's callbacks.

// Captions: a list selector {list, selection}; a file selector {path,
// files, selection, directories}; a directory selector {path, tree,
// selection}.
struct WtkSelLabels {
    const char *caption[4];
};

// The selector's box (hidden), -1 when it cannot be made. At most four
// buttons; each spec's window is written back. edges: distances of the
// box from the parent's left, top, right and bottom edges.
int wtk_sel_create_file(Window parent, int frame_style, int count, WtkButtonSpec *specs, const WtkMargins *edges,
                        WtkSelLabels labels);
int wtk_sel_create_dir(Window parent, int frame_style, int count, WtkButtonSpec *specs, const WtkMargins *edges,
                       WtkSelLabels labels);
int wtk_sel_create_list(Window parent, int frame_style, int count, WtkButtonSpec *specs, const WtkMargins *edges,
                        WtkSelLabels labels);
// Points a file selector at a directory and lists the names matching the
// pattern ("/": directories only). 0; -1 when the window is no selector or
// the directory cannot be read (wtk_sel_set_directory: always 0).
int wtk_sel_open_file(Window selector, const char *file, const char *directory, const char *pattern);
int wtk_sel_set_directory(Window selector, const char *file, const char *directory, const char *pattern);
int wtk_sel_open_dir(Window selector, const char *directory);
// A new copy of the selection line (the caller frees it with mem_free);
// NULL when it is empty (except for directories only) or for no selector.
char *wtk_sel_get_file(Window selector);
// One item button per non-null text (copied), the selection line set. 0;
// -1 when the window is no list selector.
int wtk_sel_fill_list(Window selector, const char *const *texts, int count, int columns, const char *selection);
// A new copy of the selection line; NULL for no selector.
char *wtk_sel_get_list_choice(Window selector);
// A callback: empties the selection line; 0.
int wtk_sel_clear_list_choice(int *selector);
// Draws the item of that position in the last filling in reverse colours
// (marked nonzero) or in its own; 0, -1 for no such item.
int wtk_sel_mark_list_item(Window selector, int item, int marked);

// ---- Module wtktool: the application window every program opens first ----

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
    // The smallest size the window manager is told (WM_NORMAL_HINTS);
    // 0 by 0: none.
    int min_width;
    int min_height;
};

// Connects, allocates the palette, loads the font and builds the main
// window with its work area, header and button bar; the main window.
// With a help file and a button bar it also makes the standard boxes and
// the help-topic selector, which the bar's second button shows.
// A display that cannot be opened ends the process with status 255, a
// main window that cannot be made with status 1.
int wtk_app_open(WtkAppSpec *spec);

enum { WTK_BAR_MAX_BUTTONS = 10 };

// A button bar: a container with count buttons, the first at the left
// edge, the last right-aligned, the others in between.
struct WtkButtonBarSpec {
    int parent;
    int height;
    int bevel_width;
    int margin;
    int frame_style;
    int height_attr;  // the attribute code that receives height
    const char *caption;
    int count;  // 0 to 10; others are held to that range
    int kind;
    int keep_sizes;  // nonzero: more than two buttons keep their own widths
    const char *labels[WTK_BAR_MAX_BUTTONS];  // NULL: an empty label
    int buttons[WTK_BAR_MAX_BUTTONS];          // out
};

// The defaults: bevel and margin 3, raised, two buttons "Quit" and "Help";
// the default height, 2 x line height + 12.
int wtk_buttonbar_init(WtkButtonBarSpec *spec);
// The bar (-1 when it cannot be made); writes the buttons' windows.
int wtk_buttonbar_create(WtkButtonBarSpec *spec);

// The standard boxes: a HELP-BOX with one button and a question box with
// Yes and No. Second and later calls do nothing.
void wtk_std_boxes_create(Window parent, const char *ok_label, const char *yes_label, const char *no_label);
// Shows a text in the HELP-BOX; _wait waits until it is acknowledged.
void wtk_help_box_show(const char *text);
void wtk_help_box_wait(const char *text);
// Asks in the question box: 1 for Yes, 0 for No (0 also before the main
// loop runs).
int wtk_question_ask(const char *text);
// A callback: the integer data points to.
int wtk_return_value_cb(void *data);
void wtk_text_draw_centered(Window window, const char *text);
// The hidden help-topic selector over the keys of a help file.
void wtk_help_selector_create(Window parent, const char *help_file, const char *ok_label, const char *cancel_label,
                              const char *list_caption, const char *selection_caption);
// Callbacks: the chosen topic's text in the HELP-BOX (data: the address of
// the selector's window variable), and the selector filled and shown (-1
// when the help table is empty).
int wtk_help_topic_cb(void *data);
int wtk_help_button_cb(void *data);

// ---- Module wtktool: menu description files, numbers, spinners, dialogs ----

// Builds a menu bar with its pull-downs and submenus from a menu
// description file: the bar window (0 when the file builds none); -1 when
// the file cannot be opened; the number of the line that ended reading
// when a line is faulty or a block cannot be built (compare the result
// with the window expected).
int wtk_menufile_read(Window parent, const char *path, const char *bar_name, WtkMenuCallback callback);

// Reads the number in a field's or label's text into *value. Mode: 0 no
// range test; 1 v < maximum; 2 v > minimum; 3 v <= maximum; 4 v >= minimum;
// 5 minimum < v < maximum; 6 minimum <= v <= maximum; plus 100 for unit
// letters (k, m, g; none scales by 0.001); negative: no box for an empty
// or non-numeric text. A non-empty message is shown in the HELP-BOX and
// acknowledged. 0 stored; -1 empty text or out of range (the value as read
// stored); -2 no number.
int wtk_edit_get_number(int window, double *value, double maximum, double minimum, const char *empty_message,
                        const char *range_message, int mode);
// Writes a value into an object's text with "%d" or one double conversion
// (flags, width, precision, f e g E G; "%%" besides), with " K", " M" or
// " G" when unit is set. Any other format is refused and logged.
void wtk_edit_set_number(int window, double value, const char *format, int unit);

// A value between " < " and " > " buttons that step it within minimum and
// maximum; editable: a text field, else a label. The value window.
int wtk_spin_create(int parent, double step, double maximum, double minimum, double initial, int editable,
                    int frame_style);
// The same with " << " and " >> " buttons outside for the big step.
int wtk_spin2_create(int parent, double step, double big_step, double maximum, double minimum, double initial,
                     int editable, int frame_style);
// A spinner button's callback (data: its step record); 0.
int wtk_spin_step_cb(void *step);
// A caption, a value showing one of first and the count further strings
// (copied), and arrows that step through them. The value window, -1 when
// an arrow cannot be made.
int wtk_choice_create(int parent, const char *caption, const char *first, const char *const *strings, int count,
                      int editable, int frame_style);
// A choice arrow's callback: 0 changed, -1 at the first, 1 at the last.
int wtk_choice_step_cb(void *step);

// A file or directory selector with OK (callback with the address of the
// selector's window variable) and Cancel (callback with a pointer to 0,
// then hidden); captions: path line, files, selection, directories (the
// directory selector: path line, tree, selection). The selector window.
int wtk_sel_file_dialog_create(int parent, int left, int top, int right, int bottom, WtkCallback callback,
                               const char *ok_label, const char *cancel_label, const char *path_caption,
                               const char *files_caption, const char *selection_caption,
                               const char *dirs_caption, unsigned long fg, unsigned long bg);
int wtk_sel_dir_dialog_create(int parent, int left, int top, int right, int bottom, WtkCallback callback,
                              const char *ok_label, const char *cancel_label, const char *path_caption,
                              const char *tree_caption, const char *selection_caption, unsigned long fg,
                              unsigned long bg);
