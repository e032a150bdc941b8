#pragma once
// The engine's aligned allocation primitives over the C runtime, and the process's resident memory.
// Blocks from these functions are released only by aligned_free.
#include <cstddef>
#include <cstdint>

namespace zeb
{
// Alignment is a power of two (smaller values are raised to the pointer size); null on failure.
void* aligned_malloc(std::size_t size, std::size_t alignment);
void* aligned_malloc8(std::size_t size);
// Keeps the contents up to the smaller size; null (with the block untouched) on failure. A null
// block allocates; a size of 0 frees the block and gives null.
void* aligned_realloc(void* block, std::size_t size, std::size_t alignment);
void* aligned_realloc8(void* block, std::size_t size);
void aligned_free(void* block);

// The process's resident memory in bytes; 0 when it cannot be read.
std::uint64_t GetWorkingSetSize();
} // namespace zeb
