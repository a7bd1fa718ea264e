// Containers and buttons, and the pressed state of buttons.
#include "toolkit/wtkbutton.h"

#include <cstdlib>
#include <cstring>

#include "support/memory.h"
#include "support/string.h"
#include "toolkit/wtkbitmap.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpane.h"

// Makes containers and the buttons inside them, and changes a button's label and pressed state. A
// new button passes through new_button_record, which makes the record and its label, then a sizing
// step, then finish_button, which makes the window, enters the button in its container's child
// list and paints it. The later operations take a window, look up its index in the shared
// g_wtk_objects and do nothing or answer -1 when it is not a fitting button. A container's radio
// field holds the index of its chosen button, or -1.
WtkButtonState g_wtk_button;

// Puts the line spacing back to 1.1 and empties the list of framed windows; the windows themselves
// are not touched.
void wtk_button_reset(void)
{
    g_wtk_button = WtkButtonState();
}

// The factor is read while a button is being sized, so buttons that exist already keep their
// height.
void wtk_set_line_spacing(double factor)
{
    g_wtk_button.line_spacing = factor;
}

// Reports a new object's rectangle to the pane it lies in, so that the scrollbars can take account
// of it. A button has no pane of its own and uses its container's; a pane index out of range means
// there is none.
static void follow_pane(int index)
{
    const WtkObject &o = g_wtk_objects[index];
    int pane = o.object_class == WTK_CLASS_BUTTON ? g_wtk_objects[o.button.container].container.pane
                                                  : o.container.pane;
    if (pane >= 0 && pane < g_wtk_object_count)
        wtk_pane_update_scrollbars(pane, o.x, o.y, o.width, o.height, 0);
}

// Returns the new window's id, or -1 when the parent is no container or the record or window
// cannot be made.
int wtk_create_container(Window parent, const WtkLabel *label, int frame_style)
{
    int p = wtk_find_object(parent, WTK_CLASS_CONTAINER, nullptr);
    if (p < 0)
        return -1;
    int index = wtk_create_object(p, WTK_CLASS_CONTAINER, label);
    if (index < 0)
        return -1;
    Window window = wtk_create_window(index, parent, 0);
    if (window == 0)
        return -1;
    WtkObject &o = g_wtk_objects[index];
    // These hold object indexes, and 0 is a valid one, so "none" has to be -1.
    o.container.radio = -1;
    o.container.linked = -1;
    // The pane is inherited, so containers nested at any depth report to the same one. It must be
    // set before follow_pane reads it.
    o.container.pane = g_wtk_objects[p].container.pane;
    o.frame_style = static_cast<unsigned char>(frame_style);
    follow_pane(index);
    if (!g_wtk_event.defer_drawing)
        wtk_draw_container(index);
    return static_cast<int>(window);
}

// Kinds whose width gets extra room: 3 characters beside a bitmap, 6 beside text.
static bool is_marked_kind(int kind)
{
    return kind == WTK_BUTTON_CHECK || kind == WTK_BUTTON_TOGGLE2 || kind == WTK_BUTTON_RADIO_CHECK;
}

// Code 3 with a left offset of 0: the offset becomes right offset + width.
static void right_align_offset(WtkObject &o, int width)
{
    // An offset other than 0 is left alone. With a right offset of 4, a width of 50 and no margin
    // the left offset becomes 56; with a margin it becomes 54.
    for (int record = 0; record < WTK_ARG_RECORDS; record++)
        if ((o.mask[record] & (1u << WTK_ARG_LEFT_FROM_RIGHT)) && o.offset[record][WTK_EDGE_LEFT] == 0)
            o.offset[record][WTK_EDGE_LEFT] = o.offset[record][WTK_EDGE_RIGHT] + width + (o.margin == 0 ? 2 : 0);
}

