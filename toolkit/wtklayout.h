// Module wtklayout: attachment layout of objects and subtrees, label
// placement and text measures.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "toolkit/wtkint.h"

// Computes x, y, width and height of one record from its attributes.
void wtk_layout_object(int index);
// wtk_relayout_tree, then every movable object is kept inside its parent.
int wtk_relayout(Window window, int start);
// Re-lays-out, moves, resizes and redraws the subtree under window; each
// object once, depth first in table order. Negative for a window of no object.
int wtk_relayout_tree(Window window, int start);
// The same walk for a repaint: shown objects only, windows not cleared.
int wtk_redraw_tree(Window window, int start);
void wtk_relayout_flush(Window window);
void wtk_clamp_to_parent(int index);
// Spreads the children of a container evenly in a row at y (0: at the first
// child's y), moving their windows; the children's indices.
std::vector<int> wtk_place_children(Window window, int y);
// The same, and the buttons among them painted.
void wtk_distribute_children(Window window, int y);
void wtk_buttons_widen(int container);
void wtk_buttons_widen_centre(Window container_window);
void wtk_place_label(Window window, WtkLabel *label);
// size[0] width, size[1] height of a text in the current font.
void wtk_text_extent(const char *text, int size[2]);
void wtk_window_size(Window window, int size[2]);
void wtk_viewport_update_scrollbar(int index);
// Callbacks of a framed window's title bar (data: the framed window's index).
int wtk_move_begin_callback(void *data);
int wtk_move_callback(void *data);

// Redraws one object by its class after a re-layout (old size given).
void wtk_redraw_by_class(int index, int old_width, int old_height);
