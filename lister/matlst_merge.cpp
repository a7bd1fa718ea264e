// Merging: when two entries are the same part, how a new entry joins a
// listed one, and the hash map of merge-key texts that the readers go
// through instead of walking the entry list.
//
// Merge keys that compare texts put an entry into the bucket of those
// texts; only entries of the new entry's bucket can equal it. A bucket
// keeps list order, and in refdes mode a key on the refdes field (a
// membership test) is asked of its entries in that order, so the first
// equal entry is the one the walk over the list would find.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lister/matlst.h"
#include "lister/matlst_text_table.h"
#include "lister/block.h"
#include "support/string.h"

// A bucket's first entry (a reference), which a plain-mode line joins,
// and whether it still has an empty input field that a line could fill.
struct MlMergeFirst {
    MlEntry *entry;
    bool has_empty_field;
};

// A bucket is its first entry and the entries after it, which refdes mode
// makes: there an entry equal on the texts may differ by its designators.
struct MlMergeIndex {
    MlTextTable keys;
    Block<MlMergeFirst> firsts;                                    // by key id
    std::unordered_map<std::uint32_t, std::vector<MlEntry *>> later;  // by key id; each a reference
    std::vector<MlKey> text_keys;  // the merge keys whose texts make a key, at creation
    bool membership = false;       // refdes mode with a key on the refdes field
    std::vector<const char *> lfields;  // scratch of merge_key_text
    std::vector<const char *> pfields;
    std::string key;  // room of key_of
};

namespace {

// The texts of a StrObj list in order (valid while the list is unchanged).
void list_texts(CList *list, std::vector<const char *> *texts)
{
    texts->clear();
    if (list == nullptr)
        return;
    StrObj *item = nullptr;
    while (clist_next(list, &item) == 1)
        texts->push_back(strobj_text(item));
}

const char *nth_text(const std::vector<const char *> &texts, int n)
{
    return n >= 1 && n <= static_cast<int>(texts.size()) ? texts[n - 1] : "";
}

// The texts of one entry that merge keys compare.
struct EntryTexts {
    std::vector<const char *> lfields;
    std::vector<const char *> pfields;  // empty unless found

