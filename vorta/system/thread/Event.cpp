#include "vorta/system/thread/Event.h"

#include "vorta/system/thread/impl/Wait.h"

namespace vorta
{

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
    return impl::WaitWithoutLimit(m_handle);
}

Result Event::Wait(std::uint32_t timeoutMs)
{
    return impl::WaitWithTimeout(m_handle, timeoutMs);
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
