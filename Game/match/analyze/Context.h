#pragma once
// What the match analysis reads in a tick, gathered once: the play state and tick, who is on the
// pitch, every player's movement, animation and information records, both sides' team-AI and
// line-up blocks, the ball, the match record and the pitch. The evaluations take it instead of
// reaching for the blocks themselves, so a test can hand them a state of its own.
#include <cstdint>

namespace match
{
namespace registry
{
struct AnimeInfo;
struct BallInfo;
struct MatchInfo;
struct OrderInfo;
struct PitchDimensions;
struct PlayerInfo;
struct PlayerMove;
struct RecordInfo;
struct TeamAIInfo;
} // namespace registry

namespace analyze
{
struct Context
{
    // Entry 0..21; null from 22 on.
    const registry::PlayerMove* GetPlayer(std::uint32_t player) const { return player < 22 ? players[player] : nullptr; }
    const registry::AnimeInfo* GetAnime(std::uint32_t player) const { return player < 22 ? anime[player] : nullptr; }
    const registry::PlayerInfo* GetInfo(std::uint32_t player) const { return player < 22 ? infos[player] : nullptr; }
    // Side 0 or 1; null otherwise.
    const registry::TeamAIInfo* GetTeamAI(std::uint32_t side) const { return side < 2 ? teams[side] : nullptr; }
    const registry::OrderInfo* GetOrder(std::uint32_t side) const { return side < 2 ? orders[side] : nullptr; }
    bool IsPresent(std::uint32_t player) const { return player < 22 && present != nullptr && present[player] != 0; }
    // The side's attack direction byte (+1 or -1); 0 without its block.
    std::int32_t AttackDirection(std::uint32_t side) const;

    // The read copies of this tick through the reference table (null where a block is missing);
    // the state and tick from MATCH/INFO.
    static Context FromTable();

    // 1 in open play.
    std::uint32_t state = 0;
    std::uint32_t tick = 0;
    // The side of the tick's event, 2 none.
    std::uint32_t eventSide = 2;
    // 22 presence flags.
    const std::uint8_t* present = nullptr;
    const registry::PlayerMove* players[22] = {};
    const registry::AnimeInfo* anime[22] = {};
    const registry::PlayerInfo* infos[22] = {};
    const registry::TeamAIInfo* teams[2] = {};
    const registry::OrderInfo* orders[2] = {};
    const registry::MatchInfo* match = nullptr;
    const registry::BallInfo* ball = nullptr;
    const registry::RecordInfo* record = nullptr;
    const registry::PitchDimensions* pitch = nullptr;
};
} // namespace analyze
} // namespace match
