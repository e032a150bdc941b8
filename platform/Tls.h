#pragma once
// Thread-local storage slots: a process-wide index naming one pointer-sized value per thread, 0 (null)
// in every thread until that thread stores something. Code that knows its variable at compile time
// should use thread_local instead; slots are for values chosen at run time.
#include <pthread.h>

#include <cstdint>

namespace platform
{
using TlsIndex = std::uint32_t;
constexpr TlsIndex kTlsOutOfIndexes = 0xFFFFFFFFu;

// A new slot, or kTlsOutOfIndexes when the system has none left.
inline TlsIndex TlsAlloc()
{
    pthread_key_t key;
    if (pthread_key_create(&key, nullptr) != 0)
        return kTlsOutOfIndexes;
    static_assert(sizeof(pthread_key_t) <= sizeof(TlsIndex));
    return static_cast<TlsIndex>(key);
}

inline bool TlsFree(TlsIndex index)
{
    return index != kTlsOutOfIndexes && pthread_key_delete(static_cast<pthread_key_t>(index)) == 0;
}

// Null for a slot this thread never set (and for an index that is not a slot).
inline void* TlsGetValue(TlsIndex index)
{
    if (index == kTlsOutOfIndexes)
        return nullptr;
    return pthread_getspecific(static_cast<pthread_key_t>(index));
}

inline bool TlsSetValue(TlsIndex index, void* value)
{
    return index != kTlsOutOfIndexes && pthread_setspecific(static_cast<pthread_key_t>(index), value) == 0;
}
} // namespace platform
