// The bitmap table: built-in bitmaps, lookups and bitmap files.
#include "toolkit/wtkbitmap.h"

#include <cstdlib>
#include <cstring>

#include "support/memory.h"
#include "support/string.h"
#include "toolkit/wtkosd.h"

// Keeps a growing table of bitmaps in one global state, addressed by row index. Built-in rows
// start with a drawing function and get their pixmap on first request; loaded rows are found
// through the registered directories and start with their pixmap and a name they own. Rows are
// appended here and dropped together by the reset, so an index outlasts growth of the table but a
// row pointer may not.
WtkBitmapState g_wtk_bitmap;

enum { BUILTIN_SIZE = 16 };

// 16 x 16 pictures, two bytes per row, lowest bit leftmost.
static void set_pixels(unsigned char *bits, int row, int first_column, int last_column)
{
    // Both end columns are included. Row 6, column 10 is bit 2 of byte 13. Bits are only ever
    // added, so the caller must start from a zeroed buffer.
    for (int column = first_column; column <= last_column; column++)
        bits[row * 2 + column / 8] |= static_cast<unsigned char>(1u << (column % 8));
}

static void make_bar(unsigned char *bits)
{
    set_pixels(bits, 6, 2, 13);
    set_pixels(bits, 7, 2, 13);
}

// Four by four pixels with six empty ones on each side, so it sits exactly in the middle.
static void make_square(unsigned char *bits)
{
    for (int row = 6; row <= 9; row++)
        set_pixels(bits, row, 6, 9);
}

// Points down: each row loses one pixel at both ends, from columns 2 to 13 in row 6 to columns 7
// and 8 in row 11.
static void make_triangle(unsigned char *bits)
{
    for (int row = 6; row <= 11; row++)
        set_pixels(bits, row, 2 + (row - 6), 13 - (row - 6));
}

int wtk_bitmaps_grow(void)
{
    if (g_wtk_bitmap.count < g_wtk_bitmap.capacity)
        return 1;
    // mem_grow works on a local copy, so a failed growth leaves both the old table and its
    // recorded capacity in place.
    int capacity = g_wtk_bitmap.capacity;
    auto *grown = static_cast<WtkBitmap *>(mem_grow(g_wtk_bitmap.bitmaps, WTK_BITMAPS_STEP, sizeof(WtkBitmap), &capacity));
    if (grown == nullptr)
        return 0;
    g_wtk_bitmap.bitmaps = grown;
    g_wtk_bitmap.capacity = capacity;
    return 1;
}

// Stores the name pointer without copying it. On -1 nothing was stored and the caller still has
// the name and pixmap; name_owned decides whether the reset frees the name.
static int append_row(Pixmap pixmap, char *name, int width, int height, int name_owned)
{
    if (!wtk_bitmaps_grow())
        return -1;
    WtkBitmap &row = g_wtk_bitmap.bitmaps[g_wtk_bitmap.count];
    row.pixmap = pixmap;
    row.name = name;
    row.width = width;
    row.height = height;
    row.name_owned = name_owned;
    row.picture = nullptr;
    return g_wtk_bitmap.count++;
}

int wtk_find_bitmap(const char *name)
{
    if (name == nullptr || name[0] == '\0')
        return -1;
    for (int i = 0; i < g_wtk_bitmap.count; i++)
        if (g_wtk_bitmap.bitmaps[i].name != nullptr && std::strcmp(g_wtk_bitmap.bitmaps[i].name, name) == 0)
            return i;
    return -1;
}

// Directories are tried in list order and the first match wins. The caller frees the returned
// path.
char *wtk_find_in_search_dirs(const char *name)
{
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    std::size_t length = std::strlen(name);
    for (WtkBitmapDir *dir = g_wtk_bitmap.dirs; dir != nullptr; dir = dir->next) {
        for (int i = 0; i < dir->count; i++) {
            const char *file = dir->names[i];
            // For "icon" a listed "icon.bm" fits, 7 being 4 + 3, but "icon2.bm" does not. The
            // three extra characters themselves are not compared.
            if (file == nullptr || std::strlen(file) != length + 3 || std::strncmp(file, name, length) != 0)
                continue;
            // Room for the directory, the slash, the file name and the terminating zero.
            std::size_t size = std::strlen(dir->path) + 1 + std::strlen(file) + 1;
            auto *path = static_cast<char *>(std::malloc(size));
            if (path == nullptr)
                return nullptr;
            str_copy_sized(path, dir->path, size, __FILE__, __LINE__);
            str_cat_sized(path, "/", size, __FILE__, __LINE__);
            str_cat_sized(path, file, size, __FILE__, __LINE__);
            return path;
        }
    }
    return nullptr;
}

