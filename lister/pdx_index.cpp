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

// An item's first word and its place among the items, as the radix sort
// moves them.
struct WordPlace {
    std::uint64_t word;
    std::uint32_t place;
};
// The radix sort's digits: six of 11 bits cover a word.
const int k_digit_bits = 11;
const int k_digits = 6;
const std::size_t k_digit_values = std::size_t{1} << k_digit_bits;
using DigitCounts = std::uint32_t[k_digits][k_digit_values];
// The items of an open, the radix sort's counts and the room it gathers
// the items in. Unless they grew beyond k_kept items they stay with the
// process.
struct IndexScratch {
    DigitCounts counts;
    Block<PdxSortItem> items;
    Block<PdxSortItem> spare;
};
IndexScratch s_scratch;
const std::size_t k_kept = std::size_t{1} << 17;

template <class T>
void trim(Block<T> *block)
{
    if (block->capacity() > k_kept)
        Block<T>().swap(*block);
}

// Fewer items than this are sorted by comparing alone.
const std::size_t k_radix_least = 4096;

struct Sorter {
    const char *texts;  // the keys
    const char *texts_end;
    Block<PdxSortItem> &items;
    WordPlace *room;  // two pairs an item, for the radix sort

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
            radix_sort_first_word(first, last, room);
            for (PdxSortItem *run = first; run != last;) {
                PdxSortItem *end = run + 1;
                while (end != last && end->words[0] == run->words[0])
                    end++;
                if (end - run <= k_insert_most)
                    insert_by_later_words(run, end);
                else
                    order_by_later_words(run, end);
                run = end;
            }
        }
        return sort_runs(first, last, 0);
    }

    // Orders a short run of items that share their first word by inserting
    // each in turn, comparing the later words alone.
    static const long k_insert_most = 32;
    static bool later_words_before(const PdxSortItem &a, const PdxSortItem &b)
    {
        for (std::size_t w = 1; w < k_words; w++)
            if (a.words[w] != b.words[w])
                return a.words[w] < b.words[w];
        return false;
    }
    static void insert_by_later_words(PdxSortItem *first, PdxSortItem *last)
    {
        for (PdxSortItem *i = first + 1; i < last; i++) {
            if (!later_words_before(*i, i[-1]))
                continue;
            PdxSortItem v = *i;
            PdxSortItem *j = i;
            do {
                *j = j[-1];
                j--;
            } while (j != first && later_words_before(v, j[-1]));
            *j = v;
        }
    }

    // The same for a longer run.
    static void order_by_later_words(PdxSortItem *first, PdxSortItem *last)
    {
        std::sort(first, last, [](const PdxSortItem &a, const PdxSortItem &b) { return later_words_before(a, b); });
    }

    static void order_by_words(PdxSortItem *first, PdxSortItem *last)
    {
        std::sort(first, last, [](const PdxSortItem &a, const PdxSortItem &b) { return compare_words(a, b) == 2; });
    }

    // Orders the items by their first word alone: a stable sort by each
    // digit of k_digit_bits from the last, leaving out digits that all
    // items share, of pairs of the word and the item's place, which move at
    // less cost than the items; the items then follow their pairs.
    static void radix_sort_first_word(PdxSortItem *first, PdxSortItem *last, WordPlace *room)
    {
        std::size_t n = static_cast<std::size_t>(last - first);
        DigitCounts &counts = s_scratch.counts;
        std::memset(counts, 0, sizeof counts);
        WordPlace *from = room;
        const std::uint64_t mask = k_digit_values - 1;
        static_assert(k_digits == 6, "the counts below are written out for six digits");
        for (std::size_t i = 0; i < n; i++) {
            std::uint64_t word = first[i].words[0];
            from[i] = WordPlace{word, static_cast<std::uint32_t>(i)};
            counts[0][word & mask]++;
            counts[1][word >> k_digit_bits & mask]++;
            counts[2][word >> 2 * k_digit_bits & mask]++;
            counts[3][word >> 3 * k_digit_bits & mask]++;
            counts[4][word >> 4 * k_digit_bits & mask]++;
            counts[5][word >> 5 * k_digit_bits & mask]++;
        }
        WordPlace *to = room + n;
        for (int d = 0; d < k_digits; d++) {
            std::uint32_t *count = counts[d];
            int shift = d * k_digit_bits;
            if (count[from->word >> shift & mask] == n)
                continue;
            std::uint32_t at = 0;
            for (std::size_t v = 0; v < k_digit_values; v++) {
                std::uint32_t c = count[v];
                count[v] = at;
                at += c;
            }
            for (const WordPlace *p = from; p != from + n; p++)
                to[count[p->word >> shift & mask]++] = *p;
            std::swap(from, to);
        }
        Block<PdxSortItem> &spare = s_scratch.spare;
        spare.resize(n);
        for (std::size_t i = 0; i < n; i++)
            spare[i] = first[from[i].place];
        std::copy(spare.begin(), spare.end(), first);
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
    // Returns where the next call goes on. A key that ends within its
    // item's bytes is never remade, so it is looked at first.
    static const long k_ahead = 24;
    const PdxSortItem *prefetch_run_keys(const PdxSortItem *ahead, const PdxSortItem *end, const PdxSortItem *first,
                                         const PdxSortItem *last, std::size_t at) const
    {
        const PdxSortItem *stop = last - end > k_ahead ? end + k_ahead : last;
        for (const PdxSortItem *item = ahead; item < stop; item++) {
            if (ends_within(*item))
                continue;
            bool in_run = (item != first && compare_words(item[-1], *item) == 0) ||
                          (item + 1 != last && compare_words(item[1], *item) == 0);
            if (in_run)
                __builtin_prefetch(key(*item) + at + k_pdx_item_key);
        }
        return stop > ahead ? stop : ahead;
    }

    bool sort_runs(PdxSortItem *first, PdxSortItem *last, std::size_t at)
    {
        bool equal = false;
        const PdxSortItem *ahead = first;
        for (PdxSortItem *run = first; run != last;) {
            PdxSortItem *end = run + 1;
            while (end != last && compare_words(*end, *run) == 0)
                end++;
            ahead = prefetch_run_keys(ahead, end, first, last, at);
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
    std::size_t at = pf->index.size();
    try {
        pf->index.reserve(at + items.size());
    } catch (...) {
        return false;
    }
    // Made without a value, the entries are filled here.
    pf->index.resize(at + items.size());
    PdxKey *entry = pf->index.data() + at;
    for (const PdxSortItem &item : items)
        *entry++ = PdxKey{{item.words[0], item.words[1]}, keys + item.key_at, item.offset};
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
}

bool pdx_keep_file_order(PdxFile *pf, const Block<PdxSortItem> &items, const char *keys)
{
    return items.size() <= INT32_MAX && fill_index(pf, items, keys);
}

// Without equal keys every correct sort gives the order of the list sort;
// with some, that heapsort runs on the file order.
bool pdx_make_index(PdxFile *pf, Block<PdxSortItem> *items, const char *keys, const char *keys_end)
{
    // A cursor holds its place as a 32-bit number.
    if (items->size() > INT32_MAX)
        return false;
    // The index's room, not yet filled, serves the radix sort first: two
    // pairs take the place of one entry.
    static_assert(sizeof(PdxKey) >= 2 * sizeof(WordPlace) && alignof(PdxKey) >= alignof(WordPlace));
    try {
        pf->index.reserve(items->size());
    } catch (...) {
        return false;
    }
    Sorter sorter{keys, keys_end, *items, reinterpret_cast<WordPlace *>(pf->index.data())};
    if (sorter.sort()) {
        sorter.start_in_file_order();
        sorter.heapsort();
    }
    return fill_index(pf, *items, keys);
}
