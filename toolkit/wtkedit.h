// Module wtkedit: text fields and text output. A field is an object of
// class 4 whose label text is its content; wtk_text_set and wtk_text_draw
// write texts into objects of any class.
#pragma once

#include <X11/Xlib.h>

#include "toolkit/wtkint.h"

struct WtkEditSpec {
    int parent;
    int frame_style;
    int text_x;
    int text_y;
    const char *text;
    const WtkLabel *prompt;  // x from the field's left, bottom above its top
};

// A key bound to a field; the editing loop offers it every key first.
struct WtkKeyBinding {
    Window window;
    int key;  // a keysym or a character code
    int (*fn)(void *argument);
    void *argument;
    WtkKeyBinding *next;
};

struct WtkEditKeyHandler {
    int (*fn)(int *key_code);
    long value;  // stored, not passed
    Window window;
};

struct WtkEditExposeHook {
    void (*fn)(int argument);
    int argument;
};

// Every line of a field fits a line buffer of this size.
enum { WTK_EDIT_LINE_SIZE = 2048, WTK_EDIT_MAX_LENGTH = WTK_EDIT_LINE_SIZE - 1, WTK_EDIT_CHARSET_SIZE = 256 };

// Edit modes.
enum { WTK_EDIT_SINGLE = 0, WTK_EDIT_MULTI = 1, WTK_EDIT_PREFIXED = 2 };

// The mode and allowed characters of the next field created (one creation).
extern int g_wtk_edit_next_mode;
extern char g_wtk_edit_next_charset[WTK_EDIT_CHARSET_SIZE];
extern WtkKeyBinding *g_wtk_key_bindings;
extern WtkEditKeyHandler g_wtk_edit_key_handler;
extern WtkEditExposeHook g_wtk_edit_expose_hook;
// Set by wtk_edit_get_text; read by the editing loop.
extern int g_wtk_edit_no_click;
// Mode of the field being edited; wtk_edit_join_lines joins by it.
extern int g_wtk_edit_current_mode;

// ---- Fields ----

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
// The matching binding's or handler's result; -1 when none applies.
int wtk_edit_dispatch_key(Window window, int key, int key_code);
// Edits the field modally; its text (after the prefix in mode 2), or NULL
// for no field. The editing result goes to *result.
char *wtk_edit_get_text(Window window, int *result);
// Edits the field the event arrived in: the field's callbacks run at the
// end. -27 after Escape, else the last callback's result (0 without any).
int wtk_edit_run(int index, XEvent *event, int modal);
// Empties the presets, bindings, handler and hook (tests, a fresh start).
void wtk_edit_reset(void);

// ---- Text output ----

// Replaces and draws an object's text; negative for no toolkit object.
// The text may be the object's own (from wtk_get_text, module wtkext).
int wtk_text_set(Window window, WtkLabel label);
// Stores and places a text as wtk_text_set does, drawing nothing.
int wtk_text_store(Window window, WtkLabel label);
// Draws a text placed as wtk_text_set would, storing nothing.
void wtk_text_draw(Window window, WtkLabel label);
// The same with a colour of 0 or more and a loadable font name overriding
// the object's for this drawing.
void wtk_text_draw_styled(Window window, int x, int y, const char *text, int foreground, int background,
                          const char *font_name);

// ---- Lines ----

// Heap copies of the lines (line feeds cut, a final one adds no line, each
// at most 2047 characters); NULL for a null or empty text (count 1).
char **wtk_edit_split_lines(const char *text, int *count, int *longest);
void wtk_edit_free_lines(char **lines, int count);
// A new text: line 0 alone in modes 0 and 2, every line and a line feed in
// mode 1 (g_wtk_edit_current_mode). A null line counts as empty.
char *wtk_edit_join_lines(char *const *lines, int count);
