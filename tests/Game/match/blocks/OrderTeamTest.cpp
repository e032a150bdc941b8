#include "Game/match/registry/OrderInfo.h"
#include "Game/match/registry/PlayerWork.h"
#include "Game/match/registry/TeamAIInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
namespace mr = match::registry;

std::unique_ptr<mr::OrderInfo> Squad(std::uint32_t side, std::uint32_t players)
{
    auto order = std::make_unique<mr::OrderInfo>();
    match::PlayerData team[32];
    for (std::uint32_t m = 0; m < players; ++m)
        team[m].ref.id = static_cast<std::int16_t>(500 + m);
    order->SetupFromTeam(side, team);
    return order;
}

TEST(OrderInfo, AFreshBlockAnswersItsFallbacks)
{
    auto order = std::make_unique<mr::OrderInfo>();
    for (std::uint32_t slot = 0; slot < 32; ++slot)
        EXPECT_EQ(order->GetMemberAtSlot(slot), 255u);
    EXPECT_EQ(order->GetMemberAtSlot(32), 255u);
    EXPECT_EQ(&order->GetMemberDataAtSlot(4), &order->members[0]);
    EXPECT_EQ(&order->GetMemberDataOfPlayer(3), &order->members[0]);
    EXPECT_EQ(mr::PlayerIndexToSideMember(order.get(), 3), (match::TeamMemberId{})) << "side 2 matches neither side";
    EXPECT_EQ(mr::PlayerIndexToSideMember(nullptr, 3), (match::TeamMemberId{}));
    EXPECT_EQ(order->slotChanged[10], 1);
    EXPECT_EQ(order->memberCount, 0u);
    EXPECT_TRUE(order->GetPlayerRefOfIndex(30).IsEmpty());
    EXPECT_EQ(order->FindSlotOfPlayer({}), 255u);
}

TEST(OrderInfo, NumberingBetweenSlotsMembersAndPlayerIndices)
{
    auto home = Squad(0, 18);
    auto away = Squad(1, 18);
    EXPECT_EQ(home->memberCount, 18u);
    EXPECT_EQ(home->GetMemberAtSlot(4), 4u);
    EXPECT_EQ(home->PlayerIndexToMember(15), 255u) << "an away index on the home block";
    EXPECT_EQ(away->PlayerIndexToMember(15), 4u);
    EXPECT_EQ(home->PlayerIndexToMember(40), home->GetMemberAtSlot(0)) << "above 21 counts as side 0, slot 0";
    EXPECT_EQ(away->MemberToPlayerIndex(7), 18u);
    EXPECT_EQ(away->MemberToPlayerIndex(11), 255u) << "on the bench";
    EXPECT_EQ(away->MemberToPlayerIndex(32), 255u);
    EXPECT_EQ(home->FindSlotOfPlayer({505, nullptr}), 5u);
    EXPECT_EQ(away->PlayerRefToPlayerIndex({505, nullptr}), 16u);
    EXPECT_EQ(away->PlayerRefToPlayerIndex({512, nullptr}), 255u);
    EXPECT_EQ(home->FindMemberOfPlayer({517, nullptr}), 17u);
    EXPECT_EQ(home->FindMemberOfPlayer({999, nullptr}), 255u);

    home->SetMemberAtSlot(3, 40);
    EXPECT_EQ(home->GetMemberAtSlot(3), 3u) << "member 40 does not exist";
    home->SetMemberAtSlot(3, 255);
    EXPECT_EQ(home->GetMemberAtSlot(3), 255u);
    home->SetMemberAtSlot(3, 3);

    EXPECT_EQ(mr::MemberToPlayerIndexChecked(away.get(), 1, 2), 13u);
    EXPECT_EQ(mr::MemberToPlayerIndexChecked(away.get(), 0, 2), 255u);
    EXPECT_EQ(mr::MemberToPlayerIndexChecked(nullptr, 1, 2), 255u);
    EXPECT_EQ(mr::MemberToPlayerIndexOrNone(nullptr, 2), 255u);
    EXPECT_EQ(mr::MemberToFieldSlotChecked(away.get(), 1, 6), 6u);
    EXPECT_EQ(mr::MemberToFieldSlotChecked(away.get(), -1, 6), 0u);
    EXPECT_EQ(mr::MemberToFieldSlot(away.get(), 14), 0u) << "on the bench";
    EXPECT_EQ(mr::PlayerIndexToSideMember(away.get(), 20), (match::TeamMemberId{1, 9}));
}

