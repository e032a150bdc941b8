#pragma once
// The time-budgeted garbage-collection step the script host's collector thread runs between frames.
// It measures the interpreter's memory, decides whether the heap is under pressure (above the
// threshold, or growing faster than at the previous step), and runs incremental collection steps
// until the budget (doubled under pressure) is spent; at least one step always runs.
#include <cstdint>

struct lua_State;

namespace zeb::fs
{
// Kept with the script state; both start at 0.
struct CollectorCounters
{
    std::int32_t previousUsedKb = 0;   // memory in use after the previous step
    std::int32_t previousGrowthKb = 0; // growth between the two previous steps
};

// Seconds on any steady scale.
using CollectClock = double (*)();

constexpr std::int32_t kCollectCycleFinished = 0x1;
constexpr std::int32_t kCollectUnderPressure = 0x2;

// Runs on the thread that owns the state. A threshold of 0 or less never signals pressure by
// itself. A budget that is negative or not a finite number is taken as 0 (one step), so a bad
// setting cannot keep the collector thread from returning.
std::int32_t CollectStep(lua_State* state, CollectorCounters& counters, double budgetSeconds,
                         std::int32_t thresholdKb, CollectClock clock);
} // namespace zeb::fs
