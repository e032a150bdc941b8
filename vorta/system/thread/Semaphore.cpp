#include "vorta/system/thread/Semaphore.h"

#include "vorta/system/thread/impl/Wait.h"

#include <algorithm>

namespace vorta
{
namespace
{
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
    return impl::WaitWithoutLimit(m_handle);
}

Result Semaphore::Acquire(std::uint32_t timeoutMs)
{
    return impl::WaitWithTimeout(m_handle, timeoutMs);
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
