// The menu constructors: a bar of titles, the pull-down of a title and the
// submenu of an opener entry.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "toolkit/wtkbutton.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkint.h"
#include "toolkit/wtkmenu.h"
#include "toolkit/wtkosd.h"

namespace {

// Builds menus as windows and, beside them, as a tree of nodes that the callbacks work on. A bar's
// titles form a list whose head goes into g_wtk_menu.bars; a pull-down or submenu is built for a
// node found by its action, so the bar must come first and an opener before its submenu. Such a
// menu is made hidden, filled, sized and tested against the screen, and only then linked below its
// node. Nodes and openings are handed on by address as callback data, so they must stay where they
// are.
WtkMenuNode *new_node(Window window, int level, const WtkMenuItem &item)
{
    WtkMenuNode &node = g_wtk_menu.nodes.emplace_back();
    node.window = window;
    node.level = level;
    node.label = item.label != nullptr ? item.label : "";
    node.action = item.action != nullptr ? item.action : "";
    return &node;
}

WtkMenuOpening *new_opening(int pulldown, Window opener)
{
    return &g_wtk_menu.openings.emplace_back(WtkMenuOpening{pulldown, static_cast<int>(opener)});
}

// The pointer leads into g_wtk_objects, so callers copy values such as the bevel before they
// create further objects.
const WtkObject *object_of(Window window, int mask)
{
    int index = wtk_find_object(window, mask, nullptr);
    return index >= 0 ? &g_wtk_objects[index] : nullptr;
}

// How a pull-down or submenu builds its entries.
struct EntryPlan {
    int level;          // node level of the entries
    bool select_level;  // entries get wtk_menu_select_level
    bool last_level;    // openers and double selectors act as exec entries
    int bevel;
    WtkMenuCallback bar_callback;
};

int entry_kind(int type)
{
    if (type == WTK_MENU_SWITCH)
        return WTK_BUTTON_CHECK;
    if (type == WTK_MENU_SEPARATOR)
        return WTK_BUTTON_SEPARATOR;
    return WTK_BUTTON_MENU;
}

// What the entry calls once the menus are closed; NULL for none.
WtkMenuCallback entry_choice(int type, const EntryPlan &plan)
{
    switch (type) {
    case WTK_MENU_EXEC:
    case WTK_MENU_SWITCH:
        return plan.bar_callback;
    case WTK_MENU_SELECTOR:
        return g_wtk_menu.selector_hook;
    case WTK_MENU_DOUBLE_SELECTOR:
        return g_wtk_menu.double_selector_hook;
    default:
        return nullptr;
    }
}

// Callbacks are added in the order level selection, closing, choice. A separator gets none. An
// opener gets the level selection at most: wtk_menu_create_submenu adds its opening callback
// later, and closing here would take away the menu it opens from.
void add_entry_callbacks(WtkMenuNode *node, int type, const EntryPlan &plan)
{
    if (type == WTK_MENU_SEPARATOR)
        return;
    if (plan.select_level)
        wtk_add_callback(node->window, wtk_menu_select_level, node);
    if (type == WTK_MENU_SUBMENU)
        return;
    wtk_add_callback(node->window, wtk_menu_close_all, node);
    // The choice is fixed at this point: an entry built while its hook is null gets no
    // wtk_menu_run_entry and merely closes the menus.
    node->on_choose = entry_choice(type, plan);
    if (node->on_choose != nullptr)
        wtk_add_callback(node->window, wtk_menu_run_entry, node);
}

// One button per item, each 1 pixel below its predecessor; the list of
// their nodes.
WtkMenuNode *build_entries(Window menu, int count, WtkMenuItem *items, const EntryPlan &plan)
{
    WtkMenuNode *first = nullptr, *last = nullptr;
    Window previous = 0;
    for (int j = 0; j < count; j++) {
        int type = items[j].type;
        // On the last level an opener becomes an exec entry, so it closes the menus and reports to
        // the bar's callback. Only the local type changes, not the caller's item.
        if (plan.last_level && (type == WTK_MENU_SUBMENU || type == WTK_MENU_DOUBLE_SELECTOR))
            type = WTK_MENU_EXEC;
        wtk_set_arg(WTK_ARG_BEVEL, plan.bevel);
        wtk_set_arg(WTK_ARG_MARGIN, 0);
        wtk_set_arg(WTK_ARG_LEFT, 0);
        wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
        if (previous == 0) {
            // With bevel 2 the first entry starts at y 3, the row from which lay_out stacks the
            // entries again at placing.
            wtk_set_arg(WTK_ARG_TOP, plan.bevel + 1);
        } else {
            wtk_set_arg(WTK_ARG_REFERENCE, static_cast<int>(previous));
            wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -1);
        }
        const char *label = type == WTK_MENU_SEPARATOR || items[j].label == nullptr ? "" : items[j].label;
        int button = wtk_create_button(menu, entry_kind(type), label);
        items[j].window = button;
        // A failed button leaves no gap: previous and last still name the last one made, so the
        // next entry is placed and chained behind that.
        if (button < 0)
            continue;
        previous = wtk_window_of(button);
        WtkMenuNode *node = new_node(previous, plan.level, items[j]);
        add_entry_callbacks(node, type, plan);
        wtk_menu_register_button(previous);
        (first == nullptr ? first : last->next) = node;
        last = node;
    }
    return first;
}

