// The palette's rows as built in: X colour names with their own red, green
// and blue bytes (red in the lowest byte), before any allocation.
#include "toolkit/wtkpalette_table.h"

WtkColour g_wtk_palette[WTK_PALETTE_ROWS] = {
#include "toolkit/wtkpalette_rows.inc"
};

const WtkColour g_wtk_palette_builtin[WTK_PALETTE_ROWS] = {
#include "toolkit/wtkpalette_rows.inc"
};
