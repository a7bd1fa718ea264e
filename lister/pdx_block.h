// Large blocks of a parts-file handle (its bytes, index entries and keys)
// and the chunks of the small-object pool.
// A block of 128 KiB or more is mapped on its own and takes pages of
// 2 MiB where the system has them; one that will be filled takes all its
// pages at once, so that filling it costs no page fault every 4 KiB, and
// freeing it gives the memory back at once. Filled blocks under 1 MiB
// share such pages instead, each chunk of 2 MiB given back with its last
// block. Smaller blocks come from the heap.
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

// How much of a block will be written.
enum PdxBlockUse {
    PDX_BLOCK_FILLED,  // all of it: a huge page at its end pays when a quarter used
    PDX_BLOCK_ROOM,    // an unknown part: only the huge pages wholly inside it
};

// Room of size bytes; throws std::bad_alloc when there is none.
void *pdx_block_allocate(std::size_t size, PdxBlockUse use);
// Frees what pdx_block_allocate(size, use) gave.
void pdx_block_free(void *block, std::size_t size, PdxBlockUse use) noexcept;
// Takes the whole small pages within length bytes from start at once, for
// room that is about to be written; their contents stay as they are.
void pdx_block_prefault(void *start, std::size_t length) noexcept;

// The allocator of such blocks. Elements made without a value are left
// unset (a byte buffer grows without being filled with zeros first).
template <class T, PdxBlockUse Use = PDX_BLOCK_FILLED>
struct PdxBlockAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = PdxBlockAllocator<U, Use>;
    };

    PdxBlockAllocator() = default;
    template <class U>
    PdxBlockAllocator(const PdxBlockAllocator<U, Use> &) noexcept
    {
    }

    T *allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T *>(pdx_block_allocate(n * sizeof(T), Use));
    }
    void deallocate(T *p, std::size_t n) noexcept { pdx_block_free(p, n * sizeof(T), Use); }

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
    bool operator==(const PdxBlockAllocator<U, Use> &) const noexcept
    {
        return true;
    }
};

// A block that its owner fills (reserved at the size it will have).
template <class T>
using PdxBlock = std::vector<T, PdxBlockAllocator<T>>;
// A block reserved at an upper bound of what it will hold.
template <class T>
using PdxRoomBlock = std::vector<T, PdxBlockAllocator<T, PDX_BLOCK_ROOM>>;

// The bytes of a file as last read, read into a block. A read into 2 MiB
// pages costs less than a mapping, whose every 4 KiB page is faulted in
// when it is first read, and bytes of our own cannot be taken away by a
// program that cuts the file short while we hold them.
using PdxBytes = PdxBlock<char>;
