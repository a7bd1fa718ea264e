/*
 * Tests a tree of text keys and values that hangs on a header node, with one shared sentinel in
 * place of null children. The first entry is header->right, and header->count is one more than the
 * number of entries. OwnedTree builds and destroys such a tree around a test, while the checkers
 * walk its nodes or compare it with a std::map given the same changes. The full red-black check is
 * used after tree_insert; after removals only order, count and values are compared, because
 * colours and balance are not promised there.
 */
#include "support/bintree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/memory.h"

namespace {

// A tree whose values are heap texts; destroyed with them at the end.
struct OwnedTree {
    BintreeNode *header = nullptr;
    BintreeNode *sentinel = nullptr;
    OwnedTree() { header = tree_new(&sentinel); }
    ~OwnedTree() { tree_destroy(&header, &sentinel); }

    // Inserts a copy of value; frees a replaced value. True when new.
    bool put(const std::string &key, const std::string &value)
    {
        // The tree keeps the value pointer itself and frees it when destroyed, so it needs a heap
        // copy. A replaced value comes back and belongs to the caller; null means that the key was
        // new.
        char *old = tree_insert(header, sentinel, key.c_str(), strdup(value.c_str()));
        bool is_new = old == nullptr;
        std::free(old);
        return is_new;
    }
    // An empty tree has a count of 1, so the header is taken off.
    int entries() const { return header->count - 1; }
    // In an empty tree this is the sentinel, not null.
    BintreeNode *root() const { return header->right; }
};

// Returns the keys in tree order as copies. The two arrays belong to the caller and are freed
// here, but the texts in them still belong to the tree.
std::vector<std::string> collected_keys(BintreeNode *header, BintreeNode *sentinel)
{
    char **keys = nullptr;
    char **values = nullptr;
    int n = tree_collect(header, sentinel, &keys, &values);
    std::vector<std::string> result(keys, keys + n);
    mem_free(&keys);
    mem_free(&values);
    return result;
}

// Checks order, colours and black height below node; returns the black
// height, or -1 with the reason in *why.
int check_red_black(const BintreeNode *node, const BintreeNode *sentinel, const std::string *low,
                    const std::string *high, int *entries, std::string *why)
{
    // The sentinel ends every branch and adds nothing to the black height.
    if (node == sentinel)
        return 0;
    ++*entries;
    std::string key = node->key;
    // The bounds come from all ancestors, not just the parent. A "1" placed left of "4" in the
    // right subtree of "2" looks right beside "4", but fails against the lower bound "2". The
    // comparison is strict, so a repeated key fails too.
    if ((low != nullptr && !(*low < key)) || (high != nullptr && !(key < *high))) {
        *why = "order broken at \"" + key + "\"";
        return -1;
    }
    // Both children can be read without a null check, because a missing child is the sentinel,
    // which is black.
    if (node->red && (node->left->red || node->right->red)) {
        *why = "red node \"" + key + "\" has a red child";
        return -1;
    }
    int left = check_red_black(node->left, sentinel, low, &key, entries, why);
    int right = check_red_black(node->right, sentinel, &key, high, entries, why);
    if (left < 0 || right < 0)
        return -1;
    if (left != right) {
        *why = "black heights differ below \"" + key + "\"";
        return -1;
    }
    // Only black nodes add to the height. In the tree of "1" to "7" below, the black "6" over two
    // red leaves gives 1, the red "4" passes 1 on, and the black root "2" gives 2.
    return left + (node->red ? 0 : 1);
}

testing::AssertionResult is_red_black_tree(const OwnedTree &tree)
{
    std::string why;
    int entries = 0;
    if (tree.root()->red)
        return testing::AssertionFailure() << "red root";
    // The recursion below stops at the sentinel and reads its colour, so a sentinel altered by an
    // insert is reported first.
    if (tree.sentinel->red || tree.sentinel->left != tree.sentinel || tree.sentinel->right != tree.sentinel)
        return testing::AssertionFailure() << "sentinel changed";
    if (check_red_black(tree.root(), tree.sentinel, nullptr, nullptr, &entries, &why) < 0)
        return testing::AssertionFailure() << why;
    // Nodes reached by the walk are compared with the stored count, which shows entries that were
    // lost or counted twice.
    if (entries != tree.entries())
        return testing::AssertionFailure() << entries << " entries, count says " << tree.entries();
    return testing::AssertionSuccess();
}

// Checks the search-tree order and the count only (after removals).
testing::AssertionResult is_search_tree(const OwnedTree &tree, const std::map<std::string, std::string> &model)
{
    std::vector<std::string> keys = collected_keys(tree.header, tree.sentinel);
    std::vector<std::string> expected;
    // std::map sorts std::string keys by unsigned bytes, the same order the tree has to keep, so
    // the two key lists can be compared directly.
    for (const auto &entry : model)
        expected.push_back(entry.first);
    if (keys != expected)
        return testing::AssertionFailure() << "in-order keys differ from the model";
    if (tree.entries() != static_cast<int>(model.size()))
        return testing::AssertionFailure() << "count " << tree.entries() << ", model " << model.size();
    // The right key order does not prove that each value stayed with its key or that a search can
    // reach it, so every entry is looked up as well.
    for (const auto &entry : model) {
        const char *value = tree_find(tree.header, tree.sentinel, entry.first.c_str());
        if (value == nullptr || entry.second != value)
            return testing::AssertionFailure() << "wrong value for \"" << entry.first << "\"";
    }
    return testing::AssertionSuccess();
}

std::string random_key(std::mt19937 &random)
{
    // The two bytes above 127 would sort before the letters if the tree compared signed
    // characters.
    static const char alphabet[] = "abcXYZ09_\xe4\xfc";
    std::uniform_int_distribution<int> length(0, 5);
    // The array has 11 characters and a terminator, so sizeof is 12 and the last valid index 10.
    // The bounds of the distribution are inclusive, hence the minus 2.
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 2);
    std::string key;
    // A length of 0 is possible, so the empty key takes part in the random tests.
    for (int n = length(random); n > 0; n--)
        key += alphabet[pick(random)];
    return key;
}

