// Module wtkpane: scroll panes and their scroll bars. A pane is a frame
// object, a viewport inside the frame's margins, up to two scroll bars in
// the margins and any number of pages; the page added last is the current
// one, and its bars follow its size.
//
// Content of any size: X gives a window a 16-bit position and size, so the
// records hold every position and size of a page and of its children in
// content coordinates, and only what shows has an X window in place
// (wtkpane_place.cpp). A page's X window is the part of the page inside
// the viewport; its record keeps the page's full size and its position
// (minus the scroll offset). A child of a page that overlaps the view is
// placed at its content position less the view's origin; one that does not
// is parked in an unmapped child window of the page, mapped, its size kept
// (the X server's work on a window's children grows with their number, so
// the page's window holds only those in view). A child too large for X (a long text's canvas) gets a window over
// the part in view only. Every object records which part of its content
// its window shows (WtkObject::area), and drawing into it (texts, frames)
// is shifted by that origin and limited to the lines and columns in view.
// Each page keeps an index of its children sorted by their top edge and
// the list of those in view, so a scroll step moves, parks and redraws
// the windows in view and those that leave it, whatever the size of the
// content. A page that grows while it is filled only notes that it moved;
// its windows are placed once, at the next scroll or before the next
// event is awaited.
#pragma once

#include <vector>

#include "toolkit/wtkint.h"

enum {
    WTK_SCROLLBAR_THICKNESS = 24,
    WTK_THUMB_MIN_LENGTH = 8,
    WTK_PAGE_LIST_STEP = 10,
    WTK_PAGE_GROWTH_EXTRA = 5,
    WTK_X_EXTENT = 30000,  // the largest window size placed whole
};

// ---- Placing windows (wtkpane_place) ----

// The geometry an object's X window is created with (its record, or for a
// page and its children what shows) and its X parent; notes the border.
WtkRect wtk_creation_geometry(int index, int border_width, Window *x_parent);
// Called once the window exists.
void wtk_created_window(int index);
// Brings an object's X window to its record: any object, any time.
void wtk_place_window(int index);
// A page moved or grew while being filled: its windows are placed before
// the next event is awaited, or at its next scroll.
void wtk_page_moved(int page);
// The children of a page whose windows are in view.
void wtk_page_showing(int page, std::vector<Window> *windows);
// The page that holds an object directly, -1 when none.
int wtk_page_of_child(int index);
// An object leaves its page (before its record is freed).
void wtk_place_forget(int index);
void wtk_place_reset(void);
// The part of the content of the object owning window that the window
// shows; its index to *object when given.
WtkRect wtk_window_area(Window window, int *object);

// The pane frame an object belongs to, -1 when none.
int wtk_pane_of(int index);
// 1 for a pane frame (not its viewport).
int wtk_pane_is_frame(int index);

// Scroll bars (wtkpane_scroll, tracking in wtkpane_track). A bar is created
// with the attributes its pane recorded; flags is the bar's own flag pair.
int wtk_scrollbar_create(int pane, int flags);
void wtk_scrollbar_draw(int bar);
// Tracks the pointer on a bar until the first button is released;
// programmatic: window is an arrow, and the page goes to the start or end.
void wtk_scrollbar_track(int bar, Window window, int x, int y, int programmatic);
// The same for a given page of the bar's pane (the current one or another).
void wtk_scrollbar_track_page(int bar, int page, Window window, int x, int y, int programmatic);
// Recomputes the bars of a pane from a child's rectangle on the current
// page: mode 0 may grow the page, mode 2 redraws whole bars.
void wtk_pane_update_scrollbars(int pane, int x, int y, int width, int height, int mode);
// Moves a bar's second arrow to the far end of the bar and draws the bar.
void wtk_scrollbar_place_far_arrow(int bar);
// Height for a vertical bar, else width.
int wtk_bar_along(const WtkObject &bar, int width, int height);
// The current page of the bar's pane, -1 when none.
int wtk_bar_page(const WtkObject &bar);

// The pure rules, with N the bar's length, L the track start (arrow size
// plus bevel width) and E the page's extent along the bar.
// Computed thumb length N x (N - 2L) / E, before the minimum; 0 when the
// track is empty.
int wtk_thumb_length(int length, int track_start, int extent);
// Thumb position (N - 2L) x |page position| / E + L.
int wtk_thumb_position(int length, int track_start, int extent, int page_position);
// Page position for a thumb at q: -((q - L) x E / (N - 2L)); 0 for no track.
int wtk_page_position(int length, int track_start, int extent, int q);
// A page position no further than where the page's end meets the view's
// (-(E - view)): the computed thumb length is truncated, so that for a page
// far longer than the bar the end position would pass it.
int wtk_page_end_clamp(int position, int view, int extent);
// Last thumb position N - L - computed length, not below L.
int wtk_thumb_end(int length, int track_start, int computed);
// Step f x displayed length, truncated, at least 2.
int wtk_scroll_step(double factor, int displayed);
// The page position after one arrow step of S thumb pixels from the page
// position now (direction 1 towards the end): the page moves S x E /
// (N - 2L) pixels, at least 1 and at most three quarters of the view, and
// stays between 0 and the end -(E - view). Taken from where the page is,
// not from the drawn thumb, so that every part of the page comes into
// view at some step and both ends are reached.
int wtk_arrow_target(int length, int track_start, int extent, int view, int step, int page_position,
                     int direction);
// How much a page grows for a child whose far edge is at far: D + 5 when
// D = far - extent is 1 or more, else 0.
int wtk_page_growth(int far, int extent);
