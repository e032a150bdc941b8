#pragma once
// zeb::Array<T>: the growable array of the reflection system (the storage of a "DynamicArray"
// property). Sixteen bytes {size, capacity, block}; elements 0 to size - 1 are constructed, the
// slots behind them are raw memory. Every element operation goes through the type's memory operator,
// so one body serves all element types.
#include "zeb/reflection/container/ArrayCore.h"
#include "zeb/reflection/memory/ObjectMemoryOperator.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace zeb
{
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
} // namespace zeb
