#pragma once
// The engine's high-resolution time counter. Until Initialize it counts milliseconds (so values
// taken by static initialisers are milliseconds); afterwards it counts the monotonic clock's
// nanoseconds. Callers never mix values from before and after.
#include <cstdint>

namespace zeb
{
using Tick = std::uint64_t;

class TimeCounter
{
public:
    // Learns the counter's frequency and returns its low 32 bits.
    static std::uint32_t Initialize();
    static Tick Now();
    // Counts per second: 1,000 until initialised.
    static std::uint64_t GetFrequency();
    static double GetSecondsPerTick();

    // The tick count nearest to `seconds` at the current frequency.
    static Tick FromSeconds(double seconds);
    static double ToSeconds(Tick ticks) { return static_cast<double>(ticks) * GetSecondsPerTick(); }
};
} // namespace zeb
