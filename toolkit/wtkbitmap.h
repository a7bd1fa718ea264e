// Module wtkbitmap: the bitmap table (three built-in 16 x 16 bitmaps and
// bitmap files found in the bitmap directories).
#pragma once

#include <X11/Xlib.h>

struct WtkBitmap {
    Pixmap pixmap;  // depth 1; 0 for a built-in one until it is first drawn
    char *name;     // owned for loaded rows only
    int width;
    int height;
    int name_owned;
    void (*picture)(unsigned char *bits);  // draws a built-in one not made yet
};

// One registered bitmap directory and the ".bm" files it held.
struct WtkBitmapDir {
    WtkBitmapDir *next;
    char *path;
    int count;
    char **names;
};

// The bitmap table and the registered directories.
struct WtkBitmapState {
    WtkBitmap *bitmaps = nullptr;
    int count = 0;
    int capacity = 0;
    WtkBitmapDir *dirs = nullptr;
};
extern WtkBitmapState g_wtk_bitmap;

enum { WTK_BITMAPS_STEP = 10 };

// Grows the table by 10 rows when full; 0 on failure.
int wtk_bitmaps_grow(void);
// The first row named exactly so (a non-empty name), -1 when none.
int wtk_find_bitmap(const char *name);
// A new path "dir/file" for the first listed file that is name plus a
// three-character extension; NULL when none.
char *wtk_find_in_search_dirs(const char *name);
// The built-in rows; each pixmap is made when first drawn, since Xlib
// loads a cursor library with the first depth-1 pixmap.
void wtk_create_builtin_bitmaps(void);
// The row's pixmap, a built-in one made now if not yet; 0 when none.
Pixmap wtk_bitmap_pixmap(int index);
int wtk_load_bitmap(const char *name);
const WtkBitmap *wtk_bitmap_row(int index);
// Empties the table and the directory list.
// Frees the table and the directories.
void wtk_bitmap_reset(void);
