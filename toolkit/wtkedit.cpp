// Text fields: creation, and a minimal editing entry that ends at once
// and runs the field's callbacks, until the editing loop is built.
#include "toolkit/wtkedit.h"

#include <cstring>

#include "support/string.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"

int wtk_edit_create(WtkEditSpec spec)
{
    Window parent = static_cast<Window>(static_cast<unsigned int>(spec.parent));
    int p = wtk_find_object(parent, WTK_CLASS_CONTAINER, nullptr);
    if (p < 0)
        return -1;
    int index = wtk_create_object(p, WTK_CLASS_FIELD, nullptr);
    if (index < 0)
        return -1;
    g_wtk_objects[index].field.max_length = WTK_EDIT_MAX_LENGTH;
    int font = g_wtk_font_current;
    Window window = wtk_create_window(index, parent, g_wtk_objects[index].margin);
    if (window == 0)
        return -1;
    WtkObject *o = &g_wtk_objects[index];
    o->mask[0] &= ~(1u << WTK_ARG_CENTRE_X);
    WtkLabel label = {spec.text_x, spec.text_y, const_cast<char *>(spec.text)};
    if (spec.text != nullptr && std::strchr(spec.text, '\n') != nullptr) {
        o->field.edit_mode = 1;
        o->mask[0] &= ~(1u << WTK_ARG_CENTRE_Y);
        label.x = 10;
        label.y = static_cast<int>(1.5 * g_wtk_line_height);
    }
    wtk_x_set_window_border(window, o->border);
    wtk_x_select_input(window, KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                   EnterWindowMask | LeaveWindowMask | ExposureMask);
    o->frame_style = static_cast<unsigned char>(spec.frame_style);
    if (label.y < g_wtk_line_height)
        label.y = g_wtk_line_height;
    if (o->field.edit_mode == 0)
        wtk_place_label(window, &label);
    if (label.x < spec.frame_style)
        label.x += spec.frame_style;
    if (!g_wtk_defer_drawing) {
        wtk_draw_text(window, label.x, label.y, spec.text, o->font);
        wtk_draw_frame(index);
    }
    wtk_x_define_cursor(window, g_wtk_cursor_text);
    wtk_set_label(index, &label);
    o = &g_wtk_objects[index];
    if (spec.text != nullptr) {
        int size[2];
        wtk_text_extent(spec.text, size);
        o->field.text_size = static_cast<int>(std::strlen(spec.text)) + 1;
        o->field.text_right = size[0] + label.x;
        o->field.text_bottom = size[1] + label.y;
    }
    wtk_select_font(font);
    return static_cast<int>(window);
}

int wtk_edit_run(int index, XEvent *event, int modal)
{
    (void)modal;
    if (index < 0 || index >= g_wtk_object_count)
        return 0;
    wtk_note_event(event);
    const WtkObject &o = g_wtk_objects[index];
    int count = o.callback_count;
    WtkCallback fns[WTK_MAX_CALLBACKS];
    void *data[WTK_MAX_CALLBACKS];
    for (int i = 0; i < count; i++) {
        fns[i] = o.callback_fn[i];
        data[i] = o.callback_data[i];
    }
    int result = 0;
    for (int i = 0; i < count; i++) {
        if (fns[i] == nullptr)
            continue;
        result = fns[i](data[i]);
        if (result < 0)
            break;
    }
    return result;
}
