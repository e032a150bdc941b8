#pragma once
// The score and clock questions the commentary conditions, the crowd-sound scripts and the
// analysis ask many times a tick: goals in a period, whether a side leads, trails or is level in
// this match or over both legs, which period is played and whether the clock lies in a window of
// minutes. Goals come from the record block's statistics, the legs from the MODE block, phase and
// clock from the MatchInfo block, all through the reference table. Side 2 (none) gets each
// query's neutral answer.
#include <cstdint>

namespace match
{
namespace registry
{
struct MatchInfo;
struct RecordInfo;
} // namespace registry

// Score states: 0 ahead, 1 behind, 2 level, 3 no answer.
enum ScoreState : std::uint32_t
{
    kScoreAhead = 0,
    kScoreBehind = 1,
    kScoreLevel = 2,
    kScoreNone = 3,
};

// 0..4 for phases 1, 3, 5, 6 and 8; 5 for every other phase.
std::uint32_t PeriodOfPhase(std::uint32_t phase);
// Whole minutes of the MatchInfo clock; 0 without the block.
std::uint32_t MatchMinute();
// Period 5 means any.
bool InMinuteWindow(std::uint32_t period, std::uint32_t firstMinute, std::uint32_t lastMinute);
// Ticks since the last restart while the ball is in play right after a fresh restart; else -1.
std::int32_t TicksSinceRestartIfFresh(const registry::RecordInfo& record, const registry::MatchInfo& info);

std::uint32_t Goals(std::uint32_t side, std::uint32_t period);
std::uint32_t GoalsWithFirstLeg(std::uint32_t side);
std::int32_t GoalDifference(std::uint32_t side, std::uint32_t period, std::int32_t bonus);
// With `awayResult`, the away-goals difference of a level second leg (0 otherwise).
std::int32_t AggregateDifference(std::uint32_t side, std::int32_t bonus, std::int32_t* awayResult = nullptr);
// Kind 0 this match, 1 over both legs.
std::uint32_t ScoreStateOf(std::uint32_t side, std::uint32_t kind, std::int32_t bonus);
} // namespace match
