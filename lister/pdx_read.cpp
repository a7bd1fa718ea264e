// Parts-file store: handles, reading the header and the records, the index.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "lister/pdx_internal.h"
#include "lister/pdx_report.h"
#include "support/string.h"

namespace {

const char *entry_key(const PdxIndexEntry *entry)
{
    const char *text = entry != nullptr && entry->key != nullptr ? entry->key->text : nullptr;
    return text != nullptr ? text : "";
}

void clear_index(PdxFile *pf)
{
    for (PdxIndexEntry *&entry : pf->index)
        pdx_index_release(&entry);
    pf->index.clear();
}

bool add_index_entry(PdxFile *pf, const char *key, long offset)
{
    PdxIndexEntry *entry = new (std::nothrow) PdxIndexEntry{1, nullptr, offset, 0};
    if (entry == nullptr)
        return false;
    strobj_create(&entry->key, key);
    try {
        pf->index.push_back(entry);
    } catch (...) {
        pdx_index_release(&entry);
        return false;
    }
    return true;
}

// One index entry while the index is sorted: its first eight key bytes as
// a number that orders like the bytes, so most comparisons need no strcmp,
// and its place in the unsorted index.
struct SortItem {
    std::uint64_t prefix;
    std::uint32_t place;
};

struct Sorter {
    const std::vector<PdxIndexEntry *> &entries;
    std::vector<SortItem> items;

    // pdx_index_compare for sort items: 0 equal, 1 a after b, 2 a before b.
    int compare(const SortItem &a, const SortItem &b) const
    {
        if (a.prefix != b.prefix)
            return a.prefix > b.prefix ? 1 : 2;
        return pdx_index_compare(entries[a.place], entries[b.place]);
    }

