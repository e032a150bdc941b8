#include "zeb/kernel/thread/ConditionVariable.h"

#include "platform/Sync.h"

#include <new>

namespace zeb
{
namespace impl
{
struct ConditionVariableImpl
{
    platform::CriticalSection mutex; // recursive, like the kernel mutex it replaces
    platform::Semaphore* semaphore = nullptr;
    std::uint32_t waiters = 0; // guarded by `section`
    platform::CriticalSection section;
};
} // namespace impl

ConditionVariable::ConditionVariable()
{
    m_impl = new (std::nothrow) impl::ConditionVariableImpl();
    if (m_impl != nullptr)
        m_impl->semaphore = platform::Semaphore::Create(0, 0x7FFFFFFF);
}

ConditionVariable::~ConditionVariable()
{
    if (m_impl == nullptr)
        return;
    if (m_impl->semaphore != nullptr)
        platform::Semaphore::Destroy(m_impl->semaphore);
    delete m_impl;
}

ErrorCode ConditionVariable::Lock(ErrorCode& result)
{
    if (m_impl == nullptr)
        return result = kNoImplementation;
    if (m_impl->semaphore == nullptr)
        return result = kMissingHandle;
    m_impl->mutex.Enter();
    return result = kSuccess;
}

ErrorCode ConditionVariable::Unlock(ErrorCode& result)
{
    if (m_impl == nullptr)
        return result = kNoImplementation;
    if (m_impl->semaphore == nullptr)
        return result = kMissingHandle;
    return result = m_impl->mutex.Leave() ? kSuccess : kWaitFailed;
}

ErrorCode ConditionVariable::Wait(ErrorCode& result)
{
    if (m_impl == nullptr)
        return result = kNoImplementation;
    if (m_impl->semaphore == nullptr)
        return result = kMissingHandle;
    // Waiting without holding the lock would let a notification slip past unseen.
    if (!m_impl->mutex.IsOwnedByCurrentThread())
        return result = kWaitFailed;

    m_impl->section.Enter();
    ++m_impl->waiters;
    m_impl->section.Leave();

    // The semaphore keeps a notification given between the release and the wait, so nothing is
    // lost although the two steps are not one system call.
    m_impl->mutex.Leave();
    const platform::WaitResult woke = m_impl->semaphore->Wait(platform::kInfinite);
    if (woke != platform::WaitResult::Signalled)
    {
        // Not woken by a notification: stop counting as a waiter so no later one is spent on us.
        m_impl->section.Enter();
        if (m_impl->waiters > 0)
            --m_impl->waiters;
        m_impl->section.Leave();
    }
    m_impl->mutex.Enter();
    return result = (woke == platform::WaitResult::Signalled) ? kSuccess : kWaitFailed;
}

ErrorCode ConditionVariable::NotifyOne(ErrorCode& result)
{
    if (m_impl == nullptr)
        return result = kNoImplementation;
    if (m_impl->semaphore == nullptr)
        return result = kMissingHandle;
    // Each waiter is counted off when it is notified, so two notifications for one waiter never
    // leave a spare count that would let a later Wait return without one.
    m_impl->section.Enter();
    if (m_impl->waiters > 0)
    {
        --m_impl->waiters;
        m_impl->semaphore->Release(1);
    }
    m_impl->section.Leave();
    return result = kSuccess;
}

std::uint32_t ConditionVariable::GetWaiterCount() const
{
    if (m_impl == nullptr)
        return 0;
    m_impl->section.Enter();
    const std::uint32_t n = m_impl->waiters;
    m_impl->section.Leave();
    return n;
}

std::uint32_t ConditionVariable::GetPendingNotifications() const
{
    return (m_impl == nullptr || m_impl->semaphore == nullptr) ? 0 : m_impl->semaphore->Count();
}
} // namespace zeb
