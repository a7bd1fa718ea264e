// The menu pages: one page of buttons per menu in one scroll pane, the
// switch between them and what a button does.
#include <cstdlib>
#include <string>

#include "programs/lnchx/lnchx.h"
#include "toolkit/wtk.h"

enum { LX_BUTTON_X = 35, LX_FIRST_GAP = 15, LX_GAP = 5, LX_SPACER_GAP = 15 };
// The X border of QUIT and HELP: the main window's margin.
enum { LX_BAR_BUTTON_BORDER = 3 };

static void create_menu_pane(void)
{
    wtk_set_arg(WTK_ARG_BEVEL, 3);
    wtk_set_arg(WTK_ARG_MARGIN, 3);
    wtk_set_arg(WTK_ARG_LEFT, 3);
    wtk_set_arg(WTK_ARG_RIGHT, 3);
    wtk_set_arg(WTK_ARG_BOTTOM, 0);
    wtk_set_arg(WTK_ARG_REFERENCE, g_lx_windows.button_bar);
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, 0);
    WtkMargins margins = {0, 3, 50, 3};
    g_lx_windows.menu_pane =
        wtk_pane_create(wtk_window_of(g_lx_windows.work_area), &margins, WTK_PANE_VERTICAL_RIGHT, nullptr);
}

// A button at x 35 on the page, gap pixels below the previous button (or
// the page's top when there is none).
static int place_button(int page, int previous, int gap, const char *label)
{
    wtk_set_arg(WTK_ARG_X, LX_BUTTON_X);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    if (previous < 0) {
        wtk_set_arg(WTK_ARG_TOP, gap);
    } else {
        wtk_set_arg(WTK_ARG_REFERENCE, previous);
        wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -gap);
    }
    return wtk_create_button(wtk_window_of(page), WTK_BUTTON_PUSH, label);
}

// The buttons of one menu; the gap the next button would get.
static int build_page(LxMenu &menu, int *last_button)
{
    int previous = -1;
    int gap = LX_FIRST_GAP;
    bool skipped = false;
    for (int i = 0; i < menu.entry_count; i++) {
        LxMenuEntry &entry = menu.entries[i];
        entry.index = i;
        if (!lx_entry_has_payload(entry)) {
            skipped = true;
            continue;
        }
        int base = previous < 0 ? LX_FIRST_GAP : LX_GAP;
        entry.button = place_button(menu.page, previous, base + (skipped ? LX_SPACER_GAP : 0), entry.label);
        wtk_add_callback(wtk_window_of(entry.button), lx_entry_callback, &entry.index);
        previous = entry.button;
        gap = base;
        skipped = false;
    }
    *last_button = previous;
    return gap + (skipped ? LX_SPACER_GAP : 0);
}

// The name of the menu shown, whole; the bar shows what fits of it.
static std::string s_title;

// Characters of a title centred in the button bar that keep a character's
// room from QUIT and from HELP at the bar's present width.
static size_t title_room(void)
{
    WtkPoint quit{}, help{};
    WtkSize quit_size{}, bar{};
    wtk_get_geometry(wtk_window_of(g_lx_windows.quit_button), &quit, &quit_size);
    wtk_get_geometry(wtk_window_of(g_lx_windows.help_button), &help, nullptr);
    wtk_get_geometry(wtk_window_of(g_lx_windows.button_bar), nullptr, &bar);
    int cw = g_lx_windows.char_width > 0 ? g_lx_windows.char_width : 1;
    int centre = bar.width / 2;
    int left = centre - (quit.x + quit_size.width + 2 * LX_BAR_BUTTON_BORDER) - cw;
    int right = help.x - centre - cw;
    int half = left < right ? left : right;
    return half > 0 ? static_cast<size_t>(2 * half / cw) : 0;
}

// The bar's text: the title cut at its end to the room of the bar as it
// is now; set only when it differs from what the bar holds.
static void fit_title(void)
{
    std::string name = s_title;
    size_t room = title_room();
    if (name.size() > room)
        name.resize(room);
    Window bar = wtk_window_of(g_lx_windows.button_bar);
    const WtkLabel *shown = wtk_get_text(bar);
    if (shown != nullptr && shown->text != nullptr && name == shown->text)
        return;
    WtkLabel label = {0, 0, const_cast<char *>(name.c_str())};
    wtk_text_set(bar, label);
}

// Runs each time the bar is drawn, so also after the main window's size
// changed and the bar with it.
static int refit_title_callback(void *)
{
    fit_title();
    return 0;
}

void lx_show_menu_title(const LxMenu &menu)
{
    s_title = menu.name;
    fit_title();
}

void lx_build_menu_pages(void)
{
    wtk_add_callback(wtk_window_of(g_lx_windows.quit_button), lx_exit_callback, nullptr);
    wtk_set_close_action(wtk_window_of(g_lx_windows.main_window), lx_exit_callback, nullptr);
    wtk_add_callback(wtk_window_of(g_lx_windows.help_button), lx_help_callback, nullptr);
    wtk_add_callback(wtk_window_of(g_lx_windows.button_bar), refit_title_callback, nullptr);
    create_menu_pane();
    for (int m = 0; m < g_lx_menu_table.count; m++) {
        LxMenu &menu = g_lx_menu_table.menus[m];
        menu.page = wtk_pane_add_page(wtk_window_of(g_lx_windows.menu_pane));
        int last_button = -1;
        int gap = build_page(menu, &last_button);
        if (m == 0) {
            // Room at the end of the first page.
            wtk_set_arg(WTK_ARG_BEVEL, 0);
            wtk_set_arg(WTK_ARG_MARGIN, 0);
            place_button(menu.page, last_button, gap, " ");
        }
    }
    for (int m = 0; m < g_lx_menu_table.count; m++) {
        wtk_pane_scroll_up(&g_lx_menu_table.menus[m].page);
        wtk_hide(&g_lx_menu_table.menus[m].page);
    }
}

void lx_show_menu(int n)
{
    if (n < 0 || n >= g_lx_menu_table.count) {
        lx_report_error(9, nullptr);
        return;
    }
    if (g_lx_menu_table.previous >= 0 && g_lx_menu_table.previous < g_lx_menu_table.count)
        wtk_hide(&g_lx_menu_table.menus[g_lx_menu_table.previous].page);
    wtk_show(&g_lx_menu_table.menus[n].page);
    lx_show_menu_title(g_lx_menu_table.menus[n]);
}

void lx_run_entry(int menu, int index)
{
    if (menu < 0 || menu >= g_lx_menu_table.count || index < 0 || index >= g_lx_menu_table.menus[menu].entry_count)
        return;
    const LxMenuEntry &entry = g_lx_menu_table.menus[menu].entries[index];
    g_lx_menu_table.previous = g_lx_menu_table.current;
    switch (entry.kind) {
    case LX_KIND_MENU: {
        int next = lx_find_menu(entry.menu_name != nullptr ? entry.menu_name : "");
        if (next >= 0) {
            g_lx_menu_table.current = next;
            lx_show_menu(next);
        }
        break;
    }
    case LX_KIND_EXECUTE:
        lx_run_command(entry.command);
        break;
    case LX_KIND_QUIT:
        std::exit(g_lx_errors.count != 0 ? 2 : 0);
    case LX_KIND_REREAD:
        lx_report_error(21, nullptr);
        g_lx_errors.count--;
        break;
    default:
        break;
    }
}

int lx_entry_callback(void *data)
{
    lx_run_entry(g_lx_menu_table.current, *static_cast<int *>(data));
    return 0;
}
