// Simple figures drawn into an object's window with the one context.
#include <cmath>
#include <vector>

#include "support/cnvasc.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpalette.h"

namespace {

// The object of the window, -1 when none.
int object_of(Window window)
{
    return wtk_find_object(window, WTK_CLASS_ANY, nullptr);
}

// Sets a pixel as foreground; false (nothing set) for a negative one.
bool use_pixel(long pixel)
{
    // The result tells the caller whether the foreground was changed, and is handed on to restore
    // after drawing. With a negative pixel the figure is drawn in whatever foreground the context
    // already has.
    if (pixel < 0)
        return false;
    wtk_x_set_foreground(static_cast<unsigned long>(pixel));
    return true;
}

// A palette row's pixel, -1 for no row or a row whose pixel is 0.
long row_pixel(int row)
{
    // The range test comes first so that the table is not indexed with a bad row. Returning -1
    // makes use_pixel leave the foreground alone.
    if (row < 0 || row >= WTK_PALETTE_ROWS || g_wtk_palette[row].pixel == 0)
        return -1;
    return static_cast<long>(g_wtk_palette[row].pixel);
}

// Puts the object's own foreground back after a figure in another colour, since all drawing shares
// one context. It does not bring back the previous foreground, only the record's.
void restore(int object, bool coloured)
{
    if (coloured)
        wtk_x_set_foreground(g_wtk_objects[object].fg);
}

// XPoint holds shorts, and brace initialisation refuses an int that might not fit, so the
// narrowing has to be explicit.
short coord(int value)
{
    return static_cast<short>(value);
}

void line(Window window, int x1, int y1, int x2, int y2)
{
    wtk_x_draw_line(window, x1, y1, x2, y2);
}

void plus(Window window, int x, int y, int h)
{
    line(window, x, y - h, x, y + h);
    line(window, x - h, y, x + h, y);
}

void cross(Window window, int x, int y, int h)
{
    line(window, x - h, y - h, x + h, y + h);
    line(window, x - h, y + h, x + h, y - h);
}

void square(Window window, int x, int y, int s)
{
    // The side is passed whole and only the offset is halved: side 8 around x = 50 runs from 46 to
    // 54, the same reach as a plus with h = 4.
    wtk_x_draw_rectangle(window, x - s / 2, y - s / 2, s, s);
}

void diamond(Window window, int x, int y, int h)
{
    // The first corner is repeated as the fifth point because a polyline does not close itself.
    XPoint points[5] = {{coord(x - h), coord(y)}, {coord(x), coord(y - h)}, {coord(x + h), coord(y)},
                        {coord(x), coord(y + h)}, {coord(x - h), coord(y)}};
    wtk_x_draw_lines(window, points, 5);
}

void triangle(Window window, int x, int y, int h)
{
    // Y grows downwards, so y - h is the tip. Around (10, 10) with h = 4 the points are (6, 14),
    // (10, 6), (14, 14) and (6, 14) again.
    XPoint points[4] = {{coord(x - h), coord(y + h)}, {coord(x), coord(y - h)}, {coord(x + h), coord(y + h)},
                        {coord(x - h), coord(y + h)}};
    wtk_x_draw_lines(window, points, 4);
}

}  // namespace

void wtk_fill_rect(Window window, const WtkPoint *point, const WtkSize *size, long pixel)
{
    int object = object_of(window);
    // Both records are required here, unlike in the geometry functions, where a null one means
    // "leave alone".
    if (object < 0 || point == nullptr || size == nullptr)
        return;
    bool coloured = use_pixel(pixel);
    wtk_x_fill_rectangle(window, point->x, point->y, size->width, size->height);
    restore(object, coloured);
}

void wtk_draw_rect(Window window, const WtkPoint *point, const WtkSize *size, int row)
{
    int object = object_of(window);
    if (object < 0 || point == nullptr || size == nullptr)
        return;
    bool coloured = use_pixel(row_pixel(row));
    wtk_x_draw_rectangle(window, point->x, point->y, size->width, size->height);
    restore(object, coloured);
}

void wtk_draw_lines(Window window, int row, const WtkPoint *points, int count)
{
    int object = object_of(window);
    if (object < 0 || points == nullptr || count < 1)
        return;
    // The points are copied because Xlib wants its own type with short coordinates.
    std::vector<XPoint> xpoints;
    for (int i = 0; i < count; i++)
        xpoints.push_back({coord(points[i].x), coord(points[i].y)});
    bool coloured = use_pixel(row_pixel(row));
    wtk_x_draw_lines(window, xpoints.data(), count);
    restore(object, coloured);
}

void wtk_draw_object_text(Window window, int x, int y, const char *text, int row)
{
    int object = object_of(window);
    if (object < 0 || text == nullptr)
        return;
    // Loads the object's colours into the context first, so that a row without a usable pixel
    // still gives text in the object's own colours.
    wtk_gc_set_colours(object);
    use_pixel(row_pixel(row));
    // The text is drawn in the object's font, so the current font is remembered and selected again
    // afterwards; other code measures with the current one.
    int font = g_wtk_font.current;
    wtk_draw_text(window, x, y, text, g_wtk_objects[object].font);
    wtk_select_font(font);
    wtk_x_set_foreground(g_wtk_objects[object].fg);
}

void wtk_draw_circle(Window window, long pixel, int x, int y, int radius)
{
    int object = object_of(window);
    if (object < 0)
        return;
    bool coloured = use_pixel(pixel);
    // X takes the bounding box's top left corner and angles in 64ths of a degree, so a full turn
    // is 360 * 64 = 23040.
    wtk_x_draw_arc(window, x - radius, y - radius, 2 * radius, 2 * radius, 0, 360 * 64);
    restore(object, coloured);
}

int wtk_arc_units(double degrees)
{
    // Rounds to the nearest unit instead of truncating: 1.5 degrees gives 96, and 0.01 degrees
    // (0.64) gives 1.
    return cnv_clamped_int(std::round(degrees * 64.0));
}

void wtk_draw_arc(Window window, long pixel, int x, int y, int radius, double start, double extent)
{
    int object = object_of(window);
    if (object < 0)
        return;
    bool coloured = use_pixel(pixel);
    // The second angle is an extent measured from the start, not an end angle: start 90 and extent
    // 45 ends at 135 degrees.
    wtk_x_draw_arc(window, x - radius, y - radius, 2 * radius, 2 * radius, wtk_arc_units(start),
                   wtk_arc_units(extent));
    restore(object, coloured);
}

void wtk_draw_marker(Window window, int shape, int row, int size, const WtkPoint *centre)
{
    int object = object_of(window);
    // Shapes outside 1 to 8 draw nothing, so the default case below stands for shape 8 alone.
    if (object < 0 || centre == nullptr || shape < 1 || shape > 8)
        return;
    // Integer halving: size 9 gives h = 4, so a plus spans 8 pixels while the circle and square
    // still use 9.
    int x = centre->x, y = centre->y, h = size / 2;
    bool coloured = use_pixel(row_pixel(row));
    switch (shape) {
    case 1:
        plus(window, x, y, h);
        break;
    case 2:
        cross(window, x, y, h);
        break;
    case 3:
        wtk_x_draw_arc(window, x - h, y - h, size, size, 0, 360 * 64);
        break;
    case 4:
        square(window, x, y, size);
        break;
    case 5:
        diamond(window, x, y, h);
        break;
    case 6:
        square(window, x, y, size);
        plus(window, x, y, h);
        break;
    case 7:
        plus(window, x, y, h);
        cross(window, x, y, h);
        break;
    default:
        triangle(window, x, y, h);
        break;
    }
    restore(object, coloured);
}
