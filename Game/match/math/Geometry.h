#pragma once
// Ground-plane geometry for player actions, avoidance, AI and animation: segments and lines,
// circles, ellipses and boxes, and a smooth path through up to 20 points. "Ground" is the (x, z)
// plane; ε is kEpsilon. A test that returns a bool answers false, and leaves its outputs as they
// were unless said otherwise, when a denominator's magnitude is below ε.
#include "Game/match/math/MatchMath.h"

#include <cstdint>

namespace math
{
// C and D strictly on opposite sides of line AB and A and B strictly on opposite sides of line CD;
// touching or collinear segments do not cross.
bool SegmentsCross(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d);
// The crossing point (all three components interpolated along AB).
bool SegmentIntersection(Vector3& out, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d);
// The crossing point on the ground, or (0, -1, 0) when the segments do not cross.
void GroundIntersection(Vector3& out, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d);
// Parameters along AB (s) and CD (t) where the two lines meet.
bool LineIntersection(float& s, float& t, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d);
bool ParamAtX(float& t, const Vector3& a, const Vector3& b, float x);
// The parameter of P's projection on AB, ground components only.
bool ProjectParam(float& t, const Vector3& a, const Vector3& b, const Vector3& p);
// The closest point of the segment when P projects inside it (y raised to 0 when negative), else
// (0, -1, 0).
void ClosestOnSegment(Vector3& out, const Vector3& a, const Vector3& b, const Vector3& p);
bool SegmentCrossesQuad(const Vector3& a, const Vector3& b, const Vector3 (&quad)[4]);
bool TriangleSideTest(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& p);

// Where the line A + t (B - A) meets the sphere: 0, 1 (t1 = t2) or 2 roots (t1 < t2). The
// leading term is the ground length of B - A, so a vertical segment meets nothing; for a level
// segment this is the exact sphere intersection.
std::int32_t SphereHits(float& t1, float& t2, const Vector3& a, const Vector3& b, const Vector3& c, float radius);
// The two points where lines from P touch the circle; false when P lies inside it, P twice when on it.
bool CircleTangentPoints(Vector3 (&out)[2], const Vector3& centre, const Vector3& p, float radius);
// The point at that z (or x) of the circle about C through P, on P's side.
bool PointOnCircleAtZ(Vector3& out, const Vector3& c, const Vector3& p, float z);
bool PointOnCircleAtX(Vector3& out, const Vector3& c, const Vector3& p, float x);
// P - origin turned by minus the heading lies strictly inside -halfWidth < x < halfWidth,
// -back < z < front.
bool InOrientedBox(const Vector3& p, const Vector3& origin, float heading, float halfWidth, float front, float back);

// The avoidance area: semi-axis a along its own x, b along its own z, turned by the heading, its
// centre moved by the offset along the heading.
struct Ellipse
{
    Vector3 centre;
    float a = 1.0f;
    float b = 1.0f;
    float heading = 0.0f;
    float offset = 0.0f;

    Vector3 EffectiveCentre() const;
    Vector3 ToFrame(const Vector3& p) const;
    Vector3 FromFrame(const Vector3& p) const;
    // Below 1 inside, 1 on the boundary.
    float Value(const Vector3& p) const;
    std::int32_t SegmentHits(float& t1, float& t2, const Vector3& a, const Vector3& b) const;
    // The two points where lines from P touch the ellipse; false for P inside it.
    bool TangentPoints(Vector3 (&out)[2], const Vector3& p) const;
};

// A smooth path through up to 20 points, a cubic Hermite curve per segment.
struct PathCurve
{
    static constexpr std::uint8_t kMaxPoints = 20;
    struct Point
    {
        Vector3 position;
        Vector3 tangent;
        float segmentLength = 0.0f; // to the next point
        float heading = -1.0f;      // negative when not given
        std::uint8_t corner = 0;
    };

    Point points[kMaxPoints];
    float totalLength = 0.0f;
    std::uint8_t count = 0;

    // Every point position 0, tangent 0, segment length 0, heading -1, corner 0; no points.
    void Reset();
    // Ignored when 20 points exist.
    void AddPoint(const Vector3& position, float heading, std::uint8_t corner);
    void ComputeTangents();
    // The segment holding the fraction of the total length, and the length before it.
    std::int32_t FindSegment(float fraction, float& lengthBefore) const;
    Vector3 PointAt(float fraction) const;
};
} // namespace math
