// Module wtkpalette: the 256-row palette; rows 240 to 255 are the
// user-interface colours that programs may rename before allocation.
#pragma once

#include <X11/Xlib.h>

enum { WTK_PALETTE_ROWS = 256, WTK_COLOUR_NAME_SIZE = 20 };

// Palette rows the toolkit itself uses.
enum {
    WTK_ROW_MAIN_LIGHT = 240,
    WTK_ROW_MAIN_DARK = 241,
    WTK_ROW_OUTLINE = 247,
    WTK_ROW_MAIN_FG = 248,
    WTK_ROW_MAIN_BG = 250,
    WTK_ROW_HOVER = 255,
};

// One row. Before allocation pixel holds the colour's own red, green and
// blue bytes (red lowest) and the components are 0.
struct WtkColour {
    char name[WTK_COLOUR_NAME_SIZE];
    unsigned long pixel;
    int red, green, blue;
};

extern WtkColour g_wtk_palette[WTK_PALETTE_ROWS];
extern int g_wtk_palette_count;
extern Colormap g_wtk_colormap;

// Allocates every row (shared nonzero: read-only in the default colormap;
// 0: a private read-write colormap). The address of g_wtk_colormap.
Colormap *wtk_palette_alloc(Window window, int shared, Display *display);
// Pixel of the first row named exactly so, -1 when none.
long wtk_palette_pixel(const char *name);
// Row 0 to 254 nearest to an 8-bit colour.
int wtk_palette_nearest(int red, int green, int blue);
// Gives a row a new colour; nonzero on success, the row unchanged otherwise.
int wtk_palette_set_row(int row, const char *name);
// Pixel of each record = that of the first row named so (any case), else row 248's.
void wtk_resolve_colour_names(void *ignored, WtkColour *records, int count);
void wtk_resolve_colours(WtkColour *records, int count);
// A new copy of the rows (free it with free), their count in *count.
WtkColour *wtk_copy_colour_table(int *count);
void wtk_define_colour(const char *name, int row);
// Restores the built-in names and colours (tests, a fresh start-up).
void wtk_palette_reset(void);
