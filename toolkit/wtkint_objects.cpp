// The object table: growth, creation attributes, records and windows.
#include <cstdlib>
#include <cstring>

#include "support/memory.h"
#include "support/libkvs.h"
#include "support/string.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtkint.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkshell.h"
#include "toolkit/wtkpane.h"
#include "toolkit/wtkpalette.h"

// Creates, fills and frees the records of the object table. Callers first collect attributes with
// wtk_set_arg and wtk_set_colour_attr_by_name; wtk_create_object then takes a slot, inherits from
// the parent and applies what is pending, and wtk_create_window lays the record out and gives it
// an X window. The pending attributes are shared state for one object at a time and are cleared
// once applied. wtk_object_free only zeroes a slot, so the other indices stay valid until a
// compaction.
WtkIntState g_wtk_int;

// Named colours are stored at code - NAMED_FIRST, so the colour codes must stay consecutive from
// WTK_ARG_FG on.
enum { NAMED_FIRST = WTK_ARG_FG, NAMED_COUNT = WTK_NAMED_COLOUR_COUNT };

static bool is_edge_code(int code)
{
    // This range test relies on the edge codes being numbered without a foreign code between them.
    return code >= WTK_ARG_REFERENCE && code <= WTK_ARG_BOTTOM_FROM_TOP;
}

void wtk_set_arg(int code, int value)
{
    if (code < 0 || code >= WTK_ARG_CODES)
        return;
    // A reference starts a new record unless the current one is still empty. LEFT, REFERENCE, TOP
    // gives record 0 with LEFT, measured from the parent, and record 1 with REFERENCE and TOP.
    if (code == WTK_ARG_REFERENCE && g_wtk_pending_args[g_wtk_pending_index].mask != 0) {
        if (g_wtk_pending_index + 1 >= WTK_ARG_RECORDS) {
            if (!g_wtk_int.pending_overflow)
                kvs_report_overflow(KVS_OVERFLOW_CAT, WTK_ARG_RECORDS + 1, __FILE__, __LINE__);
            g_wtk_int.pending_overflow = true;
            return;
        }
        g_wtk_pending_index++;
    }
    // Once the records have run out, further edges are dropped until the next clear; otherwise
    // they would be attached to the previous reference.
    if (g_wtk_int.pending_overflow && is_edge_code(code))
        return;
    // Edges belong to the current record, while colours, sizes and flags go to record 0. A
    // record's mask has one bit per code, so codes must stay below 32.
    WtkArgRecord &record = g_wtk_pending_args[is_edge_code(code) ? g_wtk_pending_index : 0];
    record.mask |= 1u << code;
    record.value[code] = value;
    record.count++;
}

void wtk_set_colour_attr_by_name(int code, const char *name)
{
    if (code < NAMED_FIRST || code >= NAMED_FIRST + NAMED_COUNT || name == nullptr)
        return;
    if (STR_COPY(g_wtk_int.named[code - NAMED_FIRST], name) == nullptr)
        return;
    // Naming the same colour again replaces the name but counts once.
    if ((g_wtk_int.named_mask & (1u << code)) == 0)
        g_wtk_int.named_count++;
    g_wtk_int.named_mask |= 1u << code;
}

static void clear_pending(void)
{
    std::memset(g_wtk_pending_args, 0, sizeof g_wtk_pending_args);
    g_wtk_pending_index = 0;
    g_wtk_int.pending_overflow = false;
}

static void apply_named_colours(void)
{
    if (g_wtk_int.named_mask == 0)
        return;
    WtkArgRecord &first = g_wtk_pending_args[0];
    for (int code = NAMED_FIRST; code < NAMED_FIRST + NAMED_COUNT; code++) {
        if ((g_wtk_int.named_mask & (1u << code)) == 0)
            continue;
        WtkColour colour{};
        std::memcpy(colour.name, g_wtk_int.named[code - NAMED_FIRST], sizeof colour.name);
        // Names are resolved only now, when the attributes are applied, and the pixel replaces a
        // number set for the same code.
        wtk_resolve_colour_names(nullptr, &colour, 1);
        first.mask |= 1u << code;
        first.value[code] = static_cast<int>(colour.pixel);
    }
    // wtk_apply_args takes a count of 0 as nothing pending, so an object with only named colours
    // needs a count here.
    if (first.count == 0)
        first.count = g_wtk_int.named_count;
    g_wtk_int.named_mask = 0;
    g_wtk_int.named_count = 0;
}

