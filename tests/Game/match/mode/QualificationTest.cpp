#include "Game/match/registry/ModeInfo.h"
#include "Game/match/support/MatchTestSupport.h"
#include "Game/seam/CompetitionTables.h"

#include <gtest/gtest.h>

#include <memory>

namespace match_test
{
namespace
{
namespace mr = match::registry;
using mr::Competition;

mr::ScoreCard Card(std::int32_t home1, std::int32_t away1, std::int32_t homeExtra = 0, std::int32_t awayExtra = 0,
                   std::int32_t homePens = 0, std::int32_t awayPens = 0)
{
    mr::ScoreCard card;
    card.home = mr::TeamRef::Make(1, 0);
    card.away = mr::TeamRef::Make(2, 0);
    card.homeGoals[0] = home1;
    card.awayGoals[0] = away1;
    card.homeGoals[2] = homeExtra;
    card.awayGoals[2] = awayExtra;
    card.homeGoals[4] = homePens;
    card.awayGoals[4] = awayPens;
    return card;
}

TEST(TieRule, SettersFollowTheLegState)
{
    mr::TieRule rule;
    EXPECT_EQ(rule.advanceHigh, 32767);
    rule.ArmAdvance(1);
    EXPECT_EQ(rule.advanceRule, 0) << "only in state 2";
    rule.SetLegState(2);
    rule.ArmAdvance(1);
    rule.ArmEliminate(1);
    rule.SetAdvanceBounds(1, 4);
    rule.SetAdvanceOnWin(1);
    EXPECT_TRUE(rule.AdvanceArmed());
    EXPECT_TRUE(rule.AdvanceOnWin());
    EXPECT_EQ(rule.AdvanceBound(true), 4);
    rule.SetLegState(1);
    EXPECT_FALSE(rule.AdvanceArmed()) << "leaving state 2 disarms both tests";
    EXPECT_EQ(rule.eliminateRule, 0);
    EXPECT_EQ(rule.advanceHigh, 0);
    EXPECT_EQ(rule.advanceLow, 32767);
    EXPECT_EQ(rule.advanceOnWin, 0);
    EXPECT_EQ(rule.AdvanceBound(true), 32767);
    EXPECT_EQ(rule.AdvanceBound(false), 0);
    rule.legState = 4;
    rule.SetLegState(2);
    EXPECT_EQ(rule.legState, 4) << "state 4 changes nothing";
    EXPECT_EQ(rule.LegState(), 4u);
    rule.legState = 9;
    EXPECT_EQ(rule.LegState(), 4u);
}

TEST(TieRule, MatchAndCardOutcomes)
{
    mr::TieRule rule;
    rule.side = 1;
    bool byShootOut = true;
    EXPECT_EQ(rule.MatchOutcome(Card(1, 2), &byShootOut), 0u);
    EXPECT_FALSE(byShootOut);
    EXPECT_EQ(rule.MatchOutcome(Card(1, 1, 1, 0)), 1u) << "extra time counts";
    EXPECT_EQ(rule.MatchOutcome(Card(1, 1, 0, 0, 3, 5), &byShootOut), 0u);
    EXPECT_TRUE(byShootOut);
    EXPECT_EQ(rule.MatchOutcome(Card(1, 1)), 2u);
    EXPECT_EQ(mr::TieRule::CardWinner(Card(1, 1, 0, 0, 5, 3)), 0u);
    EXPECT_EQ(mr::TieRule::CardWinner(Card(0, 3)), 1u);
}

// Second legs: our side, the first leg (our goals, theirs), this match and the rules.
TEST(TieRule, TwoLegTies)
{
    struct Case
    {
        const char* what;
        std::int32_t side;
        std::uint8_t ourFirst, theirFirst;
        mr::ScoreCard card;
        std::uint8_t awayGoals, extraAway;
        std::uint32_t outcome;
    };
    const Case cases[] = {
        {"won 1-0 at home, lose 1-2 away, away goals", 1, 1, 0, Card(2, 1), 1, 0, 0},
        {"the same without away goals", 1, 1, 0, Card(2, 1), 0, 0, 2},
        {"the same, extra time 0-1 for us", 1, 1, 0, Card(2, 1, 0, 1), 0, 0, 0},
        {"aggregate 3-1", 0, 1, 0, Card(2, 1), 1, 0, 0},
        {"aggregate 1-3", 0, 0, 1, Card(1, 2), 1, 0, 1},
        {"2-0 away then 0-2 at home, away goals", 0, 2, 0, Card(0, 2), 1, 0, 2},
        {"2-2 on aggregate without away goals", 0, 2, 2, Card(0, 0), 0, 0, 2},
        {"shoot-out decides first", 0, 0, 5, Card(0, 0, 0, 0, 4, 3), 1, 0, 0},
        {"extra time at home 1-1, away goal doubled", 0, 1, 1, Card(0, 0, 1, 1), 0, 1, 1},
        {"extra time 1-1 without doubling", 0, 1, 1, Card(0, 0, 1, 1), 0, 0, 2},
        {"extra away goal outweighs a home one", 1, 1, 1, Card(0, 0, 1, 1), 0, 1, 0},
    };
    auto mode = std::make_unique<mr::ModeInfo>();
    mode->firstLegScores.counts[0] = mode->firstLegScores.counts[1] = 1;
    for (const Case& c : cases)
    {
        mr::TieRule rule;
        rule.side = c.side;
        // The side at home now played away in the first leg.
        const std::uint32_t ourRow = c.side == 0 ? 1 : 0;
        mode->firstLegScores.goals[ourRow][0] = c.ourFirst;
        mode->firstLegScores.goals[1 - ourRow][0] = c.theirFirst;
        mode->competition.rules[11] = c.awayGoals;
        mode->competition.rules[12] = c.extraAway;
        EXPECT_EQ(rule.TieOutcome(c.card, *mode), c.outcome) << c.what;
    }
}

TEST(TieRule, AdvanceAndEliminateTests)
{
    auto mode = std::make_unique<mr::ModeInfo>();
    mr::TieRule rule;
    rule.side = 0;
    EXPECT_FALSE(rule.MeetsAdvance(Card(2, 0), mode.get())) << "not in state 2";
    rule.SetLegState(2);
    rule.ArmAdvance(1);
    rule.ArmEliminate(1);
    EXPECT_FALSE(rule.MeetsAdvance(Card(2, 0), mode.get())) << "a win alone is not enough";
    rule.SetAdvanceOnWin(1);
    EXPECT_TRUE(rule.MeetsAdvance(Card(2, 0), mode.get()));
    EXPECT_TRUE(rule.MeetsAdvance(Card(1, 1, 0, 0, 5, 4), mode.get())) << "won on penalties";
    EXPECT_FALSE(rule.MeetsAdvance(Card(1, 1), mode.get()));
    rule.SetAdvanceOnDraw(1);
    EXPECT_TRUE(rule.MeetsAdvance(Card(1, 1), mode.get()));
    EXPECT_FALSE(rule.MeetsAdvance(Card(2, 0), nullptr)) << "no mode block";
    mode->competition.rules[7] = 1;
    mode->flags13[1] = 1;
    EXPECT_FALSE(rule.MeetsAdvance(Card(2, 0), mode.get())) << "first leg of a tie stage";

    // Second leg: losing 0-1 at home after 2-0 away still goes through.
    mode->flags13[1] = 2;
    mode->firstLegScores.counts[0] = 1;
    mode->firstLegScores.goals[1][0] = 2;
    rule.advanceOnWin = rule.advanceOnDraw = 0;
    EXPECT_TRUE(rule.MeetsAdvance(Card(0, 1), mode.get()));
    EXPECT_FALSE(rule.MeetsEliminate(Card(0, 1), mode.get()));
    EXPECT_TRUE(rule.MeetsEliminate(Card(0, 3), mode.get()));
    rule.side = 2;
    EXPECT_FALSE(rule.MeetsAdvance(Card(0, 1), mode.get()));
    EXPECT_FALSE(rule.IsQualified(Card(0, 1), mode.get()));
    rule.fixed = 1;
    rule.fixedEliminated = 1;
    EXPECT_TRUE(rule.IsEliminated(Card(0, 1), mode.get()));
}

class Projection : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        vorta::heap::SetHeap(vorta::heap::HeapId{31}, vorta::heap::GetGroupAllocator(vorta::heap::kDefaultHeap));
        mode = std::make_unique<mr::ModeInfo>();
        // Team (number), won, drawn, lost, for, against, remaining.
        const std::int32_t rows[5][7] = {{3, 6, 1, 1, 15, 6, 2}, {1, 5, 2, 1, 12, 7, 2}, {2, 5, 1, 2, 10, 8, 2},
                                         {4, 2, 2, 4, 7, 12, 2}, {5, 0, 2, 6, 3, 14, 2}};
        for (std::uint32_t r = 0; r < 5; ++r)
        {
            mr::StandingEntry& e = mode->competition.standingsB[r];
            e.team = mr::TeamRef::Make(static_cast<std::uint32_t>(rows[r][0]), 0);
            e.won = static_cast<std::uint8_t>(rows[r][1]);
            e.drawn = static_cast<std::uint8_t>(rows[r][2]);
            e.lost = static_cast<std::uint8_t>(rows[r][3]);
            e.goalsFor = rows[r][4];
            e.goalsAgainst = rows[r][5];
            e.remaining = rows[r][6];
        }
        mr::CriteriaTail& tail = mode->competition.criteria;
        tail.criteria[0] = 1;
        tail.criteria[1] = 2;
        tail.criteria[2] = 3;
        tail.criteria[3] = 12;
        tail.criteriaCount = 4;
        mr::FixtureEntry& fixture = mode->competition.fixtures[0];
        fixture.b = 7;
        fixture.home = mr::TeamRef::Make(1, 0);
        fixture.away = mr::TeamRef::Make(2, 0);
        rule.side = 0; // team 1 at home against team 2
        rule.targetPosition = 1;
        rule.ruleKind = 0;
    }
    void TearDown() override
    {
        vorta::heap::SetHeap(vorta::heap::HeapId{31}, nullptr);
        GameFixture::TearDown();
    }

