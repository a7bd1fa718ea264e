// Creating parts files: the settings of a new file (name, template, number
// of fields, key fields) and Create New File, which copies a template's
// structure or opens the creation window (xmenu_create_rows).
#include <cstdlib>

#include "lister/pdx.h"
#include "programs/pardex/xmenu.h"
#include "support/dir.h"
#include "support/libkvs.h"
#include "support/string.h"
#include "support/sys.h"
#include "toolkit/wtk.h"

// Holds the checks on paths and the callbacks that turn typed text into the globals Create New
// File works from. The field callbacks put valid values into g_pf_output_file, g_template_file,
// g_num_fields and g_key_fields. pfe_create_file then either copies the template's structure or,
// when no template is named, hands over to pfe_show_create_rows.
int pfe_is_plain_file(const char *path)
{
    return path != nullptr && path[0] != '\0' && dir_path_type(path) == 0 ? 1 : 0;
}

int pfe_is_unwritable(const char *path)
{
    // A path that does not exist counts as writable here, so the name of a file yet to be created
    // passes.
    return pfe_is_plain_file(path) && dir_check_access(path, DIR_ACCESS_WRITE) != 0 ? 1 : 0;
}

int pfe_set_new_file_name(void *field)
{
    char name[256];
    xm_field_text(*static_cast<int *>(field), name);
    // The check comes before the copy, so a refused name leaves the earlier g_pf_output_file in
    // force.
    if (pfe_is_unwritable(name)) {
        xm_show_message("UNWRITABLE");
        return 0;
    }
    STR_COPY(g_pf_output_file, name);
    return 0;
}

int pfe_set_template_file(void *field)
{
    int window = *static_cast<int *>(field);
    char name[256];
    xm_field_text(window, name);
    pdx_ensure_suffix(name, "_pf");
    if (pfe_is_plain_file(name) && dir_check_access(name, DIR_ACCESS_READ) != 0) {
        xm_show_message("NOTEMPLATE");
        return 0;
    }
    STR_COPY(g_template_file, name);
    wtk_text_set(wtk_window_of(window), {10, 0, name});
    return 0;
}

int pfe_set_number_of_fields(void *field)
{
    int window = *static_cast<int *>(field);
    char text[256];
    xm_field_text(window, text);
    // Text without a leading number gives 0 and so becomes 1. The same happens to 21, while "7x"
    // counts as 7. The value used is written back to the field.
    int n = std::atoi(text);
    if (n < 1 || n > 20)
        n = 1;
    g_num_fields = n;
    STR_FORMAT(text, "%d", n);
    wtk_text_set(wtk_window_of(window), {10, 0, text});
    return 0;
}

int pfe_parse_key_fields(char *text, int *keys)
{
    int count = 0;
    for (int i = 0; i < 5; i++)
        keys[i] = 0;
    int value = 0;
    // The same pointer is passed each time, so the loop depends on kvs_take_int removing the
    // number it returns. Values 3, 3, 25, 1 give keys {3, 1, 0, 0, 0} and a count of 2: the repeat
    // and the number above 20 are dropped without using up a place.
    while (count < 5 && kvs_take_int(text, &value) > 0) {
        bool taken = false;
        for (int i = 0; i < count; i++)
            taken = taken || keys[i] == value;
        if (value >= 1 && value <= 20 && !taken)
            keys[count++] = value;
    }
    return count;
}

void pfe_format_key_fields(const int *keys, char *text, std::size_t capacity)
{
    if (capacity == 0)
        return;
    text[0] = '\0';
    for (int i = 0; i < 5; i++) {
        // Zero marks an unused place. {3, 1, 0, 0, 0} becomes "3, 1, ", with the separator after
        // the last key as well.
        if (keys[i] == 0)
            continue;
        char piece[16];
        STR_FORMAT(piece, "%d, ", keys[i]);
        str_cat_sized(text, piece, capacity, __FILE__, __LINE__);
    }
}

int pfe_set_key_fields(void *field)
{
    int window = *static_cast<int *>(field);
    char text[256];
    xm_field_text(window, text);
    pfe_parse_key_fields(text, g_key_fields);
    // Formatting the parsed keys over the typed text shows the user which numbers were accepted.
    pfe_format_key_fields(g_key_fields, text, sizeof text);
    wtk_text_set(wtk_window_of(window), {10, 0, text});
    return 0;
}

// Asks "MLFILEEXISTS" when path is an existing file: 1 when it may be
// replaced, 0 after No or "UNWRITABLE".
static int may_replace(const char *path)
{
    if (!pfe_is_plain_file(path))
        return 1;
    if (xm_ask("MLFILEEXISTS") == 0)
        return 0;
    if (pfe_is_unwritable(path)) {
        xm_show_message("UNWRITABLE");
        return 0;
    }
    return 1;
}

// The new file with the template's header; 0 written, else -1 after the
// message that says why not.
static int copy_template(void)
{
    if (sys_path_usable(g_template_file, SYS_PATH_READABLE) != 1) {
        xm_show_message("NOTEMPLATE");
        return -1;
    }
    // Tested before may_replace, which would otherwise ask whether the template itself may be
    // replaced.
    if (pdx_same_file(g_template_file, g_pf_output_file)) {
        xm_show_message("SAMETEMPLATE");
        return -1;
    }
    if (!may_replace(g_pf_output_file))
        return -1;
    // The copy reports its own failures, so the template and the target are judged again here even
    // though both were checked above.
    switch (pdx_copy_structure(g_template_file, g_pf_output_file)) {
    case 0:
        xm_show_message("CREATESUCCESS");
        return 0;
    case 1:
        xm_show_message("NOTEMPLATE");
        return -1;
    case -1:
        xm_show_message("PFCORRUPT");
        return -1;
    case 2:
        xm_show_message("SAMETEMPLATE");
        return -1;
    default:
        xm_show_message("UNWRITABLE");
        return -1;
    }
}

int pfe_create_file(void *create_window)
{
    // Comes first so that neither a template copy nor a new set of rows starts while another
    // operation is unfinished.
    if (!pfe_may_start_operation())
        return -1;
    if (pfe_is_unwritable(g_pf_output_file)) {
        xm_show_message("UNWRITABLE");
        return -1;
    }
    if (g_template_file[0] == '\0')
        return pfe_show_create_rows(static_cast<int *>(create_window));
    if (copy_template() != 0)
        return -1;
    // The field callbacks are called directly, with the id addresses they expect, so the number of
    // fields and the keys are taken from what the fields show now. This happens only after a
    // successful copy.
    pfe_set_number_of_fields(&g_pfe.num_fields_field);
    pfe_set_key_fields(&g_pfe.key_fields_field);
    return 0;
}
