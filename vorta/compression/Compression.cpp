#include "vorta/compression/Compression.h"

#include "platform/Sync.h"
#include "platform/Thread.h"
#include "vorta/compression/impl/HandleImpl.h"
#include "vorta/compression/impl/Server.h"
#include "vorta/system/base/CountedStart.h"
#include "vorta/system/thread/CriticalSection.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vorta
{
namespace compression
{
namespace
{
CountedStart g_starts;
std::atomic<std::int32_t> g_liveStreamObjects{0};

// Guards the two service pointers, so that a request is never queued to a server that is being
// stopped or freed: the last end takes the pointers out under it before it stops anything.
CriticalSection g_serviceLock;
impl::JobServer* g_jobServer = nullptr;
impl::CallbackServer* g_callbackServer = nullptr;

void DeleteCallback(thread::Callback*& callback)
{
    if (callback != nullptr)
        callback->Delete();
    callback = nullptr;
}

// Builds and starts both servers; counted start of the thread library, balanced by the last end.
Result StartServers(const StartSettings& settings)
{
    StartSettings copy = settings;
    const Result threads = thread::Initialize();
    if (!result::StartSucceeded(threads))
    {
        DeleteCallback(copy.jobServer.callback);
        DeleteCallback(copy.callbackServer.callback);
        return threads;
    }
    impl::CallbackServer* callbacks = impl::MakeInDefaultHeap<impl::CallbackServer>();
    impl::JobServer* jobs =
        callbacks != nullptr ? impl::MakeInDefaultHeap<impl::JobServer>(callbacks) : nullptr;
    if (jobs == nullptr || !jobs->HasWakeEvent() || !callbacks->HasWakeEvent())
    {
        if (jobs != nullptr)
            jobs->Release();
        if (callbacks != nullptr)
            callbacks->Release();
        DeleteCallback(copy.jobServer.callback);
        DeleteCallback(copy.callbackServer.callback);
        return result::kCompressionServerNotMade;
    }

    copy.jobServer.name = kJobServerName;
    copy.jobServer.stackSize = kJobServerStackSize;
    copy.callbackServer.name = kCallbackServerName;
    // A server whose thread does not start leaves its requests pending until the end cancels them.
    jobs->Start(copy.jobServer);
    callbacks->Start(copy.callbackServer);

    ScopedLock lock(g_serviceLock);
    g_jobServer = jobs;
    g_callbackServer = callbacks;
    return result::kOk;
}

void ReleaseServer(impl::Server* server)
{
    if (server == nullptr)
        return;
    // A server whose thread never started has nothing to join.
    if (server->IsStarted())
        server->Join();
    server->Release();
}
} // namespace

StartSettings::StartSettings()
{
    jobServer.priority = thread::kPriorityNormal;
    callbackServer.priority = thread::kPriorityNormal;
}

Result StartLibrary(const StartSettings& settings)
{
    // A start that finds the service counted returns once the first has published the servers.
    return g_starts.Start(
        [&]
        {
            const Result started = StartServers(settings);
            return started == result::kAlreadyStarted ? result::kOk : started;
        });
}

Result EndLibrary()
{
    return g_starts.End(
        []
        {
            impl::JobServer* jobs = nullptr;
            impl::CallbackServer* callbacks = nullptr;
            {
                ScopedLock lock(g_serviceLock);
                jobs = std::exchange(g_jobServer, nullptr);
                callbacks = std::exchange(g_callbackServer, nullptr);
            }
            // Both are told first, so the two threads wind down together.
            if (jobs != nullptr)
                jobs->RequestStop();
            if (callbacks != nullptr)
                callbacks->RequestStop();
            ReleaseServer(jobs);
            ReleaseServer(callbacks);
            // Balances the thread library start of the first start (counted even when it failed).
            return thread::Finalize();
        });
}

// ---- Sources and outputs ---------------------------------------------------------------------

CompressionData::CompressionData()
{
    g_liveStreamObjects.fetch_add(1, std::memory_order_relaxed);
}

CompressionData::~CompressionData()
{
    g_liveStreamObjects.fetch_sub(1, std::memory_order_relaxed);
}

CompressionBuffer::CompressionBuffer()
{
    g_liveStreamObjects.fetch_add(1, std::memory_order_relaxed);
}

CompressionBuffer::~CompressionBuffer()
{
    g_liveStreamObjects.fetch_sub(1, std::memory_order_relaxed);
}

Result CompressionBuffer::AcquireZeroed(std::uint32_t n, std::uint8_t** address)
{
    *address = nullptr;
    std::uint8_t* region = nullptr;
    std::uint32_t granted = 0;
    const Result acquired = Acquire(n, &region, &granted);
    if (acquired != result::kOk || granted < n || region == nullptr)
    {
        if (acquired == result::kOk)
            GiveBack(granted);
        return acquired != result::kOk ? acquired : kResultFailure;
    }
    if (granted > n)
        GiveBack(granted - n);
    std::memset(region, 0, n);
    *address = region;
    return result::kOk;
}

Result CompressionBuffer::Write(std::uint8_t* destination, const void* source, std::uint32_t n)
{
    if (destination == nullptr)
        return kResultBadArgument;
    if (n != 0)
        std::memcpy(destination, source, n);
    return result::kOk;
}

StaticCompressionData::StaticCompressionData(const void* address, std::uint32_t size)
    : m_data(static_cast<const std::uint8_t*>(address)), m_size(size)
{
}

Result StaticCompressionData::Read(std::uint32_t max, const std::uint8_t** address, std::uint32_t* length)
{
    if (m_data == nullptr)
    {
        *address = nullptr;
        *length = 0;
        return result::kOk;
    }
    const std::uint32_t count = std::min(max, m_size - m_position);
    *address = m_data + m_position;
    *length = count;
    m_position += count;
    return result::kOk;
}

StaticCompressionBuffer::StaticCompressionBuffer(std::uint8_t* data, std::uint32_t size, bool owned)
    : m_data(data), m_size(size), m_owned(owned)
{
}

StaticCompressionBuffer* StaticCompressionBuffer::Create(void* address, std::uint32_t size)
{
    bool owned = false;
    auto* data = static_cast<std::uint8_t*>(address);
    if (data == nullptr)
    {
        // At least one byte, so that an empty request still has a block to name.
        data = static_cast<std::uint8_t*>(
            heap::Allocate(heap::kDefaultHeap, std::max<std::uint32_t>(size, 1), 16));
        if (data == nullptr)
            return nullptr;
        owned = true;
    }
    void* block =
        heap::Allocate(heap::kDefaultHeap, sizeof(StaticCompressionBuffer), alignof(StaticCompressionBuffer));
    auto* buffer = block != nullptr ? new (block) StaticCompressionBuffer(data, size, owned) : nullptr;
    if (buffer == nullptr && owned)
        heap::Free(heap::kDefaultHeap, data);
    return buffer;
}

StaticCompressionBuffer::~StaticCompressionBuffer()
{
    if (m_owned)
        heap::Free(heap::kAnyHeap, m_data);
}

Result StaticCompressionBuffer::Acquire(std::uint32_t max, std::uint8_t** address, std::uint32_t* granted)
{
    const std::uint32_t count = std::min(max, m_size - m_position);
    *granted = count;
    *address = count != 0 ? m_data + m_position : nullptr;
    if (count == 0)
        return kResultBufferFull;
    m_position += count;
    return result::kOk;
}

Result StaticCompressionBuffer::AcquireZeroed(std::uint32_t n, std::uint8_t** address)
{
    *address = nullptr;
    if (m_size - m_position < n)
        return kResultBufferFull;
    return CompressionBuffer::AcquireZeroed(n, address);
}

Result StaticCompressionBuffer::GiveBack(std::uint32_t n)
{
    if (n > m_position)
        return kResultBadArgument;
    m_position -= n;
    return result::kOk;
}

// ---- Handles -----------------------------------------------------------------------------------

CompressionHandle::CompressionHandle()
    : m_doneEvent(platform::Event::Create(platform::ResetKind::Manual, false))
{
}

CompressionHandle::~CompressionHandle()
{
    if (m_doneEvent != nullptr)
        platform::Event::Destroy(m_doneEvent);
}

void CompressionHandle::Bind(CompressionData* source, CompressionBuffer* buffer, CompressionHeap* heap,
                             CompletionCallback* callback)
{
    m_source = RefPtr<CompressionData>::Share(source);
    m_buffer = RefPtr<CompressionBuffer>::Share(buffer);
    m_heap = RefPtr<CompressionHeap>::Share(heap);
    m_callback = RefPtr<CompletionCallback>::Share(callback);
}

bool CompressionHandle::Wait(std::uint32_t timeoutMs)
{
    if (IsDone())
        return true;
    if (m_doneEvent != nullptr)
        return m_doneEvent->Wait(timeoutMs) == platform::WaitResult::Signalled || IsDone();
    // Without an event: poll.
    for (std::uint32_t waited = 0; !IsDone(); ++waited)
    {
        if (timeoutMs != platform::kInfinite && waited >= timeoutMs)
            return false;
        platform::Sleep(1);
    }
    return true;
}

void CompressionHandle::Signal()
{
    if (m_finished.exchange(true, std::memory_order_acq_rel))
        return;
    if (m_doneEvent != nullptr)
        m_doneEvent->Set();
}

Result CompressionHandle::Finish(Result code, std::uint32_t outputSize)
{
    m_state = 1;
    if (code == result::kOk)
    {
        m_outputSize.store(outputSize, std::memory_order_release);
        if (outputSize == 0)
            m_outputStart.store(nullptr, std::memory_order_release);
    }
    // The result is final before the callback runs, so the callback may read it.
    m_result.store(code, std::memory_order_release);
    if (code == result::kOk && m_callback.Get() != nullptr)
    {
        m_callbackPending.exchange(1, std::memory_order_acq_rel);
        return result::kOk;
    }
    m_callbackPending.exchange(0, std::memory_order_acq_rel);
    Signal();
    return code;
}

Result CompressionHandle::Fail(Result code)
{
    m_state = 1;
    m_outputSize.store(0, std::memory_order_release);
    m_outputStart.store(nullptr, std::memory_order_release);
    m_result.store(code, std::memory_order_release);
    m_callbackPending.exchange(0, std::memory_order_acq_rel);
    Signal();
    return code;
}

void CompressionHandle::OnCancelled()
{
    // A request that has already finished keeps its outcome.
    if (IsDone())
        return;
    m_callbackPending.exchange(0, std::memory_order_acq_rel);
    Fail(kResultCancelled);
}

void CompressionHandle::RunCallback()
{
    if (RefPtr<CompletionCallback> callback = std::move(m_callback))
    {
        callback->OnComplete(*this);
        m_result.store(result::kOk, std::memory_order_release);
    }
    else if (!IsDone())
    {
        m_result.store(kResultFailure, std::memory_order_release);
    }
    m_state = 1;
    m_callbackPending.exchange(0, std::memory_order_acq_rel);
    Signal();
}

Result CompressionHandle::AcquireOutput(std::uint32_t max, std::uint8_t** address, std::uint32_t* granted)
{
    *address = nullptr;
    *granted = 0;
    const Result acquired = m_buffer->Acquire(max, address, granted);
    if (acquired == kResultWouldBlock && *granted != 0)
    {
        impl::SleepMicroseconds(*granted);
        return kResultWouldBlock;
    }
    if (acquired != result::kOk)
        return Fail(acquired);
    if (*granted == 0 || *address == nullptr)
        return Fail(kResultFailure);
    const std::uint8_t* expected = nullptr;
    m_outputStart.compare_exchange_strong(expected, *address, std::memory_order_acq_rel);
    return result::kOk;
}

void CompressionHandle::MoveOutputStart(const std::uint8_t* start)
{
    if (m_outputStart.load(std::memory_order_acquire) != nullptr)
        m_outputStart.store(start, std::memory_order_release);
}

// ---- Creation and queuing ----------------------------------------------------------------------

Result QueueRequest(CompressionHandle* handle)
{
    if (handle == nullptr)
        return result::kCompressionNullHandle;
    ScopedLock lock(g_serviceLock);
    if (g_jobServer == nullptr)
        return result::kNotStarted;
    g_jobServer->Enqueue(handle);
    return result::kOk;
}

namespace impl
{
Result PostJob(CompressionHandle* handle)
{
    return QueueRequest(handle);
}

Result PostCallback(CompressionHandle* handle)
{
    if (handle == nullptr)
        return result::kCompressionNullHandle;
    ScopedLock lock(g_serviceLock);
    if (g_callbackServer == nullptr)
        return result::kNotStarted;
    g_callbackServer->Enqueue(handle);
    return result::kOk;
}
} // namespace impl

namespace
{
template <typename HandleT, typename CallbackT>
CompressionHandle* CreateHandle(CompressionData* source, CompressionBuffer* output, CompressionHeap* heap,
                                CallbackT* callback)
{
    RefPtr<CompressionHeap> ownHeap;
    if (heap == nullptr)
    {
        ownHeap = RefPtr<CompressionHeap>(impl::MakeInDefaultHeap<impl::DefaultCompressionHeap>());
        if (ownHeap.Get() == nullptr)
            return nullptr;
        heap = ownHeap.Get();
    }
    HandleT* handle = impl::MakeInDefaultHeap<HandleT>(source, output, heap, callback);
    if (handle == nullptr)
        return nullptr;
    if (handle->Prepare() != result::kOk || QueueRequest(handle) != result::kOk)
    {
        handle->Release();
        return nullptr;
    }
    return handle;
}
} // namespace

CompressionHandle* CreateDeflateHandle(CompressionData* source, CompressionBuffer* output,
                                       CompressionHeap* heap, DeflateCallback* callback)
{
    if (source == nullptr || output == nullptr)
        return nullptr;
    return CreateHandle<impl::DeflateHandleImpl>(source, output, heap, callback);
}

CompressionHandle* CreateInflateHandle(CompressionData* source, CompressionBuffer* output,
                                       CompressionHeap* heap, InflateCallback* callback)
{
    if (source == nullptr)
        return nullptr;
    return CreateHandle<impl::InflateHandleImpl>(source, output, heap, callback);
}

CompressionHandle* CreateStaticDeflate(const void* source, std::uint32_t sourceSize, void* output,
                                       std::uint32_t outputSize, CompressionHeap* heap,
                                       DeflateCallback* callback)
{
    RefPtr<CompressionData> data(impl::MakeInDefaultHeap<StaticCompressionData>(source, sourceSize));
    if (data.Get() == nullptr)
        return nullptr;
    if (outputSize == 0)
        outputSize = sourceSize;
    RefPtr<CompressionBuffer> buffer(StaticCompressionBuffer::Create(output, outputSize));
    if (buffer.Get() == nullptr)
        return nullptr;
    return CreateDeflateHandle(data.Get(), buffer.Get(), heap, callback);
}

CompressionHandle* CreateStaticData(const void* source, std::uint32_t sourceSize, void* output,
                                    std::uint32_t outputSize, CompressionHeap* heap,
                                    InflateCallback* callback)
{
    RefPtr<CompressionData> data(impl::MakeInDefaultHeap<StaticCompressionData>(source, sourceSize));
    if (data.Get() == nullptr)
        return nullptr;
    RefPtr<CompressionBuffer> buffer;
    if (outputSize != 0)
    {
        buffer = RefPtr<CompressionBuffer>(StaticCompressionBuffer::Create(output, outputSize));
        if (buffer.Get() == nullptr)
            return nullptr;
    }
    return CreateInflateHandle(data.Get(), buffer.Get(), heap, callback);
}

void ReleaseRequests(impl::Server* /*server*/, CompressionHandle* first)
{
    for (CompressionHandle* request = first; request != nullptr;)
    {
        CompressionHandle* const next = request->link;
        request->link = nullptr;
        request->Cancel();
        request->OnCancelled();
        request->Release();
        request = next;
    }
}

namespace impl
{
std::int32_t GetLiveStreamObjects()
{
    return g_liveStreamObjects.load(std::memory_order_acquire);
}

std::int32_t GetStartCount()
{
    return g_starts.GetCount();
}

RefPtr<Server> GetJobServer()
{
    ScopedLock lock(g_serviceLock);
    return RefPtr<Server>::Share(g_jobServer);
}

RefPtr<Server> GetCallbackServer()
{
    ScopedLock lock(g_serviceLock);
    return RefPtr<Server>::Share(g_callbackServer);
}
} // namespace impl
} // namespace compression
} // namespace vorta
