#pragma once
// Element operations of one typed framework array. The growth and copy logic of every array
// lives once in VectorCore.cpp and reaches the element type only through these slots, so each
// typed array supplies one small implementation (which also picks the heap id and alignment).
#include <cstdint>

namespace vorta::stl::impl
{
class AllocatorInterface
{
public:
    virtual ~AllocatorInterface() = default;

    // Storage for n elements, or null when the heap cannot supply it.
    virtual void* Allocate(std::uint32_t n) = 0;
    // Returns storage obtained from Allocate(n).
    virtual void Free(void* storage, std::uint32_t n) = 0;
    // Copy-constructs n elements at dest from src (appending); returns the end of dest.
    virtual void* CopyConstruct(void* dest, const void* src, std::uint32_t n) = 0;
    // Copy-constructs n elements at dest from src (relocation and whole-array copies).
    virtual void* RelocateConstruct(void* dest, const void* src, std::uint32_t n) = 0;
    // Copy-constructs n elements from the last one down; for overlapping ranges moving up.
    virtual void* CopyConstructBackward(void* dest, const void* src, std::uint32_t n) = 0;
    // Assigns n elements, first to last.
    virtual void* Assign(void* dest, const void* src, std::uint32_t n) = 0;
    // Assigns n elements, first to last, for ranges that may overlap with dest below src.
    virtual void* AssignForward(void* dest, const void* src, std::uint32_t n) = 0;
    // Assigns n elements, last to first, for ranges that may overlap with dest above src.
    virtual void* AssignBackward(void* dest, const void* src, std::uint32_t n) = 0;
    // Destroys n elements (nothing for trivially destructible types).
    virtual void Destroy(void* first, std::uint32_t n) = 0;
    virtual std::uint32_t GetElementSize() const = 0;
};
} // namespace vorta::stl::impl
