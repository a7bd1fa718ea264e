// The selectors scene: a file selector, a list selector and a file
// selector whose first button hides and destroys it, opened by buttons
// of the work area.
//
//     wtkscene selectors DIR [LONGDIR]
//
// OpenFiles opens the file selector on DIR with the pattern "*_pf",
// OpenLong on LONGDIR with "*"; its Report button prints the path line,
// the selection line and both lists (";" for each line feed). FillList
// fills the list selector with "alpha", a null text, "beta" and "gamma".
#include <cstdlib>
#include <string>

#include "support/memory.h"
#include "tests/tools/wtkscene.h"

namespace {

// Object numbers of the three selectors, -1 until scene_selectors creates them. The callbacks read
// them at click time, so the buttons can be set up before the numbers are known.
int g_files = -1, g_list = -1, g_doomed = -1;

// Works on its own copy of the text, so the caller's string keeps its line feeds.
std::string one_line(std::string text)
{
    for (char &c : text)
        if (c == '\n')
            c = ';';
    return text;
}

void say_text(const char *what, Window window)
{
    say(std::string(what) + " " + one_line(wtk_sel_text_of(window)));
}

// Serves both the Report button and open_files, which calls it directly. Without a selector behind
// g_files it prints nothing.
int report_callback(void *)
{
    WtkSelBox *box = wtk_sel_find(win(g_files));
    if (box == nullptr)
        return 0;
    say_text("path", box->path_line);
    say_text("selection", box->selection_line);
    say_text("files", box->file_canvas);
    say_text("tree", box->tree_canvas);
    return 0;
}

int choose_callback(void *)
{
    // The callback owns the returned name: it prints it first and then frees it through the
    // pointer's address. A null name is printed as (none).
    char *file = wtk_sel_get_file(win(g_files));
    say(std::string("chosen ") + (file != nullptr ? file : "(none)"));
    mem_free(&file);
    return wtk_hide(&g_files);
}

int take_callback(void *)
{
    char *choice = wtk_sel_get_list_choice(win(g_list));
    say(std::string("taken ") + (choice != nullptr ? choice : "(none)"));
    mem_free(&choice);
    wtk_hide(&g_list);
    // Printed after the hide, as the counterpart of the count that fill_list_callback prints
    // before it fills the list; the two lines together show how the number of objects changes over
    // one use.
    say("objects " + std::to_string(g_wtk_object_count));
    return 0;
}

// The parts-file editor's way: the chosen name ends the selector for good.
int gone_callback(void *)
{
    wtk_hide(&g_doomed);
    wtk_destroy(&g_doomed);
    say("destroyed");
    return 0;
}

// Prints the open call's result whatever it is, then shows the selector and reports at once, so
// one click on an opener yields the lists without a click on Report.
int open_files(const std::string &dir, const char *pattern)
{
    int result = wtk_sel_open_file(win(g_files), "", dir.c_str(), pattern);
    say("opened " + std::to_string(result));
    wtk_show(&g_files);
    return report_callback(nullptr);
}

int open_files_callback(void *)
{
    return open_files(g_scene_args.empty() ? "/" : g_scene_args[0], "*_pf");
}

int open_long_callback(void *)
{
    // LONGDIR is the second argument, so with DIR alone this opens "/" rather than DIR.
    return open_files(g_scene_args.size() > 1 ? g_scene_args[1] : "/", "*");
}

int open_doomed_callback(void *)
{
    // Unlike open_files, a negative result ends here with a message and the selector is not shown.
    if (wtk_sel_open_file(win(g_doomed), "", g_scene_args.empty() ? "/" : g_scene_args[0].c_str(), "*_pf") < 0) {
        say("no doomed selector");
        return 0;
    }
    return wtk_show(&g_doomed);
}

int fill_list_callback(void *)
{
    say("objects " + std::to_string(g_wtk_object_count));
    static const char *const texts[] = {"alpha", nullptr, "beta", "gamma"};
    wtk_sel_fill_list(win(g_list), texts, 4, 1, "");
    wtk_show(&g_list);
    WtkSelBox *box = wtk_sel_find(win(g_list));
    // The null text keeps its slot, so windows are looked up by the index in texts: beta is
    // item_windows[2], not [1]. Only the three real texts are printed, as item_alpha, item_beta
    // and item_gamma.
    for (int i = 0; i < 4; i++)
        if (texts[i] != nullptr)
            shown((std::string("item_") + texts[i]).c_str(), static_cast<int>(box->item_windows[i]));
    return 0;
}

WtkButtonSpec spec_of(const char *label, WtkCallback fn, void *data)
{
    // The braces zero every field not set below. One callback is registered, so only slot 0 of the
    // function and data arrays is filled.
    WtkButtonSpec spec{};
    spec.fg = g_wtk_palette[WTK_ROW_MAIN_FG].pixel;
    spec.bg = g_wtk_palette[WTK_ROW_MAIN_BG].pixel;
    spec.label = label;
    spec.callback_count = 1;
    spec.callback_fn[0] = fn;
    spec.callback_data[0] = data;
    return spec;
}

// Prints the selector and then its inner windows under joined names, such as files_path for the
// path line of "files". Parts whose window is 0 are left out, so one function serves file and list
// selectors alike.
void show_selector(const char *name, int selector)
{
    shown(name, selector);
    WtkSelBox *box = wtk_sel_find(win(selector));
    std::string prefix = name;
    for (auto [part, window] : {std::pair<const char *, Window>{"_path", box->path_line},
                                {"_selection", box->selection_line}, {"_files", box->file_canvas},
                                {"_tree", box->tree_canvas}, {"_page", box->page}})
        if (window != 0)
            shown((prefix + part).c_str(), static_cast<int>(window));
}

}  // namespace

