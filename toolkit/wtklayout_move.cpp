// The title-bar callbacks of a movable framed window: raise, and
// click-move-click relocation with an exclusive-or outline.
#include "toolkit/wtkext.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpane.h"
#include "toolkit/wtkpalette.h"

// data: the address of the framed window's variable.
static int framed_index(void *data)
{
    // The variable is read at each call, so the callback follows its present value; a null address
    // gives -1, which both callbacks turn into doing nothing.
    if (data == nullptr)
        return -1;
    Window window = wtk_window_of(*static_cast<int *>(data));
    return wtk_find_object(window, WTK_CLASS_ANY, nullptr);
}

int wtk_move_begin_callback(void *data)
{
    int index = framed_index(data);
    if (index >= 0)
        wtk_x_raise_window(g_wtk_objects[index].window);
    return 0;
}

static void draw_outline(Window parent, int x, int y, int width, int height)
{
    // Exclusive-or makes a second call with the same rectangle erase the first. Copy mode is put
    // back before returning, or later drawing in that context would be inverted too.
    wtk_x_set_function(GXxor);
    wtk_x_set_foreground(g_wtk_palette[WTK_ROW_MAIN_FG].pixel);
    wtk_x_draw_rectangle(parent, x, y, width, height);
    wtk_x_set_function(GXcopy);
}

static unsigned int pointer_in(Window parent, int *x, int *y)
{
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0;
    unsigned int mask = 0;
    wtk_x_query_pointer(parent, &root, &child, &root_x, &root_y, x, y, &mask);
    return mask;
}

int wtk_move_callback(void *data)
{
    int index = framed_index(data);
    if (index < 0 || g_wtk_osd.display == nullptr)
        return 0;
    Window parent = g_wtk_objects[index].parent_window;
    int width = g_wtk_objects[index].width, height = g_wtk_objects[index].height;
    int x = 0, y = 0;
    // The button may still be down from the click that called this. Without waiting for its
    // release, the loop below would take that same press for the final click and end on its first
    // pass.
    while (pointer_in(parent, &x, &y) & Button1Mask)
        wtk_sleep(0.01);
    draw_outline(parent, x, y, width, height);
    for (;;) {
        int nx = 0, ny = 0;
        unsigned int mask = pointer_in(parent, &nx, &ny);
        if (nx != x || ny != y) {
            // The old outline is erased at its old position before x and y change; the other order
            // would leave it on the parent.
            draw_outline(parent, x, y, width, height);
            x = nx;
            y = ny;
            draw_outline(parent, x, y, width, height);
        }
        if (mask & Button1Mask)
            break;
        wtk_sleep(0.01);
    }
    draw_outline(parent, x, y, width, height);
    WtkObject &o = g_wtk_objects[index];
    o.x = x;
    o.y = y;
    // The clamp works on the record alone, so it has to come before the window is placed from it.
    wtk_clamp_to_parent(index);
    o.frozen = 1;
    wtk_place_window(index);
    return 0;
}
