#include "zeb/entity/ElementStorage.h"

#include "zeb/fio/AlignedMemory.h"

#include <limits>

namespace zeb::impl
{
namespace
{
char* Slot(void* data, std::size_t elementSize, std::uint32_t i)
{
    return static_cast<char*>(data) + static_cast<std::size_t>(i) * elementSize;
}

// Storage for n elements; null on failure or when the byte count overflows.
void* AllocateElements(const ArrayView& array, std::uint32_t n, std::uint32_t category)
{
    if (array.elementSize != 0 && n > std::numeric_limits<std::size_t>::max() / array.elementSize)
    {
        return nullptr;
    }
    return ArrayAllocate(static_cast<std::size_t>(n) * array.elementSize, array.alignment, category);
}

void DestructRange(const ArrayView& array, std::uint32_t from, std::uint32_t to,
                   const ObjectMemoryOperator& op)
{
    for (std::uint32_t i = from; i < to; ++i)
    {
        op.Destruct(Slot(*array.data, array.elementSize, i));
    }
}
} // namespace

void* ArrayAllocate(std::size_t size, std::size_t alignment, std::uint32_t /*category*/)
{
    return aligned_malloc(size == 0 ? 1 : size, alignment < 16 ? 16 : alignment);
}

void ArrayFree(void* storage, std::uint32_t /*category*/)
{
    if (storage != nullptr)
    {
        aligned_free(storage);
    }
}

bool ArrayReserve(const ArrayView& array, std::uint32_t n, std::uint32_t category,
                  const ObjectMemoryOperator& op)
{
    if (n < *array.size)
    {
        return false; // would drop elements; ArraySetCapacity is the shrinking operation
    }
    void* storage = AllocateElements(array, n, category);
    if (storage == nullptr)
    {
        return false;
    }
    void* old = *array.data;
    for (std::uint32_t i = 0; i < *array.size; ++i)
    {
        op.CopyConstruct(Slot(storage, array.elementSize, i), Slot(old, array.elementSize, i));
        op.Destruct(Slot(old, array.elementSize, i));
    }
    ArrayFree(old, category);
    *array.data = storage;
    *array.capacity = n;
    return true;
}

bool ArraySetCapacity(const ArrayView& array, std::uint32_t n, std::uint32_t category,
                      const ObjectMemoryOperator& op)
{
    if (n == 0)
    {
        if (*array.data != nullptr)
        {
            DestructRange(array, 0, *array.size, op);
            ArrayFree(*array.data, category);
            *array.data = nullptr;
        }
        *array.size = 0;
        *array.capacity = 0;
        return true;
    }
    void* storage = AllocateElements(array, n, category);
    if (storage == nullptr)
    {
        return false;
    }
    const std::uint32_t kept = *array.size < n ? *array.size : n;
    for (std::uint32_t i = 0; i < kept; ++i)
    {
        op.CopyConstruct(Slot(storage, array.elementSize, i), Slot(*array.data, array.elementSize, i));
    }
    if (*array.data != nullptr)
    {
        DestructRange(array, 0, *array.size, op);
        ArrayFree(*array.data, category);
    }
    *array.data = storage;
    *array.size = kept;
    *array.capacity = n;
    return true;
}

bool ArrayAssign(const ArrayView& array, const ArrayView& source, std::uint32_t category,
                 const ObjectMemoryOperator& op)
{
    if (*array.data == *source.data && *array.data != nullptr)
    {
        return true; // assigning an array to itself
    }
    const std::uint32_t count = *source.size;
    if (*source.capacity == *array.capacity)
    {
        const std::uint32_t common = *array.size < count ? *array.size : count;
        for (std::uint32_t i = 0; i < common; ++i)
        {
            op.Assign(Slot(*array.data, array.elementSize, i), Slot(*source.data, array.elementSize, i));
        }
        for (std::uint32_t i = common; i < count; ++i)
        {
            op.CopyConstruct(Slot(*array.data, array.elementSize, i),
                             Slot(*source.data, array.elementSize, i));
        }
        DestructRange(array, count, *array.size, op);
        *array.size = count;
        return true;
    }
    void* storage = nullptr;
    if (*source.capacity != 0)
    {
        storage = AllocateElements(array, *source.capacity, category);
        if (storage == nullptr)
        {
            return false;
        }
        for (std::uint32_t i = 0; i < count; ++i)
        {
            op.CopyConstruct(Slot(storage, array.elementSize, i), Slot(*source.data, array.elementSize, i));
        }
    }
    if (*array.data != nullptr)
    {
        DestructRange(array, 0, *array.size, op);
        ArrayFree(*array.data, category);
    }
    *array.data = storage;
    *array.size = count;
    *array.capacity = *source.capacity;
    return true;
}

void ArrayDestructAll(const ArrayView& array, const ObjectMemoryOperator& op)
{
    if (*array.data != nullptr)
    {
        DestructRange(array, 0, *array.size, op);
    }
}
} // namespace zeb::impl
