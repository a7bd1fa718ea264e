// The creation window: one row of field-definition fields (name, length,
// legal characters) per data field, and its OK, which writes the header of
// the new parts file.
#include <string>
#include <vector>

#include "lister/pdx.h"
#include "programs/pardex/xmenu.h"
#include "support/libkvs.h"
#include "support/string.h"
#include "toolkit/wtk.h"

// Lets the user define a new file's fields by hand: pfe_show_create_rows builds g_num_fields rows,
// and pfe_create_ok reads them back and passes them to pdx_create. The window ids live in
// g_pfe_rows, where index i of each table belongs to row i + 1. While the window is up it is
// registered as the unfinished window, which blocks other operations until close_create_window
// clears it. The small layout helpers set arguments for the window created right after them, so
// their order matters.
int pfe_width_of(const char *text)
{
    std::string copy = text != nullptr ? text : "";
    int width = 0;
    // kvs_take_int needs writable text, hence the copy. No number gives 0, and the result is held
    // to 0 to 255: -3 becomes 0 and 300 becomes 255.
    if (kvs_take_int(copy.data(), &width) == 0)
        return 0;
    return width < 0 ? 0 : width > 255 ? 255 : width;
}

int pfe_make_row_caption(int page, int y, const char *text)
{
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_TOP, y);
    wtk_set_arg(WTK_ARG_RIGHT, 35);
    return xm_make_caption(page, text);
}

int pfe_make_row_field(int page, int caption, const char *text)
{
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_RIGHT, 20);
    wtk_set_arg(WTK_ARG_REFERENCE, caption);
    // A negative distance from the bottom means below it: with a line height of 20 the field
    // starts 5 under its caption.
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -(g_xm_line_height / 4));
    return xm_make_field(page, text);
}

void pfe_start_page(int page)
{
    WtkSize view = {0, 0};
    wtk_get_geometry(wtk_get_parent(wtk_window_of(page)), nullptr, &view);
    // A view without a size would shrink the page to nothing, so the page then keeps its geometry.
    if (view.width <= 0 || view.height <= 0)
        return;
    const WtkPoint origin = {0, 0};
    wtk_set_geometry(wtk_window_of(page), &origin, &view);
}

void pfe_end_page(int page, int y)
{
    // There is one end label for the page, so the old one goes before a new one is made. The blank
    // caption under the last row extends the page's content to that point.
    if (g_pfe_rows.end_label != 0)
        wtk_destroy(&g_pfe_rows.end_label);
    g_pfe_rows.end_label = pfe_make_row_caption(page, y, " ");
    int shown = page;
    wtk_pane_scroll_up(&shown);
}

// The three captions of a row: each key's text and a blank.
struct RowCaptions {
    char name[80], length[80], legal[80];
};

static void make_row(int page, const RowCaptions &captions, int n, int y)
{
    int lh = g_xm_line_height;
    // Rows are numbered from 1 for the user and from 0 in the tables. The tables must already have
    // n entries, which pfe_rows_reset provides.
    std::size_t i = static_cast<std::size_t>(n - 1);
    char text[256];
    STR_FORMAT(text, "%s %d:", captions.name, n);
    g_pfe_rows.name_captions[i] = pfe_make_row_caption(page, y, text);
    g_pfe_rows.name_fields[i] = pfe_make_row_field(page, g_pfe_rows.name_captions[i], "");

    STR_FORMAT(text, "%s %d:", captions.length, n);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_TOP, y + 4 * lh);
    int length_caption = xm_make_caption(page, text);
    g_pfe_rows.length_captions[i] = length_caption;
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_REFERENCE, length_caption);
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -(lh / 4));
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    g_pfe_rows.length_fields[i] = xm_make_field(page, "8");

    STR_FORMAT(text, "%s %d:", captions.legal, n);
    // Each reference governs the edges set after it. The legal characters caption starts 30 right
    // of the length field, has its top level with the length caption and ends where the name field
    // ends.
    wtk_set_arg(WTK_ARG_REFERENCE, g_pfe_rows.length_fields[i]);
    wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, -30);
    wtk_set_arg(WTK_ARG_REFERENCE, length_caption);
    wtk_set_arg(WTK_ARG_TOP, 0);
    wtk_set_arg(WTK_ARG_REFERENCE, g_pfe_rows.name_fields[i]);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    int legal_caption = xm_make_caption(page, text);
    g_pfe_rows.legal_captions[i] = legal_caption;
    wtk_set_arg(WTK_ARG_REFERENCE, legal_caption);
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -(lh / 4));
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    g_pfe_rows.legal_fields[i] = xm_make_field(page, "");
}

