// Parts files of a run: opening the selected ones and the lookup of every
// entry by its key fields.
//
// The lookup keeps the unresolved entries in buckets by the set of values
// their key fields require. A record matches an entry when every required
// value is one of the record's key values. In a file with one key field a
// record's key is its one key value, so the first record in key order that
// serves a bucket is the first one with that key: while the file's index
// is still in file order, the keys sought are probed in a hash table as
// the records' keys go by once, and a key that more than one record holds
// leaves the choice to the sorted index, which also finds them in other
// cases. In other files the records are walked in key order and serve the
// buckets of the subsets of their (at most five) key values. Either way the
// buckets are served in the order of the walk that tests every record
// against every entry, and stop at the same record, so every entry gets
// the same first matching record.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lister/matlst.h"
#include "lister/matlst_lookup_sought.h"
#include "lister/matlst_text_table.h"
#include "lister/block.h"
#include "lister/pdx.h"
#include "lister/pdx_report.h"
#include "lister/settings.h"
#include "support/string.h"

namespace {

// Set texts are each closed by a NUL, so {} and {""} differ. A bucket is
// its first entry, NULL once a record has served it, and the entries after
// it that require the same values.
struct LookupIndex {
    MlTextTable sets;
    Block<MlEntry *> firsts;                                       // by set id
    std::unordered_map<std::uint32_t, std::vector<MlEntry *>> later;  // by set id
    std::size_t live = 0;                                             // buckets not yet served
    int largest_set = -1;  // size of the largest bucket's set; -1 for none
    std::vector<std::pair<long, std::uint32_t>> matches;  // scratch of find_in_file: place, bucket
    std::vector<std::string_view> values;                 // scratch of serve_record
    std::string key;                                      // scratch of serve_record
    MlSoughtTable sought;  // the keys of the buckets, made at the first file that probes them
    int sought_state = 0;  // 0 not made yet, 1 made, -1 the sorted index is needed
    std::vector<MlBest> best;  // scratch of scan_file, by set id
};

// Key values of the lookup as compared: in refdes mode an empty text
// stands for "*".
std::string_view compared_value(std::string_view text)
{
    if (g_ml.format.refdes_mode && text.empty())
        return "*";
    return text;
}

void set_text(const std::vector<std::string_view> &sorted_values, std::string *text)
{
    text->clear();
    for (std::string_view value : sorted_values) {
        text->append(value);
        text->push_back('\0');
    }
}

void sort_unique(std::vector<std::string_view> *values)
{
    std::sort(values->begin(), values->end());
    values->erase(std::unique(values->begin(), values->end()), values->end());
}

// The values the entry's key fields require (pointing into texts); false
// when the entry can never match (plain mode, an empty key field).
bool required_values(MlEntry *entry, std::vector<std::string> *texts, std::vector<std::string_view> *values)
{
    texts->clear();
    for (int field : g_ml.format.key_fields) {
        if (field == 0)
            continue;
        char text[ML_TEXT_SIZE];
        ml_entry_lfield(text, entry, field);
        if (!g_ml.format.refdes_mode && text[0] == '\0')
            return false;
        texts->emplace_back(compared_value(text));
    }
    values->assign(texts->begin(), texts->end());
    sort_unique(values);
    return true;
}

void build_index(LookupIndex *index)
{
    index->sets.reserve(static_cast<std::size_t>(std::max(clist_count(g_ml.entries), 0)));
    std::vector<std::string> texts;
    std::vector<std::string_view> values;
    std::string key;
    MlEntry *entry = nullptr;
    while (clist_next(g_ml.entries, &entry) == 1) {
        if (entry->found || !required_values(entry, &texts, &values))
            continue;
        set_text(values, &key);
        std::uint32_t id = index->sets.add(key);
        if (id == index->firsts.size()) {
            index->firsts.push_back(entry);
            index->live++;
        } else {
            index->later[id].push_back(entry);
        }
        index->largest_set = std::max(index->largest_set, static_cast<int>(values.size()));
    }
}

// The distinct key values of a record, sorted (pointing into the record).
void record_key_values(const std::vector<std::string_view> &record, const int *keys,
                       std::vector<std::string_view> *values)
{
    values->clear();
    for (std::size_t i = 0; i < record.size(); i++) {
        if (!pdx_is_key_field(keys, static_cast<int>(i) + 1))
            continue;
        std::string_view value = compared_value(record[i]);
        if (g_ml.format.refdes_mode || !value.empty())
            values->push_back(value);
    }
    sort_unique(values);
}

void give_record(MlEntry *entry, const std::vector<std::string_view> &record)
{
    entry->found = 1;
    g_ml.unresolved--;
    for (std::string_view value : record) {
        // a value holds at most PDX_TEXT_SIZE - 1 bytes, and ends at a NUL
        std::string_view text = value.substr(0, std::min(value.size(), std::size_t{PDX_TEXT_SIZE - 1}));
        text = text.substr(0, std::min(text.size(), text.find('\0')));
        ml_entry_add_pfield_sized(entry, text.data(), text.size());
    }
}

// Every entry of the bucket is found by the record.
void serve_bucket(LookupIndex *index, std::uint32_t id, const std::vector<std::string_view> &record)
{
    give_record(index->firsts[id], record);
    index->firsts[id] = nullptr;
    auto later = index->later.find(id);
    if (later != index->later.end()) {
        for (MlEntry *entry : later->second)
            give_record(entry, record);
        index->later.erase(later);
    }
    index->live--;
}

// Every unresolved entry that the record matches is found by it.
void serve_record(LookupIndex *index, const std::vector<std::string_view> &record, const int *keys)
{
    std::vector<std::string_view> &values = index->values;
    record_key_values(record, keys, &values);
    unsigned subsets = 1u << values.size();
    for (unsigned mask = 0; mask < subsets && index->live > 0; mask++) {
        if (__builtin_popcount(mask) > index->largest_set)
            continue;
        std::string &key = index->key;
        key.clear();
        for (std::size_t i = 0; i < values.size(); i++) {
            if (mask & (1u << i)) {
                key.append(values[i]);
                key.push_back('\0');
            }
        }
        std::uint32_t id = index->sets.find(key);
        if (id != MlTextTable::k_none && index->firsts[id] != nullptr)
            serve_bucket(index, id, record);
    }
}

// Walks one file's records in key order until nothing is left to find.
void walk_file(LookupIndex *index, PdxFile **pf, const int *keys)
{
    if (pdx_find_place(pf, "") == PDX_REREAD_FAILED)
        return;
    std::vector<std::string_view> record;
    for (long place = 0; pdx_place_values(*pf, place, &record); place++) {
        serve_record(index, record, keys);
        if (g_ml.unresolved <= 0 || index->live == 0)
            break;
    }
}

// The number of distinct key fields among the file's fields.
int key_field_count(PdxFile *pf, const int *keys)
{
    int count = 0;
    for (int i = 1; i <= pdx_field_count(pf); i++)
        count += pdx_is_key_field(keys, i);
    return count;
}

// The place of the first record in key order of a file with at most one
// key field that matches the set; -1 for none.
long first_match(PdxFile **pf, bool one_key_field, std::string_view set)
{
    if (set.empty()) {
        // no key values required: the first record
        bool readable = pdx_find_place(pf, "") != PDX_REREAD_FAILED;
        return readable && pdx_record_count(*pf) > 0 ? 0 : -1;
    }
    std::string value(set.substr(0, set.size() - 1));
    if (!one_key_field || value.find('\0') != std::string::npos)
        return -1;  // more values required than a record has
    long place = pdx_find_place(pf, value.c_str());
    if (g_ml.format.refdes_mode && value == "*") {
        // an empty key value stands for "*" too, and sorts first
        long empty = pdx_find_place(pf, "");
        if (empty >= 0)
            place = empty;
    }
    return place;
}

// Serves the buckets from the file's index, in the order of the walk.
void find_in_file(LookupIndex *index, PdxFile **pf, bool one_key_field)
{
    std::vector<std::pair<long, std::uint32_t>> &matches = index->matches;
    matches.clear();
    for (std::uint32_t id = 0; id < index->firsts.size(); id++) {
        if (index->firsts[id] == nullptr)
            continue;
        long place = first_match(pf, one_key_field, index->sets.text(id));
        if (place >= 0)
            matches.emplace_back(place, id);
    }
    std::sort(matches.begin(), matches.end());
    std::vector<std::string_view> record;
    for (std::size_t i = 0; i < matches.size();) {
        long place = matches[i].first;
        if (!pdx_place_values(*pf, place, &record))
            return;
        for (; i < matches.size() && matches[i].first == place; i++)
            serve_bucket(index, matches[i].second, record);
        if (g_ml.unresolved <= 0 || index->live == 0)
            return;
    }
}

// The keys sought for the live buckets; false when one needs the sorted
// index (a bucket that requires no value takes the first record).
bool fill_sought(LookupIndex *index, MlSoughtTable *table)
{
    table->sought.reserve(index->live);
    for (std::uint32_t id = 0; id < index->firsts.size(); id++) {
        if (index->firsts[id] == nullptr)
            continue;
        std::string_view set = index->sets.text(id);
        if (set.empty())
            return false;
        std::string_view value = set.substr(0, set.size() - 1);
        if (value.find('\0') != std::string_view::npos)
            continue;  // more values required than a record has
        table->add(value, id, 1);
        // an empty key value stands for "*" too, and sorts first
        if (g_ml.format.refdes_mode && value == "*")
            table->add("", id, 0);
    }
    table->fill();
    return true;
}

// Serves the buckets of a file of one key field whose index is in file
// order, in the order of the walk; false (nothing served) when a key
// sought is held by more than one record, or the sorted index is needed
// for another reason.
bool scan_file(LookupIndex *index, PdxFile *pf)
{
    if (index->sought_state == 0)
        index->sought_state = fill_sought(index, &index->sought) ? 1 : -1;
    if (index->sought_state < 0)
        return false;
    const MlSoughtTable &table = index->sought;
    std::size_t count = 0;
    const PdxKey *entries = pdx_index_entries(pf, &count);
    std::vector<MlBest> &best = index->best;
    best.assign(index->firsts.size(), MlBest());
    for (std::size_t place = 0; place < count; place++) {
        const MlSought *s = table.find(pf, entries[place], static_cast<long>(place));
        if (s == nullptr || index->firsts[s->id] == nullptr)
            continue;
        MlBest &b = best[s->id];
        if (s->rank < b.rank)
            b = MlBest{s->rank, 1, static_cast<long>(place)};
        else if (s->rank == b.rank)
            b.count++;
    }
    std::vector<std::pair<long, std::uint32_t>> &matches = index->matches;
    matches.clear();
    for (std::uint32_t id = 0; id < best.size(); id++) {
        if (best[id].count > 1)
            return false;
        if (best[id].count == 1)
            matches.emplace_back(best[id].place, id);
    }
    // In key order: by the first bytes, which order like the keys.
    std::sort(matches.begin(), matches.end(), [pf, entries](const auto &a, const auto &b) {
        const PdxKey &ka = entries[a.first], &kb = entries[b.first];
        if (ka.head[0] != kb.head[0] || ka.head[1] != kb.head[1])
            return ka.head[0] != kb.head[0] ? ka.head[0] < kb.head[0] : ka.head[1] < kb.head[1];
        int c = pdx_place_key(pf, a.first).compare(pdx_place_key(pf, b.first));
        return c != 0 ? c < 0 : a < b;
    });
    std::vector<std::string_view> record;
    for (std::size_t i = 0; i < matches.size();) {
        long place = matches[i].first;
        if (!pdx_place_values(pf, place, &record))
            return true;
        for (; i < matches.size() && matches[i].first == place; i++)
            serve_bucket(index, matches[i].second, record);
        if (g_ml.unresolved <= 0 || index->live == 0)
            return true;
    }
    return true;
}

void lookup_in_file(LookupIndex *index, PdxFile **pf)
{
    int keys[PDX_KEY_COUNT];
    pdx_get_keys(*pf, keys);
    int key_fields = key_field_count(*pf, keys);
    if (key_fields == 1 && !(*pf)->changed && pdx_index_unsorted(*pf) && scan_file(index, *pf))
        return;
    if (key_fields <= 1)
        find_in_file(index, pf, key_fields == 1);
    else
        walk_file(index, pf, keys);
}

}  // namespace

void ml_open_parts_files(void)
{
    for (int i = 0; i < g_parts_file_count; i++) {
        XmPartsFileEntry *row = &g_parts_files[i];
        if (!row->selected)
            continue;
        pdx_close(&row->handle);
        PdxFile *pf = nullptr;
        int result = pdx_new(&pf, row->path) == 0 ? pdx_open_unsorted(&pf) : PDX_CANNOT_OPEN;
        if (result == PDX_OK) {
            row->handle = pf;
            continue;
        }
        // Without a word the user would take its parts for not found.
        pdx_report(result == PDX_MALFORMED ? "M0120" : "M0128", row->path, "");
        row->selected = 0;
        pdx_close(&pf);
    }
}

void ml_lookup_parts(void)
{
    pdx_report("M0030", "", "");
    LookupIndex index;
    build_index(&index);
    for (int i = 0; i < g_parts_file_count; i++) {
        if (g_ml.unresolved <= 0 || index.live == 0)
            break;
        XmPartsFileEntry *row = &g_parts_files[i];
        if (row->selected && row->handle != nullptr)
            lookup_in_file(&index, &row->handle);
    }
}