    // Moves the item at heap position k (counted from 1) down the heap of m
    // items; position 1 is items[0].
    void sift_down(long k, long m)
    {
        SortItem *a = items.data();
        SortItem v = a[k - 1];
        long j = 2 * k;
        while (j <= m) {
            if (j < m && compare(a[j - 1], a[j]) == 2)
                j++;
            if (compare(v, a[j - 1]) != 2)
                break;
            a[j / 2 - 1] = a[j - 1];
            j *= 2;
        }
        a[j / 2 - 1] = v;
    }
};

SortItem sort_item(const PdxIndexEntry *entry, std::uint32_t place)
{
    const char *key = entry_key(entry);
    std::uint64_t prefix = 0;
    std::size_t i = 0;
    for (; i < 8 && key[i] != '\0'; i++)
        prefix = prefix << 8 | static_cast<unsigned char>(key[i]);
    if (i > 0 && i < 8)
        prefix <<= 8 * (8 - i);
    return SortItem{prefix, place};
}

// Heapsort of the index, step for step the list sort, so that equal keys
// end in the same order as there.
bool sort_index(std::vector<PdxIndexEntry *> *index)
{
    long n = static_cast<long>(index->size());
    if (n > static_cast<long>(UINT32_MAX))
        return false;
    Sorter sorter{*index, {}};
    try {
        sorter.items.reserve(static_cast<std::size_t>(n));
        for (long i = 0; i < n; i++)
            sorter.items.push_back(sort_item((*index)[i], static_cast<std::uint32_t>(i)));
    } catch (...) {
        return false;
    }
    if (n >= 2) {
        for (long k = n / 2; k >= 1; k--)
            sorter.sift_down(k, n);
        for (long i = n; i >= 2; i--) {
            std::swap(sorter.items[0], sorter.items[i - 1]);
            sorter.sift_down(1, i - 1);
        }
    }
    std::vector<PdxIndexEntry *> sorted;
    try {
        sorted.reserve(static_cast<std::size_t>(n));
    } catch (...) {
        return false;
    }
    for (long i = 0; i < n; i++) {
        sorted.push_back((*index)[sorter.items[i].place]);
        sorted.back()->slot = i;
    }
    index->swap(sorted);
    return true;
}

// One definition: name line, width line, allowed-characters line.
bool read_definition(PdxReader *r, std::string_view name, PdxFile *pf)
{
    int width = 0;
    if (!pdx_read_number_line(r, &width))
        return false;
    std::string_view allowed;
    if (!pdx_read_line(r, true, &allowed))
        pf->header_missing_lines++;
    PdxFieldDef *def = nullptr;
    if (pdx_fielddef_create(&def) != 0)
        return false;
    strobj_create(&def->name, std::string(name).c_str());
    def->width = width > PDX_MAX_WIDTH ? PDX_MAX_WIDTH : width;
    bool ok = pdx_parse_charset(std::string(allowed).c_str(), def->allowed) == 0 &&
              clist_append(pf->field_defs, def) == 0;
    pdx_fielddef_release(&def);
    return ok;
}

bool read_header(PdxReader *r, PdxFile *pf, int override_keys, const int *keys)
{
    int count = 0;
    bool counted = !pdx_read_number_line(r, &count);
    for (int i = 0; i < PDX_KEY_COUNT; i++) {
        if (!pdx_read_number_token(r, &pf->keys[i]))
            return false;
        if (override_keys && keys != nullptr)
            pf->keys[i] = keys[i];
    }
    std::string_view line;
    if (!counted) {
        if (count < 0)
            return false;
        for (int i = 0; i < count; i++) {
            pdx_read_line(r, true, &line);
            if (!read_definition(r, line, pf))
                return false;
        }
        pf->field_count = count;
        if (!pdx_read_line(r, true, &line))
            pf->header_missing_lines++;
        return pdx_is_blank(line);
    }
    for (;;) {
        if (!pdx_read_line(r, true, &line))
            pf->header_missing_lines++;
        if (pdx_is_blank(line))
            return true;
        if (!read_definition(r, line, pf))
            return false;
        pf->field_count++;
    }
}

// Room in the index for as many records as the rest of the file can hold.
void reserve_index(const PdxReader *r, PdxFile *pf)
{
    const char *rest = r->data + r->pos;
    long breaks = std::count(rest, r->data + r->end, '\n');
    if (breaks == 0)
        breaks = std::count(rest, r->data + r->end, '\r');
    try {
        pf->index.reserve(static_cast<std::size_t>(breaks / (pf->field_count + 1) + 1));
    } catch (...) {
        // the index grows as it goes
    }
}

// Reads the records from the reader's position into the index. false after
// a record with a non-empty separator.
bool read_records(PdxReader *r, PdxFile *pf, bool quiet, bool index)
{
    int number = 0;
    std::string_view line;
    if (index)
        reserve_index(r, pf);
    while (r->pos < r->end) {
        number++;
        long offset = r->pos;
        char key[PDX_TEXT_SIZE] = "";
        bool complete = true;
        for (int i = 1; i <= pf->field_count && complete; i++) {
            complete = pdx_read_line(r, true, &line);
            if (complete && index && pdx_is_key_field(pf->keys, i)) {
                std::string_view value = pdx_value_text(line);
                char text[PDX_TEXT_SIZE];
                value.copy(text, value.size());
                text[value.size()] = '\0';
                STR_CAT(key, text);
            }
        }
        if (!complete || !pdx_read_line(r, true, &line))
            break;
        if (!pdx_is_blank(line)) {
            if (!quiet) {
                char record[24];
                STR_FORMAT(record, "%d", number);
                pdx_report("M0125", pf->path, record);
            }
            return false;
        }
        if (index && !add_index_entry(pf, key, offset))
            return false;
        pf->records_end = r->pos;
        pf->records_end_break = r->last_break;
    }
    return true;
}

}  // namespace

int pdx_new(PdxFile **var, const char *path)
{
    if (var == nullptr)
        return -1;
    PdxFile *pf = new (std::nothrow) PdxFile();
    if (pf == nullptr)
        return -1;
    pf->changed = 1;
    pf->nul_offset = -1;
    if (STR_COPY(pf->path, path != nullptr ? path : "") == nullptr ||
        clist_create(&pf->field_defs, pdx_fielddef_release, pdx_fielddef_share) != 0) {
        delete pf;
        return -1;
    }
    pdx_close(var);  // a handle still held there gives way to the new one
    *var = pf;
    return 0;
}

