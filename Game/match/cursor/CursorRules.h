#pragma once
// Small reads the cursor rules share: a player's side, slot, place, facing, animation and movement
// kind from this tick's published blocks, and the pitch class of a point.
#include "Game/match/registry/BlockReads.h"
#include "Game/match/registry/FieldInfo.h"
#include "Game/match/registry/PlayerMove.h"
#include "Game/match/registry/TeamAIInfo.h"

#include <cstdint>

namespace match
{
namespace cursor
{
inline std::uint32_t SideOf(std::uint32_t player)
{
    return player > 10 ? 1 : 0;
}
inline std::uint32_t SlotOf(std::uint32_t player)
{
    return player <= 21 ? player % 11 : 0;
}
inline bool IsPlayer(std::uint32_t player)
{
    return player <= 21;
}
// The MOVE position; the centre spot without a block.
inline math::Vector3 PositionOf(std::uint32_t player)
{
    math::Vector3 at;
    registry::ReadPlayerPosition(player, at);
    return at;
}
inline float FacingOf(std::uint32_t player)
{
    const registry::PlayerMove* move = player <= 21 ? registry::ReadMove(player) : nullptr;
    return move != nullptr ? move->heading : 0.0f;
}
// The movement kind of the action layer; its low byte is the kind byte the rules test for 5.
inline std::int32_t MoveKindOf(std::uint32_t player)
{
    const registry::PlayerMove* move = player <= 21 ? registry::ReadMove(player) : nullptr;
    return move != nullptr ? move->moveKind : 0;
}
inline bool MoveKindByteIs(std::uint32_t player, std::int32_t value)
{
    return IsPlayer(player) && (MoveKindOf(player) & 0xFF) == value;
}
// The animation kind now playing; -1 without an animation block.
inline std::int32_t AnimeKindOf(std::uint32_t player)
{
    const registry::AnimeInfo* anime = player <= 21 ? registry::ReadAnime(player) : nullptr;
    return anime != nullptr ? anime->kind : -1;
}
inline registry::PitchDimensions Dimensions()
{
    const registry::FieldInfo* field = registry::ReadFieldInfo();
    return field != nullptr ? field->dimensions : registry::PitchDimensions();
}
inline std::uint32_t ClassOf(const math::Vector3& point, std::int8_t direction)
{
    return registry::FieldInfo::ClassifyPosition(Dimensions(), point.x, point.z, direction);
}
// The side's attack direction (+1 or -1) from its TEAMAI block; +1 for side 0 without one.
inline std::int8_t AttackDirectionOf(std::uint32_t side)
{
    const registry::TeamAIInfo* team = registry::ReadTeamAI(side);
    if (team != nullptr)
        return team->attackDirection;
    return side == 0 ? 1 : -1;
}
// The heading opposite the player's side's attack heading: towards the goal he defends.
inline float ReverseAttackHeadingOf(std::uint32_t player)
{
    const registry::TeamAIInfo* team = registry::ReadTeamAI(SideOf(player));
    const float attack = team != nullptr ? team->attackReference : (SideOf(player) == 0 ? 90.0f : 270.0f);
    return math::WrapHeading(attack + 180.0f);
}
} // namespace cursor
} // namespace match
