// The drop-down selector: a frame with a value window and an arrow button,
// and a hidden list of item buttons below it, scrolled when it is long.
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "toolkit/wtkbutton.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkedit.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpane.h"

// Builds drop-down selectors from ordinary toolkit objects and runs them through callbacks.
// wtk_create_selector makes the frame, the arrow, the value window and a hidden list, and chains a
// record for them in g_wtk_ext. The arrow's callbacks show the list and, in wtk_selector_open,
// limit input to the items and scroll bars; an item's callbacks copy its text to the value window,
// lift the limit and hide the list. Callbacks find their record by window id or hold the address
// of its list field, so a record must live as long as its buttons can be pressed.
struct WtkDropDownItem {
    Window frame;
    Window item;
};

// The record owns items and records, two parallel arrays of count entries in which a 0 marks a
// button that could not be made. The address of list is handed out as callback data, so a record
// must stay where it was allocated.
struct WtkDropDown {
    Window frame;
    Window value;
    Window arrow;
    int list;  // a window variable, for wtk_show and wtk_hide
    int page;  // 0 when the list is not scrolled
    Window pane;
    int count;
    Window *items;
    WtkDropDownItem *records;
    WtkDropDown *next;
};

WtkExtState g_wtk_ext;

namespace {

using SelectorItem = WtkDropDownItem;
using Selector = WtkDropDown;

constexpr int LIST_HEIGHT = 200;
constexpr int ITEM_INSET = 2;

Selector *find_by_frame(Window frame)
{
    // Records leave the chain only in wtk_selectors_reset, so one can outlast its frame. The
    // object table therefore decides first whether the frame still exists.
    if (frame == 0 || wtk_find_object(frame, WTK_CLASS_CONTAINER, nullptr) < 0)
        return nullptr;
    for (Selector *s = g_wtk_ext.drop_downs; s != nullptr; s = s->next)
        if (s->frame == frame)
            return s;
    return nullptr;
}

Selector *find_by_item(Window item, int *position)
{
    for (Selector *s = g_wtk_ext.drop_downs; s != nullptr; s = s->next)
        for (int i = 0; i < s->count; i++)
            if (s->items[i] == item && find_by_frame(s->frame) == s) {
                *position = i;
                return s;
            }
    return nullptr;
}

int show_list(void *data)
{
    return wtk_show(static_cast<int *>(data));
}

int hide_list(void *data)
{
    return wtk_hide(static_cast<int *>(data));
}

// The pixels a frame style takes up on each side, which the arrow and value window must keep clear
// of. A bevel of 2 gives 2 for a sunken frame and 3 for a raised and sunken one.
int inset_of(int frame_style, int bevel)
{
    switch (frame_style) {
    case WTK_FRAME_LINE:
        return 1;
    case WTK_FRAME_SUNKEN:
    case WTK_FRAME_RAISED:
    case WTK_FRAME_SUNKEN_RAISED:
        return bevel;
    case WTK_FRAME_RAISED_SUNKEN:
        return bevel + 1;
    default:
        return 0;
    }
}

// Puts a button at a place of the selector's own, out of the layout's reach.
void place(Window window, int x, int y, int width, int height)
{
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return;
    WtkObject &o = g_wtk_objects[index];
    o.frozen = 1;
    o.x = x;
    o.y = y;
    // The margin is kept apart from the recorded size and comes off both sides: a place 30 wide
    // with a margin of 2 is stored as 26.
    o.width = width - 2 * o.margin;
    o.height = height - 2 * o.margin;
    wtk_place_window(index);
    if (o.object_class == WTK_CLASS_BUTTON)
        wtk_draw_button(index);
}

// The value window: a label for kinds 0 and 2, a text field for 1 and 3.
Window make_value(Window frame, int kind, const char *text, int x, int y, int width, int height)
{
    if (kind == 1 || kind == 3) {
        int margin = g_wtk_objects[wtk_find_object(frame, WTK_CLASS_CONTAINER, nullptr)].margin;
        wtk_set_arg(WTK_ARG_X, x);
        wtk_set_arg(WTK_ARG_Y, y);
        wtk_set_arg(WTK_ARG_WIDTH, width - 2 * margin);
        wtk_set_arg(WTK_ARG_HEIGHT, height - 2 * margin);
        wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
        int field = wtk_edit_create({static_cast<int>(frame), WTK_FRAME_SUNKEN, 5, 0, text, nullptr});
        // Failure becomes 0, the mark for no window, as in the label branch below.
        return field > 0 ? static_cast<Window>(field) : 0;
    }
    // The label is created without a position or size; place sets both afterwards.
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    int label = wtk_create_button(frame, WTK_BUTTON_PUSH, text);
    if (label <= 0)
        return 0;
    place(static_cast<Window>(label), x, y, width, height);
    return static_cast<Window>(label);
}

// Item buttons stacked one pixel apart in a container; the bottom of the last.
int make_items(Selector *s, Window container, const char *const *texts)
{
    int y = ITEM_INSET;
    for (int i = 0; i < s->count; i++) {
        wtk_set_arg(WTK_ARG_LEFT, ITEM_INSET);
        wtk_set_arg(WTK_ARG_TOP, y);
        wtk_set_arg(WTK_ARG_RIGHT, ITEM_INSET);
        wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
        int item = wtk_create_button(container, WTK_BUTTON_PUSH, texts[i] != nullptr ? texts[i] : "");
        // A failed button leaves its zeroed slots and y as they are, so the next item takes its
        // place on screen.
        if (item <= 0)
            continue;
        Window window = static_cast<Window>(item);
        s->items[i] = window;
        s->records[i] = {s->frame, window};
        wtk_add_callback(window, wtk_selector_pick, wtk_data_of_window(window));
        // The callback gets the address of the list variable in the heap record, not a copy of its
        // value.
        wtk_add_callback(window, hide_list, &s->list);
        const WtkObject &o = g_wtk_objects[wtk_find_object(window, WTK_CLASS_BUTTON, nullptr)];
        // The next top lies below the height, both margins and one free pixel: an item at y = 2
        // with height 20 and margin 3 puts the next at 29.
        y = o.y + o.height + 2 * o.margin + 1;
    }
    // Takes the free pixel off again, so the example above ends at 28. If no button could be made,
    // the result is ITEM_INSET - 1.
    return y - 1;
}

// The list's own items, or a scroll pane holding them and a spacer.
void fill_list(Selector *s, Window list, const char *const *texts, bool scrolled)
{
    if (!scrolled) {
        int bottom = make_items(s, list, texts);
        int index = wtk_find_object(list, WTK_CLASS_CONTAINER, nullptr);
        // An unscrolled list takes the height of its items, so LIST_HEIGHT lasts only for scrolled
        // ones.
        WtkSize size = {g_wtk_objects[index].width, bottom + 1};
        wtk_store_geometry(list, nullptr, &size);
        wtk_place_window(index);
        return;
    }
    WtkMargins margins = {10, 10, 45, 10};
    wtk_set_arg(WTK_ARG_LEFT, ITEM_INSET);
    wtk_set_arg(WTK_ARG_TOP, ITEM_INSET);
    wtk_set_arg(WTK_ARG_RIGHT, ITEM_INSET);
    wtk_set_arg(WTK_ARG_BOTTOM, ITEM_INSET);
    int pane = wtk_pane_create(list, &margins, WTK_PANE_VERTICAL_RIGHT | WTK_PANE_HORIZONTAL_BOTTOM, nullptr);
    // Without a pane the list stays empty and the item slots stay 0.
    if (pane <= 0)
        return;
    s->pane = static_cast<Window>(pane);
    s->page = wtk_pane_add_page(s->pane);
    if (s->page <= 0) {
        // The error value must not stay here, because any page other than 0 is read as a scrolled
        // list.
        s->page = 0;
        return;
    }
    int bottom = make_items(s, static_cast<Window>(s->page), texts);
    wtk_set_arg(WTK_ARG_LEFT, ITEM_INSET);
    wtk_set_arg(WTK_ARG_TOP, bottom + 1);
    // This spacer is not entered in items, so wtk_selector_open does not list it among the allowed
    // windows.
    wtk_create_button(static_cast<Window>(s->page), WTK_BUTTON_PUSH, "");
    wtk_pane_scroll_up(&s->page);
}

}  // namespace

