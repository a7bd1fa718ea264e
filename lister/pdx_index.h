// Parts-file store: the key index of a handle, made from the records'
// sort items once they are read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lister/pdx.h"

// Key bytes an item holds.
inline constexpr std::size_t k_pdx_item_key = 16;

// One record while the index is made: k_pdx_item_key bytes of its key,
// from the start or from where the keys of its run begin to differ, as
// numbers that order like the bytes; where its key starts in key_text; the
// offset of its first value line, which also gives the file order.
struct PdxSortItem {
    std::uint64_t words[k_pdx_item_key / 8];
    std::uint64_t key_at;
    long offset;
};

// The item of a key of length bytes at key. Bytes are read up to
// readable, never beyond.
PdxSortItem pdx_sort_item(const char *key, std::size_t length, const char *readable, std::size_t key_at,
                          long offset);

// The items an open fills, emptied; kept from one open to the next, so
// that the next file of a run writes into pages it already has.
PdxBlock<PdxSortItem> &pdx_sort_items();
// Gives back the kept blocks that grew too large to keep.
void pdx_trim_sort_items();

// Sorts the items (one for each record, in file order, their keys in
// pf->key_text) and makes the handle's index of them, its entries and
// their keys in key order. Equal keys keep
// the order of the list sort's heapsort. false when there is no room.
bool pdx_make_index(PdxFile *pf, PdxBlock<PdxSortItem> *items);
