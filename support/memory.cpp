// Growing element arrays, freeing through the pointer variable, tracing.
#include "support/memory.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/libkvs.h"
#include "support/string.h"

// Manages heap blocks for element arrays and, for debugging, prints or records what happens to
// them. mem_grow resizes a block and updates the caller's count, while the freeing functions work
// through the caller's variable so that it is cleared too. The debug form keeps the block and puts
// its address in g_mem_registry, a shared list used without locking, whose nodes come from
// mem_grow.
MemRegistryNode *g_mem_registry = nullptr;

static void log_alloc_error(int error)
{
    char message[256];
    STR_FORMAT(message, "Error %d occured during malloc() or realloc()\n", error);
    kvs_log(message, KVS_LOG_BOTH);
}

// Byte size of count elements, or false when it does not fit a size_t.
static bool element_bytes(long long count, int element_size, std::size_t *bytes)
{
    return !__builtin_mul_overflow(static_cast<std::size_t>(count), static_cast<std::size_t>(element_size), bytes);
}

void *mem_grow(void *block, int add, int element_size, int *count)
{
    if (count == nullptr || element_size < 1) {
        errno = EINVAL;
        log_alloc_error(errno);
        return nullptr;
    }
    // Added in long long, so that INT_MAX plus a positive add shows up as too large instead of
    // overflowing.
    long long new_count = static_cast<long long>(*count) + add;
    if (*count < 0 || new_count < 0) {
        // Refused before the allocator runs: there is no allocator error.
        errno = EINVAL;
        return nullptr;
    }
    if (new_count > INT_MAX) {
        errno = EINVAL;
        log_alloc_error(errno);
        return nullptr;
    }
    std::size_t old_bytes = 0;
    std::size_t new_bytes = 0;
    if (!element_bytes(*count, element_size, &old_bytes) || !element_bytes(new_count, element_size, &new_bytes)) {
        errno = ENOMEM;
        log_alloc_error(errno);
        return nullptr;
    }
    // Handled apart because realloc to size 0 behaves differently between C libraries.
    if (new_bytes == 0) {
        std::free(block);
        *count = 0;
        return nullptr;
    }
    errno = 0;
    void *result = block == nullptr ? std::malloc(new_bytes) : std::realloc(block, new_bytes);
    if (result == nullptr) {
        log_alloc_error(errno != 0 ? errno : ENOMEM);
        return nullptr;
    }
    // Growing 3 elements of 8 bytes by 2 clears bytes 24 to 39, behind the old contents; shrinking
    // clears nothing.
    if (block == nullptr)
        std::memset(result, 0, new_bytes);
    else if (old_bytes < new_bytes)
        std::memset(static_cast<char *>(result) + old_bytes, 0, new_bytes - old_bytes);
    *count = static_cast<int>(new_count);
    return result;
}

void mem_free_raw(void **pointer_variable)
{
    if (pointer_variable == nullptr || *pointer_variable == nullptr)
        return;
    // Cleared first, so that an errno left by earlier code is not reported as an error of free.
    errno = 0;
    std::free(*pointer_variable);
    *pointer_variable = nullptr;
    if (errno != 0) {
        char message[256];
        STR_FORMAT(message, "Error %d occured during free()\n", errno);
        kvs_log(message, KVS_LOG_BOTH);
    }
}

void *mem_trace_malloc(int size)
{
    // A negative size is refused before the cast, which would turn it into a huge one.
    void *result = size < 0 ? nullptr : std::malloc(static_cast<std::size_t>(size));
    std::printf("malloc %p size %d\n", result, size);
    return result;
}

void *mem_trace_calloc(int n, int size)
{
    void *result = (n < 0 || size < 0) ? nullptr : std::calloc(static_cast<std::size_t>(n), static_cast<std::size_t>(size));
    // The size printed is that of one element, not the total of n elements.
    std::printf("calloc %p size %d\n", result, size);
    return result;
}

char *mem_trace_strdup(const char *text)
{
    char *copy = str_dup(text);
    // strnlen stops at INT_MAX, so the length fits an int.
    int length = text == nullptr ? 0 : static_cast<int>(strnlen(text, INT_MAX));
    std::printf("strdup %p size %d\n", static_cast<void *>(copy), length);
    return copy;
}

void mem_free_traced_raw(void **pointer_variable)
{
    if (pointer_variable == nullptr || *pointer_variable == nullptr)
        return;
    // Printed before the call, since mem_free_raw sets the variable to NULL.
    std::printf("  free %p\n", *pointer_variable);
    mem_free_raw(pointer_variable);
}

void mem_register_pointer(void *pointer)
{
    for (MemRegistryNode *node = g_mem_registry; node != nullptr; node = node->next) {
        if (node->pointer == pointer) {
            std::printf("%jx FATAL Error: got a pointer a second time !!!!!\n",
                        static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(pointer)));
            return;
        }
    }
    int count = 0;
    auto *node = static_cast<MemRegistryNode *>(mem_grow(nullptr, 1, sizeof(MemRegistryNode), &count));
    if (node == nullptr)
        return; // mem_grow has logged it; the pointer stays unregistered
    node->pointer = pointer;
    node->next = g_mem_registry;
    g_mem_registry = node;
}

void mem_debug_free_raw(void **pointer_variable)
{
    if (pointer_variable == nullptr)
        return;
    // The block stays allocated, so malloc cannot hand out its address again; meeting the address
    // a second time then points to a repeated free, not to reuse.
    mem_register_pointer(*pointer_variable);
    *pointer_variable = nullptr;
}
