// The font cache: loading with fallbacks and selecting the current font.
#include "toolkit/wtkfont.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/memory.h"
#include "support/string.h"
#include "toolkit/wtkosd.h"

// Keeps each loaded font under the name it was requested by and hands out its index in the table.
// Loading returns a cached index or appends an entry; selecting copies that entry's measures into
// the shared state and sets the font in X. Loading alone does not change the current font. Indices
// stay valid until the cache is reset, but entry addresses may not, as the array can move when it
// grows.
WtkFontState g_wtk_font;

static const char k_fallback_font[] = "lutrs14";
static const char k_last_font[] = "9x15";

static int find_cached(const char *name)
{
    for (int i = 0; i < g_wtk_font.count; i++)
        if (std::strcmp(g_wtk_font.fonts[i].name, name) == 0)
            return i;
    return -1;
}

static XFontStruct *load_with_fallbacks(const char *name)
{
    // Each fallback is tried only when the one before it failed, so the result is null only if all
    // three are unavailable.
    XFontStruct *info = wtk_x_load_query_font(name);
    if (info == nullptr)
        info = wtk_x_load_query_font(k_fallback_font);
    if (info == nullptr)
        info = wtk_x_load_query_font(k_last_font);
    return info;
}

int wtk_load_font(const char *name)
{
    if (name == nullptr || name[0] == '\0')
        return -1;
    int cached = find_cached(name);
    if (cached >= 0)
        return cached;
    // Names of up to 99 characters are accepted.
    if (std::strlen(name) >= WTK_FONT_NAME_LIMIT)
        return -1;
    XFontStruct *info = load_with_fallbacks(name);
    if (info == nullptr) {
        std::printf("\nCan't load fonts  \"%s\" or \"%s\"\n", k_fallback_font, k_last_font);
        std::fflush(stdout);
        return -1;
    }
    char *copy = str_dup(name);
    // The growth helper works on a copy of the count, so the shared count stays unchanged until
    // the new entry is complete.
    int count = g_wtk_font.count;
    auto *grown = static_cast<WtkFont *>(mem_grow(g_wtk_font.fonts, 1, sizeof(WtkFont), &count));
    if (grown == nullptr || copy == nullptr) {
        std::free(copy);
        wtk_x_free_font_info(info);
        return -1;
    }
    g_wtk_font.fonts = grown;
    WtkFont *entry = &g_wtk_font.fonts[g_wtk_font.count];
    entry->id = info->fid;
    entry->ascent = info->max_bounds.ascent;
    entry->descent = info->max_bounds.descent;
    // Line height is derived from the largest bounds over all characters: ascent 11 and descent 3
    // give 14.
    entry->line_height = entry->ascent + entry->descent;
    entry->char_width = info->max_bounds.width;
    // The requested name is stored even when a fallback was loaded, so asking for it again hits
    // the cache instead of trying the server once more.
    entry->name = copy;
    // The entry holds its own copies of the numbers, so the description is no longer needed.
    wtk_x_free_font_info(info);
    g_wtk_font.count = count;
    return count - 1;
}

void wtk_select_font(int index)
{
    // A failed load's -1 can be passed straight in: the current font simply stays.
    if (index < 0 || index >= g_wtk_font.count)
        return;
    const WtkFont &font = g_wtk_font.fonts[index];
    g_wtk_font.current = index;
    g_wtk_font.ascent = font.ascent;
    g_wtk_font.line_height = font.line_height;
    g_wtk_font.char_width = font.char_width;
    wtk_x_set_font(font.id);
}

int wtk_font_metrics(const char *name, Font *id, int *ascent, int *char_width, int *line_height, int *descent)
{
    // Loads the font when it is not cached yet, so a query can add an entry. On failure the
    // outputs are left untouched.
    int index = wtk_load_font(name);
    if (index < 0)
        return -1;
    const WtkFont &font = g_wtk_font.fonts[index];
    if (id != nullptr)
        *id = font.id;
    if (ascent != nullptr)
        *ascent = font.ascent;
    if (char_width != nullptr)
        *char_width = font.char_width;
    if (line_height != nullptr)
        *line_height = font.line_height;
    if (descent != nullptr)
        *descent = font.descent;
    return index;
}

void wtk_fonts_reset(void)
{
    // The names are owned by the entries and must go before the array that holds them.
    for (int i = 0; i < g_wtk_font.count; i++)
        std::free(g_wtk_font.fonts[i].name);
    mem_free(&g_wtk_font.fonts);
    g_wtk_font = {};
}
