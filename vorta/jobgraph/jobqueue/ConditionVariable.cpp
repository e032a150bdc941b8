#include "vorta/jobgraph/jobqueue/ConditionVariable.h"

namespace vorta
{
ConditionVariable::ConditionVariable()
{
    m_event = platform::Event::Create(platform::ResetKind::Auto, false);
    // The mutex is only of use together with the event.
    m_hasMutex = m_event != nullptr;
}

ConditionVariable::~ConditionVariable()
{
    if (m_event != nullptr)
        platform::Event::Destroy(m_event);
    m_event = nullptr;
    m_hasMutex = false;
}

Result ConditionVariable::Lock()
{
    if (!m_hasMutex)
        return result::kSyncNeverCreated;
    m_mutex.Enter();
    return result::kOk;
}

Result ConditionVariable::Unlock()
{
    if (!m_hasMutex)
        return result::kSyncNeverCreated;
    return m_mutex.Leave() ? result::kOk : result::kSyncWaitFailed;
}

Result ConditionVariable::Wait()
{
    if (!m_hasMutex)
        return result::kSyncNeverCreated;
    m_waiters.fetch_add(1, std::memory_order_acq_rel);
    if (!m_mutex.Leave())
    {
        m_waiters.fetch_sub(1, std::memory_order_acq_rel);
        return result::kSyncWaitFailed;
    }
    const platform::WaitResult waited = m_event->Wait(platform::kInfinite);
    m_waiters.fetch_sub(1, std::memory_order_acq_rel);
    m_mutex.Enter();
    return waited == platform::WaitResult::Signalled ? result::kOk : result::kSyncWaitFailed;
}

Result ConditionVariable::NotifyOne()
{
    if (!m_hasMutex)
        return result::kSyncNeverCreated;
    if (m_waiters.load(std::memory_order_acquire) == 0)
        return result::kOk;
    m_event->Set();
    return result::kOk;
}
} // namespace vorta
