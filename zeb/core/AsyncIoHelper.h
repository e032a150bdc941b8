#pragma once
// The engine's asynchronous I/O helper: one background thread, "ZebCoreAsyncIoHelper", that executes
// slow, blocking work items (reading and parsing files) one at a time in queue order. Any thread
// queues an item; an item may ask to run again and then goes to the back of the queue.
#include "zeb/kernel/ErrorCode.h"
#include "zeb/kernel/job/SharedObject.h"

#include <atomic>
#include <cstdint>

namespace zeb
{
constexpr ErrorCode kErrorAsyncIoNoThread = static_cast<ErrorCode>(0x84e89039);
constexpr ErrorCode kErrorAsyncIoNullItem = static_cast<ErrorCode>(0x84e8903A);
constexpr ErrorCode kErrorAsyncIoQueued = static_cast<ErrorCode>(0x84e8903B);

class AsyncIoHelper : public SharedObject
{
public:
    enum State : std::int32_t
    {
        kIdle = 0,
        kQueued = 1,
        kDone = 2,
    };

    // One step of the work, on the helper thread.
    virtual void Execute() = 0;

    std::int32_t GetState() const { return m_state.load(std::memory_order_acquire); }
    // From Execute: run once more after the items queued meanwhile.
    void RunAgain() { m_runAgain = 1; }

    static void StartThread();
    // Sets the stop flag and wakes the thread: it ends after the item in hand (or at once when idle).
    static void RequestThreadStop();
    // RequestThreadStop, then waits for the thread to end and deletes it; items still queued are
    // released unexecuted (state 1).
    static void StopThread();
    static bool IsThreadRunning();
    // 0; kErrorAsyncIoNoThread, kErrorAsyncIoNullItem, or kErrorAsyncIoQueued for an item already queued.
    static ErrorCode Enqueue(AsyncIoHelper* item);

protected:
    // For work done without the helper thread.
    void MarkDone() { m_state.store(kDone, std::memory_order_release); }

    std::uint32_t m_reserved = 0;

private:
    friend class AsyncIoHelperThread;

    std::atomic<std::int32_t> m_state{kIdle};
    std::uint8_t m_runAgain = 0;
};
} // namespace zeb
