// Module wtkpane: scroll bars and panes. The entry points the event loop
// and the re-layout reach; minimal bodies until the panes are built.
#pragma once

#include <X11/Xlib.h>

// Tracks the pointer on a scroll bar until the first button is released.
void wtk_scrollbar_track(int bar, Window window, int x, int y, int programmatic);
// Recomputes the bars of a pane (mode 0 may grow the current page).
void wtk_pane_update_scrollbars(int pane, int x, int y, int width, int height, int mode);
void wtk_scrollbar_draw(int bar);
// Moves a bar's second arrow to the far end of the bar.
void wtk_scrollbar_place_far_arrow(int bar);
