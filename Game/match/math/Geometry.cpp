#include "Game/match/math/Geometry.h"

#include <cmath>

namespace math
{
namespace
{
bool Tiny(float value)
{
    return std::fabs(value) < kEpsilon;
}

// Which side of line AB P lies on (signed).
float Side(const Vector3& a, const Vector3& b, const Vector3& p)
{
    return (a.z - b.z) * (a.x - p.x) + (a.x - b.x) * (p.z - a.z);
}

float Denominator(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d)
{
    return (b.x - a.x) * (d.z - c.z) - (d.x - c.x) * (b.z - a.z);
}

Vector3 Moved(const Vector3& point, float heading, float radius)
{
    Vector3 moved = point;
    MoveByAngle(moved, heading, radius);
    return moved;
}
} // namespace

bool SegmentsCross(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d)
{
    return Side(a, b, d) * Side(a, b, c) < 0.0f && Side(c, d, b) * Side(c, d, a) < 0.0f;
}

bool SegmentIntersection(Vector3& out, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d)
{
    if (!SegmentsCross(a, b, c, d))
        return false;
    const float den = Denominator(a, b, c, d);
    if (Tiny(den))
        return false;
    const float m = ((d.z - c.z) * (c.x - a.x) - (d.x - c.x) * (c.z - a.z)) / den;
    out = {a.x + m * (b.x - a.x), a.y + m * (b.y - a.y), a.z + m * (b.z - a.z)};
    return true;
}

void GroundIntersection(Vector3& out, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d)
{
    Vector3 point;
    if (SegmentIntersection(point, a, b, c, d))
        out = {point.x, 0.0f, point.z};
    else
        out = {0.0f, -1.0f, 0.0f};
}

bool LineIntersection(float& s, float& t, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d)
{
    const float den = Denominator(a, b, c, d);
    if (Tiny(den))
        return false;
    s = ((c.x - a.x) * (d.z - c.z) - (d.x - c.x) * (c.z - a.z)) / den;
    t = ((b.z - a.z) * (c.x - a.x) - (c.z - a.z) * (b.x - a.x)) / den;
    return true;
}

bool ParamAtX(float& t, const Vector3& a, const Vector3& b, float x)
{
    const float den = b.x - a.x;
    if (Tiny(den))
        return false;
    t = (x - a.x) / den;
    return true;
}

bool ProjectParam(float& t, const Vector3& a, const Vector3& b, const Vector3& p)
{
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    const float den = dx * dx + dz * dz;
    if (Tiny(den))
        return false;
    t = ((p.x - a.x) * dx + (p.z - a.z) * dz) / den;
    return true;
}

void ClosestOnSegment(Vector3& out, const Vector3& a, const Vector3& b, const Vector3& p)
{
    float t = 0.0f;
    if (!ProjectParam(t, a, b, p) || t < 0.0f || t > 1.0f)
    {
        out = {0.0f, -1.0f, 0.0f};
        return;
    }
    out = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
    if (out.y < 0.0f)
        out.y = 0.0f;
}

bool SegmentCrossesQuad(const Vector3& a, const Vector3& b, const Vector3 (&quad)[4])
{
    Vector3 point;
    for (int i = 0; i < 4; ++i)
        if (SegmentIntersection(point, a, b, quad[i], quad[(i + 1) % 4]))
            return true;
    return false;
}

bool TriangleSideTest(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& p)
{
    const float r = (a.z - b.z) * (c.x - b.x) - (c.z - b.z) * (a.x - b.x);
    if (((p.x - c.x) * (a.z - c.z) - (p.z - c.z) * (a.x - c.x)) * r < 0.0f)
        return false;
    return ((b.x - p.x) * (a.z - p.z) - (a.x - p.x) * (b.z - p.z)) * r >= 0.0f;
}

std::int32_t SphereHits(float& t1, float& t2, const Vector3& a, const Vector3& b, const Vector3& c, float radius)
{
    const Vector3 d{b.x - a.x, b.y - a.y, b.z - a.z};
    const Vector3 e{a.x - c.x, a.y - c.y, a.z - c.z};
    const float lead = d.x * d.x + d.z * d.z;
    if (Tiny(lead))
        return 0;
    const float f = d.x * e.x + d.y * e.y + d.z * e.z;
    const float disc = f * f - lead * (e.x * e.x + e.y * e.y + e.z * e.z - radius * radius);
    if (Tiny(disc))
    {
        t1 = t2 = -f / lead;
        return 1;
    }
    if (disc < 0.0f)
        return 0;
    const float root = std::sqrt(disc);
    t1 = (-f - root) / lead;
    t2 = (root - f) / lead;
    return 2;
}

bool CircleTangentPoints(Vector3 (&out)[2], const Vector3& centre, const Vector3& p, float radius)
{
    const float d = DistanceXZ(centre, p);
    if (d < radius)
        return false;
    if (d == radius)
    {
        out[0] = p;
        out[1] = p;
        return true;
    }
    const float w = std::sqrt(d * d - radius * radius);
    const float alpha = Atan2(w, radius) * 57.29578f;
    const float h = HeadingDegXZ(centre, p);
    out[0] = Moved(centre, h - alpha, radius);
    out[1] = Moved(centre, h + alpha, radius);
    return true;
}

bool PointOnCircleAtZ(Vector3& out, const Vector3& c, const Vector3& p, float z)
{
    const float radius = DistanceXZ(c, p);
    const float b = radius * radius - (z - c.z) * (z - c.z);
    if (b <= 0.0f)
        return false;
    out = {c.x + std::sqrt(b) * Sign(p.x - c.x), 0.0f, z};
    return true;
}

bool PointOnCircleAtX(Vector3& out, const Vector3& c, const Vector3& p, float x)
{
    const float radius = DistanceXZ(c, p);
    const float b = radius * radius - (x - c.x) * (x - c.x);
    if (b <= 0.0f)
        return false;
    out = {x, 0.0f, c.z + std::sqrt(b) * Sign(p.z - c.z)};
    return true;
}

bool InOrientedBox(const Vector3& p, const Vector3& origin, float heading, float halfWidth, float front, float back)
{
    Vector3 local{p.x - origin.x, p.y - origin.y, p.z - origin.z};
    RotateAroundY(local, -heading);
    return -halfWidth < local.x && local.x < halfWidth && -back < local.z && local.z < front;
}

Vector3 Ellipse::EffectiveCentre() const
{
    return Moved(centre, heading, offset);
}

Vector3 Ellipse::ToFrame(const Vector3& p) const
{
    const Vector3 c = EffectiveCentre();
    Vector3 local{p.x - c.x, p.y - c.y, p.z - c.z};
    RotateAroundY(local, -heading);
    return local;
}

Vector3 Ellipse::FromFrame(const Vector3& p) const
{
    Vector3 world = p;
    RotateAroundY(world, heading);
    const Vector3 c = EffectiveCentre();
    return {world.x + c.x, world.y + c.y, world.z + c.z};
}

float Ellipse::Value(const Vector3& p) const
{
    const Vector3 local = ToFrame(p);
    const float x = local.x / a;
    const float z = local.z / b;
    return x * x + z * z;
}

std::int32_t Ellipse::SegmentHits(float& t1, float& t2, const Vector3& from, const Vector3& to) const
{
    const Vector3 p = ToFrame(from);
    const Vector3 q = ToFrame(to);
    const Vector3 d{q.x - p.x, q.y - p.y, q.z - p.z};
    const float aa = a * a;
    const float bb = b * b;
    const float v = d.x * d.x * bb + d.z * d.z * aa;
    if (Tiny(v))
        return 0;
    const float k = p.z * d.z * aa + p.x * d.x * bb;
    const float disc = k * k - (aa * p.z * p.z + bb * p.x * p.x - aa * bb) * v;
    if (Tiny(disc))
    {
        t1 = t2 = -k / v;
        return 1;
    }
    if (disc < 0.0f)
        return 0;
    const float root = std::sqrt(disc);
    t1 = (-k - root) / v;
    t2 = (-k + root) / v;
    return 2;
}

bool Ellipse::TangentPoints(Vector3 (&out)[2], const Vector3& point) const
{
    if (Value(point) <= 1.0f)
        return false;
    const Vector3 local = ToFrame(point);
    const float aa = a * a;
    const float bb = b * b;
    const float p = local.x;
    const float q = local.z;
    const float g = p * p * bb + q * q * aa;
    if (Tiny(g))
        return false;
    const float m = -p * aa * bb;
    const float disc = m * m - aa * aa * (bb - q * q) * g;
    Vector3 frame[2];
    if (!Tiny(q) && !Tiny(disc))
    {
        if (disc < 0.0f)
            return false;
        const float root = std::sqrt(disc);
        for (int i = 0; i < 2; ++i)
        {
            const float x = (-m + (i == 0 ? -root : root)) / g;
            frame[i] = {x, 0.0f, (1.0f - x * p / aa) * bb / q};
        }
    }
    else
    {
        const float x = -m / g;
        const float rest = 1.0f - x * x / aa;
        if (rest < 0.0f)
            return false;
        const float z = b * std::sqrt(rest);
        frame[0] = {x, 0.0f, -z};
        frame[1] = {x, 0.0f, z};
    }
    out[0] = FromFrame(frame[0]);
    out[1] = FromFrame(frame[1]);
    return true;
}

void PathCurve::Reset()
{
    for (Point& point : points)
        point = Point{};
    totalLength = 0.0f;
    count = 0;
}

void PathCurve::AddPoint(const Vector3& position, float heading, std::uint8_t corner)
{
    if (count >= kMaxPoints)
        return;
    if (count > 0)
    {
        Point& previous = points[count - 1];
        previous.segmentLength = DistanceXZ(previous.position, position);
        totalLength += previous.segmentLength;
    }
    Point& point = points[count++];
    point.position = position;
    point.heading = heading;
    point.corner = corner;
}

namespace
{
Vector3 HeadingVector(float heading)
{
    return {SinDeg(heading, 1.0f), 0.0f, SinDeg(heading + 90.0f, 1.0f)};
}
Vector3 Difference(const Vector3& a, const Vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
} // namespace

void PathCurve::ComputeTangents()
{
    if (count < 2)
        return;
    Point& first = points[0];
    first.tangent = Normalized3(first.heading >= 0.0f ? HeadingVector(first.heading)
                                                       : Difference(points[1].position, first.position));
    Point& last = points[count - 1];
    last.tangent = Normalized3(last.heading >= 0.0f ? HeadingVector(last.heading)
                                                     : Difference(last.position, points[count - 2].position));
    for (int i = 1; i + 1 < count; ++i)
    {
        Point& point = points[i];
        if (point.heading >= 0.0f)
        {
            point.tangent = Normalized3(HeadingVector(point.heading));
            continue;
        }
        const Vector3 ahead = Normalized3(Difference(points[i + 1].position, point.position));
        const Vector3 behind = Normalized3(Difference(points[i - 1].position, point.position));
        point.tangent = Normalized3(Difference(ahead, behind));
    }
}

std::int32_t PathCurve::FindSegment(float fraction, float& lengthBefore) const
{
    lengthBefore = 0.0f;
    if (count < 2)
        return 0;
    const std::int32_t last = count - 2;
    if (fraction >= 1.0f)
    {
        for (std::int32_t i = 0; i < last; ++i)
            lengthBefore += points[i].segmentLength;
        return last;
    }
    const float length = fraction * totalLength;
    if (points[0].segmentLength >= length)
        return 0;
    for (std::int32_t i = 0; i <= last; ++i)
    {
        if (lengthBefore + points[i].segmentLength >= length || i == last)
            return i;
        lengthBefore += points[i].segmentLength;
    }
    return last;
}

Vector3 PathCurve::PointAt(float fraction) const
{
    if (count == 0)
        return {};
    if (fraction <= 0.0f || count == 1)
        return points[0].position;
    if (fraction >= 1.0f)
        return points[count - 1].position;
    float before = 0.0f;
    const std::int32_t i = FindSegment(fraction, before);
    const Point& p0 = points[i];
    const Point& p1 = points[i + 1];
    const float length = p0.segmentLength;
    const float s = length > 0.0f ? (fraction * totalLength - before) / length : 0.0f;
    const Vector3 t0{p0.tangent.x * length, p0.tangent.y * length, p0.tangent.z * length};
    const Vector3& end = p1.corner == 1 ? p0.tangent : p1.tangent;
    const Vector3 t1{end.x * length, end.y * length, end.z * length};
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h0 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h1 = -2.0f * s3 + 3.0f * s2;
    const float h2 = s3 - 2.0f * s2 + s;
    const float h3 = s3 - s2;
    return {p0.position.x * h0 + p1.position.x * h1 + t0.x * h2 + t1.x * h3,
            p0.position.y * h0 + p1.position.y * h1 + t0.y * h2 + t1.y * h3,
            p0.position.z * h0 + p1.position.z * h1 + t0.z * h2 + t1.z * h3};
}
} // namespace math