// Returns the frame's window id, also when a later part could not be made; -1 means bad arguments
// or no frame. Kinds 1 and 3 have an editable value, and kinds 2 and 3 may scroll.
int wtk_create_selector(Window parent, int frame_style, int kind, const char *const *texts, int count,
                        int threshold)
{
    if (texts == nullptr || count < 1)
        return -1;
    int frame = wtk_create_container(parent, nullptr, frame_style);
    if (frame <= 0)
        return -1;
    auto *s = static_cast<Selector *>(std::calloc(1, sizeof(Selector)));
    Window *items = static_cast<Window *>(std::calloc(static_cast<size_t>(count), sizeof(Window)));
    auto *records = static_cast<SelectorItem *>(std::calloc(static_cast<size_t>(count), sizeof(SelectorItem)));
    if (s == nullptr || items == nullptr || records == nullptr) {
        std::free(s);
        std::free(items);
        std::free(records);
        // The bare frame is returned without a record, so wtk_selector_open later gives -1 for it
        // and wtk_selector_text null.
        return frame;
    }
    *s = {static_cast<Window>(frame), 0, 0, 0, 0, 0, count, items, records, g_wtk_ext.drop_downs};
    g_wtk_ext.drop_downs = s;
    // A copy, not a reference: the calls below add objects to the table, and the frame's geometry
    // is needed until the list is placed.
    const WtkObject f = g_wtk_objects[wtk_find_object(s->frame, WTK_CLASS_CONTAINER, nullptr)];
    int inset = inset_of(frame_style, f.bevel);
    // The arrow is a square filling the frame's inner height. A frame of 200 by 24 with inset 2
    // gives a side of 20 and puts the arrow at x = 200 - 2 - 20 = 178.
    int side = f.height - 2 * inset;
    int arrow = wtk_create_button(s->frame, WTK_BUTTON_PUSH, "tridown");
    if (arrow > 0) {
        s->arrow = static_cast<Window>(arrow);
        place(s->arrow, f.width - inset - side, inset, side, side);
        // The list does not exist yet; the callback holds the address of the variable that is
        // filled further down.
        wtk_add_callback(s->arrow, show_list, &s->list);
        wtk_add_callback(s->arrow, wtk_selector_open, wtk_data_of_window(s->frame));
    }
    int start = inset + (frame_style == WTK_FRAME_LINE ? 1 : 0);
    // The first text is shown at the start. With the numbers above and start = 2, the width is 200
    // - 2 - 20 - 2 - 1 = 175, which leaves one pixel before the arrow.
    s->value = make_value(s->frame, kind, texts[0], start, start, f.width - inset - side - start - 1,
                          f.height - inset - start);
    // The list is made in the frame's own parent, so the frame's coordinates apply and its bottom
    // edge is the list's top.
    wtk_set_arg(WTK_ARG_X, f.x);
    wtk_set_arg(WTK_ARG_Y, f.y + f.height);
    wtk_set_arg(WTK_ARG_WIDTH, f.width);
    wtk_set_arg(WTK_ARG_HEIGHT, LIST_HEIGHT);
    s->list = wtk_create_container(f.parent_window, nullptr, WTK_FRAME_LINE);
    if (s->list <= 0) {
        // The selector stays usable as a value window; 0 stands for no list.
        s->list = 0;
        return frame;
    }
    // Hidden before it is filled, so the list first appears when the arrow is pressed.
    wtk_hide(&s->list);
    bool scrolled = (kind == 2 || kind == 3) && count >= threshold;
    fill_list(s, static_cast<Window>(s->list), texts, scrolled);
    return frame;
}

