// Small objects in slabs of one size each, carved from 2 MiB chunks.
#include "lister/pool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "lister/pdx_block.h"

#if defined(__SANITIZE_ADDRESS__)
#define POOL_USES_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_USES_HEAP 1
#endif
#endif

namespace {

const std::size_t k_chunk = std::size_t{1} << 21;
const std::size_t k_slab = std::size_t{1} << 16;
const std::size_t k_unit = 16;
const int k_classes = POOL_LARGEST / k_unit;

// The first bytes of a slab: the size its room is cut in. Room starts one
// unit in, so every object is aligned to the unit.
struct SlabHead {
    std::uint32_t size;
};
static_assert(sizeof(SlabHead) <= k_unit);

struct FreeRoom {
    FreeRoom *next;
};

struct SizeClass {
    FreeRoom *free;  // room given back
    char *next;      // unused room of the newest slab
    char *end;
};

struct PoolState {
    SizeClass classes[k_classes];
    char *next_slab;  // slabs not yet used in the newest chunk
    char *chunk_end;
    std::vector<std::uintptr_t> chunks;  // starts, ascending
};

PoolState s_pool;

#ifndef POOL_USES_HEAP

int class_of(std::size_t size)
{
    return size == 0 ? 0 : static_cast<int>((size - 1) / k_unit);
}

// A new chunk becomes the source of slabs; false when there is no memory.
bool add_chunk()
{
    void *chunk;
    try {
        chunk = pdx_block_allocate(k_chunk, PDX_BLOCK_FILLED);
        auto start = reinterpret_cast<std::uintptr_t>(chunk);
        s_pool.chunks.insert(std::upper_bound(s_pool.chunks.begin(), s_pool.chunks.end(), start), start);
    } catch (const std::bad_alloc &) {
        return false;
    }
    s_pool.next_slab = static_cast<char *>(chunk);
    s_pool.chunk_end = s_pool.next_slab + k_chunk;
    return true;
}

// A new slab for the class; false when there is no memory.
bool add_slab(int cls)
{
    if (s_pool.next_slab == s_pool.chunk_end && !add_chunk())
        return false;
    char *slab = s_pool.next_slab;
    s_pool.next_slab += k_slab;
    std::size_t size = (cls + 1) * k_unit;
    reinterpret_cast<SlabHead *>(slab)->size = static_cast<std::uint32_t>(size);
    SizeClass &c = s_pool.classes[cls];
    c.next = slab + k_unit;
    c.end = c.next + (k_slab - k_unit) / size * size;
    return true;
}

void *take(std::size_t size)
{
    int cls = class_of(size);
    SizeClass &c = s_pool.classes[cls];
    if (c.free != nullptr) {
        FreeRoom *room = c.free;
        c.free = room->next;
        return room;
    }
    if (c.next == c.end && !add_slab(cls))
        return nullptr;
    void *room = c.next;
    c.next += (cls + 1) * k_unit;
    return room;
}

#endif

}  // namespace

int pool_owns(const void *room) noexcept
{
    auto address = reinterpret_cast<std::uintptr_t>(room);
    auto after = std::upper_bound(s_pool.chunks.begin(), s_pool.chunks.end(), address);
    return after != s_pool.chunks.begin() && address - *(after - 1) < k_chunk ? 1 : 0;
}

#ifdef POOL_USES_HEAP

void *pool_allocate(std::size_t size) noexcept
{
    return std::malloc(size == 0 ? 1 : size);
}

void *pool_allocate_zeroed(std::size_t size) noexcept
{
    return std::calloc(1, size == 0 ? 1 : size);
}

void pool_free(void *room) noexcept
{
    std::free(room);
}

#else

void *pool_allocate(std::size_t size) noexcept
{
    return size <= POOL_LARGEST ? take(size) : std::malloc(size);
}

void *pool_allocate_zeroed(std::size_t size) noexcept
{
    if (size > POOL_LARGEST)
        return std::calloc(1, size);
    void *room = take(size);
    if (room != nullptr)
        std::memset(room, 0, size);
    return room;
}

void pool_free(void *room) noexcept
{
    if (room == nullptr)
        return;
    if (!pool_owns(room)) {
        std::free(room);
        return;
    }
    auto slab = reinterpret_cast<std::uintptr_t>(room) & ~(k_slab - 1);
    std::uint32_t size = reinterpret_cast<const SlabHead *>(slab)->size;
    FreeRoom *freed = static_cast<FreeRoom *>(room);
    SizeClass &c = s_pool.classes[class_of(size)];
    freed->next = c.free;
    c.free = freed;
}

#endif
