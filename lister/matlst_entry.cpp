// Entries of the material list: creation, the entry list's callbacks and
// the field accessors.
#include <cstring>

#include "lister/matlst.h"
#include "lister/pool.h"
#include "support/string.h"

// Manages the lifetime of list entries and gives access to their texts. A new entry has one
// reference and three empty lists; sharing adds a reference, and the release that drops the last
// one frees the lists and then the entry. Reads go through one walk over the list nodes, and a
// missing field reads as an empty string. Parts values stay hidden until the entry is marked as
// found. The state defined here is the one that the lister's functions work on.
MlState g_ml;

namespace {

// Text of element n (1-based) of a StrObj list; NULL when absent. Walks
// the nodes without taking references, so the list's cursor stays.
const char *nth_text(CList *list, int n)
{
    // The list is checked before its count is read, and the bound on n keeps the walk below from
    // running off the end. The cost grows with n.
    if (n < 1 || !clist_is_valid(list) || n > list->count)
        return nullptr;
    CListNode *node = list->first;
    for (int i = 1; i < n; i++)
        node = node->next;
    return strobj_text(node->value);
}

void copy_nth_text(char *buf, std::size_t capacity, CList *list, int n)
{
    if (buf == nullptr || capacity == 0)
        return;
    const char *text = nth_text(list, n);
    // Clearing the buffer first makes an absent field read as empty instead of leaving the
    // caller's old text.
    buf[0] = '\0';
    if (text != nullptr)
        str_copy_sized(buf, text, capacity, __FILE__, __LINE__);
}

}  // namespace

int ml_entry_create(MlEntry **var)
{
    // A non-NULL *var is refused because overwriting it would lose the reference it holds.
    if (var == nullptr || *var != nullptr)
        return -1;
    MlEntry *entry = static_cast<MlEntry *>(pool_allocate(sizeof(MlEntry)));
    if (entry == nullptr)
        return -1;
    *entry = MlEntry{1, 0, nullptr, 0, nullptr, nullptr};
    if (clist_create(&entry->lfields, strobj_release, strobj_share) != 0 ||
        clist_create(&entry->pfields, strobj_release, strobj_share) != 0 ||
        clist_create(&entry->refdes, strobj_release, strobj_share) != 0) {
        // The entry still has its single reference, so this frees it together with the lists made
        // so far. Those not reached are still NULL from the initialisation above.
        ml_entry_release(&entry);
        return -1;
    }
    *var = entry;
    return 0;
}

int ml_entry_share(MlEntry *entry, MlEntry **slot)
{
    // An occupied slot is refused and the count stays as it was, so a failed share needs no
    // release.
    if (slot == nullptr || *slot != nullptr || entry == nullptr)
        return -1;
    entry->refs++;
    *slot = entry;
    return 0;
}

int ml_entry_release(MlEntry **slot)
{
    if (slot == nullptr || *slot == nullptr)
        return 0;
    MlEntry *entry = *slot;
    *slot = nullptr;
    // The caller's slot is already NULL by now, even when others still hold the entry. With two
    // references the first release leaves 1 and frees nothing.
    if (--entry->refs > 0)
        return 0;
    clist_release(&entry->lfields);
    clist_release(&entry->pfields);
    clist_release(&entry->refdes);
    pool_free(entry);
    return 0;
}

int ml_entry_share(void *entry, void **slot)
{
    if (slot == nullptr)
        return -1;
    // A void ** cannot be used as an MlEntry **, so the slot's value passes through a typed local
    // and is written back. After a refused share the local is unchanged, and so is the slot.
    MlEntry *typed = static_cast<MlEntry *>(*slot);
    int result = ml_entry_share(static_cast<MlEntry *>(entry), &typed);
    *slot = typed;
    return result;
}

int ml_entry_release(void **slot)
{
    if (slot == nullptr)
        return 0;
    MlEntry *typed = static_cast<MlEntry *>(*slot);
    int result = ml_entry_release(&typed);
    *slot = typed;
    return result;
}

void ml_entry_lfield(char *buf, std::size_t capacity, MlEntry *entry, int n)
{
    copy_nth_text(buf, capacity, entry != nullptr ? entry->lfields : nullptr, n);
}

const char *ml_entry_lfield_text(MlEntry *entry, int n)
{
    const char *text = nth_text(entry != nullptr ? entry->lfields : nullptr, n);
    return text != nullptr ? text : "";
}

const char *ml_entry_pfield_text(MlEntry *entry, int n)
{
    // Values may be added to pfields before found is set; until then this reads as "".
    bool found = entry != nullptr && entry->found;
    const char *text = nth_text(found ? entry->pfields : nullptr, n);
    return text != nullptr ? text : "";
}

void ml_entry_add_lfield(MlEntry *entry, const char *text)
{
    // A NULL text is passed on with length 0, since strlen must not be given NULL.
    ml_entry_add_lfield_sized(entry, text, text != nullptr ? std::strlen(text) : 0);
}

void ml_entry_add_lfield_sized(MlEntry *entry, const char *text, std::size_t length)
{
    if (entry != nullptr)
        strobj_list_append(entry->lfields, text, length);
}

void ml_entry_set_lfield(MlEntry *entry, int n, const char *text)
{
    // A number past the last field changes nothing; the list is not extended to reach it.
    if (entry == nullptr || n < 1 || n > clist_count(entry->lfields))
        return;
    StrObj *field = nullptr;
    for (int i = 1; clist_next(entry->lfields, &field) == 1; i++) {
        if (i == n) {
            // The list's own string object is changed in place, so no node is replaced. The
            // reference that clist_next gave must be released before the early return.
            strobj_set(field, text);
            strobj_release(&field);
            return;
        }
    }
}

void ml_entry_pfield(char *buf, std::size_t capacity, MlEntry *entry, int n)
{
    // The same test as in ml_entry_pfield_text, so the copied text and the direct one agree for an
    // entry not yet found.
    bool found = entry != nullptr && entry->found;
    copy_nth_text(buf, capacity, found ? entry->pfields : nullptr, n);
}

void ml_entry_add_pfield(MlEntry *entry, const char *text)
{
    ml_entry_add_pfield_sized(entry, text, text != nullptr ? std::strlen(text) : 0);
}

void ml_entry_add_pfield_sized(MlEntry *entry, const char *text, std::size_t length)
{
    if (entry != nullptr)
        strobj_list_append(entry->pfields, text, length);
}
