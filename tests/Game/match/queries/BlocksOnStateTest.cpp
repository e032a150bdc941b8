#include "Game/match/analyze/SideLists.h"
#include "Game/match/support/MatchState.h"

namespace match_test
{
namespace
{
using math::Vector3;

class BlocksOnState : public MatchStateFixture
{
};

TEST_F(BlocksOnState, SideListsFromTheMoveBlocks)
{
    match::analyze::SideLists lists;
    match::analyze::SideLists::FromDistances(lists, {-50, 0, 0}, false);
    EXPECT_EQ(lists.entries[0][0].player, 0u);
    EXPECT_EQ(lists.entries[1][0].player, 20u) << "the away player nearest the home goal";
    EXPECT_EQ(lists.RankOf(0), 0);
    Info().SetPlayerActive(0, false);
    Publish();
    match::analyze::SideLists::FromDistances(lists, {-50, 0, 0}, true);
    EXPECT_EQ(lists.entries[0][0].player, 0u) << "descending: the absent keeper at 10000 first";
}

TEST_F(BlocksOnState, ShootOutOrderKickerKeeperAndPlaces)
{
    mr::PkMatch& pk = Pk();
    Info().SetPlayerActive(21, false);
    Info().SetPlayerActive(20, false);
    Publish();
    pk.BuildKickOrder();
    EXPECT_EQ(pk.kickerCount, 9u) << "the away side has nine left";
    // Participation lists are walked from the last entry: the keeper (slot 0) is listed first,
    // so he is the last filled entry and moves to the last kick within the count.
    EXPECT_EQ(pk.kickOrder[0][0], 10u);
    EXPECT_EQ(pk.homeKeeper, 0u);
    EXPECT_EQ(pk.kickOrder[0][8], 0u) << "the keeper kicks last within the count";
    EXPECT_EQ(pk.kickOrder[0][9], 2u);
    EXPECT_EQ(pk.kickOrder[0][10], 1u);
    EXPECT_EQ(pk.kickOrder[1][0], 8u) << "away: 9 and 10 are off the pitch";
    EXPECT_EQ(pk.kickOrder[1][8], 0u);
    EXPECT_EQ(pk.awayKeeper, 0u);
    Publish();

    EXPECT_EQ(pk.GetKicker(), 10u) << "home kicks first: member 10 in slot 10";
    EXPECT_EQ(pk.GetKeeper(), 11u);
    EXPECT_TRUE(pk.IsWaitingKeeper(0));
    EXPECT_FALSE(pk.IsWaitingKeeper(11));
    EXPECT_TRUE(pk.IsUninvolved(5));
    EXPECT_FALSE(pk.IsUninvolved(10));
    EXPECT_TRUE(pk.HasFixedPlace(10));
    Vector3 place;
    ASSERT_TRUE(pk.GetWaitingPosition(0, place));
    EXPECT_EQ(place, (Vector3{0.5f - 52.56f, 0, -(20.12f + 0.5f)})) << "the waiting home keeper";
    ASSERT_TRUE(pk.GetWaitingPosition(11, place));
    EXPECT_EQ(place.x, 0.5f - 52.56f) << "the defending keeper gets no place: unchanged";
    ASSERT_TRUE(pk.GetWaitingPosition(22, place));
    EXPECT_EQ(place, (Vector3{-(36.14f + 4.0f), 0, 20.12f - 5.0f}));
    EXPECT_EQ(place, mr::PkRefereePoint(mr::ReadFieldInfo()));
    ASSERT_TRUE(pk.GetWaitingPosition(23, place));
    EXPECT_EQ(place, (Vector3{-52.56f, 0, -9.16f}));
    ASSERT_TRUE(pk.GetWaitingPosition(11 + 5, place));
    EXPECT_FLOAT_EQ(place.z, 9.15f * 2.0f * 16.0f / 22.0f - 9.15f) << "a line across the half-way line";
    EXPECT_EQ(mr::PkGoalPoint(mr::ReadFieldInfo()), (Vector3{-52.56f, 0, 0}));

    // Seats: the home seat takes the home kicker, the away seat the away keeper; the next kick
    // turns the roles round.
    mr::CursorInfo& cursors = Cursors();
    pk.UpdateCursorSlots(cursors, false);
    pk.AssignCursors(cursors, false);
    EXPECT_EQ(pk.kickerCursor, 0u);
    EXPECT_EQ(pk.keeperCursor, 1u);
    Publish();
    pk.NextKick();
    EXPECT_EQ(pk.turn, 1);
    EXPECT_EQ(pk.kickerCursor, 1u) << "from the published cursor block";
    EXPECT_EQ(pk.keeperCursor, 0u);
    Publish();
    EXPECT_EQ(pk.GetKicker(), 19u) << "away member 8 in slot 8";
    EXPECT_EQ(pk.GetKeeper(), 0u);
}

TEST_F(BlocksOnState, TrainingAdmitsByTheParticipationList)
{
    mr::TrainingWork& training = Training();
    // Table C on side 0: list positions 8, 9 and 10 take part with three participants.
    for (std::uint32_t p = 0; p < 11; ++p)
        EXPECT_EQ(training.IsAdmitted(p, 3), p >= 8) << p;
    EXPECT_FALSE(training.IsAdmitted(22, 11));
    training.tableByte = 1;
    EXPECT_TRUE(training.IsAdmitted(1, 11)) << "table A: position 1 needs all eleven";
    EXPECT_FALSE(training.IsAdmitted(1, 10));
    training.homeTable = 1;
    EXPECT_TRUE(training.IsAdmitted(11 + 10, 1)) << "table B: the away list from its end";
    Team(0).analysis.participation.count = 5;
    Publish();
    training.homeTable = 0;
    training.tableByte = 0;
    EXPECT_FALSE(training.IsAdmitted(8, 11)) << "missing from the list";

    Info().situation = 2;
    Info().SetPairCharacter(0, 8);
    Info().kindRecord.kind = 5;
    Info().idList.count = 1;
    Info().idList.ids[0] = 12;
    Publish();
    const mr::MatchInfo& info = *mr::ReadMatchInfo();
    EXPECT_TRUE(training.IsAdmittedIn(8, 0, info)) << "a set-piece player: threshold 0";
    EXPECT_TRUE(training.IsAdmittedIn(12, 0, info)) << "in the wall of the side homeTable names";
    training.homeTable = 1;
    EXPECT_FALSE(training.IsAdmittedIn(12, 0, info));
    Vector3 point;
    ASSERT_TRUE(mr::TrainingWork::BreakPoint(point, 4));
    EXPECT_FLOAT_EQ(point.x, 52.56f / 20.0f * 4.0f - 52.56f / 2.0f);
    EXPECT_FLOAT_EQ(point.z, 34.06f + 5.0f);
}

TEST_F(BlocksOnState, ExcludingATutorialPlayerTakesHimOffThePitch)
{
    Tutorial().SetPlayerExcluded(5, 1);
    EXPECT_EQ(Tutorial().IsPlayerExcluded(5), 1);
    EXPECT_FALSE(Info().IsPlayerActive(5));
    Tutorial().SetPlayerExcluded(5, 0);
    EXPECT_TRUE(Info().IsPlayerActive(5));
    Tutorial().SetPlayerExcluded(22, 1);
    EXPECT_EQ(Tutorial().IsPlayerExcluded(22), 0);
}
} // namespace
} // namespace match_test