TEST(OrderInfo, ExchangesCautionsAndChanges)
{
    auto home = Squad(0, 16);
    for (std::uint8_t& changed : home->slotChanged)
        changed = 0;
    EXPECT_TRUE(home->SwapSlots(12, 14));
    EXPECT_FALSE(home->members[12].IsExchanged()) << "two bench slots";
    EXPECT_EQ(home->slotChanged[2], 0);
    EXPECT_TRUE(home->SwapSlots(2, 14));
    EXPECT_EQ(home->GetMemberAtSlot(2), 12u);
    EXPECT_TRUE(home->members[12].IsExchanged());
    EXPECT_TRUE(home->members[2].IsExchanged());
    EXPECT_EQ(home->slotChanged[2], 1);
    EXPECT_FALSE(home->SwapSlots(2, 20)) << "slot 20 is empty";
    EXPECT_FALSE(home->SwapSlots(2, 32));

    home->members[0].cautions = 1;
    home->members[5].cautions = 1;
    EXPECT_EQ(home->SumCautions(0, 10), 2);
    EXPECT_EQ(home->SumCautions(5, 4), 0) << "an empty range";
    home->members[0].cautions = 200;
    EXPECT_EQ(home->SumCautions(0, 10), 201);
    home->members[5].cautions = 60;
    EXPECT_EQ(home->SumCautions(0, 10), 4) << "an 8-bit sum wraps";

    match::CharacterEntry characters[match::kCharacterEntries];
    EXPECT_FALSE(home->CanMemberChange(13, 2, characters)) << "already exchanged";
    EXPECT_TRUE(home->CanMemberChange(13, 13, characters));
    home->members[13].SetAvailable(0);
    EXPECT_FALSE(home->CanMemberChange(13, 13, characters));
    home->members[15].state = 1;
    EXPECT_FALSE(home->CanMemberChange(12, 15, characters));
    EXPECT_FALSE(home->CanMemberChange(13, 20, characters)) << "an empty member record";
    EXPECT_TRUE(home->CanMemberChange(3, 3, characters)) << "no character entry";
    characters[4] = {3, 1, 0, 0, 17};
    EXPECT_FALSE(home->CanMemberChange(3, 3, characters)) << "engaged";
    characters[4].state = 2;
    EXPECT_TRUE(home->CanMemberChange(3, 3, characters));

    match::PlayerData data;
    data.params.aptitude[9] = 1;
    home->members[1].SetPlayerData(data);
    EXPECT_TRUE(home->members[1].CanPlayPositionGroup(8)) << "group 8 takes either of its two positions";
    EXPECT_FALSE(home->members[1].CanPlayPositionGroup(7));
    EXPECT_FALSE(home->members[1].CanPlayPositionGroup(10));
}

