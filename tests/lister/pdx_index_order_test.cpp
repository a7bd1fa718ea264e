// Parts-file store: the key index holds the records in the list sort's
// order, with and without equal keys, over few and many records.
#include <algorithm>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "lister/pdx.h"
#include "tests/lister/pdx_test_support.h"

namespace {

using pdx_test::open_full;
using pdx_test::TempDir;

// The index must hold the records in exactly the order the list sort
// gives them from file order, so that a duplicate resolves to the same
// record; the first index entry of each key is what pdx_find gives.
void expect_list_sort_order(const std::vector<std::string> &keys)
{
    std::string content = "2\n1 0 0 0 0\nKey\n10\n\nNo\n10\n\n\n";
    for (std::size_t i = 0; i < keys.size(); i++)
        content += keys[i] + "\n" + std::to_string(i) + "\n\n";
    TempDir dir;
    PdxFile *pf = open_full(dir.write("order_pf", content));
    ASSERT_EQ(pf->index.size(), keys.size());

    // The index's entries as list entries in file order, sorted by the
    // list sort.
    std::vector<std::size_t> file_order(pf->index.size());
    for (std::size_t i = 0; i < file_order.size(); i++)
        file_order[i] = i;
    std::sort(file_order.begin(), file_order.end(),
              [pf](std::size_t a, std::size_t b) { return pf->index[a].offset < pf->index[b].offset; });
    CList *list = nullptr;
    ASSERT_EQ(0, clist_create(&list, pdx_index_release, pdx_index_share));
    for (std::size_t i : file_order) {
        PdxIndexEntry *entry = new PdxIndexEntry{1, 0, nullptr, pf->index[i].offset};
        strobj_create(&entry->key, std::string(pdx_index_key(pf, i)).c_str());
        clist_append(list, entry);
        pdx_index_release(&entry);
    }
    ASSERT_EQ(0, clist_sort(list, pdx_index_compare));
    std::vector<long> sorted_offsets;
    PdxIndexEntry *entry = nullptr;
    while (clist_next(list, &entry) == 1)
        sorted_offsets.push_back(entry->offset);
    clist_release(&list);

    std::vector<long> index_offsets;
    for (const PdxKey &e : pf->index)
        index_offsets.push_back(e.offset);
    EXPECT_EQ(sorted_offsets, index_offsets);
    for (std::size_t i = 0; i < pf->index.size(); i++) {
        std::string key(pdx_index_key(pf, i));
        if (i == 0 || key != pdx_index_key(pf, i - 1)) {
            EXPECT_EQ(pf->index[i].offset, pdx_find(&pf, key.c_str())) << key;
        }
    }
    pdx_close(&pf);
}

// Keys of a common prefix of each of the lengths, then a random tail of
// 0 to 3 bytes out of alphabet.
std::vector<std::string> prefixed_keys(std::mt19937 &random, int count, const std::vector<int> &prefix_lengths,
                                       const std::string &alphabet)
{
    std::vector<std::string> keys;
    for (int i = 0; i < count; i++) {
        int length = prefix_lengths[random() % prefix_lengths.size()];
        std::string key(static_cast<std::size_t>(length), 'P');
        for (int t = static_cast<int>(random() % 4); t > 0; t--)
            key += alphabet[random() % alphabet.size()];
        keys.push_back(key);
    }
    return keys;
}

// count keys of a prefix of one of the lengths and 1 to 6 bytes of the
// alphabet.
std::vector<std::string> random_keys(std::mt19937 &random, int count, const std::vector<int> &prefix_lengths,
                                     const std::string &alphabet)
{
    std::vector<std::string> keys;
    for (int i = 0; i < count; i++) {
        std::string key(static_cast<std::size_t>(prefix_lengths[random() % prefix_lengths.size()]), 'P');
        for (int t = 1 + static_cast<int>(random() % 6); t > 0; t--)
            key += alphabet[random() % alphabet.size()];
        keys.push_back(key);
    }
    return keys;
}

// The keys without repeats, first occurrences in their order.
std::vector<std::string> distinct(const std::vector<std::string> &keys)
{
    std::unordered_set<std::string> seen;
    std::vector<std::string> result;
    for (const std::string &key : keys)
        if (seen.insert(key).second)
            result.push_back(key);
    return result;
}

TEST(PdxRead, IndexOrderIsTheListSortsOrder)
{
    std::mt19937 random(7);
    std::vector<std::string> few_short;  // many duplicates
    for (int i = 0; i < 3000; i++)
        few_short.push_back(std::to_string(random() % 40));
    // Keys that agree up to and across the 8-, 16-, 24- and 48-byte marks,
    // with and without equal keys, high bytes among them.
    std::vector<int> marks = {0, 7, 8, 15, 16, 17, 22, 23, 24, 25, 46, 47, 48, 49, 60};
    std::string wide = "AZaz09-\xe4\xff";
    std::vector<std::string> unique_long;
    for (int i = 0; i < 2000; i++)
        unique_long.push_back(std::string(static_cast<std::size_t>(marks[i % marks.size()]), 'K') + "-" +
                              std::to_string(i));
    std::vector<std::string> many_unique_long;
    for (int i = 0; i < 9000; i++)
        many_unique_long.push_back(std::string(static_cast<std::size_t>(marks[i % marks.size()]), 'K') + "-" +
                                   std::to_string((i * 7919) % 9000));
    // Groups of 1 to 40 keys that agree in their first 8 bytes, shuffled.
    std::vector<std::string> grouped;
    for (int g = 0; grouped.size() < 9000; g++) {
        std::string head = "G" + std::to_string(1000000 + (g * 7919) % 1000000);
        for (int k = 0; k <= g % 40; k++)
            grouped.push_back(head + "-" + std::to_string((k * 37 + g) % 101) + (g % 3 == 0 ? "-long-tail-x" : ""));
    }
    std::shuffle(grouped.begin(), grouped.end(), random);
    std::vector<std::string> grouped_equal = grouped;
    for (int i = 0; i < 500; i++)
        grouped_equal.push_back(grouped[static_cast<std::size_t>(random() % grouped.size())]);
    struct Case {
        const char *name;
        std::vector<std::string> keys;
    } cases[] = {
        {"few short keys", few_short},
        {"long keys over shared prefixes, no two equal", unique_long},
        {"long keys over shared prefixes, many equal", prefixed_keys(random, 3000, marks, "ab")},
        {"keys of a wider alphabet", prefixed_keys(random, 3000, marks, wide)},
        {"the last key agrees with another in its first 8 bytes", {"ABCDEFGHIJ2", "x", "ABCDEFGHIJ3"}},
        {"keys cut at 255 bytes become equal", {std::string(300, 'x') + "1", std::string(255, 'x'), "y",
                                                std::string(256, 'x') + "2"}},
        // Enough keys for the radix sort of the first eight bytes; equal
        // keys among them leave the order to the heapsort.
        {"many keys over shared prefixes, many equal", prefixed_keys(random, 9000, marks, "ab")},
        {"many keys of a wider alphabet, no two equal", distinct(random_keys(random, 9000, {0, 1, 3, 5, 6}, wide))},
        {"many keys agreeing in their first 7 bytes, no two equal", distinct(random_keys(random, 9000, {7}, wide))},
        {"many long keys, no two equal", many_unique_long},
        {"many keys in small groups that agree in their first 8 bytes, no two equal", grouped},
        {"many keys in small groups that agree in their first 8 bytes, some equal", grouped_equal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expect_list_sort_order(c.keys);
    }
}

}  // namespace
