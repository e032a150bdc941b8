#include "Game/match/analyze/SideLists.h"
#include "Game/match/registry/BallTouchRecord.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/MatchInfo.h"
#include "Game/match/registry/PlayerInfo.h"
#include "Game/match/registry/PlayerMove.h"

#include <gtest/gtest.h>

namespace
{
namespace mr = match::registry;
using math::Vector3;

TEST(PlayerMove, MoveVectorsByModeAndSmoothing)
{
    mr::PlayerMove move;
    EXPECT_EQ(move.speedFactor, 1.0f);
    EXPECT_EQ(move.setting1, 5);
    EXPECT_EQ(move.links[1].player, 255);
    EXPECT_EQ(move.links[0].timerB, 20);
    move.heading = 90.0f;
    move.moveVector = {2.0f, 0.0f, 0.0f};
    EXPECT_EQ(move.GetMoveVector(3.0f), move.moveVector) << "mode 0 keeps the vector";
    move.moveMode = 5;
    const Vector3 along = move.GetMoveVector(3.0f);
    EXPECT_NEAR(along.x, 3.0f, 1e-4f) << "mode 5, shorter than x: length x along the heading";
    EXPECT_NEAR(along.z, 0.0f, 1e-4f);
    EXPECT_EQ(move.GetMoveVector(1.0f), move.moveVector);
    EXPECT_EQ(move.GetMoveVectorOrZero(3.0f), Vector3{});
    move.moveMode = 1;
    EXPECT_NEAR(move.GetMoveVector(0.5f).x, 0.5f, 1e-4f);
    EXPECT_EQ(move.GetMoveVectorOrZero(0.0f), Vector3{});

    move.moveVector = {16.0f, 0.0f, 0.0f};
    move.vectorHistory[0] = {0.0f, 0.0f, 16.0f};
    move.vectorHistory[1] = {0.0f, 0.0f, 0.0f};
    move.vectorHistory[2] = {0.0f, 0.0f, 0.0f};
    move.vectorHistory[3] = {0.0f, 0.0f, 32.0f};
    const Vector3 smooth = move.GetSmoothedMoveVector();
    EXPECT_FLOAT_EQ(smooth.x, 1.0f) << "the move vector weighs 1/16";
    EXPECT_FLOAT_EQ(smooth.z, 1.0f + 16.0f);
    EXPECT_EQ(move.GetSmoothedMoveVectorOrZero(20.0f), Vector3{});
    move.heading = 0.0f;
    EXPECT_NEAR(move.GetSmoothedMoveVectorOrHeading(20.0f).z, 20.0f, 1e-3f);

    move.SetModeValue(4);
    move.SetModeValue(7);
    EXPECT_EQ(move.modeValue, 7);
    EXPECT_EQ(move.previousModeValue, 4);
    move.Reset();
    EXPECT_EQ(move.moveMode, 0);
    EXPECT_EQ(move.modeValue, 0);
    EXPECT_EQ(move.route.GetCurrentSpeed(), 4);
}

TEST(PlayerInfo, GaugeAndReserveFollowTheirCaps)
{
    match::ResetLogicFrameRate();
    mr::PlayerInfo info;
    EXPECT_EQ(info.gaugeMaximum, 99);
    EXPECT_EQ(info.reserve, 48 * 40);
    EXPECT_EQ(info.GetClass(), 2);
    info.SetGauge(150);
    EXPECT_EQ(info.GetGauge(), 99);
    EXPECT_EQ(info.changed, 1);
    EXPECT_EQ(info.GetGaugePercent(), 100);
    EXPECT_EQ(info.GetReserveCap(), 1920) << "a full gauge: 40 seconds";
    info.SetReserve(5000);
    EXPECT_EQ(info.GetReserve(), 1920);
    EXPECT_EQ(info.GetReservePercent(), 100);
    info.SetGaugeMaximum(100);
    info.SetGauge(50);
    EXPECT_EQ(info.GetReserveCap(), 960);
    info.SetReserve(480);
    EXPECT_EQ(info.GetReservePercent(), 50);
    info.SetGaugeMaximum(0);
    EXPECT_EQ(info.GetGaugePercent(), 0);
    EXPECT_EQ(info.GetReserveCap(), 0);
    info.SetReserve(30);
    EXPECT_EQ(info.GetReserve(), 0);
    EXPECT_EQ(info.GetReservePercent(), 0);
    info.classByte = 9;
    EXPECT_EQ(info.GetClass(), 4);
    match::SetLogicFrameRate(30);
    info.Reset();
    EXPECT_EQ(info.reserve, 1200);
    match::ResetLogicFrameRate();
}

TEST(SideLists, SortRanksAppendAndMove)
{
    match::analyze::SideLists lists;
    EXPECT_EQ(lists.RankOf(3), 10);
    EXPECT_FALSE(lists.Append(22, 1.0f));
    EXPECT_TRUE(lists.Append(11, 5.0f));
    EXPECT_EQ(lists.entries[1][0].player, 11u) << "index 11 starts the away list";
    lists.Append(12, 2.0f);
    lists.Append(13, 9.0f);
    lists.Sort(false);
    EXPECT_EQ(lists.entries[1][0].player, 12u);
    EXPECT_EQ(lists.entries[1][2].player, 13u);
    EXPECT_EQ(lists.RankOf(13), 2);
    EXPECT_EQ(lists.RankOf(0), 10) << "an empty side keeps every rank 10";
    lists.Sort(true);
    EXPECT_EQ(lists.entries[1][0].player, 13u);
    EXPECT_EQ(lists.RankOf(12), 2);
    lists.MoveEntry(1, 2, 0);
    EXPECT_EQ(lists.entries[1][0].player, 12u);
    EXPECT_EQ(lists.entries[1][1].player, 13u);
    EXPECT_EQ(lists.RankOf(11), 2);
    lists.MoveEntry(1, 0, 2);
    EXPECT_EQ(lists.entries[1][2].player, 12u);

    // Absent players sort last at 10000.
    Vector3 positions[22];
    bool present[22];
    for (std::uint32_t p = 0; p < 22; ++p)
    {
        positions[p] = {static_cast<float>(p), 0.0f, 0.0f};
        present[p] = p != 1;
    }
    match::analyze::SideLists out;
    match::analyze::SideLists::FromPositions(out, positions, present, {0.0f, 0.0f, 0.0f}, false);
    EXPECT_EQ(out.entries[0][0].player, 0u);
    EXPECT_EQ(out.entries[0][10].player, 1u);
    EXPECT_EQ(out.entries[0][10].value, 10000.0f);
    EXPECT_EQ(out.RankOf(11), 0);
    EXPECT_EQ(out.counts[0], 11);
}

TEST(BallTouchRecord, ResetPackingAndKindGroups)
{
    match::BallTouchRecord record;
    EXPECT_EQ(record.side, 2);
    EXPECT_EQ(record.member, 255);
    EXPECT_EQ(record.cursor, 24);
    EXPECT_EQ(record.word9, 7);
    record.SetFirstPosition({3000.0f, -3000.0f, 1.03f});
    EXPECT_EQ(record.firstPosition.x, 32767) << "2047.9375 m at most";
    EXPECT_EQ(record.firstPosition.y, -32768);
    EXPECT_EQ(record.firstPosition.z, 16) << "1.03 m is 16.48 sixteenths, truncated";
    record.SetThirdPosition({-0.07f, 0.0f, 0.0f});
    EXPECT_EQ(record.thirdPosition.x, -1) << "towards zero";
    std::uint32_t words[21];
    record.ToWords(words);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 2u);
    const match::BallTouchRecord back = match::BallTouchRecord::FromWords(words);
    EXPECT_EQ(back.firstPosition, record.firstPosition);
    EXPECT_EQ(back.word8, 20);

