#pragma once
// Where renderer objects live: heap 1, 16-byte aligned. A class that derives RenderAllocated is made
// there by its own operator new, which answers null instead of throwing, so `new` of such a class
// is a null test and never an exception; the matching delete finds the owning heap.
#include "vorta/system/heap/Heap.h"

#include <cstddef>

namespace vorta
{
namespace rs
{
constexpr std::size_t kRenderAlignment = 16;

// Null when heap 1 cannot give the block.
void* AllocateRender(std::size_t size, std::size_t alignment = kRenderAlignment) noexcept;
// Frees a block of AllocateRender (null is ignored).
void FreeRender(void* block) noexcept;

class RenderAllocated
{
public:
    static void* operator new(std::size_t size) noexcept { return AllocateRender(size); }
    static void operator delete(void* block) noexcept { FreeRender(block); }
};

// Deletes an object with heap 1 as the calling thread's current heap, as every renderer deletion
// does.
template <class T> void DeleteRender(T* object)
{
    if (object != nullptr)
    {
        heap::ScopedHeap scope(heap::kDefaultHeap);
        delete object;
    }
}
} // namespace rs
} // namespace vorta