int wtk_selector_open(void *data)
{
    Selector *s = find_by_frame(wtk_window_of_data(data));
    if (s == nullptr)
        return -1;
    if (s->page != 0)
        wtk_pane_scroll_up(&s->page);
    std::vector<Window> allowed;
    // Slots of items that could not be made are left out of the filter.
    for (int i = 0; i < s->count; i++)
        if (s->items[i] != 0)
            allowed.push_back(s->items[i]);
    // The pane may be 0 here; the result counts only after the test below has ruled that out.
    int pane = wtk_find_object(s->pane, WTK_CLASS_PANE, nullptr);
    if (s->pane != 0 && wtk_pane_is_frame(pane)) {
        const WtkPaneWords &words = g_wtk_objects[pane].pane;
        // A negative number means that the pane lacks this bar.
        for (int bar : {words.bar1, words.bar2})
            if (bar >= 0)
                allowed.push_back(g_wtk_objects[bar].window);
    }
    WtkInputFilter filter = {0, static_cast<int>(allowed.size()), allowed.data()};
    // From here until wtk_input_filter_end, wtk_wait_action passes over events of windows the
    // filter does not hold.
    wtk_input_filter_set(&filter);
    wtk_repaint(&s->list);
    return 0;
}

int wtk_selector_pick(void *data)
{
    Window item = wtk_window_of_data(data);
    int position = 0;
    Selector *s = find_by_item(item, &position);
    const WtkLabel *chosen = wtk_get_text(item);
    if (s == nullptr || chosen == nullptr)
        return -1;
    const WtkLabel *shown = wtk_get_text(s->value);
    // The position of the shown label is kept and only its text replaced, so the value does not
    // jump; without a label it starts at (0, 0).
    WtkLabel label = {shown != nullptr ? shown->x : 0, shown != nullptr ? shown->y : 0, chosen->text};
    wtk_text_set(s->value, label);
    wtk_input_filter_end();
    return 0;
}

const char *wtk_selector_text(Window frame)
{
    Selector *s = find_by_frame(frame);
    if (s == nullptr)
        return nullptr;
    // Read from the value window, not from a remembered choice. The text belongs to that label, so
    // the caller must not free it.
    const WtkLabel *label = wtk_get_text(s->value);
    return label != nullptr ? label->text : nullptr;
}

// Frees the records but not the windows. The arrow and item callbacks point into these records, so
// no selector button may be pressed afterwards.
void wtk_selectors_reset(void)
{
    while (g_wtk_ext.drop_downs != nullptr) {
        Selector *s = g_wtk_ext.drop_downs;
        // The chain moves on before the record is freed, since next is read from it.
        g_wtk_ext.drop_downs = s->next;
        std::free(s->items);
        std::free(s->records);
        std::free(s);
    }
    g_wtk_ext = WtkExtState();
}
