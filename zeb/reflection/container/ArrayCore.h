#pragma once
// The one non-template body of the growable array's operations, driven by an element operator.
#include "zeb/reflection/memory/ObjectMemoryOperator.h"

#include <cstddef>
#include <cstdint>

namespace zeb::impl
{
// How an array operation describes its array to the shared routines.
struct ArrayView
{
    void** data;
    std::uint32_t* size;
    std::uint32_t* capacity;
    std::size_t alignment;
    std::size_t elementSize;
};

// Moves the array into a new block of n slots unless it already has n; never shrinks. False when the
// block cannot be allocated, with the array unchanged.
bool ArrayReserve(const ArrayView& array, std::uint32_t n, const ObjectMemoryOperator& op);
// Destroys every element and frees the block (capacity 0, data null); a null block keeps capacity.
void ArrayClear(const ArrayView& array, const ObjectMemoryOperator& op);
// Makes `array` an element-wise copy of `source`; false (array unchanged) when memory runs out.
bool ArrayAssign(const ArrayView& array, const void* sourceData, std::uint32_t sourceSize,
                 const ObjectMemoryOperator& op);
// Copy-constructs one element at the end, reserving size + 2 slots when full; false (nothing
// appended) when that reservation fails.
bool ArrayPushBack(const ArrayView& array, const void* element, const ObjectMemoryOperator& op);
} // namespace zeb::impl
