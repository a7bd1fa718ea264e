// The parts-file editor's three windows, built hidden with one place and
// size: the editor window, the creation window and the record window; and
// the state of the operation in progress.
#include "programs/pardex/xmenu.h"
#include "support/string.h"
#include "toolkit/wtk.h"

// Lays out the editor's windows and guards against two operations running at once.
// pfe_build_windows needs an existing work area; it fills g_pfe with window ids, and the callbacks
// receive the addresses of such ids, which is why these have to be globals that outlive the build.
// Layout runs from top to bottom, with later items placed relative to earlier ones, so the order
// of creation is part of the design. The rows of the creation window are kept apart in g_pfe_rows,
// because they come and go with each new file.
PfeWindows g_pfe;
PfeRows g_pfe_rows;
// Null while no parts file is held open. Any other value makes pfe_may_start_operation refuse.
PdxFile *g_open_pf = nullptr;

// The id of the window whose operation awaits its OK, or 0 for none. It is a copy of the id, so
// whoever closes that window must also set this back to 0.
static int s_unfinished_window = 0;

void pfe_rows_reset(int count)
{
    // A count of zero or less empties the tables. New entries are 0, which means no window, and
    // pfe_rows_destroy skips them. Old ids are overwritten without being destroyed.
    std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    for (std::vector<int> *table : {&g_pfe_rows.name_fields, &g_pfe_rows.length_fields, &g_pfe_rows.legal_fields,
                                    &g_pfe_rows.name_captions, &g_pfe_rows.length_captions,
                                    &g_pfe_rows.legal_captions})
        table->assign(n, 0);
}

void pfe_rows_destroy(void)
{
    // Captions and fields are separate windows, so all six tables are walked. Rows that were only
    // partly built are handled too, since places still at 0 are passed over.
    for (std::vector<int> *table : {&g_pfe_rows.name_fields, &g_pfe_rows.length_fields, &g_pfe_rows.legal_fields,
                                    &g_pfe_rows.name_captions, &g_pfe_rows.length_captions,
                                    &g_pfe_rows.legal_captions})
        for (int &window : *table)
            if (window != 0)
                wtk_destroy(&window);
    if (g_pfe_rows.end_label != 0)
        wtk_destroy(&g_pfe_rows.end_label);
    g_pfe_rows.end_label = 0;
    // Empties the tables after the windows are gone, so no stale id remains. An empty name_fields
    // table is also how pfe_create_ok sees that there are no rows.
    pfe_rows_reset(0);
}

int pfe_unfinished_window(void)
{
    return s_unfinished_window;
}

void pfe_set_unfinished_window(int window)
{
    s_unfinished_window = window;
}

int pfe_may_start_operation(void)
{
    if (s_unfinished_window == 0 && g_open_pf == nullptr)
        return 1;
    // Shows the unfinished window again to point the user to what must be completed first. If only
    // g_open_pf blocks the start, the answer is 0 with no window shown.
    if (s_unfinished_window != 0)
        wtk_show(&s_unfinished_window);
    return 0;
}

// A window in the work area below the header, over its whole width.
static int make_work_window(void)
{
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    wtk_set_arg(WTK_ARG_BOTTOM, 0);
    // Starts one unit under the header, so that the header's last line is not covered.
    wtk_set_arg(WTK_ARG_TOP, g_xm_header_height + 1);
    return wtk_create_container(wtk_window_of(g_xm.work_area), nullptr, WTK_FRAME_NONE);
}

// The bar of a window: caption, a left button running fn(data) and Help.
static int make_bar(int window, const char *caption_key, const char *caption_default, const char *left_key,
                    const char *left_default, const char *left_blanks, char (&left)[80], WtkCallback fn, void *data)
{
    // One text shared by the bars, filled with the same label each time. The left button's text
    // differs by window, so each caller brings its own buffer for it.
    static char help[80];
    char caption[80];
    xm_label_text(caption_key, caption_default, nullptr, caption);
    xm_label_text(left_key, left_default, left_blanks, left);
    xm_label_text("MAIN_HELP", "", " ", help);
    // Filled in by xm_make_top_bar: the first entry is the left button and the second is Help.
    int buttons[2] = {};
    int bar = xm_make_top_bar(window, caption, left, help, buttons);
    wtk_add_callback(wtk_window_of(buttons[0]), fn, data);
    wtk_add_callback(wtk_window_of(buttons[1]), xm_help, &g_xm.topic_box);
    return bar;
}

