#pragma once
// zeb::Array<T>: the growable array of the reflection system (the storage of a "DynamicArray"
// property). Sixteen bytes {size, capacity, block}; elements 0 to size - 1 are constructed, the
// slots behind them are raw memory. Every element operation goes through the type's memory operator,
// so one body serves all element types.
#include "zeb/reflection/container/ArrayCore.h"
#include "zeb/reflection/memory/ContainerMemory.h"
#include "zeb/reflection/memory/ObjectMemoryOperator.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace zeb
{
namespace impl
{
inline char* ArraySlot(void* data, std::size_t elementSize, std::uint32_t i)
{
    return static_cast<char*>(data) + static_cast<std::size_t>(i) * elementSize;
}

// True at once when the capacity is at least n; otherwise reserves the old capacity plus the smallest
// even count that reaches n, so property arrays grow two slots at a time and stay tight.
inline bool ArrayEnsureCapacity(const ArrayView& array, std::uint32_t n, const ObjectMemoryOperator& op)
{
    const std::uint32_t capacity = *array.capacity;
    if (capacity >= n)
    {
        return true;
    }
    const std::uint64_t missing = static_cast<std::uint64_t>(n) - capacity;
    const std::uint64_t wanted = capacity + (missing + 1) / 2 * 2;
    return wanted <= UINT32_MAX && ArrayReserve(array, static_cast<std::uint32_t>(wanted), op);
}

// Moves the elements into a block of exactly `capacity` slots (none for 0), keeping as many leading
// elements as fit. False, with the array unchanged, when the block cannot be had.
inline bool ArrayReallocate(const ArrayView& array, std::uint32_t capacity, const ObjectMemoryOperator& op)
{
    void* block = nullptr;
    if (capacity != 0)
    {
        block = AllocateContainerBlock(capacity, array.elementSize, array.alignment, kMemoryPropertyArray);
        if (block == nullptr)
        {
            return false;
        }
    }
    void* old = *array.data;
    const std::uint32_t kept = *array.size < capacity ? *array.size : capacity;
    for (std::uint32_t i = 0; i < kept; ++i)
    {
        op.CopyConstruct(ArraySlot(block, array.elementSize, i), ArraySlot(old, array.elementSize, i));
    }
    for (std::uint32_t i = 0; i < *array.size; ++i)
    {
        op.Destruct(ArraySlot(old, array.elementSize, i));
    }
    if (old != nullptr)
    {
        FreeContainerBlock(old, array.alignment);
    }
    *array.data = block;
    *array.size = kept;
    *array.capacity = capacity;
    return true;
}

// Copy-constructs the element at pos (at most the size) after moving the tail one slot up; a full
// array first reserves size + 2. Gives pos, or the size with nothing changed when the array cannot
// grow or pos lies past the end. The element must not live inside the array.
// A plain element type (bytewise movable, nothing to destroy) has its tail moved in one memmove.
inline std::uint32_t ArrayInsertAt(const ArrayView& array, std::uint32_t pos, const void* element,
                                   const ObjectMemoryOperator& op, bool plain)
{
    const std::uint32_t size = *array.size;
    if (pos > size)
    {
        return size;
    }
    if (size >= *array.capacity && (size > UINT32_MAX - 2 || !ArrayReserve(array, size + 2, op)))
    {
        return size;
    }
    if (plain)
    {
        std::memmove(ArraySlot(*array.data, array.elementSize, pos + 1),
                     ArraySlot(*array.data, array.elementSize, pos),
                     static_cast<std::size_t>(size - pos) * array.elementSize);
    }
    else
    {
        for (std::uint32_t i = size; i > pos; --i)
        {
            op.CopyConstruct(ArraySlot(*array.data, array.elementSize, i),
                             ArraySlot(*array.data, array.elementSize, i - 1));
            op.Destruct(ArraySlot(*array.data, array.elementSize, i - 1));
        }
    }
    op.CopyConstruct(ArraySlot(*array.data, array.elementSize, pos), element);
    ++*array.size;
    return pos;
}

// Removes the element at pos (below the size; other positions change nothing) by assigning the tail
// one slot down and destroying the last slot. When three quarters or more of the slots stand empty the
// block is halved; a failed halving keeps the larger block.
inline std::uint32_t ArrayRemoveAt(const ArrayView& array, std::uint32_t pos, const ObjectMemoryOperator& op,
                                   bool plain)
{
    const std::uint32_t size = *array.size;
    if (pos >= size)
    {
        return pos;
    }
    if (plain)
    {
        std::memmove(ArraySlot(*array.data, array.elementSize, pos),
                     ArraySlot(*array.data, array.elementSize, pos + 1),
                     static_cast<std::size_t>(size - pos - 1) * array.elementSize);
    }
    else
    {
        for (std::uint32_t i = pos; i + 1 < size; ++i)
        {
            op.Assign(ArraySlot(*array.data, array.elementSize, i),
                      ArraySlot(*array.data, array.elementSize, i + 1));
        }
        op.Destruct(ArraySlot(*array.data, array.elementSize, size - 1));
    }
    --*array.size;
    const std::uint32_t capacity = *array.capacity;
    if (capacity != 0 && capacity / 4 >= *array.size)
    {
        ArrayReallocate(array, capacity / 2, op);
    }
    return pos;
}
} // namespace impl

template <class T> class Array
{
public:
    using ValueType = T;

    Array() = default;
    Array(const Array& other) { Assign(other); }
    Array(Array&& other) noexcept : size_(other.size_), capacity_(other.capacity_), data_(other.data_)
    {
        other.size_ = 0;
        other.capacity_ = 0;
        other.data_ = nullptr;
    }
    ~Array() { Clear(); }

    Array& operator=(const Array& other)
    {
        Assign(other);
        return *this;
    }
    Array& operator=(Array&& other) noexcept
    {
        if (this != &other)
        {
            Clear();
            std::swap(size_, other.size_);
            std::swap(capacity_, other.capacity_);
            std::swap(data_, other.data_);
        }
        return *this;
    }

    std::uint32_t Size() const { return size_; }
    std::uint32_t Capacity() const { return capacity_; }
    bool IsEmpty() const { return size_ == 0; }
    T* Data() { return data_; }
    const T* Data() const { return data_; }
    // The spellings generic callers (join, split) use.
    std::uint32_t GetSize() const { return size_; }
    const T* GetData() const { return data_; }
    T& operator[](std::uint32_t i) { return data_[i]; }
    const T& operator[](std::uint32_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    // True at once when the capacity is at least n; otherwise moves the elements into a block of
    // exactly n slots. False when that block cannot be had, with the array unchanged.
    bool Reserve(std::uint32_t n) { return impl::ArrayReserve(View(), n, ObjectMemoryOperatorT<T>()); }

    // Destroys every element; a block, when there is one, is freed and the capacity becomes 0.
    void Clear() { impl::ArrayClear(View(), ObjectMemoryOperatorT<T>()); }

    // Element-wise copy of another array; false (unchanged) when memory runs out.
    bool Assign(const Array& other)
    {
        return impl::ArrayAssign(View(), other.data_, other.size_, ObjectMemoryOperatorT<T>());
    }

    // Appends a copy, growing by two slots when full; false (nothing appended) when that fails.
    bool PushBack(const T& value)
    {
        if (size_ >= capacity_ && &value >= data_ && &value < data_ + size_)
        {
            // The element lives in the block that is about to move.
            T copy(value);
            return impl::ArrayPushBack(View(), &copy, ObjectMemoryOperatorT<T>());
        }
        return impl::ArrayPushBack(View(), &value, ObjectMemoryOperatorT<T>());
    }

    // True when the capacity is at least n afterwards; a short array grows to its capacity plus the
    // smallest even count that reaches n.
    bool EnsureCapacity(std::uint32_t n)
    {
        return impl::ArrayEnsureCapacity(View(), n, ObjectMemoryOperatorT<T>());
    }

    // Inserts a copy before position pos (pos equal to the size appends), growing by two slots when
    // full. Gives pos; the size, with nothing inserted, when the array cannot grow or pos is past the
    // end.
    std::uint32_t InsertAt(std::uint32_t pos, const T& value)
    {
        if (&value >= data_ && &value < data_ + size_)
        {
            // The element lives in the block that is about to move or shift.
            const T copy(value);
            return impl::ArrayInsertAt(View(), pos, &copy, ObjectMemoryOperatorT<T>(), kIsPlainMemory<T>);
        }
        return impl::ArrayInsertAt(View(), pos, &value, ObjectMemoryOperatorT<T>(), kIsPlainMemory<T>);
    }

    // Removes the element at pos, which must be below the size (other positions change nothing), and
    // gives pos. The block is halved once three quarters or more of it stand empty.
    std::uint32_t RemoveAt(std::uint32_t pos)
    {
        return impl::ArrayRemoveAt(View(), pos, ObjectMemoryOperatorT<T>(), kIsPlainMemory<T>);
    }

    // Destroys the last element.
    void PopBack()
    {
        if (size_ != 0)
        {
            --size_;
            data_[size_].~T();
        }
    }

private:
    impl::ArrayView View()
    {
        return {reinterpret_cast<void**>(&data_), &size_, &capacity_, alignof(T), sizeof(T)};
    }

    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
    T* data_ = nullptr;
};

static_assert(sizeof(Array<int>) == 16, "DynamicArray storage is 16 bytes");

// The name the property system gives the storage of a "DynamicArray" property.
template <class T> using DynamicArray = Array<T>;
} // namespace zeb
