// Bevels, frames, filled areas, multi-line text and the painting of
// containers and pane frames.
#include "toolkit/wtkdraw.h"

#include <cstring>

#include "toolkit/wtkfont.h"
#include "toolkit/wtkint.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpalette.h"

WtkDrawState g_wtk_draw;

void wtk_draw_reset(void)
{
    g_wtk_draw = WtkDrawState();
}

static bool valid(int object)
{
    return object >= 0 && object < g_wtk_object_count;
}

void wtk_debug_hook(void) {}

unsigned long wtk_object_colour(int object, int colour)
{
    const WtkObject &o = g_wtk_objects[object];
    switch (colour) {
    case WTK_COLOUR_BG:
        return o.bg;
    case WTK_COLOUR_LIGHT:
        return o.light;
    case WTK_COLOUR_DARK:
        return o.dark;
    case WTK_COLOUR_BORDER:
        return o.border;
    default:
        return o.fg;
    }
}

void wtk_gc_set_colours(int object)
{
    if (!valid(object) || g_wtk_osd.gc == nullptr)
        return;
    wtk_x_set_background(g_wtk_objects[object].bg);
    wtk_x_set_foreground(g_wtk_objects[object].fg);
}

static short coord(int value)
{
    return static_cast<short>(value);
}

void wtk_draw_bevel(Window window, int x, int y, int height, int width, int object, int state, int outline)
{
    wtk_debug_hook();
    if (window == 0 || !valid(object))
        return;
    const WtkObject &o = g_wtk_objects[object];
    wtk_x_set_function(GXcopy);
    int b = o.bevel;
    if (o.frame_style == WTK_FRAME_RAISED_SUNKEN || o.frame_style == WTK_FRAME_SUNKEN_RAISED)
        b = o.bevel / 4 > 0 ? o.bevel / 4 : 1;
    int w = width, h = height;
    XPoint lower_right[6] = {{coord(x + w), coord(y + h)}, {coord(x + w), coord(y)},
                             {coord(x + w - b), coord(y + b)}, {coord(x + w - b), coord(y + h - b)},
                             {coord(x + b), coord(y + h - b)}, {coord(x), coord(y + h)}};
    XPoint upper_left[6] = {{coord(x), coord(y)},         {coord(x + w), coord(y)},
                            {coord(x + w - b), coord(y + b)}, {coord(x + b), coord(y + b)},
                            {coord(x + b), coord(y + h - b)}, {coord(x), coord(y + h)}};
    unsigned long lower = state == WTK_RAISED ? o.dark : o.light;
    unsigned long upper = state == WTK_RAISED ? o.light : o.dark;
    if (state == WTK_ERASE)
        lower = upper = o.bg;
    wtk_x_set_foreground(lower);
    wtk_x_fill_polygon(window, g_wtk_osd.gc, lower_right, 6, CoordModeOrigin);
    wtk_x_set_foreground(upper);
    wtk_x_fill_polygon(window, g_wtk_osd.gc, upper_left, 6, CoordModeOrigin);
    if (outline && b != 0) {
        wtk_x_set_foreground(g_wtk_palette[WTK_ROW_OUTLINE].pixel);
        wtk_x_draw_rectangle(window, x, y, w - 1, h - 1);
    }
    wtk_x_set_foreground(o.fg);
}

void wtk_draw_frame(int object)
{
    wtk_debug_hook();
    if (!valid(object))
        return;
    const WtkObject &o = g_wtk_objects[object];
    Window window = o.window;
    int w = o.width, h = o.height, b = o.bevel;
    switch (o.frame_style) {
    case WTK_FRAME_NONE:
        break;
    case WTK_FRAME_LINE:
        wtk_x_set_foreground(o.fg);
        wtk_x_draw_rectangle(window, 1, 1, w - 2, h - 2);
        break;
    case WTK_FRAME_RAISED:
        wtk_draw_bevel(window, 0, 0, h, w, object, WTK_RAISED, 0);
        break;
    case WTK_FRAME_RAISED_SUNKEN:
        wtk_draw_bevel(window, 0, 0, h, w, object, WTK_RAISED, 0);
        wtk_draw_bevel(window, b, b, h - 2 * b, w - 2 * b, object, WTK_SUNKEN, 0);
        break;
    case WTK_FRAME_SUNKEN_RAISED: {
        int inset = static_cast<int>(0.75 * b);
        int smaller = static_cast<int>(1.5 * b);
        wtk_draw_bevel(window, 0, 0, h, w, object, WTK_SUNKEN, 0);
        wtk_draw_bevel(window, inset, inset, h - smaller, w - smaller, object, WTK_RAISED, 0);
        break;
    }
    default:
        wtk_draw_bevel(window, 0, 0, h, w, object, WTK_SUNKEN, 0);
        break;
    }
}

void wtk_fill_object(Window window, int x, int y, int height, int width, int object, int colour)
{
    wtk_debug_hook();
    if (window == 0 || !valid(object))
        return;
    wtk_x_set_foreground(wtk_object_colour(object, colour));
    wtk_x_fill_rectangle(window, x, y, width + 1, height + 1);
    wtk_x_set_foreground(g_wtk_objects[object].fg);
}

void wtk_draw_text(Window window, int x, int y, const char *text, int font)
{
    wtk_debug_hook();
    if (text == nullptr || window == 0 || !g_wtk_draw.text_drawing)
        return;
    int previous = g_wtk_font.current;
    wtk_select_font(font);
    const char *line = text;
    while (*line != '\0') {
        const char *end = std::strchr(line, '\n');
        int length = end != nullptr ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
        wtk_x_draw_image_string(window, x, y, line, length);
        y += g_wtk_font.line_height;
        if (end == nullptr)
            break;
        line = end + 1;
    }
    wtk_select_font(previous);
}

void wtk_draw_container(int object)
{
    wtk_debug_hook();
    if (!valid(object))
        return;
    WtkObject *o = &g_wtk_objects[object];
    if (o->label != nullptr) {
        wtk_gc_set_colours(object);
        wtk_place_label(o->window, o->label);
        wtk_draw_text(o->window, o->label->x, o->label->y, o->label->text, o->font);
    }
    if (o->frame_style != WTK_FRAME_NONE)
        wtk_draw_frame(object);
    if (o->object_class == WTK_CLASS_CONTAINER || o->object_class == WTK_CLASS_PAGE)
        wtk_run_callbacks(object, 0);
}

void wtk_draw_text_panel(int object)
{
    wtk_debug_hook();
    if (!valid(object))
        return;
    const WtkObject &o = g_wtk_objects[object];
    wtk_draw_bevel(o.window, o.pane.view_x, o.pane.view_y, o.pane.view_height, o.pane.view_width, object,
                   WTK_SUNKEN, 0);
    if (o.label != nullptr) {
        wtk_gc_set_colours(object);
        wtk_draw_text(o.window, o.label->x, o.label->y, o.label->text, o.font);
    }
}