TEST(TeamAIInfo, OrdersLogTheirKindsAndTicks)
{
    auto team = std::make_unique<mr::TeamAIInfo>();
    EXPECT_EQ(team->matchLevel, 5);
    EXPECT_EQ(team->slotWeight[10], 1.0f);
    EXPECT_EQ(team->attackReference, 90.0f);
    EXPECT_EQ(team->assignments[4].Kind(0), 4);
    EXPECT_EQ(team->trailing.values35[3], 35);
    EXPECT_EQ(team->analysis.counts[1], 11u);
    team->SetMatchTick(100);
    team->SetOrder(3, 26);
    team->SetOrder(3, 26);
    team->SetMatchTick(105);
    team->SetOrder(3, 26);
    EXPECT_EQ(team->actionLogs[3].GetByAge(0).start, 100u);
    EXPECT_EQ(team->actionLogs[3].GetByAge(0).end, 100u) << "only touching moves the end";
    team->actionLogs[3].Touch(106);
    EXPECT_EQ(team->actionLogs[3].GetByAge(0).end, 106u);
    team->SetOrder(3, 27);
    team->SetOrder(3, 28);
    EXPECT_EQ(team->actionLogs[3].GetByAge(0).kind, 28) << "two kinds in one tick keep the second";
    EXPECT_EQ(team->actionLogs[3].GetByAge(1).kind, 26);
    EXPECT_EQ(team->orders[3].action.kind, 28);

    mr::PlayerActionLog log;
    for (std::int32_t kind = 1; kind <= 5; ++kind)
        log.Record(kind, static_cast<std::uint32_t>(kind * 10));
    EXPECT_EQ(log.GetByAge(0).kind, 5);
    EXPECT_EQ(log.GetByAge(3).kind, 2);
    EXPECT_EQ(log.GetByAge(4).kind, 5) << "ages wrap";

    team->SetOrderValue(3, 9);
    team->SetOrderFirstPoint(3, {1, 0, 2});
    team->ClearOrder(3);
    EXPECT_EQ(team->currentAction[3], 0);
    EXPECT_EQ(team->orders[3].orderValue, 0);
    EXPECT_EQ(team->actionLogs[3].Newest().kind, 0);
    team->SetOrder(11, 30);
    EXPECT_EQ(team->currentAction[0], 0) << "slots above 10 are ignored";
}

TEST(TeamAIInfo, SettersAndSmallQueries)
{
    auto team = std::make_unique<mr::TeamAIInfo>();
    team->SetMatchLevelClamped(2);
    EXPECT_EQ(team->GetMatchLevel(), 2);
    team->SetMatchLevelClamped(9);
    EXPECT_EQ(team->GetMatchLevel(), 2);
    team->SetMatchLevelClamped(4);
    team->SetLowestLevelFlag(true);
    EXPECT_EQ(team->GetMatchLevel(), 0);
    team->SetSlotPartner(2, 30, 7);
    EXPECT_EQ(team->partnerValue[0], 7);
    team->SetSlotPartner(2, 15, 8);
    EXPECT_EQ(team->partnerValue[4], 8);
    EXPECT_EQ(team->slotPartner[2], 15u);
    team->CountEvent(13);
    team->CountEvent(14);
    EXPECT_EQ(team->eventCounters[13], 1u);
    EXPECT_EQ(team->FindGroupId(255), 0);
    team->groupIds[2] = 40;
    EXPECT_EQ(team->FindGroupId(40), 2);
    EXPECT_EQ(team->FindGroupId(41), -1);
    EXPECT_STREQ(mr::TeamAIInfo::GetBlockName(2), "TEAMAI_A");
    team->SetEnteredTeamState(10);
    EXPECT_TRUE(team->IsEnteredStateNineOrTen());

    for (std::uint32_t s = 0; s < 11; ++s)
        team->analysis.points[0][s] = {static_cast<float>(s), 0, 0};
    team->analysis.positionGroups[1] = 2;
    team->analysis.positionGroups[9] = 9;
    team->StartPositionSwap(3.0f, 1, 9, false);
    EXPECT_TRUE(team->IsPositionSwapPending());
    EXPECT_EQ(team->analysis.points[0][1].x, 9.0f);
    EXPECT_EQ(team->analysis.positionGroups[1], 2u) << "groups wait for the finish";
    team->FinishPositionSwap();
    EXPECT_EQ(team->analysis.positionGroups[1], 9u);
    EXPECT_FALSE(team->IsPositionSwapPending());
    EXPECT_EQ(team->analysis.swap.time, 0.0f);

    match::MoveRoute route;
    route.AddPoint({0, 0, 0}, -1, 0);
    team->SetSlotSnapshot(4, {3, 0, 3}, route, true);
    EXPECT_EQ(team->analysis.snapshotFlags[4], 1);
    EXPECT_EQ(team->analysis.snapshotRoutes[4].curve.count, 1);
    team->RestoreSlotSituation(4, true);
    EXPECT_EQ(team->analysis.routes[4].curve.count, 1);

    // The shape gives every slot role 0 in attack; slot 6 now plays role 3.
    EXPECT_FALSE(team->IsLineUpChanged());
    team->analysis.roles[6] = 3;
    EXPECT_TRUE(team->IsLineUpChanged());
}

