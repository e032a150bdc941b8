#include "vorta/system/thread/Thread.h"

#include "platform/Sync.h"
#include "platform/Thread.h"

#include <atomic>
#include <new>

namespace vorta
{
namespace thread
{
namespace
{
std::atomic<std::int32_t> g_running{0};
std::atomic<std::int32_t> g_startCount{0};

// Set while the calling thread is a framework thread that still counts itself as running, so that
// a library end reached from inside it (its object deleted by its own last reference) does not
// wait for itself.
thread_local bool t_countedAsRunning = false;

// Signalled whenever a framework thread ends. Never destroyed: threads that outlive the owners of
// their objects may still signal it while the process exits.
platform::Event* ExitEvent()
{
    static platform::Event* const event = platform::Event::Create(platform::ResetKind::Auto, false);
    return event;
}
[[maybe_unused]] platform::Event* const g_exitEventAtStart = ExitEvent();

void SignalExit()
{
    if (platform::Event* event = ExitEvent())
        event->Set();
}

struct StartRecord
{
    std::string name;
    Callback* callback;
    Thread* thread;
    impl::ThreadHandle* handle;
};

// Start records come from heap 1; null when the record or its copy of the name cannot be made.
StartRecord* MakeStartRecord(const std::string& name, Callback* callback, Thread* thread,
                             impl::ThreadHandle* handle)
{
    void* block = heap::Allocate(heap::kDefaultHeap, sizeof(StartRecord), alignof(StartRecord));
    if (block == nullptr)
        return nullptr;
    try
    {
        return new (block) StartRecord{name, callback, thread, handle};
    }
    catch (const std::bad_alloc&)
    {
        heap::Free(heap::kDefaultHeap, block);
        return nullptr;
    }
}

void FreeStartRecord(StartRecord* record)
{
    record->~StartRecord();
    heap::Free(heap::kDefaultHeap, record);
}

std::uint32_t Entry(void* argument)
{
    heap::Initialize();
    auto* record = static_cast<StartRecord*>(argument);
    Callback* const callback = record->callback;
    Thread* const thread = record->thread;
    impl::ThreadHandle* const handle = record->handle;
    FreeStartRecord(record);
    t_countedAsRunning = true;

    const std::uint32_t id = platform::CurrentThreadId();
    if (callback != nullptr)
        callback->OnStart(id);
    std::uint64_t result = 0;
    try
    {
        result = thread->Run();
    }
    catch (...)
    {
        // The thread still ends in order: callback, references, running count.
        result = 0;
    }
    handle->exitResult = result;
    if (callback != nullptr)
    {
        callback->OnEnd(id);
        callback->Delete();
    }
    thread->Release();
    handle->Release();

    g_running.fetch_sub(1, std::memory_order_acq_rel);
    t_countedAsRunning = false;
    SignalExit();
    heap::Finalize();
    return 0;
}

void DeleteCallback(Callback* callback)
{
    if (callback != nullptr)
        callback->Delete();
}
} // namespace

std::int32_t MapPriority(std::int32_t priority)
{
    static constexpr std::int32_t kMap[] = {
        platform::kThreadPriorityIdle,         platform::kThreadPriorityLowest,
        platform::kThreadPriorityBelowNormal,  platform::kThreadPriorityNormal,
        platform::kThreadPriorityAboveNormal,  platform::kThreadPriorityHighest,
        platform::kThreadPriorityTimeCritical,
    };
    if (priority < 0 || priority > kPriorityTimeCritical)
        return platform::kThreadPriorityNormal;
    return kMap[priority];
}

std::uint32_t EffectiveStackSize(std::uint32_t stackSize)
{
    return stackSize < kMinimumStackSize ? kMinimumStackSize : stackSize;
}

impl::ThreadHandle::~ThreadHandle()
{
    if (thread != nullptr)
    {
        platform::Thread::Close(thread);
        thread = nullptr;
    }
}

Thread::Thread()
{
    Initialize();
}

Thread::~Thread()
{
    if (m_handle != nullptr)
    {
        m_handle->Release();
        m_handle = nullptr;
    }
    Finalize();
}

Result Thread::Start(const StartParameters& parameters)
{
    Callback* const callback = parameters.callback;
    if (m_handle != nullptr)
    {
        DeleteCallback(callback);
        return result::kInvalidState;
    }
    void* handleBlock =
        heap::Allocate(heap::kDefaultHeap, sizeof(impl::ThreadHandle), alignof(impl::ThreadHandle));
    if (handleBlock == nullptr)
    {
        DeleteCallback(callback);
        return result::kOutOfMemory;
    }
    auto* handle = new (handleBlock) impl::ThreadHandle();
    StartRecord* record = MakeStartRecord(parameters.name, callback, this, handle);
    if (record == nullptr)
    {
        DeleteCallback(callback);
        handle->Release();
        return result::kOutOfMemory;
    }
    AddRef();
    handle->AddRef();

    platform::Thread* system =
        platform::Thread::CreateSuspended(&Entry, record, EffectiveStackSize(parameters.stackSize));
    if (system == nullptr)
    {
        FreeStartRecord(record);
        Release();
        handle->Release();
        handle->Release();
        DeleteCallback(callback);
        return result::kOutOfMemory;
    }
    handle->thread = system;
    g_running.fetch_add(1, std::memory_order_acq_rel);

    if (parameters.affinityMask != 0)
    {
        const std::uint64_t mask = parameters.affinityMask & platform::ProcessAffinityMask();
        if (mask != 0)
            system->SetAffinity(mask);
    }
    system->SetPriority(MapPriority(parameters.priority));
    // Named before it runs, so the name is in place from its first instruction.
    if (!parameters.name.empty())
        system->SetName(parameters.name.c_str());
    m_handle = handle;
    system->Resume();
    return result::kOk;
}

Result Thread::Join(std::uint64_t* result)
{
    if (m_handle == nullptr)
        return result::kInvalidState;
    platform::Thread* system = m_handle->thread;
    // Waiting for oneself would never end.
    if (system->Id() == platform::CurrentThreadId())
        return result::kInvalidState;
    for (;;)
    {
        const platform::WaitResult wait = system->Join(platform::kInfinite);
        if (wait == platform::WaitResult::Signalled)
            break;
        if (wait == platform::WaitResult::Failed)
            return result::kInvalidState;
    }
    if (result != nullptr)
        *result = m_handle->exitResult;
    m_handle->Release();
    m_handle = nullptr;
    return result::kOk;
}

std::uint32_t Thread::GetThreadId() const
{
    return m_handle != nullptr ? m_handle->thread->Id() : 0;
}

platform::Thread* Thread::GetPlatformThread() const
{
    return m_handle != nullptr ? m_handle->thread : nullptr;
}

Result Initialize()
{
    if (g_startCount.fetch_add(1, std::memory_order_acq_rel) != 0)
        return result::kAlreadyStarted;
    heap::Initialize();
    // A first start while threads of an earlier start still run is reported; their count is kept,
    // since clearing it would let the next end stop waiting for them.
    if (g_running.load(std::memory_order_acquire) != 0)
        return result::kInvalidState;
    return result::kOk;
}

Result Finalize()
{
    std::int32_t count = g_startCount.load(std::memory_order_acquire);
    do
    {
        if (count <= 0)
            return result::kNotStarted;
    } while (!g_startCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel));
    if (count != 1)
        return result::kOk;

    const std::int32_t self = t_countedAsRunning ? 1 : 0;
    while (g_running.load(std::memory_order_acquire) > self)
    {
        // Bounded waits: the count is checked again even if a signal was folded into another.
        if (platform::Event* event = ExitEvent())
            event->Wait(50);
        else
            platform::Sleep(1);
    }
    heap::Finalize();
    return result::kOk;
}

bool PushChange(std::uint8_t* flags, void** link, void** head, void* record)
{
    if ((__atomic_fetch_or(flags, kChangeQueued, __ATOMIC_ACQ_REL) & kChangeQueued) != 0)
        return false;
    void* previous = __atomic_load_n(head, __ATOMIC_ACQUIRE);
    do
    {
        __atomic_store_n(link, previous, __ATOMIC_RELAXED);
    } while (!__atomic_compare_exchange_n(head, &previous, record, true, __ATOMIC_RELEASE, __ATOMIC_ACQUIRE));
    return true;
}

namespace impl
{
std::int32_t GetRunningCount()
{
    return g_running.load(std::memory_order_acquire);
}

std::int32_t GetLibraryStartCount()
{
    return g_startCount.load(std::memory_order_acquire);
}
} // namespace impl
} // namespace thread
} // namespace vorta
