// Colours, texts, font measures, frame style and geometry of existing
// objects, by window id.
#include <initializer_list>

#include "toolkit/wtkdraw.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpane.h"

// Reads and changes records in the object table for callers that hold only a window id, so a
// lookup comes first and a missing record ends the call with nothing changed. Geometry writes that
// come by window id pass through one helper that touches the record alone; its callers differ in
// what follows: nothing, a relayout of the object, or a relayout of its parent. The font measures
// and the graphics context come from shared toolkit state instead.
void wtk_set_object_colour(Window window, unsigned long pixel, int index)
{
    int object = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (object < 0)
        return;
    WtkObject &o = g_wtk_objects[object];
    switch (index) {
    case WTK_COLOUR_BG:
        o.bg = pixel;
        // The background is the one colour sent to the X window at once; the others are only
        // stored in the record.
        wtk_x_set_window_background(o.window, pixel);
        break;
    case WTK_COLOUR_LIGHT:
        o.light = pixel;
        break;
    case WTK_COLOUR_DARK:
        o.dark = pixel;
        break;
    case WTK_COLOUR_BORDER:
        o.border = pixel;
        break;
    default:
        // Any index without its own case lands here and sets the foreground.
        o.fg = pixel;
        break;
    }
}

int wtk_get_object_colours(Window window, int *fg, int *bg, int *light, int *dark, int *border)
{
    int object = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (object < 0)
        return 0;
    const WtkObject &o = g_wtk_objects[object];
    int *out[5] = {fg, bg, light, dark, border};
    const unsigned long values[5] = {o.fg, o.bg, o.light, o.dark, o.border};
    // A null pointer skips that colour, so a caller can ask for just the ones it needs. Pixels are
    // narrowed from unsigned long to int.
    for (int i = 0; i < 5; i++)
        if (out[i] != nullptr)
            *out[i] = static_cast<int>(values[i]);
    return 1;
}

WtkLabel *wtk_get_text(Window window)
{
    // The order decides which label wins when several records share the window: field, then
    // button, then container. Pages (class 9) share the container bit and match in the last round.
    for (int mask : {WTK_CLASS_FIELD, WTK_CLASS_BUTTON, WTK_CLASS_CONTAINER}) {
        int object = wtk_find_object(window, mask, nullptr);
        if (object >= 0)
            return g_wtk_objects[object].label;
    }
    return nullptr;
}

int wtk_get_font_size(int *char_width, int *line_height)
{
    if (char_width != nullptr)
        *char_width = g_wtk_font.char_width;
    if (line_height != nullptr)
        *line_height = g_wtk_font.line_height;
    // Line height is ascent plus descent, so this yields the descent: 14 - 11 = 3.
    return g_wtk_font.line_height - g_wtk_font.ascent;
}

GC wtk_get_gc(void)
{
    return g_wtk_osd.gc;
}

void wtk_set_gc(GC gc)
{
    g_wtk_osd.gc = gc;
}

int wtk_set_style(WtkStyleRequest request)
{
    // The window helpers take the address of an int, hence the local copy of the request's window.
    int variable = request.window;
    int object = wtk_find_object(wtk_window_of(&variable), WTK_CLASS_CONTAINER, nullptr);
    if (object < 0)
        return -1;
    g_wtk_objects[object].frame_style = static_cast<unsigned char>(request.frame_style);
    wtk_redraw(&variable);
    return 0;
}

void wtk_get_geometry(Window window, WtkPoint *point, WtkSize *size)
{
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return;
    const WtkObject &o = g_wtk_objects[index];
    if (point != nullptr)
        *point = {o.x, o.y};
    if (size != nullptr)
        *size = {o.width, o.height};
}

// Position and size into the record, each when given.
static void store(int index, const WtkPoint *point, const WtkSize *size)
{
    WtkObject &o = g_wtk_objects[index];
    if (point != nullptr) {
        o.x = point->x;
        o.y = point->y;
    }
    if (size != nullptr) {
        o.width = size->width;
        o.height = size->height;
    }
}

void wtk_store_geometry(Window window, const WtkPoint *point, const WtkSize *size)
{
    // The exact lookup answers 0 for window 0, which is also a valid index; without this test the
    // first record would be overwritten.
    if (window == 0)
        return;
    // Matches an object's own window only, so the id of a scroll bar's thumb or arrow changes
    // nothing. No layout or X request follows.
    int index = wtk_find_object_exact(window, WTK_CLASS_ANY, nullptr);
    if (index >= 0)
        store(index, point, size);
}

void wtk_set_geometry(Window window, const WtkPoint *point, const WtkSize *size)
{
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return;
    store(index, point, size);
    wtk_relayout(window, index);
}

int wtk_move_resize(Window window, const WtkPoint *point, const WtkSize *size)
{
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return index;
    store(index, point, size);
    Window parent = g_wtk_objects[index].parent_window;
    int parent_index = wtk_find_object(parent, WTK_CLASS_ANY, nullptr);
    // Without a parent record there is no layout to rerun, so the window is placed directly. The
    // negative index is then returned although the new geometry was stored.
    if (parent_index < 0) {
        wtk_place_window(index);
        return parent_index;
    }
    return wtk_relayout(parent, parent_index);
}

void wtk_apply_geometry(Window window)
{
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return;
    // Pending attributes must be in the record before the layout reads them, and the size becomes
    // the original size only once the layout has settled it.
    wtk_apply_args(index);
    wtk_layout_object(index);
    WtkObject &o = g_wtk_objects[index];
    o.orig_width = o.width;
    o.orig_height = o.height;
    wtk_place_window(index);
}

Window wtk_get_parent(Window window)
{
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    return index < 0 ? 0 : g_wtk_objects[index].parent_window;
}

void wtk_set_main_geometry(const WtkPoint *point, const WtkSize *size)
{
    if (g_wtk_object_count == 0 || point == nullptr || size == nullptr)
        return;
    // Record 0 is taken as the main window. Its size is stored before the relayout, which works
    // from the record; the position goes to X only.
    Window main = g_wtk_objects[0].window;
    wtk_x_move_resize_window(main, point->x, point->y, size->width, size->height);
    wtk_x_raise_window(main);
    g_wtk_objects[0].width = size->width;
    g_wtk_objects[0].height = size->height;
    wtk_relayout(main, 0);
    if (g_wtk_osd.style == 1 || g_wtk_osd.style == 2)
        wtk_repaint_all();
    wtk_x_sync();
}
