#pragma once
// Engine container storage: 16-byte aligned blocks through the global heap, so the heap system
// (or the system allocator in sanitizer builds) sees every block.
#include <cstddef>
#include <new>

namespace zeb::impl
{
constexpr std::size_t kContainerAlignment = 16;

inline void* AllocateAligned(std::size_t bytes)
{
    return ::operator new (bytes, std::align_val_t{kContainerAlignment});
}

inline void FreeAligned(void* block)
{
    if (block != nullptr)
    {
        ::operator delete (block, std::align_val_t{kContainerAlignment});
    }
}
} // namespace zeb::impl
