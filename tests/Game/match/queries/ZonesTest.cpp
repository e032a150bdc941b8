#include "Game/match/math/FixedPoint.h"
#include "Game/match/query/Zones.h"
#include "Game/match/support/MatchState.h"
#include "Game/seam/TeamAI.h"

#include <cstring>

namespace match_test
{
namespace
{
using mr::FieldInfo;
using math::Vector3;

const mr::PitchDimensions kPitch;

TEST(PitchZones, ClassifyPositionForBothAttackDirections)
{
    using F = FieldInfo;
    struct Case
    {
        float x, z;
        std::int8_t direction;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {0, 0, 1, F::kOnPitch | F::kOwnHalfX | F::kPositiveZ | F::kCentreCircle},
        {0, 0, -1, F::kOnPitch | F::kOwnHalfX | F::kPositiveZ | F::kCentreCircle},
        {10, 34.06f, 1, F::kOnPitch | F::kOtherHalfX | F::kPositiveZ | F::kWide},
        {10, -34.1f, 1, F::kOutside | F::kTouchLine | F::kOtherHalfX | F::kNegativeZ | F::kWide},
        {53, 2, 1, F::kOutside | F::kGoalLine | F::kOtherHalfX | F::kPositiveZ | F::kAttackingBox | F::kGoalArea},
        {40, 2, 1, F::kOnPitch | F::kOtherHalfX | F::kPositiveZ | F::kAttackingBox},
        {40, 2, -1, F::kOnPitch | F::kOtherHalfX | F::kPositiveZ | F::kOwnBox},
        {-48, -5, 1, F::kOnPitch | F::kOwnHalfX | F::kNegativeZ | F::kOwnBox | F::kGoalArea},
        {-48, -5, -1, F::kOnPitch | F::kOwnHalfX | F::kNegativeZ | F::kAttackingBox | F::kGoalArea},
        {20, 25, 1, F::kOnPitch | F::kOtherHalfX | F::kPositiveZ | F::kWide | F::kWideMiddle},
        {45, -25, -1, F::kOnPitch | F::kOtherHalfX | F::kNegativeZ | F::kWide | F::kWideFinal},
        {20, 0, 1, F::kOnPitch | F::kOtherHalfX | F::kPositiveZ},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldInfo::ClassifyPosition(kPitch, c.x, c.z, c.direction), c.bits)
            << c.x << ", " << c.z << " d " << int(c.direction);
}

TEST(PitchZones, SoftZoneWeights)
{
    const float corner = kPitch.goalAreaHalfWidth;
    EXPECT_FLOAT_EQ(FieldInfo::ZoneWeight(kPitch, 9, kPitch.goalAreaLine, corner + 0.5f, 1.0f), 0.5f)
        << "the goal-area corner plus half the margin in z";
    EXPECT_FLOAT_EQ(FieldInfo::ZoneWeight(kPitch, 9, 50.0f, 2.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(FieldInfo::ZoneWeight(kPitch, 9, 46.56f, 2.0f, 1.0f), 0.5f) << "half the margin short in x";
    EXPECT_FLOAT_EQ(FieldInfo::ZoneWeight(kPitch, 9, 40.0f, 2.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(FieldInfo::ZoneWeight(kPitch, 2, 0.0f, 33.06f, 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(FieldInfo::ZoneWeight(kPitch, 4, 1.0f, 0.0f, 4.0f), 0.75f);
    EXPECT_FLOAT_EQ(FieldInfo::ZoneWeight(kPitch, 5, -1.0f, 0.0f, 4.0f), 0.75f);
    EXPECT_FLOAT_EQ(FieldInfo::ZoneWeight(kPitch, 13, 20.0f, 30.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(FieldInfo::ZoneWeight(kPitch, 12, 40.0f, 10.0f, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(FieldInfo::ZoneWeight(kPitch, 14, 0.0f, 0.0f, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(FieldInfo::ZoneWeight(kPitch, 1, 0.0f, 0.0f, 2.0f), 0.0f);
}

TEST(PitchZones, DepthLaneThirdAndDetailedZones)
{
    match::ai::Context context;
    context.lines[1][1] = -20.0f; // line 2 of side 1
    context.lines[0][1] = 18.0f;  // line 2 of side 0
    EXPECT_FLOAT_EQ(FieldInfo::AttackReach(kPitch, context, 1.0f, true), 15.768f) << "capped at 0.3 L";
    EXPECT_FLOAT_EQ(FieldInfo::AttackReach(kPitch, context, 1.0f, false), 0.0f) << "a line behind counts 0";
    EXPECT_FLOAT_EQ(FieldInfo::AttackReach(kPitch, context, -1.0f, false), 15.768f);
    struct Case
    {
        float d, x, z;
        bool flag;
        std::int32_t depth, zone;
    };
    const Case cases[] = {
        {1, 60, 0, true, 4, 11},   {1, -20, 0, true, 3, 10},  {1, 10, 0, true, 2, 8},   {1, 10, 17, true, 2, 9},
        {1, 30, 0, true, 1, 4},    {1, 20, 0, true, 1, 5},    {1, 30, 19, true, 1, 7},  {1, 30, 25, true, 1, 6},
        {1, 40, 2, true, 0, 1},    {1, 46, 2, true, 0, 0},    {1, 46, 12, true, 0, 3},  {1, 46, 25, true, 0, 2},
        {-1, -46, 2, false, 0, 0}, {-1, 46, 2, false, 3, 10},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FieldInfo::DepthClass(kPitch, context, c.d, c.x, c.z, c.flag), c.depth) << c.x << "," << c.z;
        EXPECT_EQ(FieldInfo::DetailedZone(kPitch, context, c.d, c.x, c.z, c.flag), c.zone) << c.x << "," << c.z;
    }
    EXPECT_EQ(FieldInfo::LaneOf(kPitch, 1, 5), 4);
    EXPECT_EQ(FieldInfo::LaneOf(kPitch, 1, -15), 2);
    EXPECT_EQ(FieldInfo::LaneOf(kPitch, 1, 25), 1);
    EXPECT_EQ(FieldInfo::LaneOf(kPitch, -1, 25), 0);
    const float third = kPitch.halfLength - 2.0f * kPitch.halfLength / 3.0f;
    EXPECT_EQ(FieldInfo::ThirdOf(kPitch, 1, third), 1) << "the edge is the middle third";
    EXPECT_EQ(FieldInfo::ThirdOf(kPitch, 1, 30), 0);
    EXPECT_EQ(FieldInfo::ThirdOf(kPitch, -1, 30), 2);
    EXPECT_EQ(match::ClassOfCount(3), 0);
    EXPECT_EQ(match::ClassOfCount(7), 1);
    EXPECT_EQ(match::ClassOfCount(9), 2);
    EXPECT_EQ(match::ClassOfCount(10), 3);
    EXPECT_EQ(match::ClassOfCount(11), 4);
    EXPECT_EQ(match::FieldZoneOfX(-28.0f, 1), 2);
    EXPECT_EQ(match::FieldZoneOfX(-28.0f, -1), 0);
    EXPECT_EQ(match::FieldZoneOfX(0.0f, 1), 1);
    EXPECT_TRUE(match::IsBeyondBy(10, 13, 1, 2));
    EXPECT_FALSE(match::IsBeyondBy(10, 13, -1, 2));
    EXPECT_EQ(match::AttackHeading(-1), 270.0f);
    EXPECT_EQ(match::DefendHeading(1), 270.0f);

    Vector3 point{60, 0, -40};
    match::ClampToPitch(kPitch, point, 1.0f, 2.0f);
    EXPECT_EQ(point, (Vector3{53.56f, 0, -36.06f}));
    Vector3 along{60, 0, 0};
    match::ClampToPitchAlong(kPitch, along, {0, 0, 0}, 0.0f, 0.0f);
    EXPECT_NEAR(along.x, 52.56f, 1e-4f);
    Vector3 diagonal{0, 0, 68.12f};
    match::ClampToPitchAlong(kPitch, diagonal, {-10, 0, 0}, 0.0f, 0.0f);
    EXPECT_NEAR(diagonal.z, 34.06f, 1e-3f);
    EXPECT_NEAR(diagonal.x, -5.0f, 1e-3f) << "slides back along the line from the origin";
    Vector3 far{0, 0, 68.12f};
    match::ClampToPitchAlong(kPitch, far, {-40, 0, 0}, 0.0f, 0.0f);
    EXPECT_NEAR(far.z, 34.06f, 1e-3f);
    EXPECT_EQ(far.x, 0.0f) << "the line meets the touch line beyond the stretch tested: only z is limited";
}

class PitchZonesOnState : public MatchStateFixture
{
};

TEST_F(PitchZonesOnState, OwnHalvesBoxesRestartsAndLines)
{
    EXPECT_TRUE(match::IsPlayerInOwnHalf(3));
    EXPECT_TRUE(match::IsPlayerInOwnHalf(20)) << "the away side attacks -x: x 3 is its own half";
    EXPECT_TRUE(match::IsPlayerInOwnHalf(9)) << "x -2";
    EXPECT_TRUE(match::IsPlayerInOwnHalf(13));
    EXPECT_FALSE(match::IsPlayerInOwnHalf(30));
    EXPECT_TRUE(match::IsPlayerInOwnPenaltyArea(2, 0) == false) << "x -35 is short of the box";
    PlacePlayer(2, -40, -8);
    PlacePlayer(13, 40, 8);
    Publish();
    EXPECT_TRUE(match::IsPlayerInOwnPenaltyArea(2, 0));
    EXPECT_TRUE(match::IsPlayerInOwnPenaltyArea(13, 1));
    EXPECT_FALSE(match::IsPlayerInOwnPenaltyArea(13, 0));
    EXPECT_FALSE(match::IsPlayerInOwnPenaltyArea(22, 0));
    EXPECT_TRUE(match::IsInsidePitch({52.56f, 0, 34.06f}));
    EXPECT_EQ(match::OwnGoalPoint(1), (Vector3{52.56f, 0, 0}));

    EXPECT_TRUE(match::IsCrossingRestart({0, 0, 0}, 4, 0));
    EXPECT_TRUE(match::IsCrossingRestart({40, 0, 25}, 5, 0));
    EXPECT_FALSE(match::IsCrossingRestart({40, 0, 25}, 5, 1)) << "the away side attacks the other end";
    EXPECT_FALSE(match::IsCrossingRestart({40, 0, 10}, 5, 0));
    EXPECT_FALSE(match::IsCrossingRestart({40, 0, 25}, 3, 0));

    match::ai::Context context;
    EXPECT_FALSE(match::IsCurrentRestartCrossing(context, false)) << "in play";
    Info().situation = 2;
    Info().kindRecord.kind = 4;
    Info().kindRecord.side = 1;
    Publish();
    EXPECT_TRUE(match::IsCurrentRestartCrossing(context, false));
    EXPECT_FALSE(match::IsCurrentRestartCrossing(context, true)) << "no restart event yet";
    mr::RecordEvent restart = mr::RecordEvent::Fresh();
    restart.kind = 37;
    restart.data[0] = 0;
    restart.data[1] = 5;
    const math::Fixed16 at = math::Pack3D16({41, 0, -26});
    std::memcpy(&restart.data[2], &at, sizeof at);
    Record().AddEvent(restart);
    EXPECT_TRUE(match::IsCurrentRestartCrossing(context, true));

    Ball().position = {-3, 0.1f, 0};
    Publish();
    EXPECT_TRUE(match::IsBallInAttackingHalf(1));
    EXPECT_FALSE(match::IsBallInAttackingHalf(0));

    // Lines of the analysis: side 1's line 4 at x 20 (its deepest outfield line in this test).
    context.lines[1][3] = 20.0f;
    PlacePlayer(9, 23, 0);
    Publish();
    EXPECT_FALSE(match::IsPlayerInOwnHalf(9));
    EXPECT_TRUE(match::IsPlayerBeyondSideLine(context, 9, 2.0f));
    EXPECT_FALSE(match::IsPlayerBeyondSideLine(context, 9, 4.0f));

    // The home side's front: its players in analysis state 1 span -35..-2, the line 3 value -30.
    for (std::uint32_t slot = 0; slot < 11; ++slot)
        Team(0).analysis.states[slot] = slot >= 2 && slot <= 10 && slot != 9 ? 1 : 0;
    context.lines[0][2] = -30.0f;
    Publish();
    EXPECT_FLOAT_EQ(match::SideLineFront(context, 0), -20.0f)
        << "the middle of -40..0 (the largest starts at 0) is ahead of line 3 + 6";
    context.lines[0][2] = -10.0f;
    EXPECT_FLOAT_EQ(match::SideLineFront(context, 0), -4.0f);
    // The opposing lines 2 and 3 at 20 and 30: a point beyond their middle is zone 0.
    context.lines[1][1] = 20.0f;
    context.lines[1][2] = 30.0f;
    EXPECT_EQ(match::ZoneAgainstLines(context, 0, {30, 0, 0}, 0), 0);
    EXPECT_EQ(match::ZoneAgainstLines(context, 0, {-20, 0, 0}, 0), 4) << "behind the own line 3";
    EXPECT_EQ(match::ZoneAgainstLines(context, 0, {10, 0, 25}, 0), 2) << "wide";
    EXPECT_EQ(match::ZoneAgainstLines(context, 0, {10, 0, 0}, 0), 1) << "beyond the front";
    EXPECT_EQ(match::ZoneAgainstLines(context, 0, {-5, 0, 0}, 0), 1) << "more than -2 beyond the front at -4";
    EXPECT_EQ(match::ZoneAgainstLines(context, 0, {-7, 0, 0}, 0), 3);
    EXPECT_EQ(match::LaneOfZ({0, 0, 20}, 1), 2);
    EXPECT_EQ(match::LaneOfZ({0, 0, 20}, -1), 1);
    EXPECT_EQ(match::LaneOfZ({0, 0, 10}, 1), 0);
    EXPECT_EQ(match::DepthClassOf(context, 1, 60, 0, true), 4);
    EXPECT_EQ(match::ThirdOfSide(context, -1, 30), 2);
}

TEST_F(PitchZonesOnState, DetailedZoneOfAContextReadsTheFieldBlock)
{
    match::ai::Context context;
    const mr::PitchDimensions& pitch = Field().dimensions;
    for (float x : {46.0f, 30.0f, -20.0f})
        EXPECT_EQ(mr::DetailedZoneOfContext(context, {}, 1.0f, x, 2.0f, true),
                  mr::FieldInfo::DetailedZone(pitch, context, 1.0f, x, 2.0f, true));
}
} // namespace
} // namespace match_test
