#pragma once
// Spin locks of the engine kernel. None of them ever sleeps except the tagged lock: they give up the
// time slice between attempts. All are constant-initialised, so locks in static storage are usable
// from any static initialiser.
#include "zeb/kernel/ErrorCode.h"

#include <atomic>
#include <cstdint>

namespace zeb
{
class SpinLock
{
public:
    // A non-zero retry flag makes a failed attempt try once more at once before yielding.
    constexpr explicit SpinLock(std::uint32_t retry = 0) : m_retry(retry) {}
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    ErrorCode TryLock(ErrorCode& result);
    ErrorCode Lock(ErrorCode& result);
    ErrorCode TryLock()
    {
        ErrorCode r;
        return TryLock(r);
    }
    void Lock()
    {
        ErrorCode r;
        Lock(r);
    }
    void Unlock();

    bool IsLocked() const { return m_word.load(std::memory_order_relaxed) != 0; }
    std::atomic<std::uint32_t>& Word() { return m_word; }

private:
    std::atomic<std::uint32_t> m_word{0}; // 0 free, 1 held
    std::uint32_t m_retry;
};

// Holds a spin lock for a scope; the release is the same exchange with 0 as SpinLock::Unlock.
class ScopedSpinLock
{
public:
    explicit ScopedSpinLock(SpinLock& lock) : m_lock(lock) { m_lock.Lock(); }
    ~ScopedSpinLock() { m_lock.Unlock(); }
    ScopedSpinLock(const ScopedSpinLock&) = delete;
    ScopedSpinLock& operator=(const ScopedSpinLock&) = delete;

private:
    SpinLock& m_lock;
};

// A spin lock its holder may take again; each Lock needs one Unlock. Results are recursion counts,
// or the negative value of kWaitFailed when the lock is held by another thread.
class RecursiveSpinLock
{
public:
    constexpr RecursiveSpinLock() = default;
    RecursiveSpinLock(const RecursiveSpinLock&) = delete;
    RecursiveSpinLock& operator=(const RecursiveSpinLock&) = delete;

    std::int32_t TryLock(std::int32_t& result);
    std::int32_t Lock(std::int32_t& result);
    // The new recursion count; kWaitFailed (negative) and no change when the caller is not the holder.
    std::int32_t Unlock(std::int32_t& result);

    std::uint32_t Owner() const { return m_owner.load(std::memory_order_relaxed); }
    std::int32_t RecursionCount() const { return m_recursion.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint32_t> m_owner{0}; // thread id of the holder, 0 when free
    std::atomic<std::int32_t> m_recursion{0};
    std::atomic<std::uint32_t> m_word{0};
};

constexpr std::int32_t kRecursiveLockBusy = static_cast<std::int32_t>(kWaitFailed);

// Reader/writer spin lock. New readers are let in while readers are inside even when a writer
// waits; a waiting writer holds back new readers only once the reader count has fallen to 0.
class RWSpinLock
{
public:
    static constexpr std::uint32_t kWriter = 0x10000;
    static constexpr std::uint32_t kWriterWaiting = 0x10000000;
    static constexpr std::uint32_t kRetryMask = 0xF;

    constexpr explicit RWSpinLock(std::uint32_t retry = 0) : m_flags(retry & kRetryMask) {}
    RWSpinLock(const RWSpinLock&) = delete;
    RWSpinLock& operator=(const RWSpinLock&) = delete;

    ErrorCode TryAcquireRead(ErrorCode& result);
    // A failure marks a writer as waiting until some writer releases the lock.
    ErrorCode TryAcquireWrite(ErrorCode& result);
    void Acquire();
    void AcquireWrite();
    // Ends either kind of hold.
    void Release();

    std::uint32_t CountWord() const { return m_count.load(std::memory_order_relaxed); }
    std::uint32_t FlagsWord() const { return m_flags.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint32_t> m_count{0}; // readers in the low 16 bits, kWriter while written
    std::atomic<std::uint32_t> m_flags;    // kWriterWaiting | retry setting
};

// Holds a reader/writer spin lock for a scope, for reading or for writing.
class ScopedRWSpinLock
{
public:
    ScopedRWSpinLock(RWSpinLock& lock, bool write) : m_lock(lock)
    {
        if (write)
            m_lock.AcquireWrite();
        else
            m_lock.Acquire();
    }
    ~ScopedRWSpinLock() { m_lock.Release(); }
    ScopedRWSpinLock(const ScopedRWSpinLock&) = delete;
    ScopedRWSpinLock& operator=(const ScopedRWSpinLock&) = delete;

private:
    RWSpinLock& m_lock;
};

// One word: 0 free, 1 held without contention, any other odd value held with contention (a
// time stamp left by a waiter, so the holder learns that someone waited).
class TaggedSpinLock
{
public:
    static constexpr std::uint32_t kSpinCount = 1000;

    constexpr TaggedSpinLock() = default;
    TaggedSpinLock(const TaggedSpinLock&) = delete;
    TaggedSpinLock& operator=(const TaggedSpinLock&) = delete;

    void Acquire();
    void Release();
    std::uint32_t Word() const { return m_word.load(std::memory_order_relaxed); }

private:
    void Wait();

    std::atomic<std::uint32_t> m_word{0};
};
} // namespace zeb
