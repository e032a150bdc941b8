#include "platform/Sync.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <new>

namespace platform
{
namespace
{
void FutexWait(std::atomic<std::uint32_t>* word, std::uint32_t expected)
{
    // EAGAIN (the word changed) and EINTR both just send the caller round its loop again.
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr,
            0);
}

void FutexWakeOne(std::atomic<std::uint32_t>* word)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

inline void CpuRelax()
{
    __builtin_ia32_pause();
}

timespec DeadlineAfter(std::uint32_t timeoutMs)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::int64_t ns =
        static_cast<std::int64_t>(now.tv_nsec) + static_cast<std::int64_t>(timeoutMs % 1000) * 1000000;
    timespec deadline{};
    deadline.tv_sec =
        now.tv_sec + static_cast<time_t>(timeoutMs / 1000) + static_cast<time_t>(ns / 1000000000);
    deadline.tv_nsec = static_cast<long>(ns % 1000000000);
    return deadline;
}

// Mutex and monotonic condition variable shared by events and semaphores.
bool InitMutexAndCond(pthread_mutex_t* mutex, pthread_cond_t* cond)
{
    if (pthread_mutex_init(mutex, nullptr) != 0)
        return false;
    pthread_condattr_t attr;
    bool ok = pthread_condattr_init(&attr) == 0;
    ok = ok && pthread_condattr_setclock(&attr, CLOCK_MONOTONIC) == 0 && pthread_cond_init(cond, &attr) == 0;
    pthread_condattr_destroy(&attr);
    if (!ok)
        pthread_mutex_destroy(mutex);
    return ok;
}

// Waits on `cond` until `ready()` holds or the time-out passes; the mutex is held on entry and exit.
template <typename Ready>
WaitResult WaitUntil(pthread_mutex_t* mutex, pthread_cond_t* cond, std::uint32_t timeoutMs, Ready ready)
{
    if (ready())
        return WaitResult::Signalled;
    if (timeoutMs == 0)
        return WaitResult::Timeout;
    if (timeoutMs == kInfinite)
    {
        while (!ready())
        {
            if (pthread_cond_wait(cond, mutex) != 0)
                return WaitResult::Failed;
        }
        return WaitResult::Signalled;
    }
    const timespec deadline = DeadlineAfter(timeoutMs);
    while (!ready())
    {
        const int rc = pthread_cond_timedwait(cond, mutex, &deadline);
        if (rc == ETIMEDOUT)
            return ready() ? WaitResult::Signalled : WaitResult::Timeout;
        if (rc != 0)
            return WaitResult::Failed;
    }
    return WaitResult::Signalled;
}
} // namespace

std::uint32_t detail::FetchThreadId()
{
    // A forked child's only thread has a new id: forget the parent's.
    static const bool forkHook = pthread_atfork(nullptr, nullptr, [] { detail::t_threadId = 0; }) == 0;
    (void)forkHook;
    t_threadId = static_cast<std::uint32_t>(syscall(SYS_gettid));
    return t_threadId;
}

// ---------------------------------------------------------------------------------------------
// CriticalSection

bool CriticalSection::IsOwnedByCurrentThread() const
{
    return m_owner.load(std::memory_order_relaxed) == CurrentThreadId();
}

void CriticalSection::Acquire()
{
    std::uint32_t expected = 0;
    if (m_state.compare_exchange_strong(expected, 1, std::memory_order_acquire))
        return;
    // Spin while the holder is likely to leave soon; only free-looking words are tried. Once
    // others sleep on the word the lock is handed along a queue and spinning only burns time.
    for (std::uint32_t spin = SpinCount(); spin != 0; --spin)
    {
        CpuRelax();
        const std::uint32_t state = m_state.load(std::memory_order_relaxed);
        if (state == 2)
            break;
        if (state == 0)
        {
            expected = 0;
            if (m_state.compare_exchange_strong(expected, 1, std::memory_order_acquire))
                return;
        }
    }
    // Mark the word contended and sleep until a leave hands it over.
    while (m_state.exchange(2, std::memory_order_acquire) != 0)
        FutexWait(&m_state, 2);
}

bool CriticalSection::TryEnter()
{
    const std::uint32_t self = CurrentThreadId();
    if (m_owner.load(std::memory_order_relaxed) == self)
    {
        ++m_recursion;
        return true;
    }
    std::uint32_t expected = 0;
    if (!m_state.compare_exchange_strong(expected, 1, std::memory_order_acquire))
        return false;
    m_owner.store(self, std::memory_order_relaxed);
    m_recursion = 1;
    return true;
}

