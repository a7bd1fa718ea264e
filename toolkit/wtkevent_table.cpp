// What widget families register with the event loops: claims on their
// windows, press filters, main-window change hooks and the save-under
// hook; and the exposure tail that every loop runs.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkosd.h"


// Lets widget families hook into the event loops without the loops knowing them. Handlers are
// stored per window in g_wtk_event.registered, one of each kind, so a later claim replaces an
// earlier one; the loops look them up as events arrive and get null for an unclaimed window. Press
// filters and main-window change hooks belong to no window and run in the order they were added.
// The exposure tail repaints, then runs the save-under and expose hooks.
void wtk_event_claim_window(Window window, WtkWindowHandler handler)
{
    if (window == 0 || handler == nullptr)
        return;
    g_wtk_event.registered.claims[window] = handler;
}

void wtk_event_claim_crossings(Window window, WtkWindowHandler handler)
{
    if (window == 0 || handler == nullptr)
        return;
    g_wtk_event.registered.crossings[window] = handler;
}

void wtk_event_claim_showing(Window window, WtkShowingHandler shown, WtkShowingHandler hidden)
{
    if (window == 0)
        return;
    WtkEventRegistrations &registered = g_wtk_event.registered;
    if (shown != nullptr)
        registered.shown[window] = shown;
    if (hidden != nullptr)
        registered.hidden[window] = hidden;
}

// Clears the window from all six per-window tables, close action and close button included, so
// that a later window given the same id inherits nothing. Erasing an absent entry does no harm.
void wtk_event_release_window(Window window)
{
    WtkEventRegistrations &registered = g_wtk_event.registered;
    registered.claims.erase(window);
    registered.crossings.erase(window);
    registered.shown.erase(window);
    registered.hidden.erase(window);
    registered.close_actions.erase(window);
    registered.close_buttons.erase(window);
}

template <typename Handler>
static Handler handler_of(const std::unordered_map<Window, Handler> &map, Window window)
{
    auto found = map.find(window);
    return found == map.end() ? nullptr : found->second;
}

WtkWindowHandler wtk_event_claim_of(Window window)
{
    return handler_of(g_wtk_event.registered.claims, window);
}

WtkWindowHandler wtk_event_crossings_of(Window window)
{
    return handler_of(g_wtk_event.registered.crossings, window);
}

WtkShowingHandler wtk_event_shown_of(Window window)
{
    return handler_of(g_wtk_event.registered.shown, window);
}

WtkShowingHandler wtk_event_hidden_of(Window window)
{
    return handler_of(g_wtk_event.registered.hidden, window);
}

void wtk_event_add_press_filter(WtkPressFilter filter)
{
    auto &filters = g_wtk_event.registered.press_filters;
    if (filter != nullptr && std::find(filters.begin(), filters.end(), filter) == filters.end())
        filters.push_back(filter);
}

// The first filter to return nonzero takes the press, and those after it do not see it. An index
// of -1 means the press fell on no object.
int wtk_event_filter_press(XEvent *event, int index, int object_class)
{
    for (WtkPressFilter filter : g_wtk_event.registered.press_filters)
        if (filter(event, index, object_class))
            return 1;
    return 0;
}

void wtk_event_add_main_change_hook(WtkMainChangeHook hook)
{
    auto &hooks = g_wtk_event.registered.main_change_hooks;
    if (hook != nullptr && std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
        hooks.push_back(hook);
}

// A hook must not add another hook while it runs, since that could move the vector being walked.
void wtk_event_main_changed(void)
{
    for (WtkMainChangeHook hook : g_wtk_event.registered.main_change_hooks)
        hook();
}

void wtk_event_set_save_under_hook(WtkSaveUnderHook hook)
{
    g_wtk_event.registered.save_under = hook;
}

void wtk_exposure_tail(int repaint)
{
    // Other than for a list repaint or style 0, only the window added last to the window list is
    // painted again.
    if (repaint == WTK_REPAINT_LIST || g_wtk_osd.style == 0) {
        wtk_repaint_all();
    } else if (wtk_window_list_count() > 0) {
        int last = static_cast<int>(wtk_window_list_at(wtk_window_list_count() - 1));
        wtk_repaint(&last);
    }
    // Both hooks come after the repaint, so what they draw is not painted over.
    if (g_wtk_event.registered.save_under != nullptr)
        g_wtk_event.registered.save_under();
    if (g_wtk_event.expose_hook != nullptr)
        g_wtk_event.expose_hook(g_wtk_event.expose_hook_value);
    wtk_x_flush();
    wtk_x_sync();
    // Drops exposures that the repaint has already answered. Mode 1 stops at a key press, a button
    // press or a configure notice of the main window, which stay queued for the loop.
    wtk_drain_events(1);
}
