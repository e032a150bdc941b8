#pragma once
// Storage operations of arrays whose element type is known only through its memory operator: the
// growable array of the property system and a few engine arrays of names. The caller describes its
// array with an impl::ArrayView for one call and builds the operator on its stack.
#include "zeb/reflection/container/ArrayCore.h"
#include "zeb/reflection/memory/ObjectMemoryOperator.h"

#include <cstddef>
#include <cstdint>

namespace zeb::impl
{
// Memory category of arrays that name none ("Unnamed Array"); accepted and not used.
constexpr std::uint32_t kMemoryUnnamedArray = 0xB0001;

// `size` bytes at the alignment from the engine allocator; null on failure.
void* ArrayAllocate(std::size_t size, std::size_t alignment, std::uint32_t category);
// Frees storage from ArrayAllocate; null is ignored.
void ArrayFree(void* storage, std::uint32_t category);

// Moves the elements into new storage of exactly n elements (callers pass n >= count). False, with
// the array unchanged, when the storage cannot be had.
bool ArrayReserve(const ArrayView& array, std::uint32_t n, std::uint32_t category,
                  const ObjectMemoryOperator& op);
// Changes the capacity to n, dropping the elements beyond n; n = 0 frees the storage. False, with the
// array unchanged, when new storage cannot be had.
bool ArraySetCapacity(const ArrayView& array, std::uint32_t n, std::uint32_t category,
                      const ObjectMemoryOperator& op);
// Makes the array a copy of the source, reusing the storage when both capacities agree. False, with
// the array unchanged, when new storage cannot be had.
bool ArrayAssign(const ArrayView& array, const ArrayView& source, std::uint32_t category,
                 const ObjectMemoryOperator& op);
// Destroys every element; storage, count and capacity stay as they are.
void ArrayDestructAll(const ArrayView& array, const ObjectMemoryOperator& op);
} // namespace zeb::impl
