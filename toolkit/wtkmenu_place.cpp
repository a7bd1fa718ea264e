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
#include "toolkit/wtkshell.h"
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
    wtk_shell_adopt(menu, WTK_SHELL_MENU);
    const WtkObject &o = g_wtk_objects[index];
    Point at = translated(o.parent_window, root, o.x, o.y);
    wtk_x_reparent_window(menu, root, at.x, at.y);
    wtk_object_set_parent_window(index, root);
    g_wtk_objects[index].x = at.x;
    g_wtk_objects[index].y = at.y;
}

namespace {

// Where a menu may go: the room it shows in, the point it wants, the left
// edge of a submenu's opener menu (-1 for a title's pull-down) and, for a
// title's pull-down, the title's top on the room.
struct Room {
    int width = 0, height = 0;
    Point wanted;
    int left_edge = -1;
    int title_top = 0;
};

Room room_of(int index, int o, int level)
{
    Room r;
    Window room = g_wtk_objects[index].parent_window;
    int size[2];
    wtk_window_size(room, size);
    r.width = size[0];
    r.height = size[1];
    // Under the title, or at the right edge of the opener's menu level with
    // the opener.
    const WtkObject &b = g_wtk_objects[o];
    Window holder = b.parent_window;
    r.wanted = translated(holder, room, b.x, b.y + b.height);
    r.title_top = translated(holder, room, b.x, b.y).y;
    if (level > 1) {
        int holder_index = wtk_find_object(holder, WTK_CLASS_ANY, nullptr);
        int holder_width = holder_index >= 0 ? g_wtk_objects[holder_index].width : 0;
        r.wanted = translated(holder, room, holder_width, g_wtk_objects[o].y);
        r.left_edge = translated(holder, room, 0, 0).x;
    }
    return r;
}

bool fits(const Columns &c, int width, int height)
{
    return c.width <= width && c.height <= height;
}

// The columns and place of a title's pull-down: below the title, else
// above it where only there they fit, else below; never over the title.
Columns title_layout(const std::vector<int> &entries, int bevel, const Room &r, Point *at)
{
    *at = r.wanted;
    Columns below = lay_out(entries, bevel, r.height - r.wanted.y);
    if (fits(below, r.width, r.height - r.wanted.y))
        return below;
    Columns above = lay_out(entries, bevel, r.title_top);
    if (!fits(above, r.width, r.title_top))
        return below;
    at->y = r.title_top - above.height;
    return above;
}

// The columns and place of a submenu: beside its opener, in columns of
// the room's height when it is too low for them there.
Columns submenu_layout(const std::vector<int> &entries, int bevel, const Room &r, Point *at)
{
    *at = r.wanted;
    Columns c = lay_out(entries, bevel, r.height - r.wanted.y);
    if (!fits(c, r.width, r.height - r.wanted.y)) {
        c = lay_out(entries, bevel, r.height);
        at->y = std::max(0, std::min(r.wanted.y, r.height - c.height));
    }
    return c;
}

// The layout of the menu container index opened by the button o.
Columns layout_of(int index, int o, int level, Point *at)
{
    Room r = room_of(index, o, level);
    std::vector<int> entries = entries_of(g_wtk_objects[index].window);
    int bevel = g_wtk_objects[index].bevel;
    Columns c = level > 1 ? submenu_layout(entries, bevel, r, at) : title_layout(entries, bevel, r, at);
    at->x = fitted_x(r.wanted.x, c.width, r.width, r.left_edge >= 0 ? r.left_edge - c.width : -1);
    return c;
}

// The menu's container index and its layout; false when the menu or its
// opener is no object.
bool layout_for(Window menu, Window opener, int level, int *index, Columns *c, Point *at)
{
    *index = wtk_find_object(menu, WTK_CLASS_CONTAINER, nullptr);
    int o = wtk_find_object(opener, WTK_CLASS_BUTTON, nullptr);
    if (*index < 0 || o < 0)
        return false;
    *c = layout_of(*index, o, level, at);
    return true;
}

}  // namespace

int wtk_menu_place(Window menu, Window opener, int level)
{
    int index = -1;
    Columns c;
    Point at;
    if (!layout_for(menu, opener, level, &index, &c, &at))
        return 0;
    int old_width = g_wtk_objects[index].width, old_height = g_wtk_objects[index].height;
    apply(index, c, at);
    return c.width != old_width || c.height != old_height;
}

bool wtk_menu_fits_screen(Window menu, Window opener, int level)
{
    int index = -1;
    Columns c;
    Point at;
    if (!layout_for(menu, opener, level, &index, &c, &at))
        return false;
    int size[2];
    wtk_window_size(g_wtk_objects[index].parent_window, size);
    return at.x >= 0 && at.y >= 0 && at.x + c.width <= size[0] && at.y + c.height <= size[1];
}
