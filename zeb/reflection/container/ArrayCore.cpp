#include "zeb/reflection/container/ArrayCore.h"

#include "zeb/reflection/memory/ContainerMemory.h"

namespace zeb::impl
{
namespace
{
char* Slot(void* data, std::size_t elementSize, std::uint32_t i)
{
    return static_cast<char*>(data) + static_cast<std::size_t>(i) * elementSize;
}
} // namespace

bool ArrayReserve(const ArrayView& array, std::uint32_t n, const ObjectMemoryOperator& op)
{
    if (*array.capacity >= n)
    {
        return true;
    }
    void* block = AllocateContainerBlock(n, array.elementSize, array.alignment, kMemoryPropertyArray);
    if (block == nullptr)
    {
        return false;
    }
    void* old = *array.data;
    for (std::uint32_t i = 0; i < *array.size; ++i)
    {
        op.CopyConstruct(Slot(block, array.elementSize, i), Slot(old, array.elementSize, i));
        op.Destruct(Slot(old, array.elementSize, i));
    }
    FreeContainerBlock(old, array.alignment);
    *array.data = block;
    *array.capacity = n;
    return true;
}

void ArrayClear(const ArrayView& array, const ObjectMemoryOperator& op)
{
    for (std::uint32_t i = 0; i < *array.size; ++i)
    {
        op.Destruct(Slot(*array.data, array.elementSize, i));
    }
    *array.size = 0;
    if (*array.data != nullptr)
    {
        FreeContainerBlock(*array.data, array.alignment);
        *array.data = nullptr;
        *array.capacity = 0;
    }
}

bool ArrayAssign(const ArrayView& array, const void* sourceData, std::uint32_t sourceSize,
                 const ObjectMemoryOperator& op)
{
    if (sourceData == *array.data)
    {
        return true;
    }
    if (*array.capacity < sourceSize)
    {
        // Build the copy apart first so a failure leaves the array as it was.
        void* block =
            AllocateContainerBlock(sourceSize, array.elementSize, array.alignment, kMemoryPropertyArray);
        if (block == nullptr)
        {
            return false;
        }
        for (std::uint32_t i = 0; i < sourceSize; ++i)
        {
            op.CopyConstruct(Slot(block, array.elementSize, i),
                             Slot(const_cast<void*>(sourceData), array.elementSize, i));
        }
        ArrayClear(array, op);
        *array.data = block;
        *array.capacity = sourceSize;
        *array.size = sourceSize;
        return true;
    }
    std::uint32_t common = *array.size < sourceSize ? *array.size : sourceSize;
    for (std::uint32_t i = 0; i < common; ++i)
    {
        op.Assign(Slot(*array.data, array.elementSize, i),
                  Slot(const_cast<void*>(sourceData), array.elementSize, i));
    }
    for (std::uint32_t i = common; i < sourceSize; ++i)
    {
        op.CopyConstruct(Slot(*array.data, array.elementSize, i),
                         Slot(const_cast<void*>(sourceData), array.elementSize, i));
    }
    for (std::uint32_t i = sourceSize; i < *array.size; ++i)
    {
        op.Destruct(Slot(*array.data, array.elementSize, i));
    }
    *array.size = sourceSize;
    return true;
}

bool ArrayPushBack(const ArrayView& array, const void* element, const ObjectMemoryOperator& op)
{
    if (*array.size >= *array.capacity)
    {
        if (*array.size > UINT32_MAX - 2 || !ArrayReserve(array, *array.size + 2, op))
        {
            return false;
        }
    }
    op.CopyConstruct(Slot(*array.data, array.elementSize, *array.size), element);
    ++*array.size;
    return true;
}
} // namespace zeb::impl
