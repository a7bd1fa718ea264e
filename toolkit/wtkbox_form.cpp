// Form boxes: a fixed-size box of push buttons and captioned text fields,
// each caption directly above its field.
#include <cstring>
#include <vector>

#include "toolkit/wtkbox.h"
#include "toolkit/wtkbutton.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkedit.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkshell.h"

// A caption container 1.5 line heights high ending at the item's y, and
// the text field under it, its top edge 2 pixels inside the caption's
// bottom edge (code 4 with 2). The field's window.
static int create_captioned_field(Window box, const WtkFormItem &item)
{
    // The caption text sits one line height down in a container 1.5 lines high. With l = 20 and
    // item.y = 100 the container runs from y 70 to y 100 and the text's y inside it is 20.
    int l = g_wtk_font.line_height;
    int margin = g_wtk_objects[wtk_find_object(box, WTK_CLASS_CONTAINER, nullptr)].margin;
    WtkLabel caption = {margin, l, const_cast<char *>(item.label)};
    wtk_set_arg(WTK_ARG_X, item.x);
    wtk_set_arg(WTK_ARG_Y, static_cast<int>(item.y - 1.5 * l));
    wtk_set_arg(WTK_ARG_WIDTH, item.width);
    wtk_set_arg(WTK_ARG_HEIGHT, static_cast<int>(1.5 * l));
    int caption_window = wtk_create_container(box, &caption, WTK_FRAME_NONE);
    if (caption_window < 0)
        return -1;
    wtk_set_arg(WTK_ARG_BG, static_cast<int>(item.bg));
    wtk_set_arg(WTK_ARG_WIDTH, item.width);
    wtk_set_arg(WTK_ARG_HEIGHT, item.height);
    wtk_set_arg(WTK_ARG_X, item.x);
    // The limit is exact: with l = 16 a height of 31 sets this code and a height of 32 does not.
    if (item.height < 2 * l)
        wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    wtk_set_arg(WTK_ARG_REFERENCE, caption_window);
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, 2);
    return wtk_edit_create({static_cast<int>(box), WTK_FRAME_SUNKEN, 10, 0, nullptr, nullptr});
}

// Only the background and the label of the item are read here; its x, y, width and height have no
// effect on a button. The foreground was set by the loop in wtk_create_form_box.
static int create_form_button(Window box, const WtkFormItem &item)
{
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    wtk_set_arg(WTK_ARG_BG, static_cast<int>(item.bg));
    return wtk_create_button(box, WTK_BUTTON_PUSH, item.label);
}

// Title as the box's message and its window's name; the box stays hidden,
// never mapped until a program shows it.
static void set_title(int box, const char *title)
{
    wtk_box_take_message(box, title);
    wtk_hide(&box);
    wtk_shell_set_box_title(wtk_window_of(box), title);
}

// Returns the box's window, or -1 when the parent is no container or the box record cannot be
// made. Each field or button gets its own window, or -1, in items[i].window, and one that fails
// does not fail the box.
int wtk_create_form_box(Window parent, const char *title, int frame_style, int count, WtkFormItem *items)
{
    int p = wtk_find_object(parent, WTK_CLASS_CONTAINER, nullptr);
    if (p < 0)
        return -1;
    int saved_defer = g_wtk_event.defer_drawing;
    // Painting is put off while the box is built. The old value is put back rather than 0, so a
    // caller that was already deferring goes on doing so; every return below this line has to
    // restore it.
    g_wtk_event.defer_drawing = 1;
    int index = wtk_box_create(p, frame_style, 1);
    if (index < 0) {
        g_wtk_event.defer_drawing = saved_defer;
        return -1;
    }
    Window box = g_wtk_objects[index].window;
    // The windows handed to the input filter: the main window, the box and, from the loop, each
    // item that was made.
    std::vector<Window> allowed{g_wtk_osd.main_window, box};
    int longest = 0, buttons = 0;
    for (int i = 0; i < count && items != nullptr; i++) {
        WtkFormItem &item = items[i];
        if (item.kind != WTK_FORM_FIELD && item.kind != WTK_FORM_BUTTON)
            continue;
        wtk_set_arg(WTK_ARG_FG, static_cast<int>(item.fg));
        if (item.kind == WTK_FORM_FIELD) {
            item.window = create_captioned_field(box, item);
        } else {
            item.window = create_form_button(box, item);
            int length = item.label != nullptr ? static_cast<int>(std::strlen(item.label)) : 0;
            if (length > longest)
                longest = length;
            buttons++;
        }
        if (item.window < 0)
            continue;
        allowed.push_back(wtk_window_of(item.window));
        wtk_box_add_callbacks(item.window, item.callback_count, item.callback_fn, item.callback_data);
    }
    index = wtk_find_object(box, WTK_CLASS_CONTAINER, nullptr);
    wtk_input_filter_attach(index, 0, allowed.data(), static_cast<int>(allowed.size()));
    WtkObject &o = g_wtk_objects[index];
    int cw = g_wtk_font.char_width;
    // Sizes follow the longest button label. With longest = 6, two buttons, a character width of 8
    // and a bevel of 2, min_width is 8 * 2 * 8 + 8 = 136 and item_width is 7 * 8 + 4 = 60.
    o.container.min_width = (longest + 2) * buttons * cw + 2 * o.bevel * buttons;
    o.container.item_width = (longest + 1) * cw + 2 * o.bevel;
    wtk_buttons_widen_centre(box);
    g_wtk_objects[index].mask[1] |= 1u << WTK_ARG_MARK;
    // Comes after the items and widths because taking the message also gives the buttons their
    // places.
    set_title(static_cast<int>(box), title);
    g_wtk_event.defer_drawing = saved_defer;
    return static_cast<int>(box);
}
