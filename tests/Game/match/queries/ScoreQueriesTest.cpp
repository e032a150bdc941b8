#include "Game/match/query/ScoreQueries.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/ModeInfo.h"
#include "Game/match/support/MatchState.h"

#include <gtest/gtest.h>

namespace match_test
{
namespace
{
class ScoreQueries : public MatchStateFixture
{
protected:
    void Goal(std::int32_t side, std::int32_t period)
    {
        match::output::GoalRecord goal;
        goal.side = side;
        goal.period = period;
        Record().GetTeamRecords().AppendGoal(goal);
    }
    mr::ModeInfo& Mode() { return *table->mode.Get(); }
    // A second leg whose first leg ended `home`-`away` with the sides as they were then.
    void FirstLeg(std::uint8_t home, std::uint8_t away)
    {
        Mode().flags13[1] = 2;
        Mode().firstLegScores.counts[0] = 1;
        Mode().firstLegScores.goals[0][0] = home;
        Mode().firstLegScores.goals[1][0] = away;
    }
};

TEST_F(ScoreQueries, PeriodsMinutesAndRestarts)
{
    EXPECT_EQ(match::PeriodOfPhase(1), 0u);
    EXPECT_EQ(match::PeriodOfPhase(8), 4u);
    EXPECT_EQ(match::PeriodOfPhase(2), 5u);
    Info().phase = 2;
    Info().clock = match::MakeClock(45, 30);
    Publish();
    EXPECT_EQ(match::MatchMinute(), 45u);
    EXPECT_FALSE(match::InMinuteWindow(1, 40, 50)) << "half time is no period";
    EXPECT_TRUE(match::InMinuteWindow(5, 40, 50));
    Info().phase = 3;
    Publish();
    EXPECT_TRUE(match::InMinuteWindow(1, 45, 45));
    EXPECT_FALSE(match::InMinuteWindow(1, 46, 50));

    mr::RecordInfo& record = Record();
    mr::MatchInfo& info = Info();
    info.situation = 1;
    info.progressWords[0] = 12;
    EXPECT_EQ(match::TicksSinceRestartIfFresh(record, info), -1) << "no restart listed";
    mr::RecordEvent restart = mr::RecordEvent::Fresh();
    restart.kind = 37; // a restart
    restart.data[6] = 1;
    record.AddEvent(restart);
    EXPECT_EQ(match::TicksSinceRestartIfFresh(record, info), 12);
    info.situation = 2;
    EXPECT_EQ(match::TicksSinceRestartIfFresh(record, info), -1);
}

TEST_F(ScoreQueries, GoalsAndThisMatchState)
{
    Goal(0, 0);
    Goal(1, 1);
    Goal(1, 4); // the shoot-out never counts in the match
    Goal(0, 2);
    EXPECT_EQ(match::Goals(0, 5), 2u);
    EXPECT_EQ(match::Goals(1, 5), 1u);
    EXPECT_EQ(match::Goals(1, 4), 1u);
    EXPECT_EQ(match::Goals(2, 5), 0u);
    EXPECT_EQ(match::GoalDifference(1, 5, 0), -1);
    EXPECT_EQ(match::ScoreStateOf(1, 0, 0), match::kScoreBehind);
    EXPECT_EQ(match::ScoreStateOf(1, 0, 1), match::kScoreLevel);
    EXPECT_EQ(match::ScoreStateOf(1, 0, 2), match::kScoreAhead);
    EXPECT_EQ(match::ScoreStateOf(2, 0, 0), match::kScoreNone);
    EXPECT_EQ(match::ScoreStateOf(0, 7, 0), match::kScoreNone);
    EXPECT_EQ(match::GoalsWithFirstLeg(0), 2u) << "not a second leg";
}

TEST_F(ScoreQueries, TwoLegStatesWithAwayGoals)
{
    // First leg 2-1 for the side away now; 1-0 now for the home side: 2-2 on aggregate.
    FirstLeg(2, 1);
    Goal(0, 0);
    EXPECT_EQ(match::GoalsWithFirstLeg(0), 2u);
    EXPECT_EQ(match::GoalsWithFirstLeg(1), 2u);
    std::int32_t away = 9;
    EXPECT_EQ(match::AggregateDifference(0, 0, &away), 0);
    EXPECT_EQ(away, 0) << "no away-goals rule";
    EXPECT_EQ(match::ScoreStateOf(0, 1, 0), match::kScoreLevel);
    EXPECT_EQ(match::ScoreStateOf(1, 1, 0), match::kScoreLevel);
    Mode().competition.rules[11] = 1;
    EXPECT_EQ(match::AggregateDifference(0, 0, &away), 0);
    EXPECT_EQ(away, 1) << "weights 3 against 2";
    EXPECT_EQ(match::ScoreStateOf(0, 1, 0), match::kScoreAhead);
    EXPECT_EQ(match::ScoreStateOf(1, 1, 0), match::kScoreBehind);

    // Extra time 1-1: 3-3 on aggregate. Weights: home 2 + 2 x 1 = 4, away 2 + 2 x 1 = 4, less
    // the extra-time away goal unless that rule doubles it.
    Goal(1, 2);
    Goal(0, 3);
    EXPECT_EQ(match::AggregateDifference(0, 0, &away), 0);
    EXPECT_EQ(away, 1) << "the extra-time away goal counts once";
    Mode().competition.rules[12] = 1;
    EXPECT_EQ(match::AggregateDifference(0, 0, &away), 0);
    EXPECT_EQ(away, 0) << "doubled: 4 against 4";
}
} // namespace
} // namespace match_test
