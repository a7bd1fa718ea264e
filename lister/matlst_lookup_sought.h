// The keys that a run's lookup seeks in a parts file of one key field,
// in a hash table of their first bytes, probed with the file's index
// entries in file order.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "lister/key_head.h"
#include "lister/pdx.h"

// A key sought in a file of one key field, for the bucket id; of two
// records that hold keys of one bucket the lower rank comes first in key
// order (an empty key before "*").
struct MlSought {
    std::uint64_t head[2];  // as the index entries hold their keys' first bytes
    std::string_view text;  // in texts that outlive the table
    std::uint32_t id;
    int rank;
};

// The first records of a bucket met so far: their rank and how many
// records hold that key; place is the first of them in file order.
struct MlBest {
    int rank = 2;
    int count = 0;
    long place = -1;
};

// The keys sought in a hash table of their first bytes.
struct MlSoughtTable {
    std::vector<MlSought> sought;
    std::vector<std::uint32_t> slots;  // 1 + index into sought, 0 for free
    unsigned shift = 64;
    std::size_t mask = 0;  // slots.size() - 1, once filled

    static std::uint64_t hash(const std::uint64_t *head)
    {
        return (head[0] * 0x9E3779B97F4A7C15u) ^ (head[1] * 0xC2B2AE3D27D4EB4Fu) ^ (head[0] >> 29);
    }

    // text is not copied: it must outlive the table.
    void add(std::string_view text, std::uint32_t id, int rank)
    {
        MlSought s{{0, 0}, text, id, rank};
        key_head(s.text.data(), s.text.size(), s.text.data() + s.text.size(), s.head, 2);
        sought.push_back(std::move(s));
    }

    void fill()
    {
        unsigned bits = 4;
        while ((std::size_t{1} << bits) < 2 * sought.size())
            bits++;
        shift = 64 - bits;
        slots.assign(std::size_t{1} << bits, 0);
        mask = slots.size() - 1;
        for (std::size_t i = 0; i < sought.size(); i++) {
            std::size_t at = hash(sought[i].head) >> shift;
            while (slots[at] != 0)
                at = (at + 1) & mask;
            slots[at] = static_cast<std::uint32_t>(i + 1);
        }
    }

    // The key sought that the key of the file's index entry at place is;
    // NULL for none.
    const MlSought *find(const PdxFile *pf, const PdxKey &entry, long place) const
    {
        for (std::size_t at = hash(entry.head) >> shift; slots[at] != 0; at = (at + 1) & mask) {
            const MlSought &s = sought[slots[at] - 1];
            if (s.head[0] != entry.head[0] || s.head[1] != entry.head[1])
                continue;
            // Under 16 bytes the first bytes are the whole key.
            if (s.text.size() < 16 || pdx_place_key(pf, place) == s.text)
                return &s;
        }
        return nullptr;
    }
};
