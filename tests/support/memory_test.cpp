/*
 * Checks the allocation helpers: growing and shrinking counted arrays, freeing through the
 * variable, traced allocation and the detection of a second free. Most tests allocate a block,
 * call a helper and then look at the block, the element count and what was printed to standard
 * output. The count passed to mem_grow is both input and output, so one variable is carried from
 * call to call. The debug free keeps a global registry that outlives a test, which is why its test
 * compares node counts instead of expecting an empty list.
 */
#include "support/memory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/tools/captured_stdout.h"

namespace {

// Looks at the half-open range from `from` up to but not including `to`; an empty range counts as
// true.
bool all_bytes_are(const void *block, std::size_t from, std::size_t to, unsigned char value)
{
    const auto *bytes = static_cast<const unsigned char *>(block);
    for (std::size_t i = from; i < to; i++) {
        if (bytes[i] != value)
            return false;
    }
    return true;
}

// Leaves a freed block of that size full of 0xAB, so that a following
// allocation of the same size most likely gets dirty memory.
void dirty_heap(std::size_t size)
{
    void *block = std::malloc(size);
    std::memset(block, 0xAB, size);
    std::free(block);
}

TEST(MemGrow, GrowsFromNullZeroedThenKeepsOldBytesAndZeroesNewOnes)
{
    // The size must equal that of the first allocation, 10 elements of 256 bytes, for the freed
    // block to be a likely candidate for reuse.
    dirty_heap(2560);
    int n = 0;
    auto *block = static_cast<unsigned char *>(mem_grow(nullptr, 10, 256, &n));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(n, 10);
    EXPECT_TRUE(all_bytes_are(block, 0, 2560, 0));

    // The pattern tells kept bytes from new ones: after growth to 20 elements, bytes 0 to 2559
    // must hold 0xAB and bytes 2560 to 5119 must be zero.
    std::memset(block, 0xAB, 2560);
    // The block may move, so after a successful call the returned pointer alone is valid, and it
    // is the one freed below.
    auto *bigger = static_cast<unsigned char *>(mem_grow(block, 10, 256, &n));
    ASSERT_NE(bigger, nullptr);
    EXPECT_EQ(n, 20);
    EXPECT_TRUE(all_bytes_are(bigger, 0, 2560, 0xAB));
    EXPECT_TRUE(all_bytes_are(bigger, 2560, 5120, 0));
    mem_free(&bigger);
}

TEST(MemGrow, NegativeAddShrinksAndKeepsTheRest)
{
    int n = 0;
    auto *block = static_cast<int *>(mem_grow(nullptr, 8, sizeof(int), &n));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 8; i++)
        block[i] = i + 1;
    // 8 - 5 leaves 3 elements, so the values 1 to 3 survive; the checks look at the first and the
    // last of them.
    auto *smaller = static_cast<int *>(mem_grow(block, -5, sizeof(int), &n));
    ASSERT_NE(smaller, nullptr);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(smaller[0], 1);
    EXPECT_EQ(smaller[2], 3);
    mem_free(&smaller);
}

TEST(MemGrow, NullBlockWithPositiveCountIsZeroedWhole)
{
    dirty_heap(600);
    // The count claims 4 elements although there is no block. Nothing old can be kept, so all 4 +
    // 2 = 6 elements, 600 bytes, must be zero.
    int n = 4;
    auto *block = static_cast<unsigned char *>(mem_grow(nullptr, 2, 100, &n));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(n, 6);
    EXPECT_TRUE(all_bytes_are(block, 0, 600, 0));
    mem_free(&block);
}

TEST(MemGrow, ResultingCountZeroFreesTheBlock)
{
    int n = 0;
    void *block = mem_grow(nullptr, 3, 16, &n);
    ASSERT_NE(block, nullptr);
    testing::internal::CaptureStdout();
    void *result = mem_grow(block, -3, 16, &n); // a block left over shows in the leak check
    EXPECT_EQ(captured_stdout_after_flush(), "");
    // NULL is no failure here: the count of 0 and the empty output tell it from a refused call.
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(n, 0);

    n = 0;
    // Adding nothing to nothing allocates nothing.
    EXPECT_EQ(mem_grow(nullptr, 0, 16, &n), nullptr);
    EXPECT_EQ(n, 0);
}

// One call that mem_grow must refuse. The count is what the caller claims, not the size of the
// real block, which has 4 bytes in every case.
struct RefusedGrow {
    // Becomes the last part of the test's name, so it may hold letters and digits but no blanks.
    const char *name;
    int count;
    int add;
    int element_size;
    bool logs;  // an allocator error is logged (not for a negative count)
};

class MemGrowRefused : public testing::TestWithParam<RefusedGrow> {};

TEST_P(MemGrowRefused, LeavesBlockAndCount)
{
    const RefusedGrow &c = GetParam();
    int n = 0;
    auto *block = static_cast<char *>(mem_grow(nullptr, 4, 1, &n));
    ASSERT_NE(block, nullptr);
    // Four bytes take the closing NUL along, so the block can be compared as a string later.
    std::memcpy(block, "abc", 4);

    // Replaces the true count of 4 by the one under test.
    n = c.count;
    testing::internal::CaptureStdout();
    // The result goes into a variable of its own: a refused call returns NULL while the old block
    // still belongs to the caller.
    void *result = mem_grow(block, c.add, c.element_size, &n);
    std::string out = captured_stdout_after_flush();
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(n, c.count);
    EXPECT_STREQ(block, "abc"); // still allocated and unchanged
    // Compares two truth values, so a message that is missing and one that should not be there
    // both fail.
    EXPECT_EQ(out.find("occured during malloc() or realloc()\n") != std::string::npos, c.logs) << out;
    mem_free(&block);
}

