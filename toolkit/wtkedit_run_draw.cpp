// The editing loop's drawing: the XOR cursor and one changed line typed in
// place, both inside the field's bevel, and the whole field.
#include <algorithm>
#include <string>

#include "toolkit/wtkdraw.h"
#include "toolkit/wtkedit_run.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtkosd.h"

// Draws for one editing run, looking the field up from its window whenever it paints. The cursor
// is a rectangle XORed onto the screen, so painting it twice on the same pixels removes it, and
// cursor_shown, cursor_x and cursor_y must match what is on the screen. A changed line takes the
// cursor off and overwrites its cells; a full redraw clears the field and hands the text to
// wtk_text_set. Neither puts the cursor back, which takes a later wtk_edit_cursor_show.
int wtk_edit_field_index(Window field)
{
    return wtk_find_object(field, WTK_CLASS_FIELD, nullptr);
}

// Drawing stays inside the object's bevel until unclip.
static void clip_inside(const WtkObject &o)
{
    int b = o.bevel;
    // The lower bound of 1 matters because the sizes are unsigned: width 4 with bevel 3 gives -2,
    // which would wrap to 65534.
    XRectangle inside = {static_cast<short>(b), static_cast<short>(b),
                         static_cast<unsigned short>(std::max(o.width - 2 * b, 1)),
                         static_cast<unsigned short>(std::max(o.height - 2 * b, 1))};
    wtk_x_set_clip_rectangles(0, 0, &inside, 1);
}

static void unclip(void)
{
    wtk_x_set_clip_mask(None);
}

void wtk_edit_draw_cursor(Window window, int x, int y)
{
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return;
    const WtkObject &o = g_wtk_objects[index];
    clip_inside(o);
    wtk_x_set_function(GXxor);
    // XOR with fg ^ bg swaps the two colours: with fg 3 and bg 5 the value is 6, and 5 ^ 6 = 3, 3
    // ^ 6 = 5.
    wtk_x_set_foreground(o.fg ^ o.bg);
    wtk_x_fill_rectangle(o.window, x, y, g_wtk_font.char_width, g_wtk_font.line_height);
    wtk_x_set_function(GXcopy);
    unclip();
    wtk_gc_set_colours(index);
    wtk_x_flush();
}

static void cursor_position(const WtkEditRun *run, int *x, int *y)
{
    int cell_column = 0, cell_row = 0;
    wtk_edit_model_cursor_cell(&run->model, &cell_column, &cell_row);
    const WtkEditGeometry &g = run->model.geometry;
    *x = g.x0 + cell_column * g.char_width;
    *y = g.y0 + cell_row * g.line_height - g_wtk_font.ascent;
}

void wtk_edit_cursor_hide(WtkEditRun *run)
{
    if (!run->cursor_shown)
        return;
    run->cursor_shown = 0;
    wtk_edit_draw_cursor(run->field, run->cursor_x, run->cursor_y);
}

void wtk_edit_cursor_show(WtkEditRun *run)
{
    int x = 0, y = 0;
    cursor_position(run, &x, &y);
    // Painting an unmoved cursor again would erase it.
    if (run->cursor_shown && x == run->cursor_x && y == run->cursor_y)
        return;
    // Must come before the new position is stored, since hiding paints at the old one.
    wtk_edit_cursor_hide(run);
    run->cursor_x = x;
    run->cursor_y = y;
    run->cursor_shown = 1;
    wtk_edit_draw_cursor(run->field, x, y);
}

// Repaints from the changed column to the longer of the old and new line ends, so a shortened line
// is blanked behind its text. With column 12, old length 18, new length 15 and all of it visible,
// six cells are drawn: three characters and three spaces.
void wtk_edit_draw_line(WtkEditRun *run, const WtkEditChange &change)
{
    int index = wtk_edit_field_index(run->field);
    if (index < 0 || !g_wtk_draw.text_drawing)
        return;
    const WtkEditModel &m = run->model;
    int first = std::max(change.column, m.first_column);
    int last = m.first_column + m.cols;  // first column not shown
    const std::string &line = wtk_edit_model_line(&m, change.row);
    int length = static_cast<int>(line.size());
    int end = std::min(std::max(length, change.old_length), last);
    if (first >= end)
        return;
    std::string cells(static_cast<std::size_t>(end - first), ' ');
    if (first < length)
        cells.replace(0, static_cast<std::size_t>(std::min(length, end) - first), line, static_cast<std::size_t>(first),
                      static_cast<std::size_t>(std::min(length, end) - first));
    const WtkEditGeometry &g = m.geometry;
    int x = g.x0 + (first - m.first_column) * g.char_width;
    int y = g.y0 + (change.row - m.first_row) * g.line_height;
    // The cursor goes first; XORing it off after the text changed would leave an inverted block.
    wtk_edit_cursor_hide(run);
    wtk_gc_set_colours(index);
    clip_inside(g_wtk_objects[index]);
    wtk_x_draw_image_string(g_wtk_objects[index].window, x, y, cells.c_str(), static_cast<int>(cells.size()));
    unclip();
    g_wtk_edit.draw_counts.lines++;
}

void wtk_edit_draw_field(WtkEditRun *run, const char *text, int x, int y)
{
    int index = wtk_edit_field_index(run->field);
    if (index < 0)
        return;
    // The cursor is only marked as gone, not XORed off, because the clear below wipes its pixels.
    run->cursor_shown = 0;
    const WtkObject &o = g_wtk_objects[index];
    int b = o.bevel;
    if (o.shown)
        wtk_x_clear_area(o.window, b, b, std::max(o.width - 2 * b, 1), std::max(o.height - 2 * b, 1));
    // wtk_text_set keeps its own copy, so the caller's string may be temporary, as in
    // wtk_edit_draw_model.
    wtk_text_set(run->field, {x, y, const_cast<char *>(text)});
    g_wtk_edit.draw_counts.fields++;
}

void wtk_edit_draw_model(WtkEditRun *run)
{
    std::string text = wtk_edit_model_text(&run->model);
    int x = 0, y = 0;
    wtk_edit_model_origin(&run->model, &x, &y);
    wtk_edit_draw_field(run, text.c_str(), x, y);
}

WtkEditDrawCounts wtk_edit_draw_counts(void)
{
    return g_wtk_edit.draw_counts;
}

void wtk_edit_draw_counts_reset(void)
{
    g_wtk_edit.draw_counts = {0, 0};
}
