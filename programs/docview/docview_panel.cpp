// The search panel at the bottom of the work area (search button, arrows,
// title line, status line), the pane container above it and the search
// box.
#include "programs/docview/docview.h"
#include "support/string.h"
#include "toolkit/wtk.h"

// Lays out the lower part of the work area and the search box. Geometry and colours are gathered
// with wtk_set_arg and used by the create call that follows, so each group of arguments must
// directly precede its own widget. Most widgets are placed against one made earlier, which fixes
// the order: search button, left arrow, right arrow, title line, status line, and the pane
// container after the panel. The search box hides itself through its buttons, and OK also starts
// dv_search.
static int pixel(int row)
{
    return static_cast<int>(g_wtk_palette[row].pixel);
}

static int open_search_callback(void *data)
{
    return dv_open_search(data);
}

// The callback data is the address of the window number, not the number itself, so the number is
// read only when the button is pressed.
static int hide_callback(void *window)
{
    return wtk_hide(static_cast<int *>(window));
}

// An arrow button in the panel, 3 characters wide, left of distance
// beyond the reference's right edge.
static int create_arrow(int kind, int reference, int distance, WtkCallback step)
{
    int cw = g_dv_windows.char_width;
    wtk_set_arg(WTK_ARG_BEVEL, 2);
    wtk_set_arg(WTK_ARG_MARGIN, 2);
    wtk_set_arg(WTK_ARG_TOP, 6);
    wtk_set_arg(WTK_ARG_BOTTOM, 6);
    wtk_set_arg(WTK_ARG_REFERENCE, reference);
    // Negative offsets lie beyond the reference's right edge. With distance 20 and characters 8
    // pixels wide the arrow runs from -20 to -44, which makes it 24 pixels wide.
    wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, -distance);
    wtk_set_arg(WTK_ARG_RIGHT, -distance - 3 * cw);
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    int arrow = wtk_create_button(wtk_window_of(g_dv_windows.search_panel), kind, nullptr);
    wtk_add_callback(wtk_window_of(arrow), step, nullptr);
    return arrow;
}

// A line of text in the panel, 20 pixels right of the reference.
static void line_args(int reference)
{
    wtk_set_arg(WTK_ARG_BG, pixel(WTK_ROW_MAIN_BG));
    wtk_set_arg(WTK_ARG_FG, pixel(WTK_ROW_MAIN_FG));
    wtk_set_arg(WTK_ARG_TOP, 5);
    wtk_set_arg(WTK_ARG_BOTTOM, 5);
    wtk_set_arg(WTK_ARG_REFERENCE, reference);
    wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, -20);
    wtk_set_arg(WTK_ARG_EQUAL_WIDTHS, 1);
    wtk_set_arg(WTK_ARG_BEVEL, 1);
}

