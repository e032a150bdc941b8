#include "Game/match/output/MatchOutputStats.h"

#include "vorta/game/dispatcher/Allocation.h"

#include <atomic>

namespace match
{
namespace output
{
namespace
{
constexpr vorta::heap::HeapId kMatchHeap{32};
std::atomic<MatchOutputStats*> g_instance{nullptr};

template <class Record, std::size_t N>
std::uint8_t Append(Record (&list)[N], std::uint8_t& count, std::uint32_t limit, const Record& record)
{
    if (count >= limit || count >= N)
        return 255;
    list[count] = record;
    return count++;
}
} // namespace

void StatsHeatMap::Count(std::uint32_t row, std::uint32_t column)
{
    if (row >= kRows || column >= kColumns)
        return;
    ++cells[row * kColumns + column];
    ++total;
}

float GetCellShare(const StatsHeatMap& map, std::uint32_t row, std::uint32_t column)
{
    if (map.total == 0 || row >= StatsHeatMap::kRows || column >= StatsHeatMap::kColumns)
        return 0.0f;
    return static_cast<float>(map.cells[row * StatsHeatMap::kColumns + column]) / static_cast<float>(map.total);
}

std::uint32_t GetMinuteBand(std::uint8_t minute, std::uint32_t period)
{
    switch (period)
    {
    case 0:
        return minute <= 15 ? 0 : (minute <= 30 ? 1 : 2);
    case 1:
        return minute <= 60 ? 3 : (minute <= 75 ? 4 : 5);
    case 2:
        return 6;
    case 3:
        return 7;
    case 4:
        return 8;
    default:
        return 9;
    }
}

void PlayerResultData::Reset()
{
    memberId = 0xFFFF;
    for (StatsHeatMap& map : heatMaps)
        map.Clear();
    ResetMember();
}

void PlayerResultData::ResetMember()
{
    word = 0;
    for (auto& period : counters)
        for (std::int32_t& counter : period)
            counter = 0;
    accumulator = 0.0f;
    for (std::int32_t& value : trailing)
        value = 0;
}

void PeriodRecord::Reset()
{
    for (std::int32_t& value : values)
        value = 0;
}

void TeamResultData::ResetCounters()
{
    for (std::int32_t& counter : counters)
        counter = 0;
    team = -1;
}

std::int32_t TeamResultData::GetTeamField() const
{
    return team & 0x3FFF;
}

void TeamResultData::Reset(std::uint32_t newSide)
{
    ResetCounters();
    for (PeriodRecord& period : periods)
    {
        period.Reset();
        for (StatsHeatMap& map : period.heatMaps)
            map.Clear();
    }
    for (PlayerResultData& player : players)
        player.Reset();
    ResetSide(newSide);
}

void TeamResultData::ResetSide(std::uint32_t newSide)
{
    side = newSide <= 2 ? newSide : 2;
    for (PeriodRecord& period : periods)
        period.Reset();
    for (std::int32_t& counter : counters)
        counter = 0;
    for (std::int32_t& value : tail)
        value = 0;
}

StatsMatchInfo::StatsMatchInfo()
{
    Reset();
}

void StatsMatchInfo::Reset()
{
    teams[0].Reset(0);
    teams[1].Reset(1);
    for (StatsUserInfo& user : users)
        user.Reset();
    valueA = -1;
    valueB = 65535;
    periodFlags = 0;
    matchByte = 0;
    valueC = 0;
    valueD = 2;
    valueE = 0;
    for (GoalRecord& goal : goals)
        goal = GoalRecord{};
    halfBytes[0] = halfBytes[1] = halfBytes[2] = 255;
    goalCount = 0;
    for (CardRecord& card : cards)
        card = CardRecord{};
    cardCount = 0;
    for (MemberChangeRecord& change : memberChanges)
        change = MemberChangeRecord{};
    memberChangeCount = 0;
    valueF = 2;
    sideValues[0] = sideValues[1] = 0;
}

void StatsMatchInfo::Copy(const StatsMatchInfo& source)
{
    if (&source == this)
        return;
    teams[0] = source.teams[0];
    teams[1] = source.teams[1];
    for (std::uint32_t i = 0; i < 24; ++i)
    {
        for (std::uint32_t v = 0; v < 4; ++v)
            users[i].values[v] = source.users[i].values[v];
        users[i].heatMap = source.users[i].heatMap;
    }
    valueA = source.valueA;
    valueB = source.valueB;
    periodFlags = source.periodFlags;
    matchByte = source.matchByte;
    valueC = source.valueC;
    valueD = source.valueD;
    valueE = source.valueE;
    for (std::uint32_t i = 0; i < kGoalCapacity; ++i)
        goals[i] = source.goals[i];
    for (std::uint32_t i = 0; i < 3; ++i)
        halfBytes[i] = source.halfBytes[i];
    goalCount = source.goalCount;
    for (std::uint32_t i = 0; i < kCardCapacity; ++i)
        cards[i] = source.cards[i];
    cardCount = source.cardCount;
    for (std::uint32_t i = 0; i < kMemberChangeCapacity; ++i)
        memberChanges[i] = source.memberChanges[i];
    memberChangeCount = source.memberChangeCount;
    valueF = source.valueF;
    sideValues[0] = source.sideValues[0];
    sideValues[1] = source.sideValues[1];
}

std::uint8_t StatsMatchInfo::AppendGoal(const GoalRecord& record)
{
    return Append(goals, goalCount, kGoalLimit, record);
}

std::uint8_t StatsMatchInfo::AppendCard(const CardRecord& record)
{
    return Append(cards, cardCount, kCardLimit, record);
}

std::uint8_t StatsMatchInfo::AppendMemberChange(const MemberChangeRecord& record)
{
    return Append(memberChanges, memberChangeCount, kMemberChangeCapacity, record);
}

void StatsMatchInfo::MarkPeriod(std::uint32_t period)
{
    if (period < 5)
        periodFlags = static_cast<std::uint8_t>(periodFlags | (1u << period));
}

std::uint32_t StatsMatchInfo::GetCurrentPeriod() const
{
    for (std::int32_t period = 4; period >= 0; --period)
        if ((periodFlags & (1u << period)) != 0)
            return static_cast<std::uint32_t>(period);
    return 5;
}

std::uint32_t StatsMatchInfo::GetGoals(std::uint32_t side, std::uint32_t period) const
{
    if (side > 1)
        return 0;
    std::uint32_t goalsInPeriod = 0;
    const std::uint32_t count = goalCount < kGoalCapacity ? goalCount : kGoalCapacity;
    for (std::uint32_t g = 0; g < count; ++g)
    {
        const GoalRecord& goal = goals[g];
        if (goal.side != static_cast<std::int32_t>(side))
            continue;
        if (period < 5 ? goal.period == static_cast<std::int32_t>(period) : goal.period >= 0 && goal.period <= 3)
            ++goalsInPeriod;
    }
    return goalsInPeriod < 255 ? goalsInPeriod : 255u;
}

bool MatchOutputStats::Create()
{
    if (g_instance.load(std::memory_order_acquire) != nullptr)
        return true;
    MatchOutputStats* instance = vorta::game::impl::NewOnHeap<MatchOutputStats>(kMatchHeap);
    if (instance == nullptr)
        return false;
    g_instance.store(instance, std::memory_order_release);
    return true;
}

bool MatchOutputStats::Destroy()
{
    MatchOutputStats* instance = g_instance.exchange(nullptr, std::memory_order_acq_rel);
    if (instance == nullptr)
        return false;
    vorta::heap::ScopedHeap scope(kMatchHeap);
    instance->~MatchOutputStats();
    vorta::heap::Free(kMatchHeap, instance);
    return true;
}

MatchOutputStats* MatchOutputStats::Get()
{
    return g_instance.load(std::memory_order_acquire);
}

void MatchOutputStats::SetStats(const StatsMatchInfo& source)
{
    m_lock.Lock();
    stats.Copy(source);
    m_lock.Unlock();
}
} // namespace output
} // namespace match
