// The menu trees: finding nodes by window, by action name and bars by
// name; and the two sizes the constructors compute.
#include <cmath>
#include <cstring>

#include "toolkit/wtkbutton.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtkmenu.h"

// Searches the menu trees depth first, children before the node itself, and computes sizes for the
// constructors. Siblings are followed in a loop and children by recursion, so a null tree simply
// ends the search.
WtkMenuNode *wtk_menu_find_window(WtkMenuNode *tree, Window window)
{
    for (WtkMenuNode *node = tree; node != nullptr; node = node->next) {
        WtkMenuNode *found = wtk_menu_find_window(node->child, window);
        if (found != nullptr)
            return found;
        if (node->window == window)
            return node;
    }
    return nullptr;
}

// The caller sets the starting depth. Each list entered adds one and takes it back when nothing
// matches, so after a failure depth is unchanged.
WtkMenuNode *wtk_menu_find_name(WtkMenuNode *tree, const char *name, int *depth)
{
    if (tree == nullptr || name == nullptr)
        return nullptr;
    (*depth)++;
    for (WtkMenuNode *node = tree; node != nullptr; node = node->next) {
        WtkMenuNode *found = wtk_menu_find_name(node->child, name, depth);
        if (found != nullptr)
            return found;
        if (node->action == name)
            return node;
    }
    (*depth)--;
    return nullptr;
}

WtkMenuNode *wtk_menu_find_bar(const char *bar_name)
{
    if (bar_name == nullptr)
        return nullptr;
    for (int i = 0; i < g_wtk_menu.bar_count; i++)
        if (g_wtk_menu.bars[i] != nullptr && g_wtk_menu.bars[i]->bar_name == bar_name)
            return g_wtk_menu.bars[i];
    return nullptr;
}

int wtk_menu_entry_width(const int *widths, int count, int bevel)
{
    int width = 0;
    for (int i = 0; i < count; i++)
        if (widths[i] > width)
            width = widths[i] + 2 * bevel;
    return width;
}

// Centres a title in the bar: height 40, a line of 24, bevel 2 and margin 1 give a title of 30 and
// a top of 5. A bar lower than the title gives a negative top.
int wtk_menu_title_top(int bar_height, int bevel, int margin)
{
    double title = g_wtk_button.line_spacing * g_wtk_font.line_height + 2 * (bevel + margin);
    return static_cast<int>(std::lround((bar_height - title) / 2));
}
