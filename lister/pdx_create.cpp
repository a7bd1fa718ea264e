// Parts-file creation: from field definitions or from a template's header,
// and the file-name ending.
#include <cstring>

#include "lister/pdx_internal.h"
#include "lister/settings.h"
#include "support/string.h"

namespace {

// Writes a header of count fields, keys and defs to path; 0, -1 or 13.
int write_new_file(const char *path, int count, const int *keys, CList *defs)
{
    // The handle only carries the path: pdx_new does not touch the file, and pdx_write_header
    // replaces it under its lock.
    PdxFile *pf = nullptr;
    if (pdx_new(&pf, path) != 0)
        return -1;
    int r = pdx_write_header(count, keys, defs, &pf);
    pdx_close(&pf);
    return r;
}

}  // namespace

int pdx_create(const char *path, const char *const *names, const int *widths, const char *const *charsets)
{
    CList *defs = nullptr;
    if (clist_create(&defs, pdx_fielddef_release, pdx_fielddef_share) != 0)
        return 0;
    bool ok = true;
    // Any failure ends the loop with ok false, which also skips the write, so an existing file
    // stays untouched.
    for (int i = 0; i < g_num_fields && ok; i++) {
        PdxFieldDef *def = nullptr;
        ok = pdx_fielddef_create(&def) == 0;
        if (!ok)
            break;
        strobj_create(&def->name, names[i]);
        def->width = widths[i];
        pdx_parse_charset(charsets[i], def->allowed);
        ok = clist_append(defs, def) == 0;
        // Drops the loop's own reference, also after a failed append; the list holds its
        // definitions through the share callback.
        pdx_fielddef_release(&def);
    }
    ok = ok && write_new_file(path, g_num_fields, g_key_fields, defs) == 0;
    clist_release(&defs);
    return ok ? 1 : 0;
}

int pdx_copy_structure(const char *template_path, const char *new_path)
{
    // Checked first, since writing would replace the template with a header that has no records.
    if (pdx_same_file(template_path, new_path))
        return 2;
    PdxFile *tp = nullptr;
    if (pdx_new(&tp, template_path) != 0)
        return 1;
    int r = pdx_open(&tp, 1, 0, nullptr);
    if (r != 0) {
        pdx_close(&tp);
        return r == PDX_CANNOT_OPEN ? 1 : -1;
    }
    int keys[PDX_KEY_COUNT];
    pdx_get_keys(tp, keys);
    int count = pdx_field_count(tp);
    // A reference of its own keeps the definitions alive once the template's handle is closed.
    CList *defs = pdx_field_defs(tp);
    pdx_close(&tp);
    r = write_new_file(new_path, count, keys, defs);
    clist_release(&defs);
    if (r != 0)
        return -2;
    // Set only after the write succeeded, so a failed copy leaves the globals alone.
    for (int i = 0; i < PDX_KEY_COUNT; i++)
        g_key_fields[i] = keys[i];
    return 0;
}

void pdx_ensure_suffix(char *name, std::size_t capacity, const char *ending)
{
    if (name == nullptr || ending == nullptr)
        return;
    // Trimmed first, so that a blank name counts as empty and trailing blanks cannot hide the
    // ending.
    str_trim(name);
    std::size_t length = std::strlen(name);
    std::size_t ending_length = std::strlen(ending);
    if (length == 0)
        return;
    // With "_pf", "a_pf" is compared from index 1 and stays; a bare "_pf" is not longer than the
    // ending and becomes "_pf_pf".
    if (length > ending_length && std::strcmp(name + length - ending_length, ending) == 0)
        return;
    str_cat_sized(name, ending, capacity, __FILE__, __LINE__);
}
