#include "zeb/fs/script/CollectStep.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

using namespace zeb::fs;

namespace
{
// A clock that moves by one tick every time it is read and records the collector's pause and step
// multiplier at each reading (setting one returns the one before), so a test sees how many steps ran
// and with which settings.
constexpr double kTick = 1.0 / 1024.0;
int g_reads = 0;
lua_State* g_watched = nullptr;
std::vector<int> g_pauses;
std::vector<int> g_multipliers;

double StepClock()
{
    if (g_watched != nullptr)
    {
        const int pause = lua_gc(g_watched, LUA_GCSETPAUSE, 0);
        lua_gc(g_watched, LUA_GCSETPAUSE, pause);
        g_pauses.push_back(pause);
        const int multiplier = lua_gc(g_watched, LUA_GCSETSTEPMUL, 0);
        lua_gc(g_watched, LUA_GCSETSTEPMUL, multiplier);
        g_multipliers.push_back(multiplier);
    }
    return kTick * g_reads++;
}

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class CollectStepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lua = luaL_newstate();
        ASSERT_NE(lua, nullptr);
        luaL_openlibs(lua);
        g_reads = 0;
        g_watched = nullptr;
        g_pauses.clear();
        g_multipliers.clear();
    }
    void TearDown() override
    {
        g_watched = nullptr;
        lua_close(lua);
    }

    // Leaves `tables` tables reachable from a global, or drops them to garbage with `keep` false.
    void Allocate(int tables, bool keep)
    {
        lua_newtable(lua);
        for (int i = 1; i <= tables; ++i)
        {
            lua_newtable(lua);
            lua_pushinteger(lua, i);
            lua_setfield(lua, -2, "value");
            lua_rawseti(lua, -2, i);
        }
        if (keep)
            lua_setglobal(lua, "kept");
        else
            lua_pop(lua, 1);
    }

    int Steps() const { return g_reads - 1; }

    lua_State* lua = nullptr;
};
} // namespace

TEST_F(CollectStepTest, ZeroBudgetRunsExactlyOneStep)
{
    CollectorCounters counters;
    CollectStep(lua, counters, 0.0, 0, &StepClock);
    EXPECT_EQ(Steps(), 1);

    // A budget that is not a usable number is taken as 0 rather than never ending.
    for (double budget :
         {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        g_reads = 0;
        CollectStep(lua, counters, budget, 0, &StepClock);
        EXPECT_EQ(Steps(), 1) << budget;
    }
}

TEST_F(CollectStepTest, BudgetSetsTheStepsAndPressureDoublesIt)
{
    g_watched = lua;
    CollectorCounters counters;
    EXPECT_EQ(CollectStep(lua, counters, 8 * kTick, 0, &StepClock) & kCollectUnderPressure, 0);
    EXPECT_EQ(Steps(), 8);
    // The settings while the steps run (the first reading comes before they are made).
    ASSERT_EQ(g_multipliers.size(), 9u);
    EXPECT_EQ(g_multipliers.back(), 200);
    EXPECT_EQ(g_pauses.back(), 100);

    g_reads = 0;
    g_pauses.clear();
    g_multipliers.clear();
    // A threshold of 1 KB is below any interpreter's memory.
    EXPECT_NE(CollectStep(lua, counters, 8 * kTick, 1, &StepClock) & kCollectUnderPressure, 0);
    EXPECT_EQ(Steps(), 16);
    EXPECT_EQ(g_multipliers.back(), 300);
    EXPECT_EQ(g_pauses.back(), 100);

    // Between steps the interpreter's own settings are back.
    EXPECT_EQ(lua_gc(lua, LUA_GCSETPAUSE, 200), 200);
    EXPECT_EQ(lua_gc(lua, LUA_GCSETSTEPMUL, 90), 90);
}

TEST_F(CollectStepTest, WithoutThresholdOnlyFasterGrowthIsPressure)
{
    CollectorCounters counters;
    // The first step measures from 0 with no growth before it: never pressure.
    EXPECT_EQ(CollectStep(lua, counters, 0.0, 0, &StepClock) & kCollectUnderPressure, 0);
    EXPECT_GT(counters.previousUsedKb, 0);
    EXPECT_EQ(counters.previousUsedKb, lua_gc(lua, LUA_GCCOUNT, 0));

    struct Case
    {
        std::int32_t growth;         // since the previous measurement
        std::int32_t previousGrowth; // between the two before
        bool pressure;
    };
    const Case cases[] = {
        {50, 10, true}, {11, 10, true},  {10, 10, false}, {5, 10, false},
        {50, 0, false}, {50, -3, false}, {-5, 10, false},
    };
    for (const Case& c : cases)
    {
        const std::int32_t used = lua_gc(lua, LUA_GCCOUNT, 0);
        counters.previousUsedKb = used - c.growth;
        counters.previousGrowthKb = c.previousGrowth;
        const bool pressure = (CollectStep(lua, counters, 0.0, 0, &StepClock) & kCollectUnderPressure) != 0;
        EXPECT_EQ(pressure, c.pressure) << c.growth << " after " << c.previousGrowth;
        EXPECT_EQ(counters.previousGrowthKb, c.growth);
        EXPECT_EQ(counters.previousUsedKb, lua_gc(lua, LUA_GCCOUNT, 0));
    }
}

TEST_F(CollectStepTest, ReportsAFinishedCycleAndFreesGarbage)
{
    CollectorCounters counters;
    CollectStep(lua, counters, 0.0, 0, &StepClock);
    Allocate(20000, false);
    const int withGarbage = lua_gc(lua, LUA_GCCOUNT, 0);

    // Enough steps on the tick clock to go round a cycle of a small heap.
    bool finished = false;
    for (int round = 0; round < 50 && !finished; ++round)
    {
        g_reads = 0;
        finished = (CollectStep(lua, counters, 256 * kTick, 0, &StepClock) & kCollectCycleFinished) != 0;
    }
    EXPECT_TRUE(finished);
    EXPECT_LT(lua_gc(lua, LUA_GCCOUNT, 0), withGarbage);
    EXPECT_EQ(counters.previousUsedKb, lua_gc(lua, LUA_GCCOUNT, 0));
}

TEST_F(CollectStepTest, RealClockBudgetEnds)
{
    CollectorCounters counters;
    Allocate(5000, false);
    const double start = SteadySeconds();
    CollectStep(lua, counters, 0.002, 0, &SteadySeconds);
    // Generous: the step stops at its deadline plus one collection step.
    EXPECT_LT(SteadySeconds() - start, 2.0);
}

TEST(CollectStepArgumentsTest, NullStateOrClockDoesNothing)
{
    CollectorCounters counters{5, 6};
    EXPECT_EQ(CollectStep(nullptr, counters, 1.0, 1, &StepClock), 0);
    lua_State* lua = luaL_newstate();
    EXPECT_EQ(CollectStep(lua, counters, 1.0, 1, nullptr), 0);
    lua_close(lua);
    EXPECT_EQ(counters.previousUsedKb, 5);
    EXPECT_EQ(counters.previousGrowthKb, 6);
}
