// Module wtkedit: text fields and text output. A field is an object of
// class 4 whose label text is its content; wtk_text_set and wtk_text_draw
// write texts into objects of any class. Fields, the modal edit and
// clearing (wtkedit), key settings (wtkedit_keys), lines (wtkedit_lines),
// text output (wtkedit_text), the editing rules (wtkedit_model*) and the
// editing loop on them (wtkedit_run, wtkedit_draw).
#pragma once

#include "toolkit/wtkint.h"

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

// The matching binding's or handler's result; -1 when none applies.
int wtk_edit_dispatch_key(Window window, int key, int key_code);
// Edits the field the event arrived in: the field's callbacks run at the
// end. -27 after Escape, else the last callback's result (0 without any).
int wtk_edit_run(int index, XEvent *event, int modal);
// Inverts one character cell at (x, y) of the object's window and flushes.
void wtk_edit_draw_cursor(Window window, int x, int y);
// Empties the presets, bindings, handler and hook (tests, a fresh start).
void wtk_edit_reset(void);

// Lines.

// Heap copies of the lines (line feeds cut, a final one adds no line, each
// at most 2047 characters); NULL for a null or empty text (count 1).
char **wtk_edit_split_lines(const char *text, int *count, int *longest);
void wtk_edit_free_lines(char **lines, int count);
// A new text: line 0 alone in modes 0 and 2, every line and a line feed in
// mode 1 (g_wtk_edit_current_mode). A null line counts as empty.
char *wtk_edit_join_lines(char *const *lines, int count);