void CriticalSection::WakeOne()
{
    FutexWakeOne(&m_state);
}

// ---------------------------------------------------------------------------------------------
// RwLock

RwLock::~RwLock()
{
    pthread_rwlock_destroy(&m_lock);
}

void RwLock::LockShared()
{
    while (pthread_rwlock_rdlock(&m_lock) == EAGAIN) // reader count saturated: let some leave
        sched_yield();
}

bool RwLock::TryLockShared()
{
    return pthread_rwlock_tryrdlock(&m_lock) == 0;
}

void RwLock::UnlockShared()
{
    pthread_rwlock_unlock(&m_lock);
}

void RwLock::LockExclusive()
{
    pthread_rwlock_wrlock(&m_lock);
}

bool RwLock::TryLockExclusive()
{
    return pthread_rwlock_trywrlock(&m_lock) == 0;
}

void RwLock::UnlockExclusive()
{
    pthread_rwlock_unlock(&m_lock);
}

// ---------------------------------------------------------------------------------------------
// Event

Event* Event::Create(ResetKind kind, bool initiallySet)
{
    Event* event = new (std::nothrow) Event();
    if (event == nullptr)
        return nullptr;
    if (!InitMutexAndCond(&event->m_mutex, &event->m_cond))
    {
        ::operator delete(event);
        return nullptr;
    }
    event->m_manual = kind == ResetKind::Manual;
    event->m_set = initiallySet;
    return event;
}

void Event::Destroy(Event* event)
{
    delete event;
}

Event::~Event()
{
    pthread_cond_destroy(&m_cond);
    pthread_mutex_destroy(&m_mutex);
}

void Event::Set()
{
    pthread_mutex_lock(&m_mutex);
    m_set = true;
    if (m_manual)
        pthread_cond_broadcast(&m_cond);
    else
        pthread_cond_signal(&m_cond);
    pthread_mutex_unlock(&m_mutex);
}

void Event::Reset()
{
    pthread_mutex_lock(&m_mutex);
    m_set = false;
    pthread_mutex_unlock(&m_mutex);
}

WaitResult Event::Wait(std::uint32_t timeoutMs)
{
    pthread_mutex_lock(&m_mutex);
    const WaitResult result = WaitUntil(&m_mutex, &m_cond, timeoutMs, [this] { return m_set; });
    if (result == WaitResult::Signalled && !m_manual)
        m_set = false;
    pthread_mutex_unlock(&m_mutex);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Semaphore

Semaphore* Semaphore::Create(std::uint32_t initialCount, std::uint32_t maximumCount)
{
    if (maximumCount == 0 || maximumCount > 0x7FFFFFFFu || initialCount > maximumCount)
        return nullptr;
    Semaphore* semaphore = new (std::nothrow) Semaphore();
    if (semaphore == nullptr)
        return nullptr;
    if (!InitMutexAndCond(&semaphore->m_mutex, &semaphore->m_cond))
    {
        ::operator delete(semaphore);
        return nullptr;
    }
    semaphore->m_count = initialCount;
    semaphore->m_maximum = maximumCount;
    return semaphore;
}

void Semaphore::Destroy(Semaphore* semaphore)
{
    delete semaphore;
}

Semaphore::~Semaphore()
{
    pthread_cond_destroy(&m_cond);
    pthread_mutex_destroy(&m_mutex);
}

WaitResult Semaphore::Wait(std::uint32_t timeoutMs)
{
    pthread_mutex_lock(&m_mutex);
    const WaitResult result = WaitUntil(&m_mutex, &m_cond, timeoutMs, [this] { return m_count != 0; });
    if (result == WaitResult::Signalled)
        --m_count;
    pthread_mutex_unlock(&m_mutex);
    return result;
}

bool Semaphore::Release(std::uint32_t count, std::uint32_t* previous)
{
    pthread_mutex_lock(&m_mutex);
    const std::uint32_t before = m_count;
    const bool ok = count != 0 && count <= m_maximum - m_count;
    if (ok)
    {
        m_count += count;
        if (count == 1)
            pthread_cond_signal(&m_cond);
        else
            pthread_cond_broadcast(&m_cond);
    }
    pthread_mutex_unlock(&m_mutex);
    if (previous != nullptr)
        *previous = before;
    return ok;
}

std::uint32_t Semaphore::Count()
{
    pthread_mutex_lock(&m_mutex);
    const std::uint32_t count = m_count;
    pthread_mutex_unlock(&m_mutex);
    return count;
}
} // namespace platform