// A caption at x 10 under the reference's bottom (or at top from the
// body's top when reference is 0).
static int caption_at(int body, int reference, int distance, const char *key, const char *dflt)
{
    char label[80];
    xm_label_text(key, dflt, nullptr, label);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    if (reference == 0) {
        wtk_set_arg(WTK_ARG_TOP, distance);
    } else {
        wtk_set_arg(WTK_ARG_REFERENCE, reference);
        // Callers give the distance as a positive number. It is negated because the toolkit counts
        // positions below the reference's bottom as negative.
        wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -distance);
    }
    return xm_make_caption(body, label);
}

// A field on the caption's row, from gap right of it to 20 from the right.
static int field_beside(int body, int caption, int gap, const char *text, int *field, WtkCallback fn)
{
    wtk_set_arg(WTK_ARG_RIGHT, 20);
    wtk_set_arg(WTK_ARG_REFERENCE, caption);
    wtk_set_arg(WTK_ARG_TOP, 0);
    wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, -gap);
    *field = xm_make_field(body, text);
    // The callback gets the address of the stored id, so field must point to lasting storage. The
    // callers pass members of g_pfe; a local variable would be gone when the user types.
    wtk_add_callback(wtk_window_of(*field), fn, field);
    return *field;
}

// A row of push buttons under reference, one width, between 10 from the
// left and 20 from the right.
static void button_row(int body, int reference, int distance, int count, const char *const *keys,
                       const char *const *defaults, const char *blanks, const WtkCallback *fns, void *const *data,
                       int *buttons)
{
    for (int i = 0; i < count; i++) {
        char label[80];
        xm_label_text(keys[i], defaults[i], blanks, label);
        wtk_set_arg(WTK_ARG_REFERENCE, reference);
        wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -distance);
        buttons[i] = xm_make_push_button(body, label, fns[i], data[i]);
    }
    // Comes after the loop because the common width can only be given once all the buttons exist.
    // Until then they share the same vertical place under the reference.
    wtk_align_buttons(10, 20, count, buttons);
}

// The key-fields caption starts at the template field, or right of the
// number-of-fields caption and its field (lh wider) when they reach further.
static void set_key_caption_left(int count_caption, int template_field)
{
    int lh = g_xm_line_height;
    WtkPoint count_at{}, field_at{};
    WtkSize count_size{}, field_size{};
    // Geometry is read from the real windows, since the width of a caption depends on its
    // translated text. Both windows must therefore exist before this is called.
    wtk_get_geometry(wtk_window_of(count_caption), &count_at, &count_size);
    wtk_get_geometry(wtk_window_of(template_field), &field_at, &field_size);
    // With a line height of 20 and a caption at 10 that is 150 wide, the sum is 190. A template
    // field at 200 is used for alignment; one at 180 is too far left, and the key caption goes 30
    // right of the count caption.
    if (count_at.x + count_size.width + lh + 10 <= field_at.x) {
        wtk_set_arg(WTK_ARG_REFERENCE, template_field);
        wtk_set_arg(WTK_ARG_LEFT, 0);
    } else {
        wtk_set_arg(WTK_ARG_REFERENCE, count_caption);
        wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, -(lh + 10));
    }
}

