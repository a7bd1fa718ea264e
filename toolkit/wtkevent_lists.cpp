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

int g_wtk_main_loop_running = 0;
int g_wtk_defer_drawing = 0;
Window g_wtk_hover_window = WTK_NO_WINDOW;
unsigned long g_wtk_hover_colour = 0;

namespace {

struct Restriction {
    long mask = 0;
    std::vector<Window> windows;
};
Restriction s_restriction;

std::vector<int> s_dialog_list;
bool s_dialog_loaded = false;

std::vector<Window> s_window_list;

struct Timer {
    bool armed = false;
    double start = 0;
    int milliseconds = 0;
    WtkTimerFn fn = nullptr;
    int argument = 0;
};
Timer s_timer;

}  // namespace

void wtk_input_filter_set(const WtkInputFilter *filter)
{
    if (filter == nullptr)
        return;
    s_restriction.mask = filter->mask;
    s_restriction.windows.assign(filter->windows, filter->windows + (filter->windows != nullptr ? filter->count : 0));
}

int wtk_input_filter_find(Window window)
{
    auto found = std::find(s_restriction.windows.begin(), s_restriction.windows.end(), window);
    if (found == s_restriction.windows.end())
        return -1;
    return static_cast<int>(found - s_restriction.windows.begin());
}

int wtk_input_filter_active(void)
{
    return s_restriction.windows.empty() ? 0 : 1;
}

long wtk_input_filter_mask(void)
{
    return s_restriction.mask;
}

void wtk_input_filter_end(void)
{
    s_restriction.windows.clear();
}

int wtk_input_filter_attach(int index, long mask, const Window *windows, int count)
{
    if (index < 0 || index >= g_wtk_object_count || count < 0)
        return -1;
    auto *filter = static_cast<WtkInputFilter *>(std::calloc(1, sizeof(WtkInputFilter)));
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
    s_dialog_list.assign(words.children, words.children + words.child_count);
    s_dialog_loaded = true;
    return index;
}

int wtk_dialog_button_position(int index)
{
    if (!s_dialog_loaded)
        return -1;
    auto found = std::find(s_dialog_list.begin(), s_dialog_list.end(), index);
    return found == s_dialog_list.end() ? 0 : static_cast<int>(found - s_dialog_list.begin()) + 1;
}

int wtk_dialog_list_count(void)
{
    return static_cast<int>(s_dialog_list.size());
}

void wtk_window_list_add(Window window)
{
    if (std::find(s_window_list.begin(), s_window_list.end(), window) == s_window_list.end())
        s_window_list.push_back(window);
}

void wtk_window_list_remove(Window window)
{
    auto found = std::find(s_window_list.begin(), s_window_list.end(), window);
    if (found != s_window_list.end())
        s_window_list.erase(found);
}

int wtk_window_list_count(void)
{
    return static_cast<int>(s_window_list.size());
}

Window wtk_window_list_at(int position)
{
    if (position < 0 || position >= static_cast<int>(s_window_list.size()))
        return 0;
    return s_window_list[static_cast<size_t>(position)];
}

void wtk_set_highlight_colour(unsigned long pixel)
{
    g_wtk_hover_colour = pixel;
}

void wtk_focus_step(int direction)
{
    if (g_wtk_focus_ring == nullptr || direction < 0 || direction > 1)
        return;
    WtkFocusNode *node = g_wtk_focus_ring;
    do {
        if (node->window == g_wtk_hover_window) {
            WtkFocusNode *target = direction == 0 ? node->next : node->previous;
            wtk_focus(target->window, 1);
            return;
        }
        node = node->next;
    } while (node != nullptr && node != g_wtk_focus_ring);
    wtk_focus(g_wtk_focus_ring->window, 1);
}

void wtk_set_timer(int milliseconds, WtkTimerFn fn, int argument)
{
    if (fn == nullptr)
        return;
    s_timer.armed = true;
    s_timer.start = getx_monotonic();
    s_timer.milliseconds = milliseconds;
    s_timer.fn = fn;
    s_timer.argument = argument;
}

void wtk_timer_check(void)
{
    if (!s_timer.armed)
        return;
    if ((getx_monotonic() - s_timer.start) * 1000.0 < s_timer.milliseconds)
        return;
    s_timer.armed = false;
    s_timer.fn(s_timer.argument);
    wtk_x_flush();
}

void wtk_event_renumber(const int *map, int count)
{
    std::vector<int> kept;
    for (int index : s_dialog_list) {
        int renumbered = wtk_renumbered(index, map, count);
        if (renumbered >= 0)
            kept.push_back(renumbered);
    }
    s_dialog_list.swap(kept);
}

void wtk_event_reset(void)
{
    s_restriction = Restriction();
    s_dialog_list.clear();
    s_dialog_loaded = false;
    s_window_list.clear();
    s_timer = Timer();
    g_wtk_main_loop_running = 0;
    g_wtk_defer_drawing = 0;
    g_wtk_hover_window = WTK_NO_WINDOW;
    g_wtk_hover_colour = 0;
    wtk_pressed_stack_reset();
    wtk_event_registrations_reset();
}
