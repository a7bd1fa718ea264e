// Order of the list's entries by the sort keys, and stepping through them
// in the output direction.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "lister/matlst.h"
#include "lister/block.h"
#include "lister/key_head.h"
#include "lister/settings.h"
#include "support/string.h"

namespace {

// 0, 1 or 2 from a str_compare result.
int ordered(int difference)
{
    if (difference > 0)
        return 1;
    if (difference < 0)
        return 2;
    return 0;
}

StrObj *empty_text()
{
    static StrObj *empty = nullptr;
    if (empty == nullptr)
        strobj_create(&empty, "");
    return empty;
}

// Element n (1-based) of a StrObj list, borrowed; the empty text when the
// list has none.
StrObj *nth_object(CList *list, int n)
{
    if (n < 1 || !clist_is_valid(list) || n > list->count)
        return empty_text();
    CListNode *node = list->first;
    for (int i = 1; i < n; i++)
        node = node->next;
    return static_cast<StrObj *>(node->value);
}

// The field a sort key looks at, as ml_entry_lfield and ml_entry_pfield
// pick it.
StrObj *key_object(const MlKey &key, MlEntry *entry)
{
    if (key.kind == ML_KIND_L)
        return nth_object(entry->lfields, key.field);
    return entry->found ? nth_object(entry->pfields, key.field) : empty_text();
}

bool is_designator_key(const MlKey &key)
{
    const MlFormat &f = g_ml.format;
    return key.kind == ML_KIND_L && f.refdes_mode && key.field == f.refdes_field;
}

int compare_objects(const MlKey &key, StrObj *a, StrObj *b)
{
    if (is_designator_key(key))
        return ml_refdes_compare(a, b);
    return ordered(str_compare(strobj_text(a), strobj_text(b)));
}

// An entry with the fields of its sort keys looked up once, and the first
// 16 bytes of its first key's text as two numbers that order like strcmp.
struct SortItem {
    MlEntry *entry;
    std::uint64_t head[2];
    StrObj *keys[ML_MAX_SORT_KEYS];
};

// True when no sort key in use orders designators: then every key compares
// texts byte by byte, and the keys together order the entries totally.
bool keys_compare_texts()
{
    for (const MlKey &key : g_ml.format.sort_keys)
        if (key.kind != ML_KIND_NONE && is_designator_key(key))
            return false;
    return true;
}

// The first sort key in use when it compares texts; -1 otherwise.
int prefix_key()
{
    for (int k = 0; k < ML_MAX_SORT_KEYS; k++) {
        const MlKey &key = g_ml.format.sort_keys[k];
        if (key.kind != ML_KIND_NONE)
            return is_designator_key(key) ? -1 : k;
    }
    return -1;
}

// The first 16 bytes of text as numbers that order like them.
void text_head(const char *text, std::uint64_t (&head)[2])
{
    std::size_t length = std::strlen(text);
    key_head(text, length, text + length, head, 2);
}

// Compares the keys from k on.
int compare_items_from(const SortItem *item_a, const SortItem *item_b, int k)
{
    const MlKey *keys = g_ml.format.sort_keys;
    for (; k < ML_MAX_SORT_KEYS; k++) {
        if (keys[k].kind == ML_KIND_NONE)
            continue;
        int order = compare_objects(keys[k], item_a->keys[k], item_b->keys[k]);
        if (order != 0)
            return order;
    }
    return 0;
}

int compare_items(void *a, void *b)
{
    return compare_items_from(static_cast<const SortItem *>(a), static_cast<const SortItem *>(b), 0);
}

// compare_items when the first key has heads: differing heads decide.
int compare_prefixed_items(void *a, void *b)
{
    const SortItem *item_a = static_cast<const SortItem *>(a);
    const SortItem *item_b = static_cast<const SortItem *>(b);
    for (int w = 0; w < 2; w++)
        if (item_a->head[w] != item_b->head[w])
            return item_a->head[w] > item_b->head[w] ? 1 : 2;
    return compare_items_from(item_a, item_b, 0);
}

// Sorts the items as the heapsort of clist_sort does. Without two equal
// entries every correct sort gives that order, so a fast sort runs first
// where the keys order totally; the heapsort runs, on the list's order,
// only when it leaves equal neighbours. The comparison is a template
// argument, so that the fast sort calls it directly.
template <CListCompareFn compare>
void sort_items(SortItem *items, void **heap, int n)
{
    if (keys_compare_texts()) {
        std::sort(heap, heap + n, [](void *a, void *b) { return compare(a, b) == 2; });
        bool equal = false;
        for (int i = 1; i < n && !equal; i++)
            equal = compare(heap[i - 1], heap[i]) == 0;
        if (!equal)
            return;
        for (int i = 0; i < n; i++)
            heap[i] = &items[i];
    }
    clist_sort_values(heap, n, compare);
}

}  // namespace

int ml_entry_compare(MlEntry *a, MlEntry *b)
{
    for (const MlKey &key : g_ml.format.sort_keys) {
        if (key.kind == ML_KIND_NONE)
            continue;
        int order = compare_objects(key, key_object(key, a), key_object(key, b));
        if (order != 0)
            return order;
    }
    return 0;
}

int ml_sort_entries(void)
{
    CList *list = g_ml.entries;
    if (!clist_is_valid(list))
        return -2;
    int n = list->count;
    if (n < 2)
        return 0;
    // The order of clist_sort's heapsort over items that hold their key
    // fields, in blocks that take their pages at once.
    std::size_t count = static_cast<std::size_t>(n);
    Block<SortItem> item_block;
    Block<void *> heap_block;
    try {
        item_block.resize(count);
        heap_block.resize(count);
    } catch (const std::bad_alloc &) {
        return clist_sort(list, ml_entry_compare);
    }
    SortItem *items = item_block.data();
    void **heap = heap_block.data();
    int prefixed = prefix_key();
    CListNode *node = list->first;
    for (std::size_t i = 0; i < count; i++, node = node->next) {
        items[i].entry = static_cast<MlEntry *>(node->value);
        for (int k = 0; k < ML_MAX_SORT_KEYS; k++) {
            // keys not in use are never compared
            const MlKey &key = g_ml.format.sort_keys[k];
            items[i].keys[k] = key.kind != ML_KIND_NONE ? key_object(key, items[i].entry) : nullptr;
        }
        items[i].head[0] = items[i].head[1] = 0;
        if (prefixed >= 0)
            text_head(strobj_text(items[i].keys[prefixed]), items[i].head);
        heap[i] = &items[i];
    }
    if (prefixed >= 0)
        sort_items<compare_prefixed_items>(items, heap, n);
    else
        sort_items<compare_items>(items, heap, n);
    node = list->first;
    for (std::size_t i = 0; i < count; i++, node = node->next)
        node->value = static_cast<SortItem *>(heap[i])->entry;
    return 0;
}

int ml_entry_compare(void *a, void *b)
{
    return ml_entry_compare(static_cast<MlEntry *>(a), static_cast<MlEntry *>(b));
}

bool ml_next_entry(CList **list, MlEntry **entry)
{
    if (list == nullptr || *list == nullptr || entry == nullptr)
        return false;
    int result = g_sort_mode == ML_SORT_BACKWARD ? clist_prev(*list, entry) : clist_next(*list, entry);
    return result == 1;
}
