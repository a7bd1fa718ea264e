// Parts-file store: sorting the records' items and making the key index.
#include "lister/pdx_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {

const std::size_t k_words = k_pdx_item_key / 8;
static_assert(k_words >= sizeof(PdxKey::head) / 8, "an item holds the bytes of an index entry's head");

// 0 when the items hold the same bytes, 1 when a's sort after b's, 2 before.
int compare_words(const PdxSortItem &a, const PdxSortItem &b)
{
    for (std::size_t w = 0; w < k_words; w++)
        if (a.words[w] != b.words[w])
            return a.words[w] > b.words[w] ? 1 : 2;
    return 0;
}

// Equal bytes that end the key: the last byte held is its end or beyond.
bool ends_within(const PdxSortItem &item)
{
    return (item.words[k_words - 1] & 0xFF) == 0;
}

// The items of an open and the room the radix sort moves them to. Unless
// they grew beyond k_kept items they stay with the process.
struct IndexScratch {
    Block<PdxSortItem> items;
    Block<PdxSortItem> spare;
};
IndexScratch s_scratch;
const std::size_t k_kept = std::size_t{1} << 17;

void trim(Block<PdxSortItem> *block)
{
    if (block->capacity() > k_kept)
        Block<PdxSortItem>().swap(*block);
}

// Fewer items than this are sorted by comparing alone.
const std::size_t k_radix_least = 4096;

struct Sorter {
    const char *texts;  // the keys
    const char *texts_end;
    Block<PdxSortItem> &items;

    const char *key(const PdxSortItem &item) const { return texts + item.key_at; }

    // The item made again from at bytes into its key.
    void remake(PdxSortItem *item, std::size_t at) const
    {
        std::size_t length = pdx_key_length(key(*item));
        *item = pdx_sort_item(key(*item) + at, length > at ? length - at : 0, texts_end, item->key_at, item->offset);
    }

    // The items back in file order, made from the keys' starts.
    void start_in_file_order()
    {
        std::sort(items.begin(), items.end(),
                  [](const PdxSortItem &a, const PdxSortItem &b) { return a.offset < b.offset; });
        for (PdxSortItem &item : items)
            remake(&item, 0);
    }

    // pdx_index_compare for items made from the keys' starts: 0 equal, 1 a
    // after b, 2 a before b.
    int compare(const PdxSortItem &a, const PdxSortItem &b) const
    {
        int c = compare_words(a, b);
        if (c != 0 || ends_within(a))
            return c;
        c = pdx_keys_compare(key(a), key(b), k_pdx_item_key);
        return c == 0 ? 0 : (c > 0 ? 1 : 2);
    }

    // Moves the item at heap position k (counted from 1) down the heap of m
    // items; position 1 is items[0].
    void sift_down(long k, long m)
    {
        PdxSortItem *a = items.data();
        PdxSortItem v = a[k - 1];
        long j = 2 * k;
        while (j <= m) {
            if (j < m && compare(a[j - 1], a[j]) == 2)
                j++;
            if (compare(v, a[j - 1]) != 2)
                break;
            a[j / 2 - 1] = a[j - 1];
            j *= 2;
        }
        a[j / 2 - 1] = v;
    }

    // The heapsort of the list sort, step for step, so that equal keys end
    // in the same order as there.
    void heapsort()
    {
        long n = static_cast<long>(items.size());
        for (long k = n / 2; k >= 1; k--)
            sift_down(k, n);
        for (long i = n; i >= 2; i--) {
            std::swap(items[0], items[i - 1]);
            sift_down(1, i - 1);
        }
    }

    // Sorts the items by their keys: by the bytes the items hold, so that
    // the sort seldom reaches the texts; then each run of keys that agree
    // in those bytes and go on beyond them by their next bytes, which its
    // items take over for that while. true when two keys are equal (the
    // items then no longer hold the keys' first bytes); else each item
    // holds the first bytes of its key again.
    bool sort()
    {
        PdxSortItem *first = items.data();
        PdxSortItem *last = first + items.size();
        if (items.size() < k_radix_least) {
            order_by_words(first, last);
        } else {
            radix_sort_first_word(first, last);
            for (PdxSortItem *run = first; run != last;) {
                PdxSortItem *end = run + 1;
                while (end != last && end->words[0] == run->words[0])
                    end++;
                if (end - run > 1)
                    order_by_words(run, end);
                run = end;
            }
        }
        return sort_runs(first, last, 0);
    }

    static void order_by_words(PdxSortItem *first, PdxSortItem *last)
    {
        std::sort(first, last, [](const PdxSortItem &a, const PdxSortItem &b) { return compare_words(a, b) == 2; });
    }

