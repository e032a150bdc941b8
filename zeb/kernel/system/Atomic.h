#pragma once
// The engine's atomic operations on aligned words. All return the value the word held before and,
// except the plain loads, are full barriers.
#include <cstdint>

namespace zeb
{
inline std::int32_t AtomicExchange(volatile std::int32_t* word, std::int32_t value)
{
    return __atomic_exchange_n(word, value, __ATOMIC_SEQ_CST);
}

inline std::int32_t AtomicAdd(volatile std::int32_t* word, std::int32_t n)
{
    return __atomic_fetch_add(word, n, __ATOMIC_SEQ_CST);
}

inline std::int32_t AtomicSubtract(volatile std::int32_t* word, std::int32_t n)
{
    return __atomic_fetch_sub(word, n, __ATOMIC_SEQ_CST);
}

inline std::int32_t AtomicIncrement(volatile std::int32_t* word)
{
    return AtomicAdd(word, 1);
}

inline std::int32_t AtomicDecrement(volatile std::int32_t* word)
{
    return AtomicSubtract(word, 1);
}

inline std::int32_t AtomicCompareExchange(volatile std::int32_t* word, std::int32_t comparand,
                                          std::int32_t value)
{
    __atomic_compare_exchange_n(word, &comparand, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand; // on failure the builtin stores the value found here
}

inline std::int32_t AtomicAnd(volatile std::int32_t* word, std::int32_t mask)
{
    std::int32_t old = __atomic_load_n(word, __ATOMIC_RELAXED);
    while (!__atomic_compare_exchange_n(word, &old, old & mask, true, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED))
    {
    }
    return old;
}

inline std::int32_t AtomicOr(volatile std::int32_t* word, std::int32_t mask)
{
    std::int32_t old = __atomic_load_n(word, __ATOMIC_RELAXED);
    while (!__atomic_compare_exchange_n(word, &old, old | mask, true, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED))
    {
    }
    return old;
}

// A plain aligned read: no barrier, but never torn and never cached in a register.
inline std::int32_t AtomicLoad(const volatile std::int32_t* word)
{
    return __atomic_load_n(word, __ATOMIC_RELAXED);
}

inline std::int64_t AtomicCompareExchange64(volatile std::int64_t* doubleword, std::int64_t comparand,
                                            std::int64_t value)
{
    __atomic_compare_exchange_n(doubleword, &comparand, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

// A full-barrier 64-bit read, as an atomic add of zero.
inline std::int64_t AtomicLoad64(volatile std::int64_t* doubleword)
{
    return __atomic_fetch_add(doubleword, 0, __ATOMIC_SEQ_CST);
}

// Pointer-sized forms for the atomic system's second operation of each pair.
inline std::intptr_t AtomicLoadPtr(const volatile std::intptr_t* word)
{
    return __atomic_load_n(word, __ATOMIC_RELAXED);
}
inline std::intptr_t AtomicExchangePtr(volatile std::intptr_t* word, std::intptr_t value)
{
    return __atomic_exchange_n(word, value, __ATOMIC_SEQ_CST);
}
inline std::intptr_t AtomicAddPtr(volatile std::intptr_t* word, std::intptr_t n)
{
    return __atomic_fetch_add(word, n, __ATOMIC_SEQ_CST);
}
inline std::intptr_t AtomicCompareExchangePtr(volatile std::intptr_t* word, std::intptr_t comparand,
                                              std::intptr_t value)
{
    __atomic_compare_exchange_n(word, &comparand, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
} // namespace zeb
