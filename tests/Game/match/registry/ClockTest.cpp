#include "Game/match/registry/MatchClock.h"

#include <gtest/gtest.h>

namespace match_test
{
namespace
{
TEST(MatchClock, FramesSecondsMinutesAndDisplays)
{
    match::ResetLogicFrameRate();
    EXPECT_EQ(match::GetLogicFrameRate(), 48u);
    std::uint32_t minutes = 9, seconds = 9;
    EXPECT_EQ(match::FormatClock(162000, minutes, seconds), 45u);
    EXPECT_EQ(seconds, 0u);
    match::FormatClock(5430, minutes, seconds);
    EXPECT_EQ(minutes, 1u);
    EXPECT_EQ(seconds, 30u);
    EXPECT_EQ(match::FormatClock(-50, minutes, seconds), 0u);
    EXPECT_EQ(match::MakeClock(45, 0), 162000.0f);
    EXPECT_TRUE(match::IsHalfOver(216000, 54000, false));
    EXPECT_FALSE(match::IsHalfOver(215999, 54000, false));
    EXPECT_TRUE(match::IsHalfOver(108000, 54000, true));
    EXPECT_TRUE(match::IsClockRunning(1));
    EXPECT_FALSE(match::IsClockRunning(2));

    match::ClockDisplay display;
    match::MakeClockDisplay(display, 5430, 2);
    EXPECT_EQ(display.period, 5u);
    EXPECT_EQ(display.minutes, 1u);
    EXPECT_EQ(display.seconds, 30u);
    const std::pair<std::int32_t, std::uint32_t> periods[] = {{0, 0}, {1, 0}, {3, 1}, {4, 1}, {5, 2},
                                                              {6, 3}, {7, 4}, {8, 4}, {-1, 5}, {10, 5}};
    for (const auto& [phase, period] : periods)
        EXPECT_EQ(match::MakeClockDisplay(display, 100, phase).period, period) << phase;
    match::MakeClockDisplay(display, 5430, 9);
    EXPECT_EQ(display.Differs(match::kNoClock), 0u) << "phase 9 shows no clock at all";
    EXPECT_EQ((match::ClockDisplay{1, 3, 10}).GetTotalMinutes(), 48u);
    EXPECT_EQ((match::ClockDisplay{4, 1, 0}).GetTotalMinutes(), 121u);
    EXPECT_EQ(display.Differs(match::ClockDisplay{5, 0, 1}), 1u);
    EXPECT_EQ(match::GetStaticClockDisplay().period, 5u);

    float counter = 20000;
    match::ClampToTimerLimit(counter);
    EXPECT_EQ(counter, 17280.0f);
    EXPECT_EQ(match::SecondsToFrames(1.5f), 72u);
}

TEST(MatchClock, StepsCoverNinetyMinutesOverTheRealMatchLength)
{
    match::ResetLogicFrameRate();
    match::registry::MatchEnv env; // ten real minutes, scales 1
    float clock = 0;
    const std::uint32_t frames = 10 * 60 * 48;
    for (std::uint32_t i = 0; i < frames; ++i)
        match::AdvanceClock(clock, env);
    EXPECT_NEAR(clock, 324000.0f, 5.0f);
    float batch = 0;
    match::AdvanceClockBy(batch, env, 48);
    EXPECT_FLOAT_EQ(batch, match::ClockStep(env) * 48.0f);
    EXPECT_EQ(match::ClockToFrames(match::ClockStep(env) * 10.5f, env), 10u);
    EXPECT_EQ(match::ClockToFrames(match::ClockStep(env) * 0.5f, env), 0u);
    EXPECT_FLOAT_EQ(match::ClockStep(env), 11.25f);
}

TEST(MatchClock, ThirtyFramesASecondLeaveTheStartUpProjectionAlone)
{
    match::SetLogicFrameRate(30);
    EXPECT_EQ(match::GetFramesPerSecond(), 30.0f);
    EXPECT_FLOAT_EQ(match::kStartupMoveProjection, 0.014467592f);
    float counter = 20000;
    match::ClampToTimerLimit(counter);
    EXPECT_EQ(counter, 10800.0f);
    match::ResetLogicFrameRate();
    EXPECT_EQ(match::GetFramesPerSecond(), 48.0f);
}
} // namespace
} // namespace match_test
