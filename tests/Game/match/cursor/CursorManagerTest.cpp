#include "Game/match/cursor/CursorManager.h"
#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/registry/CommandInfo.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/support/MatchState.h"

namespace match_test
{
namespace
{
using Manager = match::CursorManager;
using match::BallTouchRecord;

class CursorManagerTest : public MatchStateFixture
{
protected:
    void SetUp() override
    {
        MatchStateFixture::SetUp();
        blocks.need.Set(mr::kBlockAnalyze);
        blocks.need.Set(mr::kBlockRecord);
        blocks.need.Set(mr::kBlockCommand);
        blocks.need.Set(mr::kBlockPairAnime);
        Tick(); // the table's keys are registered at the commit; the set then binds to them
        blocks.AttachFlagged(blocks.need);
        ASSERT_EQ(blocks.recordInfo.Get(), table->recordInfo.Get());
        ASSERT_EQ(blocks.analyze.Get(), table->analyze.Get());
        for (std::uint32_t side = 0; side < 2; ++side)
            for (std::uint32_t slot = 0; slot < 11; ++slot)
                Team(side).cursorCandidate[slot] = 1;
        Team(1).inPossession = 0;
        Info().state.setupStage = 22;
        Info().tick = 100;
        Publish();
    }

    mr::AnalyzeInfo& Analysis() { return *blocks.analyze.Get(); }
    mr::CommandInfo& Commands() { return *blocks.command.Get(); }
    mr::PairAnimeInfo& PairAnime() { return *blocks.pairAnime.Get(); }

    // One tick: this tick's blocks are published, the manager runs on the cursor write copy.
    void Step()
    {
        ++Info().tick;
        Publish();
        manager.Update(blocks, table->GetTeamAIInfo(0), table->GetTeamAIInfo(1), &Cursors());
    }
    void Steps(std::int32_t n)
    {
        for (std::int32_t i = 0; i < n; ++i)
            Step();
    }
    // The manager's blocks for a test that drives the steps itself.
    void Begin()
    {
        Publish();
        ASSERT_TRUE(manager.BeginTick(blocks, table->GetTeamAIInfo(0), table->GetTeamAIInfo(1), &Cursors()));
    }
    void Press(std::uint32_t player, std::uint32_t kind = 83, std::uint8_t flag = 0)
    {
        mr::MatchCommand& command = Commands().GetPlayerSlots(player)->commands[6];
        command.SetFormat2(kind, 0.0f, 0.0f, flag);
    }
    void ClearCommands()
    {
        for (std::uint32_t p = 0; p < 22; ++p)
            Commands().GetPlayerSlots(p)->ClearSlots(11);
    }
    std::uint32_t PlayerOf(std::uint32_t cursor) { return Cursors().cursors[cursor].player; }
    static std::int32_t Quarter() { return static_cast<std::int32_t>(match::SecondsToFrames(0.25f)); }