static void apply_code(WtkObject *object, int record, int code, int value)
{
    switch (code) {
    case WTK_ARG_REFERENCE:
        // The window is turned into an index now, so the reference must already have a record.
        // Without one the index is -1, and layout stops at this record.
        object->attach_ref[record] = wtk_find_object(static_cast<Window>(value), WTK_CLASS_ANY, nullptr);
        break;
    // Both forms of an edge share one offset slot; the mask tells the layout which rule to apply
    // to it.
    case WTK_ARG_LEFT:
    case WTK_ARG_LEFT_FROM_RIGHT:
        object->offset[record][WTK_EDGE_LEFT] = value;
        break;
    case WTK_ARG_RIGHT:
    case WTK_ARG_RIGHT_FROM_LEFT:
        object->offset[record][WTK_EDGE_RIGHT] = value;
        break;
    case WTK_ARG_TOP:
    case WTK_ARG_TOP_FROM_BOTTOM:
        object->offset[record][WTK_EDGE_TOP] = value;
        break;
    case WTK_ARG_BOTTOM:
    case WTK_ARG_BOTTOM_FROM_TOP:
        object->offset[record][WTK_EDGE_BOTTOM] = value;
        break;
    case WTK_ARG_FONT:
        object->font = static_cast<unsigned char>(value);
        wtk_select_font(value);
        break;
    case WTK_ARG_FG:
        // Going through unsigned int stops sign extension: pixel 0xFF336699 is negative as an int
        // and would become 0xFFFFFFFFFF336699 in a 64-bit long.
        object->fg = static_cast<unsigned long>(static_cast<unsigned int>(value));
        wtk_x_set_foreground(object->fg);
        break;
    case WTK_ARG_BG:
        object->bg = static_cast<unsigned long>(static_cast<unsigned int>(value));
        wtk_x_set_background(object->bg);
        break;
    case WTK_ARG_LIGHT:
        object->light = static_cast<unsigned long>(static_cast<unsigned int>(value));
        break;
    case WTK_ARG_DARK:
        object->dark = static_cast<unsigned long>(static_cast<unsigned int>(value));
        break;
    case WTK_ARG_BORDER:
        object->border = static_cast<unsigned long>(static_cast<unsigned int>(value));
        break;
    case WTK_ARG_MARGIN:
        object->margin = value;
        break;
    case WTK_ARG_BEVEL:
        object->bevel = value;
        break;
    case WTK_ARG_X:
        object->x = value;
        break;
    case WTK_ARG_Y:
        object->y = value;
        break;
    case WTK_ARG_WIDTH:
        object->width = value;
        break;
    case WTK_ARG_HEIGHT:
        object->height = value;
        break;
    default:  // flags: kept in the mask only
        break;
    }
}

void wtk_apply_args(int index)
{
    apply_named_colours();
    // Record 0 is filled before a second record can start, so its count alone shows whether
    // anything is pending.
    if (g_wtk_pending_args[0].count == 0)
        return;
    WtkObject *object = &g_wtk_objects[index];
    for (int record = 0; record <= g_wtk_pending_index; record++) {
        const WtkArgRecord &pending = g_wtk_pending_args[record];
        object->mask[record] = pending.mask;
        for (int code = 0; code < WTK_ARG_CODES; code++)
            if (pending.mask & (1u << code))
                apply_code(object, record, code, pending.value[code]);
    }
    clear_pending();
}

int wtk_objects_grow(void)
{
    if (g_wtk_object_count < g_wtk_object_capacity)
        return 1;
    int capacity = g_wtk_object_capacity;
    int step = static_cast<int>(WTK_OBJECTS_STEP_USUAL);
    if (capacity < WTK_OBJECTS_STEP_ONE_UP_TO)
        step = WTK_OBJECTS_STEP;
    // The capacity goes through a local, so a failed growth leaves table and capacity as they
    // were. A successful one may move the table, which makes earlier record pointers stale.
    auto *grown = static_cast<WtkObject *>(mem_grow(g_wtk_objects, step, sizeof(WtkObject), &capacity));
    if (grown == nullptr)
        return 0;
    g_wtk_objects = grown;
    g_wtk_object_capacity = capacity;
    return 1;
}

void wtk_set_label(int index, const WtkLabel *label)
{
    WtkObject *object = &g_wtk_objects[index];
    object->label = nullptr;
    if (label == nullptr || label->text == nullptr)
        return;
    // The record owns both the label and its text, and wtk_object_free releases them. If the
    // allocation fails, the object goes without a label.
    auto *copy = static_cast<WtkLabel *>(std::malloc(sizeof(WtkLabel)));
    if (copy == nullptr)
        return;
    copy->x = label->x;
    copy->y = label->y;
    copy->text = str_dup(label->text);
    object->label = copy;
}

static void inherit_from_parent(WtkObject *object, const WtkObject *parent)
{
    object->fg = parent->fg;
    object->bg = parent->bg;
    object->light = parent->light;
    object->dark = parent->dark;
    // The border starts as the parent's background rather than the parent's border, so it blends
    // in unless a border colour is given.
    object->border = parent->bg;
    object->bevel = parent->bevel;
    object->margin = parent->margin;
    object->frame_style = parent->frame_style;
    object->font = parent->font;
    object->object_class = parent->object_class;
    object->shown = parent->shown;
}

