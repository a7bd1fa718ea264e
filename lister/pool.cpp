// Small objects in slabs of one size each, carved from 2 MiB chunks.
#include "lister/pool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "lister/block.h"

namespace {

const std::size_t k_chunk = std::size_t{1} << 21;
const std::size_t k_slab = std::size_t{1} << 16;
const std::size_t k_unit = 16;
const int k_classes = POOL_LARGEST / k_unit;

struct FreeRoom {
    FreeRoom *next;
};

struct SizeClass;

// The first bytes of a slab. A slab with room that is not its class's
// current one is on the class's list; a slab whose objects are all given
// back starts again from its first room, and unless it is current it
// waits on the list of empty slabs for any class.
struct Slab {
    std::uint32_t size;  // of its room
    std::uint32_t live;  // objects handed out
    FreeRoom *free;      // room given back
    char *next;          // unused room from here to end
    char *end;
    Slab *before;  // neighbours on a list
    Slab *after;
    SizeClass *owner;  // the class of its size, kept for the frees
    bool listed;
};
const std::size_t k_head = (sizeof(Slab) + k_unit - 1) / k_unit * k_unit;

struct SizeClass {
    Slab *current;
    Slab *with_room;  // list of other slabs with room
};

struct PoolState {
    SizeClass classes[k_classes];
    Slab *empty;      // list of empty slabs
    char *next_slab;  // slabs not yet used in the newest chunk
    char *chunk_end;
    std::vector<std::uintptr_t> chunks;  // starts, ascending
    std::uintptr_t last_owned;           // start of the chunk last found
    bool has_last;
};

PoolState s_pool;

// Objects freed together mostly share a chunk; chunks are never given
// back, so the one last found stays valid.
bool in_last_chunk(std::uintptr_t address)
{
    return s_pool.has_last && address - s_pool.last_owned < k_chunk;
}

#ifndef BLOCK_SANITIZED

int class_of(std::size_t size)
{
    return size == 0 ? 0 : static_cast<int>((size - 1) / k_unit);
}

Slab *slab_of(const void *room)
{
    return reinterpret_cast<Slab *>(reinterpret_cast<std::uintptr_t>(room) & ~(k_slab - 1));
}

void push(Slab **list, Slab *slab)
{
    slab->before = nullptr;
    slab->after = *list;
    if (*list != nullptr)
        (*list)->before = slab;
    *list = slab;
    slab->listed = true;
}

void unlink(Slab **list, Slab *slab)
{
    if (slab->before != nullptr)
        slab->before->after = slab->after;
    else
        *list = slab->after;
    if (slab->after != nullptr)
        slab->after->before = slab->before;
    slab->listed = false;
}

// All of the slab's room unused again.
void restart(Slab *slab)
{
    slab->free = nullptr;
    slab->next = reinterpret_cast<char *>(slab) + k_head;
    slab->end = slab->next + (k_slab - k_head) / slab->size * slab->size;
}

// A new chunk becomes the source of slabs; false when there is no memory.
bool add_chunk()
{
    void *chunk;
    try {
        chunk = block_allocate(k_chunk, BLOCK_FILLED);
        auto start = reinterpret_cast<std::uintptr_t>(chunk);
        s_pool.chunks.insert(std::upper_bound(s_pool.chunks.begin(), s_pool.chunks.end(), start), start);
    } catch (const std::bad_alloc &) {
        return false;
    }
    s_pool.next_slab = static_cast<char *>(chunk);
    s_pool.chunk_end = s_pool.next_slab + k_chunk;
    return true;
}

// An empty slab for the class: one given back, else a new one; NULL when
// there is no memory.
Slab *empty_slab(int cls)
{
    Slab *slab = s_pool.empty;
    if (slab != nullptr) {
        unlink(&s_pool.empty, slab);
    } else {
        if (s_pool.next_slab == s_pool.chunk_end && !add_chunk())
            return nullptr;
        slab = reinterpret_cast<Slab *>(s_pool.next_slab);
        s_pool.next_slab += k_slab;
        slab->listed = false;
    }
    slab->size = static_cast<std::uint32_t>((cls + 1) * k_unit);
    slab->owner = &s_pool.classes[cls];
    slab->live = 0;
    restart(slab);
    return slab;
}

bool has_room(const Slab *slab)
{
    return slab->free != nullptr || slab->next != slab->end;
}

// A slab with room becomes the class's current one; false when there is
// no memory. Out of line, so that the common path of take stays short.
[[gnu::noinline]] bool refill(int cls)
{
    SizeClass &c = s_pool.classes[cls];
    Slab *slab = c.with_room;
    if (slab != nullptr)
        unlink(&c.with_room, slab);
    else if ((slab = empty_slab(cls)) == nullptr)
        return false;
    c.current = slab;
    return true;
}

// Room from a slab that has some.
void *take_from(Slab *slab)
{
    slab->live++;
    if (slab->free != nullptr) {
        FreeRoom *room = slab->free;
        slab->free = room->next;
        return room;
    }
    void *room = slab->next;
    slab->next += slab->size;
    return room;
}

// Room once the class has a current slab with room again; NULL when there
// is no memory. Out of line, so that take needs no frame.
[[gnu::noinline]] void *take_after_refill(int cls)
{
    if (!refill(cls))
        return nullptr;
    return take_from(s_pool.classes[cls].current);
}

// Inlined into both callers: it is the whole of their common path.
[[gnu::always_inline]] inline void *take(std::size_t size)
{
    int cls = class_of(size);
    Slab *slab = s_pool.classes[cls].current;
    if (slab == nullptr || !has_room(slab))
        return take_after_refill(cls);
    return take_from(slab);
}

// The slab's last object is back: it is used from its start again, so
// that the next objects lie together.
[[gnu::noinline]] void retire(Slab *slab, SizeClass &c)
{
    restart(slab);
    if (slab == c.current)
        return;
    if (slab->listed)
        unlink(&c.with_room, slab);
    push(&s_pool.empty, slab);
}

void give_back(void *room)
{
    Slab *slab = slab_of(room);
    SizeClass &c = *slab->owner;
    slab->live--;
    if (slab->live == 0) {
        retire(slab, c);
        return;
    }
    FreeRoom *freed = static_cast<FreeRoom *>(room);
    freed->next = slab->free;
    slab->free = freed;
    if (slab != c.current && !slab->listed)
        push(&c.with_room, slab);
}

#endif

}  // namespace

int pool_owns(const void *room) noexcept
{
    auto address = reinterpret_cast<std::uintptr_t>(room);
    if (in_last_chunk(address))
        return 1;
    auto after = std::upper_bound(s_pool.chunks.begin(), s_pool.chunks.end(), address);
    if (after == s_pool.chunks.begin() || address - *(after - 1) >= k_chunk)
        return 0;
    s_pool.last_owned = *(after - 1);
    s_pool.has_last = true;
    return 1;
}

#ifdef BLOCK_SANITIZED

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

namespace {

// pool_free of room outside the chunk last found; out of line, so that the
// common path needs no frame.
[[gnu::noinline]] void free_elsewhere(void *room) noexcept
{
    if (pool_owns(room))
        give_back(room);
    else
        std::free(room);
}

}  // namespace

void pool_free(void *room) noexcept
{
    if (room == nullptr)
        return;
    if (in_last_chunk(reinterpret_cast<std::uintptr_t>(room)))
        give_back(room);
    else
        free_elsewhere(room);
}

#endif
