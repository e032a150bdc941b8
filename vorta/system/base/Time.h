#pragma once
// The framework's time base: performance-counter ticks and their conversions, and the system's
// millisecond clock. Every conversion is usable before the time base is initialised (it then
// assumes the platform counter's frequency), so no caller can divide by an unset rate.
#include <cstdint>

#include "vorta/system/Result.h"

namespace vorta
{
namespace time
{
// Counted start and end of the timer library (the first start brings up the time base and
// the calendar functions; see ServiceStart.h).
Result Initialize();
Result Finalize();

// Reads the counter frequency and raises the system timer resolution to 1 ms. Run by the
// timer library's start; safe to run again (the resolution is raised once).
void InitializeBase();
// Gives back the timer resolution InitializeBase raised. Run by the timer library's end.
void FinalizeBase();

// The performance counter; without one, the system time in milliseconds.
std::uint64_t GetTicks();
// The counter frequency, or 1000 without a counter.
std::uint64_t GetTicksPerSecond();
// Ticks per microsecond and per millisecond (frequency / 1e6 and / 1e3).
double GetTicksPerMicrosecond();
double GetTicksPerMillisecond();

// Elapsed ticks as whole microseconds and milliseconds, truncated.
std::int64_t TicksToMicroseconds(std::uint64_t ticks);
std::int64_t TicksToMilliseconds(std::uint64_t ticks);

// The value times 1000; cannot overflow.
std::uint64_t MillisecondsToMicroseconds(std::uint32_t milliseconds);

// The system's millisecond time since start-up; wraps after about 49.7 days, so compare by
// unsigned difference.
std::uint32_t GetMilliseconds();

namespace impl
{
// Sets the time base as if the system reported this counter frequency (0 = no counter).
// InitializeBase uses it with the platform's frequency; tests use it with known values.
void SetFrequency(std::uint64_t frequency);
} // namespace impl
} // namespace time
} // namespace vorta
