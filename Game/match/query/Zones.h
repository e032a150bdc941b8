#pragma once
// Pitch zones and attack-direction helpers over the FIELD block's dimensions, the TEAMAI blocks'
// attack directions (+1 or -1) and the caller's AI context.
#include "Game/match/math/MatchMath.h"
#include "Game/match/registry/FieldInfo.h"

#include <cstdint>

namespace match
{
namespace ai
{
struct Context;
} // namespace ai

// The FIELD block's zone functions on the reference table's FIELD block (0 without it).
std::int32_t DepthClassOf(const ai::Context& context, float direction, float x, float z, bool flag);
std::int32_t LaneOfSide(const ai::Context& context, float direction, float z);
std::int32_t ThirdOfSide(const ai::Context& context, float direction, float x);
// 0 for n < 4, 1 for 4..7, 2 for 8 and 9, 3 for 10, 4 above.
std::int32_t ClassOfCount(std::int32_t n);
// 2 deep in the own half (x d <= -28), 0 far forward (x d >= 22), else 1.
std::int32_t FieldZoneOfX(const float& x, float direction);
// 0 the central lane (|z| < W / 3 + 5), 2 the wing the side faces, else 1.
std::int32_t LaneOfZ(const math::Vector3& point, float direction);
bool IsInsidePitch(const math::Vector3& point);
bool IsInOwnPenaltyArea(const math::Vector3& point, std::uint32_t side);
bool IsPlayerInOwnPenaltyArea(std::uint32_t player, std::uint32_t side);
// Corner kicks, and free kicks from wide of the box in the side's attacking end.
bool IsCrossingRestart(const math::Vector3& point, std::int32_t restartKind, std::uint32_t side);
// The current restart, from the newest restart event of the record block or from MatchInfo.
bool IsCurrentRestartCrossing(const ai::Context& context, bool fromRecord);

// d (x - a) > m.
bool IsBeyondBy(float line, float x, float direction, float margin);
bool IsBeyondByRef(const float& line, const float& x, float direction, float margin);
bool IsInOwnHalf(std::uint32_t player, float x);
bool IsPlayerInOwnHalf(std::uint32_t player);
bool IsBallInAttackingHalf(std::uint32_t side);
bool IsPlayerBeyondSideLine(const ai::Context& context, std::uint32_t player, float margin);
float AttackHeading(float direction);
float DefendHeading(float direction);
// (-d L, 0, 0).
math::Vector3 OwnGoalPoint(std::uint32_t side);
float SideLineFront(const ai::Context& context, std::uint32_t side);
std::int32_t ZoneAgainstLines(const ai::Context& context, std::uint32_t side, const math::Vector3& point,
                              std::int32_t kind);

// |x| limited to L + margin x and |z| to W + margin z, signs kept.
void ClampToPitch(const registry::PitchDimensions& d, math::Vector3& point, float marginX, float marginZ);
// Beyond the limits the point slides back along the line from the origin.
void ClampToPitchAlong(const registry::PitchDimensions& d, math::Vector3& point, const math::Vector3& origin,
                       float marginX, float marginZ);
} // namespace match