    // Orders the items by their first word alone: a stable sort by each
    // byte from the last, leaving out bytes that all items share.
    static void radix_sort_first_word(PdxSortItem *first, PdxSortItem *last)
    {
        std::size_t n = static_cast<std::size_t>(last - first);
        std::size_t counts[8][256] = {};
        for (const PdxSortItem *item = first; item != last; item++)
            for (int b = 0; b < 8; b++)
                counts[b][item->words[0] >> (8 * b) & 0xFF]++;
        Block<PdxSortItem> &spare = s_scratch.spare;
        // Sized, not only reserved: its elements are written below. The
        // block's allocator leaves new elements unset, so this costs no fill.
        spare.resize(n);
        PdxSortItem *from = first;
        PdxSortItem *to = spare.data();
        for (int b = 0; b < 8; b++) {
            std::size_t *count = counts[b];
            if (count[from->words[0] >> (8 * b) & 0xFF] == n)
                continue;
            std::size_t at = 0;
            for (int d = 0; d < 256; d++) {
                std::size_t c = count[d];
                count[d] = at;
                at += c;
            }
            for (PdxSortItem *item = from; item != from + n; item++)
                to[count[item->words[0] >> (8 * b) & 0xFF]++] = *item;
            std::swap(from, to);
        }
        if (from != first)
            std::copy(from, from + n, first);
    }

    // Goes on from items ordered by the bytes they hold.
    bool sort_from(PdxSortItem *first, PdxSortItem *last, std::size_t at)
    {
        order_by_words(first, last);
        return sort_runs(first, last, at);
    }

    // Items in a run are remade from their keys, which lie at random
    // places in the file's bytes: the keys of such items up to k_ahead
    // places beyond end are asked for early, so that their reads overlap.
    static const long k_ahead = 24;
    void prefetch_run_keys(PdxSortItem **ahead, const PdxSortItem *end, const PdxSortItem *first,
                           const PdxSortItem *last, std::size_t at) const
    {
        for (; *ahead != last && *ahead - end < k_ahead; ++*ahead) {
            const PdxSortItem *item = *ahead;
            bool in_run = (item != first && compare_words(item[-1], *item) == 0) ||
                          (item + 1 != last && compare_words(item[1], *item) == 0);
            if (in_run && !ends_within(*item))
                __builtin_prefetch(key(*item) + at + k_pdx_item_key);
        }
    }

    bool sort_runs(PdxSortItem *first, PdxSortItem *last, std::size_t at)
    {
        bool equal = false;
        PdxSortItem *ahead = first;
        for (PdxSortItem *run = first; run != last;) {
            PdxSortItem *end = run + 1;
            while (end != last && compare_words(*end, *run) == 0)
                end++;
            prefetch_run_keys(&ahead, end, first, last, at);
            if (end - run > 1 && ends_within(*run)) {
                equal = true;
            } else if (end - run > 1) {
                // Once sorted, the run's items hold its first bytes again.
                PdxSortItem held = *run;
                for (PdxSortItem *item = run; item != end; item++)
                    remake(item, at + k_pdx_item_key);
                equal = sort_from(run, end, at + k_pdx_item_key) || equal;
                for (PdxSortItem *item = run; item != end; item++)
                    std::copy(held.words, held.words + k_words, item->words);
            }
            run = end;
        }
        return equal;
    }
};

// The index in the items' order.
bool fill_index(PdxFile *pf, const Block<PdxSortItem> &items, const char *keys)
{
    try {
        pf->index.reserve(items.size());
    } catch (...) {
        return false;
    }
    for (const PdxSortItem &item : items)
        pf->index.push_back(PdxKey{{item.words[0], item.words[1]}, keys + item.key_at, item.offset});
    return true;
}

}  // namespace

Block<PdxSortItem> &pdx_sort_items()
{
    s_scratch.items.clear();
    return s_scratch.items;
}

void pdx_trim_sort_items()
{
    trim(&s_scratch.items);
    trim(&s_scratch.spare);
}

// Without equal keys every correct sort gives the order of the list sort;
// with some, that heapsort runs on the file order.
bool pdx_make_index(PdxFile *pf, Block<PdxSortItem> *items, const char *keys, const char *keys_end)
{
    // A cursor holds its place as a 32-bit number.
    if (items->size() > INT32_MAX)
        return false;
    Sorter sorter{keys, keys_end, *items};
    if (sorter.sort()) {
        sorter.start_in_file_order();
        sorter.heapsort();
    }
    return fill_index(pf, *items, keys);
}
