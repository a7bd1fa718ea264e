// Parts files of a run: opening the selected ones, the defaults of "P"
// columns, and the lookup of every entry by its key fields.
//
// The lookup keeps the unresolved entries in buckets by the set of values
// their key fields require. A record matches an entry when every required
// value is one of the record's key values. In a file with one key field a
// record's key is its one key value, so the first record in key order that
// serves a bucket is the first one with that key, which the file's index
// finds. In other files the records are walked in key order and serve the
// buckets of the subsets of their (at most five) key values. Either way the
// buckets are served in the order of the walk that tests every record
// against every entry, and stop at the same record, so every entry gets
// the same first matching record.
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lister/matlst.h"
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
    for (std::string_view value : record)
        ml_entry_add_pfield(entry, std::string(value).c_str());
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

void lookup_in_file(LookupIndex *index, PdxFile **pf)
{
    int keys[PDX_KEY_COUNT];
    pdx_get_keys(*pf, keys);
    int key_fields = key_field_count(*pf, keys);
    if (key_fields <= 1)
        find_in_file(index, pf, key_fields == 1);
    else
        walk_file(index, pf, keys);
}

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
            wanted = def;
            pdx_fielddef_release(&def);
            break;
        }
    }
    return wanted;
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
        int result = pdx_new(&pf, row->path) == 0 ? pdx_open(&pf, 0, 0, nullptr) : PDX_CANNOT_OPEN;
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

int ml_pfield_width(int n)
{
    for (int i = 0; i < g_parts_file_count; i++) {
        XmPartsFileEntry *row = &g_parts_files[i];
        if (!row->selected || row->handle == nullptr)
            continue;
        CList *defs = nullptr;
        PdxFieldDef *def = field_def(row->handle, n, &defs);
        int width = def != nullptr ? def->width : 0;
        clist_release(&defs);
        if (def != nullptr)
            return width;
    }
    return 1;
}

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