    mr::PointerRefSet blocks;
    Manager manager;
};

TEST_F(CursorManagerTest, OneManagerIsRegisteredWhileItLives)
{
    EXPECT_EQ(Manager::GetInstance(), &manager);
    {
        Manager second;
        EXPECT_EQ(Manager::GetInstance(), &second);
    }
    EXPECT_EQ(Manager::GetInstance(), nullptr) << "the destructor clears the pointer";
    for (std::uint32_t c = 0; c < 24; ++c)
        EXPECT_EQ(manager.ring[c][10], 255);
    EXPECT_EQ(manager.rotationStart[1], 24);
    EXPECT_EQ(manager.ringLength, 3);
}

TEST_F(CursorManagerTest, SwitchGuardsLocksAndAllowances)
{
    Cursors().cursors[0].player = 9;
    Begin();
    Manager::TakenMasks masks = manager.BuildTakenMasks();
    EXPECT_TRUE(masks.IsTaken(9));

    // An automatic switch, then a second one inside a quarter second is refused.
    EXPECT_EQ(manager.TryAssign(masks, 10, 0, 4, false, false), 0u);
    EXPECT_EQ(PlayerOf(0), 10u);
    EXPECT_EQ(Cursors().cursors[0].slotLock[9], Quarter()) << "the slot just left is locked";
    EXPECT_EQ(Cursors().cursors[0].lastSwitchKind, 2);
    EXPECT_TRUE(masks.IsTaken(10));
    EXPECT_FALSE(masks.IsTaken(9));
    EXPECT_EQ(manager.TryAssign(masks, 6, 0, 4, false, false), 24u);

    // A user's switch after the automatic one is refused too and drops the pending request...
    manager.switchRequest = 1u;
    EXPECT_EQ(manager.TryAssign(masks, 7, 0, 2, true, false), 24u);
    EXPECT_EQ(manager.switchRequest, 0u);
    // ...unless the side has the ball and the touch is a kick to a team-mate.
    Record().currentTouch.touchKind = 2;
    EXPECT_EQ(manager.TryAssign(masks, 7, 0, 2, true, false), 0u);
    EXPECT_EQ(Cursors().cursors[0].lastSwitchKind, 1);

    // The same player refreshes the masks; a player of the other side or a taken one is refused.
    EXPECT_EQ(manager.TryAssign(masks, 7, 0, 0, false, false), 0u);
    EXPECT_EQ(manager.TryAssign(masks, 15, 0, 4, false, true), 24u);
    Cursors().cursors[2].sideCode = 0;
    Cursors().cursors[2].player = 3;
    masks.Take(3);
    EXPECT_EQ(manager.TryAssign(masks, 3, 0, 4, true, true), 24u);
    // The allowance must reach the seat's switch mode; an absent player is never given.
    Cursors().cursors[0].settings.rules[0] = 2;
    EXPECT_EQ(manager.TryAssign(masks, 5, 0, 1, true, true), 24u);
    EXPECT_EQ(manager.TryAssign(masks, 5, 0, 2, true, true), 0u);
    Info().SetPlayerActive(8, false);
    Publish();
    EXPECT_EQ(manager.TryAssign(masks, 8, 0, 4, true, true), 24u);
    EXPECT_EQ(manager.TryAssign(masks, 30, 0, 4, true, true), 24u);

    // Automatic switches never go to a slot that is not selectable (the goalkeeper's).
    Cursors().cursors[0].lastSwitchKind = 0;
    EXPECT_EQ(manager.TryAssign(masks, 0, 0, 4, false, false), 24u);
    EXPECT_EQ(manager.TryAssign(masks, 0, 0, 4, false, true), 0u) << "a forced one may";
}

TEST_F(CursorManagerTest, AnySeatIsChosenAfterTheLastToucher)
{
    for (std::uint32_t c : {3u, 5u, 7u})
        Cursors().cursors[c].sideCode = 0;
    Cursors().cursors[3].player = 2;
    Cursors().cursors[5].player = 4;
    Cursors().cursors[7].player = 6;
    Cursors().cursors[1].player = 14;
    // The last touch was by player 4 (seat 5): the walk starts at seat 6.
    Record().lastPlayerTouch.side = 0;
    Record().lastPlayerTouch.member = Order(0).PlayerIndexToMember(4);
    Begin();
    Manager::TakenMasks masks = manager.BuildTakenMasks();
    EXPECT_EQ(manager.TryAssign(masks, 9, 24, 4, true, true), 7u);
    EXPECT_EQ(manager.TryAssign(masks, 14, 24, 4, true, true), 1u) << "a seat already holding him";
    // A seat whose effective mode is above the allowance is passed over.
    Cursors().cursorState[3] = 3;
    Cursors().cursorState[5] = 3;
    EXPECT_EQ(manager.TryAssign(masks, 10, 24, 2, true, true), 7u);
    Cursors().cursorState[7] = 3;
    EXPECT_EQ(manager.TryAssign(masks, 8, 24, 2, true, true), 24u);
}

TEST_F(CursorManagerTest, RecordsArmSeatsAndRotateTheRestartSeats)
{
    Cursors().cursors[2].sideCode = 0;
    Cursors().cursors[0].player = 4;
    Cursors().cursors[1].player = 15;
    Info().characterPair[0] = 4;
    Info().characterPair[1] = 15;
    Info().state.setupStage = 0;
    mr::RecordEvent status = mr::RecordEvent::Fresh();
    status.kind = 0;
    Record().AddEvent(status);
    Step();
    EXPECT_EQ(manager.rotationStart[0], 1);
    EXPECT_EQ(manager.rotationStart[1], 2);
    EXPECT_EQ(manager.switchArmed, 0u);

    // Both set-piece players on one side: only the first one's side rotates.
    Record().ClearRecentEvents();
    Info().characterPair[1] = 3;
    Cursors().cursors[2].player = 3;
    manager.rotationStart[0] = manager.rotationStart[1] = 24;
    Record().AddEvent(status);
    mr::RecordEvent touch = mr::RecordEvent::Fresh();
    touch.kind = 6;
    Record().AddEvent(touch);
    Step();
    EXPECT_EQ(manager.rotationStart[0], 1);
    EXPECT_EQ(manager.rotationStart[1], 24);
    EXPECT_EQ(manager.switchArmed, 0xFFFFFFFFu) << "a touch arms every seat, with or without a player";
}

TEST_F(CursorManagerTest, TicksCountLocksDownAndClearThemWhilePlacing)
{
    Cursors().cursors[0].player = 9;
    Cursors().cursors[0].slotLock[4] = 2;
    Cursors().cursors[0].ticksSinceChange = 5;
    Info().characterPair[0] = 255;
    Step();
    EXPECT_EQ(Cursors().cursors[0].slotLock[4], 1);
    EXPECT_EQ(Cursors().cursors[0].ticksSinceChange, 6);
    Steps(3);
    EXPECT_EQ(Cursors().cursors[0].slotLock[4], 0) << "counting stops at 0";
    Cursors().cursors[0].slotLock[4] = 7;
    Info().state.setupStage = 19;
    Info().situation = 2;
    Info().kindRecord.kind = 2;
    Info().kindRecord.side = 0;
    Step();
    EXPECT_EQ(Cursors().cursors[0].slotLock[4], 0);
}

TEST_F(CursorManagerTest, RestartsHandEverySeatAFreshPlayerInRotatingOrder)
{
    Cursors().cursors[2].sideCode = 0;
    Cursors().cursors[2].userIndex = 2;
    Cursors().cursors[0].player = 9;
    Cursors().cursors[2].player = 10;
    Cursors().cursors[1].player = 21;
    // A throw-in by player 4 of the home side, the ball judged from near him.
    Analysis().ballSide.reference = {-30.0f, 0.0f, 25.0f};
    Info().state.setupStage = 19;
    Info().situation = 2;
    Info().kindRecord.kind = 2;
    Info().kindRecord.side = 0;
    Info().characterPair[0] = 4;
    for (std::uint32_t n = 0; n < 11; ++n)
        Analysis().conceptData.ranked[0][n].player = 10 - n;
    Step();
    EXPECT_EQ(PlayerOf(0), 4u) << "the first seat of the side takes the thrower";
    EXPECT_EQ(PlayerOf(2), 3u) << "the next one the nearest free player";
    EXPECT_EQ(PlayerOf(1), 20u) << "the away seat the nearest of its side";
    for (std::uint32_t c : {0u, 1u, 2u})
        EXPECT_EQ(Cursors().cursorState[c], 4);
    EXPECT_EQ(manager.kickerCursor[0], 24);
    // Rings hold the ranked table for every present outfield player.
    EXPECT_EQ(manager.ring[0][0], 10);
    EXPECT_EQ(manager.ring[0][9], 1);
    EXPECT_EQ(manager.ring[0][10], 255);

    // Play resumes with seat 0 on the taker: the next restart of the side starts at seat 1.
    Info().state.setupStage = 22;
    Info().situation = 1;
    mr::RecordEvent status = mr::RecordEvent::Fresh();
    status.kind = 0;
    Record().AddEvent(status);
    Step();
    Record().ClearRecentEvents();
    EXPECT_EQ(manager.rotationStart[0], 1);
    Info().state.setupStage = 19;
    Info().situation = 2;
    Step();
    EXPECT_EQ(PlayerOf(2), 4u) << "the users take turns at the taker";
    EXPECT_EQ(PlayerOf(0), 3u);
}

TEST_F(CursorManagerTest, PenaltiesGiveTheKeeperAndModeThreeKeepsItsPlayer)
{
    Cursors().cursors[0].player = 9;
    Cursors().cursors[1].player = 17;
    Info().state.setupStage = 19;
    Info().situation = 2;
    Info().kindRecord.kind = 6;
    Info().kindRecord.side = 0;
    Info().characterPair[0] = 10;
    Step();
    EXPECT_EQ(PlayerOf(0), 10u);
    EXPECT_EQ(PlayerOf(1), 11u) << "the side without the ball steers its goalkeeper";

    // A seat in switch mode 3 is neither released nor emptied.
    Cursors().cursors[1].settings.rules[0] = 3;
    Cursors().cursors[1].player = 17;
    Info().kindRecord.kind = 2;
    Step();
    EXPECT_EQ(PlayerOf(1), 17u);
}

TEST_F(CursorManagerTest, SetPiecesHandOverTheTakerOncePerRestart)
{
    Cursors().cursors[0].player = 9;
    Info().situation = 2;
    Info().kindRecord.kind = 2;
    Info().kindRecord.side = 0;
    Info().progressWords[3] = 3;
    Info().state.thrower = 4;
    Step();
    EXPECT_EQ(PlayerOf(0), 4u);
    EXPECT_EQ(manager.setPieceDone[0], 1);
    Cursors().cursors[0].player = 9;
    Step();
    EXPECT_EQ(PlayerOf(0), 9u) << "once per restart";
    Info().situation = 1;
    Step();
    EXPECT_EQ(manager.setPieceDone[0], 0) << "cleared once the play state leaves 2";

    // In open play the ball player of the side is handed over.
    Analysis().ballSide.ballPlayer = 7;
    Step();
    EXPECT_EQ(PlayerOf(0), 7u);
    EXPECT_EQ(Cursors().cursorState[0], 4);
}

TEST_F(CursorManagerTest, SwitchButtonStepsThroughTheBestThree)
{
    // Seat 0 on player 5; the ranking around the centre spot is 9, 10, 6, 7, ...
    Cursors().cursors[0].player = 5;
    Step();
    const std::uint32_t expected[] = {9, 10, 6, 9};
    for (std::uint32_t n = 0; n < 4; ++n)
    {
        Press(PlayerOf(0));
        Step();
        ClearCommands();
        EXPECT_EQ(PlayerOf(0), expected[n]) << "press " << n + 1;
        EXPECT_EQ(Cursors().cursorState[0], 4);
        EXPECT_EQ(manager.switchRequest, 0u);
        Steps(Quarter() + 1); // the slots just left unlock
    }
}

TEST_F(CursorManagerTest, APairAnimationPlayerIsPreferredInOpenPlay)
{
    // Player 7 ranks behind 9, 10 and 6 by distance; in a pair animation he comes first.
    Cursors().cursors[0].player = 5;
    PairAnime().pairPlayers[1] = 7;
    Step();
    Press(PlayerOf(0));
    Step();
    EXPECT_EQ(PlayerOf(0), 7u);
}

TEST_F(CursorManagerTest, RequestsWaitForTheTouchAndRefuseTheBallPlayer)
{
    Cursors().cursors[0].player = 5;
    Step();
    // A press in the first ticks after a touch stays pending.
    Record().currentTouch.word4 = static_cast<std::int32_t>(Info().tick) + 1;
    Press(5);
    Step();
    ClearCommands();
    EXPECT_EQ(PlayerOf(0), 5u);
    EXPECT_EQ(manager.switchRequest, 1u);
    Steps(7);
    EXPECT_EQ(PlayerOf(0), 5u);
    Step();
    EXPECT_EQ(PlayerOf(0), 9u) << "acted on at the eighth tick";

    // A press while the seat's own player has the ball is refused and forgotten (at a kick-off
    // being taken, where no hand-over serves the seat first).
    Steps(Quarter() + 1);
    Info().situation = 3;
    Info().kindRecord.kind = 1;
    Analysis().ballSide.ballPlayer = 9;
    Press(9);
    Step();
    ClearCommands();
    EXPECT_EQ(PlayerOf(0), 9u);
    EXPECT_EQ(manager.switchRequest, 0u);
}

TEST_F(CursorManagerTest, StickAndKeeperRequestsSetTheSeatState)
{
    Cursors().cursors[0].player = 5;
    Step();
    Press(5, 83, 1); // the flag asks for the goalkeeper
    Step();
    ClearCommands();
    EXPECT_EQ(PlayerOf(0), 0u);
    EXPECT_EQ(Cursors().cursorState[0], 2);

    Steps(Quarter() + 1);
    // The stick points straight up the pitch (heading 90) from the keeper.
    mr::MatchCommand& command = Commands().GetPlayerSlots(0)->commands[6];
    command.SetFormat2(68, 90.0f, 1.0f, 0);
    Step();
    ClearCommands();
    EXPECT_NE(PlayerOf(0), 0u);
    EXPECT_EQ(Cursors().cursorState[0], 1) << "a stick switch in mode 0 stops the weaker automatic rules";
}

// The away side defends: the ball on the centre spot at the home player 9's feet.
class DefendingCursorTest : public CursorManagerTest
{
protected:
    void SetUp() override
    {
        CursorManagerTest::SetUp();
        Analysis().ballSide.ballPlayer = 9;
        Cursors().cursors[1].player = 12;
        Step();
    }
    Manager::Target Search(std::uint32_t player, bool byUser, bool byPass = false)
    {
        Publish();
        manager.BeginTick(blocks, table->GetTeamAIInfo(0), table->GetTeamAIInfo(1), &Cursors());
        Manager::TakenMasks masks = manager.BuildTakenMasks();
        return manager.SearchCandidate(masks, player, 1, byUser, byPass, manager.SearchKindOf(1));
    }
    // A pass by home player 9 to player 10, ticks ago, with a ball keep of that length.
    void PassPlayed(std::int32_t ticksAgo)
    {
        mr::RecordEvent keep = mr::RecordEvent::Fresh();
        keep.kind = 7;
        keep.data[0] = 20;
        Record().AddEvent(keep);
        Touched();
        BallTouchRecord& touch = Record().currentTouch;
        touch.touchKind = 3;
        touch.side = 0;
        touch.member = static_cast<std::int32_t>(Order(0).PlayerIndexToMember(9));
        touch.secondSide = 0;
        touch.secondMember = static_cast<std::int32_t>(Order(0).PlayerIndexToMember(10));
        touch.word4 = static_cast<std::int32_t>(Info().tick) + 1 - ticksAgo;
    }
    // A ball-touch record of this tick (it becomes the record block's current touch).
    void Touched()
    {
        mr::RecordEvent armed = mr::RecordEvent::Fresh();
        armed.kind = 6;
        Record().AddEvent(armed);
    }
};

TEST_F(DefendingCursorTest, TheQuickestDefenderIsRankedFirstButNeverOneWhoIsDown)
{
    EXPECT_EQ(manager.SearchKindOf(1), 2u);
    const Manager::Target first = Search(12, true);
    EXPECT_EQ(first.cursor, 1u);
    EXPECT_EQ(first.player, 20u) << "the nearest to where the ball is met";
    Anime(20).kind = 16;
    const Manager::Target second = Search(12, true);
    EXPECT_NE(second.player, 20u);
    EXPECT_TRUE(second.player == 21u || second.player == 17u || second.player == 18u) << second.player;
}

TEST_F(DefendingCursorTest, NoDefendingSwitchWhileARestartIsPrepared)
{
    Info().situation = 2;
    EXPECT_EQ(Search(12, true).cursor, 24u) << "preparation word 0";
    EXPECT_EQ(manager.SearchKindOf(1), 4u);
    Info().progressWords[3] = 2;
    EXPECT_EQ(Search(12, true).cursor, 1u);
}

TEST_F(DefendingCursorTest, AnAutomaticSearchKeepsANearlyAsQuickDefender)
{
    EXPECT_EQ(Search(21, false).player, 21u) << "within the keep margin of the best";
    const Manager::Target far = Search(12, false);
    EXPECT_NE(far.player, 12u);
    EXPECT_EQ(manager.ring[1][manager.ringPos[1]], static_cast<std::int32_t>(far.player));
}

TEST_F(DefendingCursorTest, KeepMarginAndPressure)
{
    Search(12, false); // binds this tick's blocks
    EXPECT_FLOAT_EQ(manager.KeepMargin(255, 1.0f), 10.0f);
    EXPECT_FLOAT_EQ(manager.KeepMargin(9, 1.0f), 7.5f) << "defence word 0";
    Analysis().conceptData.defence[0].word = 1;
    EXPECT_FLOAT_EQ(manager.KeepMargin(9, 1.0f), 10.0f);
    PlacePlayer(9, -46.0f, 0.0f);
    Publish();
    EXPECT_FLOAT_EQ(manager.KeepMargin(9, 1.0f), 5.0f) << "in his own penalty-area band";

    float weight = 3.0f;
    EXPECT_EQ(manager.PressureValue(20, 9, {}, -1.0f, weight, true, 0, true), 0u) << "a pass-follow never presses";
    EXPECT_FLOAT_EQ(weight, 3.0f);
    EXPECT_EQ(manager.PressureValue(20, 255, {}, -1.0f, weight, true, 0, false), 0u);
}

TEST_F(DefendingCursorTest, APlayerWhoLeftThePitchIsReplaced)
{
    Info().SetPlayerActive(12, false);
    Step();
    EXPECT_NE(PlayerOf(1), 12u);
    EXPECT_LE(PlayerOf(1), 21u);
    EXPECT_GE(PlayerOf(1), 11u);
}

TEST_F(DefendingCursorTest, TheReceiverRuleFollowsAPassWithinItsWindow)
{
    const std::int32_t lo = static_cast<std::int32_t>(match::SecondsToFrames(0.25f));
    Cursors().cursors[1].settings.rules[0] = 1;
    // Before the window nothing fires.
    PassPlayed(lo - 2);
    Step();
    Record().ClearRecentEvents();
    EXPECT_EQ(PlayerOf(1), 12u);
    EXPECT_EQ(manager.switchArmed & 2u, 2u);
    Step();
    EXPECT_EQ(PlayerOf(1), 12u);
    Step();
    EXPECT_NE(PlayerOf(1), 12u) << "inside the window, allowance 1 reaches mode 1";
    EXPECT_EQ(Cursors().cursors[1].lastSwitchKind, 2);
    EXPECT_EQ(manager.switchArmed & 2u, 0u) << "one switch per touch";
    const std::uint32_t switched = PlayerOf(1);
    Steps(3);
    EXPECT_EQ(PlayerOf(1), switched);
}

TEST_F(DefendingCursorTest, LooseBallSwitchesNeverReachModeOne)
{
    Cursors().cursors[1].settings.rules[0] = 1;
    // A loose ball (touch kind 5) just out of reach: the loose-ball window fires for mode 0 only.
    Touched();
    BallTouchRecord& touch = Record().currentTouch;
    touch.touchKind = 5;
    touch.side = 0;
    touch.member = static_cast<std::int32_t>(Order(0).PlayerIndexToMember(9));
    touch.word4 = static_cast<std::int32_t>(Info().tick) - static_cast<std::int32_t>(match::SecondsToFrames(0.3f));
    Step();
    Record().ClearRecentEvents();
    EXPECT_EQ(PlayerOf(1), 12u);
    Cursors().cursors[1].settings.rules[0] = 0;
    manager.switchArmed = 0xFFFFFFFFu;
    Step();
    EXPECT_NE(PlayerOf(1), 12u);
}
} // namespace
} // namespace match_test

