#include "Game/match/anime/AnimeKind.h"
#include "Game/match/constant/MatchRecords.h"
#include "Game/match/constant/TeamRecords.h"
#include "Game/match/duel/DuelChecks.h"
#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/registry/AnimeInfo.h"
#include "Game/match/registry/BallInfo.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/PlayerInfo.h"
#include "Game/match/registry/PlayerMove.h"
#include "Game/match/registry/TeamAIInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
namespace mr = match::registry;
using math::Vector3;

constexpr std::uint32_t kA = 3;
constexpr std::uint32_t kB = 14;

// A high ball on its way from the centre spot to B, 10 m up the +z axis; A 2 m in front of B,
// both facing the ball's way, 0.9 m apart as the analysis lists them.
class DuelChecks : public ::testing::Test
{
public:
    void SetUp() override
    {
        analysis = std::make_unique<mr::AnalyzeInfo>();
        for (std::uint32_t p = 0; p < 22; ++p)
        {
            moves[p].Reset();
            context.moves[p] = &moves[p];
        }
        context.ball = &ball;
        context.analysis = analysis.get();
        context.pairAnime = &pairAnime;
        pairAnime.highballEnable = true;
        ball.position = {0.0f, 3.0f, 0.0f};
        moves[kB].position = {0.0f, 0.0f, 10.0f};
        moves[kB].heading = 20.0f;
        moves[kA].position = {0.0f, 0.0f, 8.0f};
        moves[kA].heading = 0.0f;
        SetPair(0.0f, 0.9f);
    }

    void SetPair(float heading, float distance)
    {
        analysis->distances.pairHeadings[kA][kB] = heading;
        analysis->distances.players[kA].Reset();
        analysis->distances.players[kA].Append(kB, distance * distance);
        analysis->distances.players[kA].RebuildRanks();
    }

    static Vector3 Moving(float heading, float kmh)
    {
        const float speed = match::KmhToSpeed(kmh);
        Vector3 v;
        math::MoveByAngle(v, heading, speed);
        return v;
    }

    mr::PlayerMove moves[22];
    mr::BallInfo ball;
    std::unique_ptr<mr::AnalyzeInfo> analysis;
    constant::PairAnimeBase pairAnime;
    match::DuelContext context;
};

