#pragma once
// A standard-library allocator over one heap id, so the base library's maps, lists and strings
// take their storage from the heap the framework assigns to containers.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "vorta/system/heap/Heap.h"

namespace vorta
{
namespace base
{
namespace impl
{
template <typename T, std::uint32_t Id> class HeapAllocator
{
public:
    using value_type = T;
    template <typename U> struct rebind
    {
        using other = HeapAllocator<U, Id>;
    };

    HeapAllocator() noexcept = default;
    template <typename U> HeapAllocator(const HeapAllocator<U, Id>&) noexcept {}

    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void* block = heap::Allocate(heap::HeapId{Id}, n * sizeof(T), alignof(T));
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }

    void deallocate(T* block, std::size_t) noexcept { heap::Free(heap::HeapId{Id}, block); }

    template <typename U> bool operator==(const HeapAllocator<U, Id>&) const noexcept { return true; }
};

// Narrow text on the container heap.
using HeapString = std::basic_string<char, std::char_traits<char>, HeapAllocator<char, 2>>;
} // namespace impl
} // namespace base
} // namespace vorta
