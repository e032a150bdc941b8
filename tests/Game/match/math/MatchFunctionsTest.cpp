// Headings, clamps, colours, unit conversions and the embedded generators as every match object
// relies on them.
#include "Game/match/math/MatchMath.h"
#include "Game/match/math/Random.h"
#include "Game/match/registry/MatchClock.h"

#include <gtest/gtest.h>

#include <set>

namespace match_test
{
namespace
{
TEST(HeadingFunctions, WrapOnceAndFoldAsStored)
{
    math::Angle angle;
    angle.Set(-30.0f);
    EXPECT_FLOAT_EQ(angle.degrees, 330.0f);
    angle.Set(725.0f);
    EXPECT_FLOAT_EQ(angle.degrees, 365.0f); // one wrap only
    angle.Set(10.0f);
    angle.Sub(20.0f);
    EXPECT_FLOAT_EQ(angle.degrees, 350.0f);
    angle.SetFromPoints(0.0f, 0.0f, 0.0f, -1.0f);
    EXPECT_FLOAT_EQ(angle.degrees, 180.0f);
    angle.SetFromVector({-1.0f, 5.0f, 0.0f});
    EXPECT_FLOAT_EQ(angle.degrees, 270.0f);

    EXPECT_FLOAT_EQ(math::SignedAngleDiff(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(math::SignedAngleDiff(10.0f, 350.0f), -20.0f);
    EXPECT_FLOAT_EQ(math::SignedAngleDiff(0.0f, 180.0f), 180.0f);
    const float stored = 10.0f;
    EXPECT_FLOAT_EQ(math::SignedAngleDiffWrapped(stored, -10.0f), -20.0f);
    EXPECT_FLOAT_EQ(math::SignedAngleDiffFromWrapped(-10.0f, stored), 20.0f);
    EXPECT_FLOAT_EQ(math::AbsAngleDiff(350.0f, 10.0f), 20.0f);

    EXPECT_FLOAT_EQ(math::AngleOfLine(0, 0, 1, 0), 90.0f);
    EXPECT_FLOAT_EQ(math::AngleOfLine(0, 0, 0, -1), 180.0f);
    EXPECT_FLOAT_EQ(math::AngleOfLine(0, 0, -1, 0), 270.0f);
    EXPECT_FLOAT_EQ(math::AngleOfLine(0, 0, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(math::HeadingOfVector({1.0f, 0.0f, 1.0f}), 45.0f);
    EXPECT_FLOAT_EQ(math::RadToDeg(math::DegToRad(123.0f)), 123.0f);
}

TEST(SmallValueFunctions, SignClampStepMinAndLengths)
{
    EXPECT_EQ(math::Sign(0.0f), 1.0f);
    EXPECT_EQ(math::Sign(-0.0f), 1.0f);
    EXPECT_EQ(math::Sign(-2.0f), -1.0f);
    EXPECT_EQ(math::Clamp(5.0f, 1.0f, 3.0f), 3.0f);
    EXPECT_EQ(math::Clamp(-5.0f, 1.0f, 3.0f), 1.0f);
    EXPECT_EQ(math::Clamp(2.0f, 3.0f, 1.0f), 1.0f); // upper bound first
    EXPECT_FLOAT_EQ(math::LinearStep(0.5f, 0.0f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(math::LinearStep(-1.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(math::Min(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(math::Min(1.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(math::LengthSqXZ({3.0f, 100.0f, 4.0f}), 25.0f);
    EXPECT_FLOAT_EQ(math::LengthSquared3({1.0f, 2.0f, 2.0f}), 9.0f);
}

TEST(PackedColour, ClampsEachComponentIntoItsByte)
{
    EXPECT_EQ(MakePackedColor(300, -5, 128, 255), 0xFF8000FFu);
    EXPECT_EQ(MakePackedColor(1, 2, 3, 4), 0x04030201u);
}

TEST(UnitConversions, KilometresPerHourAndTriState)
{
    match::ResetLogicFrameRate();
    const float perFrame = match::KmhToSpeed(36.0f);
    EXPECT_FLOAT_EQ(perFrame, 10.0f / 48.0f);
    EXPECT_FLOAT_EQ(match::SpeedToKmh(perFrame), 36.0f);
    EXPECT_EQ(match::ToTriState(1), 2);
    EXPECT_EQ(match::ToTriState(7), 1);
    EXPECT_EQ(match::ToTriState(0), 0);
    EXPECT_EQ(match::PlayerIndexToSlot(25), 0u);
    EXPECT_EQ(match::PlayerIndexToSlot(14), 3u);
}

TEST(GameRandom, ChannelsStartAtThirteenAndRunTheirFullPeriods)
{
    math::GameRandom random(2);
    EXPECT_EQ(random.id, 2);
    EXPECT_EQ(random.NextInChannel(0), 80u);
    EXPECT_EQ(random.NextInChannel(1), 280u);
    EXPECT_EQ(random.NextInChannel(2), 280u);
    EXPECT_EQ(random.NextInChannel(2), 5887u);
    EXPECT_EQ(random.NextInChannel(2), 25330u);

    // Channels are independent.
    math::GameRandom other(7);
    for (int i = 0; i < 10; ++i)
        other.NextInChannel(1);
    EXPECT_EQ(other.state[0], 13u);
    EXPECT_EQ(other.state[2], 13u);

    const std::uint32_t periods[3] = {100, 5000, 32768};
    for (std::uint32_t channel = 0; channel < 3; ++channel)
    {
        math::GameRandom full(0);
        std::set<std::uint32_t> seen;
        for (std::uint32_t i = 0; i < periods[channel]; ++i)
            seen.insert(full.NextInChannel(channel));
        EXPECT_EQ(seen.size(), periods[channel]);
        EXPECT_EQ(full.state[channel], 13u) << "back to its start after one period";
    }

    math::GameRandom seeded(2);
    seeded.state[2] = 0;
    EXPECT_EQ(seeded.NextInChannel(2), 7u);
    EXPECT_EQ(seeded.NextInChannel(2), 154u);
    EXPECT_EQ(seeded.NextInChannel(2), 3241u);
    seeded.state[2] = 9999;
    EXPECT_EQ(seeded.NextInChannel(2), 13378u);
}
} // namespace
} // namespace match_test
