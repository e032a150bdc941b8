#include "Game/match/registry/ClockSpeedUp.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/support/MatchState.h"

#include <gtest/gtest.h>

namespace match_test
{
namespace
{
class ClockSpeedUp : public MatchStateFixture
{
protected:
    void Set(std::uint32_t phase, float clock, std::uint8_t stage, std::int32_t first, std::int32_t second)
    {
        Info().phase = phase;
        Info().clock = clock;
        Info().state.setupStage = stage;
        Info().kindRecord.kind = first;
        Info().kindRecord.subKind = second;
        Publish();
    }
};

TEST_F(ClockSpeedUp, FactorsByPhaseAndCodes)
{
    struct Case
    {
        std::uint32_t phase;
        std::uint8_t stage;
        std::int32_t first, second;
        std::uint16_t speed;
    };
    for (const Case& c : {Case{1, 19, 3, 0, 80}, Case{3, 19, 3, 0, 180}, Case{5, 19, 4, 2, 20}, Case{6, 19, 4, 4, 60},
                          Case{1, 19, 5, 6, 80}, Case{1, 19, 5, 1, 60}, Case{1, 19, 4, 9, 0}, Case{1, 19, 7, 0, 0},
                          Case{1, 18, 3, 0, 0}, Case{8, 19, 3, 0, 0}, Case{2, 0, 0, 0, 0}})
    {
        Set(c.phase, 1000.0f, c.stage, c.first, c.second);
        EXPECT_EQ(match::GetClockSpeedUp(), c.speed) << c.phase << " " << c.first << " " << c.second;
    }
}

TEST_F(ClockSpeedUp, PairDuelsAndTheClockWindow)
{
    Team(1).pairs.Add(1, 3, 14);
    Info().state.flags[8] = 1;
    Set(2, 1000.0f, 0, 0, 0);
    EXPECT_EQ(match::GetClockSpeedUp(), 3) << "half time: unscaled";
    Set(3, 1000.0f, 0, 0, 0);
    EXPECT_EQ(match::GetClockSpeedUp(), 135);
    Set(3, 0.0f, 0, 0, 0);
    EXPECT_EQ(match::GetClockSpeedUp(), 0) << "a clock of 0";
    Set(3, match::GetHalfLength(false), 0, 0, 0);
    EXPECT_EQ(match::GetClockSpeedUp(), 0) << "at the half length";
    Set(5, match::GetHalfLength(false) - 1.0f, 0, 0, 0);
    EXPECT_EQ(match::GetClockSpeedUp(), 0) << "extra time has the shorter length";
    Info().addedTime = static_cast<float>(match::GetLogicFrameRate() * 360);
    Set(1, 1000.0f, 0, 0, 0);
    EXPECT_EQ(match::GetClockSpeedUp(), 0);
}
} // namespace
} // namespace match_test
