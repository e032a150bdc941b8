#include "Game/match/query/AnalysisHelpers.h"
#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/support/MatchState.h"
#include "Game/seam/TeamAI.h"

namespace match_test
{
namespace
{
using AnalysisHelpers = MatchStateFixture;

TEST_F(AnalysisHelpers, TurnsPressureAndBallSide)
{
    // Player 9 faces 90: turning to 100 is a small turn one way, to 20 a wide one the other.
    EXPECT_EQ(match::TurnClassOf(9, 100.0f), 11u);
    EXPECT_EQ(match::TurnClassOf(9, 140.0f), 12u);
    EXPECT_EQ(match::TurnClassOf(9, 260.0f), 13u);
    EXPECT_EQ(match::TurnClassOf(9, 80.0f), 8u);
    EXPECT_EQ(match::TurnClassOf(9, 20.0f), 10u);

    // Only 9 and 10 ahead of the home keeper: two own players, nobody opposing.
    for (std::uint32_t p = 1; p < 22; ++p)
        if (p != 9 && p != 10)
            PlacePlayer(p, -60.0f, static_cast<float>(p));
    Publish();
    EXPECT_EQ(match::PressureCounts(0, 0, 0.0f), 0x20u);
    EXPECT_EQ(match::PressureRatio(0, 0, 0.0f), 200u);
    EXPECT_EQ(match::PressureRatio(30, 0, 0.0f), 0u);

    Ball().position = {0.0f, 0.1f, 3.0f};
    Publish();
    EXPECT_EQ(match::SideOfBallZ({0.0f, 0.0f, 5.0f}), -1);
    EXPECT_EQ(match::SideOfBallZ({0.0f, 0.0f, 3.0f}), 1);
}

TEST_F(AnalysisHelpers, TicksSinceContactLinesAndSettings)
{
    Info().tick = 300;
    Record().currentTouch.touchKind = 2;
    Record().currentTouch.word4 = 280;
    mr::RecordEvent keep = mr::RecordEvent::Fresh();
    keep.kind = 7;
    keep.data[0] = 45;
    Record().AddEvent(keep);
    EXPECT_EQ(match::TicksSinceBallContact(Info(), Record(), 255), 20);
    EXPECT_EQ(match::TicksSinceBallContact(Info(), Record(), 4), 45) << "a holder: the keep's length";
    Record().currentTouch.touchKind = 7;
    EXPECT_EQ(match::TicksSinceBallContact(Info(), Record(), 255), 45);

    // The keep's keeper (data words 2 and 3) is the home goalkeeper: the ball's status byte.
    keep.data[2] = 0;
    keep.data[3] = Order(0).PlayerIndexToMember(0);
    Record().AddEvent(keep);
    Ball().status = 5;
    Publish();
    EXPECT_EQ(match::TicksSinceContactOfHolder(match::ai::Context()), 45);
    EXPECT_EQ(match::IsKeeperHolderFlag(Record(), 255), 5);
    EXPECT_EQ(match::IsKeeperHolderFlag(Record(), 0), 5);
    EXPECT_EQ(match::IsKeeperHolderFlag(Record(), 3), 0);
    keep.data[3] = Order(0).PlayerIndexToMember(6);
    Record().AddEvent(keep);
    EXPECT_EQ(match::IsKeeperHolderFlag(Record(), 255), 0) << "an outfield keeper of the ball";

    match::TouchKindCounts counts;
    match::CountTouchKinds(counts, 3, true);
    match::CountTouchKinds(counts, 3, false);
    match::CountTouchKinds(counts, 9, true);
    EXPECT_EQ(counts.total, 3u);
    EXPECT_EQ(counts.kinds[2], 2u);
    EXPECT_EQ(counts.flagged, 1u);

    match::ai::Context context;
    context.lines[0][0] = -30.0f;
    context.lines[0][1] = -10.0f;
    context.lines[0][2] = 10.0f;
    EXPECT_EQ(match::NearestLineOfPlayer(context, 9), 1u) << "x -2: nearer line 2 than 1, line 3 no nearer";
    EXPECT_EQ(match::NearestLineOfPlayer(context, 2), 0u);
    PlacePlayer(9, 8.0f, 0.0f);
    Publish();
    EXPECT_EQ(match::NearestLineOfPlayer(context, 9), 2u);

    EXPECT_TRUE(match::IsLineCountBalanced(3, 2, 4, false));
    EXPECT_FALSE(match::IsLineCountBalanced(2, 2, 4, false));
    EXPECT_TRUE(match::IsLineCountBalanced(2, 2, 4, true));
    EXPECT_FALSE(match::IsLineCountBalanced(5, 2, 4, true));

    match::MatchSettings settings;
    EXPECT_EQ(settings.firstWord >> 24, 27u);
    EXPECT_EQ(settings.byteE, 29);
    EXPECT_FLOAT_EQ(settings.floatsB[0], 10.0f);
    settings.SetSettingA(3);
    settings.SetSettingB(2);
    EXPECT_EQ(settings.settingA, 1);
    EXPECT_EQ(settings.settingB, 2);
}
} // namespace
} // namespace match_test
