#include "Game/match/query/Zones.h"

#include "Game/match/math/FixedPoint.h"
#include "Game/match/math/Geometry.h"
#include "Game/match/registry/BlockReads.h"
#include "Game/seam/TeamAI.h"

#include <cmath>
#include <cstring>

namespace match
{
namespace
{
const registry::PitchDimensions* Dimensions()
{
    const registry::FieldInfo* field = registry::ReadFieldInfo();
    return field != nullptr ? &field->dimensions : nullptr;
}

constexpr std::uint32_t kRestartList = 5;
} // namespace

std::int32_t DepthClassOf(const ai::Context& context, float direction, float x, float z, bool flag)
{
    const registry::PitchDimensions* d = Dimensions();
    return d != nullptr ? registry::FieldInfo::DepthClass(*d, context, direction, x, z, flag) : 0;
}

std::int32_t LaneOfSide(const ai::Context&, float direction, float z)
{
    const registry::PitchDimensions* d = Dimensions();
    return d != nullptr ? registry::FieldInfo::LaneOf(*d, direction, z) : 0;
}

std::int32_t ThirdOfSide(const ai::Context&, float direction, float x)
{
    const registry::PitchDimensions* d = Dimensions();
    return d != nullptr ? registry::FieldInfo::ThirdOf(*d, direction, x) : 1;
}

std::int32_t ClassOfCount(std::int32_t n)
{
    if (n < 4)
        return 0;
    if (n <= 7)
        return 1;
    if (n <= 9)
        return 2;
    return n == 10 ? 3 : 4;
}

std::int32_t FieldZoneOfX(const float& x, float direction)
{
    const float f = x * direction;
    if (f <= -28.0f)
        return 2;
    return f >= 22.0f ? 0 : 1;
}

std::int32_t LaneOfZ(const math::Vector3& point, float direction)
{
    const registry::PitchDimensions* d = Dimensions();
    const float width = d != nullptr ? d->halfWidth : registry::PitchDimensions().halfWidth;
    if (std::fabs(point.z) < width / 3.0f + 5.0f)
        return 0;
    return direction == math::Sign(point.z) ? 2 : 1;
}

bool IsInsidePitch(const math::Vector3& point)
{
    const registry::PitchDimensions* d = Dimensions();
    return d != nullptr && std::fabs(point.x) <= d->halfLength && std::fabs(point.z) <= d->halfWidth;
}

bool IsInOwnPenaltyArea(const math::Vector3& point, std::uint32_t side)
{
    const registry::PitchDimensions* d = Dimensions();
    if (d == nullptr)
        return false;
    const float ax = std::fabs(point.x);
    if (std::fabs(point.z) > d->penaltyAreaHalfWidth || ax < d->penaltyAreaLine || ax > d->halfLength)
        return false;
    const float direction = registry::AttackDirectionOf(side);
    if (direction == 1.0f)
        return point.x < 0.0f;
    return direction == -1.0f && point.x >= 0.0f;
}

bool IsPlayerInOwnPenaltyArea(std::uint32_t player, std::uint32_t side)
{
    math::Vector3 position;
    return player <= 21 && registry::ReadPlayerPosition(player, position) && IsInOwnPenaltyArea(position, side);
}

bool IsCrossingRestart(const math::Vector3& point, std::int32_t restartKind, std::uint32_t side)
{
    if (restartKind == 4)
        return true;
    if (restartKind != 5)
        return false;
    const registry::PitchDimensions* d = Dimensions();
    if (d == nullptr)
        return false;
    const float f = registry::AttackDirectionOf(side) * point.x;
    return f >= 0.0f && f >= d->penaltyAreaLine && std::fabs(point.z) >= d->penaltyAreaHalfWidth;
}

bool IsCurrentRestartCrossing(const ai::Context&, bool fromRecord)
{
    if (fromRecord)
    {
        const registry::RecordInfo* record = registry::ReadRecordInfo();
        if (record == nullptr || record->GetEventCount(kRestartList) == 0)
            return false;
        // The restart data: the side, the kind, then the compact position.
        const registry::RecordEvent& entry = record->GetEvent(kRestartList, 0);
        math::Fixed16 position;
        std::memcpy(static_cast<void*>(&position), &entry.data[2], sizeof position);
        return IsCrossingRestart(math::Vector3FromFixed(position), static_cast<std::int32_t>(entry.data[1]),
                                 entry.data[0]);
    }
    const registry::MatchInfo* info = registry::ReadMatchInfo();
    if (info == nullptr || info->situation == 1)
        return false;
    const registry::MatchInfo::KindRecord& restart = info->kindRecord;
    return IsCrossingRestart(restart.firstPoint, restart.kind, static_cast<std::uint32_t>(restart.side));
}

bool IsBeyondBy(float line, float x, float direction, float margin)
{
    return direction * (x - line) > margin;
}

bool IsBeyondByRef(const float& line, const float& x, float direction, float margin)
{
    return IsBeyondBy(line, x, direction, margin);
}

bool IsInOwnHalf(std::uint32_t player, float x)
{
    const float direction = registry::AttackDirectionOf(registry::SideOfPlayer(player));
    if (direction == 1.0f)
        return x <= 0.0f;
    return direction == -1.0f && x >= 0.0f;
}

bool IsPlayerInOwnHalf(std::uint32_t player)
{
    math::Vector3 position;
    return registry::ReadPlayerPosition(player, position) && IsInOwnHalf(player, position.x);
}

bool IsBallInAttackingHalf(std::uint32_t side)
{
    const registry::BallInfo* ball = registry::ReadBallInfo();
    return ball != nullptr && registry::AttackDirectionOf(side) * ball->position.x > 0.0f;
}

bool IsPlayerBeyondSideLine(const ai::Context& context, std::uint32_t player, float margin)
{
    math::Vector3 position;
    if (!registry::ReadPlayerPosition(player, position))
        return false;
    const std::uint32_t side = registry::SideOfPlayer(player);
    const float d = registry::AttackDirectionOf(side);
    const float line = context.Line(1 - side, 4);
    return d * position.x > d * (line + d * margin);
}

float AttackHeading(float direction)
{
    return direction == -1.0f ? 270.0f : 90.0f;
}

float DefendHeading(float direction)
{
    return direction == -1.0f ? 90.0f : 270.0f;
}

math::Vector3 OwnGoalPoint(std::uint32_t side)
{
    const registry::PitchDimensions* d = Dimensions();
    const float length = d != nullptr ? d->halfLength : 0.0f;
    return {-registry::AttackDirectionOf(side) * length, 0.0f, 0.0f};
}

float SideLineFront(const ai::Context& context, std::uint32_t side)
{
    const float d = registry::AttackDirectionOf(side);
    const registry::MatchInfo* info = registry::ReadMatchInfo();
    const registry::TeamAIInfo* team = registry::ReadTeamAI(side);
    float largest = 0.0f;
    float smallest = 200.0f;
    for (std::uint32_t slot = 0; slot < 11 && side < 2; ++slot)
    {
        const std::uint32_t player = side * 11 + slot;
        math::Vector3 position;
        if (info == nullptr || team == nullptr || !info->IsPlayerActive(player) || team->analysis.states[slot] != 1 ||
            !registry::ReadPlayerPosition(player, position))
            continue;
        largest = position.x > largest ? position.x : largest;
        smallest = position.x < smallest ? position.x : smallest;
    }
    const float mid = largest + (smallest - largest) / 2.0f;
    const float g = context.Line(side, 3) + d * 6.0f;
    return d * g < d * mid ? mid : g;
}

std::int32_t ZoneAgainstLines(const ai::Context& context, std::uint32_t side, const math::Vector3& point,
                              std::int32_t kind)
{
    const float d = registry::AttackDirectionOf(side);
    const std::uint32_t other = side == 0 ? 1 : 0;
    const float x = point.x;
    float e = kind == 0 ? -2.0f : (kind == 1 || kind == 2 ? 2.0f : 0.0f);
    const float mid = context.Line(other, 3) + (context.Line(other, 2) - context.Line(other, 3)) / 2.0f;
    if (d * (mid + d * e) < d * x)
        return 0;
    if (kind == 2 || kind == 3)
        e = -2.0f;
    else if (kind == 4)
        e = 2.0f;
    if (!(d * (context.Line(side, 3) + d * e) < d * x))
        return 4;
    if (kind == 1 || kind == 3)
        e = 2.0f;
    else if (kind == 2)
        e = -2.0f;
    const registry::PitchDimensions* dims = Dimensions();
    const float Q = dims != nullptr ? dims->penaltyAreaHalfWidth : registry::PitchDimensions().penaltyAreaHalfWidth;
    if (Q + e < std::fabs(point.z))
        return 2;
    if (kind == 1)
        e = -2.0f;
    else if (kind == 3)
        e = 2.0f;
    return IsBeyondBy(SideLineFront(context, side), x, d, e) ? 1 : 3;
}

void ClampToPitch(const registry::PitchDimensions& d, math::Vector3& point, float marginX, float marginZ)
{
    const float limitX = d.halfLength + marginX;
    const float limitZ = d.halfWidth + marginZ;
    if (std::fabs(point.x) > limitX)
        point.x = math::Sign(point.x) * limitX;
    if (std::fabs(point.z) > limitZ)
        point.z = math::Sign(point.z) * limitZ;
}

void ClampToPitchAlong(const registry::PitchDimensions& d, math::Vector3& point, const math::Vector3& origin,
                       float marginX, float marginZ)
{
    const float limitX = d.halfLength + marginX;
    if (std::fabs(point.x) > limitX)
    {
        const float x = math::Sign(point.x) * limitX;
        const float reach = std::fabs(point.z) + 10.0f;
        math::Vector3 hit;
        if (math::SegmentIntersection(hit, origin, point, {x, 0.0f, -reach}, {x, 0.0f, reach}))
            point = hit;
        else
            point.x = x;
    }
    const float limitZ = d.halfWidth + marginZ;
    if (std::fabs(point.z) > limitZ)
    {
        const float z = math::Sign(point.z) * limitZ;
        const float reach = std::fabs(point.x) + 10.0f;
        math::Vector3 hit;
        if (math::SegmentIntersection(hit, origin, point, {-reach, 0.0f, z}, {reach, 0.0f, z}))
            point = hit;
        else
            point.z = z;
    }
}
} // namespace match
