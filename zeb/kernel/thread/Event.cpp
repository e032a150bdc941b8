#include "zeb/kernel/thread/Event.h"

#include "platform/Sync.h"

namespace zeb
{
Event::Event(bool initiallySignalled, bool manualReset)
    : m_event(platform::Event::Create(manualReset ? platform::ResetKind::Manual : platform::ResetKind::Auto,
                                      initiallySignalled))
{
}

Event::Event(bool initiallySignalled) : Event(initiallySignalled, false) {}

Event::~Event()
{
    Close();
}

void Event::Close()
{
    if (m_event != nullptr)
    {
        platform::Event::Destroy(m_event);
        m_event = nullptr;
    }
}

ErrorCode Event::Wait(std::uint32_t milliseconds)
{
    if (m_event == nullptr)
        return kWaitFailed;
    switch (m_event->Wait(milliseconds))
    {
    case platform::WaitResult::Signalled:
        return kSuccess;
    case platform::WaitResult::Timeout:
        return kWaitTimedOut;
    default:
        return kWaitFailed;
    }
}

ErrorCode Event::Signal()
{
    if (m_event == nullptr)
        return kWaitFailed;
    m_event->Set();
    return kSuccess;
}

ErrorCode Event::Reset()
{
    if (m_event == nullptr)
        return kWaitFailed;
    m_event->Reset();
    return kSuccess;
}
} // namespace zeb