TEST(Bintree, ThousandsOfRandomInsertsKeepTheRedBlackInvariants)
{
    OwnedTree tree;
    std::map<std::string, std::string> model;
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(20240607);
    for (int i = 0; i < 6000; i++) {
        std::string key = random_key(random);
        std::string value = "v" + std::to_string(i);
        bool was_absent = model.find(key) == model.end();
        EXPECT_EQ(tree.put(key, value), was_absent) << key;
        model[key] = value;
        // The check visits the whole tree, so it runs on every 500th insert and once more after
        // the loop.
        if (i % 500 == 0) {
            ASSERT_TRUE(is_red_black_tree(tree)) << "after insert " << i;
        }
    }
    EXPECT_TRUE(is_red_black_tree(tree));
    EXPECT_TRUE(is_search_tree(tree, model));
    EXPECT_GT(model.size(), 2000u); // many distinct keys, many replacements
}

TEST(Bintree, AscendingInsertsKeepTheInvariants)
{
    OwnedTree tree;
    char key[16];
    for (int i = 0; i < 4096; i++) {
        // Leading zeros make byte order the same as number order. Without balancing, these
        // ascending keys would form a chain of 4096 nodes.
        std::snprintf(key, sizeof key, "%06d", i);
        tree.put(key, key);
    }
    EXPECT_TRUE(is_red_black_tree(tree));
    EXPECT_EQ(tree.entries(), 4096);
}

// The expected shape follows from the usual insert rules. "3" rotates "2" to the top, "4" turns
// "1" and "3" black, "5" rotates "4" above "3" and "5", "6" turns those two black and "4" red, and
// "7" rotates "6" above "5" and "7".
TEST(Bintree, KeysOneToSevenGiveTheKnownShape)
{
    OwnedTree tree;
    for (const char *key : {"1", "2", "3", "4", "5", "6", "7"})
        tree.put(key, key);
    const BintreeNode *s = tree.sentinel;
    const BintreeNode *root = tree.root();
    ASSERT_STREQ(root->key, "2");
    EXPECT_EQ(root->red, 0);
    ASSERT_STREQ(root->left->key, "1");
    EXPECT_EQ(root->left->red, 0);
    EXPECT_EQ(root->left->left, s);
    EXPECT_EQ(root->left->right, s);
    const BintreeNode *four = root->right;
    ASSERT_STREQ(four->key, "4");
    EXPECT_EQ(four->red, 1);
    ASSERT_STREQ(four->left->key, "3");
    EXPECT_EQ(four->left->red, 0);
    const BintreeNode *six = four->right;
    ASSERT_STREQ(six->key, "6");
    EXPECT_EQ(six->red, 0);
    ASSERT_STREQ(six->left->key, "5");
    EXPECT_EQ(six->left->red, 1);
    ASSERT_STREQ(six->right->key, "7");
    EXPECT_EQ(six->right->red, 1);
    EXPECT_EQ(tree.header->count, 8);
    EXPECT_TRUE(is_red_black_tree(tree));
}