// Every entry as wide as the widest rule gives, the menu sized around them.
void size_menu(Window menu, int count, const WtkMenuItem *items, int bevel)
{
    std::vector<int> widths;
    std::vector<int> indices;
    int bottom = 0;
    for (int j = 0; j < count; j++) {
        int index = wtk_find_object(wtk_window_of(items[j].window), WTK_CLASS_BUTTON, nullptr);
        if (index < 0)
            continue;
        const WtkObject &o = g_wtk_objects[index];
        widths.push_back(o.width);
        indices.push_back(index);
        if (o.y + o.height > bottom)
            bottom = o.y + o.height;
    }
    int width = wtk_menu_entry_width(widths.data(), static_cast<int>(widths.size()), bevel);
    // Only the object records are widened here; no window call is made for the entries.
    for (int index : indices)
        if (g_wtk_objects[index].width < width)
            g_wtk_objects[index].width = width;
    // With width 80, bevel 2 and the lowest entry ending at 63 the menu becomes 84 by 65. The
    // upper bevel is already part of bottom.
    WtkSize size = {width + 2 * bevel, bevel + bottom};
    wtk_set_geometry(menu, nullptr, &size);
}

// The attributes every menu container starts with: the colours of the
// object it hangs from, the entries' bevel, no margin, a square first size
// and the reference it is placed against.
void menu_args(const WtkObject &colours, int bevel, int size, Window reference)
{
    wtk_set_arg(WTK_ARG_BG, static_cast<int>(colours.bg));
    wtk_set_arg(WTK_ARG_FG, static_cast<int>(colours.fg));
    wtk_set_arg(WTK_ARG_BEVEL, bevel);
    wtk_set_arg(WTK_ARG_MARGIN, 0);
    wtk_set_arg(WTK_ARG_WIDTH, size);
    wtk_set_arg(WTK_ARG_HEIGHT, size);
    wtk_set_arg(WTK_ARG_REFERENCE, static_cast<int>(reference));
}

// Makes a menu container with the pending attributes, hidden, a window of
// its own on the screen; 0 on failure.
int hidden_menu(Window parent)
{
    int menu = wtk_create_container(parent, nullptr, WTK_FRAME_RAISED);
    if (menu < 0)
        return 0;
    // Hidden before it moves to the root window, so that no empty menu appears on the screen.
    wtk_hide(&menu);
    wtk_menu_make_popup(wtk_window_of(menu));
    return menu;
}

// Looks at the titles only, not at the entries below them; of several titles with the same action
// the first wins.
WtkMenuNode *find_title(WtkMenuNode *bar, const char *action)
{
    if (action == nullptr)
        return nullptr;
    for (WtkMenuNode *title = bar; title != nullptr; title = title->next)
        if (title->action == action)
            return title;
    return nullptr;
}

// The new list goes in front of what already hangs below the node.
void hang_below(WtkMenuNode *node, WtkMenuNode *entries)
{
    if (entries == nullptr)
        return;
    // With a and b already below the node and c and d new, the order becomes c, d, a, b, so a name
    // search meets the newer entries first.
    WtkMenuNode *last = entries;
    while (last->next != nullptr)
        last = last->next;
    last->next = node->child;
    node->child = entries;
}

