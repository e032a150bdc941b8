#pragma once
// Holds a mutex or a condition variable's lock for a scope. The state is the result of the Lock
// call; the lock is given back on scope exit only when that succeeded.
#include "zeb/kernel/ErrorCode.h"

#include <cstdint>

namespace zeb
{
template <typename Lockable> class ScopedLock
{
public:
    explicit ScopedLock(Lockable& lock) : m_lock(&lock)
    {
        ErrorCode r;
        m_state = (m_lock->Lock(r) == kSuccess) ? 0 : -1;
    }
    ~ScopedLock() { Unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

    bool IsLocked() const { return m_lock != nullptr && m_state >= 0; }
    // Gives the lock back early; the destructor then does nothing.
    void Unlock()
    {
        if (m_state >= 0 && m_lock != nullptr)
        {
            ErrorCode r;
            m_lock->Unlock(r);
            m_lock = nullptr;
            m_state = 0;
        }
    }

private:
    Lockable* m_lock;
    std::int32_t m_state; // negative when the lock was not obtained
};
} // namespace zeb
