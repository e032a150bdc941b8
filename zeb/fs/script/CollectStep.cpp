#include "zeb/fs/script/CollectStep.h"

#include <lua.hpp>

#include <cmath>

namespace zeb::fs
{
namespace
{
constexpr int kStepPause = 100;
constexpr int kStepMultiplier = 200;
constexpr int kPressureStepMultiplier = 300;
// The interpreter's own settings between steps.
constexpr int kIdlePause = 200;
constexpr int kIdleStepMultiplier = 90;
} // namespace

std::int32_t CollectStep(lua_State* state, CollectorCounters& counters, double budgetSeconds,
                         std::int32_t thresholdKb, CollectClock clock)
{
    if (state == nullptr || clock == nullptr)
        return 0;
    if (!std::isfinite(budgetSeconds) || budgetSeconds < 0.0)
        budgetSeconds = 0.0;

    const double now = clock();
    const std::int32_t used = lua_gc(state, LUA_GCCOUNT, 0);

    bool pressure = thresholdKb > 0 && used > thresholdKb;
    const std::int32_t growth = used - counters.previousUsedKb;
    if (!pressure && counters.previousGrowthKb > 0 && growth > counters.previousGrowthKb)
        pressure = true;
    counters.previousGrowthKb = growth;
    counters.previousUsedKb = used;

    lua_gc(state, LUA_GCSETPAUSE, kStepPause);
    if (pressure)
    {
        lua_gc(state, LUA_GCSETSTEPMUL, kPressureStepMultiplier);
        budgetSeconds *= 2.0;
    }
    else
    {
        lua_gc(state, LUA_GCSETSTEPMUL, kStepMultiplier);
    }

    const double deadline = now + budgetSeconds;
    bool cycleFinished = false;
    do
    {
        if (lua_gc(state, LUA_GCSTEP, 0) != 0)
            cycleFinished = true;
    } while (clock() < deadline);

    counters.previousUsedKb = lua_gc(state, LUA_GCCOUNT, 0);
    lua_gc(state, LUA_GCSETPAUSE, kIdlePause);
    lua_gc(state, LUA_GCSETSTEPMUL, kIdleStepMultiplier);
    return (cycleFinished ? kCollectCycleFinished : 0) | (pressure ? kCollectUnderPressure : 0);
}
} // namespace zeb::fs