// A 16 x 16 bitmap with margin 2 and bevel 2 gives a 24 x 24 button; a marked kind with characters
// 8 wide is 48 wide. The offset is worked out from the bare bitmap width.
static void size_for_bitmap(WtkObject &o, int kind, const WtkBitmap &bitmap)
{
    int cw = g_wtk_font.char_width;
    o.width = bitmap.width + 2 * o.margin + 2 * o.bevel + (is_marked_kind(kind) ? 3 * cw : 0);
    o.height = bitmap.height + 2 * o.margin + 2 * o.bevel;
    right_align_offset(o, bitmap.width);
}

static void size_for_text(WtkObject &o, int kind, const char *label)
{
    int cw = g_wtk_font.char_width, l = g_wtk_font.line_height;
    int longest = 0, current = 0, lines = 1;
    for (const char *p = label; p != nullptr && *p != '\0'; p++) {
        if (*p == '\n') {
            lines++;
            current = 0;
        } else if (++current > longest) {
            longest = current;
        }
    }
    int text_width = longest * cw + 2 * (cw / 2 + o.bevel);
    o.width = text_width + (is_marked_kind(kind) ? 6 * cw : 0);
    int frame = 2 * (o.bevel + o.margin);
    o.height = static_cast<int>(g_wtk_button.line_spacing * lines * l + (frame == 0 ? 2 : frame));
    // A separator is only its two bevels high, and swapping light and dark turns its raised edge
    // into a sunken one.
    if (kind == WTK_BUTTON_SEPARATOR) {
        o.height = 2 * o.bevel;
        unsigned long light = o.light;
        o.light = o.dark;
        o.dark = light;
    }
    right_align_offset(o, text_width);
}

// The child array holds 5 entries, then twice as many at each growth (a
// page of thousands of buttons would otherwise be copied again every fifth
// one). Counts of 0, 5, 10, 20, 40 ... fill it; a count lowered by a removal
// lies below its array's size, so that the array grows again only at such
// a count.
static bool children_full(int count)
{
    // For 15 the quotient is 3 and 3 & 2 is not 0, so there is room; for 20 it is 4 and 4 & 3 is
    // 0, so the array is full. A count of 0 passes too, which brings about the first allocation.
    if (count % 5 != 0)
        return false;
    int fives = count / 5;
    return (fives & (fives - 1)) == 0;
}

// No capacity is stored; it is inferred from the count, so the amounts added here must stay in
// step with children_full. If the array cannot grow, the child is not entered and the list stays
// as it was.
void wtk_container_append_child(int container, int child)
{
    WtkContainerWords &words = g_wtk_objects[container].container;
    if (children_full(words.child_count)) {
        int capacity = words.child_count;
        int add = capacity > 0 ? capacity : 5;
        auto *grown = static_cast<int *>(mem_grow(words.children, add, sizeof(int), &capacity));
        if (grown == nullptr)
            return;
        words.children = grown;
    }
    words.children[words.child_count++] = child;
}

// The bitmap row a label names: a row of that name, else a file listed in
// the bitmap directories as the label plus an extension, read into a new
// row. The label is compared with the listed names, never opened as a path.
static int label_bitmap(const char *label)
{
    int row = wtk_find_bitmap(label);
    if (row >= 0 || label == nullptr)
        return row;
    // The path found only shows that a listed file matches; the loading is done by label.
    char *file = wtk_find_in_search_dirs(label);
    if (file != nullptr)
        row = wtk_load_bitmap(label);
    std::free(file);
    return row;
}

// A button record in the parent container, its label placed; the record's
// index (its container's in *container), or -1.
static int new_button_record(Window parent, const char *label, int *container)
{
    int p = wtk_find_object(parent, WTK_CLASS_CONTAINER, nullptr);
    if (p < 0)
        return -1;
    int index = wtk_create_object(p, WTK_CLASS_BUTTON, nullptr);
    if (index < 0)
        return -1;
    WtkObject &o = g_wtk_objects[index];
    // Style 0 gives flat buttons, other styles raised ones.
    o.frame_style = g_wtk_osd.style == 0 ? WTK_FRAME_NONE : WTK_FRAME_RAISED;
    WtkLabel placed = {g_wtk_font.char_width / 2 + o.bevel, o.bevel + g_wtk_font.line_height, const_cast<char *>(label)};
    wtk_set_label(index, &placed);
    *container = p;
    return index;
}