int pdx_parse(PdxFile *pf, int header_only, int override_keys, const int *keys, bool quiet, bool index)
{
    const void *nul = std::memchr(pf->data.data(), '\0', pf->data.size());
    pf->nul_offset = nul != nullptr ? static_cast<const char *>(nul) - pf->data.data() : -1;
    pf->size = static_cast<long>(pf->data.size());
    pf->changed = 1;
    clear_index(pf);
    clist_release(&pf->field_defs);
    if (clist_create(&pf->field_defs, pdx_fielddef_release, pdx_fielddef_share) != 0)
        return -1;
    pf->field_count = 0;
    pf->header_missing_lines = 0;
    pf->record_count = 0;
    pf->position = 0;
    PdxReader r;
    pdx_reader_start(&r, pf, 0);
    if (!read_header(&r, pf, override_keys, keys))
        return -1;
    pf->records_end = r.pos;
    pf->records_end_break = r.last_break;
    if (!header_only) {
        if (!read_records(&r, pf, quiet, index)) {
            clear_index(pf);
            return -1;
        }
        if (!sort_index(&pf->index)) {
            clear_index(pf);
            return -1;
        }
    }
    pf->record_count = static_cast<int>(pf->index.size());
    pf->position = r.pos;
    pf->size = r.pos;
    pf->changed = 0;
    pf->header_only = header_only != 0;
    return 0;
}

int pdx_load_header(PdxFile **var, int header_only, int override_keys, const int *keys)
{
    if (var == nullptr || *var == nullptr)
        return -1;
    PdxFile *pf = *var;
    if (pdx_read_file(pf->path, &pf->data) != 0) {
        pf->changed = 1;
        return -1;
    }
    return pdx_parse(pf, header_only, override_keys, keys, false, true);
}

int pdx_open(PdxFile **var, int header_only, int override_keys, const int *keys)
{
    if (var == nullptr || *var == nullptr)
        return PDX_CANNOT_OPEN;
    PdxFile *pf = *var;
    int r = pdx_read_file(pf->path, &pf->data);
    if (r == 1)
        return PDX_CANNOT_OPEN;
    if (r != 0)
        return PDX_MALFORMED;
    return pdx_parse(pf, header_only, override_keys, keys, false, true);
}

void pdx_close(PdxFile **var)
{
    if (var == nullptr || *var == nullptr)
        return;
    PdxFile *pf = *var;
    clear_index(pf);
    clist_release(&pf->field_defs);
    delete pf;
    *var = nullptr;
}

bool pdx_refresh(PdxFile *pf)
{
    if (!pf->changed)
        return true;
    return pdx_load_header(&pf, 0, 0, nullptr) == 0;
}

CList *pdx_field_defs(PdxFile *pf)
{
    CList *list = nullptr;
    if (pf != nullptr)
        clist_share(pf->field_defs, &list);
    return list;
}

void pdx_get_keys(PdxFile *pf, int *keys)
{
    for (int i = 0; i < PDX_KEY_COUNT; i++)
        keys[i] = pf != nullptr ? pf->keys[i] : 0;
}

int pdx_field_count(PdxFile *pf)
{
    return pf != nullptr ? pf->field_count : 0;
}

int pdx_record_count(PdxFile *pf)
{
    return pf != nullptr ? pf->record_count : 0;
}

int pdx_is_key_field(const int *keys, int n)
{
    for (int i = 0; i < PDX_KEY_COUNT; i++)
        if (keys[i] == n)
            return 1;
    return 0;
}

PdxFieldDef *pdx_field_def(PdxFile *pf, int n)
{
    if (pf == nullptr || !clist_is_valid(pf->field_defs) || n < 1)
        return nullptr;
    CListNode *node = pf->field_defs->first;
    for (int i = 1; node != nullptr && i < n; i++) {
        node = node->next;
        if (node == pf->field_defs->first)
            return nullptr;
    }
    return node != nullptr ? static_cast<PdxFieldDef *>(node->value) : nullptr;
}

int pdx_index_compare(void *a, void *b)
{
    int c = std::strcmp(entry_key(static_cast<PdxIndexEntry *>(a)), entry_key(static_cast<PdxIndexEntry *>(b)));
    return c == 0 ? 0 : (c > 0 ? 1 : 2);
}
