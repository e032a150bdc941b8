#include "Game/match/registry/TeamAIRecords.h"

#include "Game/match/registry/TeamAIInfo.h"

namespace match
{
namespace registry
{
bool PairList::Add(std::int32_t key, std::int32_t memberB, std::int32_t memberA)
{
    if (count < 0 || count >= kCapacity)
        return false;
    entries[count++] = {key, memberA, memberB};
    return true;
}

const PairList::Entry& PairList::GetEntry(std::uint32_t position) const
{
    static const Entry kFree{};
    return position < static_cast<std::uint32_t>(kCapacity) ? entries[position] : kFree;
}

bool PairList::ContainsKey(std::int32_t key) const
{
    for (std::int32_t i = 0; i < count && i < kCapacity; ++i)
        if (entries[i].key == key)
            return true;
    return false;
}

bool PairList::ContainsMember(std::int32_t member) const
{
    for (std::int32_t i = 0; i < count && i < kCapacity; ++i)
        if (entries[i].memberA == member || entries[i].memberB == member)
            return true;
    return false;
}

template <class Match> void PairList::RemoveIf(Match match)
{
    std::int32_t kept = 0;
    const std::int32_t n = count < kCapacity ? count : kCapacity;
    for (std::int32_t i = 0; i < n; ++i)
        if (!match(entries[i]))
            entries[kept++] = entries[i];
    for (std::int32_t i = kept; i < kCapacity; ++i)
        entries[i] = Entry{};
    count = kept;
}

void PairList::RemoveKey(std::int32_t key)
{
    RemoveIf([key](const Entry& entry) { return entry.key == key; });
}

void PairList::RemoveMember(std::int32_t member)
{
    RemoveIf([member](const Entry& entry) { return entry.memberA == member || entry.memberB == member; });
}

void PairList::RemoveAt(std::uint32_t position)
{
    std::uint32_t at = 0;
    RemoveIf([&at, position](const Entry&) { return at++ == position; });
}

std::uint32_t AssignmentList::Add(std::uint32_t member, std::int32_t kind, bool flag)
{
    if (member > 21)
        return 255;
    for (std::uint32_t i = 0; i < count; ++i)
        if (members[i] == static_cast<std::int32_t>(member))
            return i;
    if (count >= 10)
        return 255;
    members[count] = static_cast<std::int32_t>(member);
    kinds[count] = kind;
    flags[count] = flag ? 1 : 0;
    return count++;
}

void DefaultActionParameters(ActionParameters& record, std::int32_t actionKind)
{
    record = ActionParameters{};
    if (actionKind >= 26 && actionKind <= 29)
    {
        record.bytes[1] = 1;
        record.bytes[2] = 1;
    }
    else if (actionKind == 32)
        record.words[1] = 0x010100;
}

void SetTag0(InstructionRecord& record, std::uint8_t argument)
{
    record.tag = 0;
    record.byteArgument = argument;
}

void SetTag1(InstructionRecord& record)
{
    record.tag = 1;
}

void SetTag2(InstructionRecord& record, float x, float z)
{
    record.tag = 2;
    record.x = x;
    record.z = z;
}

void SetTag4(InstructionRecord& record, std::int32_t argument)
{
    record.tag = 4;
    record.wordArgument = argument;
}

void PlayerActionLog::Record(std::int32_t kind, std::uint32_t tick)
{
    if (entries[newest].kind == kind)
        return;
    if (entries[newest].start < tick)
        newest = (newest + 1) & 3u;
    entries[newest] = {kind, tick, tick};
}

const PlayerActionLog::Entry& PlayerActionLog::GetByAge(std::uint32_t age) const
{
    return entries[(newest + 4u - (age & 3u)) & 3u];
}
} // namespace registry

namespace ai
{
std::uint32_t ActionKindClass(std::int32_t kind)
{
    switch (kind)
    {
    case 33: case 34: case 35: case 42: case 43: case 44: case 60: case 61:
        return 0;
    case 45: case 46: case 47: case 48: case 116:
        return 1;
    case 26: case 27: case 28: case 29: case 30: case 31: case 38: case 39: case 41: case 53: case 54: case 55:
    case 62:
        return 2;
    case 14: case 36: case 37: case 49: case 56: case 57: case 102: case 103:
        return 3;
    case 32: case 52: case 63: case 105:
        return 4;
    default:
        return 5;
    }
}

std::uint32_t ActionKindClassForSlot(std::int32_t kind, std::uint32_t player, const registry::TeamAIInfo& block)
{
    const std::uint32_t kindClass = ActionKindClass(kind);
    if (kindClass <= 2)
        return kindClass;
    const std::uint32_t slot = player <= 21 ? player % 11 : 0;
    const std::int32_t current = block.currentAction[slot];
    const registry::TeamAIInfo::OrderAction& action = block.orders[slot].action;
    if (kind == current && ((current == 1 && action.flags[0] != 0) || (current == 32 && (action.argument & 0xFF) != 0)))
        return 2;
    return kindClass;
}

bool ActionClassIsLower(std::int32_t first, std::int32_t second, std::uint32_t player, const registry::TeamAIInfo& block)
{
    return ActionKindClassForSlot(second, player, block) < ActionKindClassForSlot(first, player, block);
}

std::int32_t GroupActionLevel(std::int32_t level)
{
    switch (level)
    {
    case 0:
        return 0;
    case 1: case 2:
        return 1;
    case 3: case 4:
        return 3;
    case 5: case 6:
        return 6;
    case 7: case 8: case 9:
        return 9;
    default:
        return 10;
    }
}

std::int32_t ActionLevelClass(std::int32_t group)
{
    switch (group)
    {
    case 1:
        return 0;
    case 3:
        return 1;
    case 6:
        return 2;
    case 9:
        return 3;
    default:
        return 4;
    }
}
} // namespace ai
} // namespace match
