// Bevels, frames, filled areas, multi-line text and the painting of
// containers and pane frames.
#include "toolkit/wtkdraw.h"

#include <cstring>
#include <vector>

#include "toolkit/wtkfont.h"
#include "toolkit/wtkint.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpalette.h"
#include "toolkit/wtkpane.h"

// Paints bevels, frames, filled areas and text, and from these whole containers and text panels.
// Callers pass an object index, which supplies the colours, bevel and frame style; the window
// painted is the object's own or one given beside it. The colour settings are shared by all
// painting, so the bevel and fill functions put the object's foreground back when they finish. For
// a window that shows only part of its object, frames are clamped and text is shifted and cut to
// what is in view. Line starts of a long stored text are cached and hold until
// wtk_draw_text_changed is called.
WtkDrawState g_wtk_draw;

void wtk_draw_reset(void)
{
    g_wtk_draw = WtkDrawState();
}

static bool valid(int object)
{
    return object >= 0 && object < g_wtk_object_count;
}

// Does nothing itself; the painting functions call it before their first check.
void wtk_debug_hook(void) {}

// A code not listed gives the foreground. The index is not checked here, so callers must do that
// first, as wtk_fill_object does.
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

// XPoint members are 16 bits wide and larger values would wrap, which is one need for the clamping
// in frame_span.
static short coord(int value)
{
    return static_cast<short>(value);
}

// Height comes before width in the parameters. A state other than raised or erase is drawn sunken,
// with the dark colour at the top and left.
void wtk_draw_bevel(Window window, int x, int y, int height, int width, int object, int state, int outline)
{
    wtk_debug_hook();
    if (window == 0 || !valid(object))
        return;
    const WtkObject &o = g_wtk_objects[object];
    wtk_x_set_function(GXcopy);
    int b = o.bevel;
    // The two double frames are made of two thin bands, each a quarter of the bevel but at least 1
    // pixel: a bevel of 8 gives 2, a bevel of 3 gives 1.
    if (o.frame_style == WTK_FRAME_RAISED_SUNKEN || o.frame_style == WTK_FRAME_SUNKEN_RAISED)
        b = o.bevel / 4 > 0 ? o.bevel / 4 : 1;
    int w = width, h = height;
    // Each polygon is an L covering two sides. For a 100 x 50 box at 0,0 with b = 2 this one runs
    // (100,50) (100,0) (98,2) (98,48) (2,48) (0,50), and the other covers the top and left,
    // meeting it on the diagonals of two corners.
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
    // Later drawing relies on the foreground being the object's own.
    wtk_x_set_foreground(o.fg);
}

// One axis of a frame in a window that shows [origin, origin + shown) of
// the object's extent: the frame's start and length there, its far parts
// that lie out of view pulled in to just beyond the window.
static void frame_span(int origin, int shown, int extent, int b, int *start, int *length)
{
    // With extent 5000, origin 1000, 300 shown and b = 2, the edges -1000 and 4000 are pulled in
    // to -6 and 306, giving start -6 and length 312. Both bands then lie outside the window; an
    // edge that is in view is not moved.
    int from = -origin, to = extent - origin;
    int low = -2 * b - 2, high = shown + 2 * b + 2;
    if (from < low)
        from = low;
    if (to > high)
        to = high;
    *start = from;
    *length = to - from;
}

void wtk_draw_frame(int object)
{
    wtk_debug_hook();
    if (!valid(object))
        return;
    const WtkObject &o = g_wtk_objects[object];
    Window window = o.window;
    int x = 0, y = 0, w = o.width, h = o.height, b = o.bevel;
    // Other objects have a window as large as themselves and use the plain size.
    if (o.placed && !o.parked) {
        frame_span(o.area.x, o.area.width, o.width, b, &x, &w);
        frame_span(o.area.y, o.area.height, o.height, b, &y, &h);
    }
    switch (o.frame_style) {
    case WTK_FRAME_NONE:
        break;
    case WTK_FRAME_LINE:
        wtk_x_set_foreground(o.fg);
        wtk_x_draw_rectangle(window, x + 1, y + 1, w - 2, h - 2);
        break;
    case WTK_FRAME_RAISED:
        wtk_draw_bevel(window, x, y, h, w, object, WTK_RAISED, 0);
        break;
    case WTK_FRAME_RAISED_SUNKEN:
        wtk_draw_bevel(window, x, y, h, w, object, WTK_RAISED, 0);
        // The inner band starts a full bevel in, although each band is only a quarter as thick.
        wtk_draw_bevel(window, x + b, y + b, h - 2 * b, w - 2 * b, object, WTK_SUNKEN, 0);
        break;
    case WTK_FRAME_SUNKEN_RAISED: {
        // The size shrinks by about twice the inset: b = 8 gives 6 and 12. Both are cut to whole
        // pixels separately, so b = 5 gives 3 and 7.
        int inset = static_cast<int>(0.75 * b);
        int smaller = static_cast<int>(1.5 * b);
        wtk_draw_bevel(window, x, y, h, w, object, WTK_SUNKEN, 0);
        wtk_draw_bevel(window, x + inset, y + inset, h - smaller, w - smaller, object, WTK_RAISED, 0);
        break;
    }
    default:
        wtk_draw_bevel(window, x, y, h, w, object, WTK_SUNKEN, 0);
        break;
    }
}

// Height comes before width here too. One pixel is added each way, so a width of 10 fills 11
// columns and 0 still fills one.
void wtk_fill_object(Window window, int x, int y, int height, int width, int object, int colour)
{
    wtk_debug_hook();
    if (window == 0 || !valid(object))
        return;
    wtk_x_set_foreground(wtk_object_colour(object, colour));
    wtk_x_fill_rectangle(window, x, y, width + 1, height + 1);
    wtk_x_set_foreground(g_wtk_objects[object].fg);
}

