#include "Game/match/registry/TeamAIInfo.h"

#include "Game/match/analyze/SideLists.h"
#include "Game/match/registry/MatchInfo.h"
#include "Game/match/registry/RefTable.h"

namespace match
{
namespace registry
{
namespace
{
bool IsSlot(std::uint32_t slot)
{
    return slot < 11;
}
} // namespace

void TeamAIInfo::SetSlotWeight(std::uint32_t slot, float weight)
{
    if (IsSlot(slot))
        slotWeight[slot] = weight;
}

void TeamAIInfo::SetOrder(std::uint32_t slot, std::int32_t kind)
{
    if (!IsSlot(slot))
        return;
    currentAction[slot] = kind;
    actionLogs[slot].Record(kind, matchTick);
    orders[slot].action.SetKind(kind);
}

void TeamAIInfo::SetOrderWithRecord(std::uint32_t slot, std::int32_t kind, const OrderAction& record)
{
    if (!IsSlot(slot))
        return;
    SetOrder(slot, kind);
    orders[slot].action = record;
}

void TeamAIInfo::ClearOrder(std::uint32_t slot)
{
    if (!IsSlot(slot))
        return;
    currentAction[slot] = 0;
    actionLogs[slot].Record(0, matchTick);
    OrderEntry& entry = orders[slot];
    entry.firstPoint = {};
    entry.secondPoint = {};
    entry.orderValue = 0;
    entry.orderFlag = 0;
    entry.action.SetKind(0);
}

void TeamAIInfo::SetOrderValue(std::uint32_t slot, std::int32_t value)
{
    if (IsSlot(slot))
        orders[slot].orderValue = value;
}

void TeamAIInfo::SetOrderFlag(std::uint32_t slot, std::uint8_t value)
{
    if (IsSlot(slot))
        orders[slot].orderFlag = value;
}

void TeamAIInfo::SetOrderFirstPoint(std::uint32_t slot, const math::Vector3& point)
{
    if (IsSlot(slot))
        orders[slot].firstPoint = point;
}

void TeamAIInfo::SetOrderSecondPoint(std::uint32_t slot, const math::Vector3& point)
{
    if (IsSlot(slot))
        orders[slot].secondPoint = point;
}

void TeamAIInfo::SetSlotTarget(std::uint32_t slot, std::uint32_t value)
{
    if (IsSlot(slot))
        slotTarget[slot] = value;
}

void TeamAIInfo::SetSlotMark(std::uint32_t slot, std::uint32_t value)
{
    if (IsSlot(slot))
        slotMark[slot] = value;
}

void TeamAIInfo::SetSlotPartner(std::uint32_t slot, std::uint32_t partner, std::int32_t value)
{
    if (!IsSlot(slot))
        return;
    slotPartner[slot] = partner;
    partnerValue[partner <= 21 ? partner % 11 : 0] = value;
}

void TeamAIInfo::SetSlotLink(std::uint32_t slot, std::uint32_t value)
{
    if (IsSlot(slot))
        slotLink[slot] = value;
}

void TeamAIInfo::SetMatchLevelClamped(std::int32_t level)
{
    matchLevel = level == 0 || level == 1 || level == 3 || level == 4 || level == 5 ? level : 2;
}

void TeamAIInfo::SetSlotSnapshot(std::uint32_t slot, const math::Vector3& point, const MoveRoute& route, bool copyRoute)
{
    if (!IsSlot(slot))
        return;
    analysis.snapshotFlags[slot] = 1;
    analysis.snapshotPoints[slot] = point;
    if (copyRoute)
        analysis.snapshotRoutes[slot] = route;
}

void TeamAIInfo::RestoreSlotSituation(std::uint32_t slot, bool flag)
{
    if (IsSlot(slot) && flag)
        analysis.routes[slot] = analysis.snapshotRoutes[slot];
}

void TeamAIInfo::StartPositionSwap(float time, std::uint32_t slotA, std::uint32_t slotB, bool swapGroups)
{
    Analysis::PositionSwap& swap = analysis.swap;
    swap.time = time;
    const std::uint32_t a = IsSlot(slotA) ? slotA : 0;
    const std::uint32_t b = IsSlot(slotB) ? slotB : 0;
    for (auto& points : analysis.points)
    {
        const math::Vector3 kept = points[a];
        points[a] = points[b];
        points[b] = kept;
    }
    if (swapGroups)
    {
        const std::uint32_t group = analysis.positionGroups[a];
        analysis.positionGroups[a] = analysis.positionGroups[b];
        analysis.positionGroups[b] = group;
        swap.groupsSwapped = 1;
    }
    swap.slotA = slotA;
    swap.slotB = slotB;
}

void TeamAIInfo::FinishPositionSwap()
{
    Analysis::PositionSwap& swap = analysis.swap;
    const std::uint32_t a = IsSlot(swap.slotA) ? swap.slotA : 0;
    const std::uint32_t b = IsSlot(swap.slotB) ? swap.slotB : 0;
    const std::uint32_t group = analysis.positionGroups[a];
    analysis.positionGroups[a] = analysis.positionGroups[b];
    analysis.positionGroups[b] = group;
    swap.slotA = 255;
    swap.slotB = 255;
    swap.time = 0.0f;
    swap.groupsSwapped = 0;
}

void TeamAIInfo::ResetAssignments(std::uint32_t slot)
{
    if (slot == 255)
        for (AssignmentList& list : assignments)
            list.Reset();
    else if (IsSlot(slot))
        assignments[slot].Reset();
}

void TeamAIInfo::SetAssignments(std::uint32_t slot, const AssignmentList& source)
{
    if (IsSlot(slot))
        assignments[slot] = source;
}

const AssignmentList& TeamAIInfo::Assignments(std::uint32_t slot) const
{
    static const AssignmentList kEmpty{};
    return IsSlot(slot) ? assignments[slot] : kEmpty;
}

void TeamAIInfo::CountEvent(std::uint32_t index)
{
    if (index < 14)
        ++eventCounters[index];
}

std::int32_t TeamAIInfo::FindGroupId(std::uint32_t id) const
{
    for (std::int32_t i = 0; i < 4; ++i)
        if (groupIds[i] == id)
            return i;
    return -1;
}

void TeamAIInfo::CopyActionLogs(const TeamAIInfo& other)
{
    for (std::uint32_t slot = 0; slot < 11; ++slot)
        if (currentAction[slot] != 35 && other.actionLogs[slot].Newest().kind == currentAction[slot])
            actionLogs[slot] = other.actionLogs[slot];
    for (PlayerActionLog& log : actionLogs)
        log.Touch(matchTick);
}

bool TeamAIInfo::IsLineUpChanged() const
{
    const std::uint32_t kind = inPossession != 0 ? 1 : 2;
    for (std::uint32_t slot = 0; slot < 11; ++slot)
        if (analysis.shape.RoleOfSlot(slot, kind, 3) != analysis.roles[slot])
            return true;
    return false;
}

bool TeamAIInfo::IsAmongLeading(std::uint32_t player)
{
    const RefTable* table = RefTable::GetInstance();
    const std::uint32_t side = player >= 11 && player <= 21 ? 1 : 0;
    const TeamAIInfo* block = table != nullptr ? table->GetTeamAIInfo(side) : nullptr;
    if (block == nullptr)
        return false;
    const std::uint32_t forwards = block->analysis.shape.CountInGroup(4, 3);
    if (forwards > 9)
        return false;
    const std::uint32_t limit = forwards <= 1 ? 2 : 1;
    const Analysis& analysis = block->analysis;
    if (analysis.states[player <= 21 ? player % 11 : 0] != 2)
        return false;
    const MatchInfo* info = table->matchInfo.GetCached();
    analyze::SideLists lists;
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        const std::uint32_t index = side * 11 + slot;
        if (info == nullptr || !info->IsPlayerActive(index) || analysis.states[slot] != 2)
            continue;
        static constexpr float kRoleBonus[11] = {0, 0, 0, 0, 0, 8, 10, 15, 18, 20, 0};
        const std::uint32_t role = analysis.roles[slot];
        lists.Append(index, analysis.values[slot] + (role < 11 ? kRoleBonus[role] : 0.0f));
    }
    lists.Sort(true);
    const std::uint32_t rank = player <= 21 ? lists.RankOf(player) : 0;
    return rank < limit;
}
} // namespace registry
} // namespace match
