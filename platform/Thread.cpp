#include "platform/Thread.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>

namespace platform
{
namespace
{
// Code written for the original platform relies on its default one-megabyte stack reservation,
// so no thread gets less, whatever it asks for.
constexpr std::uint32_t kMinimumStack = 1u << 20;
constexpr int kLowestNice = 19;

std::uint32_t RoundToPages(std::uint64_t size)
{
    const long page = sysconf(_SC_PAGESIZE);
    const std::uint64_t p = page > 0 ? static_cast<std::uint64_t>(page) : 4096u;
    const std::uint64_t rounded = (size + p - 1) / p * p;
    return rounded > 0xFFFFFFFFu ? 0xFFFFF000u : static_cast<std::uint32_t>(rounded);
}

// How far below the process's own scheduling a thread of this priority runs.
int NiceDelta(int priority)
{
    if (priority >= kThreadPriorityNormal)
        return 0;
    if (priority <= kThreadPriorityIdle)
        return kLowestNice;
    return -priority;
}

int ProcessNice()
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    return errno == 0 ? nice : 0;
}
} // namespace

std::uint32_t MinimumThreadStackSize()
{
    return kMinimumStack;
}

Thread* Thread::CreateSuspended(ThreadEntry entry, void* argument, std::uint32_t stackSize)
{
    if (entry == nullptr)
        return nullptr;
    Thread* thread = new (std::nothrow) Thread();
    if (thread == nullptr)
        return nullptr;
    thread->m_entry = entry;
    thread->m_argument = argument;
    thread->m_born = Event::Create(ResetKind::Manual, false);
    thread->m_resume = Event::Create(ResetKind::Manual, false);
    thread->m_ended = Event::Create(ResetKind::Manual, false);
    bool ok = thread->m_born != nullptr && thread->m_resume != nullptr && thread->m_ended != nullptr;

    pthread_attr_t attr;
    if (ok && pthread_attr_init(&attr) == 0)
    {
        const std::uint32_t stack = RoundToPages(std::max<std::uint64_t>(stackSize, kMinimumStack));
        ok = pthread_attr_setstacksize(&attr, stack) == 0 &&
             pthread_create(&thread->m_thread, &attr, &Thread::Trampoline, thread) == 0;
        pthread_attr_destroy(&attr);
    }
    else
    {
        ok = false;
    }
    if (!ok)
    {
        delete thread;
        return nullptr;
    }
    // The id is known once the new thread has run its first lines; it then waits for Resume.
    thread->m_born->Wait(kInfinite);
    return thread;
}

Thread::~Thread()
{
    Event::Destroy(m_born);
    Event::Destroy(m_resume);
    Event::Destroy(m_ended);
}

void* Thread::Trampoline(void* self)
{
    Thread* thread = static_cast<Thread*>(self);
    thread->m_id = CurrentThreadId();
    thread->m_born->Set();
    thread->m_resume->Wait(kInfinite);
    thread->m_lock.Enter();
    const bool cancelled = thread->m_cancelled;
    thread->m_lock.Leave();
    std::uint32_t code = 0;
    if (!cancelled)
        code = thread->m_entry(thread->m_argument);
    thread->m_exitCode = code;
    thread->m_ended->Set();
    thread->DropReference();
    return nullptr;
}

void Thread::DropReference()
{
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool Thread::Resume()
{
    m_lock.Enter();
    const bool first = !m_resumed && !m_cancelled;
    m_resumed = true;
    m_lock.Leave();
    if (first)
        m_resume->Set();
    return first;
}

WaitResult Thread::Join(std::uint32_t timeoutMs, std::uint32_t* exitCode)
{
    const WaitResult result = m_ended->Wait(timeoutMs);
    if (result != WaitResult::Signalled)
        return result;
    if (!m_joined.exchange(true))
        pthread_join(m_thread, nullptr);
    if (exitCode != nullptr)
        *exitCode = m_exitCode;
    return WaitResult::Signalled;
}

bool Thread::HasEnded()
{
    return m_ended->Wait(0) == WaitResult::Signalled;
}

void Thread::Close(Thread* thread)
{
    if (thread == nullptr)
        return;
    thread->m_lock.Enter();
    const bool neverResumed = !thread->m_resumed;
    if (neverResumed)
        thread->m_cancelled = true;
    thread->m_lock.Leave();
    if (neverResumed)
        thread->m_resume->Set();
    if (!thread->m_joined.exchange(true))
        pthread_detach(thread->m_thread);
    thread->DropReference();
}

void Thread::SetPriority(int priority)
{
    m_priority.store(priority, std::memory_order_relaxed);
    if (m_joined.load() || HasEnded())
        return;
    const int target = std::min(kLowestNice, ProcessNice() + NiceDelta(priority));
    // Raising back towards the process's level needs privileges we may lack; that is not an error.
    setpriority(PRIO_PROCESS, static_cast<id_t>(m_id), target);
}

int Thread::NiceValue() const
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(m_id));
    return errno == 0 ? nice : 0;
}

bool Thread::SetAffinity(std::uint64_t mask)
{
    mask &= ProcessAffinityMask();
    if (mask == 0 || m_joined.load())
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0; cpu < 64; ++cpu)
    {
        if ((mask >> cpu) & 1u)
            CPU_SET(cpu, &set);
    }
    return pthread_setaffinity_np(m_thread, sizeof(set), &set) == 0;
}

std::uint64_t Thread::Affinity() const
{
    if (m_joined.load())
        return 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (pthread_getaffinity_np(m_thread, sizeof(set), &set) != 0)
        return 0;
    std::uint64_t mask = 0;
    for (int cpu = 0; cpu < 64; ++cpu)
    {
        if (CPU_ISSET(cpu, &set))
            mask |= std::uint64_t{1} << cpu;
    }
    return mask;
}

bool Thread::SetName(const char* name)
{
    if (name == nullptr || m_joined.load())
        return false;
    char cut[16] = {};
    std::strncpy(cut, name, sizeof(cut) - 1);
    return pthread_setname_np(m_thread, cut) == 0;
}

bool Thread::GetName(char* buffer, std::uint32_t size) const
{
    if (buffer == nullptr || size == 0 || m_joined.load())
        return false;
    return pthread_getname_np(m_thread, buffer, size) == 0;
}

bool SetCurrentThreadName(const char* name)
{
    if (name == nullptr)
        return false;
    char cut[16] = {};
    std::strncpy(cut, name, sizeof(cut) - 1);
    return pthread_setname_np(pthread_self(), cut) == 0;
}

std::uint64_t ProcessAffinityMask()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(getpid(), sizeof(set), &set) != 0)
        return 1;
    std::uint64_t mask = 0;
    for (int cpu = 0; cpu < 64; ++cpu)
    {
        if (CPU_ISSET(cpu, &set))
            mask |= std::uint64_t{1} << cpu;
    }
    return mask;
}

std::uint32_t ProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(getpid(), sizeof(set), &set) != 0)
        return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<std::uint32_t>(count) : 1u;
}

void Sleep(std::uint32_t milliseconds)
{
    if (milliseconds == 0)
    {
        sched_yield();
        return;
    }
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const std::uint64_t ns =
        static_cast<std::uint64_t>(deadline.tv_nsec) + std::uint64_t{milliseconds} * 1000000u;
    deadline.tv_sec += static_cast<time_t>(ns / 1000000000u);
    deadline.tv_nsec = static_cast<long>(ns % 1000000000u);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR)
    {
    }
}

void YieldProcessor()
{
    __builtin_ia32_pause();
}
} // namespace platform