// Must be called whenever a stored label text is replaced or altered, or line_start would go on
// using the old line starts.
void wtk_draw_text_changed(void)
{
    g_wtk_draw.text_serial++;
}

namespace {

// Where the lines of the last long text drawn far from its start begin.
struct LineTable {
    // Only compared as an address, never read through and not owned.
    const char *text = nullptr;
    unsigned long serial = 0;
    std::vector<std::size_t> starts;
};
// There is a single table, so drawing two long texts in turn rebuilds it at each switch.
LineTable s_lines;

// Lines skipped by scanning before the table is worth building.
constexpr int WTK_LINE_TABLE_FROM = 64;

// The start of line n of text, or NULL when it has fewer lines. A stored
// text (an object's own) keeps a table of its line starts while unchanged.
const char *line_start(const char *text, int n, bool stored)
{
    if (n <= 0)
        return text;
    if (stored && n >= WTK_LINE_TABLE_FROM) {
        // Address and serial must both match, since a freed address can be used again for another
        // text.
        if (s_lines.text != text || s_lines.serial != g_wtk_draw.text_serial) {
            s_lines.text = text;
            s_lines.serial = g_wtk_draw.text_serial;
            s_lines.starts.assign(1, 0);
            for (const char *p = text; (p = std::strchr(p, '\n')) != nullptr; p++)
                s_lines.starts.push_back(static_cast<std::size_t>(p + 1 - text));
        }
        return static_cast<std::size_t>(n) < s_lines.starts.size() ? text + s_lines.starts[static_cast<size_t>(n)]
                                                                   : nullptr;
    }
    const char *line = text;
    for (int k = 0; k < n; k++) {
        line = std::strchr(line, '\n');
        if (line == nullptr)
            return nullptr;
        line++;
    }
    return line;
}

// Draws one line, only its columns near [0, width) when it is long.
void draw_line(Window window, int x, int y, const char *line, int length, int width)
{
    // Guards the divisions below against a font without a width.
    int cw = g_wtk_font.char_width > 0 ? g_wtk_font.char_width : 1;
    int room = width / cw + 16;
    // Starts 8 columns before the left edge. With x = -800, cw = 8 and width 160, first is 92 and
    // room is 36, so columns 92 to 127 are drawn from x -64 to 224.
    int first = x < 0 ? -x / cw - 8 : 0;
    if (first < 0)
        first = 0;
    // A line of moderate length that does not start far to the left is sent whole.
    if (length <= room + 64 && x >= -cw * 64) {
        wtk_x_draw_image_string(window, x, y, line, length);
        return;
    }
    // Nothing shows when the line ends before the first column wanted or begins beyond the right
    // edge.
    if (first >= length || x + first * cw >= width)
        return;
    int shown = length - first < room ? length - first : room;
    wtk_x_draw_image_string(window, x + first * cw, y, line + first, shown);
}

}  // namespace

// Text is drawn in content coordinates: into a window that shows part of
// its object's content (a page, a child of a page) it is shifted by the
// part's origin, and only the lines and columns in the window are drawn.
void wtk_draw_text(Window window, int x, int y, const char *text, int font)
{
    wtk_debug_hook();
    if (text == nullptr || window == 0 || !g_wtk_draw.text_drawing)
        return;
    // The font is switched before its line height is read below, and the old one is selected again
    // at the end.
    int previous = g_wtk_font.current;
    wtk_select_font(font);
    int object = -1;
    WtkRect area = wtk_window_area(window, &object);
    bool clipped = object >= 0 && g_wtk_objects[object].placed;
    int lh = g_wtk_font.line_height > 0 ? g_wtk_font.line_height : 1;
    int first = 0, last = -1;
    if (clipped) {
        x -= area.x;
        y -= area.y;
        // With y = -980 after the shift and lh = 16, below is -964 and first is 60, whose baseline
        // is -20, just above the window.
        int below = y + lh;
        first = below >= 0 ? 0 : (-below) / lh;
        // The ascent is added because a line whose baseline lies below the window can still show
        // its upper part. Without clipping last stays -1 and the loop runs to the end of the text.
        last = (area.height + g_wtk_font.ascent - y) / lh + 1;
    }
    // Only the object's own label text may use the table, since other buffers can change without
    // the serial moving.
    const WtkLabel *own = clipped ? g_wtk_objects[object].label : nullptr;
    const char *line = line_start(text, first, own != nullptr && own->text == text);
    // The test for a null byte ends the text; an empty line in the middle starts with a newline
    // and is passed over normally.
    for (int k = first; line != nullptr && *line != '\0' && (last < 0 || k <= last); k++) {
        const char *end = std::strchr(line, '\n');
        int length = end != nullptr ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
        int baseline = y + k * lh;
        if (clipped)
            draw_line(window, x, baseline, line, length, area.width);
        else
            wtk_x_draw_image_string(window, x, baseline, line, length);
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
    // A parked object is not painted at all, and its callbacks do not run.
    if (o->parked)
        return;
    if (o->label != nullptr) {
        wtk_gc_set_colours(object);
        // Comes before the drawing because the label's x and y are read afterwards.
        wtk_place_label(o->window, o->label);
        wtk_draw_text(o->window, o->label->x, o->label->y, o->label->text, o->font);
    }
    if (o->frame_style != WTK_FRAME_NONE)
        wtk_draw_frame(object);
    // Callbacks run last, so what they paint lies over the label and frame.
    if (o->object_class == WTK_CLASS_CONTAINER || o->object_class == WTK_CLASS_PAGE)
        wtk_run_callbacks(object, 0);
}

// The sunken edge goes round the pane's view rectangle instead of the whole object, and the text
// is drawn after it.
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
