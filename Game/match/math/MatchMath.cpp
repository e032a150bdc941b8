#include "Game/match/math/MatchMath.h"

#include "Game/match/math/Tables.h"
#include "Game/match/registry/MatchClock.h"

#include <cmath>

namespace math
{
float Sign(float value)
{
    return value < 0.0f ? -1.0f : 1.0f;
}

float Clamp(float value, float low, float high)
{
    if (value > high)
        return high;
    if (value < low)
        return low;
    return value;
}

float LinearStep(float value, float low, float high)
{
    if (value <= low)
        return 1.0f;
    if (value >= high)
        return 0.0f;
    return (value - high) / (low - high);
}

float InverseLerpClamped(float value, float low, float high)
{
    if (low >= value)
        return 0.0f;
    if (value >= high)
        return 1.0f;
    return (value - low) / (high - low);
}

float OutsideBandWeight(float value, float outerLow, float innerLow, float innerHigh, float outerHigh)
{
    if (outerLow >= value || value >= outerHigh)
        return 1.0f;
    if (innerLow <= value && value <= innerHigh)
        return 0.0f;
    if (value < innerLow)
        return LinearStep(value, outerLow, innerLow);
    return InverseLerpClamped(value, innerHigh, outerHigh);
}

float PercentPerFrame(float seconds)
{
    return 100.0f / (match::GetFramesPerSecond() * seconds);
}

float WrapHeading(float degrees)
{
    if (degrees < 0.0f)
        return degrees + 360.0f;
    if (degrees >= 360.0f)
        return degrees - 360.0f;
    return degrees;
}

void Angle::FromVector(const Vector3& v)
{
    Set(AngleOfLine(0.0f, 0.0f, v.x, v.z));
}

void Angle::SetFromPoints(float x0, float z0, float x1, float z1)
{
    Set(AngleOfLine(x0, z0, x1, z1));
}

float HeadingOfVector(const Vector3& v)
{
    return AngleOfLine(0.0f, 0.0f, v.x, v.z);
}

float AngleOfLine(float x0, float z0, float x1, float z1)
{
    if (x0 == x1 && z0 == z1)
        return 0.0f;
    float radians = Atan2(x1 - x0, z1 - z0);
    if (radians < 0.0f)
        radians += 2.0f * kPi;
    return radians * kDegreesPerRadian;
}

float HeadingDegXZ(const Vector3& a, const Vector3& b)
{
    return AngleOfLine(a.x, a.z, b.x, b.z);
}

float& DirectionDegXZ(float& out, const Vector3& a, const Vector3& b)
{
    out = WrapHeading(HeadingDegXZ(a, b));
    return out;
}

namespace
{
// b - a folded once when its magnitude exceeds 180; exactly ±180 stays.
float Fold(float d)
{
    if (std::fabs(d) > 180.0f)
        return d - 360.0f * Sign(d);
    return d;
}
} // namespace

float DeltaAngleDeg(float from, float to)
{
    const float a = WrapHeading(from);
    const float b = WrapHeading(to);
    return Fold(b - a);
}

float AbsDeltaAngleDeg(float a, float b)
{
    return std::fabs(DeltaAngleDeg(a, b));
}

float AbsAngleDiff(float a, float b)
{
    float d = std::fabs(b - a);
    if (d > 180.0f)
        d = 360.0f - d;
    return d;
}

float AbsAngleDiffWrapped(float a, float b)
{
    return AbsAngleDiff(a, WrapHeading(b));
}

float SignedAngleDiff(float a, float b)
{
    return Fold(b - a);
}

float SignedAngleDiffFromWrapped(float x, const float& a)
{
    return SignedAngleDiff(WrapHeading(x), a);
}

float SignedAngleDiffWrapped(const float& a, float b)
{
    return SignedAngleDiff(a, WrapHeading(b));
}

bool IsNearXAxis(float heading, float tolerance)
{
    const float d = AbsAngleDiff(90.0f, heading);
    return tolerance > d || 180.0f - tolerance < d;
}

bool IsNearZAxis(float heading, float tolerance)
{
    const float d = AbsAngleDiff(0.0f, heading);
    return tolerance > d || 180.0f - tolerance < d;
}

float TurnTowards(float a, float b, float step)
{
    const float d = DeltaAngleDeg(a, b);
    const float from = WrapHeading(a);
    const float magnitude = std::fabs(d) < step ? std::fabs(d) : step;
    return WrapHeading(from + Sign(d) * magnitude);
}

namespace angle
{
float& TurnTowards(float& out, float from, float to, float step)
{
    const float d = Fold(to - from);
    const float magnitude = std::fabs(d) < step ? std::fabs(d) : step;
    out = WrapHeading(from + Sign(d) * magnitude);
    return out;
}

float& TurnBy(float& out, float from, float to, float step)
{
    float d = Fold(to - from);
    if (d * step < 0.0f)
        d = d - 360.0f * Sign(d);
    out = WrapHeading(from + (std::fabs(d) < std::fabs(step) ? d : step));
    return out;
}
} // namespace angle

float SinDeg(float degrees, float radius)
{
    const float angle = WrapHeading(degrees);
    const float e = angle / 360.0f * 512.0f;
    // Angles more than a turn out of range keep the table's wrap of the index; ones too large to
    // index at all (or not numbers) read as 0.
    const bool indexable = e > -2147483648.0f && e < 2147483648.0f;
    const int i = indexable ? static_cast<int>(static_cast<std::int64_t>(e) & 511) : 0;
    const float fraction = e - static_cast<float>(i);
    const float step = fraction * 10000.0f * (tables::kSine[i + 1] - tables::kSine[i]) / 10000.0f;
    return (tables::kSine[i] + step) * (1.0f / 4096.0f) * radius;
}

float LnTable(float x)
{
    const float e = x * 512.0f;
    // Outside [0, 1] (or not a number) the table's ends answer.
    if (!(e >= 0.0f))
        return tables::kLogarithm[0] / 4096.0f;
    if (e >= 512.0f)
        return 0.0f;
    const int i = static_cast<int>(e);
    return (tables::kLogarithm[i] + (e - static_cast<float>(i)) * (tables::kLogarithm[i + 1] - tables::kLogarithm[i])) /
           4096.0f;
}

float Atan(float x)
{
    constexpr float kThird = 0.33333334f;
    if (std::fabs(x) < 0.4375f)
        return x - x * (x * x * kThird);
    const float d = std::fabs(x);
    float a;
    float b;
    if (d >= 2.4375f)
    {
        b = -1.0f / d;
        a = 1.5707964f;
    }
    else if (d >= 1.1875f)
    {
        b = (d - 1.5f) / (1.5f * d + 1.0f);
        a = 0.98279375f;
    }
    else
    {
        b = (d - 1.0f) / (d + 1.0f);
        a = 0.7853982f;
    }
    const float r = a + b - b * (b * b * kThird);
    return x < 0.0f ? -r : r;
}

float Atan2(float a, float b)
{
    if (b == 0.0f)
        return a > 0.0f ? kHalfPi : -kHalfPi;
    float r = Atan(a / b);
    if (b < 0.0f)
        r = a >= 0.0f ? r + kPi : r - kPi;
    return r;
}

float DistanceXZ(const Vector3& a, const Vector3& b)
{
    return std::sqrt(DistanceSqXZ(a, b));
}

float DistanceSqXZ(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

float Distance3(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float Length3(const Vector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float LengthXZ(const Vector3& v)
{
    return std::sqrt(v.x * v.x + v.z * v.z);
}

float LengthSqXZ(const Vector3& v)
{
    return v.x * v.x + v.z * v.z;
}

float LengthSquared3(const Vector3& v)
{
    const float xx = v.x * v.x;
    const float yy = v.y * v.y;
    const float zz = v.z * v.z;
    return xx + yy + zz;
}

void MoveByAngle(Vector3& point, float heading, float radius)
{
    point.x += SinDeg(heading, radius);
    point.z += SinDeg(heading + 90.0f, radius);
}

void NormalizeAngle(Vector3& point, float heading, float radius)
{
    MoveByAngle(point, WrapHeading(heading), radius);
}

Vector3 Scale3(const Vector3& scale, const Vector3& v)
{
    return {scale.x * v.x, scale.y * v.y, scale.z * v.z};
}

void RotateAroundX(Vector3& v, float degrees)
{
    const float c = SinDeg(degrees + 90.0f, 1.0f);
    const float s = SinDeg(degrees, 1.0f);
    const float y = v.y * c - v.z * s;
    const float z = v.y * s + v.z * c;
    v.y = y;
    v.z = z;
}

void RotateAroundY(Vector3& v, float degrees)
{
    // Heading h is the direction (sin h, cos h): turning by a adds a to every heading.
    const float c = SinDeg(degrees + 90.0f, 1.0f);
    const float s = SinDeg(degrees, 1.0f);
    const float x = v.x * c + v.z * s;
    const float z = v.z * c - v.x * s;
    v.x = x;
    v.z = z;
}

Vector3 Lerp3(const Vector3& a, const Vector3& b, float t)
{
    const float u = 1.0f - t;
    return {u * a.x + t * b.x, u * a.y + t * b.y, u * a.z + t * b.z};
}

Vector3 Normalized3(const Vector3& v)
{
    const float length = Length3(v);
    if (length == 0.0f)
        return v;
    return {v.x / length, v.y / length, v.z / length};
}

float ProjectedDifference(const Vector3& a, const Vector3& b, float heading)
{
    if (DistanceXZ(a, b) < kEpsilon)
        return 0.0f;
    auto along = [heading](const Vector3& v)
    {
        const float length = LengthXZ(v);
        if (length == 0.0f)
            return 0.0f;
        return length * SinDeg(HeadingDegXZ(Vector3{}, v) - heading + 90.0f, 1.0f);
    };
    return along(b) - along(a);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float sign = 1.0f;
    if (c < 0.0f)
    {
        c = -c;
        sign = -1.0f;
    }
    float wa;
    float wb;
    if (1.0f - c > 0.00001f)
    {
        const float theta = std::acos(c);
        const float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    else
    {
        wa = 1.0f - t;
        wb = t;
    }
    wb *= sign;
    return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}

Quaternion Multiply(const Quaternion& a, const Quaternion& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 RotateByQuaternion(const Quaternion& q, const Vector3& v)
{
    const Quaternion conjugate{-q.x, -q.y, -q.z, q.w};
    const Quaternion r = Multiply(Multiply(q, Quaternion{v.x, v.y, v.z, 0.0f}), conjugate);
    return {r.x, r.y, r.z};
}

Quaternion QuaternionFromTo(const Vector3& from, const Vector3& to)
{
    const Vector3 f = Normalized3(from);
    const Vector3 t = Normalized3(to);
    const float h = 2.0f * (f.x * t.x + f.y * t.y + f.z * t.z + 1.0f);
    const float s = h < 0.00001f ? 0.00001f : std::sqrt(h);
    const Vector3 cross{f.y * t.z - f.z * t.y, f.z * t.x - f.x * t.z, f.x * t.y - f.y * t.x};
    return {cross.x / s, cross.y / s, cross.z / s, s / 2.0f};
}
} // namespace math

std::uint32_t MakePackedColor(std::int32_t c0, std::int32_t c1, std::int32_t c2, std::int32_t c3)
{
    const auto byte = [](std::int32_t c) { return static_cast<std::uint32_t>(c < 0 ? 0 : (c > 255 ? 255 : c)); };
    return byte(c0) | (byte(c1) << 8) | (byte(c2) << 16) | (byte(c3) << 24);
}

namespace match
{
float SpeedToKmh(float perFrame)
{
    return perFrame * GetFramesPerSecond() * 3600.0f / 1000.0f;
}

float KmhToSpeed(float kmh)
{
    return kmh * 1000.0f / (GetFramesPerSecond() * 3600.0f);
}

std::uint8_t ToTriState(std::uint8_t value)
{
    if (value == 1)
        return 2;
    return value != 0 ? 1 : 0;
}

bool IsNotSecondTeamSlot(std::int32_t player)
{
    return !(player >= 11 && player <= 21);
}

std::uint32_t PlayerIndexToSlot(std::uint32_t player)
{
    return player > 21 ? 0 : player % 11;
}

bool IsAwayPlayerIndex(std::uint32_t player)
{
    return player >= 11 && player <= 21;
}
} // namespace match
