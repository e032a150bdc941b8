#pragma once
// The framework's slim reader/writer lock: many readers or one writer, not recursive. Waiting writers
// hold back new readers, so a steady stream of readers cannot starve a writer.
#include "platform/Sync.h"
#include "vorta/system/Result.h"

#include <atomic>
#include <cstdint>

namespace vorta
{
class ReadWriteLock
{
public:
    ReadWriteLock() = default;
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    // Usable from construction; Initialize only brings back a finalised lock.
    Result Initialize();
    // Marks the lock unusable: later calls answer 0x18000003. Only for a lock nobody holds.
    void Finalize() { m_initialized.store(0, std::memory_order_release); }

    Result LockShared();
    Result UnlockShared();
    Result LockExclusive();
    Result UnlockExclusive();
    // 0 when taken, 0x18000002 when the lock is held in a conflicting way.
    Result TryLockShared();
    Result TryLockExclusive();

private:
    platform::RwLock m_lock;
    std::atomic<std::uint32_t> m_initialized{1}; // read by every thread that locks
};

// Holds a reader/writer lock for the length of a scope.
class ScopedSharedLock
{
public:
    explicit ScopedSharedLock(ReadWriteLock& lock)
        : m_lock(lock.LockShared() == result::kOk ? &lock : nullptr)
    {
    }
    ScopedSharedLock(const ScopedSharedLock&) = delete;
    ScopedSharedLock& operator=(const ScopedSharedLock&) = delete;
    ~ScopedSharedLock()
    {
        if (m_lock != nullptr)
            m_lock->UnlockShared();
    }

private:
    ReadWriteLock* m_lock;
};

class ScopedExclusiveLock
{
public:
    explicit ScopedExclusiveLock(ReadWriteLock& lock)
        : m_lock(lock.LockExclusive() == result::kOk ? &lock : nullptr)
    {
    }
    ScopedExclusiveLock(const ScopedExclusiveLock&) = delete;
    ScopedExclusiveLock& operator=(const ScopedExclusiveLock&) = delete;
    ~ScopedExclusiveLock()
    {
        if (m_lock != nullptr)
            m_lock->UnlockExclusive();
    }

private:
    ReadWriteLock* m_lock;
};
} // namespace vorta
