// Module wtkfont: the font cache. One font is current; its metrics measure
// all text, which the toolkit treats as fixed-width.
#pragma once

#include <X11/Xlib.h>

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

// Cache index of the font (loaded with the fallbacks "lutrs14" and "9x15"), or -1.
int wtk_load_font(const char *name);
// Makes a cached font current; an index outside the cache does nothing.
void wtk_select_font(int index);
// Loads the font and reports its metrics; the cache index or -1.
int wtk_font_metrics(const char *name, Font *id, int *ascent, int *char_width, int *line_height, int *descent);
// Empties the cache (tests, a fresh connection).
void wtk_fonts_reset(void);
