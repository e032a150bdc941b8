#include "vorta/system/thread/Event.h"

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
} // namespace

Event::Event() : m_handle(platform::Event::Create(platform::ResetKind::Auto, false)) {}

Event::~Event()
{
    if (m_handle != nullptr)
    {
        platform::Event::Destroy(m_handle);
        m_handle = nullptr;
    }
}

Result Event::Wait()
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

Result Event::Wait(std::uint32_t timeoutMs)
{
    if (m_handle == nullptr)
        return result::kSyncNeverCreated;
    return FromWait(m_handle->Wait(timeoutMs));
}

Result Event::TryWait()
{
    return Wait(0u);
}

Result Event::Signal()
{
    if (m_handle == nullptr)
        return result::kSyncNeverCreated;
    m_handle->Set();
    return result::kOk;
}
} // namespace vorta
