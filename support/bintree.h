// Module bintree: a search tree from text keys to pointer-sized values,
// balanced by top-down red-black insertion. A tree is a header and a
// sentinel node that the owner keeps and passes to every operation.
#pragma once

struct BintreeNode {
    void *value;        // the entry's value; text pointer for tree_insert
    BintreeNode *left;  // smaller keys; the sentinel where there is none
    BintreeNode *right; // greater keys; in the header: the root
    char *key;          // the node's own copy; NULL in header and sentinel
    int red;            // 1 red, 0 black
    int count;          // header only: number of entries plus one
    void *blocks;       // header only: the memory of the entry nodes
};

// Creates an empty tree: returns the header, stores the sentinel.
// NULL (and *sentinel NULL) when memory runs out.
BintreeNode *tree_new(BintreeNode **sentinel);

// Stores value under a copy of key, keeping the tree balanced; every tab in
// the value text becomes a blank, in place. Returns the replaced value of an
// existing key (its key copy stays), else NULL. The empty key is an ordinary
// entry. When memory runs out nothing is stored and header->count stays.
char *tree_insert(BintreeNode *header, BintreeNode *sentinel, const char *key, char *value);

// As tree_insert, without balancing and without touching the value.
void *tree_insert_plain(BintreeNode *header, BintreeNode *sentinel, const char *key, void *value);

// The key's value, or NULL when absent.
char *tree_find(BintreeNode *header, BintreeNode *sentinel, const char *key);

// Looks up the decimal text of number; 0 and *out the value text as a
// number when found, else 1.
int tree_find_int(BintreeNode *header, BintreeNode *sentinel, int number, int *out);

// Unlinks the key's entry without rebalancing and returns its value (NULL
// when absent). The key copy is freed when free_key is nonzero; the node's
// memory stays with the tree until it is cleared or destroyed.
char *tree_remove(BintreeNode *header, BintreeNode *sentinel, const char *key, int free_key);

// Fills *keys and *values with newly allocated arrays of header->count slots
// holding the tree's own key and value pointers in ascending key order;
// returns the number of entries. A NULL header gives 0 and leaves the
// variables alone; when memory runs out both are NULL and the result 0.
int tree_collect(BintreeNode *header, BintreeNode *sentinel, char ***keys, char ***values);

// Frees every entry node (not keys nor values) and empties the tree.
void tree_clear(BintreeNode *header, BintreeNode *sentinel);

// Frees every entry with its key and value, the header and the sentinel,
// and sets both variables to NULL.
void tree_destroy(BintreeNode **header, BintreeNode **sentinel);
