#include "vorta/system/thread/Semaphore.h"

#include <algorithm>

namespace vorta
{
namespace
{
Result FromWait(platform::WaitResult wait)
{
    switch (wait)
    {
    case platform::WaitResult::Signalled:
        return result::kOk;
    case platform::WaitResult::Timeout:
        return result::kSyncNotSignalled;
    case platform::WaitResult::Failed:
        break;
    }
    return result::kSyncWaitFailed;
}

platform::Semaphore* MakeSemaphore(std::uint32_t initialCount, std::uint32_t maximumCount)
{
    if (maximumCount == 0)
        return nullptr;
    maximumCount = std::min(maximumCount, Semaphore::kLargestMaximum);
    return platform::Semaphore::Create(std::min(initialCount, maximumCount), maximumCount);
}
} // namespace

Semaphore::Semaphore(std::uint32_t initialCount, std::uint32_t maximumCount)
    : m_handle(MakeSemaphore(initialCount, maximumCount))
{
}

Semaphore::~Semaphore()
{
    if (m_handle != nullptr)
    {
        platform::Semaphore::Destroy(m_handle);
        m_handle = nullptr;
    }
}

Result Semaphore::Acquire()
{
    if (m_handle == nullptr)
        return result::kSyncNeverCreated;
    for (;;)
    {
        const platform::WaitResult wait = m_handle->Wait(platform::kInfinite);
        if (wait != platform::WaitResult::Timeout)
            return FromWait(wait);
    }
}

Result Semaphore::Acquire(std::uint32_t timeoutMs)
{
    if (m_handle == nullptr)
        return result::kSyncNeverCreated;
    return FromWait(m_handle->Wait(timeoutMs));
}

Result Semaphore::TryAcquire()
{
    return Acquire(0u);
}

Result Semaphore::Release(std::uint32_t count)
{
    if (m_handle == nullptr)
        return result::kSyncNeverCreated;
    if (count == 0)
        return result::kOk;
    return m_handle->Release(count) ? result::kOk : result::kSyncWaitFailed;
}
} // namespace vorta
