// The shared-reference list: a circular doubly linked ring of nodes whose
// value slots hold references managed by the list's callbacks.
#include "lister/clist.h"

#include <cstdlib>
#include <cstring>

#include "lister/pool.h"

namespace {

// A node with an empty slot; its links are set when it is linked in.
CListNode *new_node()
{
    CListNode *node = static_cast<CListNode *>(pool_allocate(sizeof(CListNode)));
    if (node != nullptr)
        *node = CListNode{nullptr, nullptr, nullptr};
    return node;
}

CListNode *current_node(const CList *list)
{
    // The list must not be empty, as cursor is NULL then. With one node the cursor is that node
    // and so is its next.
    return list->cursor->next;
}

// Links node in front of at; at NULL means the list is empty.
void link_before(CList *list, CListNode *node, CListNode *at)
{
    if (at == nullptr) {
        node->next = node;
        node->prev = node;
        list->first = node;
        list->cursor = node;
    } else {
        // Neither first nor cursor moves here, so linking in front of the first node puts the new
        // node at the end of the ring; a caller that wants it first must set first itself.
        node->next = at;
        node->prev = at->prev;
        at->prev->next = node;
        at->prev = node;
    }
    list->count++;
}

// Links node at the end; it becomes the current element.
void link_last(CList *list, CListNode *node)
{
    // Read before linking, which changes first->prev. The old last node becomes the cursor, so its
    // next, the new node, is current; in an empty list link_before has already set the cursor.
    CListNode *old_last = list->first != nullptr ? list->first->prev : nullptr;
    link_before(list, node, list->first);
    if (old_last != nullptr)
        list->cursor = old_last;
}

void free_all_nodes(CList *list)
{
    if (list->first == nullptr)
        return;
    // The second element to the last in order, then the first.
    CListNode *first = list->first;
    CListNode *node = first->next;
    while (node != first) {
        // The link is read before the node goes back to the pool.
        CListNode *next = node->next;
        list->release(&node->value);
        pool_free(node);
        node = next;
    }
    list->release(&first->value);
    pool_free(first);
    list->first = nullptr;
    list->cursor = nullptr;
    list->count = 0;
}

// Sinks the value at position k of a heap of m values, whose children are at 2k and 2k + 1. The
// value is held in v while larger children move up, and is stored once its place is found. With 1,
// 3, 2 and k = 1, the child 3 moves to position 1, j becomes 4 and ends the loop, and v goes to
// position 2: 3, 1, 2.
void sift_down(int k, int m, CListCompareFn compare, void **heap)
{
    // heap is used with positions counted from 1.
    void *v = heap[k - 1];
    int j = 2 * k;
    while (j <= m) {
        // Position j + 1 exists only when j < m; of two children the one that sorts later is
        // taken, so that it may stand above the other.
        if (j < m && compare(heap[j - 1], heap[j]) == 2)
            j++;
        int order = compare(v, heap[j - 1]);
        if (order == 0 || order == 1)
            break;
        heap[j / 2 - 1] = heap[j - 1];
        j *= 2;
    }
    // Whether the loop broke off or ran past m, j / 2 is the position left open.
    heap[j / 2 - 1] = v;
}

}  // namespace

int clist_is_valid(const void *p)
{
    if (p == nullptr)
        return 0;
    std::uint32_t word;
    // Copying the word avoids any demand on the alignment of p, but four bytes must be readable
    // there.
    std::memcpy(&word, p, sizeof word);
    return word == CLIST_MAGIC ? 1 : 0;
}

int clist_create(CList **var, CListReleaseFn release, CListShareFn share)
{
    if (var == nullptr || *var != nullptr)
        return CLIST_REFUSED;
    CList *list = static_cast<CList *>(pool_allocate(sizeof(CList)));
    if (list == nullptr)
        return CLIST_REFUSED;
    *list = CList{CLIST_MAGIC, 1, nullptr, nullptr, share, release, 0};
    *var = list;
    return 0;
}

int clist_release(CList **var)
{
    if (var == nullptr || !clist_is_valid(*var))
        return CLIST_NOT_A_LIST;
    CList *list = *var;
    *var = nullptr;
    if (--list->refs > 0)
        return 0;
    free_all_nodes(list);
    // The mark is wiped before the header returns to the pool, so the block no longer passes for a
    // list.
    list->magic = 0;
    pool_free(list);
    return 0;
}

