// Message boxes: a hidden container with a row of push buttons and an input
// filter, shown modally with a message above the buttons.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/string.h"
#include "toolkit/wtkbutton.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpalette.h"

enum { MAX_BOX_BUTTONS = 4 };

static bool is_box(int index)
{
    return index >= 0 && index < g_wtk_object_count && g_wtk_objects[index].object_class == WTK_CLASS_CONTAINER;
}

static int separator_y(const WtkObject &box)
{
    return box.height - g_wtk_line_height - box.container.item_height - box.margin - box.bevel;
}

int wtk_separator_callback(void *data)
{
    Window window = static_cast<Window>(reinterpret_cast<std::uintptr_t>(data));
    int index = wtk_find_object(window, WTK_CLASS_CONTAINER, nullptr);
    if (index < 0)
        return 0;
    const WtkObject &box = g_wtk_objects[index];
    int y = separator_y(box);
    const int rows[3] = {WTK_ROW_MAIN_DARK, WTK_ROW_MAIN_BG, WTK_ROW_MAIN_LIGHT};
    for (int i = 0; i < 3; i++) {
        wtk_x_set_foreground(g_wtk_palette[rows[i]].pixel);
        wtk_x_draw_line(box.window, 0, y + i, box.width, y + i);
    }
    wtk_x_set_foreground(box.fg);
    return 0;
}

int wtk_create_message_box(Window parent, const char *message, int frame_style, int count, WtkButtonSpec *specs)
{
    int p = wtk_find_object(parent, WTK_CLASS_CONTAINER, nullptr);
    if (p < 0)
        return -1;
    if (count > MAX_BOX_BUTTONS)
        count = MAX_BOX_BUTTONS;
    g_wtk_pending_args[0].mask &= ~0x1FEu;  // edge codes 1 to 8
    wtk_set_arg(WTK_ARG_X, 10);
    wtk_set_arg(WTK_ARG_Y, 10);
    wtk_set_arg(WTK_ARG_WIDTH, 100);
    wtk_set_arg(WTK_ARG_HEIGHT, 14 * g_wtk_line_height);
    int index = wtk_create_object(p, WTK_CLASS_CONTAINER, nullptr);
    if (index < 0)
        return -1;
    Window box = wtk_create_window(index, parent, 2 * g_wtk_objects[index].margin);
    if (box == 0)
        return -1;
    WtkObject *o = &g_wtk_objects[index];
    o->border = o->fg;
    wtk_x_set_window_border(box, o->fg);
    o->frame_style = static_cast<unsigned char>(frame_style);
    o->container.radio = -1;
    o->container.linked = -1;
    o->container.pane = -1;
    int saved_defer = g_wtk_defer_drawing;
    g_wtk_defer_drawing = 1;
    std::vector<Window> allowed{box};
    int longest = 0;
    for (int i = 0; i < count && specs != nullptr; i++) {
        wtk_set_arg(WTK_ARG_FG, static_cast<int>(specs[i].fg));
        wtk_set_arg(WTK_ARG_BG, static_cast<int>(specs[i].bg));
        wtk_set_arg(WTK_ARG_CENTRE_X, 1);
        wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
        int button = wtk_create_button(box, WTK_BUTTON_PUSH, specs[i].label);
        specs[i].window = button;
        if (button < 0)
            continue;
        allowed.push_back(static_cast<Window>(button));
        for (int c = 0; c < specs[i].callback_count && c < WTK_MAX_CALLBACKS; c++)
            wtk_add_callback(static_cast<Window>(button), specs[i].callback_fn[c], specs[i].callback_data[c]);
        int length = specs[i].label != nullptr ? static_cast<int>(std::strlen(specs[i].label)) : 0;
        if (length > longest)
            longest = length;
    }
    index = wtk_find_object(box, WTK_CLASS_CONTAINER, nullptr);
    wtk_input_filter_attach(index, 0, allowed.data(), static_cast<int>(allowed.size()));
    o = &g_wtk_objects[index];
    int cw = g_wtk_char_width, b = o->bevel, m = o->margin;
    o->container.item_width = cw * (longest + 1) + 2 * b + 2 * m;
    o->container.bitmap_height = 0;
    o->container.min_width = cw * count * (longest + 2) + 2 * b * count + 2 * m * count;
    wtk_buttons_widen_centre(box);
    int variable = static_cast<int>(box);
    WtkShowRequest request = {variable, message, -1, -1};
    wtk_show_box(request);
    g_wtk_defer_drawing = saved_defer;
    wtk_hide(&variable);
    if (g_wtk_emulate_backing_store)
        wtk_add_callback(box, wtk_separator_callback, reinterpret_cast<void *>(static_cast<std::uintptr_t>(box)));
    return variable;
}

