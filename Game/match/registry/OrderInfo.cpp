#include "Game/match/registry/OrderInfo.h"

#include "Game/match/registry/BlockReads.h"
#include "Game/match/registry/RefTable.h"

namespace match
{
namespace registry
{
namespace
{
const PlayerRef kEmptyRef{};
} // namespace

OrderInfo::OrderInfo()
{
    for (std::uint32_t& slot : slots)
        slot = kNone;
    for (std::uint8_t& changed : slotChanged)
        changed = 1;
}

void OrderInfo::SetMemberAtSlot(std::uint32_t slot, std::uint32_t member)
{
    if (slot < kSlots && (member < kMembers || member == kNone))
        slots[slot] = member;
}

std::uint32_t OrderInfo::PlayerIndexToMember(std::uint32_t player) const
{
    const std::uint32_t playerSide = player >= 11 && player <= 21 ? 1 : 0;
    if (playerSide != side)
        return kNone;
    return slots[player <= 21 ? player % 11 : 0];
}

std::uint32_t OrderInfo::FindSlotOfMember(std::uint32_t member) const
{
    if (member >= kMembers)
        return kNone;
    for (std::uint32_t slot = 0; slot < kSlots; ++slot)
        if (slots[slot] == member)
            return slot;
    return kNone;
}

std::uint32_t OrderInfo::MemberToPlayerIndex(std::uint32_t member) const
{
    const std::uint32_t slot = FindSlotOfMember(member);
    return slot <= 10 ? side * 11 + slot : kNone;
}

std::uint32_t OrderInfo::FindSlotOfPlayer(const PlayerRef& ref) const
{
    if (ref.IsEmpty())
        return kNone;
    for (std::uint32_t slot = 0; slot < kSlots; ++slot)
    {
        const std::uint32_t member = slots[slot];
        if (member < kMembers && members[member].playerData.ref == ref)
            return slot;
    }
    return kNone;
}

std::uint32_t OrderInfo::PlayerRefToPlayerIndex(const PlayerRef& ref) const
{
    const std::uint32_t slot = FindSlotOfPlayer(ref);
    return slot <= 10 ? side * 11 + slot : kNone;
}

std::uint32_t OrderInfo::FindMemberOfPlayer(const PlayerRef& ref) const
{
    for (std::uint32_t member = 0; member < kMembers; ++member)
        if (members[member].playerData.ref == ref)
            return member;
    return kNone;
}

const OrderInfo::MemberData& OrderInfo::GetMemberDataAtSlot(std::uint32_t slot) const
{
    return GetMemberData(GetMemberAtSlot(slot));
}

const OrderInfo::MemberData& OrderInfo::GetMemberDataOfPlayer(std::uint32_t player) const
{
    return GetMemberData(player <= 21 ? PlayerIndexToMember(player) : kNone);
}

const OrderInfo::MemberData& OrderInfo::FindMemberDataOfPlayer(const PlayerRef& ref) const
{
    return GetMemberData(ref.IsEmpty() ? kNone : FindMemberOfPlayer(ref));
}

PlayerRef OrderInfo::GetPlayerRefOfIndex(std::uint32_t player) const
{
    return player <= 21 ? GetMemberDataOfPlayer(player).playerData.ref : kEmptyRef;
}

std::uint8_t OrderInfo::SumCautions(std::uint32_t first, std::uint32_t last) const
{
    std::uint8_t sum = 0;
    for (std::uint32_t slot = first; slot <= last && slot < 256; ++slot)
        sum = static_cast<std::uint8_t>(sum + GetMemberDataAtSlot(slot).cautions);
    return sum;
}

void OrderInfo::SetupFromTeam(std::uint32_t newSide, const PlayerData (&team)[kMembers])
{
    side = newSide;
    memberCount = 0;
    std::uint32_t next = 0;
    for (std::uint32_t entry = 0; entry < kMembers; ++entry)
    {
        if (!team[entry].IsValid())
            continue;
        slots[next++] = entry;
        members[entry].playerData = team[entry];
        ++memberCount;
    }
    for (std::uint8_t& changed : slotChanged)
        changed = 1;
}

bool OrderInfo::SwapSlots(std::uint32_t a, std::uint32_t b)
{
    if (a >= kSlots || b >= kSlots || slots[a] >= kMembers || slots[b] >= kMembers)
        return false;
    if (!members[slots[a]].HasPlayer() || !members[slots[b]].HasPlayer())
        return false;
    const std::uint32_t member = slots[a];
    slots[a] = slots[b];
    slots[b] = member;
    if (b > 10 && a < 11)
    {
        members[slots[a]].exchanged = 1;
        members[slots[b]].exchanged = 1;
        slotChanged[a] = 1;
    }
    return true;
}

bool OrderInfo::CanMemberChange(std::uint32_t targetSlot, std::uint32_t member,
                                const CharacterEntry (&characters)[kCharacterEntries]) const
{
    if (member >= kMembers)
        return false;
    const MemberData& data = members[member];
    if (!data.HasPlayer() || data.IsExchanged())
        return false;
    if (targetSlot >= 11)
        return data.GetAvailable() != 0 && data.state == 0 && data.status.words[0] == 0;
    const std::uint32_t entry = FindCharacterEntry(characters, MemberToPlayerIndex(member));
    if (entry >= kCharacterEntries || characters[entry].inUse == 0)
        return true;
    return !characters[entry].IsEngaged();
}

std::uint32_t MemberToPlayerIndexChecked(const OrderInfo* block, std::uint32_t side, std::uint32_t member)
{
    if (block == nullptr || side >= 2 || side != block->side || member >= OrderInfo::kMembers)
        return OrderInfo::kNone;
    return block->MemberToPlayerIndex(member);
}

std::uint32_t MemberToPlayerIndexOrNone(const OrderInfo* block, std::uint32_t member)
{
    return block != nullptr ? block->MemberToPlayerIndex(member) : OrderInfo::kNone;
}

std::uint32_t PlayerIndexOfMember(std::uint32_t side, std::uint32_t member)
{
    return MemberToPlayerIndexOrNone(ReadOrder(side), member);
}

std::uint32_t MemberToFieldSlotChecked(const OrderInfo* block, std::int32_t side, std::int32_t member)
{
    if (side < 0 || member < 0)
        return 0;
    const std::uint32_t player =
        MemberToPlayerIndexChecked(block, static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(member));
    return player <= 21 ? player % 11 : 0;
}

std::uint32_t MemberToFieldSlot(const OrderInfo* block, std::uint32_t member)
{
    const std::uint32_t player = MemberToPlayerIndexOrNone(block, member);
    return player <= 21 ? player % 11 : 0;
}

TeamMemberId PlayerIndexToSideMember(const OrderInfo* block, std::uint32_t player)
{
    if (block == nullptr)
        return {};
    const std::uint32_t side = player >= 11 && player <= 21 ? 1 : 0;
    const std::uint32_t member = block->PlayerIndexToMember(player);
    if (member >= OrderInfo::kMembers || side != block->side)
        return {};
    return {side, member};
}

TeamMemberId MemberOfPlayerIndex(std::uint32_t player)
{
    if (player > 21)
        return {};
    return PlayerIndexToSideMember(ReadOrder(player > 10 ? 1 : 0), player);
}

TeamMemberId MemberOfSideSlot(std::uint32_t side, std::uint32_t slot)
{
    const std::uint64_t player = static_cast<std::uint64_t>(side) * 11 + slot;
    return player <= 21 ? MemberOfPlayerIndex(static_cast<std::uint32_t>(player)) : TeamMemberId{};
}
} // namespace registry
} // namespace match