// The sized button's window, its entry in the container and its first
// painting; the window id or -1.
static int finish_button(int index, int p, Window parent, int kind, bool follow, bool draw)
{
    WtkObject *o = &g_wtk_objects[index];
    o->button.kind = static_cast<unsigned char>(kind);
    // follow_pane reaches the pane through this index, so it must be set before that call.
    o->button.container = p;
    Window window = wtk_create_window(index, parent, o->margin, true);
    if (window == 0)
        return -1;
    o = &g_wtk_objects[index];
    o->mask[0] |= 1u << WTK_ARG_MARK;
    wtk_x_set_window_name(window, o->label != nullptr ? o->label->text : nullptr);
    WtkContainerWords &words = g_wtk_objects[p].container;
    // item_width keeps the widest button so far, while item_height below takes that of the newest.
    if (o->width > words.item_width)
        words.item_width = o->width;
    if (follow)
        follow_pane(index);
    // Reached only once the window exists, so a button whose window failed never enters the child
    // list.
    wtk_container_append_child(p, index);
    g_wtk_objects[p].container.item_height = g_wtk_objects[index].height;
    if (draw)
        wtk_draw_button(index);
    return static_cast<int>(window);
}

int wtk_create_button(Window parent, int kind, const char *label)
{
    int p = -1;
    int index = new_button_record(parent, label, &p);
    if (index < 0)
        return -1;
    // Read before the sizing below overwrites them, because style 2 builds on the size the record
    // was created with.
    const int given_width = g_wtk_objects[index].width, given_height = g_wtk_objects[index].height;
    int row = label_bitmap(label);
    WtkObject *o = &g_wtk_objects[index];
    if (row >= 0) {
        o->content = WTK_CONTENT_BITMAP;
        o->bitmap = row;
        size_for_bitmap(*o, kind, *wtk_bitmap_row(row));
    } else {
        size_for_text(*o, kind, label);
    }
    // Style 2 drops the size worked out from the label. A record of 100 x 20 with margin 1 and
    // bevel 2 becomes 106 x 26.
    if (g_wtk_osd.style == 2) {
        const int frame = 2 * o->margin + 2 * o->bevel;
        o->width = given_width + frame;
        o->height = given_height + frame;
    }
    return finish_button(index, p, parent, kind, true, !g_wtk_event.defer_drawing);
}

// Differs from wtk_create_button in that the label is not looked up as a bitmap, the height is
// that of one line, and the button is painted even while drawing is deferred. The pane is told
// only when update is set and the pane is a frame.
int wtk_create_button2(Window parent, int kind, const char *label, int update)
{
    int p = -1;
    int index = new_button_record(parent, label, &p);
    if (index < 0)
        return -1;
    WtkObject &o = g_wtk_objects[index];
    int cw = g_wtk_font.char_width;
    int length = label != nullptr ? static_cast<int>(std::strlen(label)) : 0;
    o.width = 2 * o.bevel + length * cw + 2 * (cw / 2);
    o.height = static_cast<int>(g_wtk_button.line_spacing * g_wtk_font.line_height + 2 * o.margin + 2 * o.bevel);
    bool follow = update && wtk_pane_is_frame(g_wtk_objects[p].container.pane);
    return finish_button(index, p, parent, kind, follow, true);
}

// Gives the index only for the two radio kinds; other buttons and unknown windows give -1, which
// makes wtk_set_toggle do nothing.
static int toggle_button_index(Window button)
{
    int index = wtk_find_object(button, WTK_CLASS_BUTTON, nullptr);
    if (index < 0)
        return -1;
    int kind = g_wtk_objects[index].button.kind;
    return kind == WTK_BUTTON_RADIO || kind == WTK_BUTTON_RADIO_CHECK ? index : -1;
}

