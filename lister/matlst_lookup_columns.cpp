// Parts files of a run: the defaults of "P" columns, from the field
// definitions of the selected parts files.
#include "lister/matlst.h"
#include "lister/pdx.h"
#include "lister/settings.h"
#include "support/string.h"

namespace {

// Field definition n (1-based) of an open parts file, with a reference in
// *defs that the caller releases; NULL when the file has fewer fields.
PdxFieldDef *field_def(PdxFile *pf, int n, CList **defs)
{
    *defs = pdx_field_defs(pf);
    if (n < 1 || *defs == nullptr || clist_count(*defs) < n)
        return nullptr;
    PdxFieldDef *def = nullptr;
    PdxFieldDef *wanted = nullptr;
    for (int i = 1; clist_next(*defs, &def) == 1; i++) {
        if (i == n) {
            // The reference in def is dropped before the early exit; wanted stays usable only
            // while the caller holds *defs.
            wanted = def;
            pdx_fielddef_release(&def);
            break;
        }
    }
    return wanted;
}

}  // namespace

// Width of field n in the first selected, open parts file that has such a field, or 1 when none
// has. With files of 3 and 8 fields, n = 5 is answered by the second.
int ml_pfield_width(int n)
{
    for (int i = 0; i < g_parts_file_count; i++) {
        XmPartsFileEntry *row = &g_parts_files[i];
        if (!row->selected || row->handle == nullptr)
            continue;
        CList *defs = nullptr;
        PdxFieldDef *def = field_def(row->handle, n, &defs);
        // Read before the list is released, since def is borrowed from it.
        int width = def != nullptr ? def->width : 0;
        clist_release(&defs);
        if (def != nullptr)
            return width;
    }
    return 1;
}

// Unlike the width, the name comes from the first selected file alone: if that is not open or
// lacks field n, the text is g_ml.nfm.
void ml_pfield_name(char *buf, std::size_t capacity, int n)
{
    if (buf == nullptr || capacity == 0)
        return;
    int row = ml_nth_selected_parts_file(1);
    PdxFile *pf = row > 0 ? g_parts_files[row - 1].handle : nullptr;
    CList *defs = nullptr;
    PdxFieldDef *def = pf != nullptr ? field_def(pf, n, &defs) : nullptr;
    const char *name = def != nullptr ? strobj_text(def->name) : g_ml.nfm;
    if (def != nullptr && def->name == nullptr)
        name = "";
    str_copy_sized(buf, name, capacity, __FILE__, __LINE__);
    // Released only after the copy, as name may point into a definition of this list.
    clist_release(&defs);
}

void ml_default_pcol_widths(void)
{
    MlFormat *f = &g_ml.format;
    for (int i = 0; i < f->column_count && i < ML_MAX_COLUMNS; i++) {
        MlColumn *column = &f->columns[i];
        if (column->kind != ML_KIND_P)
            continue;
        int w = ml_pfield_width(column->field);
        // Only a width of -1 is replaced, and the sign stays negative: a field of width 12 gives
        // -12.
        if (column->width == -1 && w > 1)
            column->width = -w;
    }
}

void ml_default_pcol_headers(void)
{
    MlFormat *f = &g_ml.format;
    for (int i = 0; i < f->column_count && i < ML_MAX_COLUMNS; i++) {
        MlColumn *column = &f->columns[i];
        if (column->kind != ML_KIND_P)
            continue;
        // A header that already has text is kept; a missing or empty one gets the field name.
        if (column->header != nullptr && strobj_text(column->header)[0] != '\0')
            continue;
        char name[ML_TEXT_SIZE];
        ml_pfield_name(name, column->field);
        if (column->header == nullptr)
            strobj_create(&column->header, name);
        else
            strobj_set(column->header, name);
    }
}
