#include "Game/match/query/AnalysisHelpers.h"
#include "Game/match/constant/MatchRecords.h"
#include "Game/match/constant/TeamRecords.h"
#include "Game/match/registry/RecordInfo.h"
#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/registry/MatchClock.h"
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
TEST_F(AnalysisHelpers, ClassifiesTheCurrentTouch)
{
    const float rate = match::GetFramesPerSecond();
    const auto ticksAgo = [&](float ticks) {
        Record().currentTouch.word4 = static_cast<std::int32_t>(Info().tick) - static_cast<std::int32_t>(ticks);
    };
    const auto kmh = [&](float speed) { Ball().velocity = {speed / 3.6f, 0.0f, 0.0f}; };
    const match::ai::Context context;
    Info().tick = 1000;
    Record().currentTouch.touchKind = 2;
    EXPECT_EQ(match::ClassifyCurrentTouch(context), 2) << "only a free ball (5) is reclassified";

    Record().currentTouch.touchKind = 5;
    Record().currentTouch.side = 0;
    Ball().further.target = {0.0f, -1.0f, 0.0f};
    ticksAgo(rate / 2.0f + 1.0f);
    kmh(20.0f);
    Publish();
    EXPECT_EQ(match::ClassifyCurrentTouch(context), 13) << "slow for over half a second";
    kmh(30.0f);
    Publish();
    EXPECT_EQ(match::ClassifyCurrentTouch(context), 5);
    Ball().landed = 1;
    ticksAgo(rate + 1.0f);
    kmh(40.0f);
    Publish();
    EXPECT_EQ(match::ClassifyCurrentTouch(context), 13) << "landed and under 45 km/h after a second";
    Ball().landed = 0;
    Record().currentTouch.secondSide = 0x200;
    kmh(20.0f);
    Publish();
    EXPECT_EQ(match::ClassifyCurrentTouch(context), 5) << "word 12's 0x200 keeps the slow ball live";

    // Rolling towards the goal home attacks (x = +L) from far out: the wait is half a second at
    // most, then a ball slower than 45 km/h at the end of its prediction is stranded.
    Ball().velocity = {0.0f, 0.0f, 0.0f};
    Ball().validSteps = 3;
    Ball().steps[2].position = {20.0f, 0.1f, 0.0f};
    Ball().steps[3].position = {20.1f, 0.1f, 0.0f};
    Ball().further.target = {20.0f, 0.0f, 0.0f};
    ticksAgo(rate / 2.0f + 1.0f);
    Publish();
    EXPECT_EQ(match::ClassifyCurrentTouch(context), 13);
    ticksAgo(rate / 2.0f - 1.0f);
    Publish();
    EXPECT_EQ(match::ClassifyCurrentTouch(context), 5) << "still within the wait";
    ticksAgo(rate);
    Ball().steps[3].position = {21.0f, 0.1f, 0.0f};
    Publish();
    EXPECT_EQ(match::ClassifyCurrentTouch(context), 5) << "fast at the prediction's end";
    Ball().steps[3].position = {20.1f, 0.1f, 0.0f};
    Ball().further.target = {60.0f, 0.0f, 0.0f};
    Publish();
    EXPECT_EQ(match::ClassifyCurrentTouch(context), 5) << "a target off the pitch";
    Ball().further.target = {48.0f, 0.0f, 0.0f};
    Publish();
    EXPECT_EQ(match::ClassifyCurrentTouch(context), 5) << "near the goal line: within half the spot's distance";
    Record().currentTouch.side = 2;
    Ball().further.target = {20.0f, 0.0f, 0.0f};
    Publish();
    EXPECT_EQ(match::ClassifyCurrentTouch(context), 5) << "no touching side, no attacked goal";
}

