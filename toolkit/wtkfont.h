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

extern WtkFont *g_wtk_fonts;
extern int g_wtk_font_count;
extern int g_wtk_font_current;
extern int g_wtk_font_ascent;
extern int g_wtk_line_height;
extern int g_wtk_char_width;

enum { WTK_FONT_NAME_LIMIT = 100 };

// Empties the cache (tests, a fresh connection).
void wtk_fonts_reset(void);