TEST(Bintree, CollectGivesKeyOrderAndOneSpareSlot)
{
    OwnedTree tree;
    tree.put("EXIT", "e");
    tree.put("CANCEL", "c");
    tree.put("HELP_HEADER", "h");
    char **keys = nullptr;
    char **values = nullptr;
    ASSERT_EQ(tree_collect(tree.header, tree.sentinel, &keys, &values), 3);
    EXPECT_STREQ(keys[0], "CANCEL");
    EXPECT_STREQ(keys[1], "EXIT");
    EXPECT_STREQ(keys[2], "HELP_HEADER");
    EXPECT_STREQ(values[0], "c");
    EXPECT_STREQ(values[2], "h");
    EXPECT_EQ(keys[3], nullptr); // the fourth slot exists and is empty
    EXPECT_EQ(values[3], nullptr);
    // The tree's own texts, not copies.
    EXPECT_EQ(values[1], tree_find(tree.header, tree.sentinel, "EXIT"));
    mem_free(&keys);
    mem_free(&values);
}

TEST(Bintree, CollectOfEmptyTreeAndNullHeader)
{
    OwnedTree tree;
    char **keys = nullptr;
    char **values = nullptr;
    EXPECT_EQ(tree_collect(tree.header, tree.sentinel, &keys, &values), 0);
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(keys[0], nullptr);
    mem_free(&keys);
    mem_free(&values);

    // Any pointer that is not null will do as a marker: it is only compared, never followed. With
    // a null header the output variables must stay as they were, whereas an empty tree gives
    // arrays that the caller has to free.
    char *untouched_key = reinterpret_cast<char *>(&tree);
    char **key_array = &untouched_key;
    char **value_array = &untouched_key;
    EXPECT_EQ(tree_collect(nullptr, tree.sentinel, &key_array, &value_array), 0);
    EXPECT_EQ(key_array, &untouched_key);
    EXPECT_EQ(value_array, &untouched_key);
}

TEST(Bintree, ByteOrderIsCaseSensitiveAndUnsigned)
{
    OwnedTree tree;
    for (const char *key : {"a", "\xe4x", "Z", "B", "A"})
        tree.put(key, "-");
    // Capitals come before small letters, and the byte 0xe4 comes last because it counts as 228,
    // not as a negative number.
    std::vector<std::string> expected = {"A", "B", "Z", "a", "\xe4x"};
    EXPECT_EQ(collected_keys(tree.header, tree.sentinel), expected);
    EXPECT_EQ(tree_find(tree.header, tree.sentinel, "z"), nullptr);
}

TEST(Bintree, InsertOfExistingKeyReplacesValueAndKeepsKeyCopy)
{
    OwnedTree tree;
    char *first = strdup("first");
    char *second = strdup("second");
    EXPECT_EQ(tree_insert(tree.header, tree.sentinel, "K", first), nullptr);
    char **keys = nullptr;
    char **values = nullptr;
    tree_collect(tree.header, tree.sentinel, &keys, &values);
    // Remembers the address of the tree's own key text, to show below that replacing the value
    // does not allocate the key again.
    const char *key_copy = keys[0];
    mem_free(&keys);
    mem_free(&values);

    EXPECT_EQ(tree_insert(tree.header, tree.sentinel, "K", second), first);
    EXPECT_EQ(tree.entries(), 1);
    EXPECT_EQ(tree_find(tree.header, tree.sentinel, "K"), second);
    tree_collect(tree.header, tree.sentinel, &keys, &values);
    EXPECT_EQ(keys[0], key_copy);
    mem_free(&keys);
    mem_free(&values);
    // After the replacement the first value belongs to the test, while the second is freed with
    // the tree.
    std::free(first);
}

TEST(Bintree, InsertTurnsTabsOfTheCallersTextIntoBlanks)
{
    OwnedTree tree;
    // The tabs are changed in place, so the value must be writable memory; a string literal would
    // not do.
    char *value = strdup("a\tb\t");
    tree_insert(tree.header, tree.sentinel, "T", value);
    EXPECT_STREQ(value, "a b ");
    EXPECT_EQ(tree_find(tree.header, tree.sentinel, "T"), value);
}

