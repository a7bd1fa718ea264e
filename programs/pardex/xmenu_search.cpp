// The search forms of the parts-file editor: the key of a record for
// Change and Delete, the output file and start key of List, and what their
// OKAY does.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "lister/pdx.h"
#include "programs/pardex/xmenu.h"
#include "support/string.h"
#include "support/sys.h"
#include "toolkit/wtk.h"

std::vector<std::string> pfe_key_field_names(void)
{
    pdx_get_keys(g_open_pf, g_key_fields);
    CList *defs = pdx_field_defs(g_open_pf);
    std::vector<std::string> names;
    PdxFieldDef *def = nullptr;
    for (int n = 1; clist_next(defs, &def) == 1; n++)
        if (pdx_is_key_field(g_key_fields, n))
            names.push_back(strobj_text(def->name));
    clist_release(&defs);
    return names;
}

namespace {

WtkFormItem form_item(int kind, int row, int y, const char *label)
{
    WtkFormItem item{};
    item.kind = kind;
    item.fg = wtk_palette_row_pixel(WTK_ROW_MAIN_FG);
    item.bg = wtk_palette_row_pixel(row);
    item.x = kind == WTK_FORM_FIELD ? 10 : 5;
    item.y = y;
    item.width = 470;
    item.height = static_cast<int>(1.5 * g_xm_line_height);
    item.label = label;
    return item;
}

// A close request on the form abandons the search: the form goes, and the
// parts file opened for it is closed.
int abandon_search(void *)
{
    xm_hide(&g_pfe.search_box);
    pdx_close(&g_open_pf);
    return 0;
}

// The form box of these captioned fields and OKAY, which hides it and runs
// ok; shown, its fields in g_pfe.search_fields in order.
void show_search_box(const std::vector<std::string> &captions, WtkCallback ok)
{
    int lh = g_xm_line_height;
    if (g_pfe.search_box > 0) {
        wtk_set_close_action(wtk_window_of(g_pfe.search_box), nullptr, nullptr);
        wtk_destroy(&g_pfe.search_box);
    }
    std::vector<WtkFormItem> items;
    int y = 2 * lh;
    for (const std::string &caption : captions) {
        items.push_back(form_item(WTK_FORM_FIELD, WTK_ROW_MAIN_DARK, y, caption.c_str()));
        y += static_cast<int>(3.5 * lh);
    }
    WtkFormItem okay = form_item(WTK_FORM_BUTTON, WTK_ROW_MAIN_BG, y, "OKAY");
    okay.callback_count = 2;
    okay.callback_fn[0] = xm_hide;
    okay.callback_data[0] = &g_pfe.search_box;
    okay.callback_fn[1] = ok;
    okay.callback_data[1] = &g_pfe.search_box;
    items.push_back(okay);
    wtk_set_arg(WTK_ARG_WIDTH, 500);
    wtk_set_arg(WTK_ARG_HEIGHT, y + static_cast<int>(3.5 * lh));
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    g_pfe.search_box = wtk_create_form_box(wtk_window_of(g_xm.work_area), "", WTK_FRAME_RAISED,
                                           static_cast<int>(items.size()), items.data());
    wtk_set_close_action(wtk_window_of(g_pfe.search_box), abandon_search, nullptr);
    for (int &field : g_pfe.search_fields)
        field = 0;
    for (std::size_t i = 0; i + 1 < items.size() && i < PFE_SEARCH_FIELDS; i++)
        g_pfe.search_fields[i] = items[i].window;
    wtk_show(&g_pfe.search_box);
}

// "NOENTRYFOUND" in the status line and the file closed; -1.
int key_not_found(void)
{
    pfe_show_status_key("NOENTRYFOUND");
    pdx_close(&g_open_pf);
    return -1;
}

// Change or Delete: the form of the key fields; a file without key fields
// is closed with "NOENTRYFOUND".
int show_key_form(WtkCallback ok)
{
    std::vector<std::string> captions;
    for (const std::string &name : pfe_key_field_names()) {
        char caption[256];
        STR_FORMAT(caption, "Search field : %s", name.c_str());
        captions.push_back(caption);
    }
    if (captions.empty())
        return key_not_found();
    show_search_box(captions, ok);
    return 0;
}

}  // namespace

// The record of the key search form's key: 0 with the key and the values,
// else -1.
static int read_form_record(std::string *key, CList **values)
{
    if (g_open_pf == nullptr || pfe_form_key(0, key) != 0)
        return -1;
    return pdx_read_record(&g_open_pf, key->c_str(), values) == PDX_OK ? 0 : -1;
}

