#include "Game/match/registry/WaitControl.h"

namespace match
{
namespace registry
{
namespace
{
WaitControl g_waitControls[kWaitControlCount];
}

void WaitControl::Reset()
{
    m_waiting = 0;
    m_requested = 1;
    m_request = 0;
    m_answer = 0;
}

void WaitControl::BeginWait()
{
    vorta::ScopedLock lock(&m_lock);
    m_waiting = 1;
    m_requested = 0;
    m_request = 0;
    m_answer = 0;
}

void WaitControl::Post(std::int32_t request)
{
    vorta::ScopedLock lock(&m_lock);
    if (m_waiting == 0 || m_requested != 0)
        return;
    m_requested = 1;
    m_request = request;
}

void WaitControl::PostRequest1()
{
    Post(1);
}

void WaitControl::PostRequest2()
{
    Post(2);
}

std::int32_t WaitControl::TakeRequest()
{
    vorta::ScopedLock lock(&m_lock);
    const std::int32_t request = m_request;
    m_request = 0;
    return request;
}

void WaitControl::Answer(std::int32_t outcome)
{
    vorta::ScopedLock lock(&m_lock);
    m_answer = outcome;
    m_waiting = 0;
    m_requested = 1;
}

std::int32_t WaitControl::PollAnswer()
{
    vorta::ScopedLock lock(&m_lock);
    if (m_waiting != 0)
        return 2;
    return m_answer == 1 ? 0 : m_answer == 2 ? 1 : 2;
}

WaitControl& GetWaitControl(std::uint32_t number)
{
    return g_waitControls[number < kWaitControlCount ? number : 0];
}
} // namespace registry
} // namespace match