void dv_create_search_bar(void)
{
    DvWindows &w = g_dv_windows;
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    wtk_set_arg(WTK_ARG_BOTTOM, 0);
    // Room for two text lines with 4 extra pixels each: a line height of 16 puts the panel's top
    // 40 pixels above the bottom.
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, 2 * (w.line_height + 2 + 2));
    wtk_set_arg(WTK_ARG_EQUAL_WIDTHS, 1);
    wtk_set_arg(WTK_ARG_BEVEL, 1);
    w.search_panel = wtk_create_container(wtk_window_of(w.work_area), nullptr, WTK_FRAME_LINE);

    wtk_set_arg(WTK_ARG_BEVEL, 2);
    wtk_set_arg(WTK_ARG_MARGIN, 2);
    wtk_set_arg(WTK_ARG_LEFT, 6);
    wtk_set_arg(WTK_ARG_TOP, 6);
    wtk_set_arg(WTK_ARG_BOTTOM, 6);
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    w.search_button = wtk_create_button(wtk_window_of(w.search_panel), WTK_BUTTON_PUSH, dv_msg("MAIN_SEARCH"));
    wtk_add_callback(wtk_window_of(w.search_button), open_search_callback, nullptr);

    w.left_arrow = create_arrow(WTK_BUTTON_ARROW_LEFT, w.search_button, 20, dv_show_prev_hit);
    w.right_arrow = create_arrow(WTK_BUTTON_ARROW_RIGHT, w.left_arrow, 10, dv_show_next_hit);

    // The title line gets a fixed width, while the status line below gets a right edge instead and
    // so takes the space that is left.
    wtk_set_arg(WTK_ARG_WIDTH, 300);
    line_args(w.right_arrow);
    w.title_line = wtk_create_container(wtk_window_of(w.search_panel), nullptr, WTK_FRAME_LINE);

    wtk_set_arg(WTK_ARG_RIGHT, 20);
    line_args(w.title_line);
    w.status_line = wtk_create_container(wtk_window_of(w.search_panel), nullptr, WTK_FRAME_LINE);

    wtk_set_arg(WTK_ARG_BEVEL, 2);
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    wtk_set_arg(WTK_ARG_TOP, 0);
    // The container ends where the panel begins, so the panel must exist by now.
    wtk_set_arg(WTK_ARG_REFERENCE, w.search_panel);
    wtk_set_arg(WTK_ARG_BOTTOM_FROM_TOP, 0);
    wtk_set_arg(WTK_ARG_EQUAL_WIDTHS, 1);
    w.pane_container = wtk_create_container(wtk_window_of(w.work_area), nullptr, WTK_FRAME_LINE);
}

static WtkFormItem form_item(int kind, const char *label)
{
    WtkFormItem item{};
    item.fg = g_wtk_palette[WTK_ROW_MAIN_FG].pixel;
    item.bg = g_wtk_palette[WTK_ROW_MAIN_BG].pixel;
    item.kind = kind;
    item.label = label;
    return item;
}

void dv_create_search_box(void)
{
    DvWindows &w = g_dv_windows;
    // Static, because the form items point to these buffers and the texts must outlast this
    // function.
    static char ok_label[DV_TEXT_BUFFER_SIZE];
    static char caption[DV_SEARCH_CAPTION_SIZE];
    STR_FORMAT(ok_label, " %s ", dv_msg("OK_WORD"));
    STR_COPY(caption, dv_msg("SEARCH_REQUEST"));
    WtkFormItem items[3] = {form_item(WTK_FORM_BUTTON, ok_label), form_item(WTK_FORM_BUTTON, dv_msg("ABORT_WORD")),
                            form_item(WTK_FORM_FIELD, caption)};
    // Hiding comes before the search in the list. The box's address can be given although its
    // number is only assigned further down, because g_dv_windows is global and the callback reads
    // the number later.
    items[0].callback_count = 2;
    items[0].callback_fn[0] = hide_callback;
    items[0].callback_data[0] = &w.search_box;
    items[0].callback_fn[1] = dv_search;
    items[1].callback_count = 1;
    items[1].callback_fn[0] = hide_callback;
    items[1].callback_data[0] = &w.search_box;
    // The field starts 10 pixels in and is 370 wide, which leaves 20 pixels at the right of the
    // 400 wide box.
    items[2].x = 10;
    items[2].y = 2 * w.line_height;
    items[2].width = 370;
    items[2].height = static_cast<int>(1.8 * w.line_height);
    wtk_set_arg(WTK_ARG_WIDTH, 400);
    wtk_set_arg(WTK_ARG_HEIGHT, 9 * w.line_height);
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    w.search_box = wtk_create_form_box(wtk_window_of(w.main_window), "", WTK_FRAME_RAISED, 3, items);
    // The create call leaves each item's window number in the array, which is local, so the
    // numbers are saved here. dv_search later reads the input through search_field.
    w.search_ok = items[0].window;
    w.search_abort = items[1].window;
    wtk_set_close_button(wtk_window_of(w.search_box), wtk_window_of(w.search_abort));
    wtk_set_box_title(wtk_window_of(w.search_box), dv_msg("MAIN_SEARCH"));
    w.search_field = items[2].window;
}

int dv_open_search(void *)
{
    wtk_show(&g_dv_windows.search_box);
    return 0;
}
