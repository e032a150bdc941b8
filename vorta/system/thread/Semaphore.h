#pragma once
// The framework's counting semaphore.
#include "platform/Sync.h"
#include "vorta/system/Result.h"

#include <cstdint>

namespace vorta
{
class Semaphore
{
public:
    static constexpr std::uint32_t kLargestMaximum = 0x7FFFFFFF;

    // A maximum of 0 makes no semaphore (every call answers 0x18000003); a larger maximum than
    // 0x7FFFFFFF is lowered to it; the initial count is capped at the maximum.
    Semaphore(std::uint32_t initialCount, std::uint32_t maximumCount);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;
    ~Semaphore();

    // Takes one count, waiting without limit: 0, or 0x18000001 when the wait failed.
    Result Acquire();
    // Takes one count, waiting up to the time-out: 0, 0x18000002 timed out, 0x18000001 failed.
    Result Acquire(std::uint32_t timeoutMs);
    // Polls: 0 acquired, 0x18000002 no count, 0x18000001 failed.
    Result TryAcquire();
    // Adds `count` counts; 0 does nothing. 0x18000001 when that would pass the maximum (the count
    // is then unchanged).
    Result Release(std::uint32_t count = 1);

    bool IsCreated() const { return m_handle != nullptr; }

private:
    platform::Semaphore* m_handle;
};
} // namespace vorta