int clist_share(CList *list, CList **var)
{
    if (!clist_is_valid(list))
        return CLIST_NOT_A_LIST;
    if (var == nullptr || *var != nullptr)
        return CLIST_REFUSED;
    list->refs++;
    *var = list;
    return 0;
}

int clist_append(CList *list, void *value)
{
    if (!clist_is_valid(list))
        return CLIST_NOT_A_LIST;
    CListNode *node = new_node();
    if (node == nullptr)
        return CLIST_REFUSED;
    list->share(value, &node->value);
    link_last(list, node);
    return 0;
}

int clist_append_adopted(CList *list, void **var)
{
    if (!clist_is_valid(list))
        return CLIST_NOT_A_LIST;
    if (var == nullptr)
        return CLIST_REFUSED;
    // The node is obtained before *var is touched, which is what leaves the reference with the
    // caller when memory runs out.
    CListNode *node = new_node();
    if (node == nullptr)
        return CLIST_REFUSED;
    node->value = *var;
    *var = nullptr;
    link_last(list, node);
    return 0;
}

int clist_count(CList *list)
{
    if (!clist_is_valid(list))
        return CLIST_NOT_A_LIST;
    return list->count;
}

// Compares pointers, not contents, starting at the current element and going once round the ring.
// A walk over equal values therefore finds the element it stands on, not an earlier twin. When
// nothing matches, the cursor stays where it was.
int clist_seek(CList *list, void *value)
{
    if (!clist_is_valid(list) || list->first == nullptr)
        return 0;
    CListNode *start = current_node(list);
    CListNode *node = start;
    do {
        if (node->value == value) {
            list->cursor = node->prev;
            return 1;
        }
        node = node->next;
    } while (node != start);
    return 0;
}

int clist_next(CList *list, void **var)
{
    if (!clist_is_valid(list))
        return CLIST_NOT_A_LIST;
    if (var == nullptr)
        return CLIST_REFUSED;
    if (*var != nullptr && !clist_seek(list, *var))
        return CLIST_NOT_IN_LIST;
    if (list->first == nullptr)
        return 0;
    if (*var == nullptr) {
        // With the last node as cursor, the first element is current.
        list->cursor = list->first->prev;
        list->share(list->first->value, var);
        return 1;
    }
    // The seek made the caller's element current; making that node the cursor moves on by one. At
    // the end this wraps, so the first element is current although 0 is returned.
    list->cursor = current_node(list);
    list->release(var);
    *var = nullptr;
    if (current_node(list) == list->first)
        return 0;
    list->share(current_node(list)->value, var);
    return 1;
}

int clist_prev(CList *list, void **var)
{
    if (!clist_is_valid(list))
        return CLIST_NOT_A_LIST;
    if (var == nullptr)
        return CLIST_REFUSED;
    if (*var != nullptr && !clist_seek(list, *var))
        return CLIST_NOT_IN_LIST;
    if (list->first == nullptr)
        return 0;
    if (*var == nullptr) {
        CListNode *last = list->first->prev;
        list->cursor = last->prev;
        list->share(last->value, var);
        return 1;
    }
    list->release(var);
    *var = nullptr;
    // The cursor has not moved yet, so this is still the element the caller held, and its prev is
    // the one to hand out.
    CListNode *current = current_node(list);
    int result = 0;
    if (current != list->first) {
        list->share(current->prev->value, var);
        result = 1;
    }
    // Done at the first element too: the result is then 0 and the last element becomes current.
    list->cursor = list->cursor->prev;
    return result;
}

