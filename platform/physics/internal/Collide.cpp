#include "platform/physics/internal/Collide.h"

#include <cmath>
#include <initializer_list>

namespace platform
{
namespace physics
{
namespace detail
{
namespace
{
// Features within about a degree of facing each other are taken as flat against each other, so a
// box resting on a face gets its four corners, not one.
constexpr double kFeatureSin = 0.02;
constexpr double kFeatureCos = 0.9998;
// An edge-pair axis must beat the best face axis clearly to be chosen, so resting contacts keep
// their face normal rather than flicker between axes of nearly equal overlap.
constexpr double kEdgeAxisBias = 0.95;
constexpr double kEdgeAxisSlack = 1e-5;

double Clamp01(double t)
{
    return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
}

V3 ClosestOnSegment(const V3& p, const V3& a, const V3& b)
{
    const V3 ab = b - a;
    const double length = LengthSq(ab);
    if (!(length > 0.0))
        return a;
    return a + ab * Clamp01(Dot(p - a, ab) / length);
}

// Closest points of segments p1q1 and p2q2.
void ClosestSegmentSegment(const V3& p1, const V3& q1, const V3& p2, const V3& q2, V3& c1, V3& c2)
{
    const V3 d1 = q1 - p1;
    const V3 d2 = q2 - p2;
    const V3 r = p1 - p2;
    const double a = Dot(d1, d1);
    const double e = Dot(d2, d2);
    const double f = Dot(d2, r);
    double s = 0.0;
    double t = 0.0;
    if (!(a > 1e-24) && !(e > 1e-24))
    {
        s = 0.0;
        t = 0.0;
    }
    else if (!(a > 1e-24))
    {
        t = Clamp01(f / e);
    }
    else
    {
        const double c = Dot(d1, r);
        if (!(e > 1e-24))
        {
            s = Clamp01(-c / a);
        }
        else
        {
            const double b = Dot(d1, d2);
            const double denominator = a * e - b * b;
            s = denominator > 1e-12 * a * e ? Clamp01((b * f - c * e) / denominator) : 0.0;
            t = (b * s + f) / e;
            if (t < 0.0)
            {
                t = 0.0;
                s = Clamp01(-c / a);
            }
            else if (t > 1.0)
            {
                t = 1.0;
                s = Clamp01((b - c) / a);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// Closest point of triangle abc to p, by the Voronoi regions of its features.
V3 ClosestOnTriangle(const V3& p, const V3& a, const V3& b, const V3& c)
{
    const V3 ab = b - a;
    const V3 ac = c - a;
    const V3 ap = p - a;
    const double d1 = Dot(ab, ap);
    const double d2 = Dot(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0)
        return a;
    const V3 bp = p - b;
    const double d3 = Dot(ab, bp);
    const double d4 = Dot(ac, bp);
    if (d3 >= 0.0 && d4 <= d3)
        return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0)
        return a + ab * (d1 / (d1 - d3));
    const V3 cp = p - c;
    const double d5 = Dot(ab, cp);
    const double d6 = Dot(ac, cp);
    if (d6 >= 0.0 && d5 <= d6)
        return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0)
        return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denominator = 1.0 / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

V3 ClosestOnBox(const Core& box, const V3& p)
{
    const V3 d = p - box.center;
    V3 result = box.center;
    for (int i = 0; i < 3; ++i)
    {
        const double h = Component(box.half, i);
        double t = Dot(d, box.axis[i]);
        t = t < -h ? -h : (t > h ? h : t);
        result += box.axis[i] * t;
    }
    return result;
}

// The point of the solid core nearest to p.
V3 ClosestOnSolid(const Core& core, const V3& p)
{
    switch (core.kind)
    {
    case Core::kPoint:
        return core.v[0];
    case Core::kSegment:
        return ClosestOnSegment(p, core.v[0], core.v[1]);
    case Core::kBox:
        return ClosestOnBox(core, p);
    case Core::kTriangle:
        return ClosestOnTriangle(p, core.v[0], core.v[1], core.v[2]);
    }
    return core.v[0];
}

struct EdgeList
{
    int count = 0;
    std::uint8_t from[12] = {};
    std::uint8_t to[12] = {};
};

EdgeList Edges(const Core& core)
{
    EdgeList edges;
    switch (core.kind)
    {
    case Core::kPoint:
        break;
    case Core::kSegment:
        edges.from[0] = 0;
        edges.to[0] = 1;
        edges.count = 1;
        break;
    case Core::kTriangle:
        for (int i = 0; i < 3; ++i)
        {
            edges.from[i] = static_cast<std::uint8_t>(i);
            edges.to[i] = static_cast<std::uint8_t>((i + 1) % 3);
        }
        edges.count = 3;
        break;
    case Core::kBox:
        for (int i = 0; i < 8; ++i)
            for (int bit = 1; bit < 8; bit <<= 1)
                if ((i & bit) == 0)
                {
                    edges.from[edges.count] = static_cast<std::uint8_t>(i);
                    edges.to[edges.count] = static_cast<std::uint8_t>(i | bit);
                    ++edges.count;
                }
        break;
    }
    return edges;
}

// Edge directions that matter to the separating axis test (a box has three).
int EdgeDirections(const Core& core, V3* out)
{
    switch (core.kind)
    {
    case Core::kPoint:
        return 0;
    case Core::kSegment:
        out[0] = core.v[1] - core.v[0];
        return 1;
    case Core::kTriangle:
        out[0] = core.v[1] - core.v[0];
        out[1] = core.v[2] - core.v[1];
        out[2] = core.v[0] - core.v[2];
        return 3;
    case Core::kBox:
        out[0] = core.axis[0];
        out[1] = core.axis[1];
        out[2] = core.axis[2];
        return 3;
    }
    return 0;
}

// Face directions: a box's three axes; a triangle's normal and, since it is flat, the normals of
// its edges within its plane.
int FaceDirections(const Core& core, V3* out)
{
    if (core.kind == Core::kBox)
    {
        out[0] = core.axis[0];
        out[1] = core.axis[1];
        out[2] = core.axis[2];
        return 3;
    }
    if (core.kind == Core::kTriangle)
    {
        out[0] = core.normal;
        for (int i = 0; i < 3; ++i)
            out[1 + i] = Cross(core.v[(i + 1) % 3] - core.v[i], core.normal);
        return 4;
    }
    return 0;
}

void Project(const Core& core, const V3& u, double& lo, double& hi)
{
    if (core.kind == Core::kBox)
    {
        const double c = Dot(core.center, u);
        const double r = core.half.x * std::fabs(Dot(core.axis[0], u)) +
                         core.half.y * std::fabs(Dot(core.axis[1], u)) +
                         core.half.z * std::fabs(Dot(core.axis[2], u));
        lo = c - r;
        hi = c + r;
        return;
    }
    lo = hi = Dot(core.v[0], u);
    for (int i = 1; i < core.count; ++i)
    {
        const double d = Dot(core.v[i], u);
        lo = d < lo ? d : lo;
        hi = d > hi ? d : hi;
    }
}

V3 CenterOf(const Core& core)
{
    if (core.kind == Core::kBox)
        return core.center;
    V3 sum = core.v[0];
    for (int i = 1; i < core.count; ++i)
        sum += core.v[i];
    return sum * (1.0 / core.count);
}

struct CoreQuery
{
    bool apart = false;
    double distance = 0.0; // between the cores: the gap, or minus the overlap
    V3 normal;             // from B towards A
    V3 onA;                // closest points when apart
    V3 onB;
};

// The exact closest points of two cores known to be apart.
void ClosestFeatures(const Core& a, const Core& b, V3& onA, V3& onB)
{
    double best = -1.0;
    auto consider = [&](const V3& pa, const V3& pb)
    {
        const double d = LengthSq(pa - pb);
        if (best < 0.0 || d < best)
        {
            best = d;
            onA = pa;
            onB = pb;
        }
    };
    for (int i = 0; i < a.count; ++i)
        consider(a.v[i], ClosestOnSolid(b, a.v[i]));
    for (int i = 0; i < b.count; ++i)
        consider(ClosestOnSolid(a, b.v[i]), b.v[i]);
    const EdgeList ea = Edges(a);
    const EdgeList eb = Edges(b);
    for (int i = 0; i < ea.count; ++i)
        for (int j = 0; j < eb.count; ++j)
        {
            V3 pa;
            V3 pb;
            ClosestSegmentSegment(a.v[ea.from[i]], a.v[ea.to[i]], b.v[eb.from[j]], b.v[eb.to[j]], pa, pb);
            consider(pa, pb);
        }
}

// A normal for cores that meet at a point without a direction of their own (crossing segments,
// coinciding points): across both segments, turned from B towards A.
V3 FallbackNormal(const Core& a, const Core& b)
{
    V3 n{0.0, 1.0, 0.0};
    const bool segA = a.kind == Core::kSegment;
    const bool segB = b.kind == Core::kSegment;
    if (segA && segB)
    {
        const V3 da = a.v[1] - a.v[0];
        const V3 db = b.v[1] - b.v[0];
        const V3 c = Cross(da, db);
        n = LengthSq(c) > 1e-24 * LengthSq(da) * LengthSq(db) ? NormalizeOr(c, n)
                                                              : AnyPerpendicular(NormalizeOr(da, n));
    }
    else if (segA || segB)
    {
        const Core& s = segA ? a : b;
        n = AnyPerpendicular(NormalizeOr(s.v[1] - s.v[0], n));
    }
    if (Dot(n, CenterOf(a) - CenterOf(b)) < 0.0)
        n = -n;
    return n;
}

void Query(const Core& a, const Core& b, CoreQuery& q)
{
    const bool flat = a.kind < Core::kBox && b.kind < Core::kBox;
    if (flat)
    {
        // Points and segments: their closest points say everything.
        if (a.kind == Core::kPoint && b.kind == Core::kPoint)
        {
            q.onA = a.v[0];
            q.onB = b.v[0];
        }
        else if (a.kind == Core::kPoint)
        {
            q.onA = a.v[0];
            q.onB = ClosestOnSegment(a.v[0], b.v[0], b.v[1]);
        }
        else if (b.kind == Core::kPoint)
        {
            q.onB = b.v[0];
            q.onA = ClosestOnSegment(b.v[0], a.v[0], a.v[1]);
        }
        else
        {
            ClosestSegmentSegment(a.v[0], a.v[1], b.v[0], b.v[1], q.onA, q.onB);
        }
        const V3 d = q.onA - q.onB;
        const double length = Length(d);
        if (length > 1e-12)
        {
            q.apart = true;
            q.distance = length;
            q.normal = d * (1.0 / length);
        }
        else
        {
            q.apart = false;
            q.distance = 0.0;
            q.normal = FallbackNormal(a, b);
        }
        return;
    }

    // Separating axis test over face directions of both, edge-pair directions, and for a triangle
    // against a segment the segment's normal within the triangle's plane.
    V3 axes[24];
    bool faceAxis[24];
    int count = 0;
    auto add = [&](const V3& axis, bool face)
    {
        const double length = Length(axis);
        if (length > 1e-9)
        {
            axes[count] = axis * (1.0 / length);
            faceAxis[count] = face;
            ++count;
        }
    };
    V3 dirs[4];
    int n = FaceDirections(a, dirs);
    for (int i = 0; i < n; ++i)
        add(dirs[i], true);
    n = FaceDirections(b, dirs);
    for (int i = 0; i < n; ++i)
        add(dirs[i], true);
    V3 edgesA[3];
    V3 edgesB[3];
    const int na = EdgeDirections(a, edgesA);
    const int nb = EdgeDirections(b, edgesB);
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
        {
            const V3 c = Cross(edgesA[i], edgesB[j]);
            if (LengthSq(c) > 1e-12 * LengthSq(edgesA[i]) * LengthSq(edgesB[j]))
                add(c, false);
        }
    if (a.kind == Core::kSegment && b.kind == Core::kTriangle)
        add(Cross(edgesA[0], b.normal), false);
    if (b.kind == Core::kSegment && a.kind == Core::kTriangle)
        add(Cross(edgesB[0], a.normal), false);

    double bestFace = -1.0;
    V3 faceNormal;
    double bestEdge = -1.0;
    V3 edgeNormal;
    V3 separating;
    bool separated = false;
    for (int i = 0; i < count; ++i)
    {
        double aLo = 0.0;
        double aHi = 0.0;
        double bLo = 0.0;
        double bHi = 0.0;
        Project(a, axes[i], aLo, aHi);
        Project(b, axes[i], bLo, bHi);
        if (aHi < bLo || bHi < aLo)
        {
            separated = true;
            separating = aHi < bLo ? -axes[i] : axes[i];
            break;
        }
        // Push A down the axis, or up it, whichever is shorter.
        const double down = aHi - bLo;
        const double up = bHi - aLo;
        const double overlap = up <= down ? up : down;
        const V3 normal = up <= down ? axes[i] : -axes[i];
        double& best = faceAxis[i] ? bestFace : bestEdge;
        if (best < 0.0 || overlap < best)
        {
            best = overlap;
            (faceAxis[i] ? faceNormal : edgeNormal) = normal;
        }
    }
    if (separated)
    {
        ClosestFeatures(a, b, q.onA, q.onB);
        const V3 d = q.onA - q.onB;
        const double length = Length(d);
        q.apart = length > 1e-12;
        q.distance = q.apart ? length : 0.0;
        q.normal = q.apart ? d * (1.0 / length) : separating;
        return;
    }
    q.apart = false;
    if (bestEdge >= 0.0 && (bestFace < 0.0 || bestEdge < bestFace * kEdgeAxisBias - kEdgeAxisSlack))
    {
        q.distance = -bestEdge;
        q.normal = edgeNormal;
    }
    else
    {
        q.distance = -bestFace;
        q.normal = faceNormal;
    }
}

// The feature a core presents in direction dir: a vertex, an edge, or a face (its vertices in order
// round it, with its outward normal).
struct Feature
{
    int count = 0;
    V3 v[4];
    V3 faceNormal;
};

Feature SupportFeature(const Core& core, const V3& dir)
{
    Feature f;
    switch (core.kind)
    {
    case Core::kPoint:
        f.count = 1;
        f.v[0] = core.v[0];
        break;
    case Core::kSegment:
    {
        const V3 d = core.v[1] - core.v[0];
        const double s = Dot(d, dir);
        if (std::fabs(s) <= kFeatureSin * Length(d))
        {
            f.count = 2;
            f.v[0] = core.v[0];
            f.v[1] = core.v[1];
        }
        else
        {
            f.count = 1;
            f.v[0] = s > 0.0 ? core.v[1] : core.v[0];
        }
        break;
    }
    case Core::kBox:
    {
        double s[3];
        bool along[3];
        int free = 0;
        for (int i = 0; i < 3; ++i)
        {
            s[i] = Dot(core.axis[i], dir);
            along[i] = std::fabs(s[i]) <= kFeatureSin;
            free += along[i] ? 1 : 0;
        }
        V3 base = core.center;
        for (int i = 0; i < 3; ++i)
            if (!along[i])
                base += core.axis[i] * (s[i] >= 0.0 ? Component(core.half, i) : -Component(core.half, i));
        if (free == 0 || free == 3)
        {
            f.count = 1;
            f.v[0] = base;
        }
        else if (free == 1)
        {
            const int e = along[0] ? 0 : (along[1] ? 1 : 2);
            const V3 h = core.axis[e] * Component(core.half, e);
            f.count = 2;
            f.v[0] = base - h;
            f.v[1] = base + h;
        }
        else
        {
            const int k = !along[0] ? 0 : (!along[1] ? 1 : 2);
            const int e1 = (k + 1) % 3;
            const int e2 = (k + 2) % 3;
            const V3 h1 = core.axis[e1] * Component(core.half, e1);
            const V3 h2 = core.axis[e2] * Component(core.half, e2);
            f.count = 4;
            f.v[0] = base + h1 + h2;
            f.v[1] = base - h1 + h2;
            f.v[2] = base - h1 - h2;
            f.v[3] = base + h1 - h2;
            f.faceNormal = s[k] >= 0.0 ? core.axis[k] : -core.axis[k];
        }
        break;
    }
    case Core::kTriangle:
    {
        const double facing = Dot(core.normal, dir);
        if (std::fabs(facing) >= kFeatureCos)
        {
            f.count = 3;
            f.v[0] = core.v[0];
            f.v[1] = core.v[1];
            f.v[2] = core.v[2];
            f.faceNormal = facing >= 0.0 ? core.normal : -core.normal;
            break;
        }
        int top = 0;
        double s[3];
        for (int i = 0; i < 3; ++i)
        {
            s[i] = Dot(core.v[i], dir);
            if (s[i] > s[top])
                top = i;
        }
        f.count = 1;
        f.v[0] = core.v[top];
        for (int k = 1; k < 3; ++k)
        {
            const int other = (top + k) % 3;
            if (s[top] - s[other] <= kFeatureSin * Length(core.v[top] - core.v[other]))
            {
                f.count = 2;
                f.v[1] = core.v[other];
                break;
            }
        }
        break;
    }
    }
    return f;
}

// Clips a polygon (or, with two points, a segment) to the side dot(x, n) <= d.
int ClipBelow(const V3* in, int count, const V3& n, double d, V3* out)
{
    if (count == 2)
    {
        const double s0 = Dot(in[0], n) - d;
        const double s1 = Dot(in[1], n) - d;
        if (s0 > 0.0 && s1 > 0.0)
            return 0;
        out[0] = s0 <= 0.0 ? in[0] : in[0] + (in[1] - in[0]) * (s0 / (s0 - s1));
        out[1] = s1 <= 0.0 ? in[1] : in[0] + (in[1] - in[0]) * (s0 / (s0 - s1));
        return 2;
    }
    int produced = 0;
    for (int i = 0; i < count; ++i)
    {
        const V3& p = in[i];
        const V3& q = in[(i + 1) % count];
        const double sp = Dot(p, n) - d;
        const double sq = Dot(q, n) - d;
        if (sp <= 0.0)
            out[produced++] = p;
        if ((sp <= 0.0) != (sq <= 0.0))
            out[produced++] = p + (q - p) * (sp / (sp - sq));
    }
    return produced;
}

// Contact points at the core level (gaps measured between the cores).
struct CorePoint
{
    V3 onA;
    V3 onB;
    double distance;
};

int ManifoldPoints(const Core& a, const Core& b, const CoreQuery& q, CorePoint* out)
{
    const V3& n = q.normal;
    const Feature fa = SupportFeature(a, -n);
    const Feature fb = SupportFeature(b, n);

    auto single = [&]() -> int
    {
        if (q.apart)
        {
            out[0] = CorePoint{q.onA, q.onB, q.distance};
        }
        else if (fa.count == 1 || fb.count != 1)
        {
            out[0] = CorePoint{fa.v[0], fa.v[0] - n * q.distance, q.distance};
        }
        else
        {
            out[0] = CorePoint{fb.v[0] + n * q.distance, fb.v[0], q.distance};
        }
        return 1;
    };

    if (fa.count == 1 || fb.count == 1)
        return single();

    if (fa.count == 2 && fb.count == 2)
    {
        const V3 da = fa.v[1] - fa.v[0];
        const V3 db = fb.v[1] - fb.v[0];
        const double lengthB = Length(db);
        if (LengthSq(Cross(da, db)) > kFeatureSin * kFeatureSin * LengthSq(da) * LengthSq(db) ||
            !(lengthB > 1e-12))
        {
            if (q.apart)
                return single();
            V3 pa;
            V3 pb;
            ClosestSegmentSegment(fa.v[0], fa.v[1], fb.v[0], fb.v[1], pa, pb);
            out[0] = CorePoint{pa, pb, Dot(pa - pb, n)};
            return 1;
        }
        // Parallel edges: the stretch of A's edge that lies alongside B's.
        const V3 dir = db * (1.0 / lengthB);
        const double t0 = Dot(fa.v[0] - fb.v[0], dir);
        const double t1 = Dot(fa.v[1] - fb.v[0], dir);
        const double lo = (t0 < t1 ? t0 : t1) > 0.0 ? (t0 < t1 ? t0 : t1) : 0.0;
        const double hi = (t0 > t1 ? t0 : t1) < lengthB ? (t0 > t1 ? t0 : t1) : lengthB;
        if (!(hi >= lo) || t0 == t1)
            return single();
        int produced = 0;
        for (const double t : {lo, hi})
        {
            const V3 pa = fa.v[0] + da * ((t - t0) / (t1 - t0));
            const V3 pb = fb.v[0] + dir * t;
            out[produced++] = CorePoint{pa, pb, Dot(pa - pb, n)};
            if (hi == lo)
                break;
        }
        return produced;
    }

    // A face against an edge or a face: the face more squarely across the normal is the reference,
    // the other feature is clipped to its sides.
    bool referenceIsB = true;
    if (fa.count >= 3 && fb.count >= 3)
        referenceIsB = std::fabs(Dot(fb.faceNormal, n)) >= std::fabs(Dot(fa.faceNormal, n));
    else
        referenceIsB = fb.count >= 3;
    const Feature& ref = referenceIsB ? fb : fa;
    const Feature& inc = referenceIsB ? fa : fb;
    V3 centroid = ref.v[0];
    for (int i = 1; i < ref.count; ++i)
        centroid += ref.v[i];
    centroid = centroid * (1.0 / ref.count);

    V3 bufferA[16];
    V3 bufferB[16];
    int count = inc.count;
    for (int i = 0; i < count; ++i)
        bufferA[i] = inc.v[i];
    V3* current = bufferA;
    V3* next = bufferB;
    for (int i = 0; i < ref.count && count > 0; ++i)
    {
        const V3& r0 = ref.v[i];
        const V3& r1 = ref.v[(i + 1) % ref.count];
        V3 side = NormalizeOr(Cross(r1 - r0, ref.faceNormal), V3{});
        if (Dot(centroid - r0, side) > 0.0)
            side = -side;
        count = ClipBelow(current, count, side, Dot(r0, side), next);
        V3* swap = current;
        current = next;
        next = swap;
    }
    if (count == 0)
        return single();
    // The reference plane's normal turned along n.
    const V3 m = referenceIsB ? ref.faceNormal : -ref.faceNormal;
    const double across = Dot(n, m);
    if (!(across > 0.5))
        return single();
    int produced = 0;
    for (int i = 0; i < count && produced < kMaxCorePoints; ++i)
    {
        const V3& p = current[i];
        if (referenceIsB)
        {
            const double s = Dot(p - ref.v[0], m) / across;
            out[produced++] = CorePoint{p, p - n * s, s};
        }
        else
        {
            const double s = Dot(ref.v[0] - p, m) / across;
            out[produced++] = CorePoint{p + n * s, p, s};
        }
    }
    return produced;
}
} // namespace

Core MakePoint(const V3& p, double radius)
{
    Core c;
    c.kind = Core::kPoint;
    c.count = 1;
    c.v[0] = p;
    c.radius = radius;
    return c;
}

Core MakeSegment(const V3& a, const V3& b, double radius)
{
    Core c;
    c.kind = Core::kSegment;
    c.count = 2;
    c.v[0] = a;
    c.v[1] = b;
    c.radius = radius;
    return c;
}

Core MakeBox(const V3& center, const Q& rotation, const V3& half)
{
    Core c;
    c.kind = Core::kBox;
    c.count = 8;
    c.center = center;
    c.half = half;
    c.axis[0] = Rotate(rotation, V3{1.0, 0.0, 0.0});
    c.axis[1] = Rotate(rotation, V3{0.0, 1.0, 0.0});
    c.axis[2] = Rotate(rotation, V3{0.0, 0.0, 1.0});
    for (int i = 0; i < 8; ++i)
        c.v[i] = center + c.axis[0] * ((i & 1) ? half.x : -half.x) + c.axis[1] * ((i & 2) ? half.y : -half.y) +
                 c.axis[2] * ((i & 4) ? half.z : -half.z);
    return c;
}

bool MakeTriangle(const V3& a, const V3& b, const V3& c, Core& out)
{
    const V3 n = Cross(b - a, c - a);
    const double length = Length(n);
    if (!(length > 1e-12))
        return false;
    out.kind = Core::kTriangle;
    out.count = 3;
    out.v[0] = a;
    out.v[1] = b;
    out.v[2] = c;
    out.normal = n * (1.0 / length);
    out.radius = 0.0;
    return true;
}

Aabb Bounds(const Core& core)
{
    Aabb box{core.v[0], core.v[0]};
    for (int i = 1; i < core.count; ++i)
    {
        box.min = Min(box.min, core.v[i]);
        box.max = Max(box.max, core.v[i]);
    }
    return Grow(box, core.radius);
}

int CollideCores(const Core& a, const Core& b, double maxDistance, ContactPoint* out)
{
    CoreQuery q;
    Query(a, b, q);
    const double radii = a.radius + b.radius;
    if (q.apart && q.distance - radii > maxDistance)
        return 0;
    CorePoint points[kMaxCorePoints];
    const int count = ManifoldPoints(a, b, q, points);
    int produced = 0;
    for (int i = 0; i < count; ++i)
    {
        const double gap = points[i].distance - radii;
        if (gap > maxDistance)
            continue;
        out[produced++] = ContactPoint{points[i].onA - q.normal * a.radius, points[i].onB + q.normal * b.radius,
                                       q.normal, gap};
    }
    return produced;
}

double SurfaceDistance(const Core& a, const Core& b, ContactPoint& out)
{
    CoreQuery q;
    Query(a, b, q);
    const double gap = q.distance - a.radius - b.radius;
    if (q.apart)
    {
        out = ContactPoint{q.onA - q.normal * a.radius, q.onB + q.normal * b.radius, q.normal, gap};
        return gap;
    }
    CorePoint points[kMaxCorePoints];
    ManifoldPoints(a, b, q, points);
    out = ContactPoint{points[0].onA - q.normal * a.radius, points[0].onB + q.normal * b.radius, q.normal, gap};
    return gap;
}
} // namespace detail
} // namespace physics
} // namespace platform
