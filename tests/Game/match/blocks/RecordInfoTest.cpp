#include "Game/match/names/EnumNames.h"
#include "Game/match/output/MatchOutputStats.h"
#include "Game/match/registry/MatchInfo.h"
#include "Game/match/registry/RecordInfo.h"
#include "Game/match/support/MatchTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace mr = match::registry;
namespace mo = match::output;

mr::RecordEvent Event(std::int32_t kind, std::uint32_t stamp)
{
    mr::RecordEvent entry = mr::RecordEvent::Fresh();
    entry.kind = kind;
    entry.stamp1 = entry.stamp2 = static_cast<std::int32_t>(stamp);
    entry.period = 1;
    return entry;
}

mr::RecordEvent Touch(std::int32_t touchKind, std::int32_t side, std::int32_t member, std::uint32_t stamp)
{
    mr::RecordEvent entry = Event(6, stamp);
    match::BallTouchRecord touch;
    touch.touchKind = touchKind;
    touch.side = side;
    touch.member = member;
    touch.secondSide = 1 - side;
    touch.secondMember = 9;
    entry.SetTouch(touch);
    return entry;
}

mr::RecordEvent Goal(std::uint32_t side, bool hasShot, std::uint32_t stamp)
{
    mr::RecordEvent entry = Event(31, stamp);
    entry.tail[mr::RecordEvent::kGoalSideWord] = side;
    entry.tail[mr::RecordEvent::kGoalHasShotWord] = hasShot ? 1 : 0;
    return entry;
}

