#pragma once
// The match's numeric conventions and the small functions everything shares. Positions are
// metres (x along the pitch, y up, z across it); the ground plane is (x, z) and ground distances
// and headings ignore y. A heading is in degrees, 0 along +z and 90 along +x, kept in [0, 360) by
// a single wrap (360 added below 0 or taken off at 360 and above, once). Sine, logarithm and
// arctangent come from the match's own tables and series, so every machine computes the same bits.
#include <cstdint>

namespace math
{
struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    friend bool operator==(const Vector3&, const Vector3&) = default;
};

struct Quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    friend bool operator==(const Quaternion&, const Quaternion&) = default;
};

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kDegreesPerRadian = 57.2957764f;
constexpr float kEpsilon = 1.1920929e-7f;

// ---- signs, clamps and steps ---------------------------------------------------------------

// -1 for a negative value, else +1 (so +1 for 0 and -0).
float Sign(float value);
// The upper bound is tested first.
float Clamp(float value, float low, float high);
// 1 when v <= lo, 0 when v >= hi, else (v - hi) / (lo - hi).
float LinearStep(float value, float low, float high);
// 0 when lo >= value, 1 when value >= hi, else (value - lo) / (hi - lo).
float InverseLerpClamped(float value, float low, float high);
// 1 outside [outerLow, outerHigh], 0 inside [innerLow, innerHigh], falling and rising linearly
// between (the first matching rule wins for unusual orders).
float OutsideBandWeight(float value, float outerLow, float innerLow, float innerHigh, float outerHigh);
// The per-frame step that covers 100 in that many seconds at the logic frame rate.
float PercentPerFrame(float seconds);

// ---- headings --------------------------------------------------------------------------------

// A heading wrapped once into [0, 360).
float WrapHeading(float degrees);

// A stored heading.
struct Angle
{
    float degrees = 0.0f;
    // This heading plus the given one, wrapped once; the heading divided by a number (half a
    // sector's width).
    float AddAngle(float heading) const { return WrapHeading(degrees + heading); }
    float DividedBy(float divisor) const { return degrees / divisor; }

    void Set(float value) { degrees = WrapHeading(value); }
    void Add(float value) { Set(degrees + value); }
    // The heading of the vector's (x, z) part.
    void FromVector(const Vector3& v);
};

// Heading from (x0, z0) to (x1, z1): atan2(x1 - x0, z1 - z0) in degrees, 360 added when
// negative; 0 for equal points.
float AngleOfLine(float x0, float z0, float x1, float z1);
float HeadingDegXZ(const Vector3& a, const Vector3& b);
// HeadingDegXZ wrapped once, written to out.
float& DirectionDegXZ(float& out, const Vector3& a, const Vector3& b);
// d = to - from after wrapping both; folded into [-180, 180] when |d| > 180.
float DeltaAngleDeg(float from, float to);
float AbsDeltaAngleDeg(float a, float b);
// |b - a| folded into [0, 180].
float AbsAngleDiff(float a, float b);
// b wrapped once first, then as AbsAngleDiff.
float AbsAngleDiffWrapped(float a, float b);
// b - a folded into [-180, 180] (without wrapping the inputs).
float SignedAngleDiff(float a, float b);
// Within the tolerance of 90 or 270 degrees (X axis), of 0 or 180 (Z axis).
bool IsNearXAxis(float heading, float tolerance);
bool IsNearZAxis(float heading, float tolerance);
// Turns heading a towards b by at most step degrees, the short way round.
float TurnTowards(float a, float b, float step);
namespace angle
{
// out = from turned towards to by at most step (the short way round).
float& TurnTowards(float& out, float from, float to, float step);
// out = from turned by the signed step, the long way round when the step points away from to,
// and not past to.
float& TurnBy(float& out, float from, float to, float step);
} // namespace angle

// ---- table functions and arctangent --------------------------------------------------------------

// radius × sin(degrees) from the sine table with linear interpolation; cos(x) is SinDeg(x + 90).
float SinDeg(float degrees, float radius);
// ln(x) for x in [0, 1] from the logarithm table (0 at 1).
float LnTable(float x);
float Atan(float x);
// The arctangent of a / b in (-π, π]; ±π/2 when b is 0 (negative for a = 0).
float Atan2(float a, float b);

// ---- vectors ---------------------------------------------------------------------------------

float DistanceXZ(const Vector3& a, const Vector3& b);
float DistanceSqXZ(const Vector3& a, const Vector3& b);
float Distance3(const Vector3& a, const Vector3& b);
float Length3(const Vector3& v);
float LengthXZ(const Vector3& v);
// x += radius × sin(heading), z += radius × cos(heading), from the sine table.
void MoveByAngle(Vector3& point, float heading, float radius);
// Wraps the heading once, then moves the point as MoveByAngle.
void NormalizeAngle(Vector3& point, float heading, float radius);
Vector3 Scale3(const Vector3& scale, const Vector3& v);
// Rotation about the x axis by degrees: y' = y cos a - z sin a, z' = y sin a + z cos a.
void RotateAroundX(Vector3& v, float degrees);
// Rotation of the (x, z) part about the vertical axis by degrees, the direction headings grow in.
void RotateAroundY(Vector3& v, float degrees);
Vector3 Lerp3(const Vector3& a, const Vector3& b, float t);
// v / |v|, or v itself when |v| is 0.
Vector3 Normalized3(const Vector3& v);
// The component of b along the heading minus that of a; 0 when a and b are closer than ε.
float ProjectedDifference(const Vector3& a, const Vector3& b, float heading);

// ---- quaternions -----------------------------------------------------------------------------

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
// q (v, 0) q̄.
Vector3 RotateByQuaternion(const Quaternion& q, const Vector3& v);
Quaternion Multiply(const Quaternion& a, const Quaternion& b);
// The shortest rotation taking `from` to `to` (both normalised first).
Quaternion QuaternionFromTo(const Vector3& from, const Vector3& to);
} // namespace math

namespace match
{
// A speed in metres per logic frame as km/h.
float SpeedToKmh(float perFrame);
// False only for 11..21, the second team's slots.
bool IsNotSecondTeamSlot(std::int32_t player);
// Field slot 0..10 (0 for indexes above 21), and whether an index is an away player's.
std::uint32_t PlayerIndexToSlot(std::uint32_t player);
bool IsAwayPlayerIndex(std::uint32_t player);
} // namespace match
