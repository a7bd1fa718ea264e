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
// The items of an open, the radix sort's counts and the copies of one run
// of items that share their first word. Unless they grew beyond k_kept
// items they stay with the process.
struct IndexScratch {
    DigitCounts counts;
    Block<PdxSortItem> items;
    Block<PdxSortItem> run;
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
    // holds the first bytes of its key again. For fewer items than
    // k_radix_least.
    bool sort()
    {
        PdxSortItem *first = items.data();
        PdxSortItem *last = first + items.size();
        order_by_words(first, last);
        return sort_runs(first, last, 0);
    }

    // The index entries of the items in key order, written in the room of
    // the radix sort's pairs, with the items left as they are: each run of
    // items that share their first word is copied and ordered on its own.
    // true when two keys are equal; the entries are then not all written.
    bool sort_into(PdxKey *index)
    {
        std::size_t n = items.size();
        const WordPlace *pairs = radix_sort_first_word(items.data(), items.data() + n, room);
        // Entry i takes the room of pairs 2i and 2i + 1: pairs in the first
        // half are taken from the last, those in the second from the first,
        // so that no pair is written over before it is read.
        long count = static_cast<long>(n);
        return pairs == room ? entries_of_pairs<-1>(pairs, count, index) : entries_of_pairs<1>(pairs, count, index);
    }

    // The entries of the n pairs, taken from the first on (Step 1) or from
    // the last back (Step -1).
    template <int Step>
    bool entries_of_pairs(const WordPlace *pairs, long n, PdxKey *index)
    {
        long next = Step > 0 ? 0 : n - 1;
        const long end = Step > 0 ? n : -1;
        // The items lie at random places: those of the pairs up to
        // k_ahead on are asked for early, so that their reads overlap.
        long ahead = next;
        while (next != end) {
            std::uint64_t word = pair_at(pairs + next).word;
            long after = next + Step;
            while (after != end && pair_at(pairs + after).word == word)
                after += Step;
            long stop = Step > 0 ? std::min(end, after + k_ahead) : std::max(end, after - k_ahead);
            for (; ahead != stop; ahead += Step)
                __builtin_prefetch(&items[pair_at(pairs + ahead).place]);
            long low = Step > 0 ? next : after + 1;
            std::size_t count = static_cast<std::size_t>(Step > 0 ? after - next : next - after);
            if (count == 1)
                index[low] = entry(items[pair_at(pairs + low).place]);
            else if (sort_run_into(pairs + low, count, index + low))
                return true;
            next = after;
        }
        return false;
    }

    // A pair in room that entries are written in: read as bytes, so that
    // the read is never moved past the writing of an entry.
    static WordPlace pair_at(const WordPlace *at)
    {
        WordPlace pair;
        std::memcpy(&pair, at, sizeof pair);
        return pair;
    }

    PdxKey entry(const PdxSortItem &item) const
    {
        return PdxKey{{item.words[0], item.words[1]}, key(item), item.offset};
    }

    // The entries of a run of count pairs that share their first word:
    // their items copied, ordered by their later words and then their
    // texts. true when two keys are equal.
    bool sort_run_into(const WordPlace *pairs, std::size_t count, PdxKey *index)
    {
        Block<PdxSortItem> &run = s_scratch.run;
        run.resize(count);
        for (std::size_t i = 0; i < count; i++)
            run[i] = items[pair_at(pairs + i).place];
        PdxSortItem *first = run.data();
        PdxSortItem *last = first + count;
        if (count <= static_cast<std::size_t>(k_insert_most))
            insert_by_later_words(first, last);
        else
            order_by_later_words(first, last);
        if (sort_runs(first, last, 0))
            return true;
        for (std::size_t i = 0; i < count; i++)
            index[i] = entry(run[i]);
        return false;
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

    // Orders pairs of the items' first words and places by the words: a
    // stable sort by each digit of k_digit_bits from the last, leaving out
    // digits that all items share. The pairs lie in room, in its first n
    // or its second n; returns where.
    static const WordPlace *radix_sort_first_word(const PdxSortItem *first, const PdxSortItem *last, WordPlace *room)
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
        return from;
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
    trim(&s_scratch.run);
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
    static_assert(sizeof(PdxKey) == 2 * sizeof(WordPlace) && alignof(PdxKey) >= alignof(WordPlace));
    try {
        pf->index.reserve(items->size());
    } catch (...) {
        return false;
    }
    Sorter sorter{keys, keys_end, *items, reinterpret_cast<WordPlace *>(pf->index.data())};
    if (items->size() >= k_radix_least) {
        // Made without a value, the entries are written by the sort.
        pf->index.resize(items->size());
        if (!sorter.sort_into(pf->index.data()))
            return true;
        // The items are still in file order, as they were read.
        pf->index.clear();
    } else if (sorter.sort()) {
        sorter.start_in_file_order();
    } else {
        return fill_index(pf, *items, keys);
    }
    sorter.heapsort();
    return fill_index(pf, *items, keys);
}
