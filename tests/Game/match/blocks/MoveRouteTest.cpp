#include "Game/match/anime/AnimeKind.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/PlayerMove.h"

#include <gtest/gtest.h>

namespace
{
using match::MoveRoute;
using math::Vector3;

float KmhToPerFrame(float kmh)
{
    return kmh * 1000.0f / 3600.0f / match::GetFramesPerSecond();
}

MoveRoute Straight(const Vector3& from, const Vector3& to)
{
    MoveRoute route;
    route.AddPoint(from, -1.0f, 0);
    route.AddPoint(to, -1.0f, 0);
    route.Build();
    return route;
}

TEST(MoveRoute, ResetAndEmptyRouteAnswers)
{
    MoveRoute route;
    EXPECT_EQ(route.pointCount, 0);
    EXPECT_EQ(route.GetCurrentSpeed(), 4) << "an empty curve has no speed class";
    EXPECT_EQ(route.GetCurrentStyle(), 1);
    EXPECT_EQ(route.GetPointSpeed(3), 4);
    for (const MoveRoute::PointParameter& p : route.parameters)
        EXPECT_EQ(p.speedClass, 4);
    EXPECT_EQ(route.curve.points[5].heading, -1.0f);

    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(route.AddPoint({static_cast<float>(i), 3.0f, 0.0f}, -1.0f, 0), i);
    EXPECT_EQ(route.curve.points[7].position.y, 0.0f) << "control points lie on the ground";
    EXPECT_EQ(route.GetPointSpeed(7), 2) << "a new control point runs";
    const float length = route.curve.totalLength;
    EXPECT_EQ(route.AddPoint({50.0f, 0.0f, 50.0f}, -1.0f, 0), 19) << "a full curve takes nothing more";
    EXPECT_EQ(route.curve.count, 20);
    EXPECT_EQ(route.curve.totalLength, length);

    route.SetPointSpeed(2, 3);
    EXPECT_EQ(route.GetPointSpeed(2), 3);
    route.Clear();
    EXPECT_EQ(route.curve.count, 0);
    EXPECT_EQ(route.parameters[2].speedClass, 3) << "Clear keeps the parameters";
    route.SetPointSpeed(2, 1);
    EXPECT_EQ(route.parameters[2].speedClass, 3) << "no speed for a control point the curve lacks";
    route.Reset();
    EXPECT_EQ(route.parameters[2].speedClass, 4);
}

TEST(MoveRoute, BuildFlattensStraightAndCurvedRoutes)
{
    MoveRoute shortRoute = Straight({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 2.0f});
    EXPECT_EQ(shortRoute.pointCount, 2) << "3 m or less: no samples between";
    EXPECT_EQ(shortRoute.currentIndex, 1);
    EXPECT_EQ(shortRoute.nextControl, 1);
    EXPECT_EQ(shortRoute.target, (Vector3{2.0f, 0.0f, 2.0f}));
    EXPECT_NEAR(shortRoute.length, 2.8284271f, 1e-5f);

    MoveRoute straight = Straight({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 20.0f});
    EXPECT_EQ(straight.pointCount, 2) << "samples on the straight line do not turn the heading";

    // A curve: leave along +z, arrive heading +x; samples follow the bend.
    MoveRoute curved;
    curved.AddPoint({0.0f, 0.0f, 0.0f}, 0.0f, 0);
    curved.AddPoint({10.0f, 0.0f, 10.0f}, 90.0f, 0);
    curved.Build();
    ASSERT_GT(curved.pointCount, 2);
    EXPECT_LE(curved.pointCount, 20);
    EXPECT_EQ(curved.points[0], (Vector3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(curved.points[curved.pointCount - 1], (Vector3{10.0f, 0.0f, 10.0f}));
    EXPECT_EQ(curved.controlToRoute[0], 0);
    EXPECT_EQ(curved.controlToRoute[1], curved.pointCount - 1);
    float sum = 0.0f;
    for (int i = 1; i < curved.pointCount; ++i)
    {
        sum += math::DistanceXZ(curved.points[i - 1], curved.points[i]);
        EXPECT_EQ(curved.points[i].y, 0.0f);
    }
    EXPECT_FLOAT_EQ(curved.length, sum);
    EXPECT_GT(curved.length, 14.142f) << "the bend is longer than the chord";

    // Twenty control points leave no budget for samples.
    MoveRoute full;
    for (int i = 0; i < 20; ++i)
        full.AddPoint({static_cast<float>(i % 2) * 8.0f, 0.0f, static_cast<float>(i) * 8.0f}, -1.0f, 0);
    full.Build();
    EXPECT_EQ(full.pointCount, 20);
    for (int k = 1; k < 20; ++k)
        EXPECT_GT(full.controlToRoute[k], full.controlToRoute[k - 1]);
}

TEST(MoveRoute, PositionAfterRunsTheRouteAtTheGivenSpeed)
{
    const MoveRoute route = Straight({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f});
    const Vector3 start{0.0f, 0.0f, 0.0f};
    Vector3 out;
    EXPECT_EQ(route.PositionAfter(out, 100, start, KmhToPerFrame(0.9f), false), start) << "at most 1 km/h stays";
    route.PositionAfter(out, 40, start, 0.1f, false);
    EXPECT_NEAR(out.z, 4.0f, 1e-3f);
    EXPECT_NEAR(out.x, 0.0f, 1e-3f);
    route.PositionAfter(out, 150, start, 0.1f, true);
    EXPECT_EQ(out, (Vector3{0.0f, 0.0f, 10.0f})) << "kept at the end";
    route.PositionAfter(out, 150, start, 0.1f, false);
    EXPECT_NEAR(out.z, 15.0f, 1e-2f) << "runs on along the last segment";

    MoveRoute single;
    single.AddPoint({5.0f, 0.0f, 5.0f}, -1.0f, 0);
    single.Build();
    EXPECT_EQ(single.pointCount, 1);
    EXPECT_EQ(single.PositionAfter(out, 10, start, 0.2f, false), start) << "fewer than two points: the start";
}

struct Runner
{
    match::registry::PlayerMove move;
    MoveRoute::Input input;

    Runner(const Vector3& at, const Vector3& velocity, const Vector3& destination, std::uint8_t command)
    {
        move.position = at;
        move.velocity = velocity;
        input.move = &move;
        input.destination = destination;
        input.commandKind = command;
        input.commandAnimeKind = match::anime::ANIME_MOVE;
    }
};

TEST(MoveRoute, ArrivalOnTheLastSegmentNeedsTheRunnerFacingThePoint)
{
    MoveRoute route = Straight({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f});
    Runner towards({0.0f, 0.0f, 9.7f}, {0.0f, 0.0f, 0.1f}, {0.0f, 0.0f, 10.0f}, 3);
    towards.input.offset = {0.5f, 0.0f, 0.0f};
    EXPECT_TRUE(route.Advance(towards.input, towards.move.position, towards.input.destination, towards.move.velocity,
                              towards.input.offset));
    Runner away({0.0f, 0.0f, 9.7f}, {0.0f, 0.0f, -0.1f}, {0.0f, 0.0f, 10.0f}, 3);
    EXPECT_FALSE(route.Advance(away.input, away.move.position, away.input.destination, away.move.velocity,
                               towards.input.offset));
    EXPECT_FALSE(route.Advance(towards.input, towards.move.position, towards.input.destination,
                               towards.move.velocity, {}))
        << "no arrival radius on the last segment without an offset";
}

TEST(MoveRoute, AnInnerPointReachedAdvancesTheIndex)
{
    MoveRoute route;
    route.AddPoint({0.0f, 0.0f, 0.0f}, -1.0f, 0);
    route.AddPoint({0.0f, 0.0f, 2.0f}, -1.0f, 0);
    route.AddPoint({0.0f, 0.0f, 4.0f}, -1.0f, 0);
    route.Build();
    ASSERT_EQ(route.pointCount, 3);
    Runner slow({0.0f, 0.0f, 1.7f}, {0.0f, 0.0f, 0.01f}, {0.0f, 0.0f, 4.0f}, 3);
    // Slow: the radius is raised to 0.4 m on an inner segment.
    EXPECT_FALSE(route.Advance(slow.input, slow.move.position, slow.input.destination, slow.move.velocity, {}));
    EXPECT_EQ(route.currentIndex, 2);
    Runner far({0.0f, 0.0f, 0.2f}, {0.0f, 0.0f, 0.01f}, {0.0f, 0.0f, 4.0f}, 3);
    MoveRoute again = route;
    again.currentIndex = 1;
    EXPECT_FALSE(again.Advance(far.input, far.move.position, far.input.destination, far.move.velocity, {}));
    EXPECT_EQ(again.currentIndex, 1) << "1.8 m short of the point";
}

TEST(MoveRoute, UpdateDecides)
{
    struct Case
    {
        const char* what;
        bool route;
        Vector3 at;
        Vector3 velocity;
        Vector3 destination;
        std::uint8_t command;
        bool stop;
        MoveRoute::Decision expected;
    };
    const Case cases[] = {
        {"stop drops", true, {0, 0, 5}, {0, 0, 0.1f}, {0, 0, 10}, 3, true, MoveRoute::kDrop},
        {"no route, far destination: rebuild", false, {0, 0, 0}, {}, {0, 0, 10}, 3, false, MoveRoute::kRebuild},
        {"no route, destination within 0.35: keep", false, {0, 0, 0}, {}, {0, 0, 0.3f}, 3, false, MoveRoute::kKeep},
        {"on the destination: take over", true, {0, 0, 10}, {}, {0, 0, 10}, 3, false, MoveRoute::kTakeOver},
        {"destination moved: rebuild", true, {0, 0, 5}, {0, 0, 0.1f}, {3, 0, 10}, 3, false, MoveRoute::kRebuild},
        {"running on: keep", true, {0, 0, 5}, {0, 0, 0.1f}, {0, 0, 10.1f}, 3, false, MoveRoute::kKeep},
        {"kind 1 slow near the target: rebuild", false, {0, 0, 0}, {}, {0, 0, 10}, 1, false, MoveRoute::kRebuild},
    };
    for (const Case& c : cases)
    {
        MoveRoute route = c.route ? Straight({0, 0, 0}, {0, 0, 10}) : MoveRoute();
        Runner runner(c.at, c.velocity, c.destination, c.command);
        runner.input.stop = c.stop;
        EXPECT_EQ(route.Update(runner.input), c.expected) << c.what;
        if (c.expected == MoveRoute::kDrop)
        {
            EXPECT_FALSE(route.HasRoute());
            EXPECT_EQ(route.target, (Vector3{0, 0, 5}));
        }
        if (c.expected == MoveRoute::kRebuild)
        {
            EXPECT_EQ(route.pointCount, 2);
            EXPECT_EQ(route.points[0], c.at);
            EXPECT_EQ(route.target, c.destination);
        }
    }

    // A kind-5 command sent off again from a standstill turns the runner towards the destination.
    MoveRoute route;
    Runner turn({0, 0, 0}, {}, {10, 0, 0}, 5);
    EXPECT_EQ(route.Update(turn.input), MoveRoute::kRebuild);
    EXPECT_NEAR(turn.move.heading, 90.0f, 1e-3f);
}

TEST(MoveRoute, WhileTheBallIsControlledATakeOverIsRetriedFourTimesThenTaken)
{
    MoveRoute route = Straight({0, 0, 0}, {0, 0, 10});
    route.currentIndex = 1;
    Runner runner({0, 0, 9.8f}, {0, 0, 0.2f}, {0, 0, 10}, 3);
    runner.input.controlsBall = true;
    runner.input.offset = {0.0f, 0.0f, 0.5f};
    runner.input.commandAnimeKind = match::anime::ANIME_DRIBBLE;
    for (int retry = 1; retry <= 4; ++retry)
    {
        EXPECT_EQ(route.Update(runner.input), MoveRoute::kKeep) << retry;
        EXPECT_EQ(route.retryCount, retry);
    }
    EXPECT_EQ(route.Update(runner.input), MoveRoute::kTakeOver);
    EXPECT_EQ(route.retryCount, 0) << "cleared by the take-over";
    EXPECT_EQ(route.target, (Vector3{0, 0, 10.3f})) << "with the ball: the player's position plus the offset";
    EXPECT_NEAR(route.startSpeed, 0.2f, 1e-6f);

    // Trapping is never retried.
    MoveRoute trap = Straight({0, 0, 0}, {0, 0, 10});
    runner.input.commandAnimeKind = match::anime::ANIME_TRAP;
    EXPECT_EQ(trap.Update(runner.input), MoveRoute::kTakeOver);
}

TEST(MoveRoute, CurrentStyleFollowsTheAnimationKind)
{
    MoveRoute route = Straight({0, 0, 0}, {0, 0, 10});
    route.SetCurrentStyleFromAnime(match::anime::ANIME_DRIBBLE_SIDE_BACK);
    EXPECT_EQ(route.GetCurrentStyle(), 0);
    route.SetCurrentStyleFromAnime(match::anime::ANIME_STEP_MOVE);
    EXPECT_EQ(route.GetCurrentStyle(), 2);
    route.SetCurrentStyleFromAnime(match::anime::ANIME_MOVE);
    EXPECT_EQ(route.GetCurrentStyle(), 1);
    route.SetCurrentSpeed(3);
    EXPECT_EQ(route.GetCurrentSpeed(), 3);
    EXPECT_FLOAT_EQ(route.DistanceToRest({0, 0, 4}), 6.0f);
    route.currentIndex = 2;
    EXPECT_EQ(route.DistanceToRest({0, 0, 4}), 0.0f);
}
} // namespace
