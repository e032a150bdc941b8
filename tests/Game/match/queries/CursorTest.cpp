#include "Game/match/anime/AnimeKind.h"
#include "Game/match/support/MatchState.h"
#include "Game/seam/GameServices.h"
#include "Game/seam/TeamAI.h"

#include <memory>

namespace match_test
{
namespace
{
namespace ma = match::anime;
using Cursor = mr::CursorInfo::Cursor;

TEST(CursorInfo, RecordsAndTables)
{
    auto info = std::make_unique<mr::CursorInfo>();
    Cursor& cursor = info->GetCursor(30);
    EXPECT_EQ(&cursor, &info->cursors[23]) << "indices from 24 on address seat 23";
    EXPECT_EQ(cursor.sideCode, 1);
    EXPECT_EQ(cursor.SideIndex(), 2u);
    EXPECT_EQ(cursor.settings.rules[2], 2);
    EXPECT_EQ(cursor.setupWordA, -1);
    EXPECT_FALSE(cursor.HasUser());
    cursor.SetPlayer(5);
    cursor.TickChange();
    cursor.TickChange();
    cursor.SetPlayer(5);
    EXPECT_EQ(cursor.ticksSinceChange, 2) << "the same player keeps counting";
    cursor.SetPlayer(6);
    EXPECT_EQ(cursor.ticksSinceChange, 0);
    cursor.ticksSinceChange = -1;
    cursor.TickChange();
    EXPECT_EQ(cursor.ticksSinceChange, -1);
    cursor.SetSlotLock(3, 2);
    cursor.SetSlotLock(11, 2);
    cursor.CountDownSlotLocks();
    cursor.CountDownSlotLocks();
    cursor.CountDownSlotLocks();
    EXPECT_EQ(cursor.slotLock[3], 0);
    EXPECT_FALSE(cursor.IsWaiting()) << "holds a player";
    cursor.Release();
    EXPECT_TRUE(cursor.IsReleased());
    EXPECT_EQ(cursor.player, 255u);
    EXPECT_FALSE(cursor.IsWaiting());
    cursor.waitFlag = 1;
    EXPECT_TRUE(cursor.IsWaiting());
    cursor.disabled = 1;
    EXPECT_FALSE(cursor.IsWaiting());

    info->SetPlayerCursor(22, 5);
    info->SetPlayerCursor(3, 25);
    EXPECT_EQ(info->GetPlayerCursor(3), 24u);
    info->SetPlayerCursor(3, 7);
    EXPECT_EQ(info->GetPlayerCursor(3), 7u);
    info->SetPlayerCursor(3, 24);
    EXPECT_EQ(info->GetPlayerCursor(3), 24u) << "24 clears the mapping";
    EXPECT_EQ(info->GetPlayerCursor(22), 24u);

    info->cursors[2].sideCode = 2;
    info->cursors[2].player = 15;
    info->cursors[2].settings.rules[0] = 2;
    info->cursors[4].sideCode = 1;
    info->cursors[4].player = 3;
    info->cursors[5].player = 16;
    info->cursors[5].disabled = 1;
    EXPECT_EQ(info->TakenMask(1), 1u << 4);
    EXPECT_EQ(info->TakenMask(0), 1u << 3) << "a seat of no side still holds its player";
    EXPECT_EQ(info->FindCursorOfPlayer(15), 2u);
    EXPECT_EQ(info->FindCursorOfPlayer(22), 24u);
    EXPECT_EQ(info->GetEffectiveMode(2), 2);
    info->SetState(2, 0);
    EXPECT_EQ(info->GetEffectiveMode(2), 0);
    EXPECT_TRUE(info->SideHasModeAtMost(1, 0));
    EXPECT_FALSE(info->SideHasModeAtMost(1, -1));
    EXPECT_EQ(info->GetHumanSides(), 2u);
    info->cursors[4].player = 255;
    EXPECT_EQ(info->GetHumanSides(), 1u);
    EXPECT_FALSE(info->SideHasUser(1));
    info->cursors[2].activeWithoutUser = 1;
    EXPECT_TRUE(info->SideHasUser(1));
    EXPECT_FALSE(info->SideHasUser(2));
    std::uint32_t marked = 0;
    EXPECT_FALSE(info->FindMarkedCursor(marked));
    info->cursors[9].mark = 1;
    EXPECT_TRUE(info->FindMarkedCursor(marked));
    EXPECT_EQ(marked, 9u);
    EXPECT_FLOAT_EQ(mr::PickRadius(0.0f), 5.0f);
    EXPECT_FLOAT_EQ(mr::PickRadius(1.0f), 32.0f);

    info->TakeSnapshot();
    EXPECT_EQ(info->snapshots[2].player, 15u);
    EXPECT_EQ(info->snapshots[2].switchMode, 2);
    info->Reset();
    EXPECT_EQ(info->snapshots[2].switchMode, 4);
    EXPECT_EQ(info->cursorState[0], 4);
    EXPECT_EQ(info->lockedPlayerId, -1);
}

TEST(CursorInfo, SideHasCursorFollowsTheModeCategory)
{
    mr::CursorInfo info;
    info.cursors[0].sideCode = 2;
    EXPECT_TRUE(info.SideHasCursor(1));
    EXPECT_FALSE(info.SideHasCursor(0));
    static std::uint32_t category = 13;
    sys::SetGameStatusReader([](sys::GameStatusView& out) {
        out.modeCategory = category;
        return true;
    });
    EXPECT_FALSE(info.SideHasCursor(1));
    category = 4;
    EXPECT_TRUE(info.SideHasCursor(1));
    sys::SetGameStatusReader(nullptr);
}

class CursorAssignment : public MatchStateFixture
{
};

TEST_F(CursorAssignment, SnapshotsRequestsAndWaitingSeats)
{
    mr::CursorInfo& info = Cursors();
    info.cursors[0].player = 6;
    info.cursors[1].player = 17;
    info.cursors[2] = Cursor();
    info.cursors[2].sideCode = 0;
    info.cursors[2].userIndex = 2;
    info.cursors[2].settings.rules[0] = 3;
    info.cursors[2].requestedPlayer = 9;
    info.TakeSnapshot();
    for (Cursor& cursor : info.cursors)
        cursor.SetPlayer(255);

    std::uint32_t taken = 0;
    info.TakeRequestedPlayers(taken);
    EXPECT_EQ(info.cursors[2].player, 9u);
    EXPECT_EQ(taken, 1u << 9);
    EXPECT_EQ(info.cursors[0].player, 255u) << "switch modes 0..2 take no request";
    info.RestoreSnapshot(taken, *mr::ReadMatchInfo());
    EXPECT_EQ(info.cursors[0].player, 6u);
    EXPECT_EQ(info.cursors[1].player, 17u);
    EXPECT_EQ(taken, (1u << 9) | (1u << 6) | (1u << 17));

    // The away seat's snapshot player has left: it waits and takes the analysis's holder.
    info.cursors[1].SetPlayer(255);
    taken &= ~(1u << 17);
    Info().SetPlayerActive(17, false);
    Publish();
    match::ai::Context context;
    context.holder = 20;
    info.RestoreSnapshot(taken, *mr::ReadMatchInfo());
    EXPECT_EQ(info.cursors[1].player, 255u);
    info.AssignWaitingCursors(taken, *mr::ReadMatchInfo(), &context);
    EXPECT_EQ(info.cursors[1].player, 20u);

    // Without a holder of its side a seat takes a set-piece player, else its highest free slot.
    info.cursors[1].SetPlayer(255);
    taken = 0;
    context.holder = 5;
    Info().situation = 2;
    Info().SetPairCharacter(0, 5);
    Info().SetPairCharacter(1, 14);
    Publish();
    info.AssignWaitingCursors(taken, *mr::ReadMatchInfo(), &context);
    EXPECT_EQ(info.cursors[1].player, 14u);
    info.cursors[1].SetPlayer(255);
    taken = 0;
    Info().situation = 1;
    Publish();
    info.AssignWaitingCursors(taken, *mr::ReadMatchInfo(), nullptr);
    EXPECT_EQ(info.cursors[1].player, 21u);
}

TEST_F(CursorAssignment, AtARestartTheTakerGoesToASeatOfHisSide)
{
    mr::CursorInfo& info = Cursors();
    info.cursors[0].player = 6;
    info.cursors[0].ticksSinceChange = 40;
    info.cursors[0].lastSwitchKind = 1;
    info.TakeSnapshot();
    Info().situation = 3;
    Info().kindRecord.kind = 5;
    Info().SetPairCharacter(0, 13);
    Info().SetPairCharacter(1, 14);
    Anime(13).kind = ma::ANIME_FREEKICK2ND_CEDE;
    Publish();
    match::ai::Context context;
    info.AssignCursorsAtRestart(&context, nullptr);
    EXPECT_EQ(info.cursors[0].player, 6u) << "the home seat gets its snapshot player back";
    EXPECT_EQ(info.cursors[0].ticksSinceChange, 40) << "and its snapshot's counters";
    EXPECT_EQ(info.cursors[1].player, 14u)
        << "the waiting away seat took the first set-piece player, then the taker: the first kicker cedes";

    // With both set-piece players taken elsewhere the taker goes to a free seat of his side.
    info.cursors[1].SetPlayer(255);
    info.cursors[1].settings.rules[0] = 3;
    info.cursors[3].sideCode = 2;
    info.cursors[3].userIndex = 3;
    info.AssignCursorsAtRestart(&context, nullptr);
    EXPECT_EQ(info.cursors[3].player, 14u) << "the ceding first kicker hands over to the second";
    EXPECT_EQ(info.cursors[1].player, 255u) << "a fixed seat without a request stays empty";
}

TEST_F(CursorAssignment, TrainingLimitsPresenceToTheParticipants)
{
    mr::CursorInfo& info = Cursors();
    mr::TrainingWork training;
    training.control = 1;
    training.participants[0] = 3;
    training.participants[1] = 1;
    training.tableByte = 0; // table C: side 0 admits the last list positions first
    info.AssignCursorsAtRestart(nullptr, &training);
    const mr::MatchInfo* published = mr::ReadMatchInfo();
    for (std::uint32_t p = 0; p < 11; ++p)
        EXPECT_EQ(published->IsPlayerActive(p), p >= 8) << p;
    for (std::uint32_t p = 11; p < 22; ++p)
        EXPECT_EQ(published->IsPlayerActive(p), p == 11) << p;
    EXPECT_EQ(info.cursors[0].player, 10u) << "the home seat's highest present slot";
    EXPECT_EQ(info.cursors[1].player, 11u);
}

TEST_F(CursorAssignment, TheLockedPlayerOfASinglePlayerCareer)
{
    mr::CursorInfo& info = Cursors();
    static const int data = 0;
    EXPECT_FALSE(info.IsLockedPlayerOnPitch(mr::ReadMatchInfo(), mr::ReadOrder(0), mr::ReadOrder(1)));
    info.SetLockedPlayer(107, &data);
    EXPECT_FALSE(info.IsLockedPlayerOnPitch(mr::ReadMatchInfo(), mr::ReadOrder(0), mr::ReadOrder(1)))
        << "the line-up holds player 107 with another data record";
    Order(0).members[7].playerData.ref.record = &data;
    Publish();
    EXPECT_TRUE(info.IsLockedPlayerOnPitch(mr::ReadMatchInfo(), mr::ReadOrder(0), mr::ReadOrder(1)));
    info.ApplyLockedPlayer(mr::ReadOrder(0), mr::ReadOrder(1));
    EXPECT_EQ(info.cursors[0].requestedPlayer, 7u);
    EXPECT_EQ(info.cursors[0].player, 7u);
    EXPECT_FALSE(info.IsLockedPlayerOnPitch(nullptr, mr::ReadOrder(0), mr::ReadOrder(1)));
}

TEST_F(CursorAssignment, PickByDirectionScoresDistanceAndAngle)
{
    std::uint32_t picked = 0;
    // From player 9 at (-2, -5), strength 0 (radius 5).
    ASSERT_TRUE(mr::CursorInfo::PickByDirection(picked, 0, 9, 0.0f, 0.0f, false, 0));
    EXPECT_EQ(picked, 10u) << "10 m straight along +z with strength 0 scores |10 - 5|";
    ASSERT_TRUE(mr::CursorInfo::PickByDirection(picked, 0, 9, 360.0f + 180.0f, 0.0f, false, 0));
    EXPECT_EQ(picked, 5u) << "18 m at 34 degrees beats 13 m at 86";
    ASSERT_TRUE(mr::CursorInfo::PickByDirection(picked, 0, 9, 0.0f, 0.0f, false, 1u << 10));
    EXPECT_NE(picked, 10u) << "a taken slot is skipped";
    EXPECT_FALSE(mr::CursorInfo::PickByDirection(picked, 0, 9, 0.0f, 0.0f, false, 0x7FF));
    EXPECT_EQ(picked, 255u);
    // From the ball (no current player) every slot is considered, the keeper only when free.
    Move(0).position = {0, 0, 10};
    Publish();
    ASSERT_TRUE(mr::CursorInfo::PickByDirection(picked, 0, 255, 0.0f, 0.0f, true, 0));
    EXPECT_EQ(picked, 0u);
    ASSERT_TRUE(mr::CursorInfo::PickByDirection(picked, 0, 255, 0.0f, 0.0f, false, 0));
    EXPECT_NE(picked, 0u);
    // Off the pitch outside restarts a candidate scores 100 more.
    Move(0).position = {0, 0, 35};
    Move(10).position = {-4, 0, 36};
    Publish();
    ASSERT_TRUE(mr::CursorInfo::PickByDirection(picked, 0, 255, 0.0f, 1.0f, true, 0));
    EXPECT_NE(picked, 0u);
    EXPECT_NE(picked, 10u);
}
} // namespace
} // namespace match_test
