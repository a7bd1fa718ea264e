// Clicks in selectors: file names and tree lines on the canvases, the mark
// of the chosen file, and the item buttons of a list selector.
#include <cstdlib>
#include <cstring>

#include "support/string.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpane.h"
#include "toolkit/wtksel.h"

namespace {

// Draws line n of the file canvas, padded to the canvas width, in the
// canvas's colours or reversed.
void draw_file_line(Window canvas, const std::string &name, int n, bool reverse)
{
    int index = wtk_sel_index(canvas, WTK_CLASS_CONTAINER);
    // Lines count from 1 here, while wtk_sel_line_at counts from 0. A character width of 0 would
    // break the division below.
    if (index < 0 || n < 1 || g_wtk_font.char_width <= 0)
        return;
    const WtkObject &o = g_wtk_objects[index];
    // The width in whole characters: a canvas of 218 pixels and 8-pixel characters give 200 / 8 =
    // 25, so a name of 5 characters gets 20 spaces. The reversed bar is then equally long for
    // short and longer names; a name beyond the width is not cut.
    std::size_t width = static_cast<std::size_t>((o.width - 18) / g_wtk_font.char_width);
    std::string padded = name;
    if (padded.size() < width)
        padded.append(width - padded.size(), ' ');
    int fg = reverse ? static_cast<int>(o.bg) : -1;
    int bg = reverse ? static_cast<int>(o.fg) : -1;
    wtk_text_draw_styled(canvas, 10, n * g_wtk_font.line_height + 5, padded.c_str(), fg, bg, nullptr);
}

}  // namespace

void wtk_sel_pick_file(WtkSelBox *box, const std::string &name, int line)
{
    std::string path = wtk_sel_text_of(box->path_line);
    std::size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "/" : path.substr(0, slash + 1);
    const WtkLabel *origin = wtk_get_text(box->path_line);
    wtk_sel_set_text(box->selection_line, dir + name, origin != nullptr ? origin->x : 10,
                     origin != nullptr ? origin->y : 0);
    // Selection line and file name are both set before the default action can run, so its
    // callbacks find the new choice.
    wtk_sel_take_file_name(name.c_str());
    int n = line + 1;
    // The old mark is drawn plain first. On the same line this is skipped, as the reversed drawing
    // below covers it.
    if (box->marked_name != nullptr && box->marked_line != n)
        draw_file_line(box->file_canvas, box->marked_name, box->marked_line, false);
    draw_file_line(box->file_canvas, name, n, true);
    // Kept in a local because the action may free the box; the check after it then compares the
    // pointer without reading through it.
    Window container = box->container;
    // A click on the name already marked runs the default action. The mark is cleared only while
    // the action runs: if the selector survives, the name is marked again below, and another click
    // runs the action once more.
    if (box->marked_name != nullptr && name == box->marked_name) {
        wtk_sel_clear_mark(box);
        wtk_sel_run_default_action();
        // The action may have hidden, refilled or destroyed the selector.
        if (wtk_sel_find(container) != box)
            return;
    }
    std::free(box->marked_name);
    box->marked_name = str_dup(name.c_str());
    box->marked_line = n;
}

int wtk_sel_redraw_mark(void *data)
{
    // The data stands for the container, not the box, so a callback that comes after the container
    // is gone finds no selector.
    WtkSelBox *box = wtk_sel_find(wtk_window_of_data(data));
    if (box == nullptr || box->marked_name == nullptr || box->marked_line < 1)
        return -1;
    draw_file_line(box->file_canvas, box->marked_name, box->marked_line, true);
    return 0;
}

void wtk_sel_button_press(Window window, XEvent *event)
{
    if (event == nullptr || event->type != ButtonPress)
        return;
    WtkSelBox *box = wtk_sel_find_by_canvas(window);
    if (box == nullptr)
        return;
    std::string text = wtk_sel_text_of(window);
    int line = 0;
    // The window may show only part of the canvas: content coordinates.
    int y = event->xbutton.y + wtk_window_area(window, nullptr).y;
    // With line height 16, a press 20 pixels down in a view that starts at 100 gives y 120 and
    // line (120 - 10) / 16 = 6.
    char *picked = wtk_sel_line_at(text.c_str(), y, 10, &line);
    if (picked == nullptr)
        return;
    // The note about left-out names is part of the canvas text but names no file or directory, so
    // a press on it does nothing.
    if (window == box->note_canvas && line == box->note_line) {
        std::free(picked);
        return;
    }
    std::string name = picked;
    std::free(picked);
    if (window == box->file_canvas) {
        // A blank line yields an empty name, which must not become the choice.
        if (!name.empty())
            wtk_sel_pick_file(box, name, line);
    } else {
        wtk_sel_tree_clicked(box, text, name);
    }
}