TEST_F(AnalysisHelpers, PairTableAndPredictedEvent)
{
    match::ai::Context context;
    context.pairTable[4].pairs[0][0] = 7;
    context.pairTable[4].pairs[3][1] = 9;
    context.pairTable[0].pairs[3][1] = 11;
    EXPECT_EQ(match::PairTableValue(context, 1, 4, 3), 9u);
    EXPECT_EQ(match::PairTableValue(context, 2, 4, 3), 7u) << "a side above 1 reads the first entry";
    EXPECT_EQ(match::PairTableValue(context, 1, 4, 11), 7u);
    EXPECT_EQ(match::PairTableValue(context, 1, 22, 3), 11u) << "above 21 reads player 0's table";

    EXPECT_FLOAT_EQ(match::DistanceToPairedPlayer(context, 1, 4), -1.0f) << "nobody paired";
    EXPECT_FLOAT_EQ(match::DistanceToPairedPlayer(context, 1, 30), 0.0f);
    context.pairTable[4].paired[1] = 15;
    EXPECT_FLOAT_EQ(match::DistanceToPairedPlayer(context, 1, 4), match::PlayerPairDistance(4, 15));

    float value = 0.0f;
    EXPECT_FALSE(match::IsAnalysisEventActive(context, 0));
    EXPECT_FALSE(match::SecondsUntilAnalysisEvent(context, value));
    EXPECT_FALSE(match::BallDistanceToAnalysisEvent(context, value));
    Info().tick = 100;
    Ball().position = {3.0f, 0.1f, 0.0f};
    Publish();
    context.predictedEvent = {true, 0, 4, 100 + static_cast<std::int32_t>(match::GetFramesPerSecond() * 2.0f), {0.0f, 5.0f, 4.0f}};
    EXPECT_TRUE(match::IsAnalysisEventActive(context, 0));
    EXPECT_TRUE(match::IsAnalysisEventActive(context, 4));
    EXPECT_FALSE(match::IsAnalysisEventActive(context, 3));
    ASSERT_TRUE(match::SecondsUntilAnalysisEvent(context, value));
    EXPECT_FLOAT_EQ(value, 2.0f);
    ASSERT_TRUE(match::BallDistanceToAnalysisEvent(context, value));
    EXPECT_FLOAT_EQ(value, 5.0f) << "on the ground: the height is left out";
    context.predictedEvent.tick = 99;
    EXPECT_FALSE(match::SecondsUntilAnalysisEvent(context, value)) << "already past";
    context.predictedEvent.flags = 0x10;
    EXPECT_FALSE(match::IsAnalysisEventActive(context, 0)) << "withdrawn";

    context.inPlayFlags[1] = true;
    EXPECT_FALSE(match::AnalysisFlagInPlay(context));
    EXPECT_TRUE(match::AnalysisFlag2InPlay(context));
    Info().situation = 2;
    Publish();
    EXPECT_FALSE(match::AnalysisFlag2InPlay(context)) << "only while the ball is in play";
}
} // namespace
} // namespace match_test

namespace match_test
{
namespace
{
TEST(PassTargets, EachResetRestoresOnlyItsList)
{
    match::PassTargets record;
    record.first = 4;
    record.current = 2;
    record.entries[7] = {3, 9};
    record.last = 5;
    record.second[9] = 6;
    match::ResetPassTargetsA(record);
    EXPECT_EQ(record.first, 0);
    EXPECT_EQ(record.current, -1);
    EXPECT_EQ(record.entries[7].target, -1);
    EXPECT_EQ(record.entries[7].value, 0);
    EXPECT_EQ(record.last, -1);
    EXPECT_EQ(record.second[9], 6) << "the second list is reset on its own";
    match::ResetPassTargetsB(record);
    EXPECT_EQ(record.second[9], -1);
}
} // namespace
} // namespace match_test