TEST(Bintree, EmptyKeyIsAnOrdinaryEntry)
{
    OwnedTree tree;
    tree.put("b", "B");
    tree.put("", "empty");
    tree.put("a", "A");
    EXPECT_EQ(tree.entries(), 3);
    EXPECT_STREQ(tree_find(tree.header, tree.sentinel, ""), "empty");
    // A null key is looked up as the empty key.
    EXPECT_STREQ(tree_find(tree.header, tree.sentinel, nullptr), "empty");
    std::vector<std::string> expected = {"", "a", "b"};
    EXPECT_EQ(collected_keys(tree.header, tree.sentinel), expected);
    // The entry with the empty key is a node of its own and does not end up in the header.
    EXPECT_EQ(tree.header->value, nullptr);
    EXPECT_FALSE(tree.put("", "again"));
    EXPECT_EQ(tree.entries(), 3);
    EXPECT_TRUE(is_red_black_tree(tree));
}

TEST(Bintree, FindAndFindInt)
{
    OwnedTree tree;
    EXPECT_EQ(tree_find(tree.header, tree.sentinel, "x"), nullptr);
    tree.put("42", "4711");
    tree.put("-3", "-17 apples");
    int v = 0;
    // The number is turned into its decimal text as the key, and the value is read as a number up
    // to the first character that does not fit. The result 0 means found and 1 absent.
    EXPECT_EQ(tree_find_int(tree.header, tree.sentinel, 42, &v), 0);
    EXPECT_EQ(v, 4711);
    EXPECT_EQ(tree_find_int(tree.header, tree.sentinel, -3, &v), 0);
    EXPECT_EQ(v, -17);
    v = 5;
    EXPECT_EQ(tree_find_int(tree.header, tree.sentinel, 43, &v), 1);
    // On a miss the caller's variable keeps its value, so a default can be set before the call.
    EXPECT_EQ(v, 5);
    // "4" is only the beginning of the key "42" and must not match it.
    EXPECT_EQ(tree_find(tree.header, tree.sentinel, "4"), nullptr);
}

TEST(Bintree, NullHeaderDoesNothing)
{
    BintreeNode *sentinel = nullptr;
    // This value is not on the heap, so none of the calls may free it. The null from tree_insert
    // is the same answer as for a new key, so it does not tell the caller that the value was
    // stored.
    char value[] = "v";
    int v = 9;
    EXPECT_EQ(tree_insert(nullptr, sentinel, "k", value), nullptr);
    EXPECT_EQ(tree_insert_plain(nullptr, sentinel, "k", value), nullptr);
    EXPECT_EQ(tree_find(nullptr, sentinel, "k"), nullptr);
    EXPECT_EQ(tree_find_int(nullptr, sentinel, 1, &v), 1);
    EXPECT_EQ(tree_remove(nullptr, sentinel, "k", 1), nullptr);
    tree_clear(nullptr, sentinel);
    BintreeNode *header = nullptr;
    tree_destroy(&header, &sentinel);
    EXPECT_EQ(v, 9);
}

// Removal from the tree of "1" to "7" (root "2"; "1"; "4" with "3" and
// "6"; "6" with "5" and "7").
struct RemoveCase {
    const char *key;
    // The key expected at the root after the removal. It changes only when the root "2" itself is
    // removed.
    const char *new_root;
};

class BintreeRemove : public testing::TestWithParam<RemoveCase> {};

TEST_P(BintreeRemove, UnlinksTheEntryAndKeepsTheOthers)
{
    OwnedTree tree;
    std::map<std::string, std::string> model;
    for (const char *key : {"1", "2", "3", "4", "5", "6", "7"}) {
        tree.put(key, std::string("v") + key);
        model[key] = std::string("v") + key;
    }
    const RemoveCase &c = GetParam();
    // The last argument 1 lets the tree free its copy of the key. The value is handed back and has
    // to be freed by the caller.
    char *value = tree_remove(tree.header, tree.sentinel, c.key, 1);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::string("v") + c.key, value);
    std::free(value);
    model.erase(c.key);
    EXPECT_TRUE(is_search_tree(tree, model));
    EXPECT_STREQ(tree.root()->key, c.new_root);
    EXPECT_EQ(tree_find(tree.header, tree.sentinel, c.key), nullptr);
    // Inserting afterwards still works.
    tree.put(c.key, "back");
    // Only the search order is checked after the new insert, since the removal before it may have
    // left colours that break the red-black rules.
    model[c.key] = "back";
    EXPECT_TRUE(is_search_tree(tree, model));
}