// Sizes the box to the message and stores the message as its label.
static void fit_message(int index, const char *message)
{
    WtkObject &o = g_wtk_objects[index];
    int size[2];
    wtk_text_extent(message, size);
    bool fixed = (o.mask[1] & (1u << WTK_ARG_MARK)) != 0;
    if (!fixed) {
        int width = 3 * g_wtk_char_width + size[0];
        o.width = width < o.container.min_width ? o.container.min_width : width;
        o.container.item_height = static_cast<int>(1.1 * g_wtk_line_height + 2 * (o.bevel + o.margin));
        o.height = size[1] + 3 * g_wtk_line_height + o.container.item_height;
        wtk_x_resize_window(o.window, o.width, o.height);
    }
    if (o.label != nullptr) {
        std::free(o.label->text);
        std::free(o.label);
        o.label = nullptr;
    }
    WtkLabel label = {(o.width - size[0]) / 2, 2 * g_wtk_line_height, const_cast<char *>(message)};
    wtk_set_label(index, &label);
}

// Clears the box, spreads its buttons under the message and draws it all.
static void paint_box(int index, long text_pixel)
{
    WtkObject *o = &g_wtk_objects[index];
    Window window = o->window;
    wtk_x_clear_window(window);
    wtk_draw_frame(index);
    int y = separator_y(*o) + g_wtk_line_height / 2;
    wtk_distribute_children(window, y);
    o = &g_wtk_objects[index];
    if (o->label != nullptr) {
        wtk_x_set_background(o->bg);
        wtk_x_set_foreground(text_pixel > 0 ? static_cast<unsigned long>(text_pixel) : o->fg);
        wtk_draw_text(window, o->label->x, o->label->y, o->label->text, o->font);
        wtk_x_set_foreground(o->fg);
    }
    wtk_separator_callback(reinterpret_cast<void *>(static_cast<std::uintptr_t>(window)));
}

void wtk_show_box(WtkShowRequest request)
{
    Window box = static_cast<Window>(static_cast<unsigned int>(request.box));
    int index = wtk_find_object(box, WTK_CLASS_CONTAINER, nullptr);
    if (g_wtk_object_count == 0 || !g_wtk_main_loop_running || !is_box(index) ||
        g_wtk_objects[index].container.item_height == 0)
        return;
    int saved_defer = g_wtk_defer_drawing;
    g_wtk_defer_drawing = 1;
    int font = g_wtk_font_current;
    wtk_select_font(g_wtk_objects[index].font);
    const WtkObject &o = g_wtk_objects[index];
    const char *shown = o.label != nullptr ? o.label->text : nullptr;
    if (shown == nullptr || request.message == nullptr || std::strcmp(shown, request.message) != 0) {
        fit_message(index, request.message);
        if (request.border_pixel > 0)
            wtk_x_set_window_border(box, static_cast<unsigned long>(request.border_pixel));
        wtk_x_lower_window(box);
        if (!g_wtk_objects[index].shown)
            wtk_x_map_window(box);
    }
    wtk_select_font(font);
    int variable = request.box;
    wtk_center_popup(&variable);
    wtk_show(&variable);
    g_wtk_defer_drawing = saved_defer;
    index = wtk_find_object(box, WTK_CLASS_CONTAINER, nullptr);
    if (index >= 0)
        paint_box(index, request.text_pixel);
    wtk_x_flush();
    wtk_x_sync();
}
