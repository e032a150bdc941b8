#pragma once
// Synchronisation objects of the platform layer: a recursive critical section that spins before it
// sleeps, a slim reader/writer lock, events with auto or manual reset, and counting semaphores.
// Waits take a time-out in milliseconds (kInfinite waits forever) and answer with a WaitResult.
#include <pthread.h>

#include <atomic>
#include <cstdint>

namespace platform
{
constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

enum class WaitResult
{
    Signalled,
    Timeout,
    Failed,
};

namespace detail
{
inline thread_local std::uint32_t t_threadId = 0;
std::uint32_t FetchThreadId();
} // namespace detail

// Kernel id of the calling thread (never 0).
inline std::uint32_t CurrentThreadId()
{
    const std::uint32_t id = detail::t_threadId;
    return id != 0 ? id : detail::FetchThreadId();
}

// Recursive lock on a futex word. Constant-initialisable, so one in static storage is usable by any
// static initialiser regardless of order. Enter spins up to the spin count before it sleeps.
class CriticalSection
{
public:
    constexpr explicit CriticalSection(std::uint32_t spinCount = 0) : m_spinCount(spinCount) {}
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter()
    {
        const std::uint32_t self = CurrentThreadId();
        if (m_owner.load(std::memory_order_relaxed) == self)
        {
            ++m_recursion;
            return;
        }
        std::uint32_t expected = 0;
        if (!m_state.compare_exchange_strong(expected, 1, std::memory_order_acquire,
                                             std::memory_order_relaxed))
            Acquire();
        m_owner.store(self, std::memory_order_relaxed);
        m_recursion = 1;
    }
    bool TryEnter();
    // False (and nothing changes) when the calling thread does not own the section.
    bool Leave()
    {
        if (m_owner.load(std::memory_order_relaxed) != CurrentThreadId())
            return false;
        if (--m_recursion != 0)
            return true;
        m_owner.store(0, std::memory_order_relaxed);
        if (m_state.exchange(0, std::memory_order_release) == 2)
            WakeOne();
        return true;
    }

    void SetSpinCount(std::uint32_t spinCount) { m_spinCount.store(spinCount, std::memory_order_relaxed); }
    std::uint32_t SpinCount() const { return m_spinCount.load(std::memory_order_relaxed); }
    bool IsOwnedByCurrentThread() const;
    std::uint32_t RecursionCount() const { return m_recursion; }

private:
    void Acquire();
    void WakeOne();

    std::atomic<std::uint32_t> m_state{0}; // 0 free, 1 held, 2 held with sleepers
    std::atomic<std::uint32_t> m_owner{0}; // kernel thread id of the holder
    std::uint32_t m_recursion = 0;         // touched only by the holder
    std::atomic<std::uint32_t> m_spinCount;
};

// Non-recursive reader/writer lock; waiting writers hold back new readers so writers never starve.
class RwLock
{
public:
    RwLock() = default;
    RwLock(const RwLock&) = delete;
    RwLock& operator=(const RwLock&) = delete;
    ~RwLock();

    void LockShared();
    bool TryLockShared();
    void UnlockShared();
    void LockExclusive();
    bool TryLockExclusive();
    void UnlockExclusive();

private:
    pthread_rwlock_t m_lock = PTHREAD_RWLOCK_WRITER_NONRECURSIVE_INITIALIZER_NP;
};

enum class ResetKind
{
    Auto,   // a successful wait clears the event; one Set releases one waiter
    Manual, // stays set until Reset; Set releases every waiter
};

class Event
{
public:
    // Null when the system objects cannot be made.
    static Event* Create(ResetKind kind, bool initiallySet);
    static void Destroy(Event* event);

    void Set();
    void Reset();
    WaitResult Wait(std::uint32_t timeoutMs);
    bool IsManualReset() const { return m_manual; }

private:
    Event() = default;
    ~Event();

    pthread_mutex_t m_mutex;
    pthread_cond_t m_cond;
    bool m_manual = false;
    bool m_set = false;
};

class Semaphore
{
public:
    // Null when the counts are impossible (maximum 0 or above 0x7FFFFFFF, initial above maximum)
    // or the system objects cannot be made.
    static Semaphore* Create(std::uint32_t initialCount, std::uint32_t maximumCount);
    static void Destroy(Semaphore* semaphore);

    // Takes one count, waiting up to the time-out for one to be released.
    WaitResult Wait(std::uint32_t timeoutMs);
    // Adds `count` counts. False, and the count is unchanged, when that would pass the maximum or
    // count is 0. `previous` (may be null) receives the count before the release.
    bool Release(std::uint32_t count, std::uint32_t* previous = nullptr);
    std::uint32_t Count();

private:
    Semaphore() = default;
    ~Semaphore();

    pthread_mutex_t m_mutex;
    pthread_cond_t m_cond;
    std::uint32_t m_count = 0;
    std::uint32_t m_maximum = 0;
};
} // namespace platform
