// Module wtkpalette: the 256-row palette; rows 240 to 255 are the
// user-interface colours that programs may rename before allocation.
#pragma once

#include "toolkit/wtk.h"

extern int g_wtk_palette_count;
extern Colormap g_wtk_colormap;

// Allocates every row (shared nonzero: read-only in the default colormap;
// 0: a private read-write colormap). The address of g_wtk_colormap.
Colormap *wtk_palette_alloc(Window window, int shared, Display *display);
// Restores the built-in names and colours (tests, a fresh start-up).
void wtk_palette_reset(void);