int pfe_show_create_rows(int *create_window)
{
    RowCaptions captions;
    xm_label_text("FIELD_NAME", "Name for field", " ", captions.name);
    xm_label_text("FIELD_LENGHT", "Length for field", " ", captions.length);
    xm_label_text("FIELD_LEGAL", "Legal characters for field", " ", captions.legal);
    // This only forgets the stored ids and destroys no window. It relies on pfe_create_file having
    // refused to start while earlier rows were still open.
    pfe_rows_reset(g_num_fields);
    pfe_start_page(g_pfe.create_page);
    int lh = g_xm_line_height;
    // The odd start puts the first row at 1.5 lines, and the steps of 6 and 4 put rows 10 lines
    // apart. With a line height of 20, y starts at -90, row 1 is at 30 and row 2 at 230.
    int y = static_cast<int>(-4.5 * lh);
    for (int n = 1; n <= g_num_fields; n++) {
        y += 6 * lh;
        make_row(g_pfe.create_page, captions, n, y);
        y += 4 * lh;
    }
    pfe_end_page(g_pfe.create_page, y + 5 * lh);
    wtk_show(create_window);
    pfe_set_unfinished_window(*create_window);
    return 0;
}

// Destroys every row of the creation window and hides it.
static void close_create_window(int *create_window)
{
    pfe_rows_destroy();
    wtk_hide(create_window);
    pfe_set_unfinished_window(0);
}

// The text of a row's field, the empty text when it has none.
static std::string row_text(const std::vector<int> &table, std::size_t i)
{
    const WtkLabel *label = i < table.size() && table[i] != 0 ? wtk_get_text(wtk_window_of(table[i])) : nullptr;
    return label != nullptr && label->text != nullptr ? label->text : "";
}

int pfe_create_ok(void *create_window)
{
    int *window = static_cast<int *>(create_window);
    std::size_t count = g_pfe_rows.name_fields.size();
    if (count == 0) {
        close_create_window(window);
        return -1;
    }
    // Checked again although pfe_create_file looked at the name, because the file may have
    // appeared while the window was open. Answering No discards the rows, whereas an unwritable
    // file leaves the window open with them.
    if (pfe_is_plain_file(g_pf_output_file)) {
        if (xm_ask("MLFILEEXISTS") == 0) {
            close_create_window(window);
            return -1;
        }
        if (pfe_is_unwritable(g_pf_output_file)) {
            xm_show_message("UNWRITABLE");
            return -1;
        }
    }
    // The strings own the texts and the pointer vectors only refer to them. All are sized in
    // advance, so no string moves and the pointers stay valid until pdx_create has returned.
    std::vector<std::string> names(count), charsets(count);
    std::vector<const char *> name_texts(count), charset_texts(count);
    std::vector<int> widths(count);
    for (std::size_t i = 0; i < count; i++) {
        names[i] = row_text(g_pfe_rows.name_fields, i);
        charsets[i] = row_text(g_pfe_rows.legal_fields, i);
        widths[i] = pfe_width_of(row_text(g_pfe_rows.length_fields, i).c_str());
        name_texts[i] = names[i].c_str();
        charset_texts[i] = charsets[i].c_str();
    }
    // The rows were made for this many fields.
    g_num_fields = static_cast<int>(count);
    int written = pdx_create(g_pf_output_file, name_texts.data(), widths.data(), charset_texts.data());
    xm_show_message(written ? "CREATESUCCESS" : "UNWRITABLE");
    // The rows go whether or not the file was written, so after a failure the definitions have to
    // be typed again.
    close_create_window(window);
    return written ? 0 : -1;
}
