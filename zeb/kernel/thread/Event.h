#pragma once
// The engine's event: a system event with automatic or manual reset.
#include "zeb/kernel/ErrorCode.h"

#include <cstdint>

namespace platform
{
class Event;
}

namespace zeb
{
constexpr std::uint32_t kInfiniteTimeout = 0xFFFFFFFFu;

// An engine object that owns one system object.
class Handle
{
public:
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    virtual ~Handle() = default;

    // Gives the system object back. Later operations fail with kWaitFailed; closing twice is harmless.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};

class Event : public Handle
{
public:
    Event(bool initiallySignalled, bool manualReset);
    // Always an auto-reset event.
    explicit Event(bool initiallySignalled = false);
    ~Event() override;

    void Close() override;
    bool IsOpen() const override { return m_event != nullptr; }

    // kSuccess when signalled, kWaitTimedOut when the time runs out, kWaitFailed otherwise.
    ErrorCode Wait(std::uint32_t milliseconds = kInfiniteTimeout);
    ErrorCode TryWait() { return Wait(0); }
    ErrorCode Signal();
    ErrorCode Reset();

private:
    platform::Event* m_event = nullptr;
};
} // namespace zeb
