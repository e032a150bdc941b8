#include "Game/match/registry/ClockSpeedUp.h"

#include "Game/match/registry/BlockReads.h"
#include "Game/match/registry/MatchClock.h"

namespace match
{
namespace
{
constexpr std::uint32_t kTeamFlag = 8; // the ninth state flag
constexpr std::uint32_t kSetPlayWait = 19;

// The set-play wait's factor by the kind record's kind and sub-kind (the match block's two codes).
std::uint32_t SetPlayFactor(std::int32_t first, std::int32_t second)
{
    switch (first)
    {
    case 3:
        return 4;
    case 4:
        if (second == 2)
            return 1;
        return second == 3 || second == 4 ? 3u : 0u;
    case 5:
        return second == 6 ? 4u : 3u;
    default:
        return 0;
    }
}
} // namespace

std::uint16_t GetClockSpeedUp()
{
    const registry::MatchInfo* info = registry::ReadMatchInfo();
    const registry::TeamAIInfo* home = registry::ReadTeamAI(0);
    const registry::TeamAIInfo* away = registry::ReadTeamAI(1);
    if (info == nullptr || home == nullptr || away == nullptr)
        return 0;
    std::uint32_t f = 0;
    const std::uint32_t phase = info->phase;
    const bool team = info->state.flags[kTeamFlag] != 0 && (home->pairs.HasEntries() || away->pairs.HasEntries());
    const float rateLimit = static_cast<float>(GetLogicFrameRate() * 360);
    const float half = GetHalfLength(phase == 5 || phase == 6);
    if (rateLimit > info->addedTime && info->clock > 0.0f && info->clock < half)
    {
        if (team)
            f = 3;
        else if ((phase == 1 || phase == 3 || phase == 5 || phase == 6) && info->state.setupStage == kSetPlayWait)
            f = SetPlayFactor(info->kindRecord.kind, info->kindRecord.subKind);
    }
    switch (phase)
    {
    case 1:
    case 5:
    case 6:
        return static_cast<std::uint16_t>(20 * f);
    case 3:
        return static_cast<std::uint16_t>(45 * f);
    default:
        return static_cast<std::uint16_t>(f);
    }
}
} // namespace match