// The window bitmaps are created on: the main window, or a host's.
static Window bitmap_window(void)
{
    return g_wtk_osd.main_window != 0 ? g_wtk_osd.main_window : g_wtk_osd.root_window;
}

void wtk_create_builtin_bitmaps(void)
{
    struct Builtin {
        const char *name;
        void (*draw)(unsigned char *);
    };
    static const Builtin builtins[] = {{"torvik_conf", make_bar}, {"torvik_close", make_square},
                                       {"tridown", make_triangle}};
    for (const Builtin &builtin : builtins) {
        // The names are string literals, hence name_owned 0: the reset must not free them.
        int row = append_row(0, const_cast<char *>(builtin.name), BUILTIN_SIZE, BUILTIN_SIZE, 0);
        // Set after the append, because append_row clears picture.
        if (row >= 0)
            g_wtk_bitmap.bitmaps[row].picture = builtin.draw;
    }
}

Pixmap wtk_bitmap_pixmap(int index)
{
    if (index < 0 || index >= g_wtk_bitmap.count)
        return 0;
    WtkBitmap &row = g_wtk_bitmap.bitmaps[index];
    if (row.pixmap == 0 && row.picture != nullptr) {
        unsigned char bits[BUILTIN_SIZE * 2] = {};
        row.picture(bits);
        // Cleared before the pixmap is made, so the drawing runs once; if creation yields 0, later
        // calls return 0 without another try.
        row.picture = nullptr;
        row.pixmap = wtk_x_create_bitmap_from_data(bitmap_window(), reinterpret_cast<const char *>(bits),
                                                   BUILTIN_SIZE, BUILTIN_SIZE);
    }
    return row.pixmap;
}

// Returns the row for the trimmed name, or -1. The file is searched and read before the table is
// checked, so a name already in the table still gives -1 when no file matches.
int wtk_load_bitmap(const char *name)
{
    if (name == nullptr)
        return -1;
    char *trimmed = str_dup(name);
    if (trimmed == nullptr)
        return -1;
    str_trim(trimmed);
    int row = -1;
    char *path = wtk_find_in_search_dirs(trimmed);
    int width = 0, height = 0;
    Pixmap pixmap = 0;
    if (path != nullptr && wtk_x_read_bitmap_file(bitmap_window(), path, &width, &height, &pixmap) == 0) {
        row = wtk_find_bitmap(trimmed);
        if (row >= 0) {
            // The name already has a row, so that index is returned and the pixmap just read is
            // released.
            wtk_x_free_pixmap(pixmap);
        } else {
            row = append_row(pixmap, trimmed, width, height, 1);
            // The row owns the name now; the null pointer turns the free below into a no-op.
            if (row >= 0)
                trimmed = nullptr;
        }
    }
    std::free(path);
    std::free(trimmed);
    return row;
}

// The pointer goes into the table itself, so it should not be kept across anything that may append
// a row.
const WtkBitmap *wtk_bitmap_row(int index)
{
    if (index < 0 || index >= g_wtk_bitmap.count)
        return nullptr;
    return &g_wtk_bitmap.bitmaps[index];
}

void wtk_bitmap_reset(void)
{
    for (int i = 0; i < g_wtk_bitmap.count; i++)
        if (g_wtk_bitmap.bitmaps[i].name_owned)
            std::free(g_wtk_bitmap.bitmaps[i].name);
    mem_free(&g_wtk_bitmap.bitmaps);
    while (g_wtk_bitmap.dirs != nullptr) {
        WtkBitmapDir *dir = g_wtk_bitmap.dirs;
        // The head moves on before the entry is freed, since next is stored inside it.
        g_wtk_bitmap.dirs = dir->next;
        for (int i = 0; i < dir->count; i++)
            std::free(dir->names[i]);
        std::free(dir->names);
        std::free(dir->path);
        std::free(dir);
    }
    // Zero count and capacity make the next append start from an empty table.
    g_wtk_bitmap = {};
}
