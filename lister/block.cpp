// Large blocks of the lister, mapped on their own.
#include "lister/block.h"

#include <sys/mman.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

const std::size_t k_large = std::size_t{1} << 17;
const std::size_t k_huge = std::size_t{1} << 21;
const std::size_t k_page = std::size_t{1} << 12;

std::size_t round_up(std::size_t size, std::size_t unit)
{
    return (size + unit - 1) / unit * unit;
}

// A huge page that the block ends in costs its whole size once touched,
// about what a hundred small pages cost: it pays when the block fills at
// least a quarter of it. A block under 1 MiB never takes one of its own,
// so that a handle's small blocks do not each take a huge page (filled
// ones share chunks, below).
bool last_page_pays(std::size_t size, BlockUse use)
{
    return use == BLOCK_FILLED && size >= k_huge / 2 && size % k_huge >= k_huge / 4;
}

// The mapped length of a large block: whole 2 MiB pages when the last one
// pays, else whole small pages, so that the part of the block past its
// last whole huge page never takes one.
std::size_t mapped_length(std::size_t size, BlockUse use)
{
    return round_up(size, last_page_pays(size, use) ? k_huge : k_page);
}

// length bytes mapped from a 2 MiB boundary; huge of them from the start
// on 2 MiB pages, and all of them taken at once when filled.
void *map_block(std::size_t length, std::size_t huge, bool filled)
{
    if (length + k_huge < length)
        throw std::bad_alloc();
    // Mapped one huge page longer, then cut to a start on a 2 MiB boundary.
    void *mapped = mmap(nullptr, length + k_huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    std::uintptr_t start = reinterpret_cast<std::uintptr_t>(mapped);
    std::uintptr_t aligned = round_up(start, k_huge);
    if (aligned > start)
        munmap(mapped, aligned - start);
    std::size_t after = k_huge - (aligned - start);
    if (after > 0)
        munmap(reinterpret_cast<void *>(aligned + length), after);
    void *block = reinterpret_cast<void *>(aligned);
#ifdef MADV_HUGEPAGE
    if (huge > 0)
        madvise(block, huge, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    // A block that will be filled takes its pages in one call rather than
    // in a fault for each; a system without the call faults them in.
    if (filled)
        madvise(block, length, MADV_POPULATE_WRITE);
#else
    (void)filled;
#endif
    return block;
}

// Filled blocks under 1 MiB share chunks of one huge page each: on small
// pages of its own such a block costs a fault for every 4 KiB, which on a
// virtual machine costs about what a whole huge page does. A chunk goes
// back to the system when its last block is freed.
struct SharedChunk {
    char *start;
    std::vector<std::pair<std::size_t, std::size_t>> blocks;  // offset and length of each, by offset
};
std::vector<SharedChunk> s_shared;

bool is_shared(std::size_t size, BlockUse use)
{
#ifdef BLOCK_SANITIZED
    // The address sanitizer sees each block on its own.
    (void)size;
    (void)use;
    return false;
#else
    return use == BLOCK_FILLED && size >= k_large && size < k_huge / 2;
#endif
}

// The offset of the first gap of length bytes in the chunk; k_huge when
// there is none.
std::size_t first_gap(const SharedChunk &chunk, std::size_t length)
{
    std::size_t end = 0;
    for (const auto &[offset, taken] : chunk.blocks) {
        if (offset - end >= length)
            return end;
        end = offset + taken;
    }
    return k_huge - end >= length ? end : k_huge;
}

void *shared_allocate(std::size_t size)
{
    std::size_t length = round_up(size, k_page);
    for (SharedChunk &chunk : s_shared) {
        std::size_t at = first_gap(chunk, length);
        if (at == k_huge)
            continue;
        auto place = chunk.blocks.begin();
        while (place != chunk.blocks.end() && place->first < at)
            ++place;
        chunk.blocks.insert(place, {at, length});
        return chunk.start + at;
    }
    s_shared.reserve(s_shared.size() + 1);
    SharedChunk chunk{static_cast<char *>(map_block(k_huge, k_huge, true)), {}};
    try {
        chunk.blocks.push_back({0, length});
    } catch (const std::bad_alloc &) {
        munmap(chunk.start, k_huge);
        throw;
    }
    s_shared.push_back(std::move(chunk));
    return s_shared.back().start;
}

void shared_free(void *block)
{
    char *at = static_cast<char *>(block);
    for (auto chunk = s_shared.begin(); chunk != s_shared.end(); ++chunk) {
        if (at < chunk->start || at >= chunk->start + k_huge)
            continue;
        std::size_t offset = static_cast<std::size_t>(at - chunk->start);
        for (auto b = chunk->blocks.begin(); b != chunk->blocks.end(); ++b) {
            if (b->first == offset) {
                chunk->blocks.erase(b);
                break;
            }
        }
        if (chunk->blocks.empty()) {
            munmap(chunk->start, k_huge);
            s_shared.erase(chunk);
        }
        return;
    }
}

}  // namespace

void *block_allocate(std::size_t size, BlockUse use)
{
    if (size < k_large)
        return ::operator new(size);
    if (is_shared(size, use))
        return shared_allocate(size);
    std::size_t length = mapped_length(size, use);
    if (length < size)
        throw std::bad_alloc();
    std::size_t huge = last_page_pays(size, use) ? length : size / k_huge * k_huge;
    return map_block(length, huge, use == BLOCK_FILLED);
}

void block_free(void *block, std::size_t size, BlockUse use) noexcept
{
    if (block == nullptr)
        return;
    if (size < k_large) {
        ::operator delete(block);
        return;
    }
    if (is_shared(size, use)) {
        shared_free(block);
        return;
    }
    munmap(block, mapped_length(size, use));
}

void block_prefault(void *start, std::size_t length) noexcept
{
#ifdef MADV_POPULATE_WRITE
    auto first = round_up(reinterpret_cast<std::uintptr_t>(start), k_page);
    auto last = (reinterpret_cast<std::uintptr_t>(start) + length) / k_page * k_page;
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)start;
    (void)length;
#endif
}