static void make_editor_body(int body)
{
    int lh = g_xm_line_height;
    char label[80];
    xm_label_text("PFLABEL", "Part File Selection:", nullptr, label);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_TOP, 2 * lh);
    int file_caption = xm_make_caption(body, label);
    field_beside(body, file_caption, 20, "", &g_pfe.file_field, pfe_set_parts_file);

    const char *const select_keys[2] = {"PFSSTAB", "PFSIND"};
    const char *const select_defaults[2] = {" Select from Search Table", " Select individual"};
    const WtkCallback select_fns[2] = {pfe_select_from_table, pfe_select_individual};
    // The ids' addresses are passed, not their values, so these buttons work even if the selection
    // windows are built after the editor.
    void *const select_data[2] = {&g_xm_pf.pfe_box, &g_xm_pf.pfe_selector};
    int select[2] = {};
    button_row(body, file_caption, 2 * lh, 2, select_keys, select_defaults, " ", select_fns, select_data, select);

    const char *const edit_keys[4] = {"EDIT_ADD", "EDIT_CHANGE", "EDIT_DELETE", "EDIT_LIST"};
    const char *const edit_defaults[4] = {"  Add", "  Change", "  Delete", "  List"};
    const WtkCallback edit_fns[4] = {pfe_add, pfe_change, pfe_delete, pfe_list};
    // Only Add is given a window, the record window it works with. The other three callbacks get
    // no data.
    void *const edit_data[4] = {&g_pfe.record_window, nullptr, nullptr, nullptr};
    int edit[4] = {};
    // Placed under the first button of the row above, which stands for that whole row.
    button_row(body, select[0], 3 * lh, 4, edit_keys, edit_defaults, "  ", edit_fns, edit_data, edit);

    int name_caption = caption_at(body, edit[0], static_cast<int>(4.5 * lh), "NEWFILENAME", "New File Name:");
    // Starts with the present g_pf_output_file, so the field and the setting agree before anything
    // is typed.
    field_beside(body, name_caption, 10, g_pf_output_file, &g_pfe.new_name_field, pfe_set_new_file_name);

    xm_label_text("TEMPLATEFILE", "Template File:", nullptr, label);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_REFERENCE, name_caption);
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -lh);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    int template_caption = xm_make_caption(body, label);
    field_beside(body, template_caption, 10, "", &g_pfe.template_field, pfe_set_template_file);

    int count_caption = caption_at(body, template_caption, lh, "NOOFFIELDS", "Number of fields");
    char count[16];
    STR_FORMAT(count, "%d", g_num_fields);
    wtk_set_arg(WTK_ARG_REFERENCE, count_caption);
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -(lh / 2));
    wtk_set_arg(WTK_ARG_LEFT, 0);
    // Measured against the caption, a right edge of -lh reaches one line height past it: a caption
    // 150 wide gets a field 170 wide at a line height of 20. set_key_caption_left counts on this
    // extra width.
    wtk_set_arg(WTK_ARG_RIGHT, -lh);
    g_pfe.num_fields_field = xm_make_field(body, count);
    wtk_add_callback(wtk_window_of(g_pfe.num_fields_field), pfe_set_number_of_fields, &g_pfe.num_fields_field);

    xm_label_text("KEYFIELDS", "Field numbers for key", nullptr, label);
    wtk_set_arg(WTK_ARG_RIGHT, 20);
    wtk_set_arg(WTK_ARG_REFERENCE, count_caption);
    wtk_set_arg(WTK_ARG_TOP, 0);
    // Supplies only the left edge. The right and top edges set just before stay pending for the
    // same caption, so no other window may be created in between.
    set_key_caption_left(count_caption, g_pfe.template_field);
    int key_caption = xm_make_caption(body, label);
    wtk_set_arg(WTK_ARG_REFERENCE, key_caption);
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -(lh / 2));
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    g_pfe.key_fields_field = xm_make_field(body, "");
    wtk_add_callback(wtk_window_of(g_pfe.key_fields_field), pfe_set_key_fields, &g_pfe.key_fields_field);

    xm_label_text("CREATEPFILE", " Create New File", " ", label);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_REFERENCE, g_pfe.num_fields_field);
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -static_cast<int>(1.5 * lh));
    int create = xm_make_push_button(body, label, pfe_create_file, &g_pfe.create_window);

    wtk_set_arg(WTK_ARG_BG, static_cast<int>(wtk_palette_row_pixel(WTK_ROW_MAIN_DARK)));
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    wtk_set_arg(WTK_ARG_RIGHT, 20);
    // Under the key-fields field, but never over the Create button.
    WtkPoint create_at{}, key_at{};
    WtkSize create_size{}, key_size{};
    wtk_get_geometry(wtk_window_of(create), &create_at, &create_size);
    wtk_get_geometry(wtk_window_of(g_pfe.key_fields_field), &key_at, &key_size);
    // The same kind of choice as for the key caption: a button at 10 with width 140 needs 160, so
    // a key field at 200 sets the left edge. A wider button pushes the status line to 20 right of
    // itself.
    if (create_at.x + create_size.width + 10 <= key_at.x) {
        wtk_set_arg(WTK_ARG_REFERENCE, g_pfe.key_fields_field);
        wtk_set_arg(WTK_ARG_LEFT, 0);
    } else {
        wtk_set_arg(WTK_ARG_REFERENCE, create);
        wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, -20);
    }
    // The reference is set again because the first branch leaves it on the key-fields field, while
    // the top edge is to be measured from the Create button.
    wtk_set_arg(WTK_ARG_REFERENCE, create);
    wtk_set_arg(WTK_ARG_TOP, 4);
    wtk_set_arg(WTK_ARG_BOTTOM, 0);
    g_pfe.status_line = wtk_create_container(wtk_window_of(body), nullptr, WTK_FRAME_LINE);
}

