#pragma once
// The framework's condition object: a mutex, an auto-reset event and a count of waiters. A waiter
// counts itself before it lets go of the mutex, and the event keeps a notification that arrives
// before the waiter sleeps, so no wake-up is lost between the two.
#include "platform/Sync.h"
#include "vorta/system/Result.h"

#include <atomic>
#include <cstdint>

namespace vorta
{
class ConditionVariable
{
public:
    ConditionVariable();
    ConditionVariable(const ConditionVariable&) = delete;
    ConditionVariable& operator=(const ConditionVariable&) = delete;
    ~ConditionVariable();

    // Waits for the mutex without limit: 0, or 0x18000003 when the object was never created.
    Result Lock();
    // 0; 0x18000001 when the calling thread does not hold the mutex; 0x18000003 never created.
    Result Unlock();
    // With the mutex held once: lets go of it, waits for a notification and takes it again.
    // 0, 0x18000001 when a step failed, 0x18000003 never created.
    Result Wait();
    // Wakes one waiter when there is one: 0, 0x18000003 never created.
    Result NotifyOne();

    bool IsCreated() const { return m_hasMutex; }
    std::int32_t GetWaiterCount() const { return m_waiters.load(std::memory_order_acquire); }

private:
    platform::CriticalSection m_mutex;
    bool m_hasMutex = false;
    platform::Event* m_event = nullptr;
    std::atomic<std::int32_t> m_waiters{0};
};
} // namespace vorta