TEST(RecordInfo, EveryKindGoesToItsListAndIsTheLatestOfItsKind)
{
    auto record = std::make_unique<mr::RecordInfo>();
    EXPECT_EQ(record->analysisArea[299], 255u);
    EXPECT_EQ(record->analysisArea[300], 255u);
    EXPECT_EQ(record->GetLatestEventOfKind(12).kind, 0) << "never occurred: the all-zero entry";
    EXPECT_EQ(record->GetLatestEventOfKind(54).kind, 54);
    EXPECT_EQ(record->GetLatestEventOfKind(-1).kind, 54);

    const std::uint32_t expectedList[54] = {9, 9, 9, 6, 9, 9, 0, 1, 9, 9, 9, 9, 7, 9, 9, 9, 9, 9,
                                            9, 9, 9, 2, 9, 9, 9, 3, 9, 9, 9, 9, 4, 9, 9, 9, 9, 9,
                                            9, 5, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    std::uint32_t listCounts[10] = {};
    for (std::int32_t kind = 0; kind < 54; ++kind)
    {
        ASSERT_EQ(mr::RecordInfo::ListOfKind(kind), expectedList[kind]) << match::names::RecordEventKindName(kind);
        mr::RecordEvent entry = kind == 31 ? Goal(0, false, 100 + kind) : Event(kind, 100 + kind);
        record->AddEvent(entry);
        if (kind != 31)
            ++listCounts[expectedList[kind]];
        EXPECT_EQ(record->GetLatestEventOfKind(kind).stamp1, 100 + kind);
        EXPECT_EQ(record->GetRecentEventAny(0).kind, kind) << "the newest of this tick";
    }
    for (std::uint32_t list = 0; list < 9; ++list)
        EXPECT_EQ(record->GetEventCount(list), listCounts[list]) << list;
    EXPECT_EQ(record->GetEventCount(8), 0u);
    EXPECT_EQ(record->GetEvent(8, 0).kind, 54) << "list 8 receives no kind";
    EXPECT_EQ(record->GetEventCount(9), 0u);
    EXPECT_EQ(record->overflow.count, 46u) << "the 45 overflow kinds and the goal";
    EXPECT_EQ(record->GetRecentEventCount(), 54u);
    EXPECT_EQ(record->GetRecentEventAny(53).kind, 0);
    EXPECT_EQ(record->GetRecentEventAny(54).kind, 54);
    EXPECT_EQ(record->GetGoalCount(), 1u);
    EXPECT_EQ(record->GetGoal(0).stamp1, 131);
    EXPECT_EQ(record->GetGoalShot(0).kind, 54) << "no shot flagged";

    EXPECT_EQ(record->FindRecentEventOfKind(21, 0).stamp1, 121);
    EXPECT_EQ(record->FindRecentEventOfKind(21, 1).kind, 54);
    record->ClearRecentEvents();
    EXPECT_EQ(record->GetRecentEventCount(), 0u);
    EXPECT_EQ(record->FindRecentEventOfKind(21, 0).kind, 54);
    EXPECT_EQ(record->GetEvent(2, 0).stamp1, 121) << "the lists keep what the tick index forgot";
}

TEST(RecordInfo, TouchesKeepsAndActors)
{
    auto record = std::make_unique<mr::RecordInfo>();
    EXPECT_EQ(record->GetRecentEventData(0).side, 2) << "the current touch before any touch";
    EXPECT_EQ(record->GetRecentEventActor(0), (match::TeamMemberId{2, 255}));
    EXPECT_EQ(record->GetRecentEventValue(0), 0);
    record->UpdateLatestKeep();
    EXPECT_EQ(record->GetEventCount(1), 0u);

    record->AddEvent(Touch(2, 0, 5, 1));
    EXPECT_EQ(record->GetRecentEventData(0).member, 5);
    EXPECT_EQ(record->GetCurrentEventActor(), (match::TeamMemberId{1, 9})) << "a pass: its receiver";
    EXPECT_EQ(record->GetLastEventActor(), (match::TeamMemberId{0, 5}));
    record->AddEvent(Touch(6, 2, 255, 2));
    EXPECT_EQ(record->GetCurrentEventActor(), (match::TeamMemberId{})) << "touch kind 6 has no receiver";
    EXPECT_EQ(record->GetLastEventActor(), (match::TeamMemberId{0, 5})) << "no player: the last player touch stays";
    EXPECT_EQ(record->GetRecentEventData(1).member, 5);
    EXPECT_EQ(record->GetRecentEventData(2).side, 2) << "beyond the count: the empty data record";

    mr::RecordEvent keep = Event(7, 3);
    keep.data[2] = 1;
    keep.data[3] = 4;
    record->AddEvent(keep);
    record->UpdateLatestKeep();
    EXPECT_EQ(record->GetRecentEventValue(0), 1);
    EXPECT_EQ(record->GetRecentEventTouchCount(0), 1) << "this tick holds a touch of kind 6";
    record->ClearRecentEvents();
    record->UpdateLatestKeep();
    EXPECT_EQ(record->GetRecentEventValue(0), 2);
    EXPECT_EQ(record->GetRecentEventTouchCount(0), 1);
    record->AddEvent(Touch(5, 1, 4, 4));
    record->UpdateLatestKeep();
    EXPECT_EQ(record->GetRecentEventTouchCount(0), 1) << "touch kind 5 is not counted";
    EXPECT_EQ(record->GetRecentEventActor(0), (match::TeamMemberId{1, 4}));
    EXPECT_EQ(record->GetRecentEventActor(1), (match::TeamMemberId{}));

    match::BallTouchRecord free;
    free.touchKind = 5;
    EXPECT_FALSE(match::BallTouchRecord::IsKindInFreeGroup(free, true, record.get())) << "current touch is kind 5";
    record->AddEvent(Touch(6, 1, 4, 5));
    EXPECT_TRUE(match::BallTouchRecord::IsKindInFreeGroup(free, true, record.get()));
}

TEST(RecordInfo, RingsWrapAndGoalsPairWithTheirShots)
{
    auto record = std::make_unique<mr::RecordInfo>();
    for (std::uint32_t i = 0; i < 10; ++i)
        record->AddEvent(Event(21, i));
    EXPECT_EQ(record->GetEventCount(2), 8u);
    EXPECT_EQ(record->GetEvent(2, 0).stamp1, 9);
    EXPECT_EQ(record->GetEvent(2, 7).stamp1, 2);
    EXPECT_EQ(record->GetEvent(2, 8).kind, 54);

    record->AddEvent(Goal(1, true, 50));
    EXPECT_EQ(record->GetTeamGoal(1, 0).stamp1, 50);
    EXPECT_EQ(record->GetTeamGoalShot(1, 0).stamp1, 9) << "the newest shot";
    EXPECT_EQ(record->GetTeamGoal(0, 0).kind, 54);
    for (std::uint32_t i = 0; i < 100; ++i)
        record->AddEvent(Goal(0, false, 1000 + i));
    EXPECT_EQ(record->teamGoals[0].count, 99u) << "the 100th goal overwrote the oldest";
    EXPECT_EQ(record->GetTeamGoal(0, 98).stamp1, 1001);
    EXPECT_EQ(record->GetGoalCount(), 101u);
    EXPECT_EQ(record->GetGoal(0).stamp1, 1099);
    EXPECT_EQ(record->GetGoal(100).stamp1, 50);
    for (std::uint32_t i = 0; i < 100; ++i)
        record->AddEvent(Goal(1, false, 2000 + i));
    EXPECT_EQ(record->GetGoalCount(), 198u);

    // A goal with no scoring side stays in the overflow list only.
    const std::uint32_t goals = record->GetGoalCount();
    record->AddEvent(Goal(7, true, 3000));
    EXPECT_EQ(record->GetGoalCount(), goals);
    EXPECT_EQ(record->GetLatestEventOfKind(31).stamp1, 3000);

    for (std::uint32_t i = 0; i < 70; ++i)
        record->AddEvent(Event(0, i));
    EXPECT_EQ(record->GetRecentEventCount(), 64u);
}

TEST(RecordInfo, SavedEventsComeBackInTheirOrder)
{
    auto record = std::make_unique<mr::RecordInfo>();
    record->AddEvent(Event(21, 1));
    record->AddEvent(Event(0, 2));
    record->AddEvent(Event(30, 3));
    record->SaveRecentEvents();
    record->ClearRecentEvents();
    record->AddEvent(Event(1, 4));
    record->RestoreRecentEvents();
    EXPECT_EQ(record->savedTickIndex.count, 0u);
    ASSERT_EQ(record->GetRecentEventCount(), 4u);
    EXPECT_EQ(record->GetRecentEventAny(0).stamp1, 3);
    EXPECT_EQ(record->GetRecentEventAny(1).stamp1, 2);
    EXPECT_EQ(record->GetRecentEventAny(2).stamp1, 1);
    EXPECT_EQ(record->GetRecentEventAny(3).stamp1, 4);
}

TEST(RecordInfo, UniqueStatisticsAndStamps)
{
    auto record = std::make_unique<mr::RecordInfo>();
    record->CountUniqueStat(1, 31, 3);
    record->CountUniqueStat(1, 31, 3);
    record->CountUniqueStat(2, 0, 0);
    record->CountUniqueStat(0, 32, 0);
    record->CountUniqueStat(0, 0, 4);
    EXPECT_EQ(record->GetUniqueStat(1, 31, 3), 2u);
    EXPECT_EQ(record->GetUniqueStat(2, 31, 3), 0u);
    record->uniqueStats[0][1][2] = 0xFFFFFFFFu;
    record->CountUniqueStat(0, 1, 2);
    EXPECT_EQ(record->GetUniqueStat(0, 1, 2), 0xFFFFFFFFu);

    mr::MatchInfo info;
    info.tick = 777;
    info.phase = 3;
    info.clock = 3600.0f * 47.0f + 30.0f;
    mr::RecordEvent entry = mr::RecordEvent::Fresh();
    entry.Stamp(info);
    EXPECT_EQ(entry.stamp1, 777);
    EXPECT_EQ(entry.stamp2, 777);
    EXPECT_EQ(entry.period, 3);
    EXPECT_EQ(entry.minute, 47) << "half a second into the minute is not a started second";
    EXPECT_EQ(mr::RecordEvent::MinuteOfClock(3600.0f * 47.0f + 60.0f), 48);
    EXPECT_EQ(mr::RecordEvent::MinuteOfClock(0.0f), 0);
}

TEST(MatchStatistics, BandsSharesAndListLimits)
{
    struct Band
    {
        std::uint8_t minute;
        std::uint32_t period;
        std::uint32_t band;
    };
    for (const Band& b : {Band{15, 0, 0}, Band{16, 0, 1}, Band{30, 0, 1}, Band{31, 0, 2}, Band{60, 1, 3},
                          Band{61, 1, 4}, Band{76, 1, 5}, Band{0, 2, 6}, Band{0, 3, 7}, Band{99, 4, 8}, Band{1, 7, 9}})
        EXPECT_EQ(mo::GetMinuteBand(b.minute, b.period), b.band) << int(b.minute) << " " << b.period;

    mo::StatsHeatMap map;
    EXPECT_EQ(mo::GetCellShare(map, 0, 0), 0.0f);
    map.Count(3, 4);
    map.Count(3, 4);
    map.Count(0, 0);
    map.Count(14, 0);
    EXPECT_FLOAT_EQ(mo::GetCellShare(map, 3, 4), 2.0f / 3.0f);
    EXPECT_EQ(mo::GetCellShare(map, 13, 10), 0.0f);

    auto stats = std::make_unique<mo::StatsMatchInfo>();
    EXPECT_EQ(stats->teams[0].side, 0u);
    EXPECT_EQ(stats->teams[1].side, 1u);
    EXPECT_EQ(stats->teams[1].players[31].memberId, 0xFFFF);
    EXPECT_EQ(stats->teams[0].GetTeamField(), 0x3FFF);
    EXPECT_EQ(stats->valueB, 65535);
    EXPECT_EQ(stats->GetCurrentPeriod(), 5u);
    stats->MarkPeriod(0);
    stats->MarkPeriod(2);
    EXPECT_EQ(stats->GetCurrentPeriod(), 2u);
    for (std::uint32_t i = 0; i < 197; ++i)
        EXPECT_EQ(stats->AppendGoal({}), i);
    EXPECT_EQ(stats->AppendGoal({}), 255) << "the 198th goal";
    for (std::uint32_t i = 0; i < 39; ++i)
        EXPECT_EQ(stats->AppendCard({}), i);
    EXPECT_EQ(stats->AppendCard({}), 255);
    for (std::uint32_t i = 0; i < 12; ++i)
        EXPECT_EQ(stats->AppendMemberChange({}), i);
    EXPECT_EQ(stats->AppendMemberChange({}), 255);
    EXPECT_EQ(stats->memberChangeCount, 12);
}

class MatchOutputStatsTest : public match_test::GameFixture
{
protected:
    void TearDown() override
    {
        mo::MatchOutputStats::Destroy();
        GameFixture::TearDown();
    }
};

TEST_F(MatchOutputStatsTest, TheStatisticsHandedOverEqualTheEventsRecorded)
{
    EXPECT_FALSE(mo::MatchOutputStats::Destroy());
    ASSERT_TRUE(mo::MatchOutputStats::Create());
    mo::MatchOutputStats* first = mo::MatchOutputStats::Get();
    ASSERT_TRUE(mo::MatchOutputStats::Create());
    EXPECT_EQ(mo::MatchOutputStats::Get(), first) << "the first instance is kept";

    // The record observers' part: goals, cards and changes both as events and as statistics.
    auto record = std::make_unique<mr::RecordInfo>();
    mo::StatsMatchInfo& stats = record->GetTeamRecords();
    const struct
    {
        std::uint32_t side;
        std::uint8_t minute;
        std::int32_t scorer;
    } goals[] = {{0, 12, 9}, {1, 40, 10}, {0, 77, 9}};
    for (const auto& g : goals)
    {
        mr::RecordEvent entry = Goal(g.side, false, g.minute);
        entry.minute = g.minute;
        record->AddEvent(entry);
        mo::GoalRecord goal;
        goal.side = static_cast<std::int32_t>(g.side);
        goal.period = g.minute > 45 ? 1 : 0;
        goal.minute = g.minute;
        goal.scorer = g.scorer;
        stats.AppendGoal(goal);
    }
    mo::CardRecord card;
    card.side = 1;
    card.member = 4;
    stats.AppendCard(card);
    stats.teams[1].players[4].counters[0][3] = 2;
    stats.users[3].values[2] = 8;
    stats.MarkPeriod(1);

    first->SetStats(record->GetTeamRecords());
    record.reset();
    const mo::StatsMatchInfo& out = mo::MatchOutputStats::Get()->stats;
    ASSERT_EQ(out.goalCount, 3);
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(out.goals[i].side, static_cast<std::int32_t>(goals[i].side));
        EXPECT_EQ(out.goals[i].minute, goals[i].minute);
        EXPECT_EQ(out.goals[i].scorer, goals[i].scorer);
    }
    EXPECT_EQ(out.cardCount, 1);
    EXPECT_EQ(out.cards[0].member, 4);
    EXPECT_EQ(out.teams[1].players[4].counters[0][3], 2);
    EXPECT_EQ(out.users[3].values[2], 8);
    EXPECT_EQ(out.GetCurrentPeriod(), 1u);
    EXPECT_TRUE(mo::MatchOutputStats::Destroy());
    EXPECT_EQ(mo::MatchOutputStats::Get(), nullptr);
}
} // namespace
