// The scene "menus": a menu bar with two titles in the main window, above a
// work area with a plain button and one that the File pull-down covers.
// File holds an exec entry, a switch entry, a separator and a submenu
// opener; Edit one exec entry. The bar's callback prints "menu ACTION
// closed" when every pull-down was closed before it ran ("open"
// otherwise), with " mark N" for the switch entry. Long holds 44 exec
// entries L01 to L44 (actions l01 to l44), more than the screen holds in
// one column, and last the opener Tail of a submenu with T1 and T2.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/tools/wtkscene.h"

namespace {

WtkMenuItem g_titles[] = {
    {WTK_MENU_SUBMENU, 0, "File", "File"},
    {WTK_MENU_SUBMENU, 0, "Edit", "Edit"},
    {WTK_MENU_SUBMENU, 0, "Long", "Long"},
};
WtkMenuItem g_file[] = {
    {WTK_MENU_EXEC, 0, "Open", "open-action"},
    {WTK_MENU_SWITCH, 0, "Wrap", "wrap-action"},
    {WTK_MENU_SEPARATOR, 0, "", "sep"},
    {WTK_MENU_SUBMENU, 0, "More", "more"},
};
WtkMenuItem g_more[] = {
    {WTK_MENU_EXEC, 0, "Deep", "deep-action"},
};
WtkMenuItem g_edit[] = {
    {WTK_MENU_EXEC, 0, "Undo", "undo-action"},
};

WtkMenuItem g_tail[] = {
    {WTK_MENU_EXEC, 0, "T1", "t1-action"},
    {WTK_MENU_EXEC, 0, "T2", "t2-action"},
};

enum { LONG_EXEC_ENTRIES = 44 };

// The entries of Long; their texts live as long as the process.
std::vector<WtkMenuItem> long_entries(void)
{
    static std::vector<std::string> texts;
    for (int i = 1; i <= LONG_EXEC_ENTRIES; i++) {
        char label[8], action[8];
        std::snprintf(label, sizeof label, "L%02d", i);
        std::snprintf(action, sizeof action, "l%02d", i);
        texts.push_back(label);
        texts.push_back(action);
    }
    std::vector<WtkMenuItem> entries;
    for (size_t i = 0; i + 1 < texts.size(); i += 2)
        entries.push_back({WTK_MENU_EXEC, 0, texts[i].c_str(), texts[i + 1].c_str()});
    entries.push_back({WTK_MENU_SUBMENU, 0, "Tail", "tail"});
    return entries;
}

bool all_closed(void)
{
    for (int level = 1; level <= WTK_MENU_LEVELS; level++)
        if (g_wtk_menu.open[level] != 0)
            return false;
    return true;
}


int on_plain(void *)
{
    say("callback Plain 1");
    return 1;
}

}  // namespace

int scene_menu_callback(const char *action)
{
    std::string line = std::string("menu ") + action + (all_closed() ? " closed" : " open");
    int depth = 1;
    WtkMenuNode *bar = wtk_menu_find_bar("scene");
    WtkMenuNode *node = bar != nullptr ? wtk_menu_find_name(bar, action, &depth) : nullptr;
    int button = node != nullptr ? wtk_find_object(node->window, WTK_CLASS_BUTTON, nullptr) : -1;
    if (button >= 0 && g_wtk_objects[button].button.kind == WTK_BUTTON_CHECK)
        line += " mark " + std::to_string(g_wtk_objects[button].button.pressed);
    say(line);
    return 0;
}

int scene_menus_ground(void)
{
    int bar_height = static_cast<int>(1.5 * g_wtk_font.line_height + 4);
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_TOP, bar_height);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    wtk_set_arg(WTK_ARG_BOTTOM, 0);
    int area = shown("work", wtk_create_container(g_wtk_osd.main_window, nullptr, WTK_FRAME_NONE));
    wtk_show(&area);
    wtk_set_arg(WTK_ARG_LEFT, 300);
    wtk_set_arg(WTK_ARG_TOP, 150);
    int plain = shown("Plain", wtk_create_button(wtk_window_of(area), WTK_BUTTON_PUSH, "Plain"));
    wtk_add_callback(wtk_window_of(plain), on_plain, nullptr);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_TOP, 20);
    shown("Under", wtk_create_button(wtk_window_of(area), WTK_BUTTON_PUSH, "Under"));

    wtk_set_arg(WTK_ARG_BEVEL, 2);
    wtk_set_arg(WTK_ARG_MARGIN, 0);
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_TOP, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    wtk_set_arg(WTK_ARG_HEIGHT, bar_height);
    return area;
}

void scene_menus(void)
{
    scene_menus_ground();
    int bar = shown("bar", wtk_menu_create_bar(g_wtk_osd.main_window, scene_menu_callback, 3, g_titles, "scene"));
    wtk_show(&bar);
    shown("pulldown-File", wtk_menu_create_pulldown(g_wtk_osd.main_window, 4, g_file, "scene", "File"));
    shown("pulldown-Edit", wtk_menu_create_pulldown(g_wtk_osd.main_window, 1, g_edit, "scene", "Edit"));
    shown("submenu-More", wtk_menu_create_submenu(g_wtk_osd.main_window, 1, g_more, "scene", "more"));
    static std::vector<WtkMenuItem> long_menu = long_entries();
    shown("pulldown-Long", wtk_menu_create_pulldown(g_wtk_osd.main_window, static_cast<int>(long_menu.size()),
                                                    long_menu.data(), "scene", "Long"));
    shown("submenu-Tail", wtk_menu_create_submenu(g_wtk_osd.main_window, 2, g_tail, "scene", "tail"));
    for (const WtkMenuItem &item : g_titles)
        shown(item.label, item.window);
    for (const WtkMenuItem &item : g_file)
        shown(item.label[0] != '\0' ? item.label : "separator", item.window);
    shown("Deep", g_more[0].window);
    shown("Undo", g_edit[0].window);
    for (const WtkMenuItem &item : long_menu)
        shown(item.label, item.window);
    for (const WtkMenuItem &item : g_tail)
        shown(item.label, item.window);
}
