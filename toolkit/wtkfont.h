// Module wtkfont: the font cache. One font is current; its metrics measure
// all text, which the toolkit treats as fixed-width.
#pragma once

#include "toolkit/wtk.h"

struct WtkFont {
    Font id;
    int ascent;
    int line_height;
    int char_width;
    int descent;
    char *name;  // the name it was requested under (owned)
};

// The fonts loaded and the metrics of the one selected.
struct WtkFontState {
    WtkFont *fonts = nullptr;
    int count = 0;
    int current = 0;
    int ascent = 0;
    int line_height = 0;
    int char_width = 0;
};
extern WtkFontState g_wtk_font;

enum { WTK_FONT_NAME_LIMIT = 100 };

// Empties the cache (tests, a fresh connection).
void wtk_fonts_reset(void);
