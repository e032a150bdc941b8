#include "Game/match/anime/AnimeKind.h"
#include "Game/match/query/SpatialQueries.h"
#include "Game/match/support/MatchState.h"
#include "Game/seam/TeamAI.h"

#include <cmath>

namespace match_test
{
namespace
{
namespace ma = match::anime;
using math::Vector3;

class SpatialQueries : public MatchStateFixture
{
protected:
    Vector3 At(std::uint32_t player) { return Move(player).position; }

    // The sector test written out once more, directly from its definition.
    static bool InSector(const Vector3& point, const Vector3& origin, float heading, float width, float outer, float inner)
    {
        const float dx = point.x - origin.x, dz = point.z - origin.z;
        const float d2 = dx * dx + dz * dz;
        float difference = std::fabs(math::HeadingDegXZ(origin, point) - heading);
        if (difference > 180.0f)
            difference = 360.0f - difference;
        return inner * inner < d2 && d2 < outer * outer && difference < width / 2.0f;
    }
};

TEST_F(SpatialQueries, SingleAndSectorAnswersAgreeWithABruteForceScan)
{
    EXPECT_NEAR(match::HeadingToPoint(9, {-2, 0, 10}), 0.0f, 1e-3f);
    EXPECT_NEAR(match::DistanceToPoint(9, {1, 0, -1}), 5.0f, 1e-4f);
    EXPECT_EQ(match::DistanceToPoint(22, {1, 0, -1}), 0.0f);

    const Vector3 origins[] = {{0, 0, 0}, {-20, 0, 10}, {30, 0, -15}};
    const float headings[] = {0.0f, 45.0f, 90.0f, 200.0f, 315.0f};
    for (const Vector3& origin : origins)
        for (float heading : headings)
            for (float width : {30.0f, 90.0f, 200.0f})
                for (std::uint32_t side : {0u, 1u, 2u})
                {
                    std::uint32_t brute = 0;
                    std::uint32_t nearest = 255;
                    float best = 0.0f;
                    for (std::uint32_t p = 0; p < 22; ++p)
                    {
                        if (side < 2 && p / 11 != side)
                            continue;
                        const bool keeper = p % 11 == 0;
                        if (!keeper && InSector(At(p), origin, heading, width, 40.0f, 3.0f))
                            ++brute;
                        if (side < 2 && InSector(At(p), origin, heading, width + 0.001f, 40.0f, 3.0f))
                        {
                            const float d = math::DistanceSqXZ(origin, At(p));
                            if (nearest == 255 || d < best)
                                nearest = p, best = d;
                        }
                        EXPECT_EQ(match::IsPlayerInSector(p, origin, heading, width, 40.0f, 3.0f),
                                  InSector(At(p), origin, heading, width, 40.0f, 3.0f));
                    }
                    EXPECT_EQ(match::CountInSector(side, origin, heading, width, 40.0f, 3.0f, false), brute)
                        << origin.x << " " << heading << " " << width << " " << side;
                    if (side < 2)
                    {
                        EXPECT_EQ(match::FindNearestInSector(side, origin, heading, width, 3.0f, 40.0f), nearest);
                    }
                }
    EXPECT_EQ(match::CountInSector(0, At(5), 0.0f, 10.0f, 1.0f, 0.5f, true), 1u)
        << "a player standing exactly on the point counts even with an inner radius";
    EXPECT_EQ(match::FindNearestInSector(0, {0, 0, 0}, 0.0f, 10.0f, 0.0f, 1.0f), 255u);
    EXPECT_EQ(match::CountInSectorWrapped(1, {0, 0, 0}, 450.0f, 60.0f, 60.0f, 0.0f, true),
              match::CountInSector(1, {0, 0, 0}, 90.0f, 60.0f, 60.0f, 0.0f, true));
    EXPECT_EQ(match::FindNearestInSectorFrom0(1, {0, 0, 0}, 90.0f, 60.0f, 60.0f), 17u)
        << "20 and 21 are nearer but more than 30 degrees off +x";
    EXPECT_EQ(match::FindNearestInSectorWrapped2(1, {0, 0, 0}, 450.0f, 60.0f, 60.0f), 17u);
    const float towards20 = math::HeadingDegXZ({0, 0, 0}, At(20));
    EXPECT_EQ(match::CountInSector(1, {0, 0, 0}, towards20, 10.0f, 10.0f, 0.0f, false), 1u);
    Info().SetPlayerActive(20, false);
    Publish();
    EXPECT_EQ(match::CountInSector(1, {0, 0, 0}, towards20, 10.0f, 10.0f, 0.0f, false), 0u)
        << "an absent player counts nowhere";
}

TEST_F(SpatialQueries, BoxesRectanglesPredictionsAndRings)
{
    EXPECT_EQ(match::CountSideInBox({-40, 0, 0}, 90.0f, 30.0f, 10.0f, 0), 4u) << "2, 3, 6 and 7 ahead";
    EXPECT_EQ(match::CountSideInBox({-40, 0, 0}, 270.0f, 30.0f, 10.0f, 0), 1u) << "only the keeper behind";
    EXPECT_EQ(match::CountSideInRect(-40, -10, -10, 10, 0, 255), 4u);
    EXPECT_EQ(match::CountSideInRect(-10, 10, -40, -10, 0, 6), 3u) << "corners in any order, one excluded";
    EXPECT_EQ(match::CountSideInCenteredRect({-35, 0, 0}, 2.0f, 17.0f, 0), 2u);
    EXPECT_EQ(match::CountSideInCenteredRect({-35, 0, 0}, 2.0f, 16.0f, 0), 0u) << "strictly inside";

    // Player 9 runs along +x at 0.1 m a tick: after 30 ticks he is 3 m further on.
    Move(9).moveVector = {0.1f, 0, 0};
    Publish();
    EXPECT_EQ(match::CountSideNearPredicted({1, 0, -5}, 0, 0.5f, 30.0f), 1u);
    EXPECT_EQ(match::CountSideNearPredicted({1, 0, -5}, 2, 0.5f, 30.0f), 0u);
    EXPECT_EQ(match::CountOpponentsNearPredicted(9, 6.0f, 30.0f), 1u) << "player 21 at (5, -5)";
    EXPECT_EQ(match::CountOpponentsNearPredicted(9, 6.0f, 0.0f), 0u);
    EXPECT_EQ(match::CountOpponentsNearPredicted(30, 6.0f, 0.0f), 0u);
    EXPECT_EQ(match::CountMatesInSectorPredicted(9, 0.0f, 90.0f, 12.0f, 0.0f, false), 1u) << "player 10";
    EXPECT_EQ(match::CountMatesInSectorPredictedWrapped(9, 360.0f, 90.0f, 12.0f, 0.0f, false), 1u);

    Move(21).velocity = {-0.2f, 0, 0};
    Publish();
    EXPECT_EQ(match::CountOpponentsInRing(9, 90.0f, 60.0f, 5.5f, 0.0f, false, 0.0f), 0u) << "7 m apart now";
    EXPECT_EQ(match::CountOpponentsInRing(9, 90.0f, 60.0f, 5.5f, 10.0f, false, 0.0f), 1u)
        << "5 m apart after 10 ticks at their velocities";
    EXPECT_EQ(match::CountOpponentsInRing(9, 90.0f, 60.0f, 5.0f, 10.0f, false, 0.0f), 0u) << "strictly inside";
    EXPECT_EQ(match::CountOpponentsInRingWrapped(9, 450.0f, 60.0f, 5.5f, 10.0f, false, 0.0f), 1u);
    EXPECT_EQ(match::CountOpponentsInRing(9, 90.0f, 60.0f, 5.5f, 10.0f, false, 5.0f), 0u) << "not beyond the inner ring";
}

TEST_F(SpatialQueries, RanksReachEdgesAndTheGoalMouth)
{
    EXPECT_EQ(match::NthNearestOfSide(1, 0, 0, 0), 20u);
    EXPECT_EQ(match::NthNearestOfSide(1, 0, 0, 1), 21u);
    EXPECT_EQ(match::NthNearestOfSide(0, 0, 0, 0), 9u);
    EXPECT_EQ(match::NthNearestOfSideTo(0, {-50, 0, 0}, 0), 0u);
    EXPECT_EQ(match::NthNearestOfSide(2, 0, 0, 0), 9u) << "side 2 reads the first entry";
    Info().SetPlayerActive(20, false);
    Publish();
    EXPECT_EQ(match::NthNearestOfSide(1, 0, 0, 10), 20u) << "an absent player sorts last";

    mr::PlayerInfo tall;
    tall.bodyHeight = 180.0f;
    EXPECT_FLOAT_EQ(match::ReachHeight(tall, 7), 2.25f);
    EXPECT_FLOAT_EQ(match::ReachHeight(tall, 9), 0.33f);
    tall.bodyHeight = 90.0f;
    EXPECT_FLOAT_EQ(match::ReachHeight(tall, 4), 0.9f);

    const float h1 = math::HeadingDegXZ({0, 0, 0}, {52.56f, 0, 34.06f});
    EXPECT_NEAR(match::DistanceToPitchEdge({0, 0, 0}, h1), std::sqrt(52.56f * 52.56f + 34.06f * 34.06f), 1e-2f)
        << "along h1 exactly: the line x = L";
    EXPECT_NEAR(match::DistanceToPitchEdge({0, 0, 0}, 90.0f), 52.56f, 1e-3f);
    EXPECT_NEAR(match::DistanceToPitchEdge({10, 0, 0}, 180.0f), 34.06f, 1e-3f);
    EXPECT_NEAR(match::DistanceToPitchEdge({10, 0, 0}, 270.0f), 62.56f, 1e-3f);
    EXPECT_NEAR(match::DistanceToPitchEdge({10, 0, 5}, 0.0f), 29.06f, 1e-3f);
    EXPECT_EQ(match::DistanceToPitchEdge({0, 0, 0}, 360.0f), -1.0f);

    const mr::PitchDimensions frame;
    EXPECT_TRUE(match::CrossesGoalMouth({54, 1, 1}, {50, 1, 1}, frame));
    EXPECT_FALSE(match::CrossesGoalMouth({54, 3, 1}, {50, 3, 1}, frame)) << "over the bar";
    EXPECT_TRUE(match::CrossesGoalMouth({54, 2.5f, 0}, {50, 2.5f, 0}, frame)) << "on the bar's thickness";
    EXPECT_FALSE(match::CrossesGoalMouth({54, 1, 5}, {50, 1, 5}, frame));
    EXPECT_FALSE(match::CrossesGoalMouth({50, 1, 1}, {40, 1, 1}, frame)) << "short of the line";
    EXPECT_TRUE(match::CrossesGoalMouth({-54, 1, -3}, {-50, 1, -3}, frame));
}

TEST_F(SpatialQueries, HolderKickerAndReverseCone)
{
    match::ai::Context context;
    // Player 9 looks back towards his own goal: reverse heading 90, range 5 m.
    context.headings[9] = 270.0f;
    context.distances[9] = 25.0f;
    EXPECT_FALSE(match::HasPlayerInReverseCone(context, 9, 30.0f, true, 5.0f, false));
    PlacePlayer(20, 1, -5);
    Publish();
    EXPECT_TRUE(match::HasPlayerInReverseCone(context, 9, 30.0f, true, 5.0f, false)) << "3 m ahead";
    EXPECT_FALSE(match::HasPlayerInReverseCone(context, 9, 30.0f, true, 0.05f, false)) << "the ball is higher";
    context.holder = 20;
    EXPECT_FALSE(match::HasPlayerInReverseCone(context, 9, 30.0f, false, 5.0f, false)) << "the holder is left out";
    context.holder = 255;
    Anime(20).kind = ma::ANIME_DODGE;
    Publish();
    EXPECT_FALSE(match::HasPlayerInReverseCone(context, 9, 30.0f, true, 5.0f, true));
    PlacePlayer(20, -1, -2);
    Anime(20).kind = ma::ANIME_MOVE;
    Publish();
    EXPECT_FALSE(match::HasPlayerInReverseCone(context, 9, 60.0f, true, 5.0f, false))
        << "45 degrees off: the range shrinks to 3 m";

    // The away player 20 is on the ball at (1, -5); home player 9 contests it.
    PlacePlayer(20, 3, 5);
    context.holder = 20;
    for (mr::BallInfo::Step& step : Ball().steps)
        step.position = {3.5f, 0.11f, 5.0f};
    Publish();
    EXPECT_EQ(match::HolderKeepsBall(context, 9), 20u) << "the ball stays 0.5 m from him";
    EXPECT_EQ(match::HolderKeepsBall(context, 14), 255u) << "a team-mate asks";
    for (mr::BallInfo::Step& step : Ball().steps)
        step.position = {-1.0f, 0.11f, -5.0f};
    Publish();
    EXPECT_EQ(match::HolderKeepsBall(context, 9), 255u) << "the ball comes to player 9";
    context.holder = 255;
    Team(1).headerIndices[0] = 20;
    for (mr::BallInfo::Step& step : Ball().steps)
        step.position = {3.5f, 0.11f, 5.0f};
    Publish();
    EXPECT_EQ(match::HolderKeepsBall(context, 9), 20u) << "the opposing chaser stands in";

    context.holder = 20;
    Anime(20) = mr::AnimeInfo{};
    Anime(20).kind = ma::ANIME_LONG_PASS;
    Anime(20).frameTotal = 30;
    Anime(20).frameCurrent = 6;
    Publish();
    EXPECT_EQ(match::FindKickingPlayer(context, 9), 20u);
    Anime(20).frameCurrent = 5;
    Publish();
    EXPECT_EQ(match::FindKickingPlayer(context, 9), 255u) << "too early in the kick";
    Anime(20).kind = ma::ANIME_FEINT;
    Anime(20).frameCurrent = 10;
    Anime(20).subKind[1] = 12;
    Move(9).moveKind = 54;
    Publish();
    EXPECT_EQ(match::FindKickingPlayer(context, 9), 20u) << "a kick feint seen by a keeper moving";
    context.holder = 255;
    context.candidates[1][1] = 20;
    Anime(20).subKind[0] = 12;
    Publish();
    EXPECT_EQ(match::FindKickingPlayer(context, 9), 20u) << "the analysis's candidates without a holder";
    EXPECT_EQ(match::FindKickingPlayer(context, 14), 255u);
}

TEST_F(SpatialQueries, BallReachAndDefenceCover)
{
    match::ai::Context context;
    // The ball rolls from (0, 0.11, 0) along +z, 0.3 m a tick, to player 10 at (-4, 5)'s side.
    Ball().position = {0, 0.11f, 0};
    Ball().further.travelHeading = 0.0f;
    Ball().velocity = {0, 0, 14.4f};
    for (std::uint32_t i = 0; i < 200; ++i)
        Ball().steps[i].position = {0, 0.11f, 0.3f * static_cast<float>(i)};
    Ball().validSteps = 200;
    PlacePlayer(20, 0.5f, 6.0f);
    Publish();
    EXPECT_TRUE(match::CanAnyoneReachBall(context, 9, 40, false)) << "player 20 stands in the ball's path";
    EXPECT_FALSE(match::CanAnyoneReachBall(context, 9, 10, false)) << "short of him";
    context.holder = 20;
    EXPECT_FALSE(match::CanAnyoneReachBall(context, 9, 40, false)) << "the holder is left out";
    EXPECT_TRUE(match::CanAnyoneReachBall(context, 9, 40, true));
    for (mr::BallInfo::Step& step : Ball().steps)
        step.position.y = 3.0f;
    Publish();
    EXPECT_FALSE(match::CanAnyoneReachBall(context, 9, 40, true)) << "above player 9's reach";

    // Defence cover: home attacks +x; the away defenders stand in their own half (x > 0).
    for (std::uint32_t slot = 0; slot < 11; ++slot)
        Team(1).analysis.states[slot] = 0;
    Publish();
    EXPECT_EQ(match::IsPointCoveredByDefence(-10, 0, 0), 1u) << "the own half";
    EXPECT_EQ(match::IsPointCoveredByDefence(30, 0, 0), 1u) << "in front of the back four";
    EXPECT_EQ(match::IsPointCoveredByDefence(40, 0, 0), 0u) << "behind the back line at 35";
    EXPECT_EQ(match::IsPointCoveredByDefence(34, 21, 0), 0u) << "behind player 12 at 32";
    EXPECT_EQ(match::IsPointCoveredByDefence(31, 21, 0), 1u);
    for (std::uint32_t slot = 0; slot < 11; ++slot)
        Team(1).analysis.states[slot] = 1;
    Publish();
    EXPECT_EQ(match::IsPointCoveredByDefence(40, 0, 0), 0u) << "no defender at all";
    EXPECT_EQ(match::IsPointCoveredByDefence(40, 0, 2), 0u);
}
} // namespace
} // namespace match_test
