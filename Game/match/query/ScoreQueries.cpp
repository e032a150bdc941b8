#include "Game/match/query/ScoreQueries.h"

#include "Game/match/registry/BlockReads.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/ModeInfo.h"

namespace match
{
namespace
{
constexpr std::uint32_t kRestartList = 5;

const registry::ModeInfo* ReadMode()
{
    registry::RefTable* table = registry::Table();
    return table != nullptr ? table->mode.Get() : nullptr;
}

bool SecondLeg(const registry::ModeInfo* mode)
{
    return mode != nullptr && mode->IsSecondLeg();
}

std::int32_t FirstLeg(const registry::ModeInfo* mode, std::uint32_t side)
{
    return SecondLeg(mode) ? static_cast<std::int32_t>(mode->FirstLegGoals(side)) : 0;
}
} // namespace

std::uint32_t PeriodOfPhase(std::uint32_t phase)
{
    switch (phase)
    {
    case 1:
        return 0;
    case 3:
        return 1;
    case 5:
        return 2;
    case 6:
        return 3;
    case 8:
        return 4;
    default:
        return 5;
    }
}

std::uint32_t MatchMinute()
{
    const registry::MatchInfo* info = registry::ReadMatchInfo();
    if (info == nullptr)
        return 0;
    std::uint32_t minutes = 0;
    std::uint32_t seconds = 0;
    FormatClock(info->clock, minutes, seconds);
    return minutes;
}

bool InMinuteWindow(std::uint32_t period, std::uint32_t firstMinute, std::uint32_t lastMinute)
{
    const registry::MatchInfo* info = registry::ReadMatchInfo();
    if (info == nullptr)
        return false;
    if (period != 5 && period != PeriodOfPhase(info->phase))
        return false;
    const std::uint32_t minute = MatchMinute();
    return minute >= firstMinute && minute <= lastMinute;
}

std::int32_t TicksSinceRestartIfFresh(const registry::RecordInfo& record, const registry::MatchInfo& info)
{
    if (info.situation != 1 || record.GetEventCount(kRestartList) == 0)
        return -1;
    const registry::RecordEvent& restart = record.GetEvent(kRestartList, 0);
    if (restart.IsEmpty() || restart.data[6] != 1)
        return -1;
    return static_cast<std::int32_t>(info.progressWords[0]);
}

std::uint32_t Goals(std::uint32_t side, std::uint32_t period)
{
    const registry::RecordInfo* record = registry::ReadRecordInfo();
    return record != nullptr ? record->GetTeamRecords().GetGoals(side, period) : 0u;
}

std::uint32_t GoalsWithFirstLeg(std::uint32_t side)
{
    if (side > 1)
        return 0;
    return Goals(side, 5) + static_cast<std::uint32_t>(FirstLeg(ReadMode(), side));
}

std::int32_t GoalDifference(std::uint32_t side, std::uint32_t period, std::int32_t bonus)
{
    if (side > 1)
        return 0;
    return static_cast<std::int32_t>(Goals(side, period)) + bonus - static_cast<std::int32_t>(Goals(1 - side, period));
}

std::int32_t AggregateDifference(std::uint32_t side, std::int32_t bonus, std::int32_t* awayResult)
{
    if (awayResult != nullptr)
        *awayResult = 0;
    if (side > 1)
        return 0;
    const registry::ModeInfo* mode = ReadMode();
    std::int32_t now[2] = {static_cast<std::int32_t>(Goals(0, 5)), static_cast<std::int32_t>(Goals(1, 5))};
    const std::int32_t first[2] = {FirstLeg(mode, 0), FirstLeg(mode, 1)};
    now[side] += bonus;
    const std::uint32_t other = 1 - side;
    const std::int32_t difference = (first[side] + now[side]) - (first[other] + now[other]);
    if (awayResult != nullptr && SecondLeg(mode) && difference == 0 && mode->competition.AwayGoalsRule() == 1)
    {
        std::int32_t weight[2];
        weight[0] = now[0] + 2 * first[0];
        weight[1] = first[1] + 2 * now[1];
        // Without the extra-time rule an away goal in extra time counts once.
        if (mode->competition.ExtraTimeAwayGoals() != 1)
            weight[1] -= static_cast<std::int32_t>(Goals(1, 2) + Goals(1, 3));
        *awayResult = weight[side] - weight[other];
    }
    return difference;
}

std::uint32_t ScoreStateOf(std::uint32_t side, std::uint32_t kind, std::int32_t bonus)
{
    if (side > 1)
        return kScoreNone;
    if (kind == 0)
    {
        const std::int32_t d = GoalDifference(side, 5, bonus);
        return d > 0 ? kScoreAhead : (d < 0 ? kScoreBehind : kScoreLevel);
    }
    if (kind == 1)
    {
        std::int32_t away = 0;
        const std::int32_t d = AggregateDifference(side, bonus, &away);
        if (d > 0 || (d == 0 && away > 0))
            return kScoreAhead;
        if (d < 0 || away < 0)
            return kScoreBehind;
        return kScoreLevel;
    }
    return kScoreNone;
}
} // namespace match
