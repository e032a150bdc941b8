#pragma once
// Interlocked operations on plain 32- and 64-bit words and pointers, with the results the framework
// code expects: Increment, Decrement and Add return the new value; ExchangeAdd, Exchange and
// CompareExchange return the value the word held before. Every operation is a full barrier.
#include <cstdint>

namespace platform
{
inline std::int32_t InterlockedIncrement(volatile std::int32_t* word)
{
    return __atomic_add_fetch(word, 1, __ATOMIC_SEQ_CST);
}

inline std::int32_t InterlockedDecrement(volatile std::int32_t* word)
{
    return __atomic_sub_fetch(word, 1, __ATOMIC_SEQ_CST);
}

inline std::int32_t InterlockedAdd(volatile std::int32_t* word, std::int32_t value)
{
    return __atomic_add_fetch(word, value, __ATOMIC_SEQ_CST);
}

inline std::int32_t InterlockedExchangeAdd(volatile std::int32_t* word, std::int32_t value)
{
    return __atomic_fetch_add(word, value, __ATOMIC_SEQ_CST);
}

inline std::int32_t InterlockedExchange(volatile std::int32_t* word, std::int32_t value)
{
    return __atomic_exchange_n(word, value, __ATOMIC_SEQ_CST);
}

inline std::int32_t InterlockedCompareExchange(volatile std::int32_t* word, std::int32_t exchange,
                                               std::int32_t comparand)
{
    __atomic_compare_exchange_n(word, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

inline std::int32_t InterlockedOr(volatile std::int32_t* word, std::int32_t bits)
{
    return __atomic_fetch_or(word, bits, __ATOMIC_SEQ_CST);
}

inline std::int32_t InterlockedAnd(volatile std::int32_t* word, std::int32_t bits)
{
    return __atomic_fetch_and(word, bits, __ATOMIC_SEQ_CST);
}

inline std::int64_t InterlockedIncrement64(volatile std::int64_t* word)
{
    return __atomic_add_fetch(word, 1, __ATOMIC_SEQ_CST);
}

inline std::int64_t InterlockedDecrement64(volatile std::int64_t* word)
{
    return __atomic_sub_fetch(word, 1, __ATOMIC_SEQ_CST);
}

inline std::int64_t InterlockedAdd64(volatile std::int64_t* word, std::int64_t value)
{
    return __atomic_add_fetch(word, value, __ATOMIC_SEQ_CST);
}

inline std::int64_t InterlockedExchangeAdd64(volatile std::int64_t* word, std::int64_t value)
{
    return __atomic_fetch_add(word, value, __ATOMIC_SEQ_CST);
}

inline std::int64_t InterlockedExchange64(volatile std::int64_t* word, std::int64_t value)
{
    return __atomic_exchange_n(word, value, __ATOMIC_SEQ_CST);
}

inline std::int64_t InterlockedCompareExchange64(volatile std::int64_t* word, std::int64_t exchange,
                                                 std::int64_t comparand)
{
    __atomic_compare_exchange_n(word, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

template <typename T> inline T* InterlockedExchangePointer(T* volatile* word, T* value)
{
    return __atomic_exchange_n(word, value, __ATOMIC_SEQ_CST);
}

template <typename T>
inline T* InterlockedCompareExchangePointer(T* volatile* word, T* exchange, T* comparand)
{
    __atomic_compare_exchange_n(word, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

// Reads and writes that other threads' interlocked operations are ordered against.
inline std::int32_t InterlockedLoad(const volatile std::int32_t* word)
{
    return __atomic_load_n(word, __ATOMIC_SEQ_CST);
}

inline void InterlockedStore(volatile std::int32_t* word, std::int32_t value)
{
    __atomic_store_n(word, value, __ATOMIC_SEQ_CST);
}

inline void MemoryBarrier()
{
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
}
} // namespace platform
