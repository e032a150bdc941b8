#pragma once
// The pitch as ordered lists: the players of each side sorted by a value (mostly their distance to a
// point), with every player's rank in his side's list.
#include "Game/match/math/MatchMath.h"

#include <cstdint>

namespace match
{
namespace analyze
{
struct SideEntry
{
    std::uint32_t player = 255; // 0..21, 255 for an empty entry
    float value = 0.0f;
};

// One list.
struct SideList
{
    std::uint32_t count = 0;
    SideEntry entries[11];

    void Reset() { *this = SideList(); }
};

struct SideLists
{
    static constexpr std::uint8_t kUnranked = 10;

    SideEntry entries[2][11];
    std::uint8_t counts[2] = {};
    std::uint8_t ranks[22] = {kUnranked, kUnranked, kUnranked, kUnranked, kUnranked, kUnranked, kUnranked, kUnranked,
                              kUnranked, kUnranked, kUnranked, kUnranked, kUnranked, kUnranked, kUnranked, kUnranked,
                              kUnranked, kUnranked, kUnranked, kUnranked, kUnranked, kUnranked};

    // Both sides empty, every rank 10.
    void Reset() { *this = SideLists(); }
    // Appends {player, value} to the player's side; false for an index above 21.
    bool Append(std::uint32_t player, float value);
    // Takes entry `from` out of the side's list and inserts it at `to`; then the ranks.
    void MoveEntry(std::uint32_t side, std::uint32_t from, std::uint32_t to);
    // Descending: each side's first count entries, largest value first. Ascending: the valid
    // entries of each side with entries, taken out, sorted smallest first and written back from slot
    // 0 (the counts are kept). Then the ranks.
    void Sort(bool descending);
    // Every rank 10, then rank[player of entry j] = j below each side's count.
    void RebuildRanks();
    // The rank of a player in his side's list; 10 when not listed (and for an index above 21).
    std::uint8_t RankOf(std::uint32_t player) const { return player < 22 ? ranks[player] : kUnranked; }

    // All 22 players by ground distance to the point, from their MOVE blocks, players the
    // MatchInfo block does not mark present at 10000; sorted by the flag.
    static SideLists& FromDistances(SideLists& out, const math::Vector3& point, bool descending);
    // The same from the positions and presence given.
    static SideLists& FromPositions(SideLists& out, const math::Vector3 (&positions)[22], const bool (&present)[22],
                                    const math::Vector3& point, bool descending);
};
} // namespace analyze
} // namespace match
