#include "zeb/kernel/time/TimeCounter.h"

#include "platform/Time.h"

#include <atomic>

namespace zeb
{
namespace
{
// Written once by Initialize; read by every thread after that.
std::atomic<std::uint64_t> g_frequency{0};
std::atomic<double> g_secondsPerTick{0.001};

std::uint64_t MonotonicNanoseconds()
{
    return platform::time::Counter();
}
} // namespace

std::uint32_t TimeCounter::Initialize()
{
    const std::uint64_t frequency = platform::time::CounterFrequency();
    g_secondsPerTick.store(frequency != 0 ? 1.0 / static_cast<double>(frequency) : 0.001,
                           std::memory_order_relaxed);
    g_frequency.store(frequency, std::memory_order_release);
    return static_cast<std::uint32_t>(frequency);
}

Tick TimeCounter::Now()
{
    if (g_frequency.load(std::memory_order_acquire) != 0)
        return MonotonicNanoseconds();
    // Without a frequency: a millisecond count that wraps at 32 bits, 0 above.
    return platform::time::Milliseconds();
}

std::uint64_t TimeCounter::GetFrequency()
{
    const std::uint64_t f = g_frequency.load(std::memory_order_acquire);
    return f != 0 ? f : 1000;
}

double TimeCounter::GetSecondsPerTick()
{
    if (g_frequency.load(std::memory_order_acquire) == 0)
        return 0.001;
    return g_secondsPerTick.load(std::memory_order_relaxed);
}

Tick TimeCounter::FromSeconds(double seconds)
{
    if (!(seconds > 0.0))
        return 0;
    return static_cast<Tick>(static_cast<double>(GetFrequency()) * seconds + 0.5);
}
} // namespace zeb