    std::unique_ptr<mr::ModeInfo> mode;
    mr::TieRule rule;
};

TEST_F(Projection, TheTableWithTheScoreNow)
{
    // Team 1 (17 points) beats team 2 3-0: 20 points, level with team 3 (19)? No: team 3 has 19.
    EXPECT_EQ(rule.ProjectedRow(Card(3, 0), mode.get(), Competition::kPrimary), 1);
    EXPECT_EQ(rule.ProjectedRow(Card(0, 0), mode.get(), Competition::kPrimary), 2);
    std::int32_t sharing = 0;
    EXPECT_EQ(rule.ProjectedPosition(Card(0, 1), mode.get(), Competition::kPrimary, &sharing), 3);
    EXPECT_EQ(sharing, 1);
    // A 2-0 win: 20 points; team 3 has 19.
    EXPECT_TRUE(rule.ReachesTarget(Card(2, 0), mode.get(), Competition::kPrimary));
    EXPECT_TRUE(rule.MissesTarget(Card(0, 0), mode.get(), Competition::kPrimary));

    // Equal rows share a position: teams 4 and 5 level before a 0-0 between them.
    mr::StandingEntry& five = mode->competition.standingsB[4];
    five.won = 2;
    five.drawn = 2;
    five.lost = 4;
    five.goalsFor = 7;
    five.goalsAgainst = 12;
    mr::ScoreCard level = Card(0, 0);
    level.home = mr::TeamRef::Make(4, 0);
    level.away = mr::TeamRef::Make(5, 0);
    rule.side = 1;
    EXPECT_EQ(rule.ProjectedPosition(level, mode.get(), Competition::kPrimary, &sharing), 4);
    EXPECT_EQ(sharing, 2);
    EXPECT_EQ(rule.ProjectedRow(level, mode.get(), Competition::kPrimary), 5) << "the table order keeps 4 first";
    rule.targetPosition = 4;
    EXPECT_FALSE(rule.ReachesTarget(level, mode.get(), Competition::kPrimary)) << "a shared 4th counts as 5th";
    rule.ruleKind = 3;
    EXPECT_TRUE(rule.ReachesTarget(level, mode.get(), Competition::kPrimary));
    mode->competition.standingsA[0].mark = 1; // a table placed by rows
    mode->competition.standingsA[1].mark = 1;
    EXPECT_FALSE(rule.ReachesTarget(level, mode.get(), Competition::kPrimary)) << "row 5";
    rule.side = 0;
    rule.ruleKind = 0;

    // No criteria: no ranking.
    mode->competition.criteria.criteriaCount = 0;
    EXPECT_EQ(rule.ProjectedRow(Card(3, 0), mode.get(), Competition::kPrimary), -1);
    // No room for the projection.
    mode->competition.criteria.criteriaCount = 4;
    vorta::heap::SetHeap(vorta::heap::HeapId{31}, nullptr);
    EXPECT_EQ(rule.ProjectedRow(Card(3, 0), mode.get(), Competition::kPrimary), -1);
    EXPECT_EQ(rule.ProjectedPosition(Card(3, 0), mode.get(), Competition::kPrimary), -1);
}

