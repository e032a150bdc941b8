#include "zeb/kernel/thread/SpinLock.h"

#include "platform/Sync.h"
#include "platform/Thread.h"

#include <sched.h>
#include <x86intrin.h>

namespace zeb
{
namespace
{
inline void GiveUpTimeSlice()
{
    sched_yield();
}

inline bool CompareExchange(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::uint32_t value)
{
    return word.compare_exchange_strong(expected, value, std::memory_order_acq_rel,
                                        std::memory_order_relaxed);
}
} // namespace

ErrorCode SpinLock::TryLock(ErrorCode& result)
{
    result = CompareExchange(m_word, 0, 1) ? kSuccess : kWaitFailed;
    return result;
}

ErrorCode SpinLock::Lock(ErrorCode& result)
{
    while (TryLock(result) != kSuccess)
    {
        if (m_retry != 0 && TryLock(result) == kSuccess)
            break;
        GiveUpTimeSlice();
    }
    result = kSuccess;
    return result;
}

void SpinLock::Unlock()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_word.exchange(0, std::memory_order_seq_cst);
}

std::int32_t RecursiveSpinLock::TryLock(std::int32_t& result)
{
    const std::uint32_t self = platform::CurrentThreadId();
    if (m_owner.load(std::memory_order_acquire) == self)
    {
        result = m_recursion.fetch_add(1, std::memory_order_relaxed) + 1;
        return result;
    }
    if (!CompareExchange(m_word, 0, 1))
    {
        result = kRecursiveLockBusy;
        return result;
    }
    m_recursion.store(1, std::memory_order_relaxed);
    m_owner.exchange(self, std::memory_order_acq_rel);
    result = 1;
    return result;
}

std::int32_t RecursiveSpinLock::Lock(std::int32_t& result)
{
    while (TryLock(result) < 0)
        GiveUpTimeSlice();
    return result;
}

std::int32_t RecursiveSpinLock::Unlock(std::int32_t& result)
{
    // Only the holder may count down; anyone else would release a lock it does not hold.
    if (m_owner.load(std::memory_order_acquire) != platform::CurrentThreadId())
    {
        result = kRecursiveLockBusy;
        return result;
    }
    const std::int32_t previous = m_recursion.fetch_sub(1, std::memory_order_acq_rel);
    if (previous == 1)
    {
        m_owner.store(0, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        m_word.exchange(0, std::memory_order_seq_cst);
    }
    result = previous - 1;
    return result;
}

ErrorCode RWSpinLock::TryAcquireRead(ErrorCode& result)
{
    const std::uint32_t previous = m_count.fetch_add(1, std::memory_order_acq_rel);
    const bool writerWaiting = (m_flags.load(std::memory_order_acquire) & kWriterWaiting) != 0;
    if (previous > 0xFFFF || (writerWaiting && previous == 0))
    {
        m_count.fetch_sub(1, std::memory_order_acq_rel);
        result = kWaitFailed;
        return result;
    }
    result = kSuccess;
    return result;
}

ErrorCode RWSpinLock::TryAcquireWrite(ErrorCode& result)
{
    if (CompareExchange(m_count, 0, kWriter))
    {
        result = kSuccess;
        return result;
    }
    m_flags.fetch_or(kWriterWaiting, std::memory_order_acq_rel);
    result = kWaitFailed;
    return result;
}

void RWSpinLock::Acquire()
{
    ErrorCode r;
    while (TryAcquireRead(r) != kSuccess)
    {
        if ((m_flags.load(std::memory_order_relaxed) & kRetryMask) != 0 && TryAcquireRead(r) == kSuccess)
            return;
        GiveUpTimeSlice();
    }
}

void RWSpinLock::AcquireWrite()
{
    ErrorCode r;
    while (TryAcquireWrite(r) != kSuccess)
    {
        if ((m_flags.load(std::memory_order_relaxed) & kRetryMask) != 0 && TryAcquireWrite(r) == kSuccess)
            return;
        GiveUpTimeSlice();
    }
}

void RWSpinLock::Release()
{
    if (m_count.load(std::memory_order_acquire) < kWriter)
    {
        m_count.fetch_sub(1, std::memory_order_acq_rel);
        return;
    }
    m_flags.fetch_and(kRetryMask, std::memory_order_acq_rel);
    m_count.fetch_and(0xFFFF, std::memory_order_acq_rel);
}

void TaggedSpinLock::Acquire()
{
    if (!CompareExchange(m_word, 0, 1))
        Wait();
}

void TaggedSpinLock::Wait()
{
    std::uint32_t word = 0;
    for (std::uint32_t i = 0; i < kSpinCount; ++i)
    {
        word = m_word.load(std::memory_order_acquire);
        if (word == 0)
            break;
        _mm_pause();
    }
    if (word == 1)
    {
        const std::uint32_t tag = static_cast<std::uint32_t>(__rdtsc() >> 7) | 1u;
        CompareExchange(m_word, 1, tag);
    }
    if (m_word.load(std::memory_order_acquire) != 0)
        platform::Sleep(0);
    while (!CompareExchange(m_word, 0, 1))
        platform::Sleep(1);
}

void TaggedSpinLock::Release()
{
    const std::uint32_t word = m_word.exchange(0, std::memory_order_seq_cst);
    // Contended releases would report the tag to a contention hook; this system has none.
    (void)word;
}
} // namespace zeb
