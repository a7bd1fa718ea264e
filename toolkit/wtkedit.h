// Module wtkedit: text fields and text output. A field is an object of
// class 4 whose label text is its content; wtk_text_set and wtk_text_draw
// write texts into objects of any class. Fields, the modal edit and
// clearing (wtkedit), key settings (wtkedit_keys), lines (wtkedit_lines),
// text output (wtkedit_text), the editing rules (wtkedit_model*) and the
// editing loop on them (wtkedit_run, wtkedit_run_draw).
#pragma once

#include "toolkit/wtkedit_model.h"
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

// Times the editing loop drew one line and the whole field, since the last reset.
struct WtkEditDrawCounts {
    long lines;
    long fields;
};

// The module's state.
struct WtkEditState {
    // The mode and allowed characters of the next field created (one creation).
    int next_mode = WTK_EDIT_SINGLE;
    char next_charset[WTK_EDIT_CHARSET_SIZE] = {};
    WtkKeyBinding *key_bindings = nullptr;  // owned, in the order of binding
    WtkEditKeyHandler key_handler = {nullptr, 0, 0};
    WtkEditExposeHook expose_hook = {nullptr, 0};
    int no_click = 0;  // set by wtk_edit_get_text; read by the editing loop
    int current_mode = WTK_EDIT_SINGLE;  // of the field being edited; wtk_edit_join_lines joins by it
    WtkEditPaste paste;  // the characters of a paste not yet typed; outlives a run
    WtkEditDrawCounts draw_counts = {0, 0};
};
extern WtkEditState g_wtk_edit;

// The editor's settings and keys under their own names.
inline int &g_wtk_edit_next_mode = g_wtk_edit.next_mode;
inline char (&g_wtk_edit_next_charset)[WTK_EDIT_CHARSET_SIZE] = g_wtk_edit.next_charset;
inline WtkKeyBinding *&g_wtk_key_bindings = g_wtk_edit.key_bindings;
inline WtkEditKeyHandler &g_wtk_edit_key_handler = g_wtk_edit.key_handler;
inline WtkEditExposeHook &g_wtk_edit_expose_hook = g_wtk_edit.expose_hook;
inline int &g_wtk_edit_no_click = g_wtk_edit.no_click;

// The matching binding's or handler's result; -1 when none applies.
int wtk_edit_dispatch_key(Window window, int key, int key_code);
// Edits the field the event arrived in: the field's callbacks run at the
// end. -27 after Escape, else the last callback's result (0 without any).
int wtk_edit_run(int index, XEvent *event, int modal);
// Inverts one character cell at (x, y) of the object's window and flushes.
void wtk_edit_draw_cursor(Window window, int x, int y);
// Frees the bindings and empties the record (tests, a fresh start).
void wtk_edit_reset(void);

// Lines.

// Heap copies of the lines (line feeds cut, a final one adds no line, each
// at most 2047 characters); NULL for a null or empty text (count 1).
char **wtk_edit_split_lines(const char *text, int *count, int *longest);
void wtk_edit_free_lines(char **lines, int count);
// A new text: line 0 alone in modes 0 and 2, every line and a line feed in
// mode 1 (g_wtk_edit.current_mode). A null line counts as empty.
char *wtk_edit_join_lines(char *const *lines, int count);