    for (std::int32_t kind = 0; kind < 20; ++kind)
    {
        record.touchKind = kind;
        const bool kick = kind == 1 || kind == 2 || kind == 3 || kind == 16;
        EXPECT_EQ(match::BallTouchRecord::IsKindInKickGroup(record), kick) << kind;
        const bool free = kind >= 9 && kind <= 14;
        EXPECT_EQ(match::BallTouchRecord::IsKindInFreeGroup(record, true, nullptr), free) << kind;
        EXPECT_EQ(match::BallTouchRecord::IsKindInFreeGroup(record, false, nullptr), free || kind == 6 || kind == 7)
            << kind;
        EXPECT_EQ(match::BallTouchRecord::IsKindInFreeGroupForPlayer(record, 22, nullptr),
                  free || kind == 6 || kind == 7)
            << "an index above 21 is the flag clear";
    }
}

TEST(PlayerPair, SetAndIndexOf)
{
    match::PlayerPair pair;
    EXPECT_EQ(pair.headings[0], 359.0f);
    EXPECT_EQ(pair.limit, 11);
    EXPECT_EQ(pair.IndexOf(255), 255u);
    pair.Set(4, 15, 7, 0);
    EXPECT_EQ(pair.counters[1], 30);
    EXPECT_EQ(pair.kind, 2);
    EXPECT_EQ(pair.IndexOf(15), 1u);
    EXPECT_EQ(pair.IndexOf(3), 255u);
    EXPECT_EQ(pair.IndexOf(30), 255u);
    pair.Set(6, 6, 1, 2);
    EXPECT_EQ(pair.IndexOf(6), 0u) << "held in both slots: the first";
    pair.state = -1;
    EXPECT_EQ(pair.IndexOf(6), 255u);
    pair.Reset();
    EXPECT_EQ(pair.value, 4);
}