// Depth is the level of the submenu's entries, while the callbacks count menus with the pull-down
// as 1: entries of depth 3 belong to the level 2 menu.
WtkCallback opening_callback(int depth)
{
    switch (depth) {
    case 3:
        return wtk_menu_open_level2;
    case 4:
        return wtk_menu_open_level3;
    case 5:
        return wtk_menu_open_level4;
    case 6:
        return wtk_menu_open_level5;
    default:
        return nullptr;
    }
}

// A menu whose entries the screen cannot show all is taken down again,
// its entries with it; false then.
bool shown_whole(int &menu, Window opener, int level)
{
    Window window = wtk_window_of(menu);
    if (wtk_menu_fits_screen(window, opener, level))
        return true;
    const int *children = nullptr;
    int count = wtk_objects_children(window, &children);
    // The windows are copied out and forgotten as buttons while the entries still exist, since
    // wtk_destroy takes their records with it.
    std::vector<Window> entries;
    for (int i = 0; i < count; i++)
        entries.push_back(g_wtk_objects[children[i]].window);
    wtk_menu_forget_buttons(entries);
    wtk_destroy(&menu);
    return false;
}

}  // namespace

int wtk_menu_create_bar(Window parent, WtkMenuCallback callback, int count, WtkMenuItem *items,
                        const char *bar_name)
{
    g_wtk_menu.current_level = 1;
    // Checked before anything is created, because the head is stored at bars[bar_count] below.
    // Reaching the limit ends the whole program instead of returning 0.
    if (g_wtk_menu.bar_count >= WTK_MENU_MAX_BARS) {
        std::fputs("Number of Pulldown menus exceeds maximum. Exit\n", stderr);
        std::exit(1);
    }
    if (count <= 0 || items == nullptr)
        return 0;
    int bar = wtk_create_container(parent, nullptr, WTK_FRAME_RAISED);
    const WtkObject *o = object_of(wtk_window_of(bar), WTK_CLASS_CONTAINER);
    if (bar < 0 || o == nullptr)
        return 0;
    int bevel = o->bevel;
    int top = wtk_menu_title_top(o->height, bevel, o->margin);
    WtkMenuNode *head = nullptr, *last = nullptr;
    Window previous = 0;
    for (int j = 0; j < count; j++) {
        wtk_set_arg(WTK_ARG_BEVEL, bevel);
        wtk_set_arg(WTK_ARG_MARGIN, 0);
        wtk_set_arg(WTK_ARG_TOP, top);
        wtk_set_arg(WTK_ARG_CENTRE_X, 1);
        wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
        if (previous == 0) {
            // With bevel 2 the first title starts at 6 and each further one 4 pixels right of its
            // predecessor; a negative offset from an edge leaves a gap, as in build_entries.
            wtk_set_arg(WTK_ARG_LEFT, 3 * bevel);
        } else {
            wtk_set_arg(WTK_ARG_REFERENCE, static_cast<int>(previous));
            wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, -2 * bevel);
        }
        int title = wtk_create_button(wtk_window_of(bar), WTK_BUTTON_MENU,
                                      items[j].label != nullptr ? items[j].label : "");
        items[j].window = title;
        if (title < 0)
            continue;
        previous = wtk_window_of(title);
        WtkMenuNode *node = new_node(previous, 1, items[j]);
        node->callback = callback;
        wtk_add_callback(previous, wtk_menu_select_level, node);
        wtk_menu_register_button(previous);
        (head == nullptr ? head : last->next) = node;
        last = node;
    }
    if (head == nullptr)
        return 0;
    // A bar is on the screen from the start: exposures repaint it with the
    // shown windows, whether or not the program shows it itself.
    if (g_wtk_osd.emulate_backing_store)
        wtk_window_list_add(wtk_window_of(bar));
    // Only the head carries the name, and wtk_menu_find_bar compares nothing but heads.
    head->bar_name = bar_name != nullptr ? bar_name : "";
    g_wtk_menu.bars[g_wtk_menu.bar_count++] = head;
    return bar;
}