// A window with its bar and a scroll pane of one page; the page's id.
static int make_paged_window(int *window, const char *caption_key, const char *caption_default, char (&ok)[80],
                             WtkCallback ok_fn)
{
    *window = make_work_window();
    // OK receives the address of the window's id. pfe_create_ok hides its window through that
    // pointer, so callers have to pass a member of g_pfe and not a temporary.
    int bar = make_bar(*window, caption_key, caption_default, "MLPFECREATEOK", "  OK", "  ", ok, ok_fn, window);
    wtk_set_arg(WTK_ARG_BEVEL, 2);
    wtk_set_arg(WTK_ARG_LEFT, 2);
    wtk_set_arg(WTK_ARG_RIGHT, 2);
    wtk_set_arg(WTK_ARG_BOTTOM, 0);
    // The pane hangs from the bottom of the bar and fills the rest of the window, so it follows
    // the bar's height instead of assuming one.
    wtk_set_arg(WTK_ARG_REFERENCE, bar);
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, 0);
    WtkMargins margins = {10, 10, 45, 45};
    static char empty[1] = "";
    WtkLabel caption = {0, 0, empty};
    int pane = wtk_pane_create(wtk_window_of(*window), &margins, WTK_PANE_VERTICAL_RIGHT | WTK_PANE_HORIZONTAL_BOTTOM,
                               &caption);
    int page = wtk_pane_add_page(wtk_window_of(pane));
    wtk_set_arg(WTK_ARG_X, 0);
    wtk_set_arg(WTK_ARG_Y, 0);
    wtk_set_arg(WTK_ARG_WIDTH, 60);
    wtk_set_arg(WTK_ARG_HEIGHT, 250);
    wtk_create_container(wtk_window_of(page), nullptr, WTK_FRAME_NONE);
    return page;
}

void pfe_build_windows(void)
{
    // Each window has its own buffer for the left button's text. Sharing one would let the label
    // of a later window overwrite that of an earlier one.
    static char exit_label[80], create_ok[80], record_ok[80];
    g_pfe.window = make_work_window();
    int bar = make_bar(g_pfe.window, "MLPFE", "Parts File Editor", "EXIT", " Exit ", " ", exit_label, xm_hide,
                       &g_pfe.window);
    make_editor_body(xm_make_body(g_pfe.window, bar, 0));

    // The window's id goes into g_pfe through the pointer, and the page's id comes back as the
    // result. Rows are later created on the page, while showing and hiding use the window.
    g_pfe.create_page =
        make_paged_window(&g_pfe.create_window, "MLPFE_CREATE", "Parts File Creation", create_ok, pfe_create_ok);
    g_pfe.record_page = make_paged_window(&g_pfe.record_window, "MLPFE_ADDCHG", "Parts File Add-Change Record",
                                          record_ok, pfe_record_ok);
    // The three occupy the same area and would cover one another, so they start hidden and are
    // shown when needed, the creation window by pfe_show_create_rows for example.
    wtk_hide(&g_pfe.window);
    wtk_hide(&g_pfe.create_window);
    wtk_hide(&g_pfe.record_window);
}
