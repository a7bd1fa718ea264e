// Parts-file store: an index left in the records' file order until it is
// first needed in key order.
#include "lister/pdx_index.h"
#include "lister/pdx_internal.h"

int pdx_open_unsorted(PdxFile **var)
{
    if (var == nullptr || *var == nullptr)
        return PDX_CANNOT_OPEN;
    PdxFile *pf = *var;
    // A read error is as good as no file.
    if (pdx_read_file(pf->path, pf) != 0)
        return PDX_CANNOT_OPEN;
    return pdx_parse(pf, 0, 0, nullptr, false, true, false);
}

bool pdx_index_unsorted(const PdxFile *pf)
{
    return pf != nullptr && pf->index_in_file_order;
}

const PdxKey *pdx_index_entries(const PdxFile *pf, std::size_t *count)
{
    *count = pf != nullptr ? pf->index.size() : 0;
    return pf != nullptr ? pf->index.data() : nullptr;
}

std::string_view pdx_place_key(const PdxFile *pf, long place)
{
    return pdx_index_key(pf, static_cast<std::size_t>(place));
}

bool pdx_sort_index(PdxFile *pf)
{
    if (!pf->index_in_file_order)
        return true;
    // A key of one field lies in the file's bytes, one of several in
    // key_text (as the records were read).
    int key_fields = 0;
    for (int i = 1; i <= pf->field_count; i++)
        key_fields += pdx_is_key_field(pf->keys, i);
    const char *texts = key_fields == 1 ? pf->data.data() : pf->key_text.data();
    const char *texts_end = texts + (key_fields == 1 ? pf->data.size() : pf->key_text.size());
    Block<PdxSortItem> &items = pdx_sort_items();
    bool ok;
    try {
        items.reserve(pf->index.size());
        for (const PdxKey &entry : pf->index)
            items.push_back(pdx_sort_item(entry.key, pdx_key_length(entry.key), texts_end,
                                          static_cast<std::size_t>(entry.key - texts), entry.offset));
        pf->index.clear();
        ok = pdx_make_index(pf, &items, texts, texts_end);
    } catch (...) {
        ok = false;
    }
    pdx_trim_sort_items();
    pf->index_in_file_order = false;
    if (!ok) {
        // Read again, sorted, by the next find, read or walk.
        pdx_clear_index(pf);
        pf->changed = 1;
    }
    return ok;
}