namespace match_test
{
namespace
{
TEST_F(AnalysisHelpers, ActionLimitsByGroupCount)
{
    ::constant::SelectorVisionBase limits;
    limits.offerNum_lineBreak[0] = 1;
    limits.offerNum_lineBreak[1] = 2;
    limits.offerNum_lineBreak[2] = 3;
    limits.offerNum_spaceRunSecondLine[2] = 4;
    Team(0).analysis.shape.groupCounts[3][1] = 2;
    Publish();
    EXPECT_EQ(match::ActionLimit(&limits, 0, 38, false), 1u) << "two in group 1";
    EXPECT_EQ(match::ActionLimit(&limits, 1, 26, false), 0u);
    EXPECT_EQ(match::ActionLimit(&limits, 0, 28, false), 2u) << "column count - 1";
    EXPECT_EQ(match::ActionLimit(&limits, 0, 28, true), 3u) << "the flag adds one below three";
    EXPECT_EQ(match::ActionLimit(&limits, 0, 49, true), 4u);
    EXPECT_EQ(match::ActionLimit(&limits, 0, 12, false), 1u);
    EXPECT_EQ(match::ActionLimit(nullptr, 0, 28, false), 0u);
    EXPECT_EQ(match::ActionLimit(&limits, 1, 28, false), 1u) << "no group: column 0";
    Team(0).analysis.shape.groupCounts[3][1] = 6;
    Publish();
    EXPECT_EQ(match::ActionLimit(&limits, 0, 28, true), 3u) << "a large group reads the last column";

    // Kind 12 allows one: one active home player doing it is enough, a benched one does not count.
    const match::ai::Context context;
    Team(0).currentAction[4] = 12;
    Info().SetPlayerActive(4, false);
    Publish();
    EXPECT_FALSE(match::EnoughDoingAction(context, 0, 12));
    Info().SetPlayerActive(4, true);
    Publish();
    EXPECT_TRUE(match::EnoughDoingAction(context, 0, 12));
    EXPECT_FALSE(match::EnoughDoingAction(context, 1, 12));
}
} // namespace
} // namespace match_test

