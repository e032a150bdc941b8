#include "Game/match/registry/FieldInfo.h"

#include "Game/match/registry/RefTable.h"
#include "Game/seam/TeamAI.h"

#include <cmath>

namespace match
{
namespace registry
{
namespace
{
// 0 at or below lo, 1 at or above hi, linear between.
float InverseLerp(float v, float lo, float hi)
{
    return math::InverseLerpClamped(v, lo, hi);
}

// 1 at or below lo, 0 at or above hi, linear between.
float Step(float v, float lo, float hi)
{
    return math::LinearStep(v, lo, hi);
}

float RectangleWeight(float ax, float az, float x0, float x1, float z0, float z1, float m)
{
    if (ax > x0 && ax < x1 && az > z0 && az < z1)
        return 1.0f;
    if (ax < x0 - m || ax > x1 + m || az < z0 - m || az > z1 + m)
        return 0.0f;
    if (az >= z0 && az <= z1)
    {
        if (ax < x0)
            return InverseLerp(ax, x0 - m, x0);
        if (ax > x1)
            return Step(ax, x1, x1 + m);
        return 1.0f;
    }
    return az < z0 ? InverseLerp(az, z0 - m, z0) : Step(az, z1, z1 + m);
}
} // namespace

std::uint32_t FieldInfo::ClassifyPosition(const PitchDimensions& d, float x, float z, const std::int8_t& direction)
{
    const float ax = std::fabs(x);
    const float az = std::fabs(z);
    const float P = d.penaltyAreaLine;
    const float Q = d.penaltyAreaHalfWidth;
    std::uint32_t bits = 0;
    if (ax <= d.halfLength && az <= d.halfWidth)
        bits |= kOnPitch;
    if (ax > d.halfLength)
        bits |= kOutside | kGoalLine;
    else if (az > d.halfWidth)
        bits |= kOutside | kTouchLine;
    bits |= x <= 0.0f ? kOwnHalfX : kOtherHalfX;
    bits |= z >= 0.0f ? kPositiveZ : kNegativeZ;
    if (az >= Q)
    {
        bits |= kWide;
        if (ax > 12.0f && ax < P - 8.0f)
            bits |= kWideMiddle;
        if (ax > P - 8.0f && ax < d.halfLength)
            bits |= kWideFinal;
    }
    else if (ax > P)
    {
        bits |= static_cast<float>(direction) * x <= 0.0f ? kOwnBox : kAttackingBox;
        if (ax > d.goalAreaLine && az < d.goalAreaHalfWidth)
            bits |= kGoalArea;
    }
    if (ax < d.centreCircleRadius && az < d.centreCircleRadius)
        bits |= kCentreCircle;
    return bits;
}

float FieldInfo::ZoneWeight(const PitchDimensions& d, std::int32_t kind, float x, float z, float m)
{
    const float ax = std::fabs(x);
    const float az = std::fabs(z);
    const float L = d.halfLength;
    const float W = d.halfWidth;
    const float P = d.penaltyAreaLine;
    const float Q = d.penaltyAreaHalfWidth;
    switch (kind)
    {
    case 2:
        return InverseLerp(az, W - m, W);
    case 3:
        return InverseLerp(ax, L - m, L);
    case 4:
        return Step(x, 0.0f, m);
    case 5:
        return InverseLerp(x, -m, 0.0f);
    case 6:
        return InverseLerp(z, -m, 0.0f);
    case 7:
        return Step(z, 0.0f, m);
    case 8:
        return InverseLerp(az, Q - m, Q);
    case 9:
        return RectangleWeight(ax, az, d.goalAreaLine, L, 0.0f, d.goalAreaHalfWidth, m);
    case 10:
    case 11:
        return RectangleWeight(ax, az, P, L, 0.0f, Q, m);
    case 12:
        return RectangleWeight(ax, az, P - 8.0f, L, Q, W, m);
    case 13:
        return RectangleWeight(ax, az, 12.0f, P - 8.0f, Q, W, m);
    default:
        return 0.0f;
    }
}

float FieldInfo::AttackReach(const PitchDimensions& d, const ai::Context& context, float direction, bool flag)
{
    const float a = direction * context.Line(flag ? 0 : 1, 2);
    if (a <= 0.0f)
        return 0.0f;
    const float limit = 0.3f * d.halfLength;
    return a < limit ? a : limit;
}

std::int32_t FieldInfo::DepthClass(const PitchDimensions& d, const ai::Context& context, float direction, float x,
                                   float z, bool flag)
{
    if (std::fabs(x) > d.halfLength || std::fabs(z) > d.halfWidth)
        return 4;
    const float f = direction * x;
    if (f < -0.3f * d.halfLength)
        return 3;
    if (AttackReach(d, context, direction, flag) > f)
        return 2;
    if (f < d.penaltyAreaLine)
        return 1;
    return 0;
}

std::int32_t FieldInfo::DetailedZone(const PitchDimensions& d, const ai::Context& context, float direction, float x,
                                     float z, bool flag)
{
    const std::int32_t depth = DepthClass(d, context, direction, x, z, flag);
    const float f = direction * x;
    const float Q = d.penaltyAreaHalfWidth;
    const float h = 0.8f * Q;
    const float g = 0.15f * d.halfLength;
    const float az = std::fabs(z);
    const bool inside = az <= Q;
    switch (depth)
    {
    case 4:
        return 11;
    case 0:
        if (!inside)
            return 2;
        if (f < d.penaltyAreaLine + 8.0f)
            return 1;
        return az < d.goalAreaHalfWidth ? 0 : 3;
    case 1:
        if (!inside)
            return 6;
        if (az < h)
            return f > d.penaltyAreaLine - g ? 4 : 5;
        return 7;
    case 2:
        return AttackReach(d, context, direction, flag) - g < f && az < h ? 8 : 9;
    default:
        return 10;
    }
}

std::int32_t FieldInfo::LaneOf(const PitchDimensions& d, float direction, float z)
{
    const float az = std::fabs(z);
    if (az < d.goalAreaHalfWidth)
        return 4;
    if (az < d.penaltyAreaHalfWidth)
        return 2;
    return z * direction > 0.0f ? 1 : 0;
}

std::int32_t FieldInfo::ThirdOf(const PitchDimensions& d, float direction, float x)
{
    const float L = d.halfLength;
    if (std::fabs(x) <= L - 2.0f * L / 3.0f)
        return 1;
    return x * direction > 0.0f ? 0 : 2;
}
} // namespace registry
} // namespace match

namespace match
{
namespace registry
{
std::int32_t DetailedZoneOfContext(const ai::Context& context, const math::Vector3&, float direction, float x, float z,
                                   bool flag)
{
    RefTable* table = RefTable::GetInstance();
    const FieldInfo* field = table != nullptr ? table->field.Get() : nullptr;
    return field != nullptr ? FieldInfo::DetailedZone(field->dimensions, context, direction, x, z, flag) : 0;
}
} // namespace registry
} // namespace match
