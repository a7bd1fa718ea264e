// Module clist: the shared-reference list. An ordered circular list of
// references to values that manage their own lifetime through the share and
// release callbacks fixed at creation. The header is reference-counted.
#pragma once

#include <cstdint>

enum : std::uint32_t { CLIST_MAGIC = 0x21E95EEDu };

// Room of the sort's temporary array grows in blocks of this many values.
enum { CLIST_SORT_BLOCK = 1000 };

// Stores a new reference to value in the empty slot: 0, -1 slot not empty,
// -2 value of the wrong kind.
typedef int (*CListShareFn)(void *value, void **slot);
// Gives up the reference in the slot and sets the slot to NULL.
typedef int (*CListReleaseFn)(void **slot);
// 0 a equals b, 1 a sorts after b, 2 a sorts before b.
typedef int (*CListCompareFn)(void *a, void *b);

struct CListNode {
    void *value;  // the node's reference; the node's address is the slot
    CListNode *next;
    CListNode *prev;  // kept so that stepping back is constant time
};

struct CList {
    std::uint32_t magic;
    std::int32_t refs;
    CListNode *first;   // NULL when empty
    CListNode *cursor;  // node before the current element; NULL when empty
    CListShareFn share;
    CListReleaseFn release;
    int count;
};

// Result codes.
enum {
    CLIST_OK = 0,
    CLIST_REFUSED = -1,       // memory exhausted, or the variable is occupied or missing
    CLIST_NOT_A_LIST = -2,    // no live list
    CLIST_NOT_IN_LIST = -12,  // the value is not in the list
};

// *var must be NULL: a new empty list is stored there. -1 when *var is
// occupied (nothing is freed) or memory is exhausted.
int clist_create(CList **var, CListReleaseFn release, CListShareFn share);
// Drops one reference to *var's list (at the last one every element's
// reference is given up and the list freed); *var becomes NULL. -2 leaves
// *var unchanged.
int clist_release(CList **var);
// *var (must be NULL) becomes a further reference to list.
int clist_share(CList *list, CList **var);
// Appends a reference to value; the new element becomes current.
int clist_append(CList *list, void *value);
// The same, but the list takes over the caller's reference in *var, which
// becomes NULL; on failure *var keeps it.
int clist_append_adopted(CList *list, void **var);
int clist_count(CList *list);
// Step the caller's value variable forwards or backwards: 1 when *var holds
// an element's value, 0 at the end (*var NULL), -12 when *var is not in the
// list. Walk: var = NULL; while (clist_next(list, &var) == 1) ...
int clist_next(CList *list, void **var);
int clist_prev(CList *list, void **var);
// 1 and the element holding value becomes current; 0 when absent.
int clist_seek(CList *list, void *value);
// Removes the element holding *var's value; *var receives the following
// (backwards 0) or preceding (backwards != 0) element's value, or NULL at
// that end.
int clist_remove(CList *list, void **var, int backwards);
// Inserts value before (before != 0) or after the element holding ref_value.
int clist_insert(CList *list, void *ref_value, void *value, int before);
// Heapsort into ascending order; values move between the nodes.
int clist_sort(CList *list, CListCompareFn compare);
// The same heapsort over an array of n values, in place; the order of
// equal values is the one clist_sort gives.
void clist_sort_values(void **values, int n, CListCompareFn compare);
// 1 when p is not NULL and its first word is the list magic.
int clist_is_valid(const void *p);
// The current element's reference is replaced by one to value, and *out
// (must be NULL) receives a further reference. -1 on an empty list or an
// occupied *out.
int clist_set_current(CList *list, void *value, void **out);

// Typed forms for value variables of any pointer type (StrObj *, ...).
template <class T>
int clist_next(CList *list, T **var)
{
    void *value = *var;
    int result = clist_next(list, &value);
    *var = static_cast<T *>(value);
    return result;
}

template <class T>
int clist_prev(CList *list, T **var)
{
    void *value = *var;
    int result = clist_prev(list, &value);
    *var = static_cast<T *>(value);
    return result;
}

template <class T>
int clist_remove(CList *list, T **var, int backwards)
{
    void *value = *var;
    int result = clist_remove(list, &value, backwards);
    *var = static_cast<T *>(value);
    return result;
}
