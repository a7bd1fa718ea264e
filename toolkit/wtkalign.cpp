// A row of buttons of one width, evenly spaced; the text-only button; and
// clearing a text field.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/memory.h"
#include "toolkit/wtkbutton.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpane.h"

namespace {

// Spaces existing objects along one row of their parent, creates text-only buttons and empties
// text fields. Aligning works in passes: measure, share out the largest size, compute positions
// from the parent's width, then resize, move and draw. The objects live in the shared table
// g_wtk_objects, and each pass finds them again by window instead of carrying indices over. A
// window missing from the middle of a row is skipped, yet its place stays reserved.
Window window_id(int window)
{
    // Going through unsigned int keeps the value within 32 bits: -1 becomes 0xFFFFFFFF, where a
    // direct cast to a 64-bit Window would extend the sign.
    return static_cast<Window>(static_cast<unsigned int>(window));
}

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

// Halves rounding down, where plain C++ division rounds towards zero: -9 gives -((9 + 1) / 2) =
// -5, not -4.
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
    // Looked up afresh, so the label step does not rely on the object keeping its row through the
    // geometry calls.
    index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return;
    o = &g_wtk_objects[index];
    if (o->object_class == WTK_CLASS_BUTTON && o->label != nullptr && o->label->text != nullptr) {
        int length = static_cast<int>(std::strlen(o->label->text));
        // With a width of 40 and three characters of 8 pixels the label starts at 8. A label wider
        // than the button gets a negative x and sticks out about equally on both sides.
        o->label->x = floor_half(width - length * g_wtk_char_width);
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

// Fills x with n left edges. With both margins -1 the free space is split into equal gaps, the
// outer ones included; otherwise left and right are used as pixel margins and only the inner gaps
// stretch. A row wider than the parent makes the gap negative, so the slots overlap.
void wtk_align_positions(int left, int right, int n, int parent_width, int width, int bevel, int *x)
{
    if (n < 1 || x == nullptr)
        return;
    int slot = width + 2 * bevel + 1;
    int total = n * slot;
    int gap = 0, first = left;
    if (left == -1 && right == -1) {
        // Parent 200, width 40, bevel 2, n = 3: slot 45, total 135, gap 65 / 4 = 16, giving x =
        // 16, 77, 138.
        gap = (parent_width - total) / (n + 1);
        first = gap;
    } else if (n > 1) {
        // Same sizes with margins of 10: gap 45 / 2 = 22, giving x = 10, 77, 144. A single object
        // skips this division by n - 1 and sits at left.
        gap = (parent_width - total - left - right) / (n - 1);
    }
    for (int i = 0; i < n; i++)
        x[i] = first + i * (slot + gap);
}

// Needs at least two windows. The row takes its y from the first window and its parent from the
// last, so losing either ends the call after the sizes were already evened out.
void wtk_align_buttons(int left, int right, int n, const int *windows)
{
    if (n < 2 || windows == nullptr)
        return;
    int width = 0, height = 0;
    for (int i = 0; i < n; i++) {
        int index = wtk_find_object(window_id(windows[i]), WTK_CLASS_ANY, nullptr);
        if (index < 0)
            continue;
        g_wtk_objects[index].frozen = 1;
        int w = 0, h = 0;
        measure(g_wtk_objects[index], &w, &h);
        width = w > width ? w : width;
        height = h > height ? h : height;
    }
    for (int i = 0; i < n; i++)
        equalise(window_id(windows[i]), width, height);
    int last = wtk_find_object(window_id(windows[n - 1]), WTK_CLASS_ANY, nullptr);
    int first = wtk_find_object(window_id(windows[0]), WTK_CLASS_ANY, nullptr);
    if (last < 0 || first < 0)
        return;
    int parent = wtk_find_object(g_wtk_objects[last].parent_window, WTK_CLASS_ANY, nullptr);
    if (parent < 0)
        return;
    // The parent is laid out before its width is read, since the positions are computed from that
    // width.
    wtk_layout_object(parent);
    int bevel = g_wtk_objects[parent].bevel;
    std::vector<int> x(static_cast<size_t>(n));
    wtk_align_positions(left, right, n, g_wtk_objects[parent].width, width, bevel, x.data());
    int y = g_wtk_objects[first].y;
    for (int i = 0; i < n; i++) {
        int index = wtk_find_object(window_id(windows[i]), WTK_CLASS_ANY, nullptr);
        if (index < 0)
            continue;
        WtkObject &o = g_wtk_objects[index];
        o.x = x[static_cast<size_t>(i)];
        o.y = y;
        o.width = width + 2 * bevel;
        wtk_x_resize_window(o.window, o.width, o.height);
        wtk_x_move_window(o.window, o.x, o.y);
        if (!g_wtk_defer_drawing)
            draw_placed(index);
    }
}

int wtk_create_button2(Window parent, int kind, const char *label, int update)
{
    int p = wtk_find_object(parent, WTK_CLASS_CONTAINER, nullptr);
    if (p < 0)
        return -1;
    int index = wtk_create_object(p, WTK_CLASS_BUTTON, nullptr);
    if (index < 0)
        return -1;
    WtkObject *o = &g_wtk_objects[index];
    int cw = g_wtk_char_width, lh = g_wtk_line_height;
    o->frame_style = g_wtk_style == 0 ? WTK_FRAME_NONE : WTK_FRAME_RAISED;
    // The label starts half a character inside the bevel, and the width below leaves the same room
    // on the right: bevel 2, four characters of 7 give x = 5 and width 4 + 28 + 6 = 38.
    WtkLabel placed = {cw / 2 + o->bevel, o->bevel + lh, const_cast<char *>(label)};
    wtk_set_label(index, &placed);
    int length = label != nullptr ? static_cast<int>(std::strlen(label)) : 0;
    o->width = 2 * o->bevel + length * cw + 2 * (cw / 2);
    o->height = static_cast<int>(g_wtk_line_spacing * lh + 2 * o->margin + 2 * o->bevel);
    o->button.kind = static_cast<unsigned char>(kind);
    o->button.container = p;
    Window window = wtk_create_window(index, parent, o->margin);
    if (window == 0)
        return -1;
    // Taken again after wtk_create_window, so later writes do not depend on the table staying
    // where it was.
    o = &g_wtk_objects[index];
    o->mask[0] |= 1u << WTK_ARG_MARK;
    wtk_x_set_window_name(window, label);
    WtkContainerWords &words = g_wtk_objects[p].container;
    // item_width keeps the widest button so far, while item_height further down is replaced by
    // that of the newest button.
    if (o->width > words.item_width)
        words.item_width = o->width;
    if (update && wtk_pane_is_frame(words.pane))
        wtk_pane_update_scrollbars(words.pane, o->x, o->y, o->width, o->height, 0);
    wtk_container_append_child(p, index);
    g_wtk_objects[p].container.item_height = g_wtk_objects[index].height;
    wtk_x_set_window_border(window, g_wtk_objects[index].border);
    wtk_draw_button(index);
    return static_cast<int>(window);
}

// Clears only the area inside the bevel, so the edge stays, and keeps the label record itself with
// its position.
void wtk_clear_edit(Window window)
{
    int index = wtk_find_object(window, WTK_CLASS_FIELD, nullptr);
    if (index < 0)
        return;
    WtkObject &o = g_wtk_objects[index];
    int b = o.bevel;
    wtk_x_clear_area(o.window, b, b, o.width - 2 * b, o.height - 2 * b);
    if (o.label != nullptr) {
        std::free(o.label->text);
        // The null pointer and the zero text_size belong together: no later code may read or free
        // the released text.
        o.label->text = nullptr;
    }
    o.field.text_size = 0;
    o.field.text_right = 0;
    o.field.text_bottom = 0;
}
