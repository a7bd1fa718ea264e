// Parts-file store: reading the records and their sort items.
#include <cstdint>
#include <cstring>
#include <vector>

#include "lister/pdx_index.h"
#include "lister/pdx_internal.h"
#include "lister/pdx_line_ends.h"
#include "lister/pdx_report.h"
#include "support/string.h"

namespace {

bool s_lines_only = false;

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
    int only = 0;  // the one key field when in_bytes

    explicit KeyFields(const PdxFile *pf) : is_key(static_cast<std::size_t>(pf->field_count) + 1, 0)
    {
        int count = 0;
        for (int i = 1; i <= pf->field_count; i++) {
            is_key[static_cast<std::size_t>(i)] = pdx_is_key_field(pf->keys, i) != 0;
            count += is_key[static_cast<std::size_t>(i)];
            if (is_key[static_cast<std::size_t>(i)])
                only = i;
        }
        in_bytes = count == 1;
        if (!in_bytes)
            only = 0;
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
// and its key taken, else RECORD_NOT_PLAIN with nothing changed. The masks
// are worked on in a copy, which stays in registers.
RecordRead read_plain_record(PdxReader *r, PdxFile *pf, PdxLineEnds *ends, const KeyFields &keys, bool index,
                             RecordKey *key)
{
    PdxLineEnds e = *ends;
    if (!e.start(r->pos))
        return RECORD_NOT_PLAIN;
    std::size_t key_at = pf->key_text.size();
    const char *data = r->data;
    long line_start = r->pos;
    long lf = 0;
    const int count = pf->field_count;
    const int only = index ? keys.only : 0;
    const bool several = index && !keys.in_bytes;
    bool whole = true;
    if (several) {
        for (int i = 1; whole && i <= count; i++) {
            whole = e.next(&lf);
            if (whole && keys[i])
                key->add(pf, keys, key_at,
                         std::string_view(data + line_start, static_cast<std::size_t>(lf - line_start)));
            line_start = lf + 1;
        }
    } else {
        // The lines before and after the one key line are passed over.
        if (only > 1 && (whole = e.skip(only - 1, &lf)))
            line_start = lf + 1;
        if (whole && only > 0 && (whole = e.next(&lf))) {
            key->value = pdx_value_text(std::string_view(data + line_start, static_cast<std::size_t>(lf - line_start)));
            line_start = lf + 1;
        }
        if (whole && count > only && (whole = e.skip(count - only, &lf)))
            line_start = lf + 1;
    }
    if (!whole) {
        pf->key_text.resize(key_at);
        *ends = e;
        return RECORD_NOT_PLAIN;
    }
    // The separator is most often empty.
    bool read = e.next(&lf) && e.plain() &&
                (lf == line_start ||
                 pdx_is_blank(std::string_view(data + line_start, static_cast<std::size_t>(lf - line_start))));
    *ends = e;
    if (!read) {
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

// The sort items as they are filled: the block stands at its capacity and
// used counts the items written, so that storing one takes no growth test
// of push_back's.
struct ItemFill {
    Block<PdxSortItem> *items;
    std::size_t used;

    explicit ItemFill(Block<PdxSortItem> *block) : items(block), used(block->size()) { open(); }
    ~ItemFill() { close(); }
    ItemFill(const ItemFill &) = delete;
    ItemFill &operator=(const ItemFill &) = delete;

    void open() { items->resize(items->capacity()); }
    void close() { items->resize(used); }
    void add(const PdxSortItem &item)
    {
        if (used == items->size())
            grow();
        (*items)[used++] = item;
    }
    void grow()
    {
        close();
        items->reserve(used < k_sample_records ? k_sample_records : 2 * used);
        open();
    }
};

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
    ItemFill fill(items);
    while (r->pos < r->end) {
        if (index && fill.used == k_sample_records && items->capacity() <= k_sample_records) {
            fill.close();
            reserve_items(r, pf, items, records_start, keys.in_bytes);
            fill.open();
        }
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
            fill.add(pdx_sort_item(key.value.data(), key.value.size(), bytes_end,
                                   static_cast<std::size_t>(key.value.data() - pf->data.data()), offset));
        } else if (index) {
            std::size_t length = pf->key_text.size() - key_at;
            pf->key_text.push_back('\0');
            fill.add(pdx_sort_item(pf->key_text.data() + key_at, length, pf->key_text.data() + pf->key_text.size(),
                                   key_at, offset));
        }
        pf->records_end = r->pos;
        pf->records_end_break = r->last_break;
    }
    return true;
}

}  // namespace

void pdx_read_lines_only(bool lines_only)
{
    s_lines_only = lines_only;
}

bool pdx_read_records(PdxReader *r, PdxFile *pf, bool quiet, bool index, bool sorted)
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
