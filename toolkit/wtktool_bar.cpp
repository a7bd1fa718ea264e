// Button bars: a container with a row of buttons, the first at its left
// edge, the last right-aligned and the others following one another.
#include "toolkit/wtkfont.h"
#include "toolkit/wtktool.h"

// Lays out a row of buttons by attaching each to an edge of the bar or to its left neighbour.
// wtk_buttonbar_init fills a spec with defaults that the caller may change before
// wtk_buttonbar_create makes the container and its buttons. Both that call and the application
// window use wtk_bar_button, which turns a place into position arguments and creates one button.
int wtk_bar_button(Window bar, int kind, const char *label, int place, int bevel, int margin, int inset,
                   int previous)
{
    wtk_set_arg(WTK_ARG_BEVEL, bevel);
    wtk_set_arg(WTK_ARG_MARGIN, margin);
    if (place == WTK_BAR_FIRST)
        wtk_set_arg(WTK_ARG_LEFT, bevel);
    if (place == WTK_BAR_LAST) {
        wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, 0);
        wtk_set_arg(WTK_ARG_RIGHT, inset);
    }
    wtk_set_arg(WTK_ARG_TOP, bevel);
    wtk_set_arg(WTK_ARG_BOTTOM, inset);
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    if (place == WTK_BAR_MIDDLE) {
        wtk_set_arg(WTK_ARG_REFERENCE, previous);
        wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, -10);
    }
    return wtk_create_button(bar, kind, label != nullptr ? label : "");
}

int wtk_buttonbar_init(WtkButtonBarSpec *spec)
{
    *spec = WtkButtonBarSpec{};
    // The default height is two text lines and 12 pixels: 42 for a line height of 15.
    spec->height = 2 * g_wtk_font.line_height + 12;
    spec->bevel_width = 3;
    spec->margin = 3;
    spec->frame_style = WTK_FRAME_RAISED;
    spec->height_attr = WTK_ARG_HEIGHT;
    spec->count = 2;
    spec->kind = WTK_BUTTON_PUSH;
    spec->labels[0] = "Quit";
    spec->labels[1] = "Help";
    return spec->height;
}

int wtk_buttonbar_create(WtkButtonBarSpec *spec)
{
    // The count is also the index range of labels and buttons, so it is held between 0 and
    // WTK_BAR_MAX_BUTTONS.
    int count = spec->count < 0 ? 0 : (spec->count > WTK_BAR_MAX_BUTTONS ? WTK_BAR_MAX_BUTTONS : spec->count);
    int inset = 2 * spec->margin + spec->bevel_width;
    wtk_set_arg(spec->height_attr, spec->height);
    WtkLabel caption = {0, 0, const_cast<char *>(spec->caption)};
    // When the container fails, -1 is returned before any button is made.
    int bar = wtk_create_container(wtk_window_of(spec->parent), &caption, spec->frame_style);
    if (bar <= 0)
        return -1;
    Window window = wtk_window_of(bar);
    int b = spec->bevel_width, m = spec->margin;
    // A single button takes only the right-aligned place below; the left one is used from two
    // buttons up.
    if (count >= 2)
        spec->buttons[0] = wtk_bar_button(window, spec->kind, spec->labels[0], WTK_BAR_FIRST, b, m, inset, 0);
    if (count >= 1)
        spec->buttons[count - 1] =
            wtk_bar_button(window, spec->kind, spec->labels[count - 1], WTK_BAR_LAST, b, m, inset, 0);
    // Runs from left to right because each button refers to the one before it. With four buttons
    // it makes 1 and 2, starting from button 0 made above.
    for (int i = 1; i + 1 < count; i++)
        spec->buttons[i] =
            wtk_bar_button(window, spec->kind, spec->labels[i], WTK_BAR_MIDDLE, b, m, inset, spec->buttons[i - 1]);
    if (count > 2 && spec->keep_sizes == 0)
        wtk_align_buttons(b, b, count, spec->buttons);
    return bar;
}
