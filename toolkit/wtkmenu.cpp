// Menus at run time: choosing a level, opening and closing pull-downs, the
// area under them, the list of menu buttons and the loop's press filter.
#include "toolkit/wtkmenu.h"

#include <algorithm>
#include <vector>

#include "toolkit/wtkdraw.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkint.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkshell.h"

WtkMenuState g_wtk_menu;

static int button_index(Window window)
{
    return wtk_find_object(window, WTK_CLASS_BUTTON, nullptr);
}

// A menu button shown as its menu is open: a title gets the raised look,
// which its every redraw keeps while it is pressed.
static void draw_pressed(int index)
{
    WtkObject &o = g_wtk_objects[index];
    if (o.button.kind == WTK_BUTTON_MENU)
        o.button.pressed = 1;
    wtk_draw_button(index);
}

// A recorded pressed button drawn in its normal look and forgotten; a
// switch entry keeps its mark. 0, or -1 when it is no button any more.
static int release_level(int level)
{
    Window window = g_wtk_menu.pressed[level];
    if (window == 0)
        return 0;
    g_wtk_menu.pressed[level] = 0;
    int index = button_index(window);
    if (index < 0)
        return -1;
    if (g_wtk_objects[index].button.kind == WTK_BUTTON_MENU)
        g_wtk_objects[index].button.pressed = 0;
    wtk_draw_button(index);
    return 0;
}

// While a pull-down is open the pointer is ours: a press anywhere comes to
// the menus, and no window manager acts on the crossings meanwhile.
static void follow_open_menus(void)
{
    for (int level = 1; level <= WTK_MENU_LEVELS; level++)
        if (g_wtk_menu.open[level] != 0) {
            wtk_shell_grab_pointer();
            return;
        }
    wtk_shell_release_pointer();
}

// Hides the open pull-down of a level and puts back what it covered; 1
// when one was open.
static int close_level(int level)
{
    int pulldown = static_cast<int>(g_wtk_menu.open[level]);
    if (pulldown == 0)
        return 0;
    g_wtk_menu.open[level] = 0;
    wtk_hide(&pulldown);
    wtk_menu_restore_under(level);
    g_wtk_menu.menu_closed = 1;
    follow_open_menus();
    return 1;
}

int wtk_menu_select_level(void *data)
{
    auto *node = static_cast<WtkMenuNode *>(data);
    if (node == nullptr)
        return 0;
    int level = node->level;
    Window chosen = node->window;
    int current = g_wtk_menu.current_level;
    int result = 0;
    if (current >= level) {
        for (int k = WTK_MENU_LEVELS; k >= 2 && current >= level; k--) {
            if (g_wtk_menu.open[k] != 0 || g_wtk_menu.pressed[k] != 0)
                current--;
            close_level(k);
            if (g_wtk_menu.pressed[k] != chosen && release_level(k) < 0)
                result = -1;
        }
        if (current >= level) {
            close_level(1);
            int index = button_index(chosen);
            if (index >= 0)
                draw_pressed(index);
            if (g_wtk_menu.pressed[1] != chosen && release_level(1) < 0)
                result = -1;
        }
    }
    if (level >= 1 && level <= WTK_MENU_BUTTON_LEVELS)
        g_wtk_menu.pressed[level] = chosen;
    g_wtk_menu.current_level = level;
    return result;
}

static int open_level(void *data, int level)
{
    auto *opening = static_cast<WtkMenuOpening *>(data);
    if (opening == nullptr)
        return 0;
    int pulldown = opening->pulldown;
    bool resized = wtk_menu_place(wtk_window_of(pulldown), wtk_window_of(opening->opener), level) != 0;
    wtk_menu_save_under(wtk_window_of(pulldown), level);
    wtk_show(&pulldown);
    g_wtk_menu.menu_open = 1;
    g_wtk_menu.open[level] = wtk_window_of(pulldown);
    follow_open_menus();
    if (g_wtk_osd.emulate_backing_store || resized) {
        wtk_repaint(&pulldown);
        wtk_x_flush();
        wtk_x_sync();
    }
    return 0;
}

int wtk_menu_open_level1(void *opening) { return open_level(opening, 1); }
int wtk_menu_open_level2(void *opening) { return open_level(opening, 2); }
int wtk_menu_open_level3(void *opening) { return open_level(opening, 3); }
int wtk_menu_open_level4(void *opening) { return open_level(opening, 4); }
int wtk_menu_open_level5(void *opening) { return open_level(opening, 5); }

int wtk_menu_run_entry(void *data)
{
    auto *node = static_cast<WtkMenuNode *>(data);
    if (node == nullptr || node->on_choose == nullptr)
        return 0;
    return node->on_choose(node->action.c_str());
}

// A switch entry's new mark stays in sight for a second before it closes.
static void show_switch_mark(const WtkMenuNode *node)
{
    if (node == nullptr)
        return;
    int index = button_index(node->window);
    if (index < 0 || g_wtk_objects[index].button.kind != WTK_BUTTON_CHECK)
        return;
    wtk_x_flush();
    wtk_sleep(1.0);
}

int wtk_menu_close_all(void *node)
{
    show_switch_mark(static_cast<const WtkMenuNode *>(node));
    int result = 0;
    for (int level = 1; level <= WTK_MENU_BUTTON_LEVELS; level++)
        if (release_level(level) < 0)
            result = -1;
    int closed = 0;
    for (int level = WTK_MENU_LEVELS; level >= 1; level--)
        closed += close_level(level);
    g_wtk_menu.menu_open = 0;
    g_wtk_menu.menu_closed = 1;
    g_wtk_draw.menus_open = 0;
    wtk_shell_release_pointer();
    return result < 0 ? result : closed;
}

