// Selectors: minimal bodies of the entry points, and the canvas and item
// lists that the event loop consults.
#include "toolkit/wtksel.h"

#include <algorithm>
#include <vector>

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

void wtk_sel_add_canvas(Window window)
{
    if (!listed(s_canvases, window))
        s_canvases.push_back(window);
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
    s_canvases.clear();
    s_items.clear();
}
