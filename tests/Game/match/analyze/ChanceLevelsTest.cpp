#include "Game/match/analyze/ChanceLevels.h"
#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/registry/BallInfo.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/RecordInfo.h"
#include "Game/match/support/AnalysisPlayers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
namespace ma = match::analyze;
namespace mr = match::registry;
using match_test::Players;

class ChanceLevelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        match::SetLogicFrameRate(48);
        analysis = std::make_unique<mr::AnalyzeInfo>();
        record = std::make_unique<mr::RecordInfo>();
        ball = std::make_unique<mr::BallInfo>();
        players.context.record = record.get();
        players.context.ball = ball.get();
        for (std::uint32_t side = 0; side < 2; ++side)
        {
            players.orders[side].side = side;
            for (std::uint32_t slot = 0; slot < 11; ++slot)
                players.orders[side].SetMemberAtSlot(slot, slot);
        }
    }
    void TearDown() override { match::ResetLogicFrameRate(); }

    ma::TensionRecord& Tension() { return analysis->Tension(); }
    // Levels before and now of a side, then the transition started and run to its end.
    std::int32_t Glide(std::uint32_t side, std::int32_t from, std::int32_t to, float scale)
    {
        Tension().levelBefore[side] = from;
        Tension().levelNow[side] = to;
        ma::StartTransition(*analysis, side, scale);
        return Tension().ticksLeft[side];
    }

    Players players;
    std::unique_ptr<mr::AnalyzeInfo> analysis;
    std::unique_ptr<mr::RecordInfo> record;
    std::unique_ptr<mr::BallInfo> ball;
};

