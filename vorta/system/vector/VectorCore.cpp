#include "vorta/system/vector/VectorCore.h"

#include <cstdint>
#include <limits>

namespace vorta::stl::impl
{
namespace
{
char* Bytes(void* p)
{
    return static_cast<char*>(p);
}

// Index of the element at p when p points into the array's live elements, else -1. Compared as
// integers so that a pointer into some other object is never compared relationally with ours.
std::int64_t IndexInside(const VectorRecord& record, std::uint32_t size, const void* p)
{
    if (record.first == nullptr || size == 0)
    {
        return -1;
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(record.first);
    const auto end = begin + static_cast<std::uintptr_t>(record.count) * size;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    if (at < begin || at >= end)
    {
        return -1;
    }
    return static_cast<std::int64_t>((at - begin) / size);
}

std::uint32_t GrownCapacity(std::uint32_t capacity, std::uint32_t n)
{
    const std::uint64_t grown = std::uint64_t{capacity} + capacity / 2 + 1;
    const std::uint64_t wanted = grown > n ? grown : n;
    return wanted > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                              : static_cast<std::uint32_t>(wanted);
}
} // namespace

bool VectorReserve(VectorRecord& record, AllocatorInterface& ops, std::uint32_t n)
{
    if (record.capacity >= n)
    {
        return true;
    }
    const std::uint32_t capacity = GrownCapacity(record.capacity, n);
    void* storage = ops.Allocate(capacity);
    if (storage == nullptr)
    {
        return false;
    }
    if (record.first != nullptr)
    {
        ops.RelocateConstruct(storage, record.first, record.count);
        ops.Destroy(record.first, record.count);
        ops.Free(record.first, record.capacity);
    }
    record.first = storage;
    record.capacity = capacity;
    return true;
}

bool VectorPushBack(VectorRecord& record, AllocatorInterface& ops, const void* element)
{
    return VectorAppend(record, ops, element, 1);
}

bool VectorAppend(VectorRecord& record, AllocatorInterface& ops, const void* source, std::uint32_t n)
{
    if (n == 0)
    {
        return true;
    }
    if (record.count > std::numeric_limits<std::uint32_t>::max() - n)
    {
        return false;
    }
    const std::uint32_t size = ops.GetElementSize();
    // Growing moves the array, so a source among its own elements is found again by index.
    const std::int64_t inside = IndexInside(record, size, source);
    if (!VectorReserve(record, ops, record.count + n))
    {
        return false;
    }
    if (inside >= 0)
    {
        source = Bytes(record.first) + static_cast<std::uint64_t>(inside) * size;
    }
    ops.CopyConstruct(Bytes(record.first) + std::uint64_t{record.count} * size, source, n);
    record.count += n;
    return true;
}

bool VectorCopyFrom(VectorRecord& record, AllocatorInterface& ops, const VectorRecord& source)
{
    if (source.count == 0)
    {
        return true;
    }
    if (!VectorReserve(record, ops, source.count))
    {
        return false;
    }
    ops.RelocateConstruct(record.first, source.first, source.count);
    record.count = source.count;
    return true;
}

void VectorPopBack(VectorRecord& record, AllocatorInterface& ops, std::uint32_t n)
{
    if (n > record.count)
    {
        n = record.count;
    }
    if (n == 0)
    {
        return;
    }
    record.count -= n;
    ops.Destroy(Bytes(record.first) + std::uint64_t{record.count} * ops.GetElementSize(), n);
}

void VectorFree(VectorRecord& record, AllocatorInterface& ops)
{
    if (record.first != nullptr)
    {
        ops.Free(record.first, record.capacity);
    }
    record.first = nullptr;
    record.capacity = 0;
}
} // namespace vorta::stl::impl
