// Parts-file store: handles, reading the header and the records.
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "lister/pdx_index.h"
#include "lister/pdx_internal.h"
#include "lister/pdx_line_ends.h"
#include "lister/pdx_report.h"
#include "support/string.h"

namespace {

bool s_lines_only = false;

const char *entry_key(const PdxIndexEntry *entry)
{
    const char *text = entry != nullptr && entry->key != nullptr ? entry->key->text : nullptr;
    return text != nullptr ? text : "";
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

// Room for the sort items of the rest of the file, from the length of the
// records read so far (they grow as they go beyond it), and for keys made
// in key_text: a key and its NUL are never longer than the record with
// its separator, and room that is never written costs no memory.
void reserve_items(const PdxReader *r, PdxFile *pf, Block<PdxSortItem> *items, long records_start,
                   bool keys_in_bytes)
{
    std::size_t read = items->size();
    long length = r->pos - records_start;
    try {
        if (read == 0) {
            if (!keys_in_bytes)
                pf->key_text.reserve(static_cast<std::size_t>(r->end - r->pos) + 1);
            return;
        }
        double per_record = static_cast<double>(length) / static_cast<double>(read);
        std::size_t more = static_cast<std::size_t>(static_cast<double>(r->end - r->pos) / per_record * 1.125) + 16;
        items->reserve(read + more);
        // The room the rest of the keys will take, at once rather than a
        // page at a time.
        std::size_t key_bytes = pf->key_text.size() / read * more;
        std::size_t free_room = pf->key_text.capacity() - pf->key_text.size();
        block_prefault(pf->key_text.data() + pf->key_text.size(), key_bytes < free_room ? key_bytes : free_room);
    } catch (...) {
        // they grow as they go
    }
}

// Appends the record's key (the key fields' values in field order, at most
// 255 bytes, the overflow report beyond) to key_text, closed by a NUL.
void add_key_text(RoomBlock<char> *key_text, std::size_t key_at, std::string_view value)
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

// The fields whose values make the key, by number from 1, and where the
// keys of records are kept: a key of one field is its value's bytes in the
// file's bytes, one of several fields is made in key_text.
struct KeyFields {
    std::vector<char> is_key;
    bool in_bytes;

    explicit KeyFields(const PdxFile *pf) : is_key(static_cast<std::size_t>(pf->field_count) + 1, 0)
    {
        int count = 0;
        for (int i = 1; i <= pf->field_count; i++) {
            is_key[static_cast<std::size_t>(i)] = pdx_is_key_field(pf->keys, i) != 0;
            count += is_key[static_cast<std::size_t>(i)];
        }
        in_bytes = count == 1;
    }

    bool operator[](int i) const { return is_key[static_cast<std::size_t>(i)] != 0; }
};

// The key of the record being read: the value of its one key field, or
// the values appended to key_text.
struct RecordKey {
    std::string_view value;
    void add(PdxFile *pf, const KeyFields &keys, std::size_t key_at, std::string_view line)
    {
        if (keys.in_bytes)
            value = pdx_value_text(line);
        else
            add_key_text(&pf->key_text, key_at, pdx_value_text(line));
    }
};

// What reading one record gave.
enum RecordRead { RECORD_READ, RECORD_END, RECORD_BAD, RECORD_NOT_PLAIN };

// Reads a record of plain lines from the masks: RECORD_READ with r past it
// and its key taken, else RECORD_NOT_PLAIN with nothing changed.
RecordRead read_plain_record(PdxReader *r, PdxFile *pf, PdxLineEnds *ends, const KeyFields &keys, bool index,
                             RecordKey *key)
{
    if (!ends->start(r->pos))
        return RECORD_NOT_PLAIN;
    std::size_t key_at = pf->key_text.size();
    long line_start = r->pos;
    long lf = 0;
    for (int i = 1; i <= pf->field_count; i++) {
        if (!ends->next(&lf)) {
            pf->key_text.resize(key_at);
            return RECORD_NOT_PLAIN;
        }
        if (index && keys[i])
            key->add(pf, keys, key_at,
                     std::string_view(r->data + line_start, static_cast<std::size_t>(lf - line_start)));
        line_start = lf + 1;
    }
    if (!ends->next(&lf) || !ends->plain() ||
        !pdx_is_blank(std::string_view(r->data + line_start, static_cast<std::size_t>(lf - line_start)))) {
        pf->key_text.resize(key_at);
        return RECORD_NOT_PLAIN;
    }
    r->pos = lf + 1;
    r->last_break = PDX_BREAK_LF;
    return RECORD_READ;
}

// Reads a record line by line: RECORD_READ with r past it and its key
// taken, RECORD_END when the bytes end within it, RECORD_BAD when its
// separator is not blank.
RecordRead read_record(PdxReader *r, PdxFile *pf, const KeyFields &keys, bool index, RecordKey *key)
{
    std::size_t key_at = pf->key_text.size();
    std::string_view line;
    for (int i = 1; i <= pf->field_count; i++) {
        if (!pdx_read_line(r, true, &line)) {
            pf->key_text.resize(key_at);
            return RECORD_END;
        }
        if (index && keys[i])
            key->add(pf, keys, key_at, line);
    }
    if (!pdx_read_line(r, true, &line)) {
        pf->key_text.resize(key_at);
        return RECORD_END;
    }
    return pdx_is_blank(line) ? RECORD_READ : RECORD_BAD;
}

// The loop of read_records: the records' bounds and, with index, their
// sort items, in one pass over the bytes.
bool read_records_into(PdxReader *r, PdxFile *pf, bool quiet, bool index, const KeyFields &keys,
                       Block<PdxSortItem> *items)
{
    int number = 0;
    long records_start = r->pos;
    const char *bytes_end = pf->data.data() + pf->data.size();
    PdxLineEnds ends(r->data, r->end);
    bool masks = !s_lines_only;
    while (r->pos < r->end) {
        if (index && items->size() == k_sample_records && items->capacity() <= k_sample_records)
            reserve_items(r, pf, items, records_start, keys.in_bytes);
        number++;
        long offset = r->pos;
        std::size_t key_at = pf->key_text.size();
        RecordKey key;
        RecordRead read = masks ? read_plain_record(r, pf, &ends, keys, index, &key) : RECORD_NOT_PLAIN;
        if (read == RECORD_NOT_PLAIN) {
            read = read_record(r, pf, keys, index, &key);
            // A NUL byte met ends the bytes the masks may look at.
            ends = PdxLineEnds(r->data, r->end);
        }
        if (read == RECORD_END)
            break;
        if (read == RECORD_BAD) {
            if (!quiet) {
                char record[24];
                STR_FORMAT(record, "%d", number);
                pdx_report("M0125", pf->path, record);
            }
            return false;
        }
        if (index && keys.in_bytes) {
            items->push_back(pdx_sort_item(key.value.data(), key.value.size(), bytes_end,
                                           static_cast<std::size_t>(key.value.data() - pf->data.data()), offset));
        } else if (index) {
            std::size_t length = pf->key_text.size() - key_at;
            pf->key_text.push_back('\0');
            items->push_back(pdx_sort_item(pf->key_text.data() + key_at, length,
                                           pf->key_text.data() + pf->key_text.size(), key_at, offset));
        }
        pf->records_end = r->pos;
        pf->records_end_break = r->last_break;
    }
    return true;
}

// Reads the records from the reader's position, into the index unless
// !index, sorted unless !sorted. false after a record with a non-empty
// separator.
bool read_records(PdxReader *r, PdxFile *pf, bool quiet, bool index, bool sorted)
{
    Block<PdxSortItem> &items = pdx_sort_items();
    KeyFields keys(pf);
    if (index)
        reserve_items(r, pf, &items, r->pos, keys.in_bytes);
    bool ok;
    try {
        ok = read_records_into(r, pf, quiet, index, keys, &items);
        const char *texts = keys.in_bytes ? pf->data.data() : pf->key_text.data();
        std::size_t size = keys.in_bytes ? pf->data.size() : pf->key_text.size();
        if (ok && index && !sorted) {
            ok = pdx_keep_file_order(pf, items, texts);
            pf->index_in_file_order = items.size() > 1;
        } else if (ok && index) {
            ok = pdx_make_index(pf, &items, texts, texts + size);
        }
    } catch (...) {
        ok = false;
    }
    pdx_trim_sort_items();
    return ok;
}

}  // namespace

void pdx_clear_index(PdxFile *pf)
{
    pf->index_in_file_order = false;
    Block<PdxKey>().swap(pf->index);
    RoomBlock<char>().swap(pf->key_text);
}

std::string_view pdx_index_key(const PdxFile *pf, std::size_t i)
{
    const char *key = pf->index[i].key;
    return std::string_view(key, pdx_key_length(key));
}

void pdx_read_lines_only(bool lines_only)
{
    s_lines_only = lines_only;
}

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

int pdx_parse(PdxFile *pf, int header_only, int override_keys, const int *keys, bool quiet, bool index,
              bool sorted)
{
    // The first NUL byte, where reading ends, is found while the lines are
    // read.
    pf->nul_offset = -1;
    pf->size = static_cast<long>(pf->data.size());
    pf->changed = 1;
    pdx_clear_index(pf);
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
        if (!read_records(&r, pf, quiet, index, sorted)) {
            pdx_clear_index(pf);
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
    if (pdx_read_file(pf->path, pf) != 0) {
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
    if (pdx_read_file(pf->path, pf) != 0)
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
        return pdx_sort_index(pf);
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
