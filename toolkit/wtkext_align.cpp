// A row of buttons of one width, evenly spaced.
#include <cstring>
#include <vector>

#include "toolkit/wtkbutton.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpane.h"

namespace {

// A button by its size, another object by the extent of its text.
void measure(const WtkObject &o, int *width, int *height)
{
    *width = o.width;
    *height = o.height;
    if (o.object_class == WTK_CLASS_FIELD) {
        *width = o.field.text_right;
        *height = o.field.text_bottom;
    }
}

// Rounds towards minus infinity, where plain division rounds towards zero: 3 gives 1, and -3 gives
// -(4 / 2) = -2.
int floor_half(int value)
{
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// Gives one object the common width (a button also the height), re-lays
// it out and, for a button, centres its label again.
void equalise(Window window, int width, int height)
{
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return;
    WtkObject *o = &g_wtk_objects[index];
    o->width = width;
    if (o->object_class == WTK_CLASS_BUTTON)
        o->height = height;
    wtk_relayout(window, index);
    wtk_apply_geometry(window);
    // The index and the pointer are fetched again after the layout calls, since they hold only as
    // long as the object table stays as it was.
    index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return;
    o = &g_wtk_objects[index];
    if (o->object_class == WTK_CLASS_BUTTON && o->label != nullptr && o->label->text != nullptr) {
        int length = static_cast<int>(std::strlen(o->label->text));
        // With characters 8 pixels wide, a label of 5 in a width of 60 starts at (60 - 40) / 2 =
        // 10. In a width of 30 it starts at -5 and overhangs both sides equally.
        o->label->x = floor_half(width - length * g_wtk_font.char_width);
    }
}

// Draws one placed object: a button whole, another its text and frame.
void draw_placed(int index)
{
    const WtkObject &o = g_wtk_objects[index];
    if (o.object_class == WTK_CLASS_BUTTON) {
        wtk_draw_button(index);
        return;
    }
    if (o.label != nullptr) {
        wtk_gc_set_colours(index);
        wtk_draw_text(o.window, o.label->x, o.label->y, o.label->text, o.font);
    }
    wtk_draw_frame(index);
}

}  // namespace

void wtk_align_positions(int left, int right, int n, int parent_width, int width, int bevel, int *x)
{
    if (n < 1 || x == nullptr)
        return;
    // The extra 1 keeps a pixel between neighbours even when the gap is 0.
    int slot = width + 2 * bevel + 1;
    int total = n * slot;
    int gap = 0, first = left;
    if (left == -1 && right == -1) {
        // Both margins at -1 spread the row with equal gaps, the ends included. For a parent of
        // 400, n = 3, width 80 and bevel 2, the slot is 85, the gap (400 - 255) / 4 = 36, and x
        // becomes 36, 157, 278.
        gap = (parent_width - total) / (n + 1);
        first = gap;
    } else if (n > 1) {
        // Here the gaps lie between objects only. The same row with margins of 10 has a gap of 125
        // / 2 = 62 and x = 10, 157, 304; the odd pixel ends up on the right. A parent too narrow
        // gives a negative gap. A single object stays at left.
        gap = (parent_width - total - left - right) / (n - 1);
    }
    for (int i = 0; i < n; i++)
        x[i] = first + i * (slot + gap);
}

void wtk_align_buttons(int left, int right, int n, const int *windows)
{
    // One object has nothing to be aligned with, so fewer than two leave everything unchanged.
    if (n < 2 || windows == nullptr)
        return;
    int width = 0, height = 0;
    for (int i = 0; i < n; i++) {
        int index = wtk_find_object(wtk_window_of(windows[i]), WTK_CLASS_ANY, nullptr);
        if (index < 0)
            continue;
        g_wtk_objects[index].frozen = 1;
        int w = 0, h = 0;
        measure(g_wtk_objects[index], &w, &h);
        width = w > width ? w : width;
        height = h > height ? h : height;
    }
    for (int i = 0; i < n; i++)
        equalise(wtk_window_of(windows[i]), width, height);
    int last = wtk_find_object(wtk_window_of(windows[n - 1]), WTK_CLASS_ANY, nullptr);
    int first = wtk_find_object(wtk_window_of(windows[0]), WTK_CLASS_ANY, nullptr);
    // The common size has been applied by now; giving up here skips only the placing.
    if (last < 0 || first < 0)
        return;
    int parent = wtk_find_object(g_wtk_objects[last].parent_window, WTK_CLASS_ANY, nullptr);
    if (parent < 0)
        return;
    // The parent is laid out before its bevel and width are read, so the positions follow its
    // current size.
    wtk_layout_object(parent);
    int bevel = g_wtk_objects[parent].bevel;
    std::vector<int> x(static_cast<size_t>(n));
    wtk_align_positions(left, right, n, g_wtk_objects[parent].width, width, bevel, x.data());
    // The whole row takes the first object's y, read after equalise has laid it out again.
    int y = g_wtk_objects[first].y;
    for (int i = 0; i < n; i++) {
        int index = wtk_find_object(wtk_window_of(windows[i]), WTK_CLASS_ANY, nullptr);
        if (index < 0)
            continue;
        WtkObject &o = g_wtk_objects[index];
        o.x = x[static_cast<size_t>(i)];
        o.y = y;
        // This is the slot of wtk_align_positions less its one spare pixel.
        o.width = width + 2 * bevel;
        wtk_place_window(index);
        // Deferred drawing still leaves the windows placed; only the painting is skipped.
        if (!g_wtk_event.defer_drawing)
            draw_placed(index);
    }
}
