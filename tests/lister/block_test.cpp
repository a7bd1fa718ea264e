// Large blocks: blocks of every size and use never overlap, and the chunks
// that filled blocks under 1 MiB share go back with their last block.
#include "lister/block.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The flag is read in one place: it decides whether the shared chunk test runs or is skipped.
const bool k_shared = false;  // each block on its own
#else
const bool k_shared = true;
#endif

const std::size_t k_mib = std::size_t{1} << 20;

// One live block of the random test. block_free takes the size and the use again, so both are kept
// exactly as they were given to block_allocate.
struct Held {
    unsigned char *start;
    std::size_t size;
    BlockUse use;
    unsigned char mark;
};

bool holds_mark(const Held &b)
{
    // Samples the first, the middle and the last byte instead of reading up to 3 MiB at every
    // step. The size must not be 0, or size - 1 would wrap.
    for (std::size_t at : {std::size_t{0}, b.size / 2, b.size - 1})
        if (b.start[at] != b.mark)
            return false;
    return true;
}

TEST(Block, BlocksOfEverySizeNeverOverlapAndKeepTheirBytes)
{
    // The fixed seed gives the same sequence of sizes, uses and frees at every run, so a reported
    // step can be repeated.
    std::mt19937 random(11);
    const std::size_t sizes[] = {100, 128 * 1024, 300 * 1024, 512 * 1024 + 1, k_mib - 4096, k_mib - 1,
                                 k_mib, 3 * k_mib + 5};
    std::vector<Held> live;
    for (int step = 0; step < 400; step++) {
        // Above 12 live blocks a step always frees, so at most 13 are alive at once.
        if (!live.empty() && (live.size() > 12 || random() % 3 == 0)) {
            std::size_t i = random() % live.size();
            ASSERT_TRUE(holds_mark(live[i])) << "step " << step;
            block_free(live[i].start, live[i].size, live[i].use);
            live.erase(live.begin() + static_cast<long>(i));
            continue;
        }
        std::size_t size = sizes[random() % std::size(sizes)];
        BlockUse use = random() % 4 == 0 ? BLOCK_ROOM : BLOCK_FILLED;
        Held b{static_cast<unsigned char *>(block_allocate(size, use)), size, use,
                static_cast<unsigned char>(step)};
        ASSERT_EQ(0u, reinterpret_cast<std::uintptr_t>(b.start) % 16);
        std::memset(b.start, b.mark, size);
        live.push_back(b);
        // Sorted by address, comparing each block's end with the next one's start covers every
        // pair.
        std::vector<Held> by_address = live;
        std::sort(by_address.begin(), by_address.end(), [](const Held &x, const Held &y) { return x.start < y.start; });
        for (std::size_t j = 1; j < by_address.size(); j++)
            ASSERT_LE(by_address[j - 1].start + by_address[j - 1].size, by_address[j].start) << "step " << step;
        for (const Held &other : live)
            ASSERT_TRUE(holds_mark(other)) << "step " << step;
    }
    for (const Held &b : live)
        block_free(b.start, b.size, b.use);
}

bool mapped(const void *page)
{
    unsigned char state = 0;
    // mincore fails with ENOMEM for an address range that is not mapped. Any other outcome counts
    // as mapped.
    return mincore(const_cast<void *>(page), 4096, &state) == 0 || errno != ENOMEM;
}

TEST(Block, ASharedChunkGoesBackWithItsLastBlock)
{
    if (!k_shared)
        GTEST_SKIP() << "blocks are not shared under the address sanitizer";
    // Two blocks of just under 1 MiB fill a chunk; blocks are taken until
    // two stand at the start of a new chunk and right after it.
    const std::size_t size = k_mib - 4096;
    std::vector<char *> taken;
    char *first = nullptr;
    char *second = nullptr;
    for (int i = 0; i < 32 && second == nullptr; i++) {
        char *b = static_cast<char *>(block_allocate(size, BLOCK_FILLED));
        if (first != nullptr && b == first + size) {
            second = b;
        } else if (reinterpret_cast<std::uintptr_t>(b) % (2 * k_mib) == 0) {
            // The earlier candidate got no neighbour, so it joins the blocks that are freed before
            // the check.
            if (first != nullptr)
                taken.push_back(first);
            first = b;
        } else {
            taken.push_back(b);
        }
    }
    ASSERT_NE(nullptr, second);
    for (char *b : taken)
        block_free(b, size, BLOCK_FILLED);
    block_free(first, size, BLOCK_FILLED);
    EXPECT_TRUE(mapped(first)) << "the chunk still holds a block";
    // Writes to the far end of the remaining block, which would crash if freeing the first had
    // unmapped the chunk.
    second[size - 1] = 1;
    block_free(second, size, BLOCK_FILLED);
    EXPECT_FALSE(mapped(first));
    EXPECT_FALSE(mapped(second));
}

}  // namespace