TEST(TeamAIInfo, ActionLogsFollowTheOtherBlockWhereTheOrderAgrees)
{
    auto mine = std::make_unique<mr::TeamAIInfo>();
    auto other = std::make_unique<mr::TeamAIInfo>();
    other->SetMatchTick(5);
    other->SetOrder(2, 40);
    other->SetOrder(4, 35);
    mine->currentAction[2] = 40;
    mine->currentAction[4] = 35;
    mine->SetMatchTick(9);
    mine->CopyActionLogs(*other);
    EXPECT_EQ(mine->actionLogs[2].Newest().start, 5u);
    EXPECT_EQ(mine->actionLogs[2].Newest().end, 9u);
    EXPECT_EQ(mine->actionLogs[4].Newest().kind, 0) << "action 35 is never copied";
}

TEST(TeamAIRecords, PairAndAssignmentListsAndActionClasses)
{
    mr::PairList pairs;
    for (std::int32_t i = 1; i <= 6; ++i)
        EXPECT_TRUE(pairs.Add(i == 4 ? 2 : i, 10 + i, 20 + i));
    EXPECT_TRUE(pairs.IsFull());
    EXPECT_FALSE(pairs.Add(7, 1, 1));
    EXPECT_EQ(pairs.count, 6);
    EXPECT_EQ(pairs.GetEntry(0).memberA, 21) << "Add takes memberB before memberA";
    EXPECT_EQ(pairs.GetEntry(6).key, 0);
    pairs.RemoveKey(2);
    EXPECT_EQ(pairs.count, 4);
    EXPECT_FALSE(pairs.ContainsKey(2));
    EXPECT_EQ(pairs.GetEntry(1).key, 3);
    EXPECT_TRUE(pairs.ContainsMember(15));
    pairs.RemoveMember(15);
    EXPECT_FALSE(pairs.ContainsMember(25));
    pairs.RemoveAt(0);
    EXPECT_EQ(pairs.count, 2);
    EXPECT_EQ(pairs.GetEntry(2).memberB, 255);
    EXPECT_FALSE(mr::PairList::IsValidEntry(pairs.GetEntry(5)));

    mr::AssignmentList list;
    EXPECT_EQ(list.Add(7, 2, true), 0u);
    EXPECT_EQ(list.Add(9, 3, false), 1u);
    EXPECT_EQ(list.Add(7, 5, false), 0u) << "already listed";
    EXPECT_EQ(list.Kind(0), 2);
    EXPECT_TRUE(list.Flag(0));
    EXPECT_EQ(list.Member(2), 255u);
    EXPECT_EQ(list.Add(22, 1, false), 255u);
    EXPECT_EQ(list.Count(), 2u);

    mr::ActionParameters parameters;
    mr::DefaultActionParameters(parameters, 27);
    std::uint32_t lastWord = 0;
    std::memcpy(&lastWord, parameters.bytes, 4);
    EXPECT_EQ(lastWord, 0x10100u);
    mr::DefaultActionParameters(parameters, 32);
    EXPECT_EQ(parameters.words[1], 0x010100);
    EXPECT_EQ(parameters.bytes[1], 0);

    struct Case
    {
        std::int32_t kind;
        std::uint32_t expected;
    };
    for (const Case c : {Case{35, 0}, Case{116, 1}, Case{62, 2}, Case{103, 3}, Case{105, 4}, Case{200, 5}, Case{1, 5}})
        EXPECT_EQ(match::ai::ActionKindClass(c.kind), c.expected) << c.kind;
    auto team = std::make_unique<mr::TeamAIInfo>();
    team->currentAction[3] = 32;
    team->orders[3].action.argument = 0x100;
    EXPECT_EQ(match::ai::ActionKindClassForSlot(32, 14, *team), 4u) << "the low byte of the argument is 0";
    team->orders[3].action.argument = 0x101;
    EXPECT_EQ(match::ai::ActionKindClassForSlot(32, 14, *team), 2u);
    EXPECT_TRUE(match::ai::ActionClassIsLower(1, 32, 3, *team));
    EXPECT_EQ(match::ai::GroupActionLevel(8), 9);
    EXPECT_EQ(match::ai::GroupActionLevel(10), 10);
    EXPECT_EQ(match::ai::ActionLevelClass(6), 2);
    EXPECT_EQ(match::ai::ActionLevelClass(10), 4);

    mr::FlagSet flags;
    flags.Set(323);
    flags.Set(324);
    EXPECT_TRUE(flags.IsSet(323));
    EXPECT_FALSE(flags.IsSet(324));
    flags.Clear();
    EXPECT_FALSE(flags.IsSet(323));
}