int pfe_form_key(int first, std::string *key)
{
    key->clear();
    for (int i = first; i < PFE_SEARCH_FIELDS; i++) {
        int field = g_pfe.search_fields[i];
        const WtkLabel *label = field != 0 ? wtk_get_text(wtk_window_of(field)) : nullptr;
        if (label == nullptr || label->text == nullptr)
            continue;
        std::string piece = label->text;
        piece.push_back('\0');
        str_trim(piece.data());
        *key += piece.c_str();
    }
    return key->size() <= PDX_TEXT_SIZE - 1 ? 0 : -1;
}

int pfe_change(void *)
{
    if (pfe_open_current(0) != 0)
        return -1;
    return show_key_form(pfe_change_key_ok);
}

int pfe_change_key_ok(void *)
{
    std::string key;
    CList *values = nullptr;
    if (read_form_record(&key, &values) != 0)
        return key_not_found();
    // The record stays in the file until the edited one replaces it.
    pfe_begin_change(key.c_str(), values);
    clist_release(&values);
    return 0;
}

int pfe_delete(void *)
{
    if (pfe_open_current(1) != 0)
        return -1;
    return show_key_form(pfe_delete_key_ok);
}

int pfe_delete_key_ok(void *)
{
    std::string key;
    CList *values = nullptr;
    if (read_form_record(&key, &values) != 0)
        return key_not_found();
    clist_release(&values);
    int r = pdx_delete_record(&g_open_pf, key.c_str());
    // Told after a delete, the put-aside takes the place of its success.
    int put_aside = pfe_tell_put_aside(g_open_pf);
    if (r == PDX_KEY)
        return key_not_found();
    if (r == PDX_VALUE_COUNT)
        xm_show_message_default("PFCHANGED_DELETE",
                                "The parts file was changed meanwhile: its fields are no longer\n"
                                "those the key was searched with. Nothing was deleted.\n");
    else if (r != PDX_OK)
        pfe_show_not_stored(r);
    else if (put_aside == 0)
        pfe_show_status_key("DELETESUCCESS");
    pdx_close(&g_open_pf);
    return r == PDX_OK ? 0 : -1;
}

int pfe_list(void *)
{
    if (pfe_open_current(0) != 0)
        return -1;
    char label[256];
    xm_label_text("LIST_FILE", "Output List File", nullptr, label);
    std::vector<std::string> captions{label};
    char start[256];
    xm_label_text("PFELIST", "Enter key for first part:", nullptr, start);
    for (const std::string &name : pfe_key_field_names()) {
        char caption[256];
        STR_FORMAT(caption, "%s %s", start, name.c_str());
        captions.push_back(caption);
    }
    g_pfe.list_item_count = static_cast<int>(captions.size()) + 1;
    show_search_box(captions, pfe_list_ok);
    return 0;
}

int pfe_probe_output(const char *path, const char *parts_file)
{
    if (pdx_same_file(path, parts_file))
        return -1;
    // An existing file, device or FIFO is opened as it is, never emptied.
    if (FILE *fp = sys_open_device_write(path)) {
        std::fclose(fp);
        return 0;
    }
    if (errno != ENOENT)
        return -1;
    // Only a file this check made is removed again.
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    close(fd);
    unlink(path);
    return 0;
}

int pfe_list_ok(void *)
{
    if (g_open_pf == nullptr)
        return -1;
    char path[256];
    xm_field_text(g_pfe.search_fields[0], path);
    str_trim(path);
    if (path[0] != '\0' && pdx_same_file(path, g_open_pf->path)) {
        xm_show_message_default("LIST_IS_PF", "The output file is the parts file itself.\n"
                                              "Name another file for the list.\n");
        pdx_close(&g_open_pf);
        return -1;
    }
    if (path[0] != '\0' && pfe_probe_output(path, g_open_pf->path) != 0) {
        xm_show_message("UNWRITABLE");
        pdx_close(&g_open_pf);
        return -1;
    }
    std::string key;
    if (pfe_form_key(1, &key) != 0)
        return key_not_found();
    const int no_keys[PDX_KEY_COUNT] = {};
    if (path[0] != '\0')
        pdx_export_list(g_open_pf, path, no_keys, key.c_str());
    pdx_close(&g_open_pf);
    return 0;
}
