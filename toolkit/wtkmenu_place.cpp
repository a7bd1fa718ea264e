// Where a pull-down shows: a window of its own on the root window, so that
// no window of the program cuts it off, placed at every opening under its
// title or beside its opener, its entries in as many columns as the
// screen's height needs, and kept on the screen.
#include <algorithm>
#include <vector>

#include "toolkit/wtkint.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkmenu.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpane.h"

namespace {

struct Point {
    int x, y;
};

// A point of a window in the coordinates of another.
Point translated(Window from, Window to, int x, int y)
{
    Point point{x, y};
    if (from != to)
        wtk_x_translate_coordinates(from, to, x, y, &point.x, &point.y, nullptr);
    return point;
}

// The entries of a menu in creation order, their places and the menu's size.
struct Columns {
    std::vector<int> entries;
    std::vector<Point> places;
    int width = 0;
    int height = 0;
};

std::vector<int> entries_of(Window menu)
{
    const int *children = nullptr;
    int count = wtk_objects_children(menu, &children);
    std::vector<int> entries;
    for (int i = 0; i < count; i++)
        if (g_wtk_objects[children[i]].object_class == WTK_CLASS_BUTTON)
            entries.push_back(children[i]);
    return entries;
}

// Entries one pixel below each other from bevel + 1 down, a new column one
// pixel right of the last whenever the next entry would pass the height
// limit; one column when all fit, as the menu was built.
Columns lay_out(const std::vector<int> &entries, int bevel, int limit)
{
    Columns c;
    c.entries = entries;
    int entry_width = 0;
    for (int index : entries)
        entry_width = std::max(entry_width, g_wtk_objects[index].width);
    int x = bevel, y = bevel + 1, bottom = 0;
    for (int index : entries) {
        int height = g_wtk_objects[index].height;
        if (y > bevel + 1 && y + height + bevel > limit) {
            x += entry_width + 1;
            y = bevel + 1;
        }
        c.places.push_back({x, y});
        bottom = std::max(bottom, y + height);
        y += height + 1;
    }
    c.width = x + entry_width + bevel;
    c.height = bottom + bevel;
    return c;
}

void apply(int menu, const Columns &c, Point at)
{
    for (size_t i = 0; i < c.entries.size(); i++) {
        WtkObject &e = g_wtk_objects[c.entries[i]];
        e.frozen = 1;
        e.x = c.places[i].x;
        e.y = c.places[i].y;
        wtk_place_window(c.entries[i]);
    }
    WtkObject &o = g_wtk_objects[menu];
    o.frozen = 1;
    o.x = at.x;
    o.y = at.y;
    o.width = c.width;
    o.height = c.height;
    wtk_place_window(menu);
}

// x from the wanted place, else (a submenu) left of its opener's menu,
// within 0 and the room's right edge as far as the width allows.
int fitted_x(int wanted, int width, int room_width, int left_alternative)
{
    int x = wanted;
    if (x + width > room_width && left_alternative >= 0)
        x = left_alternative;
    return std::max(0, std::min(x, room_width - width));
}

}  // namespace

void wtk_menu_make_popup(Window menu)
{
    Window root = g_wtk_osd.root_window;
    int index = wtk_find_object(menu, WTK_CLASS_CONTAINER, nullptr);
    if (root == 0 || index < 0 || g_wtk_objects[index].parent_window == root)
        return;
    wtk_x_set_override_redirect(menu);
    const WtkObject &o = g_wtk_objects[index];
    Point at = translated(o.parent_window, root, o.x, o.y);
    wtk_x_reparent_window(menu, root, at.x, at.y);
    wtk_object_set_parent_window(index, root);
    g_wtk_objects[index].x = at.x;
    g_wtk_objects[index].y = at.y;
}

int wtk_menu_place(Window menu, Window opener, int level)
{
    int index = wtk_find_object(menu, WTK_CLASS_CONTAINER, nullptr);
    int o = wtk_find_object(opener, WTK_CLASS_BUTTON, nullptr);
    if (index < 0 || o < 0)
        return 0;
    Window room = g_wtk_objects[index].parent_window;
    int size[2];
    wtk_window_size(room, size);
    // Under the title, or at the right edge of the opener's menu level with
    // the opener.
    const WtkObject &b = g_wtk_objects[o];
    Window holder = b.parent_window;
    Point wanted = translated(holder, room, b.x, b.y + b.height);
    int left_edge = -1;
    if (level > 1) {
        int holder_index = wtk_find_object(holder, WTK_CLASS_ANY, nullptr);
        int holder_width = holder_index >= 0 ? g_wtk_objects[holder_index].width : 0;
        wanted = translated(holder, room, holder_width, g_wtk_objects[o].y);
        left_edge = translated(holder, room, 0, 0).x;
    }
    const WtkObject &m = g_wtk_objects[index];
    int old_width = m.width, old_height = m.height;
    std::vector<int> entries = entries_of(menu);
    Columns c = lay_out(entries, m.bevel, size[1] - wanted.y);
    Point at = wanted;
    if (c.height > size[1] - wanted.y || c.width > size[0]) {
        c = lay_out(entries, m.bevel, size[1]);
        at.y = std::max(0, std::min(wanted.y, size[1] - c.height));
    }
    at.x = fitted_x(wanted.x, c.width, size[0], left_edge >= 0 ? left_edge - c.width : -1);
    apply(index, c, at);
    return c.width != old_width || c.height != old_height;
}