TEST_F(Projection, BestAndWorstCases)
{
    // After a 1-0 win team 1 has 20 points with 1 match left; team 3 has 19 with 2 left.
    EXPECT_EQ(rule.PointsRank(Card(1, 0), mode.get(), Competition::kPrimary, false), 2u)
        << "worst case: team 3 wins both (25)";
    EXPECT_EQ(rule.PointsRank(Card(1, 0), mode.get(), Competition::kPrimary, true), 1u);
    EXPECT_FALSE(rule.SurelyReaches(Card(1, 0), mode.get(), Competition::kPrimary));
    EXPECT_FALSE(rule.CannotReach(Card(1, 0), mode.get(), Competition::kPrimary));
    rule.targetPosition = 2;
    EXPECT_TRUE(rule.SurelyReaches(Card(1, 0), mode.get(), Competition::kPrimary));

    // After a 0-0 team 1 has 18; teams 3 and 4 on 18 with nothing left both count against it,
    // and team 2 (17 with one left) reaches 20 in the worst case.
    for (std::uint32_t r : {0u, 3u})
    {
        mode->competition.standingsB[r].won = 5;
        mode->competition.standingsB[r].drawn = 3;
        mode->competition.standingsB[r].remaining = 0;
    }
    EXPECT_EQ(rule.PointsRank(Card(0, 0), mode.get(), Competition::kPrimary, false), 4u);
    EXPECT_EQ(rule.PointsRank(Card(0, 0), mode.get(), Competition::kPrimary, true), 1u) << "21 at best";

    rule.targetPosition = -1;
    EXPECT_EQ(rule.PointsRank(Card(0, 0), mode.get(), Competition::kPrimary, true), 0xFFFFFFFFu);
    EXPECT_FALSE(rule.ReachesTarget(Card(5, 0), mode.get(), Competition::kPrimary));
    EXPECT_FALSE(rule.SurelyReaches(Card(5, 0), mode.get(), Competition::kPrimary));
}

TEST_F(Projection, VerdictsByCompetitionKind)
{
    static const match::CompetitionPredicates league{nullptr, [](std::uint32_t) { return true; }};
    match::InstallCompetitionPredicates(&league);
    rule.targetPosition = 2;
    EXPECT_TRUE(rule.IsQualified(Card(1, 0), mode.get())) << "second at worst";
    EXPECT_FALSE(rule.IsEliminated(Card(1, 0), mode.get()));
    mode->competition.criteria.completion = 1; // the season ends with this match
    rule.targetPosition = 1;
    EXPECT_TRUE(rule.IsQualified(Card(2, 0), mode.get()));
    EXPECT_TRUE(rule.IsEliminated(Card(0, 0), mode.get()));
    rule.ruleKind = 5;
    EXPECT_FALSE(rule.IsQualified(Card(2, 0), mode.get()));
    match::InstallCompetitionPredicates(nullptr);
    EXPECT_FALSE(rule.IsQualified(Card(2, 0), mode.get())) << "no competition kind: no verdict";
}
} // namespace
} // namespace match_test