    explicit EntryTexts(MlEntry *entry)
    {
        list_texts(entry->lfields, &lfields);
        if (entry->found)
            list_texts(entry->pfields, &pfields);
    }
};

bool is_refdes_key(const MlKey &key)
{
    return g_ml.format.refdes_mode && key.kind == ML_KIND_L && key.field == g_ml.format.refdes_field;
}

// Listed entry e against the new entry on every merge key; in refdes mode
// a key on the refdes field asks whether the new designator is one of e's.
bool equal_on_merge_keys(MlEntry *e, const EntryTexts &listed, const EntryTexts &added, bool refdes)
{
    for (const MlKey &key : g_ml.format.merge_keys) {
        if (refdes && is_refdes_key(key)) {
            if (!ml_refdes_in_list(nth_text(added.lfields, key.field), e->refdes))
                return false;
        } else if (key.kind == ML_KIND_L) {
            if (str_compare(nth_text(listed.lfields, key.field), nth_text(added.lfields, key.field)) != 0)
                return false;
        } else if (key.kind == ML_KIND_P) {
            if (str_compare(nth_text(listed.pfields, key.field), nth_text(added.pfields, key.field)) != 0)
                return false;
        }
    }
    return true;
}

// In refdes mode a designator already counted adds nothing: a repeated
// one, or another section of a part in found's list.
void count_new_designators_only(MlEntry *entry, MlEntry *found)
{
    char designator[ML_TEXT_SIZE];
    ml_entry_lfield(designator, entry, g_ml.format.refdes_field);
    if (ml_refdes_in_list(designator, found->refdes))
        entry->quantity = 0;
}

// The first listed entry equal to entry (a new reference), or NULL.
MlEntry *first_equal_entry(MlEntry *entry, bool refdes)
{
    EntryTexts added(entry);
    MlEntry *e = nullptr;
    while (clist_next(g_ml.entries, &e) == 1) {
        EntryTexts listed(e);
        if (equal_on_merge_keys(e, listed, added, refdes))
            return e;
    }
    return nullptr;
}

// The texts that the merge keys compare, each closed by a NUL, so that
// equal keys give equal strings; text_of(key) gives a key's text.
// Refdes-field keys are left out. The key is the first bytes of
// index->key, whose room only grows.
template <class TextOf>
std::string_view key_of(MlMergeIndex *index, TextOf text_of)
{
    std::string &room = index->key;
    std::size_t length = 0;
    for (const MlKey &k : index->text_keys) {
        std::string_view text = text_of(k);
        std::size_t end = length + text.size() + 1;
        if (room.size() < end)
            room.resize(std::max(end, 2 * room.size()));
        if (!text.empty())
            std::memcpy(room.data() + length, text.data(), text.size());
        room[end - 1] = '\0';
        length = end;
    }
    return std::string_view(room.data(), length);
}

// The same for an entry's texts.
std::string_view merge_key_text(MlMergeIndex *index, MlEntry *entry)
{
    list_texts(entry->lfields, &index->lfields);
    index->pfields.clear();
    if (entry->found)
        list_texts(entry->pfields, &index->pfields);
    return key_of(index, [index](const MlKey &k) {
        return nth_text(k.kind == ML_KIND_L ? index->lfields : index->pfields, k.field);
    });
}

// The same for a line's fields: a plain-mode line has no parts fields yet.
std::string_view line_key_text(MlMergeIndex *index, const MlLineFields &fields)
{
    return key_of(index, [&fields](const MlKey &k) {
        return k.kind == ML_KIND_L ? fields.text(k.field) : std::string_view();
    });
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b)
{
    std::int64_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

}  // namespace

int ml_find_equal_entry(MlEntry *entry, MlEntry **found)
{
    *found = entry != nullptr ? first_equal_entry(entry, false) : nullptr;
    return *found != nullptr ? 1 : 0;
}

bool ml_find_equal_entry_refdes(MlEntry *entry, MlEntry **found)
{
    *found = entry != nullptr ? first_equal_entry(entry, true) : nullptr;
    if (*found == nullptr)
        return false;
    count_new_designators_only(entry, *found);
    return true;
}

namespace {

// Quantities added, empty input fields of found filled from the added
// texts (added_text(j) is field j, empty when absent); true when found
// still has an empty input field.
template <class AddedText>
bool join_fields(MlEntry *found, std::int64_t quantity, AddedText added_text)
{
    found->quantity = saturating_add(found->quantity, quantity);
    bool empty_left = false;
    StrObj *field = nullptr;
    for (int j = 1; clist_next(found->lfields, &field) == 1; j++) {
        std::string_view text = added_text(j);
        if (strobj_text(field)[0] == '\0' && !text.empty())
            strobj_set(field, std::string(text).c_str());
        empty_left = empty_left || strobj_text(field)[0] == '\0';
    }
    return empty_left;
}

bool has_empty_text(const std::vector<const char *> &texts)
{
    for (const char *text : texts)
        if (text[0] == '\0')
            return true;
    return false;
}

}  // namespace

int ml_entry_from_line(MlEntry **var, const MlLineFields &fields)
{
    if (ml_entry_create(var) != 0)
        return -1;
    for (int n = 1; n <= fields.count; n++) {
        std::string_view text = fields.text(n);
        ml_entry_add_lfield_sized(*var, text.data(), text.size());
    }
    (*var)->quantity = fields.quantity;
    return 0;
}

void ml_merge_entry(MlEntry *found, MlEntry *entry)
{
    std::vector<const char *> added;
    list_texts(entry->lfields, &added);
    join_fields(found, entry->quantity, [&added](int j) { return std::string_view(nth_text(added, j)); });
    StrObj *first = nullptr;
    if (clist_next(entry->refdes, &first) == 1) {
        StrObj *copy = nullptr;
        if (strobj_create(&copy, strobj_text(first)) == 0) {
            clist_append(found->refdes, copy);
            strobj_release(&copy);
        }
        strobj_release(&first);
    }
}

int ml_merge_index_create(MlMergeIndex **var)
{
    if (var == nullptr || *var != nullptr)
        return -1;
    *var = new (std::nothrow) MlMergeIndex;
    if (*var == nullptr)
        return -1;
    for (const MlKey &k : g_ml.format.merge_keys) {
        if (is_refdes_key(k))
            (*var)->membership = true;
        else if ((k.kind == ML_KIND_L && k.field >= 1) || k.kind == ML_KIND_P)
            (*var)->text_keys.push_back(k);
    }
    return 0;
}

void ml_merge_index_free(MlMergeIndex **var)
{
    if (var == nullptr || *var == nullptr)
        return;
    for (MlMergeFirst &first : (*var)->firsts)
        ml_entry_release(&first.entry);
    for (auto &[id, bucket] : (*var)->later)
        for (MlEntry *&entry : bucket)
            ml_entry_release(&entry);
    delete *var;
    *var = nullptr;
}

int ml_merge_index_find(MlMergeIndex *index, MlEntry *entry, MlEntry **found)
{
    *found = nullptr;
    if (index == nullptr || entry == nullptr)
        return 0;
    std::uint32_t id = index->keys.find(merge_key_text(index, entry));
    if (id == MlTextTable::k_none)
        return 0;
    bool refdes = g_ml.format.refdes_mode != 0;
    bool membership = index->membership;
    char designator[ML_TEXT_SIZE] = "";
    if (membership)
        ml_entry_lfield(designator, entry, g_ml.format.refdes_field);
    auto equal = [&](MlEntry *listed) {
        if (membership && !ml_refdes_in_list(designator, listed->refdes))
            return false;
        ml_entry_share(listed, found);
        if (refdes)
            count_new_designators_only(entry, listed);
        return true;
    };
    if (equal(index->firsts[id].entry))
        return 1;
    auto bucket = index->later.find(id);
    if (bucket != index->later.end())
        for (MlEntry *listed : bucket->second)
            if (equal(listed))
                return 1;
    return 0;
}

int ml_merge_index_join_line(MlMergeIndex *index, const MlLineFields &fields)
{
    if (index == nullptr)
        return 0;
    // Plain mode: a new entry has no parts fields and no designators, so
    // the first entry of its bucket is the equal one.
    std::uint32_t id = index->keys.find(line_key_text(index, fields));
    if (id == MlTextTable::k_none)
        return 0;
    MlMergeFirst &first = index->firsts[id];
    if (!first.has_empty_field) {
        first.entry->quantity = saturating_add(first.entry->quantity, fields.quantity);
        return 1;
    }
    if (!fields.complete)
        return -1;
    first.has_empty_field =
        join_fields(first.entry, fields.quantity, [&fields](int j) { return fields.text(j); });
    return 1;
}

int ml_merge_index_last_field(const MlMergeIndex *index)
{
    int last = 0;
    if (index != nullptr)
        for (const MlKey &k : index->text_keys)
            if (k.kind == ML_KIND_L && k.field > last)
                last = k.field;
    return last;
}

namespace {

// A reference to entry under the id that key gets: the first of its
// bucket, or one after it.
void index_entry(MlMergeIndex *index, std::string_view key, MlEntry *entry, bool has_empty_field)
{
    MlEntry *held = nullptr;
    if (ml_entry_share(entry, &held) != 0)
        return;
    std::uint32_t id = index->keys.add(key);
    if (id == index->firsts.size())
        index->firsts.push_back(MlMergeFirst{held, has_empty_field});
    else
        index->later[id].push_back(held);
}

}  // namespace

void ml_merge_index_add(MlMergeIndex *index, MlEntry *entry)
{
    if (index == nullptr || entry == nullptr)
        return;
    std::string_view key = merge_key_text(index, entry);
    index_entry(index, key, entry, has_empty_text(index->lfields));
}

void ml_merge_index_add_line(MlMergeIndex *index, MlEntry *entry, const MlLineFields &fields)
{
    if (index == nullptr || entry == nullptr)
        return;
    bool has_empty_field = false;
    for (int n = 1; n <= fields.count && !has_empty_field; n++)
        has_empty_field = fields.text(n).empty();
    index_entry(index, line_key_text(index, fields), entry, has_empty_field);
}
