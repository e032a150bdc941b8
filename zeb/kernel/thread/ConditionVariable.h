#pragma once
// The engine's condition variable: a recursive mutex, a counting semaphore and a count of waiters.
// There is only NotifyOne; each notification wakes at most one waiter and is never kept for a
// thread that starts waiting later.
#include "zeb/kernel/ErrorCode.h"

#include <cstdint>

namespace zeb
{
namespace impl
{
struct ConditionVariableImpl;
}

class ConditionVariable
{
public:
    ConditionVariable();
    // Builds one without implementation, as a failed construction leaves it; every operation then
    // answers kNoImplementation.
    struct NoImplementation
    {
    };
    explicit ConditionVariable(NoImplementation) {}
    ~ConditionVariable();
    ConditionVariable(const ConditionVariable&) = delete;
    ConditionVariable& operator=(const ConditionVariable&) = delete;

    bool HasImplementation() const { return m_impl != nullptr; }

    ErrorCode Lock(ErrorCode& result);
    ErrorCode Unlock(ErrorCode& result);
    // Called with the lock held: gives up one level of it, sleeps until notified, takes it again.
    ErrorCode Wait(ErrorCode& result);
    ErrorCode NotifyOne(ErrorCode& result);

    ErrorCode Lock()
    {
        ErrorCode r;
        return Lock(r);
    }
    ErrorCode Unlock()
    {
        ErrorCode r;
        return Unlock(r);
    }
    ErrorCode Wait()
    {
        ErrorCode r;
        return Wait(r);
    }
    ErrorCode NotifyOne()
    {
        ErrorCode r;
        return NotifyOne(r);
    }

    // Threads between the start of Wait and their notification (for diagnostics and tests).
    std::uint32_t GetWaiterCount() const;
    // Notifications given and not yet taken by a waiter.
    std::uint32_t GetPendingNotifications() const;

private:
    impl::ConditionVariableImpl* m_impl = nullptr;
};
} // namespace zeb
