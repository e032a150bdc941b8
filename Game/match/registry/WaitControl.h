#pragma once
// A handshake through which one part of the match asks for something, another takes the request
// and a third reports the outcome, each from its own step of the tick, possibly on other threads.
// Three process-wide instances, reset whenever a match's reference table is created.
#include "vorta/system/thread/CriticalSection.h"

#include <cstdint>

namespace match
{
namespace registry
{
class WaitControl
{
public:
    WaitControl() = default;
    virtual ~WaitControl() = default;
    WaitControl(const WaitControl&) = delete;
    WaitControl& operator=(const WaitControl&) = delete;

    // Idle: waiting 0, requested 1, no request, no answer (without the lock).
    void Reset();
    // Opens a wait: waiting 1, requested 0, no request, no answer.
    void BeginWait();
    // Only while a wait is open and nothing was requested yet.
    void PostRequest1();
    void PostRequest2();
    // The posted request (1 or 2; 0 none), consumed.
    std::int32_t TakeRequest();
    // Closes the wait with an outcome.
    void Answer(std::int32_t outcome);
    // 2 while waiting; otherwise 0 for answer 1, 1 for answer 2, 2 for anything else.
    std::int32_t PollAnswer();

private:
    void Post(std::int32_t request);

    vorta::CriticalSection m_lock;
    std::uint8_t m_waiting = 0;
    std::uint8_t m_requested = 1;
    std::int32_t m_request = 0;
    std::int32_t m_answer = 0;
};

constexpr std::uint32_t kWaitControlCount = 3;
// Instance 0..2; any other number gives instance 0.
WaitControl& GetWaitControl(std::uint32_t number);
} // namespace registry
} // namespace match
