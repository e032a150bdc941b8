#include "Game/match/analyze/AnalysisTick.h"
#include "Game/match/analyze/ShotWindows.h"
#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/registry/AnimeInfo.h"
#include "Game/match/registry/FieldInfo.h"
#include "Game/match/registry/OrderInfo.h"
#include "Game/match/registry/PlayerInfo.h"
#include "Game/match/registry/PlayerMove.h"
#include "Game/match/registry/TeamAIInfo.h"
#include "Game/match/support/AnalysisPlayers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
namespace ma = match::analyze;
namespace mr = match::registry;

using match_test::Players;

float Heading(float dx, float dz)
{
    return math::HeadingDegXZ({0.0f, 0.0f, 0.0f}, {dx, 0.0f, dz});
}

TEST(ShotWindows, TheWholeMouthWhenNobodyBlocks)
{
    Players players;
    players.Place(9, 40.0f, 0.0f);
    const math::Vector3 shooter = players.moves[9].position;
    ma::ShotWindows windows;
    ma::ComputeShotWindows(windows, shooter, 0, 1.0f, players.context, &players.pitch, players.ListsAround(shooter));
    ASSERT_EQ(windows.count, 1);
    EXPECT_TRUE(windows.IsWholeGoal(1.0f, players.pitch));
    EXPECT_FLOAT_EQ(windows.startHeading[0], Heading(12.56f, 3.66f));
    EXPECT_FLOAT_EQ(windows.endHeading[0], Heading(12.56f, -3.66f));

    // The line a third of the way towards the goal: just short of it no window, on it the windows.
    const float line = players.pitch.halfLength / 3.0f;
    ma::ComputeShotWindows(windows, {std::nextafter(line, 0.0f), 0.0f, 0.0f}, 0, 1.0f, players.context,
                           &players.pitch, players.ListsAround(shooter));
    EXPECT_EQ(windows.count, 0);
    ma::ComputeShotWindows(windows, {line, 0.0f, 0.0f}, 0, 1.0f, players.context, &players.pitch,
                           players.ListsAround(shooter));
    EXPECT_EQ(windows.count, 1);

    // The other end: side 1 attacking -x.
    players.Place(20, -40.0f, 0.0f, 270.0f);
    ma::ComputeShotWindows(windows, players.moves[20].position, 1, -1.0f, players.context, &players.pitch,
                           players.ListsAround(players.moves[20].position));
    ASSERT_EQ(windows.count, 1);
    EXPECT_TRUE(windows.IsWholeGoal(-1.0f, players.pitch));
    EXPECT_FALSE(windows.IsWholeGoal(1.0f, players.pitch));
}

TEST(ShotWindows, ADefenderSplitsTheMouth)
{
    Players players;
    players.Place(9, 40.0f, 0.0f);
    players.Place(13, 50.0f, 0.0f, 270.0f);
    const math::Vector3 shooter = players.moves[9].position;
    ma::ShotWindows windows;
    ma::ComputeShotWindows(windows, shooter, 0, 1.0f, players.context, &players.pitch, players.ListsAround(shooter));
    // The tangents from 10 m to a 1.5 m circle are 90 -+ asin(0.15); a window on each side of him.
    const float edge = std::asin(0.15f) * 57.2957795f;
    ASSERT_EQ(windows.count, 2);
    EXPECT_NEAR(windows.startHeading[1], Heading(12.56f, 3.66f), 1e-4f) << "the first window, beside post 1";
    EXPECT_NEAR(windows.endHeading[1], 90.0f - edge, 1e-3f);
    EXPECT_NEAR(windows.startHeading[0], 90.0f + edge, 1e-3f) << "the newest, beside post 2";
    EXPECT_NEAR(windows.endHeading[0], Heading(12.56f, -3.66f), 1e-4f);
    EXPECT_NEAR(windows.startPoint[1].x, 52.56f, 1e-4f);
    // The goal-line points come from the table sine along a 51 m ray: within a centimetre.
    EXPECT_NEAR(windows.startPoint[1].z, 3.66f, 0.01f) << "the window meets the goal line at the post";
    EXPECT_NEAR(windows.endPoint[1].z, 12.56f / std::tan((90.0f - edge) / 57.2957795f), 0.01f);
    EXPECT_FALSE(windows.IsWholeGoal(1.0f, players.pitch));

    // Nearer, the defender covers all but slivers narrower than 2.5 degrees.
    players.Place(13, 46.0f, 0.0f, 270.0f);
    ma::ComputeShotWindows(windows, shooter, 0, 1.0f, players.context, &players.pitch, players.ListsAround(shooter));
    EXPECT_EQ(windows.count, 0);

    // A second defender outside the mouth but on the line to post 2 closes that window.
    players.Place(13, 50.0f, 0.0f, 270.0f);
    players.Place(14, 46.0f, -2.5f, 270.0f);
    ma::ComputeShotWindows(windows, shooter, 0, 1.0f, players.context, &players.pitch, players.ListsAround(shooter));
    EXPECT_EQ(windows.count, 1);
}

