// Module wtkint: the object table, the creation attributes and lookup.
// Outside the toolkit an object is named by its window id; inside by its
// table index. The table moves when it grows: never keep a record address
// across the creation of another object.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "toolkit/wtk.h"

// A window id carried as a callback's data, and back.
inline Window wtk_window_of_data(const void *data)
{
    return static_cast<Window>(reinterpret_cast<std::uintptr_t>(data));
}
inline void *wtk_data_of_window(Window window)
{
    return reinterpret_cast<void *>(static_cast<std::uintptr_t>(window));
}

// The input restriction of a pop-up box: while active, only events on
// these windows (and, with a nonzero mask, of these types) are handled.
struct WtkInputFilter {
    long mask;
    int count;
    Window *windows;
};

// WtkObjectClass: one bit per kind, so that lookups take a mask.
enum {
    WTK_CLASS_CONTAINER = 1,
    WTK_CLASS_BUTTON = 2,
    WTK_CLASS_FIELD = 4,
    WTK_CLASS_PANE = 8,
    WTK_CLASS_PAGE = 9,
    WTK_CLASS_SCROLLBAR = 16,
    WTK_CLASS_LOOP = 22,  // buttons, text fields and scroll bars
    WTK_CLASS_ANY = 63,
};

enum { WTK_ARG_RECORDS = 4, WTK_ARG_CODES = 27 };

// Slots of WtkObject::offset.
enum { WTK_EDGE_LEFT, WTK_EDGE_RIGHT, WTK_EDGE_TOP, WTK_EDGE_BOTTOM };

// Object content.
enum { WTK_CONTENT_TEXT = 0, WTK_CONTENT_BITMAP = 1, WTK_CONTENT_FRAMED = 2 };

// Class words of containers, boxes and pages (classes 1 and 9).
struct WtkContainerWords {
    int child_count;
    int radio;        // pressed member of its radio group, -1 none
    int pane;         // pane whose scroll bars follow its content, -1 none
    int linked;       // object destroyed together with it, -1 none
    int item_width;   // widest button made in it
    int *children;    // child indices, grown 5 at a time
    int item_height;  // height of the last button (a box: its button row)
    int min_width;    // a box: width of its button row
    int bitmap_height;
    int title_height;  // framed windows only
    Window title_button;
};

struct WtkButtonWords {
    int aux;
    int container;  // index of the container it was made in
    unsigned char kind;
    unsigned char pressed;
};

struct WtkFieldWords {
    int text_size;
    int text_right;
    int text_bottom;
    int edit_mode;
    int prefix_length;
    int max_length;
    char *allowed_chars;
};

struct WtkPaneWords {
    int page_count;
    int bar1;
    int bar2;
    int current_page;
    int viewport;
    int *pages;
    int view_x, view_y, view_width, view_height;
};

struct WtkScrollWords {
    Window thumb;
    Window arrow1;
    Window arrow2;
    int thumb_length[2];
    int pane;
    int thumb_x, thumb_y, track_start, thumb_width, thumb_height;
};

// A rectangle of an object's content, in the object's own coordinates.
struct WtkRect {
    int x, y, width, height;
};

struct WtkObject {
    Window window;  // 0: a free (destroyed) record
    Window parent_window;
    int bitmap;
    int parent;
    int attach_ref[WTK_ARG_RECORDS];
    int callback_count;
    WtkCallback callback_fn[WTK_MAX_CALLBACKS];
    void *callback_data[WTK_MAX_CALLBACKS];
    WtkInputFilter *input_filter;
    int x, y, width, height;
    WtkLabel *label;
    int frozen;
    int orig_width, orig_height;
    int offset[WTK_ARG_RECORDS][4];
    unsigned int mask[WTK_ARG_RECORDS];
    unsigned long fg, bg, light, dark, border;
    int bevel;
    int margin;
    unsigned char frame_style;
    unsigned char font;
    unsigned char object_class;
    unsigned char shown;
    unsigned char content;
    union {
        WtkContainerWords container;
        WtkButtonWords button;
        WtkFieldWords field;
        WtkPaneWords pane;
        WtkScrollWords scroll;
    };
    unsigned char vertical;
    // Pages and their children (wtkpane_place): the part of the content the
    // X window shows, the last X geometry sent, the record's rectangle when
    // it was last placed, and whether the window is parked out of view.
    WtkRect area;
    WtkRect sent;
    WtkRect laid;
    int x_border;
    unsigned char placed;  // area, sent and laid are set
    unsigned char parked;
    // A child made out of view: its window is mapped when it first comes
    // into view (while shown), not in the parking window.
    unsigned char map_when_placed;
    // A box: a top-level window on the screen, marked transient for the
    // main window; its record stays relative to its parent object.
    unsigned char toplevel;
};

