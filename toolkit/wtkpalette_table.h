// The palette's rows as built in, for a reset.
#pragma once

#include "toolkit/wtkpalette.h"

extern const WtkColour g_wtk_palette_builtin[WTK_PALETTE_ROWS];
