// Parts-file store: the key index of a handle, made from the records'
// sort items once they are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lister/key_head.h"
#include "lister/pdx.h"

// Key bytes an item holds: more than an index entry's 16, so that the
// sort seldom reads a key whose first 16 bytes other keys share.
inline constexpr std::size_t k_pdx_item_key = 24;

// One record while the index is made: k_pdx_item_key bytes of its key,
// from the start or from where the keys of its run begin to differ, as
// numbers that order like the bytes; where its key starts (in the bytes
// the keys are read from); the offset of its first value line, which also
// gives the file order.
struct PdxSortItem {
    std::uint64_t words[k_pdx_item_key / 8];
    std::uint64_t key_at;
    long offset;
};

// Byte i of the key at key, 0 at its end (see PdxKey); bytes past the end
// are never read as long as i counts up from 0 and stops at the end.
inline unsigned char pdx_key_byte(const char *key, std::size_t i)
{
    unsigned char c = i < PDX_TEXT_SIZE - 1 ? static_cast<unsigned char>(key[i]) : 0;
    return c == '\n' || c == '\r' ? 0 : c;
}

// The length of the key at key.
inline std::size_t pdx_key_length(const char *key)
{
    std::size_t n = 0;
    while (pdx_key_byte(key, n) != 0)
        n++;
    return n;
}

// The keys at a and b compared from byte from on, as strcmp compares:
// below 0, 0 or above 0.
inline int pdx_keys_compare(const char *a, const char *b, std::size_t from)
{
    std::size_t la = pdx_key_length(a), lb = pdx_key_length(b);
    la = la > from ? la - from : 0;
    lb = lb > from ? lb - from : 0;
    int c = std::memcmp(a + from, b + from, la < lb ? la : lb);
    return c != 0 ? c : (la < lb ? -1 : (la > lb ? 1 : 0));
}

// The key at key compared with a text closed by a NUL, as strcmp compares.
inline int pdx_key_compare(const char *key, const char *text)
{
    for (std::size_t i = 0;; i++) {
        unsigned char k = pdx_key_byte(key, i);
        unsigned char t = static_cast<unsigned char>(text[i]);
        if (k != t)
            return k < t ? -1 : 1;
        if (k == 0)
            return 0;
    }
}

// The item of a key of length bytes at key (at most readable - key of
// them are read).
inline PdxSortItem pdx_sort_item(const char *key, std::size_t length, const char *readable, std::size_t key_at,
                                 long offset)
{
    PdxSortItem item;  // key_head fills every word
    item.key_at = key_at;
    item.offset = offset;
    key_head(key, length, readable, item.words, k_pdx_item_key / 8);
    return item;
}

// The items an open fills, emptied; kept from one open to the next, so
// that the next file of a run writes into pages it already has.
Block<PdxSortItem> &pdx_sort_items();
// Gives back the kept blocks that grew too large to keep.
void pdx_trim_sort_items();

// The handle's index of the items in their order (file order); false when
// there is no room.
bool pdx_keep_file_order(PdxFile *pf, const Block<PdxSortItem> &items, const char *keys);

// Sorts the items (one for each record, in file order, their keys at
// keys + key_at) and makes the handle's index of them. Equal keys keep the
// order of the list sort's heapsort. false when there is no room.
bool pdx_make_index(PdxFile *pf, Block<PdxSortItem> *items, const char *keys, const char *keys_end);
