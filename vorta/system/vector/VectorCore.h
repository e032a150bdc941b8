#pragma once
// The non-template half of the framework's growable array: growth, appending, copying and
// shrinking over a storage record, with the element type reached through AllocatorInterface.
#include "vorta/system/vector/AllocatorInterface.h"

#include <cstdint>

namespace vorta::stl::impl
{
struct VectorRecord
{
    void* first = nullptr;      // null while there is no storage
    std::uint32_t count = 0;    // live elements
    std::uint32_t capacity = 0; // elements the storage holds
};

// Makes room for n elements: capacity becomes max(n, capacity * 1.5 + 1). False (and the array
// unchanged) when the storage cannot be allocated.
bool VectorReserve(VectorRecord& record, AllocatorInterface& ops, std::uint32_t n);

// Appends one copy of *element. The element may be one of the array's own.
bool VectorPushBack(VectorRecord& record, AllocatorInterface& ops, const void* element);

// Appends copies of n elements from source, which may lie inside the array's own elements.
bool VectorAppend(VectorRecord& record, AllocatorInterface& ops, const void* source, std::uint32_t n);

// Copies every element of source into an array without live elements.
bool VectorCopyFrom(VectorRecord& record, AllocatorInterface& ops, const VectorRecord& source);

// Destroys the last n elements (clipped to the count).
void VectorPopBack(VectorRecord& record, AllocatorInterface& ops, std::uint32_t n);

// Frees the storage; the caller has destroyed the elements and cleared the count.
void VectorFree(VectorRecord& record, AllocatorInterface& ops);
} // namespace vorta::stl::impl