TEST(ChanceTables, LevelOfAndTensionBand)
{
    struct Case
    {
        std::int32_t a, k, level;
    };
    const Case cases[] = {{0, 0, 1}, {1, 0, 3}, {0, 1, 0}, {1, 1, 3}, {1, 2, 0}, {2, 2, 2}, {3, 2, 2}, {4, 2, 3},
                          {7, 2, 3}, {2, 3, 0}, {3, 3, 1}, {4, 3, 2}, {5, 6, 0}, {6, 6, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ma::LevelOf(c.a, c.k), c.level) << c.a << " attackers, " << c.k << " defenders";
    EXPECT_EQ(ma::TensionBand(0.0f), 0);
    EXPECT_EQ(ma::TensionBand(0.01f), 1);
    EXPECT_EQ(ma::TensionBand(20.0f), 1);
    EXPECT_EQ(ma::TensionBand(60.0f), 2);
    EXPECT_EQ(ma::TensionBand(60.5f), 3);
    EXPECT_EQ(ma::TensionBand(-3.0f), 0);
}

TEST_F(ChanceLevelsTest, TransitionsGlideOverTheirDurations)
{
    EXPECT_EQ(Glide(0, 0, 3, 1.0f), 144) << "3,000 ms at 48 ticks per second";
    for (int n = 0; n < 144; ++n)
        ma::AdvanceCurves(*analysis);
    EXPECT_NEAR(Tension().value[0], 80.0f, 1e-3f);
    EXPECT_EQ(Glide(0, 3, 2, 1.0f), 120);
    EXPECT_NEAR(Tension().step[0], -20.0f / 120.0f, 1e-5f);
    EXPECT_EQ(Glide(1, 0, 3, 1.5f), 216);
    EXPECT_EQ(Glide(1, 1, 0, 0.0001f), 1) << "never less than one tick";
    EXPECT_EQ(Glide(1, 2, 2, 1.0f), 1) << "no change starts nothing";
    // The curve reaches its target and stays there.
    for (int n = 0; n < 3; ++n)
        ma::AdvanceCurves(*analysis);
    EXPECT_FLOAT_EQ(Tension().value[1], 0.0f);
    EXPECT_FLOAT_EQ(Tension().previousValue[1], 0.0f);
}

TEST_F(ChanceLevelsTest, AttackingZoneWidensTowardsTheGoal)
{
    // 33 m up the pitch the zone is 35 + 33 - 27.14 = 40.86 m wide: 20.43 m each side.
    players.Place(9, 33.0f, 0.0f);
    players.Place(5, 38.0f, 20.3f);
    players.Place(6, 38.0f, -20.6f);
    players.Place(7, 45.6f, 0.0f); // beyond the box's far edge (centre 38, 7.5 deep)
    players.Place(8, 31.0f, 2.0f);
    EXPECT_EQ(ma::AttackersInZone(players.context, *analysis, 0, 9, nullptr), 3) << "9 himself, 5 and 8";
    // From 36.14 m on it stays 44 m; the centre keeps 7.5 m inside the goal line.
    players.Place(9, 50.0f, 0.0f);
    players.Place(5, 45.05f, 21.9f);
    players.Place(6, 37.0f, 0.0f);
    EXPECT_EQ(ma::AttackersInZone(players.context, *analysis, 0, 9, nullptr), 3) << "9, 5 and 7, not 6 at 37 m";
    EXPECT_EQ(ma::AttackersInZone(players.context, *analysis, 2, 9, nullptr), 0);
    EXPECT_EQ(ma::AttackersInZone(players.context, *analysis, 0, 22, nullptr), 0);
}

TEST_F(ChanceLevelsTest, ShotWindowNarrowsForARunningHolder)
{
    // A holder on the long axis facing the goal: 80 degrees each side standing, 57.5 running.
    players.Place(9, 20.0f, 0.0f, 90.0f);
    const math::Vector3 from = players.moves[9].position;
    const float goal = 52.56f - 20.0f;
    auto at = [&](float degreesOff, float distance)
    {
        const float h = 90.0f + degreesOff;
        return math::Vector3{from.x + distance * std::sin(h * 3.14159265f / 180.0f), 0.0f,
                             from.z + distance * std::cos(h * 3.14159265f / 180.0f)};
    };
    const math::Vector3 wide = at(70.0f, 10.0f);
    players.Place(15, wide.x, wide.z);
    const math::Vector3 inside = at(-20.0f, 10.0f);
    players.Place(16, inside.x, inside.z);
    EXPECT_EQ(ma::DefendersInWindow(players.context, *analysis, 0, 9, &from), 2);
    players.moves[9].velocity = {30.0f / 3.6f / 48.0f, 0.0f, 0.0f};
    EXPECT_EQ(ma::DefendersInWindow(players.context, *analysis, 0, 9, &from), 1) << "70 degrees off is outside 57.5";
    // The goalkeeper's slot word is 0: he never counts. Nobody at 1.5 times the goal distance does.
    players.Place(11, inside.x, inside.z + 0.5f);
    const math::Vector3 far = at(0.0f, 1.5f * goal);
    players.Place(17, far.x, far.z);
    EXPECT_EQ(ma::DefendersInWindow(players.context, *analysis, 0, 9, &from), 1);
}

TEST_F(ChanceLevelsTest, GoalPointCurveFallsHalfAPointPerTickWhenDue)
{
    Tension().value[0] = 40.0f;
    analysis->Values().attackingSide = 0;
    analysis->Values().goalPointTicks = 0;
    match::BallTouchRecord shot;
    shot.touchKind = 5;
    shot.side = 0;
    shot.member = 9;
    mr::RecordEvent entry = mr::RecordEvent::Fresh();
    entry.kind = 6;
    entry.SetTouch(shot);
    record->AddEvent(entry);
    ma::EvaluateTick(players.context, *analysis);
    EXPECT_EQ(Tension().flags.goalPoint, 1);
    EXPECT_EQ(Tension().flags.goalPointDue, 1);
    EXPECT_EQ(Tension().levelNow[0], 0);
    EXPECT_FLOAT_EQ(Tension().value[0], 39.5f);
    int ticks = 1;
    while (Tension().value[0] > 0.0f && ticks < 200)
    {
        ma::EvaluateTick(players.context, *analysis);
        ++ticks;
    }
    EXPECT_LE(ticks, 80) << "at most 2 x value ticks";
    EXPECT_EQ(Tension().durations[0].state, 2);
    // The due goal point is reported on the fifth counted tick.
    EXPECT_EQ(Tension().reportCounter >= 5, true);
}

TEST_F(ChanceLevelsTest, DelayedReportsCountOncePerFlag)
{
    analysis->Values().attackingSide = 1;
    Tension().flags.goalPointDue = 1;
    Tension().flags.mark = 1;
    ma::Report(players.context, *analysis);
    EXPECT_EQ(Tension().reportCounter, 2) << "both flags count";
    ma::Report(players.context, *analysis);
    EXPECT_EQ(Tension().reportCounter, 4);
    ma::Report(players.context, *analysis);
    EXPECT_EQ(Tension().reportCounter, 6);
    EXPECT_EQ(Tension().reports[1].reported, 0) << "the counter passed 5 between the two flags' steps";
    Tension().reportCounter = 3;
    Tension().value[1] = 70.0f;
    ma::Report(players.context, *analysis);
    EXPECT_EQ(Tension().reports[1].reported, 1);
    EXPECT_EQ(Tension().reports[1].band, 3);
    EXPECT_EQ(Tension().reports[0].kind, 2);
    Tension().flags.goalPointDue = 0;
    Tension().flags.mark = 0;
    ma::Report(players.context, *analysis);
    EXPECT_EQ(Tension().reportCounter, 0);
}

TEST_F(ChanceLevelsTest, ChanceRecordFollowsTheHolderAndIsDeterministic)
{
    // Home 9 keeps the ball 30 m up the pitch, two team-mates near him, one defender in his window.
    players.Place(9, 30.0f, 0.0f, 90.0f);
    players.Place(10, 34.0f, 5.0f);
    players.Place(8, 28.0f, -6.0f);
    players.Place(14, 40.0f, 2.0f);
    players.Place(11, 52.0f, 0.0f);
    for (std::uint32_t p : {9u, 10u, 8u, 14u, 11u})
        for (std::uint32_t q : {9u, 10u, 8u, 14u, 11u})
        {
            analysis->distances.pairHeadings[p][q] =
                math::HeadingDegXZ(players.moves[p].position, players.moves[q].position);
        }
    analysis->fieldAnalysis.angles[1][9] = 270.0f; // towards the goal at +x, reversed
    analysis->fieldAnalysis.distances[1][9] = 22.56f * 22.56f;
    analysis->Values().attackingSide = 0;
    mr::RecordEvent keep = mr::RecordEvent::Fresh();
    keep.kind = 7;
    keep.data[2] = 0;
    keep.data[3] = 9;
    record->AddEvent(keep);

    auto run = [&](std::unique_ptr<mr::AnalyzeInfo>& block)
    {
        for (int tick = 0; tick < 60; ++tick)
        {
            players.context.tick = static_cast<std::uint32_t>(tick);
            ma::EvaluateHolder(players.context, *block);
            ma::UpdateChanceRecord(players.context, *block);
            ma::EvaluateTick(players.context, *block);
        }
    };
    run(analysis);
    EXPECT_EQ(analysis->holder.valid, 1);
    EXPECT_EQ(analysis->holder.zoneCount, 3);
    const std::int32_t level = ma::LevelOf(analysis->holder.zoneCount, analysis->holder.windowCount);
    EXPECT_EQ(analysis->chance.Entry(0).level, level);
    EXPECT_EQ(analysis->chance.Entry(1).level, 0);
    EXPECT_GT(analysis->Tension().value[0], 0.0f);

    auto second = std::make_unique<mr::AnalyzeInfo>();
    *second = mr::AnalyzeInfo();
    second->distances = analysis->distances;
    second->fieldAnalysis = analysis->fieldAnalysis;
    second->Values().attackingSide = 0;
    // Replay from the same start: the same tension bytes.
    auto first = std::make_unique<mr::AnalyzeInfo>();
    first->distances = analysis->distances;
    first->fieldAnalysis = analysis->fieldAnalysis;
    first->Values().attackingSide = 0;
    run(first);
    run(second);
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        EXPECT_EQ(first->Tension().value[side], second->Tension().value[side]);
        EXPECT_EQ(first->Tension().ticksLeft[side], second->Tension().ticksLeft[side]);
        EXPECT_EQ(first->Tension().durations[side].ticks, second->Tension().durations[side].ticks);
        EXPECT_EQ(first->chance.Entry(side).level, second->chance.Entry(side).level);
        EXPECT_EQ(first->chance.Entry(side).peakLevel, second->chance.Entry(side).peakLevel);
    }
    EXPECT_EQ(first->Tension().value[0], analysis->Tension().value[0]);

    // Outside open play the holder evaluation is invalid.
    players.context.state = 2;
    EXPECT_EQ(ma::EvaluateHolder(players.context, *analysis), 0);
    EXPECT_EQ(analysis->holder.side, 2);
}
} // namespace

