#pragma once
// The heaps' own lock: a short spin, then a futex wait. It lives here, not in the thread
// library, because the heaps must work before anything else in the process has started
// (static initialisers allocate) and must never allocate themselves.
#include <atomic>
#include <cstdint>

namespace vorta
{
namespace heap
{
namespace detail
{
class HeapLock
{
public:
    constexpr HeapLock() = default;
    HeapLock(const HeapLock&) = delete;
    HeapLock& operator=(const HeapLock&) = delete;

    void Lock()
    {
        std::uint32_t expected = 0;
        if (!state_.compare_exchange_strong(expected, 1, std::memory_order_acquire,
                                            std::memory_order_relaxed))
        {
            LockSlow();
        }
    }

    bool TryLock()
    {
        std::uint32_t expected = 0;
        return state_.compare_exchange_strong(expected, 1, std::memory_order_acquire,
                                              std::memory_order_relaxed);
    }

    void Unlock()
    {
        if (state_.exchange(0, std::memory_order_release) == 2)
        {
            WakeOne();
        }
    }

private:
    void LockSlow();
    void WakeOne();

    // 0 free, 1 held, 2 held with sleepers.
    std::atomic<std::uint32_t> state_{0};
};

class HeapLockGuard
{
public:
    explicit HeapLockGuard(HeapLock& lock, bool enabled = true) : lock_(enabled ? &lock : nullptr)
    {
        if (lock_ != nullptr)
        {
            lock_->Lock();
        }
    }
    ~HeapLockGuard()
    {
        if (lock_ != nullptr)
        {
            lock_->Unlock();
        }
    }
    HeapLockGuard(const HeapLockGuard&) = delete;
    HeapLockGuard& operator=(const HeapLockGuard&) = delete;

private:
    HeapLock* lock_;
};
} // namespace detail
} // namespace heap
} // namespace vorta
