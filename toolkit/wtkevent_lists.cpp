// The event loop's lists: the active input restriction, the dialog list of
// a modal box, the window list of emulated backing store, the focus ring
// steps and the one-shot timer.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/getx.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkosd.h"

// Keeps the one g_wtk_event record that the event loops share, and the functions that load, search
// and step through its lists. A modal loop loads a box's children into the dialog list and then
// asks for each button's position there, while the input restriction decides which windows' events
// go through. The timer has no thread or signal behind it: it fires only when wtk_timer_check is
// called after its time has passed.
WtkEventState g_wtk_event;

// A null filter leaves the current restriction in force; wtk_input_filter_end is what lifts it. A
// filter without windows empties the list, which also counts as no restriction.
void wtk_input_filter_set(const WtkInputFilter *filter)
{
    if (filter == nullptr)
        return;
    g_wtk_event.restriction_mask = filter->mask;
    int count = filter->windows != nullptr ? filter->count : 0;
    g_wtk_event.restriction_windows.assign(filter->windows, filter->windows + count);
}

int wtk_input_filter_find(Window window)
{
    const std::vector<Window> &windows = g_wtk_event.restriction_windows;
    auto found = std::find(windows.begin(), windows.end(), window);
    if (found == windows.end())
        return -1;
    return static_cast<int>(found - windows.begin());
}

int wtk_input_filter_active(void)
{
    return g_wtk_event.restriction_windows.empty() ? 0 : 1;
}

long wtk_input_filter_mask(void)
{
    return g_wtk_event.restriction_mask;
}

void wtk_input_filter_end(void)
{
    g_wtk_event.restriction_windows.clear();
}

int wtk_input_filter_attach(int index, long mask, const Window *windows, int count)
{
    if (index < 0 || index >= g_wtk_object_count || count < 0)
        return -1;
    auto *filter = static_cast<WtkInputFilter *>(std::calloc(1, sizeof(WtkInputFilter)));
    // One element more than count, so that a count of 0 still gives a real block and a null result
    // always means failure.
    auto *copy = static_cast<Window *>(std::calloc(static_cast<size_t>(count) + 1, sizeof(Window)));
    if (filter == nullptr || copy == nullptr) {
        std::free(filter);
        std::free(copy);
        return -1;
    }
    if (count > 0)
        std::memcpy(copy, windows, sizeof(Window) * static_cast<size_t>(count));
    filter->mask = mask;
    filter->count = count;
    filter->windows = copy;
    // The old filter is freed only now, with both new blocks ready, so a failed allocation leaves
    // the object as it was.
    WtkObject &o = g_wtk_objects[index];
    if (o.input_filter != nullptr) {
        std::free(o.input_filter->windows);
        std::free(o.input_filter);
    }
    o.input_filter = filter;
    return 0;
}

int wtk_dialog_buttons_load(Window box)
{
    int index = wtk_find_object(box, WTK_CLASS_CONTAINER, nullptr);
    if (index < 0 || g_wtk_objects[index].container.child_count <= 0)
        return -1;
    const WtkContainerWords &words = g_wtk_objects[index].container;
    g_wtk_event.dialog_list.assign(words.children, words.children + words.child_count);
    g_wtk_event.dialog_loaded = true;
    return index;
}

// Positions count from 1: with the list {7, 9}, index 9 gives 2 and index 4 gives 0. Before any
// list is loaded the result is -1, so callers test for more than 0.
int wtk_dialog_button_position(int index)
{
    if (!g_wtk_event.dialog_loaded)
        return -1;
    const std::vector<int> &list = g_wtk_event.dialog_list;
    auto found = std::find(list.begin(), list.end(), index);
    return found == list.end() ? 0 : static_cast<int>(found - list.begin()) + 1;
}

int wtk_dialog_list_count(void)
{
    return static_cast<int>(g_wtk_event.dialog_list.size());
}

// Adding a listed window again does not move it, so the last entry is the latest newcomer.
void wtk_window_list_add(Window window)
{
    std::vector<Window> &list = g_wtk_event.window_list;
    if (std::find(list.begin(), list.end(), window) == list.end())
        list.push_back(window);
}

void wtk_window_list_remove(Window window)
{
    std::vector<Window> &list = g_wtk_event.window_list;
    auto found = std::find(list.begin(), list.end(), window);
    if (found != list.end())
        list.erase(found);
}

int wtk_window_list_count(void)
{
    return static_cast<int>(g_wtk_event.window_list.size());
}

Window wtk_window_list_at(int position)
{
    if (position < 0 || position >= static_cast<int>(g_wtk_event.window_list.size()))
        return 0;
    return g_wtk_event.window_list[static_cast<size_t>(position)];
}

void wtk_set_highlight_colour(unsigned long pixel)
{
    g_wtk_event.hover_colour = pixel;
}

// Direction 0 goes to the next node and 1 to the previous, counted from the node under
// hover_window. When no node matches, the focus goes to the ring's head.
void wtk_focus_step(int direction)
{
    if (g_wtk_event.focus_ring == nullptr || direction < 0 || direction > 1)
        return;
    WtkFocusNode *node = g_wtk_event.focus_ring;
    do {
        if (node->window == g_wtk_event.hover_window) {
            WtkFocusNode *target = direction == 0 ? node->next : node->previous;
            wtk_focus(target->window, 1);
            return;
        }
        node = node->next;
    } while (node != nullptr && node != g_wtk_event.focus_ring);
    wtk_focus(g_wtk_event.focus_ring->window, 1);
}

void wtk_set_timer(int milliseconds, WtkTimerFn fn, int argument)
{
    if (fn == nullptr)
        return;
    g_wtk_event.timer = {true, getx_monotonic(), milliseconds, fn, argument};
}

void wtk_timer_check(void)
{
    WtkEventTimer &timer = g_wtk_event.timer;
    if (!timer.armed)
        return;
    // The clock counts in seconds: a start of 10.0 and a time of 10.2 make 200, still short of a
    // 250 ms timer.
    if ((getx_monotonic() - timer.start) * 1000.0 < timer.milliseconds)
        return;
    // Disarmed before the call, so that the callback can set the timer anew without having it
    // cleared afterwards.
    timer.armed = false;
    timer.fn(timer.argument);
    wtk_x_flush();
}

// Objects whose new index is negative drop out, and the later ones move up a position.
void wtk_event_renumber(const int *map, int count)
{
    std::vector<int> kept;
    for (int index : g_wtk_event.dialog_list) {
        int renumbered = wtk_renumbered(index, map, count);
        if (renumbered >= 0)
            kept.push_back(renumbered);
    }
    g_wtk_event.dialog_list.swap(kept);
}

void wtk_event_reset(void)
{
    // Must come first: the assignment below clears focus_ring, along with every registered handler
    // and hook.
    wtk_focus_ring_reset();
    g_wtk_event = WtkEventState();
}
