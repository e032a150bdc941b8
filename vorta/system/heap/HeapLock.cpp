#include "vorta/system/heap/HeapLock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vorta
{
namespace heap
{
namespace detail
{
namespace
{
// Allocator critical sections are short; spinning this long covers most of them.
constexpr int kSpinCount = 4000;

void FutexWait(std::atomic<std::uint32_t>* word, std::uint32_t value)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr,
            0);
}

void FutexWake(std::atomic<std::uint32_t>* word)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
} // namespace

void HeapLock::LockSlow()
{
    for (int i = 0; i < kSpinCount; ++i)
    {
        if (state_.load(std::memory_order_relaxed) == 0)
        {
            std::uint32_t expected = 0;
            if (state_.compare_exchange_weak(expected, 1, std::memory_order_acquire,
                                             std::memory_order_relaxed))
            {
                return;
            }
        }
        __builtin_ia32_pause();
    }
    // Mark the lock contended; whoever releases it must wake a sleeper.
    while (state_.exchange(2, std::memory_order_acquire) != 0)
    {
        FutexWait(&state_, 2);
    }
}

void HeapLock::WakeOne()
{
    FutexWake(&state_);
}
} // namespace detail
} // namespace heap
} // namespace vorta
