// Attachment layout of one object, label placement and text measures.
#include "toolkit/wtklayout.h"

#include <cstring>

#include "toolkit/wtkfont.h"
#include "toolkit/wtkosd.h"

namespace {

// Computes an object's position and size from its attachment records, and places and measures
// label text. wtk_layout_object goes over the records in six passes, turns each applicable edge
// code into a distance, scaled if the parent asks for it, and lets apply_edge set x, y, width or
// height against the reference. It reads the reference's geometry as it stands, so a parent or
// sibling has to be laid out before the objects attached to it. Label placement uses the finished
// size and the metrics of the current font.
struct Scale {
    float x = 1.0f;
    float y = 1.0f;
    bool on = false;
};

// Children of a parent given code 9 scale their offsets with its size,
// once they have a window; an original size of 0 scales by 1.
Scale scale_of(const WtkObject &object)
{
    Scale scale;
    // The first layout runs before the window exists and so stays unscaled; wtk_create_window
    // saves its result as the original size.
    if (object.parent < 0 || object.window == 0)
        return scale;
    const WtkObject &parent = g_wtk_objects[object.parent];
    if ((parent.mask[0] & (1u << WTK_ARG_SCALE_CHILDREN)) == 0)
        return scale;
    scale.on = true;
    // A parent that was 200 wide and is now 300 gives 1.5, so an offset of 10 becomes 15.
    if (parent.orig_width != 0)
        scale.x = static_cast<float>(parent.width) / static_cast<float>(parent.orig_width);
    if (parent.orig_height != 0)
        scale.y = static_cast<float>(parent.height) / static_cast<float>(parent.orig_height);
    return scale;
}

int distance(const WtkObject &object, int record, int code, const Scale &scale)
{
    int slot = WTK_EDGE_LEFT;
    bool horizontal = true;
    switch (code) {
    case WTK_ARG_LEFT:
    case WTK_ARG_LEFT_FROM_RIGHT:
        slot = WTK_EDGE_LEFT;
        break;
    case WTK_ARG_RIGHT:
    case WTK_ARG_RIGHT_FROM_LEFT:
        slot = WTK_EDGE_RIGHT;
        break;
    case WTK_ARG_TOP:
    case WTK_ARG_TOP_FROM_BOTTOM:
        slot = WTK_EDGE_TOP;
        horizontal = false;
        break;
    default:
        slot = WTK_EDGE_BOTTOM;
        horizontal = false;
        break;
    }
    int offset = object.offset[record][slot];
    if (!scale.on)
        return offset;
    // The cast drops the fraction: 5 scaled by 1.5 is 7.5 and becomes 7.
    return static_cast<int>(static_cast<float>(offset) * (horizontal ? scale.x : scale.y));
}

bool is_container(const WtkObject &object)
{
    return object.object_class == WTK_CLASS_CONTAINER || object.object_class == WTK_CLASS_PAGE;
}

void apply_edge(WtkObject &o, int record, int code, int d, const WtkObject &r, bool sibling, bool r_is_parent)
{
    // A sibling's x and y are in the parent's coordinates, as the object's are, so they are added.
    // Measured from the parent itself, the origin is 0.
    int rx = sibling ? r.x : 0;
    int ry = sibling ? r.y : 0;
    bool button = o.object_class == WTK_CLASS_BUTTON;
    switch (code) {
    case WTK_ARG_LEFT:
        // A button flush with its parent's edge is moved in by its own bevel.
        o.x = (d == 0 && r_is_parent && button) ? o.bevel : d;
        o.x += rx;
        break;
    case WTK_ARG_TOP:
        o.y = (d == 0 && r_is_parent && button) ? o.bevel : d;
        o.y += ry;
        break;
    case WTK_ARG_LEFT_FROM_RIGHT:
        // A negative distance leaves a gap: beside a sibling at x 10 with width 50, a distance of
        // -5 gives x = 50 + 5 + 10 = 65, 5 past its right edge.
        o.x = r.width - d + rx;
        break;
    case WTK_ARG_TOP_FROM_BOTTOM:
        o.y = r.height - d + ry;
        break;
    case WTK_ARG_RIGHT:
        // A bitmap keeps its width and is moved to the right edge instead of being stretched; the
        // distance is not used.
        if (o.content == WTK_CONTENT_BITMAP) {
            o.x = r.width - o.width - r.bevel;
            break;
        }
        // The width is derived from x, so the left edge must already be set. In a parent 200 wide,
        // x 10 and distance 10 give 180.
        o.width = r.width - d - o.x + rx;
        if (is_container(r) && d == 0 && button && r_is_parent)
            o.x -= 2 * o.margin + 1;
        break;
    case WTK_ARG_BOTTOM:
        if (is_container(r)) {
            o.height = r.height - d - o.y;
            if (d == 0 && button && r_is_parent) {
                o.y -= 2 * o.margin + 1;
                break;
            }
        }
        if (o.mask[record] & (1u << WTK_ARG_HEIGHT))
            o.y = r.height - d - o.height;
        else
            o.height = r.height - d - o.y + ry;
        break;
    case WTK_ARG_RIGHT_FROM_LEFT:
        // With x 10, a sibling at x 100 and distance -4, the width is 86 and the object ends at
        // 96, 4 short of the sibling.
        o.width = d - o.x + rx;
        break;
    case WTK_ARG_BOTTOM_FROM_TOP:
        // wtk_set_arg keeps the height in record 0, so that mask is asked whichever record is
        // applied. A given height moves the object up to meet the edge; otherwise the object is
        // stretched.
        if (o.mask[0] & (1u << WTK_ARG_HEIGHT))
            o.y = d - o.height + ry;
        else
            o.height = d - o.y + ry;
        break;
    default:
        break;
    }
}

// The code a record handles in pass s: s, or failing it s + 4 (passes 1-4).
int code_for_pass(unsigned int mask, int pass)
{
    if (mask & (1u << pass))
        return pass;
    // Codes 5 and 6 also match passes 5 and 6 directly, so a record with code 5 but not 1 is
    // applied in pass 1 and again in pass 5.
    if (pass <= 4 && (mask & (1u << (pass + 4))))
        return pass + 4;
    return -1;
}

}  // namespace