// ---- The area under a pull-down ----

// After an exposure in drawing styles 1 and 2, which repaint only the last
// shown window, the open pull-downs are painted over what was repainted.
static void repaint_marked_areas(void)
{
    if (g_wtk_osd.style != 0)
        wtk_menu_repaint_open();
}

static bool overlaps(const WtkObject &o, const WtkMenuSaveSlot &s)
{
    return o.x < s.x + s.width && s.x < o.x + o.width && o.y < s.y + s.height && s.y < o.y + o.height;
}

// The shown windows beside the pull-down that the window list does not
// repaint (a menu bar among them), where the pull-down covered them.
static void repaint_unlisted_under(const WtkMenuSaveSlot &s)
{
    const int *children = nullptr;
    int count = wtk_objects_children(s.parent, &children);
    std::vector<int> under;
    for (int i = 0; i < count; i++) {
        const WtkObject &o = g_wtk_objects[children[i]];
        int window = static_cast<int>(o.window);
        if (o.shown && window != 0 && overlaps(o, s) && !wtk_window_listed(&window))
            under.push_back(window);
    }
    for (int window : under)
        wtk_repaint(&window);
}

void wtk_menu_save_under(Window pulldown, int slot)
{
    if (!g_wtk_osd.emulate_backing_store || slot < 1 || slot > WTK_MENU_LEVELS)
        return;
    int index = wtk_find_object(pulldown, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return;
    const WtkObject &o = g_wtk_objects[index];
    WtkMenuSaveSlot &s = g_wtk_menu.slots[slot];
    s.marked = 1;
    s.parent = o.parent >= 0 && o.parent < g_wtk_object_count ? g_wtk_objects[o.parent].window : 0;
    if (s.parent == 0)
        s.parent = o.parent_window;
    s.x = o.x;
    s.y = o.y;
    if (s.parent != o.parent_window)
        wtk_x_translate_coordinates(o.parent_window, s.parent, o.x, o.y, &s.x, &s.y, nullptr);
    s.width = o.width;
    s.height = o.height;
    wtk_event_set_save_under_hook(repaint_marked_areas);
    if (g_wtk_osd.style == 0 || g_wtk_object_count < 2 || s.saved)
        return;
    Window under = g_wtk_objects[1].window;
    int x = s.x, y = s.y;
    wtk_x_translate_coordinates(s.parent, under, s.x, s.y, &x, &y, nullptr);
    s.pixmap = wtk_x_create_pixmap(under, s.width, s.height);
    wtk_x_copy_area(under, s.pixmap, x, y, s.width, s.height, 0, 0);
    s.x = x;
    s.y = y;
    s.saved = 1;
}

int wtk_menu_restore_under(int level)
{
    if (level < 1 || level > WTK_MENU_LEVELS)
        return 0;
    WtkMenuSaveSlot &s = g_wtk_menu.slots[level];
    if (g_wtk_osd.style == 0) {
        wtk_repaint_all();
        if (s.marked)
            repaint_unlisted_under(s);
        s.marked = 0;
        return 0;
    }
    s.marked = 0;
    if (g_wtk_osd.emulate_backing_store && s.saved && g_wtk_object_count > 1) {
        wtk_x_copy_area(s.pixmap, g_wtk_objects[1].window, 0, 0, s.width, s.height, s.x, s.y);
        wtk_x_free_pixmap(s.pixmap);
        s.pixmap = 0;
        s.saved = 0;
    }
    return 0;
}

// ---- Menu buttons and the loop's press filter ----

int wtk_menu_any_open(void)
{
    return g_wtk_menu.menu_open || g_wtk_draw.menus_open > 0;
}

// While menus are open a press anywhere but on a menu button (a window of
// no object, or a button) only closes them.
static int close_on_other_press(XEvent *event, int index, int object_class)
{
    if (!wtk_menu_any_open())
        return 0;
    if (index >= 0 && (object_class != WTK_CLASS_BUTTON || wtk_menu_is_button(event->xbutton.window)))
        return 0;
    wtk_menu_close_all(nullptr);
    return 1;
}

// An open pull-down never outlives or strays from its title.
static void close_on_main_change(void)
{
    if (wtk_menu_any_open())
        wtk_menu_close_all(nullptr);
}

void wtk_menu_opened(void)
{
    g_wtk_draw.menus_open++;
}

void wtk_menu_register_button(Window window)
{
    auto &buttons = g_wtk_menu.buttons;
    if (buttons.capacity() - buttons.size() <= 1)
        buttons.reserve(buttons.capacity() + 100);
    buttons.push_back(window);
    wtk_event_add_press_filter(close_on_other_press);
    wtk_event_add_main_change_hook(close_on_main_change);
}

void wtk_menu_forget_buttons(const std::vector<Window> &windows)
{
    auto &buttons = g_wtk_menu.buttons;
    buttons.erase(std::remove_if(buttons.begin(), buttons.end(),
                                 [&](Window w) { return std::find(windows.begin(), windows.end(), w) != windows.end(); }),
                  buttons.end());
}

int wtk_menu_is_button(Window window)
{
    const auto &buttons = g_wtk_menu.buttons;
    return std::find(buttons.begin(), buttons.end(), window) != buttons.end() ? -1 : 0;
}

void wtk_menu_reset(void)
{
    g_wtk_menu = WtkMenuState();
}
