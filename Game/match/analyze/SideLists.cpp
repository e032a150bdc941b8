#include "Game/match/analyze/SideLists.h"

#include "Game/match/registry/MatchInfo.h"
#include "Game/match/registry/RefTable.h"

#include <algorithm>

namespace match
{
namespace analyze
{
bool SideLists::Append(std::uint32_t player, float value)
{
    if (player > 21)
        return false;
    const std::uint32_t side = player > 10 ? 1 : 0;
    if (counts[side] >= 11)
        return false;
    entries[side][counts[side]++] = {player, value};
    return true;
}

void SideLists::MoveEntry(std::uint32_t side, std::uint32_t from, std::uint32_t to)
{
    if (side > 1 || from > 10 || to > 10)
        return;
    SideEntry* list = entries[side];
    const SideEntry moved = list[from];
    if (from < to)
        std::copy(list + from + 1, list + to + 1, list + from);
    else
        std::copy_backward(list + to, list + from, list + from + 1);
    list[to] = moved;
    RebuildRanks();
}

void SideLists::Sort(bool descending)
{
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        SideEntry* list = entries[side];
        if (descending)
        {
            const std::uint32_t count = counts[side] < 11 ? counts[side] : 11;
            std::stable_sort(list, list + count, [](const SideEntry& a, const SideEntry& b) { return a.value > b.value; });
            continue;
        }
        if (counts[side] == 0)
            continue;
        SideEntry taken[11];
        std::uint32_t n = 0;
        for (std::uint32_t slot = 0; slot < 11; ++slot)
            if (list[slot].player <= 21)
                taken[n++] = list[slot];
        for (std::uint32_t slot = 0; slot < 11; ++slot)
            list[slot] = SideEntry{};
        // Equal values keep their slot order, which the lists' users do not rely on.
        std::stable_sort(taken, taken + n, [](const SideEntry& a, const SideEntry& b) { return a.value < b.value; });
        std::copy(taken, taken + n, list);
    }
    RebuildRanks();
}

void SideLists::RebuildRanks()
{
    for (std::uint8_t& rank : ranks)
        rank = kUnranked;
    for (std::uint32_t side = 0; side < 2; ++side)
        for (std::uint32_t j = 0; j < counts[side] && j < 11; ++j)
        {
            const std::uint32_t player = entries[side][j].player;
            if (player < 22)
                ranks[player] = static_cast<std::uint8_t>(j);
        }
}

SideLists& SideLists::FromPositions(SideLists& out, const math::Vector3 (&positions)[22], const bool (&present)[22],
                                    const math::Vector3& point, bool descending)
{
    out = SideLists();
    for (std::uint32_t player = 0; player < 22; ++player)
        out.Append(player, present[player] ? math::DistanceXZ(positions[player], point) : 10000.0f);
    out.Sort(descending);
    return out;
}

SideLists& SideLists::FromDistances(SideLists& out, const math::Vector3& point, bool descending)
{
    math::Vector3 positions[22];
    bool present[22] = {};
    const registry::RefTable* table = registry::RefTable::GetInstance();
    const registry::MatchInfo* info = table != nullptr ? table->matchInfo.GetCached() : nullptr;
    for (std::uint32_t player = 0; player < 22; ++player)
    {
        const registry::PlayerMove* move = table != nullptr ? table->GetPlayerMove(player) : nullptr;
        if (move != nullptr)
            positions[player] = move->position;
        present[player] = info != nullptr && move != nullptr && info->IsPlayerActive(player);
    }
    return FromPositions(out, positions, present, point, descending);
}
} // namespace analyze
} // namespace match
