// Selectors: the registry, the windows the event loop reads, the active
// input set, emptying a list selector and reading the choice.
#include "toolkit/wtksel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "support/string.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpane.h"

// Keeps the selectors in one linked list and finds them again by window id; the calls that act on
// a selector window start with that lookup and return early when it fails. Registering a selector
// also ties it to the event code: showing it limits input to its own windows, hiding it empties it
// and lifts the limit. Two more lists, of canvases and of list items, record which event claims
// must be released later. A reset releases those claims, frees the records and returns the shared
// state to its initial values.
WtkSelState g_wtk_sel;

int wtk_sel_index(Window window, int mask)
{
    return window != 0 ? wtk_find_object_exact(window, mask, nullptr) : -1;
}

static bool alive(Window window)
{
    return wtk_sel_index(window, WTK_CLASS_ANY) >= 0;
}

WtkSelBox *wtk_sel_find(Window window)
{
    // A record stays in the registry until wtk_sel_reset, even when its container is gone, so a
    // match in the list alone does not prove that the selector still exists.
    if (!alive(window))
        return nullptr;
    for (WtkSelBox *box = g_wtk_sel.first; box != nullptr; box = box->next)
        if (box->container == window)
            return box;
    return nullptr;
}

WtkSelBox *wtk_sel_find_by_canvas(Window window)
{
    // List selectors have no canvases and hold 0 in both fields, so window 0 would match the first
    // of them.
    if (window == 0)
        return nullptr;
    for (WtkSelBox *box = g_wtk_sel.first; box != nullptr; box = box->next)
        if ((box->file_canvas == window || box->tree_canvas == window) && alive(box->container))
            return box;
    return nullptr;
}

// A hidden selector gives up its items and the input it restricted.
static void selector_hidden(Window selector)
{
    wtk_sel_clear(selector);
    wtk_input_filter_end();
    wtk_sel_items_clear();
}

// Takes ownership: wtk_sel_reset deletes the box, so it must come from new. Register a box once
// only, since its next link is overwritten here.
void wtk_sel_register(WtkSelBox *box)
{
    wtk_event_claim_showing(box->container, wtk_sel_set_active_windows, selector_hidden);
    box->next = nullptr;
    if (g_wtk_sel.last != nullptr)
        g_wtk_sel.last->next = box;
    else
        g_wtk_sel.first = box;
    g_wtk_sel.last = box;
}

static bool listed(const std::vector<Window> &list, Window window)
{
    return std::find(list.begin(), list.end(), window) != list.end();
}

// Every event the loop takes on a canvas goes to the selector.
static void canvas_event(XEvent *event, int)
{
    wtk_sel_button_press(event->xany.window, event);
}

void wtk_sel_add_canvas(Window window)
{
    // A repeated call claims the window again but lists it once, so a reset releases it once.
    if (!listed(g_wtk_sel.canvases, window))
        g_wtk_sel.canvases.push_back(window);
    wtk_event_claim_window(window, canvas_event);
}

int wtk_sel_is_canvas(Window window)
{
    return listed(g_wtk_sel.canvases, window) ? 1 : 0;
}

// Entering an item highlights it, leaving draws it plain again.
static void item_crossing(XEvent *event, int index)
{
    if (event->type == EnterNotify)
        wtk_draw_button_highlight(index, WTK_COLOUR_FG, WTK_COLOUR_BG);
    else
        wtk_draw_button(index);
}

void wtk_sel_add_item(Window window)
{
    if (!listed(g_wtk_sel.items, window))
        g_wtk_sel.items.push_back(window);
    wtk_event_claim_crossings(window, item_crossing);
}

void wtk_sel_items_clear(void)
{
    // The claims are released first because this list is the only record here of which item
    // windows hold them.
    for (Window item : g_wtk_sel.items)
        wtk_event_release_window(item);
    g_wtk_sel.items.clear();
}

// Texts are released with free and the arrays with delete[], matching how wtk_sel_fill_list
// allocates them. The cleared pointers and zero count make a second call harmless.
static void free_items(WtkSelBox *box)
{
    for (int i = 0; i < box->item_count; i++)
        std::free(box->items[i].text);
    delete[] box->items;
    delete[] box->item_windows;
    box->items = nullptr;
    box->item_windows = nullptr;
    box->item_count = 0;
}

