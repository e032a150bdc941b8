#pragma once
// The framework's event: auto-reset, initially not signalled. Each wait that succeeds consumes the
// signal; a Signal with no waiter stays set until the next wait.
#include "platform/Sync.h"
#include "vorta/system/Result.h"

#include <cstdint>

namespace vorta
{
class Event
{
public:
    Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event();

    // Waits without limit: 0 when signalled, 0x18000001 when the wait failed.
    Result Wait();
    // Waits up to the time-out: 0 signalled, 0x18000002 timed out, 0x18000001 failed.
    Result Wait(std::uint32_t timeoutMs);
    // Polls: 0 signalled (and consumed), 0x18000002 not signalled, 0x18000001 failed.
    Result TryWait();
    Result Signal();

    bool IsCreated() const { return m_handle != nullptr; }

private:
    platform::Event* m_handle;
};
} // namespace vorta