INSTANTIATE_TEST_SUITE_P(Cases, BintreeRemove,
                         testing::Values(RemoveCase{"2", "3"},   // root: the successor takes its place
                                         RemoveCase{"1", "2"},   // leaf
                                         RemoveCase{"4", "2"},   // inner node with both children
                                         RemoveCase{"6", "2"},   // right child has no left child
                                         RemoveCase{"7", "2"},   // right leaf
                                         RemoveCase{"3", "2"}),  // left leaf
                         [](const testing::TestParamInfo<RemoveCase> &info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // key is put behind a word, as in "Key2".
                             return std::string("Key") + info.param.key;
                         });

TEST(Bintree, RemoveFindsTheSuccessorFurtherDown)
{
    OwnedTree tree;
    // Plain inserts keep the arrival order as the shape: "5" at the top, "8" to its right, then
    // "7" and "6" down the left side. The successor of "5" is therefore "6", two steps below "8",
    // and the removal has to unlink it from "7" before it replaces the root.
    for (const char *key : {"5", "8", "7", "6", "9"})
        tree_insert_plain(tree.header, tree.sentinel, key, strdup(key));
    char *value = tree_remove(tree.header, tree.sentinel, "5", 1);
    EXPECT_STREQ(value, "5");
    std::free(value);
    const BintreeNode *root = tree.root();
    ASSERT_STREQ(root->key, "6");
    EXPECT_EQ(root->left, tree.sentinel);
    ASSERT_STREQ(root->right->key, "8");
    ASSERT_STREQ(root->right->left->key, "7");
    EXPECT_EQ(root->right->left->left, tree.sentinel);
    std::vector<std::string> expected = {"6", "7", "8", "9"};
    EXPECT_EQ(collected_keys(tree.header, tree.sentinel), expected);
    EXPECT_EQ(tree.entries(), 4);
}

TEST(Bintree, RemoveOfAbsentKeyChangesNothing)
{
    OwnedTree tree;
    EXPECT_EQ(tree_remove(tree.header, tree.sentinel, "x", 1), nullptr);
    tree.put("a", "A");
    tree.put("c", "C");
    EXPECT_EQ(tree_remove(tree.header, tree.sentinel, "b", 1), nullptr);
    EXPECT_EQ(tree.entries(), 2);
    EXPECT_TRUE(is_red_black_tree(tree));
}

TEST(Bintree, RemoveWithoutFreeingKeyLeavesTheKeyToTheCaller)
{
    OwnedTree tree;
    tree.put("a", "A");
    tree.put("b", "B");
    char **keys = nullptr;
    char **values = nullptr;
    tree_collect(tree.header, tree.sentinel, &keys, &values);
    // The key's address has to be fetched before the removal, because tree_remove returns only the
    // value.
    char *key_copy = keys[1];
    mem_free(&keys);
    mem_free(&values);
    // With 0 as the last argument the key text outlives its node, and the caller has to free it.
    char *value = tree_remove(tree.header, tree.sentinel, "b", 0);
    EXPECT_STREQ(value, "B");
    EXPECT_STREQ(key_copy, "b"); // still allocated
    std::free(key_copy);
    std::free(value);
    EXPECT_EQ(tree.entries(), 1);
}

TEST(Bintree, RandomInsertsAndRemovesKeepASearchTree)
{
    OwnedTree tree;
    std::map<std::string, std::string> model;
    std::mt19937 random(77);
    std::uniform_int_distribution<int> action(0, 2);
    for (int i = 0; i < 4000; i++) {
        std::string key = random_key(random);
        // One action in three is a removal on average, so the tree keeps growing while many
        // removals meet an absent key.
        if (action(random) == 0) {
            char *value = tree_remove(tree.header, tree.sentinel, key.c_str(), 1);
            auto it = model.find(key);
            // The removal must return a value exactly when the model has the key.
            ASSERT_EQ(value != nullptr, it != model.end()) << key;
            if (value != nullptr) {
                EXPECT_EQ(it->second, value);
                model.erase(it);
            }
            std::free(value);
        } else {
            tree.put(key, "v" + std::to_string(i));
            model[key] = "v" + std::to_string(i);
        }
    }
    EXPECT_TRUE(is_search_tree(tree, model));
}

