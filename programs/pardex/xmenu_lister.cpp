// The material-lister window with its fields and the display of the
// selected parts files, and the file check the dialogue entries run first.
#include <cstring>

#include "lister/pdx.h"
#include "lister/vt.h"
#include "programs/pardex/xmenu.h"
#include "support/string.h"
#include "toolkit/wtk.h"

// Lays out the material-lister window, reads its fields back, and checks the report and search
// table files before a dialogue opens. xm_build_matlist_window makes the container, bars and
// status line, then make_body stacks captions and fields, each placed against a widget made
// earlier, so the order of creation is part of the layout. Position settings come before the
// create call they belong to. Field callbacks get the address of the id stored here, not the id
// itself. xm_check_files works on the main window's fields and leaves its result in globals such
// as g_log_open and g_search_table_file.
XmListerWindows g_xm_ml;

// A caption at x 10 below the bottom of above (or lh from the top when
// above is 0), with a field from 10 pixels right of it to 10 inside the
// body's right edge.
static int caption_with_field(int body, int above, const char *key, const char *dflt, const char *text,
                              int *field, WtkCallback fn)
{
    int lh = g_xm_line_height;
    char label[256];
    xm_label_text(key, dflt, nullptr, label);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    // Only the first row passes 0; later rows hang below the caption of the row before.
    if (above == 0) {
        wtk_set_arg(WTK_ARG_TOP, lh);
    } else {
        wtk_set_arg(WTK_ARG_REFERENCE, above);
        wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -lh);
    }
    int caption = xm_make_caption(body, label);
    // RIGHT is set before the reference, so it counts from the body's edge; TOP and
    // LEFT_FROM_RIGHT follow it and count from the caption. Swapping them changes what the offsets
    // mean.
    wtk_set_arg(WTK_ARG_RIGHT, 10);
    wtk_set_arg(WTK_ARG_REFERENCE, caption);
    wtk_set_arg(WTK_ARG_TOP, 0);
    wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, -10);
    *field = xm_make_field(body, text);
    // The callback keeps the address in field, so it must outlive the window; the callers here
    // pass members of the global g_xm_ml.
    wtk_add_callback(wtk_window_of(*field), fn, field);
    // The caption is returned, not the field, because the next row is placed against it.
    return caption;
}

// A field under its caption (half a line height below), edge to edge.
static int field_under(int body, int caption, const char *text, int *field, WtkCallback fn)
{
    wtk_set_arg(WTK_ARG_REFERENCE, caption);
    // Negative offsets leave a gap: with a line height of 13 the field starts 6 pixels below the
    // caption.
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -(g_xm_line_height / 2));
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    *field = xm_make_field(body, text);
    wtk_add_callback(wtk_window_of(*field), fn, field);
    return *field;
}

// Places the sort group beside the lines-per-page column. It reads g_xm_ml.lines_field as a
// reference, so that field must exist first.
static void make_sort_group(int body, int lines_caption)
{
    int lh = g_xm_line_height;
    wtk_set_arg(WTK_ARG_RIGHT, 20);
    wtk_set_arg(WTK_ARG_REFERENCE, lines_caption);
    wtk_set_arg(WTK_ARG_TOP, 0);
    wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, -50);
    // A second reference takes over from here: the left edge still follows the caption, but the
    // bottom is measured against the lines field.
    wtk_set_arg(WTK_ARG_REFERENCE, g_xm_ml.lines_field);
    wtk_set_arg(WTK_ARG_BOTTOM, -10);
    int group = wtk_create_container(wtk_window_of(body), nullptr, WTK_FRAME_NONE);

    char label[256];
    xm_label_text("SORTING", "Sort Mode", nullptr, label);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_TOP, 0);
    int caption = xm_make_caption(group, label);

    const char *const keys[2] = {"FORWARD", "BACKWARD"};
    const char *const defaults[2] = {" forward", " backward"};
    // Each button hands the address of its own mode value to the same callback, which is how
    // xm_set_sort_mode can tell them apart.
    const int *const values[2] = {&g_xm_sort_forward, &g_xm_sort_backward};
    int *const buttons[2] = {&g_xm_ml.forward_button, &g_xm_ml.backward_button};
    for (int i = 0; i < 2; i++) {
        xm_label_text(keys[i], defaults[i], " ", label);
        wtk_set_arg(WTK_ARG_BEVEL, 2);
        wtk_set_arg(WTK_ARG_MARGIN, 3);
        wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
        if (i == 0)
            wtk_set_arg(WTK_ARG_LEFT, 10);
        wtk_set_arg(WTK_ARG_REFERENCE, caption);
        wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -(lh / 2));
        // The backward button stands 30 pixels right of the forward one, whose id the first pass
        // has just stored; the loop cannot run in the other order.
        if (i == 1) {
            wtk_set_arg(WTK_ARG_REFERENCE, g_xm_ml.forward_button);
            wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, -30);
        }
        *buttons[i] = wtk_create_button(wtk_window_of(group), WTK_BUTTON_RADIO, label);
        wtk_add_callback(wtk_window_of(*buttons[i]), xm_set_sort_mode, const_cast<int *>(values[i]));
    }
    wtk_set_toggle(wtk_window_of(g_xm_ml.forward_button), 1);
}

