#pragma once
// The interface every heap implements, and the callback told about final failures.
#include "vorta/system/heap/HeapId.h"

#include <cstddef>
#include <cstdint>

namespace vorta
{
namespace heap
{
class Allocator
{
public:
    Allocator() = default;
    Allocator(const Allocator&) = delete;
    Allocator& operator=(const Allocator&) = delete;
    virtual ~Allocator();

    // True when this allocator took the block.
    virtual bool Free(void* block) = 0;
    virtual void* Allocate(std::size_t size, std::size_t alignment) = 0;
    virtual void* Reallocate(void* block, std::size_t size) = 0;
    // Size 0 frees; a null block allocates; alignments of 8 or less are plain reallocations;
    // otherwise the block moves to a new aligned block unless the resized one happens to fit.
    virtual void* ReallocateAligned(void* block, std::size_t size, std::size_t alignment);
    // Forwards to Allocate; kept as its own entry so callers can name "the default request".
    virtual void* AllocateDefault(std::size_t size, std::size_t alignment);
    // Whether the block is this allocator's. An allocator that does not track ownership
    // answers true for every block, null included: that is how the heap system finds its
    // fallback for blocks nobody claims.
    virtual bool Owns(const void* block) = 0;
    virtual std::size_t GetUsedSize() = 0;
    virtual std::size_t GetBlockSize(const void* block) = 0;
    // Whether the allocator checks blocks for corruption as they are freed. None does.
    virtual bool ValidatesBlocks();
    // Gives memory no block uses back to the system.
    virtual void Trim(std::size_t pad, std::uint32_t reserved);
};

// Told when a request still fails after every heap was trimmed. Never told about size 0.
class ErrorCallback
{
public:
    virtual ~ErrorCallback();
    virtual void OnReallocateFailed(HeapId id, void* block, std::size_t size) = 0;
    virtual void OnAllocateFailed(HeapId id, std::size_t size, std::size_t alignment) = 0;
};
} // namespace heap
} // namespace vorta
