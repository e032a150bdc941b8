#pragma once
// The engine's blocking mutex. Like the kernel mutex it replaces it is recursive for its owner.
#include "platform/Sync.h"
#include "zeb/kernel/ErrorCode.h"

namespace zeb
{
class Mutex
{
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Waits without time limit.
    ErrorCode Lock(ErrorCode& result);
    // Does not wait; kThreadOperationFailed when another thread holds the mutex.
    ErrorCode TryLock(ErrorCode& result);
    // kThreadOperationFailed, and nothing changes, when the caller does not hold the mutex.
    ErrorCode Unlock(ErrorCode& result);

    ErrorCode Lock()
    {
        ErrorCode r;
        return Lock(r);
    }
    ErrorCode TryLock()
    {
        ErrorCode r;
        return TryLock(r);
    }
    ErrorCode Unlock()
    {
        ErrorCode r;
        return Unlock(r);
    }

private:
    platform::CriticalSection m_section;
};
} // namespace zeb
