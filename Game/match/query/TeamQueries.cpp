#include "Game/match/query/TeamQueries.h"

#include "Game/match/registry/BlockReads.h"
#include "Game/seam/GameServices.h"
#include "Game/match/registry/OnlineInterface.h"
#include "Game/seam/TeamAI.h"

#include <cmath>

namespace match
{
namespace
{
constexpr std::uint32_t kSpecialAbility = 23;

std::uint32_t SlotOf(std::uint32_t player)
{
    return player <= 21 ? player % 11 : 0;
}

// Ability 23 only in the game modes that use it.
std::uint32_t AbilityByMode(std::uint32_t ability, std::uint8_t stored)
{
    if (ability != kSpecialAbility)
        return stored;
    sys::GameStatusView status;
    const std::uint32_t mode = sys::ReadGameStatus(status) ? status.gameModeId : 0;
    switch (mode)
    {
    case 15: case 16: case 26: case 27: case 35: case 36: case 40: case 41:
        return stored;
    default:
        return 99;
    }
}

constexpr std::uint32_t kPlayStyleMasks[10] = {
    (1u << 17) | (1u << 18),
    (1u << 11) | (1u << 12) | (1u << 13),
    (1u << 14) | (1u << 15) | (1u << 16),
    (1u << 9) | (1u << 10) | (1u << 11),
    (1u << 6) | (1u << 7) | (1u << 8) | (1u << 10),
    (1u << 7) | (1u << 8),
    (1u << 1) | (1u << 6) | (1u << 7) | (1u << 8),
    (1u << 0) | (1u << 1) | (1u << 4),
    (1u << 4) | (1u << 5),
    (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3),
};
} // namespace

std::uint32_t GetRecentEventPlayerIndex(const ai::Context& context, std::uint32_t n)
{
    if (n == 0)
        return context.holder;
    const registry::RecordInfo* record = registry::ReadRecordInfo();
    if (record == nullptr)
        return 255;
    const TeamMemberId actor = record->GetRecentEventActor(n);
    if (actor.side >= 2)
        return 255;
    const registry::OrderInfo* order = registry::ReadOrder(actor.side);
    return order != nullptr ? order->MemberToPlayerIndex(actor.member) : 255;
}

bool IsRecentEventPlayer(const ai::Context& context, std::uint32_t player, std::uint32_t n)
{
    return player <= 21 && player == GetRecentEventPlayerIndex(context, n);
}

std::uint32_t FindFirstActiveSlot(std::uint32_t side, const registry::MatchInfo* info, const registry::TeamAIInfo* team)
{
    if (team == nullptr || info == nullptr || side > 1)
        return 255;
    for (std::uint32_t slot = 0; slot < 11; ++slot)
        if (info->IsPlayerActive(side * 11 + slot) && team->analysis.positionGroups[slot] == 0)
            return slot;
    return 255;
}

std::uint32_t GetFirstActivePlayerIndex(std::uint32_t side)
{
    const std::uint32_t slot = FindFirstActiveSlot(side, registry::ReadMatchInfo(), registry::ReadTeamAI(side));
    return slot <= 10 ? side * 11 + slot : 255;
}

bool IsActiveKeeper(std::uint32_t player)
{
    return player <= 21 && player == GetFirstActivePlayerIndex(registry::SideOfPlayer(player));
}

std::uint32_t GetPositionGroup(std::uint32_t player)
{
    if (player > 21)
        return 10;
    const registry::TeamAIInfo* team = registry::ReadTeamAI(registry::SideOfPlayer(player));
    return team != nullptr ? team->analysis.positionGroups[SlotOf(player)] : 10;
}

std::uint32_t GetPositionCode(std::uint32_t player)
{
    if (player > 21)
        return 13;
    const registry::TeamAIInfo* team = registry::ReadTeamAI(registry::SideOfPlayer(player));
    if (team == nullptr)
        return 13;
    const registry::TeamAIInfo::Analysis& analysis = team->analysis;
    const std::uint32_t slot = SlotOf(player);
    std::uint32_t pointSlot = slot;
    if (team->IsPositionSwapPending() && analysis.swap.groupsSwapped == 0)
    {
        if (slot == analysis.swap.slotA)
            pointSlot = analysis.swap.slotB;
        else if (slot == analysis.swap.slotB)
            pointSlot = analysis.swap.slotA;
    }
    const std::uint32_t group = analysis.positionGroups[slot];
    const std::uint32_t first = FirstPositionCodeOfGroup(group);
    const std::uint32_t last = LastPositionCodeOfGroup(group);
    return first != last && analysis.points[0][pointSlot].z > 0.0f ? last : first;
}

std::uint32_t GetMemberAbility(const ai::Context&, std::uint32_t player, std::uint32_t ability)
{
    const registry::OrderInfo* order = registry::ReadOrder(registry::SideOfPlayer(player));
    if (order == nullptr)
        return 0;
    return AbilityByMode(ability, order->GetPlayerParams(player).GetAbility(ability));
}

std::uint32_t GetPlayerInfoAbility(const registry::PlayerInfo& info, std::uint32_t ability)
{
    return AbilityByMode(ability, ability < registry::PlayerInfo::kAbilityCount ? info.abilities[ability] : 0);
}

std::uint32_t GetPlayerAbility(const ai::Context&, std::uint32_t player, std::uint32_t ability)
{
    const registry::PlayerInfo* info = registry::ReadPlayerInfo(player);
    return info != nullptr ? GetPlayerInfoAbility(*info, ability) : 0;
}

std::uint32_t GetSideSlotAbility(std::uint32_t side, std::uint32_t slot, std::uint32_t ability)
{
    const std::uint64_t player = static_cast<std::uint64_t>(side) * 11 + slot;
    return player <= 21 ? GetPlayerAbility(ai::Context{}, static_cast<std::uint32_t>(player), ability) : 0;
}

bool HasPlayStyle(std::uint32_t player, std::uint32_t bit, const registry::OrderInfo* order)
{
    return order != nullptr && order->GetPlayerParams(player).HasPlayStyle(bit);
}

bool HasPlayStyleForGroup(std::uint32_t player, std::uint32_t bit, const registry::OrderInfo* order,
                          const registry::TeamAIInfo* team)
{
    if (team == nullptr || bit > 31 || !HasPlayStyle(player, bit, order))
        return false;
    const std::uint32_t group = team->analysis.positionGroups[SlotOf(player)];
    return group < 10 && (kPlayStyleMasks[group] & (1u << bit)) != 0;
}

std::uint32_t FindInfoPlayer(std::uint32_t side, std::int32_t kind)
{
    for (std::uint32_t slot = 0; slot < 11 && side < 2; ++slot)
    {
        const std::uint32_t player = side * 11 + slot;
        const registry::PlayerInfo* info = registry::ReadPlayerInfo(player);
        if (info != nullptr && info->leadFlag != 0 && (kind == 4 || info->infoKind == kind))
            return player;
    }
    return 255;
}

std::uint32_t GetShapeGroupCount(std::uint32_t side, std::uint32_t group)
{
    if (group >= 7 || side >= 2)
        return 0;
    const registry::TeamAIInfo* team = registry::ReadTeamAI(side);
    return team != nullptr ? team->analysis.shape.CountInGroup(group, 3) : 0;
}

bool IsKindOneOrThree(std::int32_t kind)
{
    return kind == 1 || kind == 3;
}

float SideSign(std::uint32_t side)
{
    return side == 0 ? -1.0f : (side == 1 ? 1.0f : 0.0f);
}

std::int32_t NextNumberOrDefault(std::int32_t n)
{
    return n >= 0 && n <= 12 ? n + 1 : 55;
}

std::uint32_t CountActiveOfSide(const registry::MatchInfo& info, std::uint32_t side)
{
    return info.CountActivePlayers(side);
}

bool HasSlotAction61(std::uint32_t side)
{
    const registry::TeamAIInfo* team = registry::ReadTeamAI(side);
    if (team == nullptr)
        return false;
    for (std::int32_t action : team->currentAction)
        if (action == 61)
            return true;
    return false;
}

std::uint32_t FindSlotWithAction60(std::uint32_t side)
{
    const registry::TeamAIInfo* team = registry::ReadTeamAI(side);
    for (std::uint32_t slot = 0; team != nullptr && slot < 11; ++slot)
        if (team->currentAction[slot] == 60)
            return side * 11 + slot;
    return 255;
}

std::uint32_t FindMarkerOf(std::uint32_t player)
{
    if (player > 21)
        return 255;
    const std::uint32_t other = registry::SideOfPlayer(player) == 0 ? 1 : 0;
    const registry::TeamAIInfo* team = registry::ReadTeamAI(other);
    const registry::MatchInfo* info = registry::ReadMatchInfo();
    for (std::uint32_t slot = 0; team != nullptr && info != nullptr && slot < 11; ++slot)
    {
        const std::uint32_t marker = other * 11 + slot;
        if (info->IsPlayerActive(marker) && team->currentAction[slot] == 56 && team->slotTarget[slot] == player)
            return marker;
    }
    return 255;
}

std::uint32_t FindBestMemberFor(std::int32_t kind, std::uint32_t side, std::uint32_t excludedSlot)
{
    const registry::MatchInfo* info = registry::ReadMatchInfo();
    const registry::OrderInfo* order = registry::ReadOrder(side);
    const registry::TeamAIInfo* team = registry::ReadTeamAI(side);
    if (info == nullptr || order == nullptr || team == nullptr)
        return 255;
    std::uint32_t best = 255;
    std::int32_t bestScore = 0;
    for (std::uint32_t slot = 11; slot-- > 0;)
    {
        const std::uint32_t player = side * 11 + slot;
        if (slot == excludedSlot || !info->IsPlayerActive(player))
            continue;
        const std::uint32_t group = team->analysis.positionGroups[slot];
        if ((kind == 3 || kind == 4) && (group == 0 || group == 9))
            continue;
        const std::int32_t score = order->GetPlayerParams(player).Rating(static_cast<std::uint32_t>(kind));
        if (best == 255 || score > bestScore)
        {
            best = slot;
            bestScore = score;
        }
    }
    return best;
}

std::int32_t GetRoleSuitability(const ai::Context&, std::uint32_t player)
{
    if (player > 21)
        return 0;
    const std::uint32_t side = registry::SideOfPlayer(player);
    const registry::TeamAIInfo* team = registry::ReadTeamAI(side);
    const registry::OrderInfo* order = registry::ReadOrder(side);
    if (team == nullptr || order == nullptr)
        return 0;
    const std::uint32_t kind = team->inPossession != 0 ? 1 : 2;
    const std::uint32_t role = team->analysis.shape.RoleOfSlot(SlotOf(player), kind, 3);
    const std::uint32_t rated = role >= 2 && role <= 13 ? role - 1 : 0;
    return team->analysis.shape.RateForRole(order->GetPlayerParams(player), rated);
}

std::uint8_t AverageRoleSuitability(const ai::Context& context, std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::uint8_t>((GetRoleSuitability(context, a) + GetRoleSuitability(context, b)) / 2);
}

std::uint32_t MemberToFieldSlotOfSide(std::uint32_t side, std::uint32_t member)
{
    return side < 2 ? registry::MemberToFieldSlot(registry::ReadOrder(side), member) : 0;
}

bool IsMemberOnPitch(std::uint32_t side, std::uint32_t member)
{
    const registry::OrderInfo* order = side < 2 ? registry::ReadOrder(side) : nullptr;
    return order != nullptr && order->MemberToPlayerIndex(member) <= 21;
}

std::int32_t DecideByKind(bool flag, std::int32_t kind, std::int32_t type)
{
    const bool early = type >= 0 && type <= 1;
    const bool toTwo = type >= 0 && type <= 2;
    const bool late = type == 3 || type == 4;
    const bool fromTwo = type >= 2 && type <= 4;
    switch (kind)
    {
    case 0:
        return !flag ? (toTwo ? 1 : 0) : (fromTwo ? -1 : 0);
    case 1:
        return !flag ? (early ? 1 : 0) : (late ? -1 : 0);
    case 2:
        return type == 0 ? 1 : (type == 4 ? -1 : 0);
    case 3:
        return !flag ? (late ? -1 : 0) : (early ? 1 : 0);
    case 4:
        return !flag ? (fromTwo ? -1 : 0) : (toTwo ? 1 : 0);
    default:
        return 0;
    }
}

std::int32_t ForwardShapeRating(std::uint32_t player, ShapeRating rating, std::int32_t value)
{
    if (player > 21 || rating == nullptr)
        return 0;
    const registry::TeamAIInfo* team = registry::ReadTeamAI(registry::SideOfPlayer(player));
    return team != nullptr ? rating(team->analysis.shape, value) : 0;
}

bool IsSituationTwoSpecial(const registry::MatchInfo& info)
{
    if (info.situation == 2 && info.kindRecord.subKind == 5 && info.indexRecord.words[1] == 1)
        return info.indexRecord.flags[1] != 0;
    return false;
}

bool IsOnlineLocalCharacter(const CharacterEntry (&table)[kCharacterEntries], std::uint32_t player)
{
    if (player > 21)
        return false;
    registry::online::Interface* online = registry::online::GetInterface();
    if (online->IsOnlineMatch())
    {
        const std::uint32_t entry = FindCharacterEntry(table, player);
        if (entry >= kCharacterEntries || table[entry].inUse == 0)
            return false;
        return table[entry].owner == (online->GetLocalSide() & 0xFFu);
    }
    return FindCharacterEntry(table, player) < kCharacterEntries;
}

bool CompareAbsDescending(const float& a, const float& b)
{
    return std::fabs(a) > std::fabs(b);
}

bool CompareThirdWordAscending(const float (&a)[3], const float (&b)[3])
{
    return a[2] < b[2];
}
} // namespace match