// The sums explain the cases: -1 + 5 would give a valid 4, yet the negative start is refused; 4 -
// 5 gives -1; INT_MAX - 1 + 2 is one more than an int holds.
INSTANTIATE_TEST_SUITE_P(Cases, MemGrowRefused,
                         testing::Values(RefusedGrow{"NegativeCount", -1, 5, 1, false},
                                         RefusedGrow{"ResultNegative", 4, -5, 1, false},
                                         RefusedGrow{"CountBeyondInt", INT_MAX - 1, 2, 1, true},
                                         RefusedGrow{"ZeroElementSize", 4, 1, 0, true},
                                         RefusedGrow{"NegativeElementSize", 4, 1, -8, true}),
                         [](const testing::TestParamInfo<RefusedGrow> &info) { return info.param.name; });

TEST(MemGrow, AllocatorFailureRestoresCount)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer aborts on impossible allocations";
#else
    int n = 0;
    auto *block = static_cast<char *>(mem_grow(nullptr, 4, 1, &n));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "xyz", 4);
    testing::internal::CaptureStdout();
    // The count becomes 4 + INT_MAX - 4 = INT_MAX, which still fits an int. With elements of
    // INT_MAX bytes the request is near 2 to the power of 62, so it is the allocator that refuses
    // it.
    void *result = mem_grow(block, INT_MAX - 4, INT_MAX, &n);
    std::string out = captured_stdout_after_flush();
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(n, 4);
    EXPECT_STREQ(block, "xyz");
    // 12 is ENOMEM on Linux.
    EXPECT_NE(out.find("Error 12 occured during malloc() or realloc()\n"), std::string::npos) << out;
    mem_free(&block);
#endif
}

TEST(MemFree, FreesAndNullsTheVariable)
{
    char *text = static_cast<char *>(std::malloc(8));
    testing::internal::CaptureStdout();
    // Takes the address of the variable, which is how it can set it to NULL.
    mem_free(&text);
    EXPECT_EQ(text, nullptr);
    mem_free(&text); // a NULL variable: nothing happens
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(captured_stdout_after_flush(), "");

    const char *constant_text = static_cast<const char *>(std::malloc(4));
    mem_free(&constant_text);
    EXPECT_EQ(constant_text, nullptr);
}

TEST(MemTrace, LinesNamePointerAndSize)
{
    testing::internal::CaptureStdout();
    char *copy = mem_trace_strdup("abc");
    void *block = mem_trace_malloc(7);
    // The trace shows the element size 5, not the total of 15 bytes.
    void *zeroed = mem_trace_calloc(3, 5);
    // A NULL source gives an allocated empty string, which has to be freed like the others.
    char *empty = mem_trace_strdup(nullptr);
    std::string out = captured_stdout_after_flush();

    char expected[256];
    std::snprintf(expected, sizeof expected, "strdup %p size 3\nmalloc %p size 7\ncalloc %p size 5\nstrdup %p size 0\n",
                  static_cast<void *>(copy), block, zeroed, static_cast<void *>(empty));
    EXPECT_EQ(out, expected);
    EXPECT_STREQ(copy, "abc");
    EXPECT_STREQ(empty, "");

    testing::internal::CaptureStdout();
    // Keeps the address for the expected line, since the traced free sets block to NULL.
    void *shown = block;
    mem_free_traced(&block);
    std::snprintf(expected, sizeof expected, "  free %p\n", shown);
    EXPECT_EQ(captured_stdout_after_flush(), expected);
    EXPECT_EQ(block, nullptr);
    mem_free(&copy);
    mem_free(&zeroed);
    mem_free(&empty);
}

TEST(MemDebugFree, SecondFreeOfTheSamePointerIsReportedOnce)
{
    static char block[4]; // never freed by the debug free anyway
    // Two variables hold the same address because the first free sets its own variable to NULL,
    // and a NULL would not count as a second free.
    char *first = block;
    char *second = block;

    // Earlier calls in the same process may have left nodes, so the growth is measured, not the
    // length.
    int nodes_before = 0;
    for (MemRegistryNode *node = g_mem_registry; node != nullptr; node = node->next)
        nodes_before++;

    testing::internal::CaptureStdout();
    mem_debug_free(&first);
    std::string after_first = captured_stdout_after_flush();
    testing::internal::CaptureStdout();
    mem_debug_free(&second);
    std::string after_second = captured_stdout_after_flush();

    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(after_first, "");
    char expected[128];
    // Plain hexadecimal, no "0x" in front.
    std::snprintf(expected, sizeof expected, "%jx FATAL Error: got a pointer a second time !!!!!\n",
                  static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(block)));
    // Guards the expected text itself: a prefix in it would make the comparison below check the
    // wrong format.
    ASSERT_EQ(std::string(expected).find("0x"), std::string::npos);
    EXPECT_EQ(after_second, expected);

    int nodes_after = 0;
    int nodes_for_block = 0;
    for (MemRegistryNode *node = g_mem_registry; node != nullptr; node = node->next) {
        nodes_after++;
        nodes_for_block += node->pointer == block;
    }
    // The first free adds one node and the second none, since the address is already known.
    EXPECT_EQ(nodes_after, nodes_before + 1);
    EXPECT_EQ(nodes_for_block, 1);
    // New nodes go to the front of the list.
    EXPECT_EQ(g_mem_registry->pointer, block);
}

} // namespace
