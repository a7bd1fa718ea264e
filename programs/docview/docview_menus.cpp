// The menu bar of docview and its four pull-downs: File, Books (one entry
// per book, its action the book's row number), Search and Help.
#include <vector>

#include "programs/docview/docview.h"
#include "support/string.h"
#include "toolkit/wtk.h"

// Builds the menu bar and then its four pull-downs from arrays of WtkMenuItem. The bar's titles
// and the pull-downs are linked by action strings: create_pulldown names the bar and the title
// action it belongs under. The bar has to be created first, and dv_run_menu_command is handed over
// with it as the handler.
static const char k_bar_name[] = "rb_test";

static WtkMenuItem item(int type, const char *label, const char *action)
{
    // Zeroed first, so that members not set here start as zero.
    WtkMenuItem entry{};
    entry.type = static_cast<unsigned char>(type);
    entry.label = label;
    entry.action = action;
    return entry;
}

enum { DV_ENTRY = WTK_MENU_EXEC, DV_TITLE = WTK_MENU_SUBMENU, DV_SEPARATOR = WTK_MENU_SEPARATOR };

static void create_pulldown(const char *title_action, std::vector<WtkMenuItem> entries)
{
    wtk_menu_create_pulldown(wtk_window_of(g_dv_windows.main_window), static_cast<int>(entries.size()), entries.data(),
                             k_bar_name, title_action);
}

// The Books entries: display names, actions "0", "1", ...
static void create_books_pulldown(void)
{
    // Static, since the entries hold pointers to these strings and the strings must outlive this
    // call. Four bytes hold a row number of up to three digits and the terminator, such as "12"
    // for row 12.
    static char actions[DV_MAX_BOOKS][4];
    std::vector<WtkMenuItem> entries;
    for (int i = 0; i < g_dv_book_count; i++) {
        STR_FORMAT(actions[i], "%d", i);
        entries.push_back(item(DV_ENTRY, dv_book_display_name(&g_dv_books[i]), actions[i]));
    }
    // "Options" is the action of the Books title in the bar; the two strings must stay equal.
    create_pulldown("Options", entries);
}

void dv_create_menus(void)
{
    WtkMenuItem titles[4] = {item(DV_TITLE, dv_msg("PD_FILE"), "File"),
                             item(DV_TITLE, dv_msg("PD_BOOKS"), "Options"),
                             item(DV_TITLE, dv_msg("PD_SEARCH"), "Search"),
                             item(DV_TITLE, dv_msg("PD_HELP"), "Help")};
    wtk_set_arg(WTK_ARG_BEVEL, 2);
    wtk_set_arg(WTK_ARG_MARGIN, 0);
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_TOP, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    // One and a half text lines plus 4 pixels, the fraction cut off: a line height of 15 gives 26.
    wtk_set_arg(WTK_ARG_HEIGHT, static_cast<int>(1.5 * g_dv_windows.line_height + 4));
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    g_dv_windows.menu_bar =
        wtk_menu_create_bar(wtk_window_of(g_dv_windows.main_window), dv_run_menu_command, 4, titles, k_bar_name);
    create_pulldown("File", {item(DV_ENTRY, dv_msg("PD_QUIT"), "Quit")});
    create_books_pulldown();
    create_pulldown("Search", {item(DV_ENTRY, dv_msg("PD_SEARCHKEY"), "SFK"), item(DV_SEPARATOR, "", ""),
                               item(DV_ENTRY, dv_msg("PD_SEARCHNEXT"), "SN"),
                               item(DV_ENTRY, dv_msg("PD_SEARCHPREV"), "SP")});
    create_pulldown("Help", {item(DV_ENTRY, dv_msg("PD_ABOUT"), "Info"), item(DV_SEPARATOR, "", ""),
                             item(DV_ENTRY, dv_msg("PD_PROGHELP"), "PH"), item(DV_ENTRY, dv_msg("PD_GENHELP"), "GH"),
                             item(DV_ENTRY, dv_msg("PD_CMLHELP"), "CLP")});
}
