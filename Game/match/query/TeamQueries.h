#pragma once
// The small questions team concepts, action selectors, the player AI and the conditions ask many
// times per tick: the goalkeeper of a side, the player of a recent event, a player's position
// group and code, his abilities and play styles. They read the blocks' read copies through the
// reference table; player indices 0..21, 255 none.
#include "Game/match/registry/CursorInfo.h"
#include "Game/seam/Players.h"

#include <cstdint>

namespace match
{
namespace ai
{
struct Context;
} // namespace ai
namespace registry
{
struct MatchInfo;
struct OrderInfo;
struct PlayerInfo;
struct TeamAIInfo;
} // namespace registry

// n = 0: the analysis's current holder; n > 0: the keeper of the n-th most recent ball keep.
std::uint32_t GetRecentEventPlayerIndex(const ai::Context& context, std::uint32_t n);
bool IsRecentEventPlayer(const ai::Context& context, std::uint32_t player, std::uint32_t n);
// The first active slot whose analysed position group is 0 (the goalkeeper); 255 when none.
std::uint32_t FindFirstActiveSlot(std::uint32_t side, const registry::MatchInfo* info, const registry::TeamAIInfo* team);
std::uint32_t GetFirstActivePlayerIndex(std::uint32_t side);
bool IsActiveKeeper(std::uint32_t player);
// The analysed position group of the player's slot; 10 above 21.
std::uint32_t GetPositionGroup(std::uint32_t player);
// The group refined into codes 0..13 (left or right by the slot's analysed point).
std::uint32_t GetPositionCode(std::uint32_t player);
// Ability 23 counts only in the game modes that use it (99 in the others).
std::uint32_t GetMemberAbility(const ai::Context& context, std::uint32_t player, std::uint32_t ability);
std::uint32_t GetPlayerInfoAbility(const registry::PlayerInfo& info, std::uint32_t ability);
std::uint32_t GetPlayerAbility(const ai::Context& context, std::uint32_t player, std::uint32_t ability);
std::uint32_t GetSideSlotAbility(std::uint32_t side, std::uint32_t slot, std::uint32_t ability);
bool HasPlayStyle(std::uint32_t player, std::uint32_t bit, const registry::OrderInfo* order);
// The style is also one of his analysed position group's.
bool HasPlayStyleForGroup(std::uint32_t player, std::uint32_t bit, const registry::OrderInfo* order,
                          const registry::TeamAIInfo* team);
// The first player of the side whose INFO block's lead flag is set with that kind (4 any kind).
std::uint32_t FindInfoPlayer(std::uint32_t side, std::int32_t kind);
std::uint32_t GetShapeGroupCount(std::uint32_t side, std::uint32_t group);
bool IsKindOneOrThree(std::int32_t kind);
float SideSign(std::uint32_t side);
std::int32_t NextNumberOrDefault(std::int32_t n);
std::uint32_t CountActiveOfSide(const registry::MatchInfo& info, std::uint32_t side);
bool HasSlotAction61(std::uint32_t side);
std::uint32_t FindSlotWithAction60(std::uint32_t side);
// The player of the other side marking this one (current action 56 with him as slot target).
std::uint32_t FindMarkerOf(std::uint32_t player);
// The active slot (10 down to 0, the first keeping a tie) whose member rates highest for the kind.
std::uint32_t FindBestMemberFor(std::int32_t kind, std::uint32_t side, std::uint32_t excludedSlot);
std::int32_t GetRoleSuitability(const ai::Context& context, std::uint32_t player);
std::uint8_t AverageRoleSuitability(const ai::Context& context, std::uint32_t a, std::uint32_t b);
std::uint32_t MemberToFieldSlotOfSide(std::uint32_t side, std::uint32_t member);
bool IsMemberOnPitch(std::uint32_t side, std::uint32_t member);
// A small table: 1, -1 or 0 by flag, kind 0..4 and type.
std::int32_t DecideByKind(bool flag, std::int32_t kind, std::int32_t type);
// A rating over the side's team-shape record and a value, from the rating object given.
using ShapeRating = std::int32_t (*)(const TeamShape& shape, std::int32_t value);
std::int32_t ForwardShapeRating(std::uint32_t player, ShapeRating rating, std::int32_t value);
// Play state 2 with stoppage cause 5 and the foul record's second word 1: its second flag.
bool IsSituationTwoSpecial(const registry::MatchInfo& info);
// Online: the entry of the player is ours; offline: any entry has him.
bool IsOnlineLocalCharacter(const CharacterEntry (&table)[kCharacterEntries], std::uint32_t player);
bool CompareAbsDescending(const float& a, const float& b);
// Records ordered by their third 32-bit float.
bool CompareThirdWordAscending(const float (&a)[3], const float (&b)[3]);
} // namespace match