void wtk_sel_reset(void)
{
    for (Window canvas : g_wtk_sel.canvases)
        wtk_event_release_window(canvas);
    wtk_sel_items_clear();
    while (g_wtk_sel.first != nullptr) {
        WtkSelBox *box = g_wtk_sel.first;
        // The head moves on before the box is deleted, because its next link cannot be read
        // afterwards.
        g_wtk_sel.first = box->next;
        free_items(box);
        std::free(box->marked_name);
        delete box;
    }
    // This also drops default_action, which may point into one of the boxes just deleted.
    g_wtk_sel = WtkSelState();
}

// The windows of a pane's scroll bars: thumb, arrows and bar.
static void add_bar_windows(Window pane, std::vector<Window> &windows)
{
    int frame = wtk_sel_index(pane, WTK_CLASS_PANE);
    if (pane == 0 || !wtk_pane_is_frame(frame))
        return;
    const WtkPaneWords &words = g_wtk_objects[frame].pane;
    // The two words are indices into the object table, so range and class are checked before an
    // entry is read as a scroll bar.
    for (int bar : {words.bar1, words.bar2}) {
        if (bar < 0 || bar >= g_wtk_object_count || g_wtk_objects[bar].object_class != WTK_CLASS_SCROLLBAR)
            continue;
        const WtkObject &o = g_wtk_objects[bar];
        for (Window w : {o.scroll.thumb, o.scroll.arrow1, o.scroll.arrow2, o.window})
            if (w != 0)
                windows.push_back(w);
    }
}

void wtk_sel_set_active_windows(Window selector)
{
    WtkSelBox *box = wtk_sel_find(selector);
    if (box == nullptr)
        return;
    std::vector<Window> windows;
    add_bar_windows(box->pane, windows);
    add_bar_windows(box->pane2, windows);
    // Parts that a kind of selector lacks are 0 and are skipped, so one list serves all kinds.
    for (Window w : {box->container, box->selection_line, box->pane, box->pane2, box->page, box->page2,
                     box->file_canvas, box->tree_canvas, box->path_line})
        if (w != 0)
            windows.push_back(w);
    for (int i = 0; i < box->button_count; i++)
        if (box->buttons[i] != 0)
            windows.push_back(box->buttons[i]);
    // The bound is <= because the spacer sits at index item_count. The null test matters for an
    // emptied selector: with item_count 0 the loop would still read entry 0.
    for (int i = 0; box->item_windows != nullptr && i <= box->item_count; i++)
        if (box->item_windows[i] != 0)
            windows.push_back(box->item_windows[i]);
    WtkInputFilter filter = {0, static_cast<int>(windows.size()), windows.data()};
    wtk_input_filter_set(&filter);
}

void wtk_sel_clear(Window selector)
{
    WtkSelBox *box = wtk_sel_find(selector);
    if (box == nullptr || box->item_windows == nullptr)
        return;
    int page = wtk_sel_index(box->page, WTK_CLASS_PAGE);
    if (page >= 0) {
        g_wtk_objects[page].container.child_count = 0;
        g_wtk_objects[page].container.radio = -1;
    }
    // Items are destroyed through the box's own window array, spacer included, not through the
    // page, whose child count is already 0. Slots that are empty or whose window is already gone
    // are skipped.
    for (int i = 0; i <= box->item_count; i++) {
        int window = static_cast<int>(box->item_windows[i]);
        if (window != 0 && alive(box->item_windows[i]))
            wtk_destroy(&window);
    }
    // A remembered click must not outlive its window, or a later item given the same id could pass
    // for a second click. A click remembered in another selector survives.
    if (g_wtk_sel.last_item != 0 && !alive(g_wtk_sel.last_item))
        g_wtk_sel.last_item = 0;
    free_items(box);
    wtk_sel_fit_page(box);
}

