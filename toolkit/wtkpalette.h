// Module wtkpalette: the 256-row palette; rows 240 to 255 are the
// user-interface colours that programs may rename before allocation.
#pragma once

#include "toolkit/wtk.h"

// The module's state; the rows themselves are the public g_wtk_palette.
struct WtkPaletteState {
    int count = 0;  // rows allocated
    Colormap colormap = 0;
    Display *display = nullptr;  // the connection the rows were allocated on
    bool row_owns_cell[WTK_PALETTE_ROWS] = {};
};
extern WtkPaletteState g_wtk_palette_state;

// The colormap under its own name.
inline Colormap &g_wtk_colormap = g_wtk_palette_state.colormap;

// Allocates every row (shared nonzero: read-only in the default colormap;
// 0: a private read-write colormap). The address of g_wtk_colormap.
Colormap *wtk_palette_alloc(Window window, int shared, Display *display);
// Restores the built-in names and colours and empties the record (tests, a
// fresh start-up).
void wtk_palette_reset(void);