namespace match_test
{
namespace
{
TEST_F(CursorManagerTest, TheShootOutSeatsOnlyTheKickerAndTheKeeper)
{
    Cursors().cursors[2].sideCode = 0;
    Cursors().cursors[2].player = 4;
    Cursors().cursors[0].player = 9;
    Cursors().cursors[1].player = 15;
    Info().phase = 8;
    mr::PkMatch& pk = Pk();
    pk.state = 1;
    pk.firstSide = 0;
    pk.turn = 0;
    pk.orderIndex = 0;
    pk.kickOrder[0][0] = Order(0).PlayerIndexToMember(9);
    pk.awayKeeper = Order(1).PlayerIndexToMember(11);
    pk.kickerCursor = 0;
    pk.keeperCursor = 1;
    Step();
    EXPECT_EQ(PlayerOf(0), 9u);
    EXPECT_EQ(PlayerOf(1), 11u);
    EXPECT_EQ(PlayerOf(2), 255u) << "every other seat holds no player";
    EXPECT_EQ(Cursors().cursors[1].slotLock[4], Quarter()) << "the slot it held is locked";
    const std::int32_t ticks = Cursors().cursors[0].ticksSinceChange;
    Step();
    EXPECT_EQ(Cursors().cursors[0].ticksSinceChange, ticks + 1) << "the kicker's seat keeps counting";
}

} // namespace
} // namespace match_test
