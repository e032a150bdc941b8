#include "Game/match/registry/RecordInfo.h"

#include "Game/match/registry/MatchInfo.h"

namespace match
{
namespace registry
{
namespace
{
constexpr std::uint8_t kListOfKind[RecordInfo::kEventKinds] = {
    9, 9, 9, 6, 9, 9, 0, 1, 9, 9, 9, 9, 7, 9, 9, 9, 9, 9, 9, 9, 9, 2, 9, 9, 9, 3, 9,
    9, 9, 9, 4, 9, 9, 9, 9, 9, 9, 5, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9,
};
constexpr std::int32_t kGoal = 31;
constexpr std::int32_t kBallTouch = 6;
constexpr std::uint32_t kShotList = 2;
constexpr std::uint32_t kKeepList = 1;
constexpr std::uint32_t kTouchList = 0;

const RecordEvent& ZeroEntry()
{
    static const RecordEvent zero;
    return zero;
}
} // namespace

RecordEvent RecordEvent::Fresh()
{
    RecordEvent entry;
    entry.kind = kNoKind;
    entry.period = kNoPeriod;
    return entry;
}

std::int32_t RecordEvent::MinuteOfClock(float clock)
{
    const std::uint32_t whole = clock > 0.0f ? static_cast<std::uint32_t>(clock) : 0u;
    return static_cast<std::int32_t>(whole / 3600 + ((whole / 60) % 60 != 0 ? 1 : 0));
}

void RecordEvent::Stamp(const MatchInfo& info)
{
    stamp1 = static_cast<std::int32_t>(info.tick);
    stamp2 = stamp1;
    minute = MinuteOfClock(info.clock);
    period = static_cast<std::int32_t>(info.phase);
}

std::uint32_t RecordInfo::ListOfKind(std::int32_t kind)
{
    return kind >= 0 && kind < static_cast<std::int32_t>(kEventKinds) ? kListOfKind[kind] : kOverflowList;
}

const RecordEvent& RecordInfo::EmptyEntry()
{
    static const RecordEvent empty = RecordEvent::Fresh();
    return empty;
}

RecordInfo::RecordInfo()
{
    analysisArea[299] = 255;
    analysisArea[300] = 255;
}

void RecordInfo::AddEvent(const RecordEvent& entry)
{
    const std::int32_t kind = entry.kind;
    if (kind == kGoal)
    {
        const std::uint32_t position = overflow.Push(entry);
        tickIndex.Push({static_cast<std::int32_t>(kOverflowList), static_cast<std::uint16_t>(position)});
        const std::uint32_t side = entry.tail[RecordEvent::kGoalSideWord];
        const bool hasShot = (entry.tail[RecordEvent::kGoalHasShotWord] & 0xFFu) != 0;
        // A goal without a scoring side has no team list to go to.
        if (side < 2)
        {
            GoalPair pair;
            pair.goal = entry;
            const RecordEvent* shot = hasShot ? eventLists[kShotList].Recent(0) : nullptr;
            pair.shot = shot != nullptr ? *shot : EmptyEntry();
            const std::uint32_t at = teamGoals[side].Push(pair);
            goalIndex.Push({static_cast<std::int32_t>(side), static_cast<std::uint16_t>(at)});
        }
    }
    else
    {
        const std::uint32_t list = ListOfKind(kind);
        const std::uint32_t position = list < kEventLists ? eventLists[list].Push(entry) : overflow.Push(entry);
        tickIndex.Push({static_cast<std::int32_t>(list), static_cast<std::uint16_t>(position)});
        if (kind == kBallTouch)
        {
            currentTouch = entry.GetTouch();
            if (currentTouch.side >= 0 && currentTouch.side <= 1 && currentTouch.member >= 0 && currentTouch.member <= 31)
                lastPlayerTouch = currentTouch;
        }
    }
    if (kind >= 0 && kind < static_cast<std::int32_t>(kEventKinds))
        latest[kind].Push(entry);
}

void RecordInfo::UpdateLatestKeep()
{
    RecordEvent* keep = eventLists[kKeepList].Recent(0);
    if (keep == nullptr)
        return;
    ++keep->data[0];
    const RecordEvent& touch = FindRecentEventOfKind(kBallTouch, 0);
    if (!touch.IsEmpty() && touch.data[0] == static_cast<std::uint32_t>(kBallTouch))
        ++keep->data[1];
}

const RecordEvent& RecordInfo::Resolve(const RecordIndex& at) const
{
    if (at.list >= 0 && at.list < static_cast<std::int32_t>(kEventLists))
        return eventLists[at.list].items[at.position % 8];
    return overflow.items[at.position % 64];
}

const RecordEvent& RecordInfo::GetRecentEventAny(std::uint32_t n) const
{
    const RecordIndex* at = tickIndex.Recent(n);
    return at != nullptr ? Resolve(*at) : EmptyEntry();
}

const RecordEvent& RecordInfo::FindRecentEventOfKind(std::int32_t kind, std::uint32_t count) const
{
    std::uint32_t seen = 0;
    for (std::uint32_t n = 0; n < tickIndex.count; ++n)
    {
        const RecordEvent& entry = Resolve(*tickIndex.Recent(n));
        if (entry.kind == kind && seen++ == count)
            return entry;
    }
    return EmptyEntry();
}

void RecordInfo::SaveRecentEvents()
{
    savedTickIndex.Clear();
    for (std::uint32_t n = 0; n < tickIndex.count; ++n)
    {
        const RecordIndex& at = *tickIndex.Recent(n);
        if (at.list != 8)
            savedTickIndex.Push(at);
    }
}

void RecordInfo::RestoreRecentEvents()
{
    for (std::uint32_t n = 0; n < savedTickIndex.count; ++n)
        tickIndex.Push(*savedTickIndex.Recent(n));
    savedTickIndex.Clear();
}

const RecordEvent& RecordInfo::GetEvent(std::uint32_t list, std::uint32_t n) const
{
    if (list >= kEventLists)
        return EmptyEntry();
    const RecordEvent* entry = eventLists[list].Recent(n);
    return entry != nullptr ? *entry : EmptyEntry();
}

const RecordEvent& RecordInfo::GetLatestEventOfKind(std::int32_t kind) const
{
    if (kind < 0 || kind >= static_cast<std::int32_t>(kEventKinds))
        return EmptyEntry();
    const RecordRing<RecordEvent, 1>& ring = latest[kind];
    return ring.count > 0 ? ring.items[ring.index] : ZeroEntry();
}

BallTouchRecord RecordInfo::GetRecentEventData(std::uint32_t n) const
{
    if (n == 0)
        return currentTouch;
    const RecordEvent* entry = eventLists[kTouchList].Recent(n);
    if (entry == nullptr || entry->IsEmpty())
        return BallTouchRecord();
    return entry->GetTouch();
}

TeamMemberId RecordInfo::GetCurrentEventActor() const
{
    if (!BallTouchRecord::IsKindInKickGroup(currentTouch))
        return {};
    return {static_cast<std::uint32_t>(currentTouch.secondSide), static_cast<std::uint32_t>(currentTouch.secondMember)};
}

TeamMemberId RecordInfo::GetRecentEventActor(std::uint32_t n) const
{
    const RecordEvent* keep = eventLists[kKeepList].Recent(n);
    if (keep == nullptr || keep->IsEmpty())
        return {};
    return {keep->data[2], keep->data[3]};
}

std::int32_t RecordInfo::GetRecentEventValue(std::uint32_t n) const
{
    const RecordEvent* keep = eventLists[kKeepList].Recent(n);
    return keep != nullptr && !keep->IsEmpty() ? static_cast<std::int32_t>(keep->data[0]) : 0;
}

std::int32_t RecordInfo::GetRecentEventTouchCount(std::uint32_t n) const
{
    const RecordEvent* keep = eventLists[kKeepList].Recent(n);
    return keep != nullptr && !keep->IsEmpty() ? static_cast<std::int32_t>(keep->data[1]) : 0;
}

const GoalPair* RecordInfo::GoalPairAt(std::uint32_t n) const
{
    const RecordIndex* at = goalIndex.Recent(n);
    if (at == nullptr || at->list < 0 || at->list > 1)
        return nullptr;
    return &teamGoals[at->list].items[at->position % 99];
}

const RecordEvent& RecordInfo::GetGoal(std::uint32_t n) const
{
    const GoalPair* pair = GoalPairAt(n);
    return pair != nullptr ? pair->goal : EmptyEntry();
}

const RecordEvent& RecordInfo::GetGoalShot(std::uint32_t n) const
{
    const GoalPair* pair = GoalPairAt(n);
    return pair != nullptr ? pair->shot : EmptyEntry();
}

const RecordEvent& RecordInfo::GetTeamGoal(std::uint32_t side, std::uint32_t n) const
{
    const GoalPair* pair = teamGoals[side == 0 ? 0 : 1].Recent(n);
    return pair != nullptr ? pair->goal : EmptyEntry();
}

const RecordEvent& RecordInfo::GetTeamGoalShot(std::uint32_t side, std::uint32_t n) const
{
    const GoalPair* pair = teamGoals[side == 0 ? 0 : 1].Recent(n);
    return pair != nullptr ? pair->shot : EmptyEntry();
}

TeamMemberId RecordInfo::GetLastEventActor() const
{
    return {static_cast<std::uint32_t>(lastPlayerTouch.side), static_cast<std::uint32_t>(lastPlayerTouch.member)};
}

void RecordInfo::CountUniqueStat(std::uint32_t side, std::uint32_t member, std::uint32_t counter)
{
    if (side >= 2 || member >= 32 || counter >= 4)
        return;
    std::uint32_t& value = uniqueStats[side][member][counter];
    if (value != 0xFFFFFFFFu)
        ++value;
}

std::uint32_t RecordInfo::GetUniqueStat(std::uint32_t side, std::uint32_t member, std::uint32_t counter) const
{
    return side < 2 && member < 32 && counter < 4 ? uniqueStats[side][member][counter] : 0;
}
} // namespace registry
} // namespace match