namespace
{
TEST(TeamAnalysisAccessors, IndexChecksFallBackAsListed)
{
    auto team = std::make_unique<mr::TeamAIInfo>();
    team->SetPositionGroup(0, 7);
    team->SetPositionGroup(4, 2);
    team->SetPositionGroup(11, 9);
    team->SetInitialPositionGroup(0, 3);
    team->SetInitialPositionGroup(200, 8);
    EXPECT_EQ(match::ai::GetElevenSlotEntry(*team, 4), 2u);
    EXPECT_EQ(match::ai::GetElevenSlotEntry(*team, 11), 7u) << "slot 0's value";
    EXPECT_EQ(team->GetInitialPositionGroup(200), 3u);
    team->analysis.snapshotFlags[5] = 1;
    team->ClearSnapshotFlags();
    EXPECT_EQ(team->analysis.snapshotFlags[5], 0);
    const std::uint32_t table[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(match::ai::GetSlotValue(table, 10), 11u);
    EXPECT_EQ(match::ai::GetSlotValue(table, 11), 255u);
    ma::Context context;
    EXPECT_EQ(context.GetTeamAI(2), nullptr);
    EXPECT_EQ(context.GetTeamAI(static_cast<std::uint32_t>(-1)), nullptr);
    auto analysis = std::make_unique<mr::AnalyzeInfo>();
    EXPECT_EQ(ma::GetPlayerRecordA(*analysis, 22), nullptr);
    EXPECT_EQ(ma::GetPlayerRecordB(*analysis, 21), &analysis->conceptData.counters.playersB[21]);
}
} // namespace
