#pragma once
// The distance tables of the match analysis: who stands nearest to whom and to the ball, the
// heading from every player to every other, and, per attack direction, every player's heading and
// distance to the goals. The analysis rewrites them every tick; the cursor rules, the duels and the
// shot and pass evaluations read them.
#include "Game/match/analyze/SideLists.h"

#include <cstdint>

namespace match
{
namespace ai
{
// Per attack direction k (+1 or -1, the "own goal" key: the goal at x = -k L), every player's heading
// from that goal and his squared distance to it. The analysis keeps each side's attack direction
// beside them so that a player's heading towards the goal he attacks can be answered.
struct FieldAnalysis
{
    // Index 0 for k > 0, 1 otherwise.
    static std::uint32_t TableOf(std::int32_t key) { return key > 0 ? 0 : 1; }

    // The heading from the player towards the goal at x = -k L: the stored heading + 180, wrapped.
    float GetOwnReverseAngle(std::int8_t key, std::uint32_t player) const;
    // His distance to that goal (the root of the stored square); 0 above 21.
    float GetRankedPlayerDistance(std::int32_t key, std::uint32_t player) const;
    // The heading from the player towards the goal his side attacks; 0 above 21.
    float GetAttackHeading(std::uint32_t player) const;

    float angles[2][22] = {};
    float distances[2][22] = {};
    std::int8_t sideDirection[2] = {1, -1};
};
} // namespace ai

namespace analyze
{
struct DistanceTables
{
    static constexpr std::uint32_t kBlockWords = 32;

    // Every side list empty, every float and area 0.
    void Reset() { *this = DistanceTables(); }

    // Side-selected views: the first answer for a side byte of 1, the second for any other.
    float GetHeaderOwn(std::int8_t side) const { return side == 1 ? header[0] : header[1]; }
    float GetHeaderOther(std::int8_t side) const { return side == 1 ? header[1] : header[0]; }
    float GetHeaderOwnB(std::int8_t side) const { return side == 1 ? header[2] : header[4]; }
    float GetHeaderOwnC(std::int8_t side) const { return side == 1 ? header[3] : header[5]; }
    float GetHeaderOtherB(std::int8_t side) const { return side == 1 ? header[4] : header[2]; }
    float GetHeaderOtherC(std::int8_t side) const { return side == 1 ? header[5] : header[3]; }
    const SideLists& GetListsOwn(std::int8_t side) const { return side == 1 ? listsA : listsC; }
    const SideLists& GetListsOther(std::int8_t side) const { return side == 1 ? listsC : listsA; }
    const SideLists& GetListsOwnB(std::int8_t side) const { return side == 1 ? listsB : listsD; }
    const SideLists& GetListsOtherB(std::int8_t side) const { return side == 1 ? listsD : listsB; }
    const std::uint32_t* GetBlockOwn(std::int8_t side) const { return side == 1 ? block1 : block2; }
    const std::uint32_t* GetBlockOther(std::int8_t side) const { return side == 1 ? block2 : block1; }

    // The value a side list holds for the player; 0 when he is not listed or above 21.
    static float ValueOf(const SideLists& lists, std::uint32_t player);

    float header[6] = {};
    SideLists listsA;
    SideLists listsB;
    std::uint32_t block1[kBlockWords] = {};
    SideLists listsC;
    SideLists listsD;
    std::uint32_t block2[kBlockWords] = {};
    SideLists listsE;
    SideLists listsF;
    // Per player the others by squared distance to him (the relation values).
    SideLists players[22];
    // [from][to]: the heading from one player to another.
    float pairHeadings[22][22] = {};
    // The players by squared distance to the ball (lists G).
    SideLists ball;
    std::uint32_t block3[kBlockWords] = {};
};
} // namespace analyze
} // namespace match
