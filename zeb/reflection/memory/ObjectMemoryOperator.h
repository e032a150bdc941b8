#pragma once
// Type-erased element operations. Engine containers keep one non-template body per operation and hand
// it an operator built on the stack for the element type; the operator holds no state.
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

namespace zeb
{
class ObjectMemoryOperator
{
public:
    virtual ~ObjectMemoryOperator() = default;

    // Constructs a copy of *src in the raw memory at dst and returns dst; a null dst constructs
    // nothing and gives null.
    virtual void* CopyConstruct(void* /*dst*/, const void* /*src*/) const { return nullptr; }
    // Destroys the value at p without freeing its memory.
    virtual void Destruct(void* /*p*/) const {}
    // Assigns *src to the constructed value at dst.
    virtual void Assign(void* /*dst*/, const void* /*src*/) const {}
};

template <class T> class ObjectMemoryOperatorT : public ObjectMemoryOperator
{
public:
    void* CopyConstruct(void* dst, const void* src) const override
    {
        if (dst == nullptr)
        {
            return nullptr;
        }
        ::new (dst) T(*static_cast<const T*>(src));
        return dst;
    }
    void Destruct(void* p) const override { static_cast<T*>(p)->~T(); }
    void Assign(void* dst, const void* src) const override
    {
        *static_cast<T*>(dst) = *static_cast<const T*>(src);
    }
};

namespace impl
{
// A cell the size of T whose contents are moved as bytes: no constructor, destructor or reference
// count of T ever runs on it.
template <class T> struct alignas(alignof(T)) ValueMem
{
    unsigned char bytes[sizeof(T)];

    T& Get() { return *std::launder(reinterpret_cast<T*>(bytes)); }
    const T& Get() const { return *std::launder(reinterpret_cast<const T*>(bytes)); }
};
} // namespace impl

template <class T> class ObjectMemoryOperatorT<impl::ValueMem<T>> : public ObjectMemoryOperator
{
public:
    void* CopyConstruct(void* dst, const void* src) const override
    {
        if (dst == nullptr)
        {
            return nullptr;
        }
        std::memcpy(dst, src, sizeof(T));
        return dst;
    }
    void Destruct(void* /*p*/) const override {}
    void Assign(void* dst, const void* src) const override { std::memcpy(dst, src, sizeof(T)); }
};

// Whether moving a T may be done bytewise with the old copy simply forgotten.
template <class T>
constexpr bool kIsPlainMemory = std::is_trivially_copyable_v<T>&& std::is_trivially_destructible_v<T>;
template <class T> constexpr bool kIsPlainMemory<impl::ValueMem<T>> = true;
} // namespace zeb
