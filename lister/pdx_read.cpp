// Parts-file store: handles, reading the header and the records, the index.
#include <algorithm>
#include <bit>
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
    PdxBlock<PdxIndexEntry *>().swap(pf->index);
    PdxBlock<PdxIndexEntry>().swap(pf->entry_block);
    PdxBlock<StrObj>().swap(pf->key_block);
    PdxRoomBlock<char>().swap(pf->key_text);
}

// The index's entries in file order: while the records are read each entry
// holds no key yet, and its slot holds where its key starts in key_text.
// Then the keys are made, in a block of their own.
bool make_keys(PdxFile *pf)
{
    try {
        pf->key_block.reserve(pf->entry_block.size());
    } catch (...) {
        return false;
    }
    for (PdxIndexEntry &entry : pf->entry_block) {
        pf->key_block.push_back(StrObj{STROBJ_MAGIC, 1, pf->key_text.data() + entry.slot});
        entry.key = &pf->key_block.back();
        entry.slot = 0;
    }
    return true;
}

// Key bytes an item holds.
const std::size_t k_inline = 24;

// One entry while the index is sorted: k_inline bytes of its key, from the
// start or from where the keys of its run begin to differ, as numbers that
// order like the bytes, and its place in file order.
struct SortItem {
    std::uint64_t words[k_inline / 8];
    std::uint32_t place;
};

// Eight bytes of a key as a number that orders like them; past count
// bytes it holds zeros.
std::uint64_t big_endian(const char *bytes, std::size_t count)
{
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, count < 8 ? count : 8);
    if constexpr (std::endian::native == std::endian::little)
        return __builtin_bswap64(value);
    return value;
}

SortItem sort_item(const char *key, std::size_t length, std::uint32_t place)
{
    SortItem item{{}, place};
    for (std::size_t w = 0; w < k_inline / 8 && 8 * w < length; w++)
        item.words[w] = big_endian(key + 8 * w, length - 8 * w);
    return item;
}

// 0 when the items hold the same bytes, 1 when a's sort after b's, 2 before.
int compare_words(const SortItem &a, const SortItem &b)
{
    for (std::size_t w = 0; w < k_inline / 8; w++)
        if (a.words[w] != b.words[w])
            return a.words[w] > b.words[w] ? 1 : 2;
    return 0;
}

// Equal bytes that end the key: the last byte held is its end or beyond.
bool ends_within(const SortItem &item)
{
    return (item.words[k_inline / 8 - 1] & 0xFF) == 0;
}

// The sort items of an open and the room the radix sort moves them to.
// Unless they grew beyond k_scratch_kept items they stay with the
// process, so that the next open, as of the next file of a run, writes
// into pages it already has.
struct IndexScratch {
    PdxBlock<SortItem> items;
    PdxBlock<SortItem> spare;
};
IndexScratch s_scratch;
const std::size_t k_scratch_kept = std::size_t{1} << 17;

// Gives back a scratch block that grew too large to keep.
void trim_scratch(PdxBlock<SortItem> *block)
{
    if (block->capacity() > k_scratch_kept)
        PdxBlock<SortItem>().swap(*block);
}

// Fewer items than this are sorted by comparing alone.
const std::size_t k_radix_least = 4096;

struct Sorter {
    const PdxBlock<PdxIndexEntry> &entries;
    PdxBlock<SortItem> &items;

    const char *key(const SortItem &item) const { return entries[item.place].key->text; }

    // The items made from the keys' starts, in file order (room reserved).
    void start_in_file_order()
    {
        items.clear();
        for (std::size_t i = 0; i < entries.size(); i++)
            items.push_back(sort_item(entries[i].key->text, std::strlen(entries[i].key->text),
                                      static_cast<std::uint32_t>(i)));
    }