TEST(ShotWindows, RecordRules)
{
    Players players;
    EXPECT_EQ(ma::FindBlockerInSector(0.0f, 0.0f, players.ListsAround({}), 0, 100.0f, 80.0f, players.context), 255u)
        << "a sector across nothing (from > to)";
    players.Place(13, 10.0f, 0.0f);
    EXPECT_EQ(ma::FindBlockerInSector(0.0f, 0.0f, players.ListsAround({}), 0, 80.0f, 100.0f, players.context), 13u);
    EXPECT_EQ(ma::FindBlockerInSector(0.0f, 0.0f, players.ListsAround({}), 2, 80.0f, 100.0f, players.context), 255u);

    ma::ShotWindows windows;
    const math::Vector3 a{52.56f, 0.0f, 2.0f}, b{52.56f, 0.0f, -2.0f};
    EXPECT_FALSE(windows.Add(40.0f, 0.0f, 0.0f, 80.0f, 82.4f, a, b)) << "narrower than 2.5 degrees";
    EXPECT_TRUE(windows.Add(40.0f, 0.0f, 0.0f, 80.0f, 85.0f, a, b));
    EXPECT_TRUE(windows.Add(40.0f, 0.0f, 0.0f, 95.0f, 100.0f, a, b));
    EXPECT_TRUE(windows.Add(40.0f, 0.0f, 0.0f, 86.0f, 94.0f, a, b));
    EXPECT_EQ(windows.count, 2);
    EXPECT_EQ(windows.startHeading[0], 86.0f) << "the third pushed the oldest out";
    EXPECT_EQ(windows.startHeading[1], 95.0f);
    // Off to one side of both points and the middle more than 75 degrees from the goal direction.
    EXPECT_FALSE(ma::ShotWindows::IsValid(0.0f, 0.0f, 10.0f, 0.0f, 20.0f, a, b));
    EXPECT_TRUE(ma::ShotWindows::IsValid(0.0f, 0.0f, 0.0f, 0.0f, 20.0f, a, b)) << "between the points";
    EXPECT_FLOAT_EQ(ma::ShotWindows::MiddleHeading(350.0f, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ(ma::ShotWindows::MiddleHeading(80.0f, 100.0f), 90.0f);

    math::Vector3 point;
    ma::GoalLinePoint(point, {40.0f, 0.0f, 0.0f}, 1.0f, 90.0f, &players.pitch);
    EXPECT_NEAR(point.x, 52.56f, 1e-4f);
    EXPECT_NEAR(point.z, 0.0f, 1e-4f);
    ma::GoalLinePoint(point, {40.0f, 0.0f, 0.0f}, 1.0f, 270.0f, &players.pitch);
    EXPECT_EQ(point.x, 40.0f) << "no crossing: the shooter's own position";
    ma::GoalLinePoint(point, {40.0f, 0.0f, 0.0f}, 1.0f, 90.0f, nullptr);
    EXPECT_EQ(point.x, 40.0f);
}

TEST(PassLanes, BlockersAndOpenReceivers)
{
    Players players;
    players.Place(9, 0.0f, 0.0f, 90.0f);
    players.Place(10, 20.0f, 0.0f);
    players.Place(8, 0.0f, 15.0f);
    players.Place(7, -15.0f, 0.0f);
    players.Place(20, 10.0f, 0.3f);
    players.Place(21, 30.0f, 0.0f);
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        match::PlayerData squad[32];
        for (std::uint32_t m = 0; m < 11; ++m)
        {
            squad[m].ref.id = static_cast<std::int16_t>(m + 1);
            squad[m].params.abilities[0] = m == 8 ? 40 : 60;
        }
        players.orders[side].SetupFromTeam(side, squad);
    }
    auto analysis = std::make_unique<mr::AnalyzeInfo>();
    ma::RefreshDistanceTables(players.context, *analysis);
    const ma::DistanceTables& tables = analysis->distances;
    const math::Vector3 passer = players.moves[9].position;
    EXPECT_EQ(ma::PassLaneBlockers(9, passer, 10, 1, players.context, &tables), 1u) << "20 stands in the lane";
    EXPECT_EQ(ma::PassLaneBlockers(9, passer, 10, 0, players.context, &tables), 0u);
    EXPECT_EQ(ma::PassLaneBlockers(9, passer, 9, 1, players.context, &tables), 0u);
    EXPECT_EQ(ma::PassLaneBlockers(9, passer, 22, 1, players.context, &tables), 0u);
    EXPECT_EQ(ma::PassLaneBlockers(9, passer, 10, 1, players.context, nullptr), 0u);

    ma::OpenReceivers open = ma::OpenPassReceivers(9, passer, 0, players.context, &tables);
    EXPECT_EQ(open.passer, 9u);
    EXPECT_EQ(open.mask, 0u) << "10 is blocked, 8's ability is low, 7 is behind him";
    players.Place(20, 10.0f, 3.0f);
    ma::RefreshDistanceTables(players.context, *analysis);
    open = ma::OpenPassReceivers(9, passer, 0, players.context, &tables);
    EXPECT_EQ(open.mask, 1u << 10);
    EXPECT_EQ(ma::OpenPassReceivers(22, passer, 0, players.context, &tables).passer, 255u);
    EXPECT_EQ(ma::OpenPassReceivers(9, passer, 2, players.context, &tables).mask, 0u);
}

TEST(ContestValue, StatesKeepersAbilitiesAndSpeed)
{
    Players players;
    players.Place(5, 0.0f, 0.0f, 90.0f);
    players.Place(15, 1.0f, 0.0f, 270.0f);
    EXPECT_FLOAT_EQ(ma::ContestValue(players.context, 5, 15), 0.5f) << "equal in everything";
    players.anime[5].contestState = 1;
    EXPECT_EQ(ma::ContestValue(players.context, 5, 15), 0.0f);
    players.anime[5].contestState = 2;
    EXPECT_EQ(ma::ContestValue(players.context, 5, 15), 0.0f);
    players.anime[15].contestState = 3;
    EXPECT_FLOAT_EQ(ma::ContestValue(players.context, 5, 15), 0.5f) << "2 against 3 goes on";
    players.anime[5].contestState = 0;
    players.anime[15].contestState = 2;
    EXPECT_EQ(ma::ContestValue(players.context, 5, 15), 1.0f);
    players.anime[15].contestState = 0;
    EXPECT_FLOAT_EQ(ma::ContestValue(players.context, 0, 15), 0.2f) << "A is his side's keeper";
    EXPECT_FLOAT_EQ(ma::ContestValue(players.context, 5, 11), 0.8f);
    EXPECT_FLOAT_EQ(ma::ContestValue(players.context, 22, 15), 0.9f);

    players.infos[5].abilities[36] = 80;
    players.infos[15].abilities[36] = 65;
    // r = 15, u = 0.5: 0.5 - 0.3 x 0.5.
    EXPECT_FLOAT_EQ(ma::ContestValue(players.context, 5, 15), 0.35f);
    players.anime[5].kind = 20; // dodging: r = -5
    EXPECT_NEAR(ma::ContestValue(players.context, 5, 15), 0.5f + 0.3f / 6.0f, 1e-6f);
    players.anime[5].kind = 0;
    // B runs at 12 km/h or more, A stands: d = 1, u = 0.5.
    players.moves[15].velocity = {-12.0f / 3.6f / 48.0f, 0.0f, 0.0f};
    EXPECT_NEAR(ma::ContestValue(players.context, 5, 15), 0.5f - 0.35f - 0.15f * 0.5f, 1e-5f);
}

TEST(AreaTests, BoxesAndFacing)
{
    mr::PitchDimensions pitch;
    mr::PlayerMove player;
    player.position = {40.0f, 0.0f, -8.0f};
    player.heading = 100.0f;
    EXPECT_TRUE(ma::InPenaltyDepth(player, 1.0f, pitch));
    EXPECT_FALSE(ma::InPenaltyDepth(player, -1.0f, pitch));
    EXPECT_TRUE(ma::InPenaltyWidth(player, pitch));
    EXPECT_FALSE(ma::InGoalAreaDepth(player, 1.0f, pitch));
    EXPECT_TRUE(ma::InGoalAreaWidth(player, pitch));
    EXPECT_TRUE(ma::FacesGoal(player, 1.0f));
    EXPECT_TRUE(ma::FacesAway(player, -1.0f));
    EXPECT_FALSE(ma::FacesAway(player, 1.0f));
    EXPECT_EQ(ma::ByteDifference(3, 5), 254);
    EXPECT_TRUE(ma::ByteGreater(5, 200)) << "200 is negative as a signed byte";
    EXPECT_TRUE(ma::ByteLess(200, 5));
    math::Angle angle;
    angle.Set(350.0f);
    EXPECT_EQ(angle.AddAngle(20.0f), 10.0f);
    EXPECT_EQ(angle.DividedBy(2.0f), 175.0f);
}
} // namespace
