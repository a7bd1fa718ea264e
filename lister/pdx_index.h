// Parts-file store: the key index of a handle, made from the records'
// sort items once they are read.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

namespace pdx_index_detail {

inline std::uint64_t big_endian(std::uint64_t native)
{
    if constexpr (std::endian::native == std::endian::little)
        return __builtin_bswap64(native);
    return native;
}

// Eight bytes of a key as a number that orders like them; past count
// bytes it holds zeros.
inline std::uint64_t word_of(const char *bytes, std::size_t count)
{
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, count < 8 ? count : 8);
    return big_endian(value);
}

// The same from eight bytes that may all be read.
inline std::uint64_t word_of_eight(const char *bytes, std::size_t count)
{
    std::uint64_t value;
    std::memcpy(&value, bytes, 8);
    if (count < 8) {
        std::uint64_t kept = (std::uint64_t{1} << (8 * count)) - 1;
        value &= std::endian::native == std::endian::little ? kept : ~(~std::uint64_t{0} >> (8 * count));
    }
    return big_endian(value);
}

}  // namespace pdx_index_detail

// The item of a key of length bytes at key (at most readable - key of
// them are read).
inline PdxSortItem pdx_sort_item(const char *key, std::size_t length, const char *readable, std::size_t key_at,
                                 long offset)
{
    using namespace pdx_index_detail;
    const std::size_t words = k_pdx_item_key / 8;
    PdxSortItem item{{}, key_at, offset};
    if (readable - key >= static_cast<long>(k_pdx_item_key)) {
        for (std::size_t w = 0; w < words; w++)
            item.words[w] = 8 * w < length ? word_of_eight(key + 8 * w, length - 8 * w) : 0;
        return item;
    }
    for (std::size_t w = 0; w < words && 8 * w < length; w++)
        item.words[w] = word_of(key + 8 * w, length - 8 * w);
    return item;
}

// The items an open fills, emptied; kept from one open to the next, so
// that the next file of a run writes into pages it already has.
PdxBlock<PdxSortItem> &pdx_sort_items();
// Gives back the kept blocks that grew too large to keep.
void pdx_trim_sort_items();

// Sorts the items (one for each record, in file order, their keys at
// keys + key_at) and makes the handle's index of them. Equal keys keep the
// order of the list sort's heapsort. false when there is no room.
bool pdx_make_index(PdxFile *pf, PdxBlock<PdxSortItem> *items, const char *keys, const char *keys_end);
