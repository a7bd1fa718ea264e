// Module memory: growing element arrays, freeing through the pointer
// variable, and tracing variants for debugging.
#pragma once

#include <cstddef>

// Resizes the block of *count elements of element_size bytes to *count + add
// elements and stores the new count. Added bytes are zero; a block that
// starts as NULL is zeroed whole. A resulting count of 0 frees the block and
// gives NULL with *count 0. On failure (allocator, size overflow, negative or
// invalid numbers) the result is NULL, the old block stays as it was and
// *count keeps its old value; the error is logged.
void *mem_grow(void *block, int add, int element_size, int *count);

// Frees the block held by *pointer_variable and sets the variable to NULL;
// a NULL variable is left alone.
void mem_free_raw(void **pointer_variable);

// Typed form of mem_free_raw: mem_free(&p) for any pointer variable p.
template <class T>
void mem_free(T **pointer_variable)
{
    if (pointer_variable == nullptr || *pointer_variable == nullptr)
        return;
    void *block = const_cast<void *>(static_cast<const void *>(*pointer_variable));
    mem_free_raw(&block);
    *pointer_variable = nullptr;
}

// Tracing allocations: each prints its result and size to standard output.
void *mem_trace_malloc(int size);
void *mem_trace_calloc(int n, int size);
char *mem_trace_strdup(const char *text);

// As mem_free_raw, printing the pointer first.
void mem_free_traced_raw(void **pointer_variable);

// Registers the pointer instead of freeing it, then sets the variable to
// NULL, so that a pointer freed twice is reported.
void mem_debug_free_raw(void **pointer_variable);

// Adds the pointer to the registry, or reports it when it is there already.
void mem_register_pointer(void *pointer);

// One node of the debug-free registry, newest first.
struct MemRegistryNode {
    void *pointer;
    MemRegistryNode *next;
};
extern MemRegistryNode *g_mem_registry;

template <class T>
void mem_free_traced(T **pointer_variable)
{
    if (pointer_variable == nullptr || *pointer_variable == nullptr)
        return;
    void *block = const_cast<void *>(static_cast<const void *>(*pointer_variable));
    mem_free_traced_raw(&block);
    *pointer_variable = nullptr;
}

template <class T>
void mem_debug_free(T **pointer_variable)
{
    if (pointer_variable == nullptr)
        return;
    void *block = const_cast<void *>(static_cast<const void *>(*pointer_variable));
    mem_debug_free_raw(&block);
    *pointer_variable = nullptr;
}