TEST(DuelShapes, TrapezoidRampsSpeedsAndKmh)
{
    struct Case
    {
        float x, expected;
    } cases[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.5f, 0.5f}, {2.0f, 1.0f}, {3.0f, 1.0f},
                 {4.0f, 1.0f}, {5.0f, 0.5f}, {6.0f, 0.0f}, {9.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(match::Trapezoid(c.x, 1.0f, 2.0f, 4.0f, 6.0f), c.expected) << c.x;

    const float f = match::GetFramesPerSecond();
    EXPECT_NEAR(match::SpeedToKmh(match::KmhToSpeed(4.0f)), 4.0f, 1e-5f);
    EXPECT_NEAR(match::KmhToSpeed(3.6f) * f, 1.0f, 1e-6f);
    const float walk = 100.0f / (f * 43.9f), jog = 100.0f / (f * 23.8f);
    EXPECT_EQ(match::DuelSpeedRamp(0.0f), 0.0f);
    EXPECT_EQ(match::DuelSpeedRamp(walk), 0.0f);
    EXPECT_NEAR(match::DuelSpeedRamp((walk + jog) / 2.0f), 0.5f, 1e-5f);
    EXPECT_EQ(match::DuelSpeedRamp(jog), 1.0f);
    EXPECT_EQ(match::DuelSpeedRamp(1.0f), 1.0f);

    match::analyze::DistanceTables tables;
    tables.header[2] = 6.25f;
    tables.header[4] = 9.0f;
    EXPECT_FLOAT_EQ(tables.GetHeaderOwnBRoot(1), 2.5f);
    EXPECT_FLOAT_EQ(tables.GetHeaderOwnBRoot(-1), 3.0f);
}

TEST_F(DuelChecks, KindTwoNeedsTheHighBallEnabledAndAFacingPairInTheBallsLane)
{
    std::int32_t ticks = -1;
    EXPECT_TRUE(match::DuelCheckKind2(context, kA, kB, ticks));
    EXPECT_EQ(ticks, static_cast<std::int32_t>(match::GetFramesPerSecond()));

    pairAnime.highballEnable = false;
    EXPECT_FALSE(match::DuelCheckKind2(context, kA, kB, ticks));
    pairAnime.highballEnable = true;

    moves[kA].position = {0.0f, 0.0f, -1.0f}; // behind the ball
    EXPECT_FALSE(match::DuelCheckKind2(context, kA, kB, ticks));
    moves[kA].position = {2.5f, 0.0f, 8.0f}; // beside the lane
    EXPECT_FALSE(match::DuelCheckKind2(context, kA, kB, ticks));
    moves[kA].position = {1.9f, 0.0f, 8.0f};
    EXPECT_TRUE(match::DuelCheckKind2(context, kA, kB, ticks));

    moves[kB].heading = 300.0f; // 60 off A's heading
    EXPECT_FALSE(match::DuelCheckKind2(context, kA, kB, ticks));
    moves[kB].heading = 310.0f; // 50 off, the wrap folded
    EXPECT_TRUE(match::DuelCheckKind2(context, kA, kB, ticks));

    SetPair(91.0f, 0.9f); // A not facing B
    EXPECT_FALSE(match::DuelCheckKind2(context, kA, kB, ticks));
    EXPECT_FALSE(match::DuelCheckKind2(context, kA, 22, ticks));
}

TEST_F(DuelChecks, KindTwoReachGrowsWithASpeedAndAMovingBNeedsAMovingTowardsHim)
{
    std::int32_t ticks = 0;
    SetPair(0.0f, 1.2f);
    EXPECT_FALSE(match::DuelCheckKind2(context, kA, kB, ticks)); // standing A reaches 1 m
    moves[kA].moveVector = Moving(0.0f, 16.0f);                  // jogging A reaches 1.4 m
    EXPECT_TRUE(match::DuelCheckKind2(context, kA, kB, ticks));
    SetPair(0.0f, 1.45f);
    EXPECT_FALSE(match::DuelCheckKind2(context, kA, kB, ticks));

    SetPair(0.0f, 0.9f);
    moves[kB].moveVector = Moving(20.0f, 5.0f);
    moves[kA].moveVector = Moving(55.0f, 16.0f);
    EXPECT_TRUE(match::DuelCheckKind2(context, kA, kB, ticks));
    moves[kA].moveVector = Moving(65.0f, 16.0f);
    EXPECT_FALSE(match::DuelCheckKind2(context, kA, kB, ticks));
    moves[kB].moveVector = Moving(20.0f, 3.5f); // B below 4 km/h counts as standing
    EXPECT_TRUE(match::DuelCheckKind2(context, kA, kB, ticks));
}

TEST_F(DuelChecks, KindThreeNeedsReachTheLaneAndCrossingMoves)
{
    pairAnime.highballEnable = false; // not asked by this kind
    EXPECT_TRUE(match::DuelCheckKind3(context, kA, kB));

    SetPair(0.0f, 1.2f);
    EXPECT_FALSE(match::DuelCheckKind3(context, kA, kB));
    SetPair(0.0f, 0.9f);
    moves[kA].position = {0.0f, 0.0f, -1.0f};
    EXPECT_FALSE(match::DuelCheckKind3(context, kA, kB));
    moves[kA].position = {0.0f, 0.0f, 8.0f};

    moves[kB].moveVector = Moving(0.0f, 5.0f);
    moves[kA].moveVector = Moving(30.0f, 5.0f);
    EXPECT_FALSE(match::DuelCheckKind3(context, kA, kB));
    moves[kA].moveVector = Moving(300.0f, 5.0f);
    EXPECT_TRUE(match::DuelCheckKind3(context, kA, kB));
    // A standing still in mode 1 measures his heading: 0, along B's run.
    moves[kA].moveMode = 1;
    EXPECT_FALSE(match::DuelCheckKind3(context, kA, kB));

    context.ball = nullptr;
    EXPECT_FALSE(match::DuelCheckKind3(context, kA, kB));
}
// A stop duel: B at (0, 10) facing +z meets a ball rolling down the z axis from z = 20; A jogs
// up behind him, 1.5 m away, B nearer the ball.
class StopDuel : public DuelChecks
{
public:
    void SetUp() override
    {
        DuelChecks::SetUp();
        pairAnime.stopEnable = true;
        pairAnime.decideTiming.stopSec = 0.5f;
        test.project1vs1.tackle.animePressTackleEnableAngleIdle = 120.0f;
        context.test = &test;
        for (std::uint32_t p = 0; p < 22; ++p)
        {
            animes[p] = mr::AnimeInfo();
            context.animes[p] = &animes[p];
        }
        teams[0].SetAttackDirection(1);
        teams[1].SetAttackDirection(-1);
        context.teams[0] = &teams[0];
        context.teams[1] = &teams[1];
        analysis->distances.header[0] = 180.0f;
        analysis->distances.header[1] = 0.0f;
        analysis->fieldAnalysis.angles[0][kA] = analysis->fieldAnalysis.angles[1][kA] = 180.0f;
        SetBallDistances(5.0f, 3.0f);
        moves[kB].heading = 0.0f;
        analysis->distances.pairHeadings[kB][kA] = 180.0f;
        moves[kA].position = {0.0f, 0.0f, 8.5f};
        moves[kA].moveVector = Moving(0.0f, 16.0f);
        SetPair(0.0f, 1.5f);
        Roll({0.0f, 0.11f, 20.0f}, {0.0f, 0.0f, -0.3f});
    }

    void SetBallDistances(float a, float b)
    {
        auto& lists = analysis->distances.ball;
        lists.Reset();
        lists.Append(kA, a * a);
        lists.Append(kB, b * b);
        lists.RebuildRanks();
    }

    void Roll(const Vector3& from, const Vector3& step)
    {
        ball.position = from;
        for (std::uint32_t n = 0; n < mr::BallInfo::kSteps; ++n)
        {
            const float k = static_cast<float>(n);
            ball.steps[n].position = {from.x + step.x * k, from.y, from.z + step.z * k};
            ball.steps[n].height = from.y;
        }
    }

    bool Check()
    {
        ticks = -1;
        return match::DuelCheckKind0(context, kA, kB, ticks);
    }

    constant::Vik15TestBase test;
    mr::AnimeInfo animes[22];
    mr::TeamAIInfo teams[2];
    std::int32_t ticks = -1;
};

TEST_F(StopDuel, StartsForAPlayerRunningAtTheReceiverFromBehind)
{
    ASSERT_TRUE(Check());
    EXPECT_EQ(ticks, static_cast<std::int32_t>(match::GetFramesPerSecond() * 0.5f + 0.5f));
}

TEST_F(StopDuel, EachStepCanRefuse)
{
    struct Case
    {
        const char* name;
        std::function<void(StopDuel&)> change;
    } cases[] = {
        {"stop duels disabled", [](StopDuel& t) { t.pairAnime.stopEnable = false; }},
        {"B not facing his goal heading", [](StopDuel& t) { t.analysis->distances.header[1] = 100.0f; }},
        {"ball in the air now", [](StopDuel& t) { t.ball.position.y = 0.6f; }},
        {"ball in the air at step 20", [](StopDuel& t) { t.ball.steps[20].height = 0.6f; }},
        {"A not 0.2 further from the ball", [](StopDuel& t) { t.SetBallDistances(3.1f, 3.0f); }},
        {"A beyond a jogger's 2 m", [](StopDuel& t) { t.SetPair(0.0f, 2.05f); }},
        {"B facing A", [](StopDuel& t) { t.analysis->distances.pairHeadings[kB][kA] = 110.0f; }},
        {"A below 4 km/h", [](StopDuel& t) { t.moves[kA].moveVector = Moving(0.0f, 3.9f); }},
        {"A running off the attack heading", [](StopDuel& t) { t.moves[kA].moveVector = Moving(41.0f, 16.0f); }},
        {"ball rolling past B", [](StopDuel& t) { t.Roll({0.6f, 0.11f, 20.0f}, {0.0f, 0.0f, -0.3f}); }},
        {"slow ball short of B", [](StopDuel& t) { t.Roll({0.0f, 0.11f, 12.0f}, {0.0f, 0.0f, -0.01f}); }},
    };
    for (const Case& c : cases)
    {
        SetUp();
        ASSERT_TRUE(Check());
        c.change(*this);
        EXPECT_FALSE(Check()) << c.name;
    }
}

TEST_F(StopDuel, LimitsThatLetTheDuelStart)
{
    pairAnime.stopContact.myGoalAngleEnable = true;
    analysis->distances.header[1] = 100.0f;
    EXPECT_TRUE(Check()) << "goal heading skipped";

    SetPair(0.0f, 1.45f);
    moves[kA].moveVector = Moving(0.0f, 5.0f); // a walker reaches 1.4 m only
    EXPECT_FALSE(Check());
    SetPair(0.0f, 1.35f);
    EXPECT_TRUE(Check());

    Roll({0.0f, 0.11f, 11.4f}, {0.0f, 0.0f, -0.01f}); // slow ball 1.5 m short: still his
    EXPECT_TRUE(Check());
}

TEST_F(StopDuel, ABusyReceiverMustBeTurnedThePlaysWay)
{
    std::int32_t busy = -1;
    for (std::int32_t kind = 0; kind < match::anime::kAnimeKindCount && busy < 0; ++kind)
        if (match::anime::KindTraitBit3(kind))
            busy = kind;
    ASSERT_GE(busy, 0);
    mr::AnimeInfo& anime = animes[kB];
    anime.kind = static_cast<std::uint8_t>(busy);
    anime.heading = 61.0f;
    EXPECT_FALSE(Check());
    anime.heading = 60.0f;
    EXPECT_TRUE(Check());
    anime.heading = 90.0f;
    anime.motionClass = 1;
    EXPECT_TRUE(Check());
    anime.motionClass = 5; // A and B both facing +z
    EXPECT_TRUE(Check());
    moves[kA].heading = 60.0f;
    EXPECT_FALSE(Check());
}

// A high ball from (0, 0) flying up the z axis to B, who waits at his route's end 10 m away; A and
// B are their sides' chosen players.
class HighBall : public DuelChecks
{
public:
    void SetUp() override
    {
        DuelChecks::SetUp();
        teams[0].suggestedCursorPlayer = kA;
        teams[1].suggestedCursorPlayer = kB;
        context.teams[0] = &teams[0];
        context.teams[1] = &teams[1];
        for (std::uint32_t p = 0; p < 22; ++p)
            context.infos[p] = &infos[p];
        moves[kB].route.target = moves[kB].position;
        Fly(0.0f, 1.8f);
    }

    void Fly(float x, float height)
    {
        ball.position = {x, 1.0f, 0.0f};
        ball.velocity = {0.0f, 0.0f, 14.4f};
        ball.validSteps = mr::BallInfo::kSteps;
        for (std::uint32_t n = 0; n < mr::BallInfo::kSteps; ++n)
        {
            ball.steps[n].position = {x, height, 0.3f * static_cast<float>(n)};
            ball.steps[n].height = height;
        }
    }

    bool Check() { return match::DuelBallAboveReach(context, kA, kB); }

    mr::TeamAIInfo teams[2];
    mr::PlayerInfo infos[22];
};

TEST_F(HighBall, ABallAboveEitherReachWhenItGetsToB)
{
    // Reach 5 of a 180 cm player less the margin: about 1.70 m.
    EXPECT_TRUE(Check());
    Fly(0.0f, 1.65f);
    EXPECT_FALSE(Check());
    infos[kA].bodyHeight = 160.0f; // the shorter A is beaten
    EXPECT_TRUE(Check());
    infos[kA].bodyHeight = 180.0f;
    infos[kB].bodyHeight = 160.0f;
    EXPECT_TRUE(Check());
}

TEST_F(HighBall, RefusedUnlessBWaitsForABallComingToHim)
{
    struct Case
    {
        const char* name;
        std::function<void(HighBall&)> change;
    } cases[] = {
        {"A not his side's chosen player", [](HighBall& t) { t.teams[0].suggestedCursorPlayer = 2; }},
        {"B not his side's chosen player", [](HighBall& t) { t.teams[1].suggestedCursorPlayer = 12; }},
        {"B short of his route's end", [](HighBall& t) { t.moves[kB].route.target = {0.0f, 0.0f, 10.6f}; }},
        {"B moving at 5 km/h", [](HighBall& t) { t.moves[kB].moveVector = Moving(0.0f, 5.0f); }},
        {"the ball passing 0.7 m aside", [](HighBall& t) { t.Fly(0.7f, 1.8f); }},
        {"the ball there within half a second", [](HighBall& t) {
             t.moves[kB].position = t.moves[kB].route.target = {0.0f, 0.0f, 5.0f};
         }},
        {"no INFO block for B", [](HighBall& t) { t.context.infos[kB] = nullptr; }},
    };
    for (const Case& c : cases)
    {
        SetUp();
        ASSERT_TRUE(Check());
        c.change(*this);
        EXPECT_FALSE(Check()) << c.name;
    }
    // The route's last point counts as its end, not the target.
    SetUp();
    moves[kB].route.target = {0.0f, 0.0f, 30.0f};
    moves[kB].route.points[0] = moves[kB].position;
    moves[kB].route.pointCount = 1;
    EXPECT_TRUE(Check());
}

// A at (0, 8) facing +z; his route's end lies 10 m off along a heading the test picks.
class TurnAway : public DuelChecks
{
public:
    void SetUp() override
    {
        DuelChecks::SetUp();
        teams[0].SetAttackDirection(1);
        context.teams[0] = &teams[0];
        context.teams[1] = &teams[1];
        pairAnime.moveEnable = true;
        pairAnime.decideTiming.moveSec = 0.5f;
        context.pairedAnimation = [](std::uint32_t, std::uint32_t) -> std::int32_t { return 7; };
        Going(0.0f);
        Attacking(0.0f);
    }

    void Going(float heading)
    {
        Vector3 end = moves[kA].position;
        math::MoveByAngle(end, heading, 10.0f);
        moves[kA].route.target = end;
    }

    void Attacking(float heading)
    {
        analysis->fieldAnalysis.angles[0][kA] = analysis->fieldAnalysis.angles[1][kA] = heading + 180.0f;
    }

    static std::int32_t FirstKind(bool maskA)
    {
        for (std::int32_t kind = 1; kind < match::anime::kAnimeKindCount; ++kind)
            if (match::anime::KindTraitMaskA(kind) == maskA)
                return kind;
        return -1;
    }

    bool Turns(bool strict) { return match::DuelTurnCheck(context, record, kA, kB, strict); }

    mr::TeamAIInfo teams[2];
    match::DuelRecord record;
};

TEST_F(TurnAway, TurnsByTheWayHeIsGoingAgainstBOrHisAttack)
{
    struct Case
    {
        float going, towardsB, attack;
        bool strict, expected;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, false, false},     {55.0f, 0.0f, 270.0f, false, false},
        {170.0f, 0.0f, 0.0f, false, true},    {190.0f, 0.0f, 0.0f, false, true},
        {90.0f, 0.0f, 90.0f, false, false},   {90.0f, 0.0f, 270.0f, false, true},
        {270.0f, 0.0f, 90.0f, false, true},   {20.0f, 270.0f, 0.0f, true, false},
        {90.0f, 270.0f, 0.0f, true, true},    {90.0f, 45.0f, 0.0f, true, false},
        {160.0f, 45.0f, 0.0f, true, true},    {300.0f, 45.0f, 0.0f, true, true},
    };
    for (const Case& c : cases)
    {
        Going(c.going);
        SetPair(c.towardsB, 0.9f);
        Attacking(c.attack);
        EXPECT_EQ(Turns(c.strict), c.expected) << c.going << " " << c.towardsB << " " << c.attack << " " << c.strict;
    }
}

