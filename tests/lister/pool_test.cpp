// Small objects in slabs: sizes, alignment, reuse and many objects at once.
#include "lister/pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
const bool k_pooled = false;  // every request goes to the heap
#else
const bool k_pooled = true;
#endif

bool aligned(const void *p)
{
    return reinterpret_cast<std::uintptr_t>(p) % 16 == 0;
}

TEST(Pool, SmallSizesComeFromSlabsLargerOnesFromTheHeap)
{
    struct Case {
        std::size_t size;
        bool pooled;
    } cases[] = {{0, true}, {1, true}, {15, true}, {16, true}, {17, true}, {200, true},
                 {POOL_LARGEST, true}, {POOL_LARGEST + 1, false}, {4096, false}, {1 << 20, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        void *room = pool_allocate(c.size);
        ASSERT_NE(room, nullptr);
        EXPECT_TRUE(aligned(room));
        EXPECT_EQ(pool_owns(room), c.pooled && k_pooled ? 1 : 0);
        std::memset(room, 0xA5, c.size);
        pool_free(room);
    }
    pool_free(nullptr);
}

TEST(Pool, FreedRoomServesTheNextObjectOfItsSizeOnly)
{
    if (!k_pooled)
        GTEST_SKIP() << "the heap serves every request under the address sanitizer";
    void *a = pool_allocate(40);
    void *b = pool_allocate(40);
    EXPECT_NE(a, b);
    pool_free(a);
    void *other_size = pool_allocate(100);
    EXPECT_NE(other_size, a);
    EXPECT_EQ(pool_allocate(33), a);  // 33 to 48 bytes share the room
    pool_free(a);
    pool_free(b);
    pool_free(other_size);
}

// Objects freed in any order leave their slabs empty; the next objects
// then lie one after the other again, as at first.
TEST(Pool, EmptiedSlabsServeFromTheirStartAgain)
{
    if (!k_pooled)
        GTEST_SKIP() << "the heap serves every request under the address sanitizer";
    auto in_sequence = [](const std::vector<char *> &rooms) {
        int steps = 0;
        for (std::size_t i = 1; i < rooms.size(); i++)
            steps += rooms[i] - rooms[i - 1] == 112;
        return steps;
    };
    std::vector<char *> rooms;
    for (int i = 0; i < 3000; i++)  // five slabs of 112-byte room
        rooms.push_back(static_cast<char *>(pool_allocate(100)));
    std::shuffle(rooms.begin(), rooms.end(), std::mt19937(3));
    for (char *room : rooms)
        pool_free(room);
    rooms.clear();
    for (int i = 0; i < 3000; i++)
        rooms.push_back(static_cast<char *>(pool_allocate(100)));
    EXPECT_GE(in_sequence(rooms), 2990);  // all but the steps between slabs
    // An emptied slab serves another size too.
    for (char *room : rooms)
        pool_free(room);
    void *other = pool_allocate(200);
    EXPECT_EQ(pool_owns(other), 1);
    pool_free(other);
}

TEST(Pool, ZeroedRoomIsZeroAfterReuse)
{
    for (std::size_t size : {8u, 24u, 256u, 1000u}) {
        SCOPED_TRACE(size);
        void *room = pool_allocate(size);
        ASSERT_NE(room, nullptr);
        std::memset(room, 0xFF, size);
        pool_free(room);
        auto *zeroed = static_cast<unsigned char *>(pool_allocate_zeroed(size));
        ASSERT_NE(zeroed, nullptr);
        for (std::size_t i = 0; i < size; i++)
            ASSERT_EQ(zeroed[i], 0) << "byte " << i;
        pool_free(zeroed);
    }
}

// Objects of mixed sizes across many slabs and several chunks keep their
// bytes while others are freed and made again.
TEST(Pool, ManyObjectsNeverOverlap)
{
    struct Object {
        unsigned char *room;
        std::size_t size;
        unsigned char mark;
    };
    std::mt19937 random(7);
    std::vector<Object> objects;
    auto make = [&](unsigned char mark) {
        std::size_t size = random() % (POOL_LARGEST + 40);
        auto *room = static_cast<unsigned char *>(pool_allocate(size));
        ASSERT_NE(room, nullptr);
        std::memset(room, mark, size);
        objects.push_back(Object{room, size, mark});
    };
    auto intact = [](const Object &o) {
        for (std::size_t i = 0; i < o.size; i++)
            if (o.room[i] != o.mark)
                return false;
        return true;
    };
    for (int i = 0; i < 60000; i++)  // about 8 MB: several 2 MiB chunks
        make(static_cast<unsigned char>(i));
    for (std::size_t i = 0; i < objects.size(); i += 2) {
        ASSERT_TRUE(intact(objects[i])) << i;
        pool_free(objects[i].room);
        objects[i].room = nullptr;
    }
    std::erase_if(objects, [](const Object &o) { return o.room == nullptr; });
    for (int i = 0; i < 30000; i++)
        make(static_cast<unsigned char>(i * 7));
    for (std::size_t i = 0; i < objects.size(); i++)
        ASSERT_TRUE(intact(objects[i])) << i;
    for (const Object &o : objects)
        pool_free(o.room);
}

// Pooled objects in several chunks and heap blocks, asked about in a
// shuffled order, so that each answer follows one about another chunk or
// the heap: every pooled object is owned, no heap block or other memory is.
TEST(Pool, OwnershipHoldsAcrossChunksAndHeapBlocks)
{
    struct Room {
        void *room;
        bool pooled;
    };
    std::vector<Room> rooms;
    for (int i = 0; i < 30000; i++) {  // about 7 MB: several 2 MiB chunks
        rooms.push_back(Room{pool_allocate(200), k_pooled});
        if (i % 1000 == 0)
            rooms.push_back(Room{pool_allocate(POOL_LARGEST + 1 + i % 3000), false});
    }
    std::shuffle(rooms.begin(), rooms.end(), std::mt19937(11));
    char local[64];
    std::vector<char> heap(64);
    for (const Room &r : rooms) {
        ASSERT_NE(r.room, nullptr);
        ASSERT_EQ(pool_owns(r.room), r.pooled ? 1 : 0);
        ASSERT_EQ(pool_owns(local), 0);
        ASSERT_EQ(pool_owns(heap.data()), 0);
    }
    for (const Room &r : rooms)
        pool_free(r.room);
}

}  // namespace