int wtk_menu_create_pulldown(Window parent, int count, WtkMenuItem *items, const char *bar_name,
                             const char *title_action)
{
    WtkMenuNode *bar = wtk_menu_find_bar(bar_name);
    WtkMenuNode *title = bar != nullptr ? find_title(bar, title_action) : nullptr;
    if (title == nullptr || count <= 0 || items == nullptr)
        return 0;
    const WtkObject *t = object_of(title->window, WTK_CLASS_BUTTON);
    if (t == nullptr)
        return 0;
    int bevel = t->bevel;
    const WtkObject *b = object_of(t->parent_window, WTK_CLASS_CONTAINER);
    if (b == nullptr)
        return 0;
    const WtkObject *holder = object_of(b->parent_window, WTK_CLASS_ANY);
    // In a framed holder the bar's own offset is added to the first place. The vertical one
    // changes sign because TOP_FROM_BOTTOM counts upwards: a bar at y 5 gives -5, which is 5
    // pixels lower.
    bool movable = holder != nullptr && holder->content == WTK_CONTENT_FRAMED;
    menu_args(*b, bevel, 30, title->window);
    wtk_set_arg(WTK_ARG_LEFT, movable ? b->x : 0);
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, movable ? -b->y : 0);
    int pulldown = hidden_menu(parent);
    if (pulldown == 0)
        return 0;
    EntryPlan plan = {2, true, false, bevel, title->callback};
    WtkMenuNode *entries = build_entries(wtk_window_of(pulldown), count, items, plan);
    size_menu(wtk_window_of(pulldown), count, items, bevel);
    // Tested before linking, so a refused menu leaves the title's callbacks and child list as they
    // were.
    if (!shown_whole(pulldown, title->window, 1))
        return 0;
    wtk_add_callback(title->window, wtk_menu_open_level1, new_opening(pulldown, title->window));
    hang_below(title, entries);
    return pulldown;
}

int wtk_menu_create_submenu(Window parent, int count, WtkMenuItem *items, const char *bar_name,
                            const char *opener_action)
{
    WtkMenuNode *bar = wtk_menu_find_bar(bar_name);
    // The search raises this once per tree level, so it comes back as the node level of the new
    // entries: 2 if a title matches, 3 for an opener in a pull-down.
    int depth = 1;
    WtkMenuNode *opener = bar != nullptr ? wtk_menu_find_name(bar, opener_action, &depth) : nullptr;
    if (opener == nullptr || count <= 0 || items == nullptr)
        return 0;
    const WtkObject *o = object_of(opener->window, WTK_CLASS_BUTTON);
    if (o == nullptr)
        return 0;
    int bevel = o->bevel;
    int opener_y = o->y;
    const WtkObject *menu = object_of(o->parent_window, WTK_CLASS_CONTAINER);
    if (menu == nullptr)
        return 0;
    // The reference is the whole menu, not the opener, so offset 0 from its right edge puts the
    // submenu beside the menu. size_menu replaces the 100 once the entries exist.
    menu_args(*menu, bevel, 100, menu->window);
    wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, 0);
    wtk_set_arg(WTK_ARG_TOP, opener_y);
    int submenu = hidden_menu(parent);
    if (submenu == 0)
        return 0;
    // Levels beyond WTK_MENU_BUTTON_LEVELS get no level selection. The callback comes from the
    // head of the bar, as all titles of a bar share one.
    EntryPlan plan = {depth, depth >= 3 && depth <= WTK_MENU_BUTTON_LEVELS, depth == WTK_MENU_BUTTON_LEVELS, bevel,
                      bar->callback};
    WtkMenuNode *entries = build_entries(wtk_window_of(submenu), count, items, plan);
    size_menu(wtk_window_of(submenu), count, items, bevel);
    if (!shown_whole(submenu, opener->window, depth))
        return 0;
    WtkCallback open = opening_callback(depth);
    if (open != nullptr)
        wtk_add_callback(opener->window, open, new_opening(submenu, opener->window));
    hang_below(opener, entries);
    return submenu;
}

// Call this before building menus with selectors: the hooks are copied into the entries, so a
// later change reaches only menus built afterwards.
void wtk_menu_set_selector_callbacks(WtkMenuCallback selector, WtkMenuCallback double_selector)
{
    g_wtk_menu.selector_hook = selector;
    g_wtk_menu.double_selector_hook = double_selector;
}