TEST(Bintree, PlainInsertNeitherBalancesNorTouchesValue)
{
    OwnedTree tree;
    char *tabbed = strdup("a\tb");
    EXPECT_EQ(tree_insert_plain(tree.header, tree.sentinel, "1", tabbed), nullptr);
    tree_insert_plain(tree.header, tree.sentinel, "2", strdup("two"));
    tree_insert_plain(tree.header, tree.sentinel, "3", strdup("three"));
    EXPECT_STREQ(tabbed, "a\tb");
    const BintreeNode *root = tree.root();
    ASSERT_STREQ(root->key, "1");
    EXPECT_EQ(root->left, tree.sentinel);
    ASSERT_STREQ(root->right->key, "2");
    ASSERT_STREQ(root->right->right->key, "3");
    // Plain inserts leave every node black, so the sum of the colours is 0. The balancing insert
    // would have put "2" at the top with two red children.
    EXPECT_EQ(root->red + root->right->red + root->right->right->red, 0);
    EXPECT_EQ(tree.entries(), 3);

    char *replacement = strdup("uno");
    EXPECT_EQ(tree_insert_plain(tree.header, tree.sentinel, "1", replacement), tabbed);
    std::free(tabbed);
    EXPECT_EQ(tree.entries(), 3);
    EXPECT_STREQ(tree_find(tree.header, tree.sentinel, "1"), "uno");
}

TEST(Bintree, LongUnbalancedChainIsWalkedAndFreed)
{
    // A plain-insert chain is as deep as it is long.
    OwnedTree tree;
    // Ascending keys give a chain 3000 nodes deep. Collecting, finding and the destruction at the
    // end of the test all have to cope with that depth.
    char key[16];
    for (int i = 0; i < 3000; i++) {
        std::snprintf(key, sizeof key, "%05d", i);
        tree_insert_plain(tree.header, tree.sentinel, key, strdup(key));
    }
    std::vector<std::string> keys = collected_keys(tree.header, tree.sentinel);
    ASSERT_EQ(keys.size(), 3000u);
    EXPECT_EQ(keys.front(), "00000");
    EXPECT_EQ(keys.back(), "02999");
    EXPECT_STREQ(tree_find(tree.header, tree.sentinel, "01500"), "01500");
}

TEST(Bintree, ClearEmptiesTheTreeForReuse)
{
    OwnedTree tree;
    tree.put("x", "X");
    tree.put("y", "Y");
    // The owner frees keys and values first, as the keyed tables do.
    char **keys = nullptr;
    char **values = nullptr;
    int n = tree_collect(tree.header, tree.sentinel, &keys, &values);
    for (int i = 0; i < n; i++) {
        std::free(keys[i]);
        std::free(values[i]);
    }
    mem_free(&keys);
    mem_free(&values);
    // The keys and values are already freed here, so tree_clear must neither read nor free them.
    // Header and sentinel stay valid and take new entries afterwards.
    tree_clear(tree.header, tree.sentinel);
    EXPECT_EQ(tree.root(), tree.sentinel);
    EXPECT_EQ(tree.entries(), 0);
    EXPECT_EQ(tree_find(tree.header, tree.sentinel, "x"), nullptr);
    tree.put("z", "Z");
    EXPECT_STREQ(tree_find(tree.header, tree.sentinel, "z"), "Z");
}

TEST(Bintree, DestroyNullsBothVariables)
{
    // The pair is held in plain variables instead of an OwnedTree, so that both can be looked at
    // after tree_destroy.
    BintreeNode *sentinel = nullptr;
    BintreeNode *header = tree_new(&sentinel);
    ASSERT_NE(header, nullptr);
    ASSERT_NE(sentinel, nullptr);
    EXPECT_EQ(header->right, sentinel);
    EXPECT_EQ(header->count, 1);
    EXPECT_EQ(sentinel->left, sentinel);
    tree_insert(header, sentinel, "k", strdup("v"));
    tree_destroy(&header, &sentinel);
    EXPECT_EQ(header, nullptr);
    EXPECT_EQ(sentinel, nullptr);
}

} // namespace