enum { WTK_OBJECTS_STEP_USUAL = 900 };
#ifdef WTK_OBJECTS_STEP_ONE
// A build that grows the table one record at a time, so that every record
// address held across the creation of another object is a sanitizer report.
// Past WTK_OBJECTS_STEP_ONE_UP_TO records (more than any ordinary window
// holds) it grows as usual: a page of thousands of buttons would otherwise
// copy the whole table at every creation.
enum { WTK_OBJECTS_STEP = 1, WTK_OBJECTS_STEP_ONE_UP_TO = 2000 };
#else
enum { WTK_OBJECTS_STEP = WTK_OBJECTS_STEP_USUAL, WTK_OBJECTS_STEP_ONE_UP_TO = 0 };
#endif

// The pending attributes of the next object.
struct WtkArgRecord {
    unsigned int mask;
    int count;
    int value[WTK_ARG_CODES];
};

enum { WTK_NAMED_COLOUR_COUNT = 5 };  // codes 15 to 19

// The module's state: the table, the pending attributes and the window map.
struct WtkIntState {
    WtkObject *objects = nullptr;
    int count = 0;     // records in use, free ones included
    int capacity = 0;
    WtkArgRecord pending_args[WTK_ARG_RECORDS] = {};
    int pending_index = 0;
    bool pending_overflow = false;  // a fifth record was refused: its edge codes are dropped
    unsigned int named_mask = 0;    // colours given by name
    int named_count = 0;
    char named[WTK_NAMED_COLOUR_COUNT][WTK_COLOUR_NAME_SIZE] = {};
    std::unordered_map<Window, std::vector<int>> by_window;         // own window, thumb, arrows
    std::unordered_map<Window, std::vector<int>> by_parent_window;  // children in table order
};
extern WtkIntState g_wtk_int;

// The table and pending attributes under their own names.
inline WtkObject *&g_wtk_objects = g_wtk_int.objects;
inline int &g_wtk_object_count = g_wtk_int.count;
inline int &g_wtk_object_capacity = g_wtk_int.capacity;
inline WtkArgRecord (&g_wtk_pending_args)[WTK_ARG_RECORDS] = g_wtk_int.pending_args;
inline int &g_wtk_pending_index = g_wtk_int.pending_index;


// Index of the first record in table order whose class shares a bit with
// mask and whose window (or, for a scroll bar, thumb or arrow) is window;
// -1 when none or for window 0. The class goes to *object_class.
int wtk_find_object(Window window, int mask, int *object_class);
// The same for the own window only; 0 for window 0.
int wtk_find_object_exact(Window window, int mask, int *object_class);
// -1 when some record has this own window, else 0.
int wtk_is_toolkit_window(Window window);
// -1 when some record has this window as its own or as a scroll bar's
// thumb or arrow, else 0.
int wtk_is_toolkit_window_or_part(Window window);

// Appends a record: inherits from the parent, applies the pending attributes.
int wtk_create_object(int parent, int object_class, const WtkLabel *label);
// Lays the record out and creates its X window; the window id. With
// with_border_pixel the window's border gets the record's border colour
// in the same request.
Window wtk_create_window(int index, Window parent_window, int border_width, bool with_border_pixel = false);
void wtk_set_label(int index, const WtkLabel *label);
void wtk_apply_args(int index);
// Grows the table by WTK_OBJECTS_STEP records when it is full; 0 on failure.
int wtk_objects_grow(void);
// Removes free records and renumbers every stored index.
void wtk_objects_compact(void);

// ---- Window map and children index (kept by every writer of windows) ----

// Gives a record its window and enters it in the map.
void wtk_object_set_window(int index, Window window);
// Enters a further window of a record (a scroll bar's thumb and arrows).
void wtk_objects_map_window(Window window, int index);
void wtk_objects_unmap_window(Window window, int index);
// Frees a record: its label, filter and arrays, its map entries; zeroes it.
void wtk_object_free(int index);
// Gives a record another parent window (its window was moved there).
void wtk_object_set_parent_window(int index, Window parent_window);
// Rebuilds the map and the children index from the table.
void wtk_objects_reindex(void);
// Indices of the records whose parent window is window, in table order.
int wtk_objects_children(Window parent_window, const int **indices);

// A module holding object indices renumbers them after compaction:
// map[old] is the new index, -1 for a removed record. Registrations last
// for the process.
typedef void (*WtkRenumberFn)(const int *map, int count);
void wtk_objects_add_renumber_hook(WtkRenumberFn fn);
// map[index], or -1 for a negative or removed index.
int wtk_renumbered(int index, const int *map, int count);

// Empties the table and the pending attributes.
void wtk_objects_reset(void);
// Resets every toolkit module (tests, a fresh start-up).
void wtk_reset_state(void);

// Runs the object's callbacks in order on a copy of the list (a callback
// may change or destroy the object); the last result, or fallback. With
// stop_at_refusal a negative result ends the run and is returned;
// before_each, when given, runs before every callback.
int wtk_run_callbacks(int index, int fallback, int stop_at_refusal = 0, void (*before_each)(void) = nullptr);
