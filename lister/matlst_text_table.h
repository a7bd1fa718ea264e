// A flat open-addressing table from texts to small numbers: each distinct
// text added gets the next id (0, 1, 2 ...), which callers use as the
// place of its value in a vector of their own. The texts live in one
// arena, each after its length; a slot holds 32 bits of its text's hash,
// which also place it, so a probe that misses seldom touches a text.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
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
        const char *length_bytes = reinterpret_cast<const char *>(&length);
        arena_.insert(arena_.end(), length_bytes, length_bytes + sizeof length);
        arena_.insert(arena_.end(), text.begin(), text.end());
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

    static std::uint32_t tag_of(std::string_view text)
    {
        std::uint64_t hash = std::hash<std::string_view>{}(text);
        return static_cast<std::uint32_t>(hash ^ hash >> 32);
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

    // In blocks: once large they take their pages at once, and 2 MiB ones.
    Block<Slot> slots_;
    Block<std::size_t> offsets_;  // of each id's text
    std::size_t count_ = 0;
    Block<char> arena_;
};
