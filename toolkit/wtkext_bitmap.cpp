// The bitmap registry: directories of bitmap files, registering, drawing
// and freeing bitmaps by name.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/libkvs.h"
#include "support/string.h"
#include "toolkit/wtkbitmap.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkosd.h"

// Finds, registers, draws and frees bitmaps by name, using the directory chain and the table of
// rows in g_wtk_bitmap. wtk_add_bitmap_dir reads up to 2000 entries and puts the directory at the
// chain's end; wtk_register_bitmap_file looks for a file in the search directories before it loads
// one. Drawing and freeing need a row that is already in the table and return -1 without it.
// Freeing empties a row in place, so the other rows keep their numbers.
enum { MAX_DIRECTORY_ENTRIES = 2000 };

static bool is_bitmap_file(const char *name)
{
    // The suffix may stand anywhere in the name, so "a.bm.old" matches; mixed case such as ".Bm"
    // does not.
    return std::strstr(name, ".bm") != nullptr || std::strstr(name, ".BM") != nullptr;
}

static void append_dir(WtkBitmapDir *dir)
{
    // Walking the links instead of the nodes makes an empty chain no special case.
    WtkBitmapDir **last = &g_wtk_bitmap.dirs;
    while (*last != nullptr)
        last = &(*last)->next;
    *last = dir;
}

void wtk_add_bitmap_dir(const char *path)
{
    if (path == nullptr || path[0] == '\0')
        return;
    std::vector<char *> entries(MAX_DIRECTORY_ENTRIES, nullptr);
    int count = kvs_read_directory(entries.data(), MAX_DIRECTORY_ENTRIES, path);
    auto *dir = static_cast<WtkBitmapDir *>(std::calloc(1, sizeof(WtkBitmapDir)));
    // One slot more than the count leaves a null pointer at the end, and an empty directory still
    // gets an array.
    char **names = static_cast<char **>(std::calloc(static_cast<size_t>(count) + 1, sizeof(char *)));
    char *copy = str_dup(path);
    // A directory is added complete or not at all. free accepts null, so one branch serves
    // whichever allocation failed, and the entry names are released too.
    if (dir == nullptr || names == nullptr || copy == nullptr) {
        std::free(dir);
        std::free(names);
        std::free(copy);
        for (int i = 0; i < count; i++)
            std::free(entries[static_cast<size_t>(i)]);
        return;
    }
    int kept = 0;
    for (int i = 0; i < count; i++) {
        char *name = entries[static_cast<size_t>(i)];
        // A kept name passes to the directory record, packed without holes; the others are freed
        // here.
        if (name != nullptr && is_bitmap_file(name))
            names[kept++] = name;
        else
            std::free(name);
    }
    dir->path = copy;
    dir->count = kept;
    dir->names = names;
    append_dir(dir);
}

char *wtk_bitmap_info(const char *name, int *width, int *height)
{
    int row = wtk_find_bitmap(name);
    if (row < 0)
        return nullptr;
    if (width != nullptr)
        *width = g_wtk_bitmap.bitmaps[row].width;
    if (height != nullptr)
        *height = g_wtk_bitmap.bitmaps[row].height;
    // The size comes from the table but the path from a fresh search, so null can follow a size
    // already written. The path is the caller's to free, as wtk_register_bitmap_file does with its
    // own.
    return wtk_find_in_search_dirs(name);
}

int wtk_register_bitmap_file(const char *name)
{
    // A name already in the table counts as success and is not loaded twice.
    if (wtk_find_bitmap(name) >= 0)
        return 0;
    char *path = wtk_find_in_search_dirs(name);
    if (path == nullptr)
        return -1;
    // The path only shows that the file exists; loading goes by name.
    std::free(path);
    return wtk_load_bitmap(name) >= 0 ? 0 : -1;
}

int wtk_draw_bitmap(const char *name, Window window, int x, int y, long fg, long bg)
{
    int row = wtk_find_bitmap(name);
    int object = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (row < 0 || object < 0)
        return -1;
    const WtkObject &o = g_wtk_objects[object];
    Pixmap pixmap = wtk_bitmap_pixmap(row);
    const WtkBitmap &bitmap = g_wtk_bitmap.bitmaps[row];
    // A negative colour stands for the object's own.
    wtk_x_set_foreground(fg >= 0 ? static_cast<unsigned long>(fg) : o.fg);
    wtk_x_set_background(bg >= 0 ? static_cast<unsigned long>(bg) : o.bg);
    // Copying plane 1 paints set bits in the foreground and clear bits in the background.
    wtk_x_copy_plane(pixmap, window, 0, 0, bitmap.width, bitmap.height, x, y, 1);
    // The object's own colours go back, so a colour passed for this bitmap does not carry over
    // into later drawing.
    wtk_x_set_foreground(o.fg);
    wtk_x_set_background(o.bg);
    if (g_wtk_osd.emulate_backing_store)
        wtk_drain_events(1);
    return 0;
}

int wtk_free_bitmap(const char *name)
{
    int row = wtk_find_bitmap(name);
    if (row < 0)
        return -1;
    WtkBitmap &bitmap = g_wtk_bitmap.bitmaps[row];
    wtk_x_free_pixmap(bitmap.pixmap);
    bitmap.pixmap = 0;
    bitmap.picture = nullptr;
    // A name the row does not own is forgotten, not freed.
    if (bitmap.name_owned)
        std::free(bitmap.name);
    bitmap.name = nullptr;
    bitmap.name_owned = 0;
    bitmap.width = 0;
    bitmap.height = 0;
    return 0;
}

// Unlike wtk_free_bitmap, this keeps the names and sizes and drops the pixmaps and pictures.
void wtk_free_bitmaps(void)
{
    for (int i = 0; i < g_wtk_bitmap.count; i++) {
        wtk_x_free_pixmap(g_wtk_bitmap.bitmaps[i].pixmap);
        g_wtk_bitmap.bitmaps[i].pixmap = 0;
        g_wtk_bitmap.bitmaps[i].picture = nullptr;
    }
}