int wtk_sel_item_callback(void *data)
{
    // The item lies in the box's items array, so this pointer holds only until the list is emptied
    // or refilled.
    auto *item = static_cast<WtkSelItem *>(data);
    if (item == nullptr)
        return 0;
    wtk_sel_set_text(item->selection_line, item->text != nullptr ? item->text : "", item->x, item->y);
    // Read into a local now, since the default action may free the item and the array its slot
    // points into.
    Window button = *item->slot;
    // Two clicks in a row on one item confirm it. The memory is cleared before the action, so a
    // third click counts as a first one again, unlike in wtk_sel_pick_file.
    if (button != 0 && button == g_wtk_sel.last_item) {
        g_wtk_sel.last_item = 0;
        int index = wtk_sel_index(button, WTK_CLASS_BUTTON);
        if (index >= 0)
            wtk_draw_button(index);
        // The item may be gone after this: the action may hide the selector.
        wtk_sel_run_default_action();
        return 0;
    }
    g_wtk_sel.last_item = button;
    return 0;
}

namespace {

int longest_text(const char *const *texts, int count)
{
    std::size_t longest = 0;
    for (int i = 0; i < count; i++)
        if (texts[i] != nullptr && std::strlen(texts[i]) > longest)
            longest = std::strlen(texts[i]);
    return static_cast<int>(longest);
}

Window make_item(Window page, const char *text, int left, int top, int right_from_left, int width)
{
    wtk_set_arg(WTK_ARG_BEVEL, 2);
    wtk_set_arg(WTK_ARG_MARGIN, 0);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    wtk_set_arg(WTK_ARG_LEFT, left);
    wtk_set_arg(WTK_ARG_TOP, top);
    // A positive right_from_left fixes the right edge, for rows of one item; otherwise the item
    // gets a fixed width, for columns.
    if (right_from_left > 0)
        wtk_set_arg(WTK_ARG_RIGHT_FROM_LEFT, right_from_left);
    else
        wtk_set_arg(WTK_ARG_WIDTH, width);
    int id = wtk_create_button2(page, WTK_BUTTON_PUSH, text, 0);
    return id > 0 ? wtk_window_of(id) : 0;
}

}  // namespace