TEST_F(TurnAway, ARunningDuelTakesTheHeadingOfAsAnimation)
{
    const std::int32_t free = FirstKind(true), busy = FirstKind(false);
    ASSERT_GT(free, 0);
    ASSERT_GT(busy, 0);
    record.counter = 0;
    record.entries[1] = {kA, static_cast<std::uint8_t>(free), 170.0f};
    EXPECT_TRUE(Turns(false)); // the route's end ahead no longer counts
    record.entries[1].heading = 10.0f;
    EXPECT_FALSE(Turns(false));
    record.entries[1].animeKind = static_cast<std::uint8_t>(busy);
    EXPECT_FALSE(Turns(false));
    record.entries[1] = {kB, static_cast<std::uint8_t>(free), 170.0f};
    EXPECT_FALSE(Turns(false)); // no entry of A's
}

TEST_F(TurnAway, MoveDuelStartsWithTheAnimationsResultAndADuration)
{
    const float f = match::GetFramesPerSecond();
    std::int32_t ticks = 0;
    EXPECT_EQ(match::DuelCheckKind1(context, record, kA, kB, ticks), 7);
    EXPECT_EQ(ticks, static_cast<std::int32_t>(f * 0.5f + 0.5f));

    auto& spread = pairAnime.decideTiming.vik15TestDecideTiming;
    spread.enable = true;
    spread.minSec = 1.0f;
    spread.maxSec = 2.0f;
    for (std::int32_t tick : {0, 10, 30, 39})
    {
        context.tick = tick;
        ASSERT_EQ(match::DuelCheckKind1(context, record, kA, kB, ticks), 7);
        const float w = math::SinDeg(90.0f * static_cast<float>(tick % 20) / 20.0f, 1.0f);
        EXPECT_EQ(ticks, static_cast<std::int32_t>(f + f * w + 0.5f)) << tick;
    }
    spread.maxSec = spread.minSec = 0.0f;
    ASSERT_EQ(match::DuelCheckKind1(context, record, kA, kB, ticks), 7);
    EXPECT_EQ(ticks, 1);

    moves[kB].heading = 151.0f; // B turned from the goal A attacks
    EXPECT_EQ(match::DuelCheckKind1(context, record, kA, kB, ticks), 0);
    moves[kB].heading = 20.0f;
    Going(180.0f); // A turning away
    EXPECT_EQ(match::DuelCheckKind1(context, record, kA, kB, ticks), 0);
    Going(0.0f);
    pairAnime.moveEnable = false;
    EXPECT_EQ(match::DuelCheckKind1(context, record, kA, kB, ticks), 0);
    pairAnime.moveEnable = true;
    context.pairedAnimation = match::NoPairedAnimation; // nothing to play until the animations exist
    EXPECT_EQ(match::DuelCheckKind1(context, record, kA, kB, ticks), 0);
}
} // namespace
