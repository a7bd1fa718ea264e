// Selectors: minimal bodies of the entry points, the canvases whose events
// the selectors claim, and the item list whose hover the loop paints.
#include "toolkit/wtksel.h"

#include <algorithm>
#include <vector>

#include "toolkit/wtkevent.h"

static std::vector<Window> s_canvases;
static std::vector<Window> s_items;

WtkSelBox *wtk_sel_find(Window window)
{
    (void)window;
    return nullptr;
}

void wtk_sel_set_active_windows(Window selector)
{
    (void)selector;
}

void wtk_sel_clear(Window selector)
{
    (void)selector;
}

void wtk_sel_button_press(Window window, XEvent *event)
{
    (void)window;
    (void)event;
}

static bool listed(const std::vector<Window> &list, Window window)
{
    return std::find(list.begin(), list.end(), window) != list.end();
}

// Every event the loop takes on a canvas goes to the selector.
static void canvas_event(XEvent *event, int)
{
    wtk_sel_button_press(event->xany.window, event);
}

void wtk_sel_add_canvas(Window window)
{
    if (!listed(s_canvases, window))
        s_canvases.push_back(window);
    wtk_event_claim_window(window, canvas_event);
}

int wtk_sel_is_canvas(Window window)
{
    return listed(s_canvases, window) ? 1 : 0;
}

void wtk_sel_add_item(Window window)
{
    if (!listed(s_items, window))
        s_items.push_back(window);
}

int wtk_sel_is_item(Window window)
{
    return listed(s_items, window) ? 1 : 0;
}

void wtk_sel_items_clear(void)
{
    s_items.clear();
}

void wtk_sel_reset(void)
{
    for (Window canvas : s_canvases)
        wtk_event_release_window(canvas);
    s_canvases.clear();
    s_items.clear();
}
