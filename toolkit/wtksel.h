// Module wtksel: file, directory and list selectors (calls in toolkit/wtk.h).
// The registry and state (wtksel), building (wtksel_create), listing a
// directory and typed paths (wtksel_files, wtksel_path), clicks and list
// items (wtksel_click). A selector's record holds window ids only: every
// object is looked up again where it is used.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "toolkit/wtkint.h"

enum { WTK_SEL_MAX_BUTTONS = 4, WTK_SEL_MAX_NAMES = 2000, WTK_SEL_NAME_SIZE = 256 };
enum { WTK_SEL_FILES = -1, WTK_SEL_LIST = 0 };

struct WtkSelItem {
    Window selection_line;
    Window *slot;  // the item's window in item_windows
    char *text;    // own copy
    int x;
    int y;
    bool marked;  // drawn in reverse colours
};

struct WtkSelBox {
    int kind;  // WTK_SEL_FILES (file and directory selectors) or WTK_SEL_LIST
    Window container;
    Window buttons[WTK_SEL_MAX_BUTTONS];
    Window selection_line;
    Window pane;  // files, the tree of a directory selector, or the items
    Window pane2;  // the tree of a file selector
    Window page;
    Window page2;
    Window path_line;  // 0 for list selectors
    Window file_canvas;
    Window tree_canvas;
    Window tree_caption;  // a file selector's caption over its tree
    int button_count;
    int item_count;
    WtkSelItem *items;
    Window *item_windows;  // the items and a trailing spacer
    WtkSelBox *next;
    WtkButtonSpec default_action;  // a copy of the first button's spec
    char *marked_name;
    int marked_line;  // 1-based, -1 none
    int min_list_width;
    // The directory and path line of the last listing that worked.
    std::string shown_dir;
    std::string shown_path;
    // The line that tells how many names of a directory beyond the bound
    // were left out: its canvas (0 none) and line (from 0).
    Window note_canvas;
    int note_line;
};

// The module's state, shared by all selectors.
struct WtkSelState {
    WtkSelBox *first = nullptr;  // the registry, in creation order
    WtkSelBox *last = nullptr;
    const WtkButtonSpec *default_action = nullptr;  // of the selector opened or filled last
    Window last_item = 0;
    int dir_mode = 0;
    char file_name[WTK_SEL_NAME_SIZE] = {};
    std::vector<Window> canvases;  // presses go to wtk_sel_button_press
    std::vector<Window> items;     // of the list selector filled last (hover)
};
extern WtkSelState g_wtk_sel;

// The record whose own window this is; -1 for window 0 or none.
int wtk_sel_index(Window window, int mask);
// The selector whose box is window (and still exists), or NULL.
WtkSelBox *wtk_sel_find(Window window);
// The selector one of whose canvases is window, or NULL.
WtkSelBox *wtk_sel_find_by_canvas(Window window);
void wtk_sel_register(WtkSelBox *box);
void wtk_sel_set_active_windows(Window selector);
void wtk_sel_clear(Window selector);
// Sizes the page of the first pane to the pane less 41 pixels each way.
void wtk_sel_fit_page(WtkSelBox *box);
// A button press on a file or tree canvas.
void wtk_sel_button_press(Window window, XEvent *event);

// Canvases whose presses go to wtk_sel_button_press.
void wtk_sel_add_canvas(Window window);
int wtk_sel_is_canvas(Window window);
// Item windows of the list selector filled last: each claims its
// crossings for its hover highlight.
void wtk_sel_add_item(Window window);
void wtk_sel_items_clear(void);
void wtk_sel_reset(void);

// A new copy of line (y - offset) / line height of a multi-line text, its
// number in *line; NULL when the text is empty or has fewer lines.
char *wtk_sel_line_at(const char *text, int y, int offset, int *line);
// The text of an object, "" when it has none.
std::string wtk_sel_text_of(Window window);
void wtk_sel_set_text(Window window, const std::string &text, int x = 10, int y = 0);
// The directory with a final "/" ("/" for an empty one).
std::string wtk_sel_with_slash(const std::string &dir);
// Takes a name as the current file name; a name of 256 characters or more
// is refused whole (reported) and leaves the name empty.
void wtk_sel_take_file_name(const char *name);
// Runs the callbacks of the default action, on a copy.
void wtk_sel_run_default_action(void);
void wtk_sel_clear_mark(WtkSelBox *box);

// Listing. The tree text of a directory's components and subdirectories.
std::string wtk_sel_tree_text(const std::string &dir, const std::vector<std::string> &subdirs);
// A name fit for the lists: not "." or "..", below 256 characters, no
// control character.
bool wtk_sel_listable(const char *name);
// The last line of a list when a directory held left_out names beyond
// the bound: "... N more".
std::string wtk_sel_note_text(int left_out);
int wtk_sel_list_files(WtkSelBox *box, const std::string &dir, const std::string &pattern);
int wtk_sel_list_dirs(WtkSelBox *box, const std::string &dir);

// A typed path taken apart. kind: what the trimmed path names (0 nothing,
// 1 a directory, 2 another file). shown_dir: the directory shown, for a
// text without "/".
struct WtkSelTypedPath {
    std::string dir;      // ends in "/"
    std::string pattern;  // empty for an existing file
    std::string file;     // an existing file's name, else empty
    std::string path;     // the trimmed path
};
// The path trimmed, one final "/" dropped, "/" for an empty text.
std::string wtk_sel_clean_path(const std::string &text);
WtkSelTypedPath wtk_sel_parse_path(const std::string &path, int kind, const std::string &shown_dir);
// The end-of-edit callbacks of the path lines (data: the selector's box).
int wtk_sel_file_path_entered(void *data);
int wtk_sel_dir_path_entered(void *data);

// A click on a line of the tree text goes to its directory.
void wtk_sel_tree_clicked(WtkSelBox *box, const std::string &text, const std::string &line);
// Clicks: a file name picked, the file canvas's redraw callback, a list
// item's callback (data: its WtkSelItem).
void wtk_sel_pick_file(WtkSelBox *box, const std::string &name, int line);
int wtk_sel_redraw_mark(void *data);
int wtk_sel_item_callback(void *data);
