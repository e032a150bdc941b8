#include "zeb/kernel/thread/Thread.h"

#include "platform/Sync.h"
#include "zeb/kernel/thread/SpinLock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <list>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <semaphore>
#include <sys/resource.h>
#include <unistd.h>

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
    pthread_t handle{};
    bool hasHandle = false;
    std::atomic<std::uint32_t> threadId{0};
    void* argument;
    std::uint32_t results[2] = {0, 0};
    std::atomic<std::uint32_t> references{1};
    std::binary_semaphore born{0};
    std::binary_semaphore resume{0};
};

namespace
{
SpinLock g_threadListLock;
// Built on first use and kept for the life of the process: threads in static storage may be
// destroyed after any exit-time teardown would have run.
std::list<Thread*>* g_threadList = nullptr;

void* ThreadProcedure(void* parameter)
{
    ThreadImpl* self = static_cast<ThreadImpl*>(parameter);
    self->threadId.store(platform::CurrentThreadId(), std::memory_order_release);
    self->born.release();
    self->resume.acquire();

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
    return nullptr;
}

// An unprivileged process cannot raise a thread's scheduling: only lowering is applied, as a
// higher nice value of that thread.
void ApplyPriority(std::uint32_t threadId, int priority)
{
    if (priority >= 0 || threadId == 0)
        return;
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, threadId);
    if (current == -1 && errno != 0)
        return;
    const int wanted = priority <= -15 ? 19 : std::min(19, current - 2 * priority);
    if (wanted > current)
        setpriority(PRIO_PROCESS, threadId, wanted);
}

void ApplyAffinity(pthread_t handle, std::uint32_t mask)
{
    if (mask == 0)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int bit = 0; bit < 32; ++bit)
    {
        if ((mask >> bit) & 1u)
            CPU_SET(bit, &set);
    }
    // A mask naming no processor this process may use is refused by the system; the thread then
    // keeps the process's affinity, as the call it replaces leaves it on failure.
    pthread_setaffinity_np(handle, sizeof(set), &set);
}

void SleepMilliseconds(std::uint32_t milliseconds)
{
    if (milliseconds == 0)
    {
        sched_yield();
        return;
    }
    timespec t{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR)
    {
    }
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
    if (m_impl->hasHandle)
        pthread_detach(m_impl->handle);
    m_impl->Release();
    ScopedSpinLock hold(impl::g_threadListLock);
    impl::g_threadList->remove(this);
}

ErrorCode Thread::Start(ErrorCode& result, void* argument)
{
    result = kThreadOperationFailed;
    if (m_impl == nullptr || m_impl->hasHandle)
        return result;
    const int priority = impl::MapThreadPriority(m_settings.priority);
    const std::uint32_t mask = impl::EffectiveAffinityMask(m_settings.processor, m_settings.affinity);
    if (argument != nullptr)
        m_impl->argument = argument;

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return result;
    if (m_settings.stackSize != 0)
    {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        std::size_t stack = std::max<std::size_t>(m_settings.stackSize, PTHREAD_STACK_MIN);
        stack = (stack + page - 1) / page * page;
        pthread_attr_setstacksize(&attr, stack);
    }
    m_impl->references.fetch_add(1, std::memory_order_acq_rel);
    const int created = pthread_create(&m_impl->handle, &attr, impl::ThreadProcedure, m_impl);
    pthread_attr_destroy(&attr);
    if (created != 0)
    {
        m_impl->references.fetch_sub(1, std::memory_order_acq_rel);
        return result;
    }
    m_impl->hasHandle = true;
    m_impl->born.acquire();
    impl::ApplyPriority(m_impl->threadId.load(std::memory_order_acquire), priority);
    impl::ApplyAffinity(m_impl->handle, mask);
    m_impl->resume.release();
    result = kSuccess;
    return result;
}

ErrorCode Thread::Join(ErrorCode& result, std::uint32_t* results, std::uint32_t timeoutMs)
{
    result = kThreadOperationFailed;
    if (m_impl == nullptr || !m_impl->hasHandle)
        return result;
    int joined;
    if (timeoutMs == kInfiniteWait)
    {
        joined = pthread_join(m_impl->handle, nullptr);
    }
    else
    {
        timespec deadline;
        clock_gettime(CLOCK_REALTIME, &deadline);
        deadline.tv_sec += timeoutMs / 1000;
        deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L)
        {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
        joined = pthread_timedjoin_np(m_impl->handle, nullptr, &deadline);
    }
    if (joined == ETIMEDOUT)
    {
        result = kThreadWaitTimedOut;
        return result;
    }
    if (joined != 0)
        return result;
    m_impl->hasHandle = false;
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
    return m_impl != nullptr && m_impl->hasHandle;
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
    impl::SleepMilliseconds(milliseconds);
    result = kSuccess;
    return result;
}

ErrorCode Thread::SleepMicro(ErrorCode& result, std::uint32_t microseconds)
{
    impl::SleepMilliseconds(impl::MicrosecondsToSleepMilliseconds(microseconds));
    result = kSuccess;
    return result;
}

ErrorCode Thread::Yield(ErrorCode& result)
{
    sched_yield();
    result = kSuccess;
    return result;
}

std::uint32_t Thread::GetCurrentThreadId()
{
    return platform::CurrentThreadId();
}
} // namespace zeb
