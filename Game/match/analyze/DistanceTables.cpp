#include "Game/match/analyze/DistanceTables.h"

#include <cmath>

namespace match
{
namespace ai
{
float FieldAnalysis::GetOwnReverseAngle(std::int8_t key, std::uint32_t player) const
{
    return player < 22 ? math::WrapHeading(angles[TableOf(key)][player] + 180.0f) : 0.0f;
}

float FieldAnalysis::GetRankedPlayerDistance(std::int32_t key, std::uint32_t player) const
{
    return player < 22 ? std::sqrt(distances[TableOf(key)][player]) : 0.0f;
}

float FieldAnalysis::GetAttackHeading(std::uint32_t player) const
{
    if (player > 21)
        return 0.0f;
    // The goal a side attacks is the own goal of the opposite direction.
    const std::int8_t direction = sideDirection[player > 10 ? 1 : 0];
    return GetOwnReverseAngle(static_cast<std::int8_t>(-direction), player);
}
} // namespace ai

namespace analyze
{
float DistanceTables::ValueOf(const SideLists& lists, std::uint32_t player)
{
    if (player > 21)
        return 0.0f;
    const std::uint32_t side = player > 10 ? 1 : 0;
    const std::uint8_t rank = lists.RankOf(player);
    if (rank >= lists.counts[side] || rank >= 11 || lists.entries[side][rank].player != player)
        return 0.0f;
    return lists.entries[side][rank].value;
}
} // namespace analyze
} // namespace match