// Hangs the two selection buttons and the display frame below the format field, which must already
// be there.
static void make_parts_file_choice(int body)
{
    int lh = g_xm_line_height;
    char label[256];
    xm_label_text("PFLABEL", "Part File Selection:", nullptr, label);
    wtk_set_arg(WTK_ARG_BEVEL, 0);
    wtk_set_arg(WTK_ARG_MARGIN, 0);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_REFERENCE, g_xm_ml.format_field);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -(2 * lh));
    wtk_set_arg(WTK_ARG_BOTTOM, -4 * lh);
    int caption = wtk_create_button(wtk_window_of(body), WTK_BUTTON_PUSH, label);

    xm_label_text("PFSSTAB", " Select from Search Table", " ", label);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_REFERENCE, caption);
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -(lh / 2));
    // The cast drops the fraction before the sign is applied: at line height 13, 2.35 * 13 = 30.55
    // gives -30.
    wtk_set_arg(WTK_ARG_BOTTOM, -static_cast<int>(2.35 * lh));
    g_xm_ml.select_table_button = xm_make_push_button(body, label, xm_pf_select_from_table, &g_xm_pf.ml_box);

    xm_label_text("PFSIND", " Select individual", " ", label);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_REFERENCE, g_xm_ml.select_table_button);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -static_cast<int>(0.75 * lh));
    wtk_set_arg(WTK_ARG_BOTTOM, -static_cast<int>(2.6 * lh));
    g_xm_ml.select_individual_button =
        xm_make_push_button(body, label, xm_pf_select_individual, &g_xm_pf.ml_selector);

    wtk_set_arg(WTK_ARG_RIGHT, 15);
    wtk_set_arg(WTK_ARG_BOTTOM, lh);
    // Two references in turn: the frame's left edge follows the table button, its top follows the
    // format field.
    wtk_set_arg(WTK_ARG_REFERENCE, g_xm_ml.select_table_button);
    wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, -30);
    wtk_set_arg(WTK_ARG_REFERENCE, g_xm_ml.format_field);
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -static_cast<int>(2.5 * lh));
    g_xm_ml.pf_display = wtk_create_container(wtk_window_of(body), nullptr, WTK_FRAME_LINE);
}

static void make_body(int body)
{
    char lines[16];
    // Sixteen bytes hold any 32-bit int, which needs at most 11 characters and the terminator.
    STR_FORMAT(lines, "%d", g_lines_per_page);
    int output = caption_with_field(body, 0, "MATLIST_FILE", "Matlist Output", g_ml_output_file,
                                    &g_xm_ml.output_field, xm_set_matlist_output);
    int inputs = caption_with_field(body, output, "MATLIST_IN", "Matlist Input Files", "", &g_xm_ml.inputs_field,
                                    xm_set_matlist_inputs);
    int header = caption_with_field(body, inputs, "OUTPUT_HEADER", "Output Header Line", "", &g_xm_ml.header_field,
                                    xm_set_header_line);

    int lh = g_xm_line_height;
    char label[256];
    xm_label_text("FORMAT", "Format Specification", nullptr, label);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_REFERENCE, header);
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -(2 * lh));
    int format = xm_make_caption(body, label);
    xm_init_format_key();
    field_under(body, format, "", &g_xm_ml.format_field, xm_set_format_key);

    xm_label_text("LINES", "Lines per Page", nullptr, label);
    wtk_set_arg(WTK_ARG_REFERENCE, format);
    // Offset 0 from the format caption puts both captions on one row.
    wtk_set_arg(WTK_ARG_TOP, 0);
    wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, -30);
    int lines_caption = xm_make_caption(body, label);
    field_under(body, lines_caption, lines, &g_xm_ml.lines_field, xm_set_lines_per_page);

    // Both calls come last because they use lines_field and format_field as references.
    make_sort_group(body, lines_caption);
    make_parts_file_choice(body);
}

