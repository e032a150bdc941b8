#pragma once
// The compression service's two server threads. Each keeps a list of pending requests (one
// reference on each), wakes on its event, takes the whole list at once and works through it; a
// set stop word makes it hand what is left to ReleaseRequests and end.
#include "vorta/compression/Compression.h"
#include "vorta/system/thread/CriticalSection.h"
#include "vorta/system/thread/Event.h"
#include "vorta/system/thread/Thread.h"

#include <atomic>
#include <cstdint>

namespace vorta
{
namespace compression
{
namespace impl
{
class Server : public thread::Thread
{
public:
    Server() = default;
    ~Server() override;

    std::uint64_t Run() override;

    // Appends a request with a new reference and wakes the thread.
    void Enqueue(CompressionHandle* handle);
    // Sets the stop word and wakes the thread.
    void RequestStop();
    bool IsStopRequested() const { return m_stop.load(std::memory_order_acquire) != 0; }
    bool HasWakeEvent() const { return m_wake.IsCreated(); }

protected:
    // Works on one request: true when the same request is to be worked on again.
    virtual bool Work(CompressionHandle& handle) = 0;

private:
    std::uint64_t Serve();
    // Refuses further requests and cancels those still queued.
    void Close();

    CriticalSection m_lock;
    Event m_wake;
    CompressionHandle* m_head = nullptr;
    CompressionHandle** m_tail = &m_head;
    std::atomic<std::int32_t> m_stop{0};
    bool m_closed = false; // the thread has ended; under m_lock
};

class CallbackServer final : public Server
{
protected:
    bool Work(CompressionHandle& handle) override;
};

class JobServer final : public Server
{
public:
    explicit JobServer(CallbackServer* callbacks) : m_callbacks(RefPtr<CallbackServer>::Share(callbacks)) {}

protected:
    bool Work(CompressionHandle& handle) override;

private:
    RefPtr<CallbackServer> m_callbacks;
};
} // namespace impl
} // namespace compression
} // namespace vorta