TEST(MatchInfo, DefaultsAndAccessors)
{
    auto info = std::make_unique<mr::MatchInfo>();
    EXPECT_EQ(info->state.restartChanged, 1);
    EXPECT_EQ(info->characters.kinds[24], 3);
    EXPECT_EQ(info->idList.ids[6], 255u);
    EXPECT_EQ(info->sideRecord[0], 2);
    EXPECT_EQ(info->exchanges[1][5].slots[0], 255u);
    EXPECT_EQ(info->kindRecord.side, 2);
    EXPECT_EQ(info->indexRecord.characters[1], 24);
    EXPECT_EQ(info->pairRecord.word, 2);
    EXPECT_EQ(info->pairRecord.records[1].member, 255);
    EXPECT_EQ(info->control.eight2, 8);
    EXPECT_EQ(info->flagC, 1);
    EXPECT_EQ(info->wordD, -1);
    EXPECT_EQ(info->word600, 600);
    EXPECT_EQ(info->characterK, 24u);
    EXPECT_EQ(info->indexJ, 255u);

    info->SetPairCharacter(0, 25);
    EXPECT_EQ(info->characterPair[0], 255u) << "25 is not a character";
    info->SetPairCharacter(0, 24);
    info->SetPairCharacter(1, 7);
    EXPECT_TRUE(info->IsPairCharacter(24));
    EXPECT_TRUE(info->IsPairCharacter(7));
    info->SetPairCharacter(1, 255);
    EXPECT_EQ(info->characterPair[1], 255u);
    info->SetPairCharacter(2, 3);

    info->SetPlayerActive(0, true);
    info->SetPlayerActive(2, true);
    info->SetPlayerActive(13, true);
    info->SetPlayerActive(22, true);
    EXPECT_EQ(info->ActiveRank(0), 0u);
    EXPECT_EQ(info->ActiveRank(2), 1u);
    EXPECT_EQ(info->ActiveRank(1), 255u);
    EXPECT_EQ(info->ActiveRank(13), 0u);
    EXPECT_EQ(info->ActiveRank(22), 255u);
    EXPECT_EQ(info->CountActivePlayers(0), 2u);
    EXPECT_EQ(info->CountActivePlayers(1), 1u);
    EXPECT_EQ(info->CountActivePlayers(2), 0u);
    EXPECT_FALSE(info->AnyPlayerMarked(1));
    info->SetPlayerMarked(21, true);
    EXPECT_TRUE(info->AnyPlayerMarked(1));
    EXPECT_FALSE(info->AnyPlayerMarked(0));

    info->idList.count = 2;
    info->idList.ids[0] = 14;
    info->idList.ids[1] = 16;
    EXPECT_EQ(info->FindInIdList(16), 255u) << "only while the restart is a free kick";
    info->kindRecord.kind = 5;
    EXPECT_EQ(info->FindInIdList(16), 1u);
    EXPECT_TRUE(info->IsInIdList(14));
    EXPECT_FALSE(info->IsInIdList(17));
    info->idList.count = 200;
    EXPECT_EQ(info->FindInIdList(99), 255u) << "the count never reaches past the seven ids";

    info->situation = 2;
    info->kindRecord.subKind = 1;
    EXPECT_TRUE(info->IsSituationOne());
    info->state.flags[mr::MatchInfo::StateRecord::kHoldFlag] = 1;
    EXPECT_FALSE(info->IsSituationOne());
    info->situation = 1;
    EXPECT_TRUE(info->IsSituationOne());

    info->SetModeG(2);
    info->SetModeG(3);
    EXPECT_EQ(info->GetModeG(), 2);
    match::ResetLogicFrameRate();
    EXPECT_EQ(info->GetWaitTicks(), 48u);
    info->SetByteF(1);
    EXPECT_EQ(info->GetWaitTicks(), 144u);
    info->SetModeG(1);
    info->SetByteF(0);
    EXPECT_EQ(info->GetWaitTicks(), 96u);

    info->clock = 3725.0f;
    info->SetMark(9);
    EXPECT_EQ(info->GetMarkValue(), 9);
    EXPECT_EQ(info->GetMarkClock(), 3725.0f);
    info->phase = 3;
    match::ClockDisplay display;
    match::MakeClockDisplayFromMatch(display, info.get());
    EXPECT_EQ(display.period, 1u);
    EXPECT_EQ(display.minutes, 1u);
    EXPECT_EQ(display.seconds, 2u);
    match::MakeClockDisplayFromMatch(display, nullptr);
    EXPECT_EQ(display.period, 5u);

    EXPECT_TRUE(info->IsKickOffReady());
    info->specialMode = 7;
    EXPECT_TRUE(info->IsKickOffReady());
    info->specialMode = 23;
    EXPECT_FALSE(info->IsKickOffReady());

    info->Reset();
    EXPECT_EQ(info->characterPair[0], 255u);
    EXPECT_EQ(info->GetModeG(), 0);
    EXPECT_EQ(info->playerActive[0], 0);
}
} // namespace