int wtk_create_object(int parent, int object_class, const WtkLabel *label)
{
    if (!wtk_objects_grow()) {
        // The pending attributes were meant for this object; left in place they would be applied
        // to the next one.
        clear_pending();
        return -1;
    }
    // The record has no window yet, and compaction takes a record without one for a free slot. No
    // compaction may run between this and wtk_create_window.
    int index = g_wtk_object_count++;
    WtkObject *object = &g_wtk_objects[index];
    std::memset(object, 0, sizeof *object);
    if (parent >= 0 && parent < index)
        inherit_from_parent(object, &g_wtk_objects[parent]);
    object->parent = parent;
    object->attach_ref[0] = parent;
    // Zeroed references would point at record 0, so the unused ones are set to -1. Reference 0 is
    // the parent, from which edges without a reference are measured.
    for (int record = 1; record < WTK_ARG_RECORDS; record++)
        object->attach_ref[record] = -1;
    object->object_class = static_cast<unsigned char>(object_class);
    if (parent >= 0) {
        wtk_x_set_background(object->bg);
        wtk_x_set_foreground(object->fg);
    }
    // The attributes come after the inherited values so that they override them.
    wtk_apply_args(index);
    wtk_set_label(index, label);
    return index;
}

Window wtk_create_window(int index, Window parent_window, int border_width, bool with_border_pixel)
{
    WtkObject *object = &g_wtk_objects[index];
    object->parent_window = parent_window;
    object->shown = 1;
    // The record has no window yet, so this layout is unscaled. The sizes saved next are the base
    // from which wtklayout later scales the children.
    wtk_layout_object(index);
    object->orig_width = object->width;
    object->orig_height = object->height;
    Window x_parent = parent_window;
    // The geometry call may swap the X parent; the record keeps the parent_window it was given, so
    // child lookups still go by that.
    WtkRect geometry = wtk_creation_geometry(index, border_width, &x_parent);
    long border_pixel = with_border_pixel ? static_cast<long>(object->border) : WTK_NO_BORDER_PIXEL;
    Window window = wtk_x_create_window(x_parent, geometry.x, geometry.y, geometry.width, geometry.height,
                                        border_width, WTK_WINDOW_VALUE_MASK, 0, object->bg, border_pixel);
    wtk_object_set_window(index, window);
    if (window != 0)
        wtk_created_window(index);
    // The table is indexed afresh because object would be stale if one of the calls above had
    // grown it.
    if (window != 0 && g_wtk_objects[index].toplevel) {
        wtk_shell_adopt(window, WTK_SHELL_BOX);
    } else if (window != 0 && parent_window != g_wtk_osd.root_window) {
        // A page's child out of view waits in the page's parking window,
        // which never shows: it is mapped when it comes into view, so that
        // a page of thousands of buttons maps only those in view.
        if (g_wtk_objects[index].parked)
            g_wtk_objects[index].map_when_placed = 1;
        else
            wtk_x_map_window(window);
    }
    return window;
}

void wtk_object_free(int index)
{
    if (index < 0 || index >= g_wtk_object_count)
        return;
    wtk_place_forget(index);
    WtkObject *object = &g_wtk_objects[index];
    if (object->window != 0) {
        // Unmapping needs the window and parent window still in the record, so it has to come
        // before the memset.
        wtk_objects_unmap_window(object->window, index);
        wtk_event_release_window(object->window);
    }
    if (object->object_class == WTK_CLASS_SCROLLBAR) {
        wtk_objects_unmap_window(object->scroll.thumb, index);
        wtk_objects_unmap_window(object->scroll.arrow1, index);
        wtk_objects_unmap_window(object->scroll.arrow2, index);
    }
    if (object->label != nullptr) {
        wtk_draw_text_changed();
        std::free(object->label->text);
        std::free(object->label);
    }
    if (object->input_filter != nullptr) {
        std::free(object->input_filter->windows);
        std::free(object->input_filter);
    }
    // Only the index list is freed here; the children keep their own records. The class decides
    // which pointer is valid, so it must not change before this.
    if (object->object_class == WTK_CLASS_CONTAINER || object->object_class == WTK_CLASS_PAGE)
        std::free(object->container.children);
    else if (object->object_class == WTK_CLASS_PANE)
        std::free(object->pane.pages);
    else if (object->object_class == WTK_CLASS_FIELD)
        std::free(object->field.allowed_chars);
    // A window of 0 marks the slot as free for wtk_objects_compact, and the cleared pointers
    // cannot be freed a second time.
    std::memset(object, 0, sizeof *object);
}

void wtk_objects_reset(void)
{
    // mem_free gives back only the array, so what the records own has to go first.
    for (int i = 0; i < g_wtk_object_count; i++)
        wtk_object_free(i);
    mem_free(&g_wtk_objects);
    g_wtk_int = WtkIntState();
}
