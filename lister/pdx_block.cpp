// Large blocks of a parts-file handle, mapped on their own.
#include "lister/pdx_block.h"

#include <sys/mman.h>

#include <cstdint>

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
// least a quarter of it. A block under 1 MiB keeps to small pages, so
// that a handle's small blocks do not each take a huge page.
bool last_page_pays(std::size_t size, PdxBlockUse use)
{
    return use == PDX_BLOCK_FILLED && size >= k_huge / 2 && size % k_huge >= k_huge / 4;
}

// The mapped length of a large block: whole 2 MiB pages when the last one
// pays, else whole small pages, so that the part of the block past its
// last whole huge page never takes one.
std::size_t mapped_length(std::size_t size, PdxBlockUse use)
{
    return round_up(size, last_page_pays(size, use) ? k_huge : k_page);
}

}  // namespace

void *pdx_block_allocate(std::size_t size, PdxBlockUse use)
{
    if (size < k_large)
        return ::operator new(size);
    std::size_t length = mapped_length(size, use);
    if (length < size || length + k_huge < length)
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
    std::size_t huge = last_page_pays(size, use) ? length : size / k_huge * k_huge;
    if (huge > 0)
        madvise(block, huge, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    // A block that will be filled takes its pages in one call rather than
    // in a fault for each; a system without the call faults them in.
    if (use == PDX_BLOCK_FILLED)
        madvise(block, length, MADV_POPULATE_WRITE);
#endif
    return block;
}

void pdx_block_free(void *block, std::size_t size, PdxBlockUse use) noexcept
{
    if (block == nullptr)
        return;
    if (size < k_large) {
        ::operator delete(block);
        return;
    }
    munmap(block, mapped_length(size, use));
}

void pdx_block_prefault(void *start, std::size_t length) noexcept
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