void wtk_sel_fit_page(WtkSelBox *box)
{
    int page = wtk_sel_index(box->page, WTK_CLASS_PAGE);
    int pane = wtk_sel_index(box->pane, WTK_CLASS_PANE);
    if (page < 0 || pane < 0)
        return;
    wtk_x_clear_window(box->page);
    // A pane of 300 by 200 gives a page of 259 by 159. A pane of 41 pixels or less would give zero
    // or a negative size, which X does not accept for a window, hence the minimum of 1.
    WtkSize size = {g_wtk_objects[pane].width - 41, g_wtk_objects[pane].height - 41};
    if (size.width < 1)
        size.width = 1;
    if (size.height < 1)
        size.height = 1;
    wtk_store_geometry(box->page, nullptr, &size);
    wtk_place_window(page);
}

std::string wtk_sel_text_of(Window window)
{
    const WtkLabel *label = wtk_get_text(window);
    return label != nullptr && label->text != nullptr ? label->text : "";
}

void wtk_sel_set_text(Window window, const std::string &text, int x, int y)
{
    wtk_text_set(window, {x, y, const_cast<char *>(text.c_str())});
}

std::string wtk_sel_with_slash(const std::string &dir)
{
    std::string path = dir;
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    return path;
}

void wtk_sel_take_file_name(const char *name)
{
    if (STR_COPY(g_wtk_sel.file_name, name != nullptr ? name : "") == nullptr)
        g_wtk_sel.file_name[0] = '\0';
}

void wtk_sel_run_default_action(void)
{
    if (g_wtk_sel.default_action == nullptr)
        return;
    // A callback may refill or reset the selectors, which changes or frees what default_action
    // points to; the loop goes on with this copy.
    const WtkButtonSpec action = *g_wtk_sel.default_action;
    for (int i = 0; i < action.callback_count && i < WTK_MAX_CALLBACKS; i++)
        if (action.callback_fn[i] != nullptr)
            action.callback_fn[i](action.callback_data[i]);
}

void wtk_sel_clear_mark(WtkSelBox *box)
{
    std::free(box->marked_name);
    box->marked_name = nullptr;
    box->marked_line = -1;
}

char *wtk_sel_line_at(const char *text, int y, int offset, int *line)
{
    // The test y < offset is needed because integer division rounds toward zero: with offset 10
    // and line height 16, y 5 would give -5 / 16 = 0 and pick the first line.
    if (text == nullptr || text[0] == '\0' || g_wtk_font.line_height <= 0 || y < offset)
        return nullptr;
    // Lines count from 0: with offset 10 and line height 16, y 45 gives 35 / 16 = 2, the third
    // line.
    int wanted = (y - offset) / g_wtk_font.line_height;
    const char *start = text;
    for (int n = 0; n < wanted; n++) {
        start = std::strchr(start, '\n');
        // A newline at the very end starts no further line, so "a\nb\n" has two. A blank line in
        // the middle does count and comes back as an empty string.
        if (start == nullptr || *++start == '\0')
            return nullptr;
    }
    const char *end = std::strchr(start, '\n');
    std::size_t length = end != nullptr ? static_cast<std::size_t>(end - start) : std::strlen(start);
    // The caller owns the copy and releases it with free. The line number is written only on
    // success.
    char *copy = static_cast<char *>(std::malloc(length + 1));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, start, length);
    copy[length] = '\0';
    if (line != nullptr)
        *line = wanted;
    return copy;
}

char *wtk_sel_get_file(Window selector)
{
    WtkSelBox *box = wtk_sel_find(selector);
    if (box == nullptr)
        return nullptr;
    std::string text = wtk_sel_text_of(box->selection_line);
    // An empty line means no choice, except in dir_mode, where it is returned as an empty string.
    if (text.empty() && !g_wtk_sel.dir_mode)
        return nullptr;
    return str_dup(text.c_str());
}

char *wtk_sel_get_list_choice(Window selector)
{
    WtkSelBox *box = wtk_sel_find(selector);
    if (box == nullptr)
        return nullptr;
    // Unlike wtk_sel_get_file, an empty line gives an empty string here in every mode, so a null
    // result does not mean that nothing was chosen.
    return str_dup(wtk_sel_text_of(box->selection_line).c_str());
}

int wtk_sel_clear_list_choice(int *selector)
{
    WtkSelBox *box = wtk_sel_find(wtk_window_of(selector));
    if (box == nullptr)
        return 0;
    wtk_sel_set_text(box->selection_line, "", 0, 0);
    wtk_relayout_flush(box->selection_line);
    return 0;
}