namespace match_test
{
namespace
{
TEST_F(AnalysisHelpers, CountsAgainstTheLine)
{
    // Home in possession, attacking +x; the line at x = -10.
    match::ai::Context context;
    context.lineX = -10.0f;
    std::uint32_t count = 0;
    std::uint32_t mask = 0;
    match::CountAheadOfLine(context, count, mask);
    // Beyond -15: slots 5, 8, 9 and 10 (slots 6 and 7 stand on -15).
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(mask, 0x720u);
    context.holder = 0;
    match::CountAheadOfLine(context, count, mask);
    EXPECT_EQ(mask, 0x721u) << "the holder counts wherever he stands";
    context.holder = 255;
    // The first ordered player short of -11.5 is player 2 (x -35; player 9 is beyond it): everyone
    // beyond him counts.
    context.orderedPlayers[0][0] = 9;
    context.orderedPlayers[0][1] = 2;
    match::CountAheadOfLine(context, count, mask);
    EXPECT_EQ(count, 8u);
    EXPECT_EQ(mask, 0x7F2u) << "all but the keeper and slots 2 and 3, level with him";

    // Not beyond -8.5, with a position group: the keeper (group 0) is left out.
    match::CountBehindLine(context, count, mask);
    EXPECT_EQ(count, 8u);
    EXPECT_EQ(mask, 0x1FEu);

    Team(0).inPossession = 0;
    Publish();
    match::CountBehindLine(context, count, mask);
    EXPECT_EQ(count, 10u) << "away attacks -x: nobody of it is beyond -11.5, the keeper has no group";
    EXPECT_EQ(mask, 0x7FEu);
}

TEST_F(AnalysisHelpers, OrderMarkersAndSlotTargets)
{
    match::ai::Context context;
    Team(1).currentAction[3] = 32;
    Team(1).currentAction[4] = 1;
    Publish();
    EXPECT_TRUE(match::HasOrderMarker(context, 14));
    EXPECT_FALSE(match::HasOrderMarker(context, 15));
    context.markers[1][4][2] = 1;
    EXPECT_TRUE(match::HasOrderMarker(context, 15));
    EXPECT_FALSE(match::HasOrderMarker(context, 22));

    // Slot 2 runs an ordered move; slot 3 blends; slot 4 blends unless a goal kick of its own side
    // has it far up the pitch.
    Team(0).currentAction[2] = 1;
    Team(0).trailing.values35[2] = 7;
    Team(0).orders[2].action.kind = 1;
    Team(0).orders[2].action.values[0] = 12;
    Team(0).orders[2].action.values[1] = -4;
    context.blendRate = 0.25f;
    context.slotTargets[3] = {{0.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 4.0f}, 0, {}};
    context.slotTargets[4] = {{20.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0, {}};
    Publish();
    match::BlendSlotTargets(context, 0);
    EXPECT_FLOAT_EQ(context.slotTargets[2].target[0], 12.0f);
    EXPECT_FLOAT_EQ(context.slotTargets[2].target[2], -4.0f);
    EXPECT_FLOAT_EQ(context.slotTargets[3].target[0], 2.0f);
    EXPECT_FLOAT_EQ(context.slotTargets[3].target[2], 1.0f);
    EXPECT_FLOAT_EQ(context.slotTargets[4].target[0], 15.0f);

    mr::RecordEvent restart = mr::RecordEvent::Fresh();
    restart.kind = 37;
    restart.data[0] = 0;
    restart.data[1] = 3;
    Record().AddEvent(restart);
    Team(0).analysis.positionGroups[4] = 2;
    context.markers[0][2][0] = 1;
    Team(0).orders[2].action.flags[1] = 1;
    Publish();
    match::BlendSlotTargets(context, 0);
    EXPECT_FLOAT_EQ(context.slotTargets[4].target[0], 20.0f) << "a defender far beyond his reference stays";
    EXPECT_FLOAT_EQ(context.slotTargets[2].target[0], 0.0f) << "a flagged order with a marker falls back to the base";
}

TEST_F(AnalysisHelpers, SetPieceParameterSets)
{
    ::constant::SetplayGuideCommonBase common;
    common.thinkDistNear = 20.0f;
    common.thinkDistFar = 30.0f;
    EXPECT_EQ(match::SetPieceParameterSet(&common), 13) << "not a restart";
    Info().situation = 3;
    Info().kindRecord.kind = 4;
    Publish();
    EXPECT_EQ(match::SetPieceParameterSet(&common), 11);
    Info().kindRecord.kind = 3;
    Publish();
    EXPECT_EQ(match::SetPieceParameterSet(&common), 13);
    common.goalKickMode = 1;
    EXPECT_EQ(match::SetPieceParameterSet(&common), 15);

    // A home free kick: the distance to the goal at x = +L.
    Info().kindRecord.kind = 5;
    Info().kindRecord.side = 0;
    const float length = Field().dimensions.halfLength;
    const std::pair<float, std::int32_t> cases[] = {{length - 10.0f, 14}, {length - 25.0f, 13}, {length - 40.0f, 12}};
    for (const auto& [x, set] : cases)
    {
        Ball().position = {x, 0.1f, 0.0f};
        Publish();
        EXPECT_EQ(match::SetPieceParameterSet(&common), set) << x;
    }
    Info().kindRecord.side = 1;
    Ball().position = {-(length - 10.0f), 0.1f, 0.0f};
    Publish();
    EXPECT_EQ(match::SetPieceParameterSet(&common), 14) << "away attacks -x";

    ::constant::SetplayGuideKickBase guide;
    guide.rot.base = 3.0f;
    EXPECT_FALSE(match::LoadSetPieceParameters(guide)) << "no constants loaded";
    EXPECT_FLOAT_EQ(guide.rot.base, 0.0f);
}
} // namespace
} // namespace match_test