void wtk_layout_object(int index)
{
    if (index < 0 || index >= g_wtk_object_count)
        return;
    WtkObject &o = g_wtk_objects[index];
    if (o.window == g_wtk_objects[0].window || o.frozen)
        return;
    Scale scale = scale_of(o);
    // Passes are the outer loop so that low codes of all records come before higher ones; edges
    // that compute a size read the x or y set earlier.
    for (int pass = 1; pass <= 6; pass++) {
        for (int record = 0; record < WTK_ARG_RECORDS; record++) {
            unsigned int mask = o.mask[record];
            if (mask == 0)
                continue;
            int reference = o.attach_ref[record];
            // A record without a valid reference ends the pass, so the records after it are not
            // applied either.
            if (reference < 0 || reference >= g_wtk_object_count)
                break;
            int code = code_for_pass(mask, pass);
            if (code < 0)
                continue;
            const WtkObject &r = g_wtk_objects[reference];
            bool r_is_parent = reference == o.parent;
            apply_edge(o, record, code, distance(o, record, code, scale), r, !r_is_parent, r_is_parent);
        }
    }
    // X refuses windows with a width or height of 0, so a collapsed size is replaced by a small
    // one.
    if (o.width < 1)
        o.width = 5;
    if (o.height < 1)
        o.height = 5;
}

void wtk_text_extent(const char *text, int size[2])
{
    size[0] = 0;
    size[1] = 0;
    if (text == nullptr || text[0] == '\0')
        return;
    int longest = 0, current = 0, lines = 1;
    for (const char *p = text; *p != '\0'; p++) {
        if (*p == '\n') {
            // A newline at the very end opens no new line: "ab\nabcd\n" measures 4 characters by 2
            // lines.
            if (p[1] != '\0')
                lines++;
            current = 0;
        } else if (++current > longest) {
            longest = current;
        }
    }
    size[0] = longest * g_wtk_font.char_width;
    size[1] = lines * g_wtk_font.line_height;
}

static int floor_half(int value)
{
    // Rounds down for negative values too: -3 gives -2, where plain division gives -1. Text wider
    // than its object makes the value negative.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

void wtk_place_label(Window window, WtkLabel *label)
{
    if (label == nullptr)
        return;
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return;
    const WtkObject &o = g_wtk_objects[index];
    if (o.mask[0] & ((1u << WTK_ARG_CENTRE_X) | (1u << WTK_ARG_CENTRE_Y))) {
        int size[2];
        wtk_text_extent(label->text, size);
        if (o.mask[0] & (1u << WTK_ARG_CENTRE_X))
            label->x = floor_half(o.width - size[0]);
        if (o.mask[0] & (1u << WTK_ARG_CENTRE_Y)) {
            // Empty text measures 0 high but is placed as one line.
            int h = size[1] > g_wtk_font.line_height ? size[1] : g_wtk_font.line_height;
            int y = o.height / 2 - h / 2 + g_wtk_font.ascent;
            int lowest = g_wtk_font.ascent + o.bevel;
            // y is the baseline. With height 10, line height 14, ascent 11 and bevel 2, centring
            // gives 5 - 7 + 11 = 9, which is raised to 13 so that the text does not start above
            // the bevel.
            label->y = y < lowest ? lowest : y;
        }
    }
    // This comes last because for these kinds the fixed indent replaces a centred x: a character
    // width of 7 gives 31.
    if (o.object_class == WTK_CLASS_BUTTON && (o.button.kind == 3 || o.button.kind == 10))
        label->x = static_cast<int>(4.5 * g_wtk_font.char_width);
}

void wtk_window_size(Window window, int size[2])
{
    WtkWindowAttributes attributes{};
    // The size is zeroed first, so a failed query reports 0 by 0.
    size[0] = 0;
    size[1] = 0;
    if (wtk_x_get_window_attributes(window, &attributes) != 0) {
        size[0] = attributes.width;
        size[1] = attributes.height;
    }
}
