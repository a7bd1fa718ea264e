// Parts-file store: finding, reading and walking records.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "lister/pdx_index.h"
#include "lister/pdx_internal.h"

namespace {

const char *entry_key(const PdxIndexEntry *entry)
{
    const char *text = entry->key != nullptr ? entry->key->text : nullptr;
    return text != nullptr ? text : "";
}

// An index entry's key against a sought text and its item: below 0, 0 or
// above 0. A text shorter than the item's bytes that agrees with them
// equals the key without the key being read.
int compare_with(const PdxKey &e, const PdxSortItem &sought, const char *text)
{
    if (e.head[0] != sought.words[0])
        return e.head[0] < sought.words[0] ? -1 : 1;
    if (e.head[1] != sought.words[1])
        return e.head[1] < sought.words[1] ? -1 : 1;
    if ((sought.words[1] & 0xFF) == 0)
        return 0;
    return pdx_key_compare(e.key, text);
}

// Position of the first index entry whose key is not less than key, and
// whether that entry's key is key.
std::size_t lower_bound(const PdxFile *pf, const char *key, bool *equal = nullptr)
{
    std::size_t length = std::strlen(key);
    PdxSortItem sought = pdx_sort_item(key, length, key + length, 0, 0);
    auto it = std::lower_bound(pf->index.begin(), pf->index.end(), key, [&sought](const PdxKey &e, const char *k) {
        return compare_with(e, sought, k) < 0;
    });
    if (equal != nullptr)
        *equal = it != pf->index.end() && compare_with(*it, sought, key) == 0;
    return static_cast<std::size_t>(it - pf->index.begin());
}

// Reads the N value lines at offset into a new list in *values. false when
// a line could not be read (the values read so far stay in the list).
bool read_values(PdxFile *pf, long offset, CList **values, PdxReader *r)
{
    pdx_reader_start(r, pf, offset);
    if (pdx_new_value_list(values) != 0)
        return false;
    std::string_view line;
    for (int i = 1; i <= pf->field_count; i++) {
        if (!pdx_read_line(r, true, &line))
            return false;
        pdx_append_value(*values, pdx_value_text(line));
    }
    return true;
}

// The cursor of a walk: an entry for index entry place that belongs to the
// caller, made once and then reused; NULL past the end of the index.
// false when no cursor could be made.
bool set_cursor(PdxIndexEntry **cursor, const PdxFile *pf, std::size_t place)
{
    if (place >= pf->index.size()) {
        pdx_index_release(cursor);
        return true;
    }
    char key[PDX_TEXT_SIZE];
    std::string_view text = pdx_index_key(pf, place);
    text.copy(key, text.size());
    key[text.size()] = '\0';
    std::int32_t slot = static_cast<std::int32_t>(place);
    long offset = pf->index[place].offset;
    if (*cursor != nullptr && (*cursor)->refs == 1 && strobj_is_valid((*cursor)->key)) {
        strobj_set((*cursor)->key, key);
        (*cursor)->offset = offset;
        (*cursor)->slot = slot;
        return true;
    }
    pdx_index_release(cursor);
    PdxIndexEntry *copy = new (std::nothrow) PdxIndexEntry{1, slot, nullptr, offset};
    if (copy == nullptr)
        return false;
    strobj_create(&copy->key, key);
    *cursor = copy;
    return true;
}

// The place after the cursor's entry; the end when the cursor belongs to
// another index.
std::size_t place_after(const PdxFile *pf, const PdxIndexEntry *cursor)
{
    long slot = cursor->slot;
    if (slot < 0 || slot >= static_cast<long>(pf->index.size()))
        return pf->index.size();
    const PdxKey &entry = pf->index[static_cast<std::size_t>(slot)];
    bool same = entry.offset == cursor->offset && pdx_key_compare(entry.key, entry_key(cursor)) == 0;
    return same ? static_cast<std::size_t>(slot) + 1 : pf->index.size();
}

}  // namespace

int pdx_new_value_list(CList **list)
{
    return clist_create(list, strobj_release, strobj_share);
}

int pdx_append_value(CList *list, std::string_view text)
{
    // A value ends at a NUL byte, as a text does.
    text = text.substr(0, text.find('\0'));
    return strobj_list_append(list, text.data(), text.size());
}

long pdx_find_place(PdxFile **var, const char *key)
{
    if (var == nullptr || *var == nullptr)
        return -1;
    PdxFile *pf = *var;
    if (!pdx_refresh(pf))
        return PDX_REREAD_FAILED;
    const char *sought = key != nullptr ? key : "";
    bool equal = false;
    std::size_t i = lower_bound(pf, sought, &equal);
    return equal ? static_cast<long>(i) : -1;
}

long pdx_find(PdxFile **var, const char *key)
{
    long place = pdx_find_place(var, key);
    return place >= 0 ? (*var)->index[static_cast<std::size_t>(place)].offset : place;
}

bool pdx_place_values(PdxFile *pf, long place, std::vector<std::string_view> *values)
{
    values->clear();
    if (pf == nullptr || place < 0 || place >= static_cast<long>(pf->index.size()))
        return false;
    PdxReader r;
    pdx_reader_start(&r, pf, pf->index[static_cast<std::size_t>(place)].offset);
    std::string_view line;
    for (int i = 1; i <= pf->field_count; i++) {
        if (!pdx_read_line(&r, true, &line))
            return false;
        values->push_back(pdx_value_text(line));
    }
    return true;
}

int pdx_read_record(PdxFile **var, const char *key, CList **values)
{
    if (var == nullptr || *var == nullptr || values == nullptr)
        return PDX_MALFORMED;
    PdxFile *pf = *var;
    if (!pdx_refresh(pf))
        return PDX_MALFORMED;
    long offset = pdx_find(var, key);
    if (offset <= 0)
        return PDX_KEY;
    CList *list = nullptr;
    if (pdx_new_value_list(&list) != 0)
        return PDX_MALFORMED;
    PdxReader r;
    pdx_reader_start(&r, pf, offset);
    std::string_view line;
    for (int i = 1; i <= pf->field_count; i++) {
        if (!pdx_read_line(&r, true, &line))
            line = std::string_view();
        pdx_append_value(list, pdx_value_text(line));
    }
    *values = list;
    return PDX_OK;
}

int pdx_next_record(PdxFile **var, PdxIndexEntry **cursor, const char *start_key, CList **values)
{
    if (var == nullptr || *var == nullptr || cursor == nullptr || values == nullptr)
        return PDX_MALFORMED;
    PdxFile *pf = *var;
    if (!pdx_refresh(pf))
        return PDX_MALFORMED;
    *values = nullptr;
    std::size_t next = *cursor == nullptr ? lower_bound(pf, start_key != nullptr ? start_key : "")
                                          : place_after(pf, *cursor);
    if (next >= pf->index.size()) {
        pdx_index_release(cursor);
        return PDX_OK;
    }
    PdxReader r;
    if (!read_values(pf, pf->index[next].offset, values, &r) || !set_cursor(cursor, pf, next)) {
        pdx_index_release(cursor);
        return PDX_OK;
    }
    std::string_view separator;
    pdx_read_line(&r, true, &separator);
    return PDX_OK;
}
