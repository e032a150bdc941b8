#include "zeb/kernel/thread/Thread.h"

#include "platform/Sync.h"
#include "platform/Thread.h"
#include "zeb/kernel/thread/SpinLock.h"

#include <algorithm>
#include <atomic>
#include <list>
#include <new>

namespace zeb
{
namespace impl
{
// Shared between the owning Thread and the running system thread, so that a thread still finishing
// when its owner goes away never touches freed memory.
class ThreadImpl
{
public:
    ThreadImpl(ThreadSettings* s, Thread* o, ThreadEntry e, void* a)
        : settings(s), owner(o), entry(e), argument(a)
    {
    }

    void Release()
    {
        if (references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    ThreadSettings* settings;
    Thread* owner;
    ThreadEntry entry;
    platform::Thread* handle = nullptr; // null: no thread running, or joined
    std::atomic<std::uint32_t> threadId{0};
    void* argument;
    std::uint32_t results[2] = {0, 0};
    std::atomic<std::uint32_t> references{1};
};

namespace
{
SpinLock g_threadListLock;
// Built on first use and kept for the life of the process: threads in static storage may be
// destroyed after any exit-time teardown would have run.
std::list<Thread*>* g_threadList = nullptr;

std::uint32_t ThreadProcedure(void* parameter)
{
    ThreadImpl* self = static_cast<ThreadImpl*>(parameter);
    Thread* owner = self->owner;
    const ThreadSettings& settings = *self->settings;
    if (settings.startHook != nullptr)
        settings.startHook(owner);
    if (self->entry != nullptr)
        self->entry(self->argument);
    else
        owner->Run();
    if (settings.endHook != nullptr)
        settings.endHook(owner);
    self->Release();
    return 0;
}
} // namespace

int MapThreadPriority(std::uint32_t priorityNumber)
{
    if (priorityNumber >= 2500)
        return -15;
    if (priorityNumber >= 1750)
        return -2;
    if (priorityNumber >= 1250)
        return -1;
    if (priorityNumber >= 750)
        return 0;
    if (priorityNumber >= 300)
        return 1;
    if (priorityNumber >= 50)
        return 2;
    return 15;
}

std::uint32_t EffectiveAffinityMask(std::int32_t processor, std::uint32_t affinity)
{
    if (affinity != 0xFFFFFFFFu)
        return affinity;
    if (processor == -1)
        return 0;
    return 1u << (static_cast<std::uint32_t>(processor) & 31u);
}

std::uint32_t MicrosecondsToSleepMilliseconds(std::uint32_t microseconds)
{
    return std::max<std::uint32_t>(1, microseconds / 1000);
}

std::uint32_t ThreadListSize()
{
    ScopedSpinLock hold(g_threadListLock);
    return g_threadList == nullptr ? 0 : static_cast<std::uint32_t>(g_threadList->size());
}

bool ThreadListContains(const Thread* thread)
{
    ScopedSpinLock hold(g_threadListLock);
    return g_threadList != nullptr &&
           std::find(g_threadList->begin(), g_threadList->end(), thread) != g_threadList->end();
}
} // namespace impl

Thread::Thread(ThreadEntry entry, void* argument)
{
    m_impl = new (std::nothrow) impl::ThreadImpl(&m_settings, this, entry, argument);
    Register();
}

Thread::Thread()
{
    m_impl = new (std::nothrow) impl::ThreadImpl(&m_settings, this, nullptr, this);
    Register();
}

Thread::Thread(const ThreadSettings& settings) : m_settings(settings)
{
    m_impl = new (std::nothrow) impl::ThreadImpl(&m_settings, this, nullptr, this);
    Register();
}

void Thread::Register()
{
    if (m_impl == nullptr)
        return;
    ScopedSpinLock hold(impl::g_threadListLock);
    if (impl::g_threadList == nullptr)
        impl::g_threadList = new std::list<Thread*>();
    impl::g_threadList->push_back(this);
}

Thread::~Thread()
{
    if (m_impl == nullptr)
        return;
    // Callers join first; a thread still running goes on by itself and keeps its record alive.
    if (m_impl->handle != nullptr)
        platform::Thread::Close(m_impl->handle);
    m_impl->Release();
    ScopedSpinLock hold(impl::g_threadListLock);
    impl::g_threadList->remove(this);
}

ErrorCode Thread::Start(ErrorCode& result, void* argument)
{
    result = kThreadOperationFailed;
    if (m_impl == nullptr || m_impl->handle != nullptr)
        return result;
    const int priority = impl::MapThreadPriority(m_settings.priority);
    const std::uint32_t mask = impl::EffectiveAffinityMask(m_settings.processor, m_settings.affinity);
    if (argument != nullptr)
        m_impl->argument = argument;

    m_impl->references.fetch_add(1, std::memory_order_acq_rel);
    platform::Thread* handle =
        platform::Thread::CreateSuspended(impl::ThreadProcedure, m_impl, m_settings.stackSize);
    if (handle == nullptr)
    {
        m_impl->references.fetch_sub(1, std::memory_order_acq_rel);
        return result;
    }
    m_impl->handle = handle;
    m_impl->threadId.store(handle->Id(), std::memory_order_release);
    handle->SetPriority(priority);
    // A mask naming no processor this process may use is refused; the thread then keeps the
    // process's affinity, as the call it replaces leaves it on failure.
    if (mask != 0)
        handle->SetAffinity(mask);
    if (!handle->Resume())
        return result;
    result = kSuccess;
    return result;
}

ErrorCode Thread::Join(ErrorCode& result, std::uint32_t* results, std::uint32_t timeoutMs)
{
    result = kThreadOperationFailed;
    if (m_impl == nullptr || m_impl->handle == nullptr)
        return result;
    switch (m_impl->handle->Join(timeoutMs))
    {
    case platform::WaitResult::Signalled:
        break;
    case platform::WaitResult::Timeout:
        result = kThreadWaitTimedOut;
        return result;
    default:
        return result;
    }
    platform::Thread::Close(m_impl->handle);
    m_impl->handle = nullptr;
    if (results != nullptr)
    {
        results[0] = m_impl->results[0];
        results[1] = m_impl->results[1];
    }
    result = kSuccess;
    return result;
}

void Thread::SetName(const char* name)
{
    m_settings.name = name != nullptr ? name : "";
}

std::uint32_t Thread::GetThreadId() const
{
    return m_impl == nullptr ? 0 : m_impl->threadId.load(std::memory_order_acquire);
}

bool Thread::IsRunning() const
{
    return m_impl != nullptr && m_impl->handle != nullptr;
}

void Thread::SetResults(std::uint32_t first, std::uint32_t second)
{
    if (m_impl == nullptr)
        return;
    m_impl->results[0] = first;
    m_impl->results[1] = second;
}

ErrorCode Thread::Sleep(ErrorCode& result, std::uint32_t milliseconds)
{
    platform::Sleep(milliseconds);
    result = kSuccess;
    return result;
}

ErrorCode Thread::SleepMicro(ErrorCode& result, std::uint32_t microseconds)
{
    platform::Sleep(impl::MicrosecondsToSleepMilliseconds(microseconds));
    result = kSuccess;
    return result;
}

ErrorCode Thread::Yield(ErrorCode& result)
{
    platform::Sleep(0);
    result = kSuccess;
    return result;
}

std::uint32_t Thread::GetCurrentThreadId()
{
    return platform::CurrentThreadId();
}
} // namespace zeb