int clist_remove(CList *list, void **var, int backwards)
{
    if (!clist_is_valid(list))
        return CLIST_NOT_A_LIST;
    if (var == nullptr)
        return CLIST_REFUSED;
    if (!clist_seek(list, *var))
        return CLIST_NOT_IN_LIST;
    list->release(var);
    *var = nullptr;
    CListNode *gone = current_node(list);
    // A lone node is its own neighbour, so relinking would leave first and cursor pointing at the
    // freed node.
    if (list->count == 1) {
        list->first = nullptr;
        list->cursor = nullptr;
        list->count = 0;
        list->release(&gone->value);
        pool_free(gone);
        return 0;
    }
    // Both ends are noted before first moves and the node is freed, because they decide below
    // whether a neighbour may be handed out or the walk has reached its end.
    bool was_first = gone == list->first;
    bool was_last = gone->next == list->first;
    if (was_first)
        list->first = gone->next;
    CListNode *before = gone->prev;
    CListNode *after = gone->next;
    before->next = after;
    after->prev = before;
    list->cursor = before;  // the element after the removed one is current
    list->count--;
    list->release(&gone->value);
    pool_free(gone);

    CListNode *handed = nullptr;
    if (!backwards && !was_last)
        handed = after;
    else if (backwards && !was_first)
        handed = before;
    if (handed != nullptr) {
        list->share(handed->value, var);
        // By seek, so that of equal values the first at or after the
        // current element becomes current.
        clist_seek(list, handed->value);
    }
    return 0;
}

int clist_insert(CList *list, void *ref_value, void *value, int before)
{
    if (!clist_is_valid(list))
        return CLIST_NOT_A_LIST;
    // Allocated before the seek, so that running out of memory leaves the current element
    // unchanged.
    CListNode *node = new_node();
    if (node == nullptr)
        return CLIST_REFUSED;
    if (!clist_seek(list, ref_value)) {
        pool_free(node);
        return CLIST_NOT_IN_LIST;
    }
    CListNode *ref = current_node(list);
    list->share(value, &node->value);
    bool ref_was_first = ref == list->first;
    // After the last element, ref->next is the first node, and linking in front of that appends
    // without changing first.
    link_before(list, node, before ? ref : ref->next);
    if (before && ref_was_first)
        list->first = node;
    list->cursor = ref->prev;  // the reference element stays current
    return 0;
}

// Builds a heap with the largest value at the top, then repeatedly swaps the top with the last
// value of the shrinking heap. From 3, 1, 2 the first swap gives 2, 1, 3; the heap of two is
// already in order, and the next swap gives 1, 2, 3.
void clist_sort_values(void **values, int n, CListCompareFn compare)
{
    if (values == nullptr || n < 2)
        return;
    // Positions above n / 2 have no children, so sifting starts at the last parent.
    for (int k = n / 2; k >= 1; k--)
        sift_down(k, n, compare, values);
    for (int i = n; i >= 2; i--) {
        void *top = values[0];
        values[0] = values[i - 1];
        values[i - 1] = top;
        sift_down(1, i - 1, compare, values);
    }
}

// Sorts a copy of the pointers and writes them back in ring order. Each reference only changes its
// node, so neither share nor release is called. The cursor keeps its node, which may hold another
// value afterwards.
int clist_sort(CList *list, CListCompareFn compare)
{
    if (!clist_is_valid(list))
        return CLIST_NOT_A_LIST;
    int n = list->count;
    if (n < 2)
        return 0;
    // Rounded up to whole blocks: 1 value takes room for 1000, 1001 values for 2000.
    std::size_t room = (static_cast<std::size_t>(n) + CLIST_SORT_BLOCK - 1) / CLIST_SORT_BLOCK * CLIST_SORT_BLOCK;
    void **heap = static_cast<void **>(std::malloc(room * sizeof(void *)));
    if (heap == nullptr)
        return CLIST_REFUSED;
    CListNode *node = list->first;
    for (int i = 0; i < n; i++, node = node->next)
        heap[i] = node->value;
    clist_sort_values(heap, n, compare);
    node = list->first;
    for (int i = 0; i < n; i++, node = node->next)
        node->value = heap[i];
    std::free(heap);
    return 0;
}

int clist_set_current(CList *list, void *value, void **out)
{
    if (!clist_is_valid(list))
        return CLIST_NOT_A_LIST;
    if (list->first == nullptr || out == nullptr || *out != nullptr)
        return CLIST_REFUSED;
    // The caller's reference first, so that value survives the release of
    // the slot when it is the value held there.
    list->share(value, out);
    CListNode *current = current_node(list);
    list->release(&current->value);
    // The share callback stores only into an empty slot.
    current->value = nullptr;
    list->share(value, &current->value);
    return 0;
}