// Needs the work area, header height and line height that open_application_window sets, so it runs
// after it. The window ends up hidden; xm_show_if_log_open brings it up.
void xm_build_matlist_window(void)
{
    int lh = g_xm_line_height;
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    wtk_set_arg(WTK_ARG_TOP, g_xm_header_height + 1);
    wtk_set_arg(WTK_ARG_BOTTOM, 0);
    g_xm_ml.window = wtk_create_container(wtk_window_of(g_xm.work_area), nullptr, WTK_FRAME_NONE);

    char caption[256];
    static char exit_label[80], help_label[80], start_label[256];
    xm_label_text("MATLIST", "material lister", nullptr, caption);
    xm_label_text("EXIT", " Exit ", " ", exit_label);
    xm_label_text("MAIN_HELP", "", " ", help_label);
    xm_label_text("START", "", " ", start_label);
    int top[2] = {};
    int top_bar = xm_make_top_bar(g_xm_ml.window, caption, exit_label, help_label, top);
    // The ids come back in label order: top[0] is Exit, top[1] is Help.
    wtk_add_callback(wtk_window_of(top[0]), xm_hide, &g_xm_ml.window);
    // The topic box is built later, in xm_build_help_box, so its address is passed here and not
    // its present value.
    wtk_add_callback(wtk_window_of(top[1]), xm_help, &g_xm.topic_box);

    const char *const start[1] = {start_label};
    int bottom_bar = xm_make_bottom_bar(g_xm_ml.window, 1, start, &g_xm_ml.start_button);
    wtk_add_callback(wtk_window_of(g_xm_ml.start_button), xm_matlist_start, &g_xm_ml.window);

    wtk_set_arg(WTK_ARG_BG, static_cast<int>(wtk_palette_row_pixel(WTK_ROW_MAIN_DARK)));
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_TOP, lh / 2);
    wtk_set_arg(WTK_ARG_BOTTOM, lh / 2);
    // The status line ends 30 pixels left of the start button, so the button bar has to be made
    // first.
    wtk_set_arg(WTK_ARG_REFERENCE, g_xm_ml.start_button);
    wtk_set_arg(WTK_ARG_RIGHT_FROM_LEFT, -30);
    g_xm_ml.status_line = wtk_create_container(wtk_window_of(bottom_bar), nullptr, WTK_FRAME_LINE);

    make_body(xm_make_body(g_xm_ml.window, top_bar, bottom_bar));
    wtk_hide(&g_xm_ml.window);
}

// The text of a field (or button), the empty text when it has none.
void xm_field_text(int window, char *buf, std::size_t capacity)
{
    const WtkLabel *label = wtk_get_text(wtk_window_of(window));
    const char *text = label != nullptr && label->text != nullptr ? label->text : "";
    // A text too long for buf comes back empty rather than cut, so callers cannot tell it from an
    // empty field.
    if (str_copy_sized(buf, text, capacity, __FILE__, __LINE__) == nullptr && capacity > 0)
        buf[0] = '\0';
}

// Runs as the callback of the search field and as the first callback of both dialogue buttons. It
// returns 0 on every path; xm_show_if_log_open learns the outcome from g_log_open.
int xm_check_files(void *search_field)
{
    // Once a log is open the report field is no longer read, so later edits to it have no effect
    // here.
    if (g_log_open == 0) {
        char report[256];
        xm_field_text(g_xm.report_field, report);
        // An empty report name is no error: nothing is opened and the table is still handled. A
        // failed open stops before the table is touched.
        if (report[0] != '\0' && xm_open_report_file(report) != 0) {
            xm_show_message("NOREPORTFILE");
            return 0;
        }
    }
    char table[256];
    xm_field_text(*static_cast<int *>(search_field), table);
    str_trim(table);
    // The global is replaced even by an empty name, and then no table is loaded.
    STR_COPY(g_search_table_file, table);
    if (g_search_table_file[0] != '\0') {
        int status = 0;
        // A failed load does not end the check: the user acknowledges the message, then the parts
        // files are scanned all the same.
        vt_load(g_search_table_file, &status);
        if (status != 0)
            xm_show_message_wait("NOSEAFILE");
    }
    pdx_scan_parts_files();
    return 0;
}
