// String-keyed red-black tree with top-down insertion.
#include "support/bintree.h"

#include <cstdlib>

#include "support/memory.h"
#include "support/string.h"

// The walk of an insert: current node, parent, grandparent, great-grandparent.
struct InsertWalk {
    BintreeNode *x;
    BintreeNode *p;
    BintreeNode *g;
    BintreeNode *gg;
};

// Order of key against a node's key; the header is smaller than every key.
static int key_order(const char *key, const BintreeNode *node, const BintreeNode *header)
{
    // Answering 1 for the header sends a walk that starts there to the root in header->right, and
    // keeps str_compare away from the header's null key.
    return node == header ? 1 : str_compare(key, node->key);
}

// Makes the header and the sentinel, which live outside the entry blocks. Just the links are set
// here; the rest must come cleared from mem_grow, since entry_node tests header->blocks for null
// before the first entry.
static BintreeNode *new_node(BintreeNode *sentinel)
{
    int count = 0;
    auto *node = static_cast<BintreeNode *>(mem_grow(nullptr, 1, sizeof(BintreeNode), &count));
    if (node != nullptr) {
        node->left = sentinel;
        node->right = sentinel;
    }
    return node;
}

// Entry nodes live in blocks owned by the tree, side by side, so that a
// walk down the tree stays in few cache lines; they go with the tree.
struct EntryBlock {
    EntryBlock *older;
    int used;
    BintreeNode nodes[1024];
};

// Hands out the next unused slot of the newest block, and puts a new block in front when that one
// is full: entry 1025 opens the second. Slots of removed entries are not handed out again. Blocks
// do not move, so links between nodes stay valid, and calloc makes a new node black.
static BintreeNode *entry_node(BintreeNode *header, BintreeNode *sentinel)
{
    auto *block = static_cast<EntryBlock *>(header->blocks);
    if (block == nullptr || block->used == static_cast<int>(sizeof block->nodes / sizeof block->nodes[0])) {
        auto *fresh = static_cast<EntryBlock *>(std::calloc(1, sizeof(EntryBlock)));
        if (fresh == nullptr)
            return nullptr;
        fresh->older = block;
        header->blocks = fresh;
        block = fresh;
    }
    BintreeNode *node = &block->nodes[block->used++];
    node->left = sentinel;
    node->right = sentinel;
    return node;
}

static void free_entry_blocks(BintreeNode *header)
{
    auto *block = static_cast<EntryBlock *>(header->blocks);
    while (block != nullptr) {
        EntryBlock *older = block->older;
        std::free(block);
        block = older;
    }
    header->blocks = nullptr;
}

static BintreeNode *new_entry(BintreeNode *header, const char *key, void *value, BintreeNode *sentinel)
{
    // The key is copied before a slot is claimed, so a failed copy uses up no slot. The caller
    // links the node and raises header->count.
    char *copy = str_dup(key);
    if (copy == nullptr)
        return nullptr;
    BintreeNode *node = entry_node(header, sentinel);
    if (node == nullptr) {
        mem_free(&copy);
        return nullptr;
    }
    node->key = copy;
    node->value = value;
    return node;
}

// The sentinel is linked to itself, so a walk may read the children of an empty link and finds
// them black. The count starts at 1 for the header, which gives tree_collect its spare slot.
BintreeNode *tree_new(BintreeNode **sentinel)
{
    if (sentinel == nullptr)
        return nullptr;
    *sentinel = new_node(nullptr);
    if (*sentinel == nullptr)
        return nullptr;
    (*sentinel)->left = *sentinel;
    (*sentinel)->right = *sentinel;
    BintreeNode *header = new_node(*sentinel);
    if (header == nullptr) {
        mem_free(sentinel);
        return nullptr;
    }
    header->count = 1;
    return header;
}

// Single rotation of y's child on the key's side; returns the node that
// takes the child's place. Never rotates the sentinel into the tree.
static BintreeNode *tree_rotate(const char *key, BintreeNode *y, BintreeNode *header, BintreeNode *sentinel)
{
    bool child_is_left = key_order(key, y, header) < 0;
    BintreeNode *c = child_is_left ? y->left : y->right;
    if (c == sentinel)
        return c;
    BintreeNode *gc;
    if (key_order(key, c, header) < 0) {
        gc = c->left;
        if (gc == sentinel)
            return c;
        c->left = gc->right;
        gc->right = c;
    } else {
        gc = c->right;
        if (gc == sentinel)
            return c;
        c->right = gc->left;
        gc->left = c;
    }
    if (child_is_left)
        y->left = gc;
    else
        y->right = gc;
    return gc;
}

