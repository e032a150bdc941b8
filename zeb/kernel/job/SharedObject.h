#pragma once
// Reference-counted engine objects. The count is the number of holders: a new object has 0, and
// the release that finds the previous count at 1 or below destroys the object through Delete.
#include <atomic>
#include <cstdint>
#include <utility>

namespace zeb
{
class SharedObject
{
public:
    SharedObject() = default;
    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;
    virtual ~SharedObject() = default;
    // Destroys the object once its last holder lets go.
    virtual void Delete() { delete this; }

    void AddRef() { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    // Adds a reference only while some holder still has one; false for an object being destroyed.
    bool TryAddRef()
    {
        std::int32_t count = m_refCount.load(std::memory_order_relaxed);
        while (count > 0)
        {
            if (m_refCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
                return true;
        }
        return false;
    }
    void Release()
    {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) <= 1)
            Delete();
    }
    std::int32_t GetRefCount() const { return m_refCount.load(std::memory_order_relaxed); }

private:
    std::atomic<std::int32_t> m_refCount{0};
};

// A strong reference. Assignment takes the new reference before dropping the old one, so
// assigning an object to a holder that already has it is safe.
template <class T> class SharedPtr
{
public:
    SharedPtr() = default;
    SharedPtr(T* object) { Reset(object); }
    SharedPtr(const SharedPtr& other) { Reset(other.Get()); }
    template <class U> SharedPtr(const SharedPtr<U>& other) { Reset(other.Get()); }
    SharedPtr(SharedPtr&& other) noexcept : m_object(other.m_object.exchange(nullptr)) {}
    ~SharedPtr() { Reset(nullptr); }

    SharedPtr& operator=(const SharedPtr& other)
    {
        Reset(other.Get());
        return *this;
    }
    SharedPtr& operator=(SharedPtr&& other) noexcept
    {
        if (this != &other)
        {
            T* old = m_object.exchange(other.m_object.exchange(nullptr));
            if (old != nullptr)
                old->Release();
        }
        return *this;
    }
    SharedPtr& operator=(T* object)
    {
        Reset(object);
        return *this;
    }

    void Reset(T* object)
    {
        if (object != nullptr)
            object->AddRef();
        T* old = m_object.exchange(object);
        if (old != nullptr)
            old->Release();
    }

    T* Get() const { return m_object.load(std::memory_order_acquire); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    std::atomic<T*> m_object{nullptr};
};
} // namespace zeb
