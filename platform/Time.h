#pragma once
// Time in the narrow form the framework needs: a high-resolution counter with its frequency,
// a 32-bit millisecond clock, the multimedia timer period and sleeping. The counter is
// CLOCK_MONOTONIC in nanoseconds, so it never runs backwards and never wraps in practice.
#include <cstdint>

namespace platform
{
namespace time
{
// Ticks of the high-resolution counter per second. Constant for the life of the process.
inline constexpr std::uint64_t kCounterFrequency = 1000000000ull;

// The high-resolution counter: nanoseconds of CLOCK_MONOTONIC.
std::uint64_t Counter();

// kCounterFrequency; a function so callers read it the way they read the counter.
std::uint64_t CounterFrequency();

// Milliseconds of CLOCK_MONOTONIC truncated to 32 bits: it wraps after about 49.7 days,
// so callers compare times by unsigned difference.
std::uint32_t Milliseconds();

// The timer period. Linux sleeps with a resolution far finer than a millisecond whatever is
// asked, so a request changes nothing but is recorded: the period in force is the smallest
// one still requested (0 when none is). Begin and end pair up as nested requests; an end
// without a matching begin is refused.
bool BeginTimerPeriod(std::uint32_t milliseconds);
bool EndTimerPeriod(std::uint32_t milliseconds);
std::uint32_t CurrentTimerPeriod();

// Sleeps at least the given time (restarting after signals). 0 yields the processor.
void Sleep(std::uint32_t milliseconds);
void SleepMicroseconds(std::uint64_t microseconds);
} // namespace time
} // namespace platform