// Splits the 4-node at w->x and mends a red parent by rotations.
static void tree_split(const char *key, InsertWalk *w, BintreeNode *header, BintreeNode *sentinel)
{
    w->x->red = 1;
    w->x->left->red = 0;
    w->x->right->red = 0;
    // A red parent may not keep a red child. If the key's path bends at p, the first rotation
    // straightens it; the second lifts the middle node over g. Example: 5 is added under red 4,
    // the left child of black root 10. It first takes 4's place under 10, then 10's place under
    // the header, and ends black with red children 4 and 10.
    if (w->p->red) {
        w->g->red = 1;
        if ((key_order(key, w->g, header) > 0) != (key_order(key, w->p, header) > 0))
            w->p = tree_rotate(key, w->g, header, sentinel);
        w->x = tree_rotate(key, w->gg, header, sentinel);
        w->x->red = 0;
    }
    // With the root kept black, a red p has a real entry g above it to rotate. For a new leaf, the
    // two child writes above land on the sentinel.
    header->right->red = 0;
    header->red = 0;
    sentinel->red = 0;
}

char *tree_insert(BintreeNode *header, BintreeNode *sentinel, const char *key, char *value)
{
    if (header == nullptr || sentinel == nullptr)
        return nullptr;
    if (value != nullptr)
        str_tabs_to_blanks(value);
    InsertWalk w{header, header, header, header};
    int side = 1;
    while (w.x != sentinel) {
        w.gg = w.g;
        w.g = w.p;
        w.p = w.x;
        side = key_order(key, w.x, header);
        if (side == 0) {
            char *old = static_cast<char *>(w.x->value);
            w.x->value = value;
            return old;
        }
        w.x = side < 0 ? w.x->left : w.x->right;
        // Splitting on the way down leaves room for the new leaf, so one last split after linking
        // is enough. A split that rotates leaves w.x at the top of the moved group, and the walk
        // goes on from there. The sentinel's children are black, so no split follows the final
        // step and side still belongs to w.p.
        if (w.x->left->red && w.x->right->red)
            tree_split(key, &w, header, sentinel);
    }
    w.x = new_entry(header, key, value, sentinel);
    // To the caller this NULL looks the same as a newly stored key; header->count tells the two
    // apart.
    if (w.x == nullptr)
        return nullptr;
    if (side < 0)
        w.p->left = w.x;
    else
        w.p->right = w.x;
    header->count++;
    tree_split(key, &w, header, sentinel);
    return nullptr;
}

// Nodes added here stay black and the shape follows the order of arrival: ascending keys form one
// chain to the right, and a find may then have to pass every entry.
void *tree_insert_plain(BintreeNode *header, BintreeNode *sentinel, const char *key, void *value)
{
    if (header == nullptr || sentinel == nullptr)
        return nullptr;
    BintreeNode *parent = header;
    BintreeNode *node = header->right;
    int side = 1;
    while (node != sentinel) {
        side = str_compare(key, node->key);
        if (side == 0) {
            void *old = node->value;
            node->value = value;
            return old;
        }
        parent = node;
        node = side < 0 ? node->left : node->right;
    }
    node = new_entry(header, key, value, sentinel);
    if (node == nullptr)
        return nullptr;
    if (parent != header && side < 0)
        parent->left = node;
    else
        parent->right = node;
    header->count++;
    return nullptr;
}

char *tree_find(BintreeNode *header, BintreeNode *sentinel, const char *key)
{
    if (header == nullptr || sentinel == nullptr)
        return nullptr;
    BintreeNode *node = header->right;
    while (node != sentinel) {
        int order = str_compare(key, node->key);
        if (order == 0)
            return static_cast<char *>(node->value);
        node = order < 0 ? node->left : node->right;
    }
    return nullptr;
}

int tree_find_int(BintreeNode *header, BintreeNode *sentinel, int number, int *out)
{
    // Room for "-2147483648", which has 11 characters, and the NUL.
    char key[12];
    STR_FORMAT(key, "%d", number);
    const char *value = tree_find(header, sentinel, key);
    if (value == nullptr)
        return 1;
    if (out != nullptr)
        *out = static_cast<int>(std::strtol(value, nullptr, 10));
    return 0;
}

// The node that takes the place of t when t is removed.
static BintreeNode *removal_replacement(BintreeNode *t, BintreeNode *sentinel)
{
    if (t->right == sentinel)
        return t->left;
    BintreeNode *r = t->right;
    if (r->left == sentinel) {
        r->left = t->left;
        return r;
    }
    // The smallest key above t can stand between both of its subtrees, and c stops at that node's
    // parent. With t = 5, right child 9, and 7 and 6 down its left side, c ends at 7; 7 takes over
    // the right subtree of 6, and 6 takes both links of 5.
    BintreeNode *c = r;
    while (c->left->left != sentinel)
        c = c->left;
    r = c->left;
    c->left = r->right;
    r->left = t->left;
    r->right = t->right;
    return r;
}

