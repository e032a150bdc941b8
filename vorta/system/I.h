#pragma once
// The base of the framework's classes: slot 0 deletes the object, slot 1 is the virtual destructor.
// Shared objects keep their reference count in the word after the table pointer, as holders minus
// one: a new object has count 0 (one holder) and the release that finds 0 deletes it.
#include "vorta/system/heap/Heap.h"

#include <atomic>
#include <cstdint>
#include <utility>

namespace vorta
{
class I
{
public:
    I() = default;
    I(const I&) = delete;
    I& operator=(const I&) = delete;

    // Deletes the object through heap 1 (the current heap id names it for the deleting destructor).
    virtual void Delete()
    {
        heap::ScopedHeap scope(heap::kDefaultHeap);
        delete this;
    }
    virtual ~I() = default;

    void AddRef() { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one holder; the holder that moves the count below 0 deletes the object. True when it did.
    bool Release()
    {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) != 0)
            return false;
        Delete();
        return true;
    }
    // Holders minus one.
    std::int32_t RefCount() const { return m_refCount.load(std::memory_order_relaxed); }

private:
    std::atomic<std::int32_t> m_refCount{0};
};

// A counted holder of an I-derived object. Taking a raw pointer adopts the holder that pointer
// stands for (as with a freshly made object); copies add holders.
template <typename T> class RefPtr
{
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    explicit RefPtr(T* adopted) : m_object(adopted) {}
    RefPtr(const RefPtr& other) : m_object(other.m_object)
    {
        if (m_object != nullptr)
            m_object->AddRef();
    }
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <typename U> RefPtr(const RefPtr<U>& other) : m_object(other.Get())
    {
        if (m_object != nullptr)
            m_object->AddRef();
    }
    ~RefPtr() { Reset(); }

    RefPtr& operator=(const RefPtr& other)
    {
        RefPtr(other).Swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept
    {
        RefPtr(std::move(other)).Swap(*this);
        return *this;
    }
    RefPtr& operator=(std::nullptr_t)
    {
        Reset();
        return *this;
    }

    // Adds a holder for an object someone else already holds.
    static RefPtr Share(T* object)
    {
        if (object != nullptr)
            object->AddRef();
        return RefPtr(object);
    }

    void Reset()
    {
        if (T* object = std::exchange(m_object, nullptr))
            object->Release();
    }
    // Gives up the holder without releasing it.
    T* Detach() { return std::exchange(m_object, nullptr); }
    void Swap(RefPtr& other) noexcept { std::swap(m_object, other.m_object); }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};
} // namespace vorta
