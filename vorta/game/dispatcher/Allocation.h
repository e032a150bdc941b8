#pragma once
// How the game loop makes its objects: placement on a named heap, with a countdown tests use to
// make the n-th allocation from now fail.
#include "vorta/system/heap/Heap.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace vorta
{
namespace game
{
namespace impl
{
void* AllocateBlock(heap::HeapId id, std::size_t size, std::size_t alignment);
// -1: never fail. 0: the next allocation fails, 1: the one after it, and so on (one failure only).
void SetAllocationFailureCountdown(std::int32_t countdown);

// Null when the block or the construction fails.
template <typename T, typename... Args> T* NewOnHeap(heap::HeapId id, Args&&... args)
{
    void* block = AllocateBlock(id, sizeof(T), alignof(T));
    if (block == nullptr)
        return nullptr;
    try
    {
        return new (block) T(std::forward<Args>(args)...);
    }
    catch (...)
    {
        heap::Free(id, block);
        return nullptr;
    }
}

// Destroys an object made by NewOnHeap (or by any allocation) through whichever heap owns it.
template <typename T> void DeleteAnyHeap(T* object)
{
    if (object == nullptr)
        return;
    heap::ScopedHeap scope(heap::kAnyHeap);
    delete object;
}
} // namespace impl
} // namespace game
} // namespace vorta
