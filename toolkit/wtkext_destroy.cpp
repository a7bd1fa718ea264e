// Redrawing one object by class, and destroying objects with everything
// below them.
#include <initializer_list>
#include <vector>

#include "toolkit/wtkdraw.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpane.h"

// Redraws single objects, and removes objects together with everything that hangs on them.
// wtk_destroy works in stages: doomed_set marks the objects, detach and forget_window take them
// out of surviving records and the event state, then the records are freed, the topmost windows
// destroyed and the table compacted. The marks are indexed by object number, so the numbers must
// hold still until that last stage. wtk_redraw brings layout, placement, colours and font up to
// date before it draws by class.
static bool valid(int index)
{
    return index >= 0 && index < g_wtk_object_count && g_wtk_objects[index].window != 0;
}

int wtk_redraw(int *variable)
{
    int index = wtk_find_object(wtk_window_of(variable), WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return -1;
    // The size from before the re-layout is needed by wtk_redraw_by_class below and would be lost
    // after it.
    int old_width = g_wtk_objects[index].width, old_height = g_wtk_objects[index].height;
    wtk_layout_object(index);
    const WtkObject &o = g_wtk_objects[index];
    // A hidden object is laid out but not placed, and counts as a failure; a parked one is placed,
    // not drawn, and counts as success.
    if (!o.shown)
        return -1;
    wtk_place_window(index);
    if (o.parked)
        return 0;
    wtk_gc_set_colours(index);
    // The selected font is shared state, so it is remembered here and put back after drawing.
    int font = g_wtk_font.current;
    if (o.font != font)
        wtk_select_font(o.font);
    // The frame's bevel here; the inside as a re-layout draws it.
    if (wtk_pane_is_frame(index))
        wtk_draw_frame(index);
    wtk_redraw_by_class(index, old_width, old_height);
    wtk_select_font(font);
    return 0;
}

void wtk_redraw_frame(Window window)
{
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return;
    // The line settings are shared with other drawing; they are set back to thin solid lines
    // before the frame is drawn.
    wtk_x_set_line_attributes(0, LineSolid, CapButt, JoinMiter);
    if (g_wtk_objects[index].frame_style != WTK_FRAME_NONE)
        wtk_draw_frame(index);
}

// ---- Destroying ----

namespace {

// The prompt wtk_edit_create made for a field: the next record, a radio
// button attached to the field in the field's parent.
bool is_prompt_of(int candidate, int field)
{
    if (!valid(candidate) || g_wtk_objects[field].object_class != WTK_CLASS_FIELD)
        return false;
    const WtkObject &o = g_wtk_objects[candidate];
    // The link to the field is not enough: the parent must match as well, so a radio button
    // attached from elsewhere is not taken for the prompt.
    return o.object_class == WTK_CLASS_BUTTON && o.button.kind == WTK_BUTTON_RADIO && o.attach_ref[0] == field &&
           o.parent == g_wtk_objects[field].parent;
}

bool owner_doomed(Window window, const std::vector<char> &doomed)
{
    int owner = wtk_find_object_exact(window, WTK_CLASS_ANY, nullptr);
    // A parent window without a record, such as the root window, gives false; the object then
    // counts as a topmost one in wtk_destroy.
    return window != 0 && owner >= 0 && doomed[static_cast<size_t>(owner)];
}

// Marks the object and, until nothing changes, everything below a marked
// object (by parent or by parent window), a marked field's prompt and a
// marked container's linked object.
std::vector<char> doomed_set(int index)
{
    std::vector<char> doomed(static_cast<size_t>(g_wtk_object_count), 0);
    doomed[static_cast<size_t>(index)] = 1;
    // One pass is not enough, since a linked object may have a lower number than its container.
    // With container 5 linked to 3, the first pass marks 3 only on reaching 5; the second finds
    // object 4, a child of 3; the third changes nothing and ends the loop.
    for (bool changed = true; changed;) {
        changed = false;
        // Object 0 is left out, just as wtk_destroy refuses it and a parent or link of 0 is
        // ignored below.
        for (int i = 1; i < g_wtk_object_count; i++) {
            const WtkObject &o = g_wtk_objects[i];
            if (o.window == 0)
                continue;
            if (!doomed[static_cast<size_t>(i)]) {
                bool below = (o.parent > 0 && doomed[static_cast<size_t>(o.parent)]) ||
                             owner_doomed(o.parent_window, doomed);
                // The prompt is the record right after its field, so i - 1 is the field; i > 1
                // keeps object 0 out of that role.
                bool prompt = i > 1 && doomed[static_cast<size_t>(i - 1)] && is_prompt_of(i, i - 1);
                if (below || prompt) {
                    doomed[static_cast<size_t>(i)] = 1;
                    changed = true;
                }
            }
            // The link is read for containers only; other classes get -1, which the test below
            // rejects.
            int linked = o.object_class == WTK_CLASS_CONTAINER ? o.container.linked : -1;
            if (doomed[static_cast<size_t>(i)] && linked > 0 && valid(linked) && !doomed[static_cast<size_t>(linked)]) {
                doomed[static_cast<size_t>(linked)] = 1;
                changed = true;
            }
        }
    }
    return doomed;
}

void remove_child(int container, int child)
{
    WtkContainerWords &words = g_wtk_objects[container].container;
    if (words.radio == child)
        words.radio = -1;
    int kept = 0;
    // The list closes up in place, which works because kept never runs ahead of i. Children 4, 7,
    // 9 without 7 become 4, 9, in the same order.
    for (int i = 0; i < words.child_count; i++)
        if (words.children[i] != child)
            words.children[kept++] = words.children[i];
    words.child_count = kept;
}

void remove_page(int pane, int page)
{
    WtkPaneWords &words = g_wtk_objects[pane].pane;
    int kept = 0;
    for (int i = 0; i < words.page_count; i++)
        if (words.pages[i] != page)
            words.pages[kept++] = words.pages[i];
    words.page_count = kept;
    // When the current page goes, the last one left takes over: of pages 3, 5, 8 with 5 current, 8
    // follows. An empty pane has -1.
    if (words.current_page == page)
        words.current_page = kept > 0 ? words.pages[kept - 1] : -1;
}

// Takes a doomed object out of the records that survive it.
void detach(int index, const std::vector<char> &doomed)
{
    const WtkObject &o = g_wtk_objects[index];
    // Records that are doomed themselves need no repair, since they are freed soon after.
    auto alive = [&](int other) { return valid(other) && !doomed[static_cast<size_t>(other)]; };
    if (o.object_class == WTK_CLASS_BUTTON && alive(o.button.container) &&
        (g_wtk_objects[o.button.container].object_class & WTK_CLASS_CONTAINER))
        remove_child(o.button.container, index);
    if (o.object_class == WTK_CLASS_PAGE && alive(o.container.pane) && wtk_pane_is_frame(o.container.pane))
        remove_page(o.container.pane, index);
    if ((o.object_class == WTK_CLASS_SCROLLBAR || o.object_class == WTK_CLASS_PANE) && alive(o.parent) &&
        g_wtk_objects[o.parent].object_class == WTK_CLASS_PANE) {
        WtkPaneWords &words = g_wtk_objects[o.parent].pane;
        // A pane refers to its bars and viewport by object number; a number left behind could
        // later mean another object.
        for (int *slot : {&words.bar1, &words.bar2, &words.viewport})
            if (*slot == index)
                *slot = -1;
    }
}

// Forgets a dying window in the event loop's state.
void forget_window(Window window, bool had_filter)
{
    if (g_wtk_event.hover_window == window)
        g_wtk_event.hover_window = WTK_NO_WINDOW;
    if (g_wtk_event.focused_window == window)
        g_wtk_event.focused_window = WTK_NO_WINDOW;
    wtk_window_list_remove(window);
    // This ends the whole input filter, not just the entry of this window, and only if the dying
    // object carried a filter itself.
    if (had_filter && wtk_input_filter_active() && wtk_input_filter_find(window) >= 0)
        wtk_input_filter_end();
}

}  // namespace

int wtk_destroy(int *variable)
{
    Window window = wtk_window_of(variable);
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    // Object 0 is refused along with unknown windows.
    if (index <= 0)
        return -1;
    std::vector<char> doomed = doomed_set(index);
    std::vector<Window> tops;
    for (int i = 0; i < g_wtk_object_count; i++) {
        if (!doomed[static_cast<size_t>(i)])
            continue;
        detach(i, doomed);
        const WtkObject &o = g_wtk_objects[i];
        forget_window(o.window, o.input_filter != nullptr);
        // X destroys subwindows together with their parent, so only windows whose parent survives
        // are collected. Destroying the inner ones as well would name windows that are already
        // gone.
        if (!owner_doomed(o.parent_window, doomed))
            tops.push_back(o.window);
    }
    // Freeing waits for a loop of its own, because detach and owner_doomed above still look up
    // other doomed records.
    for (int i = 0; i < g_wtk_object_count; i++)
        if (doomed[static_cast<size_t>(i)])
            wtk_object_free(i);
    for (Window top : tops)
        wtk_x_destroy_window(top);
    *variable = 0;
    // Compacting comes last: it may shift object numbers, after which the marks and any index
    // taken earlier no longer fit.
    wtk_objects_compact();
    return 0;
}

void wtk_free_objects(void)
{
    wtk_objects_reset();
}
