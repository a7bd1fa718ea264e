// A flat open-addressing table from texts to small numbers: each distinct
// text added gets the next id (0, 1, 2 ...), which callers use as the
// place of its value in a vector of their own. The texts live in one
// arena, each after its length; a slot holds 32 bits of its text's hash,
// which also place it, so a probe that misses seldom touches a text.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lister/block.h"

class MlTextTable {
public:
    static constexpr std::uint32_t k_none = UINT32_MAX;

    // Room for n texts without growing.
    void reserve(std::size_t n)
    {
        std::size_t wanted = 16;
        while (3 * wanted < 4 * n)
            wanted *= 2;
        if (wanted > slots_.size())
            rehash(wanted);
    }

    std::uint32_t find(std::string_view text) const
    {
        if (slots_.empty())
            return k_none;
        std::uint32_t tag = tag_of(text);
        for (std::size_t i = tag & mask(); slots_[i].id != k_none; i = (i + 1) & mask()) {
            if (slots_[i].tag == tag && text_at(slots_[i].offset) == text)
                return slots_[i].id;
        }
        return k_none;
    }

    // The id of text, added when new.
    std::uint32_t add(std::string_view text)
    {
        if (4 * (count_ + 1) > 3 * slots_.size())
            rehash(slots_.empty() ? 16 : 2 * slots_.size());
        std::uint32_t tag = tag_of(text);
        std::size_t i = tag & mask();
        for (; slots_[i].id != k_none; i = (i + 1) & mask()) {
            if (slots_[i].tag == tag && text_at(slots_[i].offset) == text)
                return slots_[i].id;
        }
        std::uint32_t id = static_cast<std::uint32_t>(count_);
        offsets_.push_back(arena_.size());
        slots_[i] = Slot{tag, id, arena_.size()};
        std::size_t length = text.size();
        arena_.append(reinterpret_cast<const char *>(&length), sizeof length);
        arena_.append(text.data(), length);
        count_++;
        return id;
    }

    std::size_t size() const { return count_; }

    // The text of an id that add gave.
    std::string_view text(std::uint32_t id) const { return text_at(offsets_[id]); }

private:
    struct Slot {
        std::uint32_t tag;
        std::uint32_t id;    // k_none for a free slot
        std::size_t offset;  // of the text's length in the arena
    };

    // Eight bytes at a time, each word mixed in by a multiply; the last
    // bytes are read as one word that may overlap the one before, which the
    // length folded in keeps apart. A final mix spreads every byte over the
    // low bits that place a slot.
    static std::uint32_t tag_of(std::string_view text)
    {
        const std::uint64_t k_mul = 0x9E3779B97F4A7C15u;
        const char *p = text.data();
        std::size_t n = text.size();
        std::uint64_t hash = (n + 1) * k_mul;
        if (n >= 8) {
            for (std::size_t at = 0; at + 8 < n; at += 8)
                hash = mix(hash, load(p + at, 8));
            hash = mix(hash, load(p + n - 8, 8));
        } else if (n >= 4) {
            hash = mix(hash, load(p, 4) | load(p + n - 4, 4) << 32);
        } else if (n > 0) {
            auto byte = [p](std::size_t at) { return std::uint64_t{static_cast<unsigned char>(p[at])}; };
            hash = mix(hash, byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16);
        }
        hash ^= hash >> 29;
        hash *= 0xBF58476D1CE4E5B9u;
        hash ^= hash >> 32;
        return static_cast<std::uint32_t>(hash);
    }

    static std::uint64_t load(const char *p, std::size_t size)
    {
        if (size == 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            return word;
        }
        std::uint32_t word;
        std::memcpy(&word, p, 4);
        return word;
    }

    static std::uint64_t mix(std::uint64_t hash, std::uint64_t word)
    {
        hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
        return hash ^ hash >> 32;
    }

    std::size_t mask() const { return slots_.size() - 1; }

    std::string_view text_at(std::size_t offset) const
    {
        std::size_t length;
        std::memcpy(&length, arena_.data() + offset, sizeof length);
        return std::string_view(arena_.data() + offset + sizeof length, length);
    }

    void rehash(std::size_t count)
    {
        Block<Slot> old;
        old.swap(slots_);
        slots_.assign(count, Slot{0, k_none, 0});
        for (const Slot &slot : old) {
            if (slot.id == k_none)
                continue;
            std::size_t i = slot.tag & mask();
            while (slots_[i].id != k_none)
                i = (i + 1) & mask();
            slots_[i] = slot;
        }
    }

    // The slots in a block: once large it takes its pages at once, and
    // 2 MiB ones. The texts and offsets grow as they come, so they are
    // on the heap, and move their bytes at once when they grow; the texts
    // are a string, which appends without zeroing the room first.
    Block<Slot> slots_;
    std::vector<std::size_t> offsets_;  // of each id's text
    std::size_t count_ = 0;
    std::string arena_;
};
