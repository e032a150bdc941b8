#pragma once
// How the engine's maps hash and compare each key type. Key types of other subsystems add their
// own specialisation of HashKeyTraits beside their definition.
#include "zeb/kernel/container/HashMapBase.h"

#include <cstdint>
#include <type_traits>

namespace zeb
{
template <class K, class Enable = void> struct HashKeyTraits;

// Integer keys hash by their first 32-bit word, zero-extended.
template <> struct HashKeyTraits<std::uint32_t>
{
    static std::uint64_t Hash(std::uint32_t key) { return key; }
};

template <> struct HashKeyTraits<unsigned long long>
{
    static std::uint64_t Hash(unsigned long long key) { return static_cast<std::uint32_t>(key); }
};

template <> struct HashKeyTraits<unsigned long>
{
    static std::uint64_t Hash(unsigned long key) { return static_cast<std::uint32_t>(key); }
};

// Addresses hash by the address shifted right by 3 (arithmetic), so 8-byte aligned objects spread.
template <class T> struct HashKeyTraits<T*>
{
    static std::uint64_t Hash(const T* key)
    {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(key)) >>
                                          3);
    }
};

namespace impl
{
template <class K> class KeyEqualityTester final : public HashValueTester
{
public:
    bool IsEqual(const void* nodeKey, const void* key) const override
    {
        return *static_cast<const K*>(nodeKey) == *static_cast<const K*>(key);
    }
};

// Compares a node's key of type K with a looked-up key of another type Q.
template <class K, class Q> class ComparableKeyEqualityTester final : public HashValueTester
{
public:
    bool IsEqual(const void* nodeKey, const void* key) const override
    {
        return *static_cast<const K*>(nodeKey) == *static_cast<const Q*>(key);
    }
};
} // namespace impl
} // namespace zeb