void scene_selectors(void)
{
    int area = work_area();
    wtk_add_callback(win(button_at(area, WTK_BUTTON_PUSH, "OpenFiles", 10, 10)), open_files_callback, nullptr);
    wtk_add_callback(win(button_at(area, WTK_BUTTON_PUSH, "OpenLong", 10, 50)), open_long_callback, nullptr);
    wtk_add_callback(win(button_at(area, WTK_BUTTON_PUSH, "FillList", 10, 90)), fill_list_callback, nullptr);
    wtk_add_callback(win(button_at(area, WTK_BUTTON_PUSH, "OpenDoomed", 10, 130)), open_doomed_callback, nullptr);
    // Close gets the address of g_files, not its value, which is still -1 at this point; the
    // number is stored by the create call below.
    WtkButtonSpec files[3] = {spec_of("Choose", choose_callback, nullptr), spec_of("Report", report_callback, nullptr),
                              spec_of("Close", hide_callback, &g_files)};
    WtkMargins edges = {20, 20, 20, 20};
    g_files = wtk_sel_create_file(win(area), WTK_FRAME_RAISED, 3, files, &edges,
                                  {{"Path", "Files", "Selection", "Directories"}});
    show_selector("files", g_files);
    // The button windows are read from the specs, so this loop has to follow the create call that
    // was given the array.
    for (const WtkButtonSpec &spec : files)
        shown(spec.label, spec.window);
    WtkButtonSpec list[2] = {spec_of("Take", take_callback, nullptr), spec_of("Drop", hide_callback, &g_list)};
    WtkMargins list_edges = {120, 40, 120, 40};
    g_list = wtk_sel_create_list(win(area), WTK_FRAME_RAISED, 2, list, &list_edges, {{"Items", "Choice"}});
    show_selector("list", g_list);
    for (const WtkButtonSpec &spec : list)
        shown(spec.label, spec.window);
    WtkButtonSpec gone = spec_of("Gone", gone_callback, nullptr);
    g_doomed = wtk_sel_create_file(win(area), WTK_FRAME_RAISED, 1, &gone, &edges,
                                   {{"Path", "Files", "Selection", "Directories"}});
    show_selector("doomed", g_doomed);
    // The loop variable is a copy, so wtk_hide works on its address and the three globals keep
    // their numbers for the later open calls. Hiding comes last, and each selector then stays away
    // until its opener button is clicked.
    for (int selector : {g_files, g_list, g_doomed})
        wtk_hide(&selector);
}