int wtk_sel_fill_list(Window selector, const char *const *texts, int count, int columns, const char *selection)
{
    WtkSelBox *box = wtk_sel_find(selector);
    if (box == nullptr || box->kind != WTK_SEL_LIST || box->page == 0)
        return -1;
    g_wtk_sel.last_item = 0;
    g_wtk_sel.default_action = &box->default_action;
    // This frees the old item texts, so neither texts nor selection may point into them.
    wtk_sel_clear(selector);
    wtk_sel_fit_page(box);
    // Null texts or a negative count give an empty list that holds only the spacer.
    int n = texts == nullptr || count < 0 ? 0 : count;
    int cw = g_wtk_font.char_width, lh = g_wtk_font.line_height;
    int w = longest_text(texts, n) * cw;
    int container = wtk_sel_index(box->container, WTK_CLASS_CONTAINER);
    // The wider of text and box wins: 20 characters of 8 pixels need 170, a container of 400
    // offers 320, so right is 320.
    int right = w + 10 > g_wtk_objects[container].width - 80 ? w + 10 : g_wtk_objects[container].width - 80;
    // Allocated once at full size, because the callbacks keep the address of their item and each
    // item the address of its slot. Zeroed slots mean "no window" for texts that are skipped.
    box->items = new WtkSelItem[static_cast<std::size_t>(n > 0 ? n : 1)]{};
    box->item_windows = new Window[static_cast<std::size_t>(n + 1)]{};
    box->item_count = n;
    int per_row = columns > 1 ? columns : 1;
    // Starting one line above the page puts the first row near the top: with line height 16 a step
    // is 22, so rows lie at 6, 28, 50.
    int y = -lh;
    int x = 10;
    int made = 0;
    for (int i = 0; i < n; i++) {
        if (texts[i] == nullptr)
            continue;
        // Counts the items made, not i, so a null text leaves no hole in a row.
        if (made % per_row == 0) {
            y += static_cast<int>(1.4 * lh);
            x = 10;
        }
        WtkSelItem &item = box->items[i];
        item = {box->selection_line, &box->item_windows[i], str_dup(texts[i]), 10, 0, false};
        Window button = per_row == 1 ? make_item(box->page, item.text, 10, y, right, 0)
                                     : make_item(box->page, item.text, x, y, 0, w + 25);
        box->item_windows[i] = button;
        if (button == 0)
            continue;
        wtk_add_callback(button, wtk_sel_item_callback, &item);
        int index = wtk_sel_index(button, WTK_CLASS_BUTTON);
        // The next column starts 5 pixels after this button's outer edge: x 10, width 185 and
        // margin 0 give 200.
        x = g_wtk_objects[index].x + g_wtk_objects[index].width + 2 * g_wtk_objects[index].margin + 5;
        made++;
    }
    // A spacer at the right side, two lines below the last row.
    box->item_windows[n] = make_item(box->page, "", right - 10, y + 2 * lh, right, 0);
    wtk_sel_items_clear();
    for (int i = 0; i <= n; i++)
        if (box->item_windows[i] != 0)
            wtk_sel_add_item(box->item_windows[i]);
    int page = wtk_sel_index(box->page, WTK_CLASS_PAGE);
    int pane = wtk_sel_index(box->pane, WTK_CLASS_PANE);
    if (page >= 0 && pane >= 0) {
        int far_x = 0, far_y = 0;
        for (int i = 0; i <= n; i++) {
            int b = wtk_sel_index(box->item_windows[i], WTK_CLASS_BUTTON);
            if (box->item_windows[i] == 0 || b < 0)
                continue;
            const WtkObject &o = g_wtk_objects[b];
            far_x = o.x + o.width + 2 * o.margin > far_x ? o.x + o.width + 2 * o.margin : far_x;
            far_y = o.y + o.height + 2 * o.margin > far_y ? o.y + o.height + 2 * o.margin : far_y;
        }
        WtkPoint origin = {0, 0};
        // The page only grows here: at 259 by 159 it starts from 260 by 160, and items reaching
        // down to 400 make it 405 high.
        WtkSize size = {g_wtk_objects[page].width + 1, g_wtk_objects[page].height + 1};
        if (far_x + 5 > size.width)
            size.width = far_x + 5;
        if (far_y + 5 > size.height)
            size.height = far_y + 5;
        wtk_store_geometry(box->page, &origin, &size);
        wtk_place_window(page);
        wtk_pane_update_scrollbars(pane, 0, 0, size.width, size.height, 2);
        int variable = static_cast<int>(box->page);
        wtk_pane_scroll_up(&variable);
    }
    wtk_sel_set_text(box->selection_line, selection != nullptr ? selection : "");
    wtk_relayout_flush(box->selection_line);
    return 0;
}

int wtk_sel_mark_list_item(Window selector, int item, int marked)
{
    WtkSelBox *box = wtk_sel_find(selector);
    // The item number is the position in the texts given to wtk_sel_fill_list, null ones included;
    // an entry without a button gives -1.
    if (box == nullptr || box->kind != WTK_SEL_LIST || item < 0 || item >= box->item_count)
        return -1;
    WtkSelItem &entry = box->items[item];
    int index = box->item_windows[item] != 0 ? wtk_sel_index(box->item_windows[item], WTK_CLASS_BUTTON) : -1;
    if (index < 0)
        return -1;
    // Marking swaps the two colours, so repeating it would undo it; a call that changes nothing
    // must stop here.
    if (entry.marked == (marked != 0))
        return 0;
    entry.marked = marked != 0;
    WtkObject &o = g_wtk_objects[index];
    // Both colours are read before either is set, because o refers to the live object and the
    // first call may change it.
    unsigned long fg = o.fg, bg = o.bg;
    wtk_set_object_colour(o.window, bg, WTK_COLOUR_FG);
    wtk_set_object_colour(o.window, fg, WTK_COLOUR_BG);
    if (o.shown)
        wtk_draw_button(index);
    return 0;
}
