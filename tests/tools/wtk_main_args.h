// The toolkit arguments the test programs make their main window with.
#pragma once

#include "toolkit/wtkpalette.h"

// Sets argument code to the pixel of palette row.
inline void pixel_arg(int code, int row)
{
    wtk_set_arg(code, static_cast<int>(g_wtk_palette[row].pixel));
}

// Bevel 3, margin 2, the colours of the main rows (the palette allocated),
// at 0, 0 in width x height.
inline void main_window_args(int width, int height)
{
    wtk_set_arg(WTK_ARG_BEVEL, 3);
    wtk_set_arg(WTK_ARG_MARGIN, 2);
    pixel_arg(WTK_ARG_FG, WTK_ROW_MAIN_FG);
    pixel_arg(WTK_ARG_BG, WTK_ROW_MAIN_BG);
    pixel_arg(WTK_ARG_LIGHT, WTK_ROW_MAIN_LIGHT);
    pixel_arg(WTK_ARG_DARK, WTK_ROW_MAIN_DARK);
    wtk_set_arg(WTK_ARG_X, 0);
    wtk_set_arg(WTK_ARG_Y, 0);
    wtk_set_arg(WTK_ARG_WIDTH, width);
    wtk_set_arg(WTK_ARG_HEIGHT, height);
}