TEST(TeamAIRecords, AssignmentsOfTheBlockAndThePlayerWorkRecord)
{
    auto team = std::make_unique<mr::TeamAIInfo>();
    mr::AssignmentList list;
    list.Add(4, 1, true);
    team->SetAssignments(2, list);
    team->SetAssignments(3, list);
    team->SetAssignments(11, list);
    EXPECT_EQ(team->Assignments(2).Member(0), 4u);
    EXPECT_EQ(team->Assignments(11).Count(), 0u) << "a shared empty list";
    team->ResetAssignments(11);
    EXPECT_EQ(team->Assignments(2).Count(), 1u) << "slot 11 changes nothing";
    team->ResetAssignments(2);
    EXPECT_EQ(team->Assignments(2).Count(), 0u);
    EXPECT_EQ(team->Assignments(3).Count(), 1u);
    team->ResetAssignments(255);
    EXPECT_EQ(team->Assignments(3).Count(), 0u) << "255 clears all eleven";

    mr::FlagSet flags;
    flags.Set(5);
    mr::SetFlagCount(flags, 3);
    EXPECT_EQ(flags.count, 3);
    mr::ClearFlagSet(flags);
    EXPECT_FALSE(flags.IsSet(5));
    EXPECT_EQ(flags.count, 0);

    auto work = std::make_unique<mr::PlayerWork>();
    EXPECT_EQ(work->cursor, 24);
    EXPECT_EQ(work->pointB.y, -1.0f);
    EXPECT_EQ(work->action.eight, 8);
    EXPECT_EQ(work->action.limits[1], -1.0f);
    EXPECT_EQ(work->layer.mode, 2);
    EXPECT_EQ(work->short4628, 4628);
    EXPECT_EQ(work->short257, 257);
    EXPECT_EQ(work->targetRecord.twenty, 20);
    const int context = 0, owner = 0;
    auto source = std::make_unique<mr::PlayerWork>();
    source->kind = 23;
    source->action.route.AddPoint({1, 0, 1}, -1.0f, 0);
    source->context = &owner;
    mr::InitPlayerWork(*work, &context, &owner, source.get());
    EXPECT_EQ(work->kind, 23);
    EXPECT_EQ(work->action.route.curve.count, 1);
    EXPECT_EQ(work->context, &context) << "the record keeps its own context";
    EXPECT_EQ(work->owner, &owner);
    mr::ResetPlayerWork(*work);
    EXPECT_EQ(work->kind, 0);
    EXPECT_EQ(work->action.route.curve.count, 0);
    EXPECT_EQ(work->context, &context);
}
} // namespace