void wtk_set_toggle(Window button, int state)
{
    int index = toggle_button_index(button);
    if (index < 0)
        return;
    WtkObject &o = g_wtk_objects[index];
    // Both sides are compared as true or false, so wtk_button_toggle, which flips the state, runs
    // only on a real change. A hidden button is mapped just for the flip.
    if ((o.button.pressed != 0) != (state != 0)) {
        bool hidden = !o.shown;
        if (hidden)
            wtk_x_map_window(o.window);
        wtk_button_toggle(index);
        if (hidden)
            wtk_x_unmap_window(g_wtk_objects[index].window);
    }
    int container = g_wtk_objects[index].button.container;
    // Done even when the button was pressed already, so that the container's choice agrees with
    // it.
    if (state == 1 && container >= 0 && container < g_wtk_object_count)
        g_wtk_objects[container].container.radio = index;
}

int wtk_get_toggle(Window button)
{
    int index = toggle_button_index(button);
    return index < 0 ? -1 : g_wtk_objects[index].button.pressed;
}

// Pops a pressed button out, except the kinds that latch, which keep their state. In either case
// the border goes back to the background colour and the container forgets the button if it was the
// chosen one. Returns 0 even if nothing was pressed, -1 for a null pointer or a window that is no
// button.
int wtk_release_button(int *variable)
{
    if (variable == nullptr)
        return -1;
    Window window = wtk_window_of(*variable);
    int index = wtk_find_object(window, WTK_CLASS_BUTTON, nullptr);
    if (index < 0)
        return -1;
    int kind = g_wtk_objects[index].button.kind;
    bool latches = kind == WTK_BUTTON_TOGGLE || kind == WTK_BUTTON_CHECK || kind == WTK_BUTTON_TOGGLE2;
    if (g_wtk_objects[index].button.pressed && !latches)
        wtk_button_toggle(index);
    WtkObject &o = g_wtk_objects[index];
    wtk_x_set_window_border(o.window, o.bg);
    int container = o.button.container;
    if (container >= 0 && container < g_wtk_object_count && g_wtk_objects[container].container.radio == index)
        g_wtk_objects[container].container.radio = -1;
    return 0;
}

// Blocks for the whole delay before the release.
int wtk_release_button_after(Window window, double delay)
{
    wtk_sleep(delay);
    int variable = static_cast<int>(window);
    return wtk_release_button(&variable);
}

// A label record at the creation origin, for a button made without text.
static WtkLabel *button_label(int index)
{
    WtkObject &o = g_wtk_objects[index];
    // calloc leaves the text null, so wtk_set_button_label can free the old text without a test.
    if (o.label == nullptr) {
        o.label = static_cast<WtkLabel *>(std::calloc(1, sizeof(WtkLabel)));
        if (o.label != nullptr) {
            o.label->x = g_wtk_font.char_width / 2 + o.bevel;
            o.label->y = o.bevel + g_wtk_font.line_height;
        }
    }
    return o.label;
}

// Replaces text and bitmap and repaints, but keeps the button's size, so a longer label does not
// widen it.
void wtk_set_button_label(Window window, const char *label)
{
    int index = wtk_find_object(window, WTK_CLASS_BUTTON, nullptr);
    if (index < 0)
        return;
    char *copy = label != nullptr ? str_dup(label) : nullptr;
    int row = label_bitmap(label);
    WtkLabel *stored = button_label(index);
    if (stored == nullptr) {
        std::free(copy);
        return;
    }
    // wtkdraw remembers line starts by text address and serial. The new text may land at an
    // address used before, so the serial has to move on with every replacement.
    wtk_draw_text_changed();
    std::free(stored->text);
    stored->text = copy;
    WtkObject &o = g_wtk_objects[index];
    o.content = row >= 0 ? WTK_CONTENT_BITMAP : WTK_CONTENT_TEXT;
    o.bitmap = row >= 0 ? row : 0;
    wtk_x_set_window_name(window, label);
    wtk_draw_button(index);
}

void wtk_set_button_aux(Window window, int value)
{
    int index = wtk_find_object(window, WTK_CLASS_BUTTON, nullptr);
    if (index >= 0)
        g_wtk_objects[index].button.aux = value;
}

// Accepts arguments of any number and type, reads none and answers -1.
int wtk_unsupported(...)
{
    return -1;
}
