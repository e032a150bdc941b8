#include "vorta/system/base/Time.h"

#include <atomic>
#include <limits>

#include "platform/Time.h"

namespace vorta
{
namespace time
{
namespace
{
// Ticks per second in use for conversions: never 0.
std::atomic<std::uint64_t> g_frequency{platform::time::kCounterFrequency};
std::atomic<bool> g_hasCounter{true};
std::atomic<bool> g_periodRaised{false};
// Whole ticks per microsecond and per millisecond, or 0 when the frequency is not a multiple:
// the common case then needs one 64-bit division.
std::atomic<std::uint64_t> g_wholeTicksPerMicrosecond{platform::time::kCounterFrequency / 1000000ull};
std::atomic<std::uint64_t> g_wholeTicksPerMillisecond{platform::time::kCounterFrequency / 1000ull};

// ticks * unitsPerSecond / frequency, exact and truncated; saturates instead of wrapping.
std::int64_t Scale(std::uint64_t ticks, std::uint64_t unitsPerSecond, std::uint64_t wholeTicksPerUnit)
{
    if (wholeTicksPerUnit != 0)
    {
        const std::uint64_t units = ticks / wholeTicksPerUnit;
        return units > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(units);
    }
    const unsigned __int128 scaled =
        static_cast<unsigned __int128>(ticks) * unitsPerSecond / g_frequency.load(std::memory_order_relaxed);
    constexpr auto kMax = static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max());
    return scaled > kMax ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(scaled);
}
} // namespace

namespace impl
{
void SetFrequency(std::uint64_t frequency)
{
    g_hasCounter.store(frequency != 0, std::memory_order_relaxed);
    const std::uint64_t effective = frequency != 0 ? frequency : 1000;
    g_frequency.store(effective, std::memory_order_relaxed);
    g_wholeTicksPerMicrosecond.store(effective % 1000000ull == 0 ? effective / 1000000ull : 0,
                                     std::memory_order_relaxed);
    g_wholeTicksPerMillisecond.store(effective % 1000ull == 0 ? effective / 1000ull : 0,
                                     std::memory_order_relaxed);
}
} // namespace impl

void InitializeBase()
{
    impl::SetFrequency(platform::time::CounterFrequency());
    if (!g_periodRaised.exchange(true))
        platform::time::BeginTimerPeriod(1);
}

void FinalizeBase()
{
    if (g_periodRaised.exchange(false))
        platform::time::EndTimerPeriod(1);
}

std::uint64_t GetTicks()
{
    if (g_hasCounter.load(std::memory_order_relaxed))
        return platform::time::Counter();
    return platform::time::Milliseconds();
}

std::uint64_t GetTicksPerSecond()
{
    return g_frequency.load(std::memory_order_relaxed);
}

double GetTicksPerMicrosecond()
{
    return static_cast<double>(GetTicksPerSecond()) / 1000000.0;
}

double GetTicksPerMillisecond()
{
    return static_cast<double>(GetTicksPerSecond()) / 1000.0;
}

// Exact integer scaling rather than division by a rounded ticks-per-unit rate: a counter
// slower than 1 MHz would otherwise round its rate to 0 and report ticks as microseconds.
std::int64_t TicksToMicroseconds(std::uint64_t ticks)
{
    return Scale(ticks, 1000000ull, g_wholeTicksPerMicrosecond.load(std::memory_order_relaxed));
}

std::int64_t TicksToMilliseconds(std::uint64_t ticks)
{
    return Scale(ticks, 1000ull, g_wholeTicksPerMillisecond.load(std::memory_order_relaxed));
}

std::uint64_t MillisecondsToMicroseconds(std::uint32_t milliseconds)
{
    return static_cast<std::uint64_t>(milliseconds) * 1000ull;
}

std::uint32_t GetMilliseconds()
{
    return platform::time::Milliseconds();
}
} // namespace time
} // namespace vorta
