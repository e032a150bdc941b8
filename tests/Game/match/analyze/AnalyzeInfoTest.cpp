#include "Game/match/analyze/AnalysisTick.h"
#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/support/MatchState.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace match_test
{
namespace
{
namespace ma = match::analyze;

TEST(AnalyzeInfo, StartValues)
{
    auto block = std::make_unique<mr::AnalyzeInfo>();
    EXPECT_EQ(block->header.flags, 0u);
    EXPECT_EQ(block->tracked[1].player, 255u);
    EXPECT_EQ(block->gridState[0][1], 1);
    EXPECT_EQ(block->gridState[2][0], 0);
    EXPECT_EQ(block->grids[0].halfLength, 52.0f);
    EXPECT_EQ(block->grids[1].cells[5000], 255) << "reset clears the grids";
    EXPECT_EQ(block->ballSide.ballPlayer, 255u);
    EXPECT_EQ(block->ballSide.index, 255u);
    EXPECT_EQ(block->ballSide.lists[0].ranks[3], 10);
    EXPECT_EQ(block->holder.side, 2);
    EXPECT_EQ(block->chance.Entry(7).level, 0);
    EXPECT_EQ(block->shots.sides[1].kind, 6);
    EXPECT_EQ(block->shots.sides[1].player, 255u);
    EXPECT_EQ(block->shots.pairs[0].player, 255u);
    EXPECT_EQ(block->selectorSide, 2);
    EXPECT_EQ(block->Values().attackingSide, 2);
    EXPECT_EQ(block->Values().receivers[1], 255u);
    EXPECT_EQ(block->Values().word111, 111);
    EXPECT_EQ(block->conceptData.counters.counterData.words[0], 35);
    EXPECT_EQ(block->conceptData.counters.record22[17], 255);
    EXPECT_EQ(block->conceptData.sideSituations[1].five, 5);
    EXPECT_EQ(block->Ranked(1, 10).value, 10.0f);
    EXPECT_EQ(block->Ranked(1, 10).player, 255u);
    EXPECT_EQ(block->Defence(0).five, 5);
    EXPECT_EQ(block->Tension().durations[0].state, 0);
    EXPECT_EQ(block->work.heads[1].ten, 10);
    EXPECT_EQ(block->work.counts[0].word, 3);
    EXPECT_EQ(block->entries.EntrySide(0), 2);
    EXPECT_EQ(block->tail[4], 255);

    block->ballSide.ballPlayer = 4;
    block->Values().attackingSide = 0;
    block->conceptData.ranked[0][0].player = 9;
    block->grids[0].cells[10] = 3;
    block->Tension().value[1] = 60.0f;
    block->Reset();
    EXPECT_EQ(block->ballSide.ballPlayer, 255u);
    EXPECT_EQ(block->Values().attackingSide, 2);
    EXPECT_EQ(block->Ranked(0, 0).player, 255u);
    EXPECT_EQ(block->grids[0].cells[10], 255);
    EXPECT_EQ(block->Tension().value[1], 0.0f);
}

TEST(AnalyzeInfo, DistanceTableReads)
{
    auto block = std::make_unique<mr::AnalyzeInfo>();
    ma::DistanceTables& tables = block->distances;
    tables.ball.Append(3, 25.0f);
    tables.ball.Append(14, 4.0f);
    tables.ball.Sort(false);
    EXPECT_EQ(block->GetPlayerDistance(3), 5.0f);
    EXPECT_EQ(block->GetPlayerDistance(14), 2.0f);
    EXPECT_EQ(block->GetPlayerDistance(4), 0.0f) << "not listed";
    EXPECT_EQ(block->GetPlayerDistance(22), 0.0f);
    tables.players[3].Append(14, 49.0f);
    tables.players[3].Sort(false);
    EXPECT_EQ(block->GetPlayerRelation(3, 14), 49.0f);
    EXPECT_EQ(block->GetPlayerRelation(3, 22), 0.0f);
    tables.pairHeadings[0][5] = 33.0f;
    EXPECT_EQ(block->GetPairValue(30, 5), 33.0f) << "row 0 above 21";
    EXPECT_EQ(&block->GetPlayerRecord(40), &tables.players[0]);

    tables.header[0] = 1.0f;
    tables.header[1] = 2.0f;
    tables.header[4] = 5.0f;
    EXPECT_EQ(tables.GetHeaderOwn(1), 1.0f);
    EXPECT_EQ(tables.GetHeaderOwn(-1), 2.0f);
    EXPECT_EQ(tables.GetHeaderOther(-1), 1.0f);
    EXPECT_EQ(tables.GetHeaderOwnB(-1), 5.0f);
    EXPECT_EQ(tables.GetHeaderOtherB(1), 5.0f);
    EXPECT_EQ(&tables.GetListsOwn(1), &tables.listsA);
    EXPECT_EQ(&tables.GetListsOther(1), &tables.listsC);
    EXPECT_EQ(tables.GetBlockOther(0), tables.block1);
}

class AnalysisOnState : public MatchStateFixture
{
};

TEST_F(AnalysisOnState, TheBlockIsSharedAndRefreshedFromTheState)
{
    mr::AnalyzeInfo* block = table->analyze.Get();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->ballSide.ballPlayer, 255u) << "a fresh block";

    const ma::Context context = ma::Context::FromTable();
    ASSERT_NE(context.ball, nullptr);
    EXPECT_EQ(context.state, 1u);
    EXPECT_EQ(context.AttackDirection(1), -1);
    ma::RefreshDistanceTables(context, *block);
    // Player 9 at (-2, -5): 5.385 m from the ball on the centre spot.
    EXPECT_NEAR(block->GetPlayerDistance(9), std::sqrt(29.0f), 1e-5f);
    EXPECT_EQ(block->distances.ball.entries[1][0].player, 20u) << "the away player nearest the ball";
    EXPECT_NEAR(block->GetPlayerRelation(9, 10), std::sqrt(4.0f + 100.0f) * std::sqrt(4.0f + 100.0f), 1e-3f);
    EXPECT_NEAR(block->GetPairValue(0, 11), 90.0f, 1e-4f) << "keeper to keeper along +x";
    // Home attacks +x: the goal at +L lies ahead of the home keeper, behind the away keeper.
    EXPECT_NEAR(block->GetReverseHeading(0), 90.0f, 1e-4f);
    EXPECT_NEAR(block->GetReverseHeading(11), 270.0f, 1e-4f);
    EXPECT_NEAR(block->fieldAnalysis.GetRankedPlayerDistance(-1, 0), 52.56f + 50.0f, 1e-3f);
    EXPECT_NEAR(block->fieldAnalysis.GetOwnReverseAngle(-1, 9), math::HeadingDegXZ({-2, 0, -5}, {52.56f, 0, 0}), 1e-4f);

    // The same state gives the same block bytes in every run.
    ma::AnalysisTick(context, *block);
    auto first = std::make_unique<mr::AnalyzeInfo>(*block);
    block->Reset();
    ma::AnalysisTick(context, *block);
    EXPECT_EQ(std::memcmp(&first->grids, &block->grids, sizeof(block->grids)), 0);
    EXPECT_EQ(std::memcmp(&first->distances, &block->distances, sizeof(block->distances)), 0);
    EXPECT_EQ(first->space.rectCount, block->space.rectCount);
    EXPECT_GT(block->space.rectCount, 0u);
    EXPECT_LT(block->grids[0].ValueOf(block->grids[0].CellOf(-2.0f, -5.0f)), 100) << "player 9's own cell";
    EXPECT_EQ(block->grids[1].ValueOf(block->grids[1].CellOf(-2.0f, -5.0f)), 100) << "not in the away grid";
}
} // namespace
} // namespace match_test