char *tree_remove(BintreeNode *header, BintreeNode *sentinel, const char *key, int free_key)
{
    if (header == nullptr || sentinel == nullptr)
        return nullptr;
    BintreeNode *parent = header;
    BintreeNode *t = header->right;
    while (t != sentinel) {
        int order = str_compare(key, t->key);
        if (order == 0)
            break;
        parent = t;
        t = order < 0 ? t->left : t->right;
    }
    if (t == sentinel)
        return nullptr;
    // key is not read after this point, so it may be the tree's own key pointer. With free_key
    // zero the copy outlives the entry and tree_destroy no longer reaches it, so freeing it is up
    // to a caller that holds the pointer.
    if (free_key)
        mem_free(&t->key);
    char *value = static_cast<char *>(t->value);
    BintreeNode *r = removal_replacement(t, sentinel);
    if (parent != header && parent->left == t)
        parent->left = r;
    else
        parent->right = r;
    header->count--;
    // A red root would mislead the next insert's walk.
    header->right->red = 0;
    sentinel->red = 0;
    return value;
}

// In-order walk without recursion or extra memory (threads through the
// right links of predecessors and undoes them on the way).
static int tree_walk(BintreeNode *root, BintreeNode *sentinel, char **keys, char **values, int slots)
{
    int filled = 0;
    BintreeNode *node = root;
    // Before a left subtree is entered, its last right link is pointed back at node; meeting that
    // link again means the subtree is done. With 2 above 1 and 3, the right link of 1 leads to 2
    // until 2 is visited, and the order is 1, 2, 3. The tree must not be used by others meanwhile.
    while (node != sentinel) {
        BintreeNode *visit = nullptr;
        if (node->left == sentinel) {
            visit = node;
        } else {
            BintreeNode *pre = node->left;
            while (pre->right != sentinel && pre->right != node)
                pre = pre->right;
            if (pre->right == sentinel) {
                pre->right = node;
                node = node->left;
                continue;
            }
            pre->right = sentinel;
            visit = node;
        }
        // The walk runs on when the slots are used up, because stopping early would leave threads
        // in the tree.
        if (filled < slots) {
            keys[filled] = visit->key;
            values[filled] = static_cast<char *>(visit->value);
            filled++;
        }
        node = visit->right;
    }
    return filled;
}

int tree_collect(BintreeNode *header, BintreeNode *sentinel, char ***keys, char ***values)
{
    if (header == nullptr || sentinel == nullptr || keys == nullptr || values == nullptr)
        return 0;
    // The count includes the header, so 3 entries give 4 slots, 3 of them filled. The arrays are
    // the caller's to free; the strings still belong to the tree.
    int slots = header->count > 0 ? header->count : 1;
    int key_count = 0;
    int value_count = 0;
    *keys = static_cast<char **>(mem_grow(nullptr, slots, sizeof(char *), &key_count));
    *values = static_cast<char **>(mem_grow(nullptr, slots, sizeof(char *), &value_count));
    if (*keys == nullptr || *values == nullptr) {
        mem_free(keys);
        mem_free(values);
        return 0;
    }
    // The last slot stays NULL.
    return tree_walk(header->right, sentinel, *keys, *values, slots - 1);
}

// Frees every entry below the header and leaves the tree empty. With
// with_contents the keys and values go too; they are reached in linear time
// without recursion, by rotating left children up until a node has none.
static void tree_free_nodes(BintreeNode *header, BintreeNode *sentinel, bool with_contents)
{
    BintreeNode *node = with_contents ? header->right : sentinel;
    while (node != sentinel) {
        if (node->left != sentinel) {
            // Each rotation adds one entry to the chain of right links, so there are fewer
            // rotations than entries.
            BintreeNode *left = node->left;
            node->left = left->right;
            left->right = node;
            node = left;
            continue;
        }
        BintreeNode *next = node->right;
        if (with_contents) {
            mem_free(&node->key);
            mem_free(&node->value);
        }
        node = next;
    }
    // This comes last because the loop above still reads links inside these blocks.
    free_entry_blocks(header);
    header->right = sentinel;
    header->count = 1;
}

void tree_clear(BintreeNode *header, BintreeNode *sentinel)
{
    if (header == nullptr || sentinel == nullptr)
        return;
    tree_free_nodes(header, sentinel, false);
}

void tree_destroy(BintreeNode **header, BintreeNode **sentinel)
{
    if (header == nullptr || sentinel == nullptr)
        return;
    // With one of the two missing, the entries cannot be walked and are left alone. Values are
    // released with mem_free, so a value still in the tree must be heap memory and must not be
    // stored under two keys.
    if (*header != nullptr && *sentinel != nullptr)
        tree_free_nodes(*header, *sentinel, true);
    mem_free(header);
    mem_free(sentinel);
}
