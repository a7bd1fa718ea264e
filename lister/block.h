// Module block: large blocks of memory for the lister as a whole: the
// parts-file store's bytes, index entries and keys, the material-list
// engine's tables and sort, and the chunks of the small-object pool.
// A block of 128 KiB or more is mapped on its own and takes pages of
// 2 MiB where the system has them; one that will be filled takes all its
// pages at once, so that filling it costs no page fault every 4 KiB, and
// freeing it gives the memory back at once. Filled blocks under 1 MiB
// share such pages instead, each chunk of 2 MiB given back with its last
// block. Smaller blocks come from the heap.
#pragma once

// Defined under AddressSanitizer, which has to see every block and chunk
// as an allocation of its own.
#if defined(__SANITIZE_ADDRESS__)
#define BLOCK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BLOCK_SANITIZED 1
#endif
#endif

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

// How much of a block will be written.
enum BlockUse {
    BLOCK_FILLED,  // all of it: a huge page at its end pays when a quarter used
    BLOCK_ROOM,    // an unknown part: only the huge pages wholly inside it
};

// Room of size bytes; throws std::bad_alloc when there is none.
void *block_allocate(std::size_t size, BlockUse use);
// Frees what block_allocate(size, use) gave.
void block_free(void *block, std::size_t size, BlockUse use) noexcept;
// Takes the whole small pages within length bytes from start at once, for
// room that is about to be written; their contents stay as they are.
void block_prefault(void *start, std::size_t length) noexcept;

// The allocator of such blocks. Elements made without a value are left
// unset (a byte buffer grows without being filled with zeros first).
template <class T, BlockUse Use = BLOCK_FILLED>
struct BlockAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = BlockAllocator<U, Use>;
    };

    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U, Use> &) noexcept
    {
    }

    T *allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T *>(block_allocate(n * sizeof(T), Use));
    }
    void deallocate(T *p, std::size_t n) noexcept { block_free(p, n * sizeof(T), Use); }

    template <class U>
    void construct(U *p) noexcept(noexcept(U()))
    {
        ::new (static_cast<void *>(p)) U;
    }
    template <class U, class... Args>
    void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const BlockAllocator<U, Use> &) const noexcept
    {
        return true;
    }
};

// A block that its owner fills (reserved at the size it will have).
template <class T>
using Block = std::vector<T, BlockAllocator<T>>;
// A block reserved at an upper bound of what it will hold.
template <class T>
using RoomBlock = std::vector<T, BlockAllocator<T, BLOCK_ROOM>>;
