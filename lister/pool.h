// Module pool: the lister's small objects (texts, list nodes and headers,
// material-list entries) in chunks of 2 MiB pages, so that a run making
// hundreds of thousands of them takes a few page faults and no heap search
// for each. Room of up to POOL_LARGEST bytes comes from slabs that each
// hold one size; freed room serves the next object of its size, and a slab
// whose objects are all freed is used from its start again, for any size,
// so that the objects of the next run lie together as those of the first.
// The chunks stay with the process. Larger requests go to the heap.
// Under the address sanitizer every request goes to the heap, so that its
// checks see each object.
#pragma once

#include <cstddef>

enum { POOL_LARGEST = 256 };

// Room of size bytes, aligned for a pointer or a 64-bit number; NULL when
// memory is exhausted.
void *pool_allocate(std::size_t size) noexcept;
// The same, all bytes zero.
void *pool_allocate_zeroed(std::size_t size) noexcept;
// Gives back room that one of the two gave; NULL does nothing.
void pool_free(void *room) noexcept;
// 1 when room lies in one of the pool's chunks (a heap block gives 0).
int pool_owns(const void *room) noexcept;