    // pdx_index_compare for items made from the keys' starts: 0 equal, 1 a
    // after b, 2 a before b.
    int compare(const SortItem &a, const SortItem &b) const
    {
        int c = compare_words(a, b);
        if (c != 0 || ends_within(a))
            return c;
        c = std::strcmp(key(a) + k_inline, key(b) + k_inline);
        return c == 0 ? 0 : (c > 0 ? 1 : 2);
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

    // The heapsort of the list sort, step for step, so that equal keys end
    // in the same order as there.
    void heapsort()
    {
        long n = static_cast<long>(items.size());
        for (long k = n / 2; k >= 1; k--)
            sift_down(k, n);
        for (long i = n; i >= 2; i--) {
            std::swap(items[0], items[i - 1]);
            sift_down(1, i - 1);
        }
    }

    // Sorts the items by their keys: by the bytes the items hold, so that
    // the sort seldom reaches the texts; then each run of keys that agree
    // in those bytes and go on beyond them by their next bytes, which its
    // items take over. true when two keys are equal (the items then no
    // longer hold the keys' first bytes).
    bool sort()
    {
        SortItem *first = items.data();
        SortItem *last = first + items.size();
        if (items.size() < k_radix_least) {
            order_by_words(first, last);
        } else {
            radix_sort_first_word(first, last);
            for (SortItem *run = first; run != last;) {
                SortItem *end = run + 1;
                while (end != last && end->words[0] == run->words[0])
                    end++;
                order_by_words(run, end);
                run = end;
            }
        }
        return sort_runs(first, last, 0);
    }

    static void order_by_words(SortItem *first, SortItem *last)
    {
        std::sort(first, last, [](const SortItem &a, const SortItem &b) { return compare_words(a, b) == 2; });
    }

    // Orders the items by their first word alone: a stable sort by each
    // byte from the last, leaving out bytes that all items share.
    static void radix_sort_first_word(SortItem *first, SortItem *last)
    {
        std::size_t n = static_cast<std::size_t>(last - first);
        std::size_t counts[8][256] = {};
        for (const SortItem *item = first; item != last; item++)
            for (int b = 0; b < 8; b++)
                counts[b][item->words[0] >> (8 * b) & 0xFF]++;
        PdxBlock<SortItem> &spare = s_scratch.spare;
        spare.clear();
        spare.reserve(n);
        SortItem *from = first;
        SortItem *to = spare.data();
        for (int b = 0; b < 8; b++) {
            std::size_t *count = counts[b];
            if (count[from->words[0] >> (8 * b) & 0xFF] == n)
                continue;
            std::size_t at = 0;
            for (int d = 0; d < 256; d++) {
                std::size_t c = count[d];
                count[d] = at;
                at += c;
            }
            for (SortItem *item = from; item != from + n; item++)
                to[count[item->words[0] >> (8 * b) & 0xFF]++] = *item;
            std::swap(from, to);
        }
        if (from != first)
            std::copy(from, from + n, first);
    }

    // Goes on from items ordered by the bytes they hold.
    bool sort_from(SortItem *first, SortItem *last, std::size_t at)
    {
        order_by_words(first, last);
        return sort_runs(first, last, at);
    }

    bool sort_runs(SortItem *first, SortItem *last, std::size_t at)
    {
        bool equal = false;
        for (SortItem *run = first; run != last;) {
            SortItem *end = run + 1;
            while (end != last && compare_words(*end, *run) == 0)
                end++;
            if (end - run > 1 && ends_within(*run)) {
                equal = true;
            } else if (end - run > 1) {
                for (SortItem *item = run; item != end; item++)
                    *item = sort_item(key(*item) + at + k_inline, std::strlen(key(*item) + at + k_inline),
                                      item->place);
                equal = sort_from(run, end, at + k_inline) || equal;
            }
            run = end;
        }
        return equal;
    }
};

// Sorts the index. Without equal keys every correct sort gives the order
// of the list sort; with some, that heapsort runs on the file order.
bool sort_index(PdxFile *pf, PdxBlock<SortItem> *items)
{
    std::size_t n = pf->entry_block.size();
    if (n > UINT32_MAX || items->size() != n)
        return false;
    Sorter sorter{pf->entry_block, *items};
    try {
        pf->index.reserve(n);
    } catch (...) {
        return false;
    }
    if (sorter.sort()) {
        sorter.start_in_file_order();
        sorter.heapsort();
    }
    const std::size_t ahead = 16;  // entries fetched before they are written
    for (std::size_t i = 0; i < n; i++) {
        if (i + ahead < n)
            __builtin_prefetch(&pf->entry_block[sorter.items[i + ahead].place], 1);
        PdxIndexEntry *entry = &pf->entry_block[sorter.items[i].place];
        entry->slot = static_cast<long>(i);
        pf->index.push_back(entry);
    }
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

// Room for the records of the rest of the file, from the length of the
// records read so far (they grow as they go beyond it), and for their keys:
// a key and its NUL are never longer than the record with its separator,
// and room that is never written costs no memory.
void reserve_entries(const PdxReader *r, PdxFile *pf, PdxBlock<SortItem> *items, long records_start)
{
    std::size_t read = pf->entry_block.size();
    long length = r->pos - records_start;
    try {
        if (read == 0) {
            pf->key_text.reserve(static_cast<std::size_t>(r->end - r->pos) + 1);
            return;
        }
        double per_record = static_cast<double>(length) / static_cast<double>(read);
        std::size_t more = static_cast<std::size_t>(static_cast<double>(r->end - r->pos) / per_record * 1.125) + 16;
        pf->entry_block.reserve(read + more);
        items->reserve(read + more);
        // The room the rest of the keys will take, at once rather than a
        // page at a time.
        std::size_t key_bytes = pf->key_text.size() / read * more;
        std::size_t free_room = pf->key_text.capacity() - pf->key_text.size();
        pdx_block_prefault(pf->key_text.data() + pf->key_text.size(), key_bytes < free_room ? key_bytes : free_room);
    } catch (...) {
        // they grow as they go
    }
}

// Appends the record's key (the key fields' values in field order, at most
// 255 bytes, the overflow report beyond) to key_text, closed by a NUL.
void add_key_text(PdxRoomBlock<char> *key_text, std::size_t key_at, std::string_view value)
{
    std::size_t length = key_text->size() - key_at;
    if (length + value.size() > PDX_TEXT_SIZE - 1) {
        char key[PDX_TEXT_SIZE];
        std::memcpy(key, key_text->data() + key_at, length);
        key[length] = '\0';
        char text[PDX_TEXT_SIZE];
        value.copy(text, value.size());
        text[value.size()] = '\0';
        STR_CAT(key, text);
        key_text->resize(key_at);
        key_text->insert(key_text->end(), key, key + std::strlen(key));
        return;
    }
    key_text->insert(key_text->end(), value.begin(), value.end());
}

// Records read before the room for the rest is reckoned from them.
const std::size_t k_sample_records = 64;

// The loop of read_records: the records' bounds and, with index, their
// entries and sort items, in one pass over the bytes.
bool read_records_into(PdxReader *r, PdxFile *pf, bool quiet, bool index, PdxBlock<SortItem> *items)
{
    int number = 0;
    std::string_view line;
    long records_start = r->pos;
    while (r->pos < r->end) {
        if (index && pf->entry_block.size() == k_sample_records && pf->entry_block.capacity() <= k_sample_records)
            reserve_entries(r, pf, items, records_start);
        number++;
        long offset = r->pos;
        std::size_t key_at = pf->key_text.size();
        bool complete = true;
        for (int i = 1; i <= pf->field_count && complete; i++) {
            complete = pdx_read_line(r, true, &line);
            if (complete && index && pdx_is_key_field(pf->keys, i))
                add_key_text(&pf->key_text, key_at, pdx_value_text(line));
        }
        if (!complete || !pdx_read_line(r, true, &line)) {
            pf->key_text.resize(key_at);
            break;
        }
        if (!pdx_is_blank(line)) {
            if (!quiet) {
                char record[24];
                STR_FORMAT(record, "%d", number);
                pdx_report("M0125", pf->path, record);
            }
            return false;
        }
        if (index) {
            std::size_t length = pf->key_text.size() - key_at;
            pf->key_text.push_back('\0');
            items->push_back(sort_item(pf->key_text.data() + key_at, length,
                                       static_cast<std::uint32_t>(pf->entry_block.size())));
            pf->entry_block.push_back(PdxIndexEntry{1, nullptr, offset, static_cast<long>(key_at)});
        }
        pf->records_end = r->pos;
        pf->records_end_break = r->last_break;
    }
    return true;
}

// Reads the records from the reader's position, into the index unless
// !index. false after a record with a non-empty separator.
bool read_records(PdxReader *r, PdxFile *pf, bool quiet, bool index)
{
    PdxBlock<SortItem> items;
    items.swap(s_scratch.items);
    items.clear();
    if (index)
        reserve_entries(r, pf, &items, r->pos);
    bool ok;
    try {
        ok = read_records_into(r, pf, quiet, index, &items) &&
             (!index || (make_keys(pf) && sort_index(pf, &items)));
    } catch (...) {
        ok = false;
    }
    items.swap(s_scratch.items);
    trim_scratch(&s_scratch.items);
    trim_scratch(&s_scratch.spare);
    return ok;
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
    // The first NUL byte, where reading ends, is found while the lines are
    // read.
    pf->nul_offset = -1;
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
    }
    if (r.cut_at_end)
        pf->nul_offset = r.end;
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
    // A read error is as good as no file.
    if (pdx_read_file(pf->path, &pf->data) != 0)
        return PDX_CANNOT_OPEN;
    return pdx_parse(pf, header_only, override_keys, keys, false, true);
}

void pdx_close(PdxFile **var)
{
    if (var == nullptr || *var == nullptr)
        return;
    PdxFile *pf = *var;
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
