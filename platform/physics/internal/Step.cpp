// One step of the world:
//  1. driven bodies get the velocity that takes them to their targets, free bodies gravity;
//  2. the broad phase pairs bodies whose swept boxes meet, and the group filter thins the pairs;
//  3. free bodies' pairs within the contact margin get contact points, and the solver settles their
//     velocities (restitution, friction, rolling resistance);
//  4. driven bodies move to their targets; free bodies move swept against driven and fixed bodies,
//     stopping and bouncing at the first impact (so nothing fast passes through anything thin);
//  5. every pair is measured at its final pose; free bodies left overlapping are pushed apart;
//  6. pairs that touch now and were not in touch before are reported, in pair order, to both bodies.
#include "platform/physics/internal/State.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform
{
namespace physics
{
namespace detail
{
namespace
{
constexpr int kMaxPairPoints = 16;
// Normals closer than this (about 25 degrees) belong to one surface as a sphere meets it.
constexpr double kDistinctSurface = 0.9;
constexpr int kMaxImpacts = 4;
constexpr int kMaxAdvanceIterations = 64;
constexpr double kCorrectionRate = 0.2;
constexpr double kMaxCorrection = 0.2;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Pose
{
    V3 p;
    Q q;
};

struct ManifoldPoint
{
    ContactPoint c;
    Material material; // the two surfaces combined
};

struct Pair
{
    std::uint32_t a = 0; // indices of the active bodies, a < b (so ids ascend too)
    std::uint32_t b = 0;
    bool responds = false;
    bool dynamic = false; // at least one body is simulated
    std::uint32_t startFirst = 0;
    std::uint32_t startCount = 0;
    bool solved = false; // has rows in the contact solver (else a free body sweeps against it)
    bool solverTouched = false;
    bool impact = false;
    ContactPoint impactPoint{};
    V3 impactVelocityA;
    V3 impactVelocityB;
    std::uint32_t endFirst = 0;
    std::uint32_t endCount = 0;
    double endDistance = kInfinity;
    ContactPoint endPoint{};
};

struct Constraint
{
    std::uint32_t pair = 0;
    BodyState* a = nullptr;
    BodyState* b = nullptr;
    V3 n;
    V3 t1;
    V3 t2;
    V3 rA;
    V3 rB;
    double massN = 0.0;
    double massT1 = 0.0;
    double massT2 = 0.0;
    double massR1 = 0.0;
    double massR2 = 0.0;
    double target = 0.0;
    double friction = 0.0;
    double rollLimit = 0.0; // per unit of normal impulse; 0 when neither body rolls
    double lambdaN = 0.0;
    double lambdaT1 = 0.0;
    double lambdaT2 = 0.0;
    double lambdaR1 = 0.0;
    double lambdaR2 = 0.0;
    V3 frictionImpulse; // accumulated, for impacts
    // Rows of the solver: r x d for the velocity along direction d, and the turning an impulse of 1
    // along d gives each body (its world inverse inertia times r x d).
    V3 crossA[3]; // n, t1, t2
    V3 crossB[3];
    V3 turnA[3];
    V3 turnB[3];
    V3 spinA[2]; // for rolling: the inverse inertia times t1, t2
    V3 spinB[2];
};

// Velocity of A relative to B along row k of a contact.
double RowVelocity(const Constraint& c, int k, const V3& dir)
{
    const BodyState& a = *c.a;
    const BodyState& b = *c.b;
    return Dot(a.linear, dir) + Dot(a.angular, c.crossA[k]) - Dot(b.linear, dir) - Dot(b.angular, c.crossB[k]);
}

void ApplyRow(Constraint& c, int k, const V3& dir, double impulse)
{
    BodyState& a = *c.a;
    BodyState& b = *c.b;
    if (a.simulated)
    {
        a.linear += dir * (impulse * a.inverseMass);
        a.angular += c.turnA[k] * impulse;
    }
    if (b.simulated)
    {
        b.linear -= dir * (impulse * b.inverseMass);
        b.angular -= c.turnB[k] * impulse;
    }
}

void PrepareRows(Constraint& c)
{
    const BodyState& a = *c.a;
    const BodyState& b = *c.b;
    const V3 dirs[3] = {c.n, c.t1, c.t2};
    double* masses[3] = {&c.massN, &c.massT1, &c.massT2};
    for (int k = 0; k < 3; ++k)
    {
        c.crossA[k] = Cross(c.rA, dirs[k]);
        c.crossB[k] = Cross(c.rB, dirs[k]);
        c.turnA[k] = a.inverseInertiaWorld * c.crossA[k];
        c.turnB[k] = b.inverseInertiaWorld * c.crossB[k];
        const double inverse = (a.simulated ? a.inverseMass : 0.0) + (b.simulated ? b.inverseMass : 0.0) +
                               Dot(c.crossA[k], c.turnA[k]) + Dot(c.crossB[k], c.turnB[k]);
        *masses[k] = inverse > 0.0 ? 1.0 / inverse : 0.0;
    }
    for (int k = 0; k < 2; ++k)
    {
        c.spinA[k] = a.inverseInertiaWorld * dirs[1 + k];
        c.spinB[k] = b.inverseInertiaWorld * dirs[1 + k];
    }
}

Material Combine(const Material& a, const Material& b)
{
    return Material{a.restitution * b.restitution,
                    static_cast<float>(std::sqrt(static_cast<double>(a.friction) * b.friction)),
                    a.rolling > b.rolling ? a.rolling : b.rolling};
}

Pose StartPose(const BodyState& b)
{
    return Pose{b.startPosition, b.startRotation};
}

// How a free body moves through (part of) a step: from a pose at the velocities of its centre of
// mass, accelerated by gravity when it flies free of contacts (an exact parabola), else not (the
// solver has already given it this step's gravity).
struct Flight
{
    Pose start;
    V3 linear;
    V3 angular;
    V3 acceleration;
};

Pose Advance(const BodyState& b, const Flight& f, double s)
{
    const V3 center = b.CenterAt(f.start.p, f.start.q) + f.linear * s + f.acceleration * (0.5 * s * s);
    const Q q = Integrate(f.start.q, f.angular, s);
    return Pose{center - Rotate(q, b.centerLocal), q};
}

V3 VelocityAt(const Flight& f, double s)
{
    return f.linear + f.acceleration * s;
}

// A driven or fixed body's pose at step time tau.
Pose KinematicPose(const BodyState& b, double tau, double dt)
{
    if (b.endPosition.x == b.startPosition.x && b.endPosition.y == b.startPosition.y &&
        b.endPosition.z == b.startPosition.z && b.endRotation.x == b.startRotation.x &&
        b.endRotation.y == b.startRotation.y && b.endRotation.z == b.startRotation.z &&
        b.endRotation.w == b.startRotation.w)
        return StartPose(b);
    const double t = tau / dt;
    return Pose{b.startPosition + (b.endPosition - b.startPosition) * t, Nlerp(b.startRotation, b.endRotation, t)};
}

Aabb BodyBounds(const BodyState& b, const Pose& pose)
{
    switch (b.kind)
    {
    case ShapeKind::kSphere:
        return Grow(Aabb{pose.p, pose.p}, b.radius);
    case ShapeKind::kCapsule:
    {
        const V3 a = pose.p + Rotate(pose.q, b.endA);
        const V3 e = pose.p + Rotate(pose.q, b.endB);
        return Grow(Aabb{Min(a, e), Max(a, e)}, b.radius);
    }
    case ShapeKind::kBox:
    {
        const M3 r = FromRotation(pose.q);
        const V3 reach{std::fabs(r.r0.x) * b.half.x + std::fabs(r.r0.y) * b.half.y + std::fabs(r.r0.z) * b.half.z,
                       std::fabs(r.r1.x) * b.half.x + std::fabs(r.r1.y) * b.half.y + std::fabs(r.r1.z) * b.half.z,
                       std::fabs(r.r2.x) * b.half.x + std::fabs(r.r2.y) * b.half.y + std::fabs(r.r2.z) * b.half.z};
        return Aabb{pose.p - reach, pose.p + reach};
    }
    case ShapeKind::kMesh:
    {
        const Aabb& local = b.mesh->bounds;
        Aabb box{};
        for (int i = 0; i < 8; ++i)
        {
            const V3 corner{(i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                            (i & 4) ? local.max.z : local.min.z};
            const V3 w = pose.p + Rotate(pose.q, corner);
            box = i == 0 ? Aabb{w, w} : Aabb{Min(box.min, w), Max(box.max, w)};
        }
        return box;
    }
    case ShapeKind::kNone:
        break;
    }
    return Aabb{pose.p, pose.p};
}

// The convex pieces of a body at a pose; a mesh gives its triangles that meet `region`.
// `materials` gets -1 for the body's own material, else a triangle's material index.
void CoresOf(const BodyState& b, const Pose& pose, const Aabb& region, std::vector<Core>& cores,
             std::vector<std::int32_t>& materials, std::vector<std::uint32_t>& scratch)
{
    cores.clear();
    materials.clear();
    switch (b.kind)
    {
    case ShapeKind::kSphere:
        cores.push_back(MakePoint(pose.p, b.radius));
        materials.push_back(-1);
        return;
    case ShapeKind::kCapsule:
        cores.push_back(MakeSegment(pose.p + Rotate(pose.q, b.endA), pose.p + Rotate(pose.q, b.endB), b.radius));
        materials.push_back(-1);
        return;
    case ShapeKind::kBox:
        cores.push_back(MakeBox(pose.p, pose.q, b.half));
        materials.push_back(-1);
        return;
    case ShapeKind::kMesh:
    {
        // The region in the mesh's frame.
        Aabb local{};
        for (int i = 0; i < 8; ++i)
        {
            const V3 corner{(i & 1) ? region.max.x : region.min.x, (i & 2) ? region.max.y : region.min.y,
                            (i & 4) ? region.max.z : region.min.z};
            const V3 l = InverseRotate(pose.q, corner - pose.p);
            local = i == 0 ? Aabb{l, l} : Aabb{Min(local.min, l), Max(local.max, l)};
        }
        b.mesh->Query(local, scratch);
        for (const std::uint32_t t : scratch)
        {
            const MeshTriangle& tri = b.mesh->triangles[t];
            Core core;
            if (MakeTriangle(pose.p + Rotate(pose.q, b.mesh->vertices[tri.a]),
                             pose.p + Rotate(pose.q, b.mesh->vertices[tri.b]),
                             pose.p + Rotate(pose.q, b.mesh->vertices[tri.c]), core))
            {
                cores.push_back(core);
                materials.push_back(tri.material);
            }
        }
        return;
    }
    case ShapeKind::kNone:
        return;
    }
}

const Material& MaterialOf(const BodyState& b, std::int32_t index)
{
    return index < 0 ? b.material : b.mesh->materials[static_cast<std::size_t>(index)];
}

} // namespace

// What the sweep reads of a body, kept together in sweep order.
struct SweepItem
{
    double lo;   // along the sweep axis
    double hi;
    double lo1;  // along the other two axes
    double hi1;
    double lo2;
    double hi2;
    std::uint32_t index;
    std::uint32_t layer;
    std::uint32_t group;
    bool moving;
};

struct StepScratch
{
    std::vector<BodyState*> active;
    std::vector<Aabb> boxes;
    std::vector<std::uint32_t> order;
    std::vector<double> keys;
    std::vector<SweepItem> sweep;
    std::vector<std::uint64_t> sweepActive; // ids of the bodies `order` was made for
    std::vector<std::pair<std::uint32_t, std::uint32_t>> candidates;
    std::vector<Pair> pairs;
    std::vector<ManifoldPoint> startPoints;
    std::vector<ManifoldPoint> endPoints;
    std::vector<ManifoldPoint> impactPoints;
    std::vector<Constraint> constraints;
    std::vector<Constraint> impactRows;
    std::vector<std::uint32_t> sweepFirst; // per body: its sweep candidates in `sweepPairs`
    std::vector<std::uint32_t> sweepPairs;
    std::vector<V3> shiftLinear; // position correction
    std::vector<V3> shiftAngular;
    std::vector<PairKey> touching;
    // Narrow phase buffers.
    std::vector<Core> coresA;
    std::vector<Core> coresB;
    std::vector<std::int32_t> materialsA;
    std::vector<std::int32_t> materialsB;
    std::vector<std::uint32_t> query;
    std::vector<ManifoldPoint> found;
};

// Here, where the scratch is a complete type.
WorldState::WorldState()
{
    for (std::uint32_t& m : masks)
        m = 0xFFFFFFFFu;
    for (std::uint32_t& m : appliedMasks)
        m = 0xFFFFFFFFu;
    for (auto& row : response)
        for (bool& cell : row)
            cell = true;
}

WorldState::~WorldState() = default;

namespace
{
// The contact points of two bodies at their poses whose gaps are at most maxDistance, the deepest
// kMaxPairPoints of them, appended to `out`; returns how many.
std::uint32_t CollidePair(const BodyState& a, const Pose& pa, const BodyState& b, const Pose& pb, double maxDistance,
                          StepScratch& s, std::vector<ManifoldPoint>& out)
{
    const Aabb boxA = Grow(BodyBounds(a, pa), maxDistance);
    const Aabb boxB = Grow(BodyBounds(b, pb), maxDistance);
    if (!Overlaps(boxA, boxB))
        return 0;
    CoresOf(a, pa, boxB, s.coresA, s.materialsA, s.query);
    CoresOf(b, pb, boxA, s.coresB, s.materialsB, s.query);
    s.found.clear();
    const bool manyA = s.coresA.size() > 1;
    const bool manyB = s.coresB.size() > 1;
    ContactPoint points[kMaxCorePoints];
    for (std::size_t i = 0; i < s.coresA.size(); ++i)
    {
        const Aabb ca = Grow(Bounds(s.coresA[i]), maxDistance);
        for (std::size_t j = 0; j < s.coresB.size(); ++j)
        {
            if ((manyA || manyB) && !Overlaps(ca, Bounds(s.coresB[j])))
                continue;
            const int n = CollideCores(s.coresA[i], s.coresB[j], maxDistance, points);
            if (n == 0)
                continue;
            const Material m = Combine(MaterialOf(a, s.materialsA[i]), MaterialOf(b, s.materialsB[j]));
            for (int k = 0; k < n; ++k)
                s.found.push_back(ManifoldPoint{points[k], m});
        }
    }
    if (s.found.size() > 1 && (a.kind == ShapeKind::kSphere || b.kind == ShapeKind::kSphere))
    {
        // A sphere meets a surface at one point. Several come from a mesh whose neighbouring
        // triangles lie within the margin; keep the deepest, and others only where they face a
        // clearly different way (a ball in a corner between two walls).
        std::stable_sort(s.found.begin(), s.found.end(), [](const ManifoldPoint& x, const ManifoldPoint& y)
                         { return x.c.distance < y.c.distance; });
        std::size_t kept = 1;
        for (std::size_t i = 1; i < s.found.size(); ++i)
        {
            bool distinct = true;
            for (std::size_t k = 0; k < kept && distinct; ++k)
                distinct = Dot(s.found[i].c.normal, s.found[k].c.normal) < kDistinctSurface;
            if (distinct)
                s.found[kept++] = s.found[i];
        }
        s.found.resize(kept);
    }
    if (s.found.size() > static_cast<std::size_t>(kMaxPairPoints))
    {
        std::stable_sort(s.found.begin(), s.found.end(), [](const ManifoldPoint& x, const ManifoldPoint& y)
                         { return x.c.distance < y.c.distance; });
        s.found.resize(kMaxPairPoints);
    }
    out.insert(out.end(), s.found.begin(), s.found.end());
    return static_cast<std::uint32_t>(s.found.size());
}

// The signed surface distance of two bodies at their poses (their closest pieces), with the contact
// between those pieces and its material.
double PairDistance(const BodyState& a, const Pose& pa, const BodyState& b, const Pose& pb, const Aabb& regionA,
                    const Aabb& regionB, StepScratch& s, ContactPoint& contact, Material& material)
{
    CoresOf(a, pa, regionB, s.coresA, s.materialsA, s.query);
    CoresOf(b, pb, regionA, s.coresB, s.materialsB, s.query);
    double best = kInfinity;
    for (std::size_t i = 0; i < s.coresA.size(); ++i)
        for (std::size_t j = 0; j < s.coresB.size(); ++j)
        {
            ContactPoint c;
            const double d = SurfaceDistance(s.coresA[i], s.coresB[j], c);
            if (d < best)
            {
                best = d;
                contact = c;
                material = Combine(MaterialOf(a, s.materialsA[i]), MaterialOf(b, s.materialsB[j]));
            }
        }
    return best;
}

const ManifoldPoint* Deepest(const std::vector<ManifoldPoint>& points, std::uint32_t first, std::uint32_t count)
{
    const ManifoldPoint* best = nullptr;
    for (std::uint32_t i = first; i < first + count; ++i)
        if (best == nullptr || points[i].c.distance < best->c.distance)
            best = &points[i];
    return best;
}

double EffectiveMass(const BodyState& a, const BodyState& b, const V3& rA, const V3& rB, const V3& dir)
{
    const V3 ca = Cross(rA, dir);
    const V3 cb = Cross(rB, dir);
    const double k = a.inverseMass * (a.simulated ? 1.0 : 0.0) + b.inverseMass * (b.simulated ? 1.0 : 0.0) +
                     Dot(ca, a.inverseInertiaWorld * ca) + Dot(cb, b.inverseInertiaWorld * cb);
    return k > 0.0 ? 1.0 / k : 0.0;
}

V3 PointVelocity(const BodyState& b, const V3& r)
{
    return b.linear + Cross(b.angular, r);
}

void ApplyImpulse(BodyState& a, BodyState& b, const V3& rA, const V3& rB, const V3& impulse)
{
    if (a.simulated)
    {
        a.linear += impulse * a.inverseMass;
        a.angular += a.inverseInertiaWorld * Cross(rA, impulse);
    }
    if (b.simulated)
    {
        b.linear -= impulse * b.inverseMass;
        b.angular -= b.inverseInertiaWorld * Cross(rB, impulse);
    }
}

void ClampSpeeds(BodyState& b, const WorldTuning& t)
{
    const double lin = Length(b.linear);
    if (lin > t.maxLinearSpeed)
        b.linear = b.linear * (t.maxLinearSpeed / lin);
    const double ang = Length(b.angular);
    if (ang > t.maxAngularSpeed)
        b.angular = b.angular * (t.maxAngularSpeed / ang);
}

double RollRadius(const BodyState& a, const BodyState& b)
{
    const double ra = a.simulated ? a.rollRadius : 0.0;
    const double rb = b.simulated ? b.rollRadius : 0.0;
    if (ra > 0.0 && rb > 0.0)
        return ra < rb ? ra : rb;
    return ra > 0.0 ? ra : rb;
}

// Whether the step wants a pair at all: fixed bodies never meet each other, and the group filter
// decides the rest. Asked before a pair is kept, so that the many pairs it turns away (a human's
// own parts, scenery against scenery) cost no more than this.
bool Wanted(const WorldState& w, const BodyState& a, const BodyState& b)
{
    return (a.IsMoving() || b.IsMoving()) && w.Collides(a, b);
}

// Wanted pairs whose swept boxes meet, (lower index, higher index), sorted.
void BroadPhasePairs(WorldState& w, StepScratch& s)
{
    const std::vector<Aabb>& boxes = s.boxes;
    const std::uint32_t n = static_cast<std::uint32_t>(boxes.size());
    s.candidates.clear();
    if (w.broadPhase == BroadPhase::kAllPairs)
    {
        for (std::uint32_t i = 0; i < n; ++i)
            for (std::uint32_t j = i + 1; j < n; ++j)
                if (Overlaps(boxes[i], boxes[j]) && Wanted(w, *s.active[i], *s.active[j]))
                    s.candidates.emplace_back(i, j);
        return;
    }
    // Sweep along the axis where the box centres spread most.
    V3 sum{};
    V3 sumSq{};
    for (const Aabb& box : boxes)
    {
        const V3 c = (box.min + box.max) * 0.5;
        sum += c;
        sumSq += V3{c.x * c.x, c.y * c.y, c.z * c.z};
    }
    const double count = n > 0 ? static_cast<double>(n) : 1.0;
    const V3 spread = sumSq * (1.0 / count) - V3{sum.x * sum.x, sum.y * sum.y, sum.z * sum.z} * (1.0 / (count * count));
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);

    s.keys.resize(n);
    for (std::uint32_t i = 0; i < n; ++i)
        s.keys[i] = Component(boxes[i].min, axis);
    auto before = [&s](std::uint32_t x, std::uint32_t y)
    { return s.keys[x] < s.keys[y] || (s.keys[x] == s.keys[y] && x < y); };

    // Start from last step's order, which bodies barely moving leave nearly sorted: as it stands
    // when the bodies are the same (the usual case), else with the bodies that left dropped and new
    // ones appended. A new axis starts afresh.
    bool same = axis == w.sweepAxis && s.sweepActive.size() == n && s.order.size() == n;
    for (std::uint32_t i = 0; i < n && same; ++i)
        same = s.sweepActive[i] == s.active[i]->id;
    if (!same && axis == w.sweepAxis)
    {
        s.order.clear();
        std::vector<bool> placed(n, false);
        for (const std::uint64_t id : w.sweepIds)
        {
            const auto at = std::lower_bound(s.active.begin(), s.active.end(), id,
                                             [](const BodyState* b, std::uint64_t v) { return b->id < v; });
            if (at != s.active.end() && (*at)->id == id)
            {
                const std::uint32_t index = static_cast<std::uint32_t>(at - s.active.begin());
                s.order.push_back(index);
                placed[index] = true;
            }
        }
        for (std::uint32_t i = 0; i < n; ++i)
            if (!placed[i])
                s.order.push_back(i);
    }
    else if (!same)
    {
        s.order.clear();
        for (std::uint32_t i = 0; i < n; ++i)
            s.order.push_back(i);
        std::sort(s.order.begin(), s.order.end(), before);
    }
    if (axis == w.sweepAxis)
    {
        // Nearly sorted already: insertion sort.
        for (std::size_t i = 1; i < s.order.size(); ++i)
        {
            const std::uint32_t item = s.order[i];
            std::size_t j = i;
            while (j > 0 && before(item, s.order[j - 1]))
            {
                s.order[j] = s.order[j - 1];
                --j;
            }
            s.order[j] = item;
        }
    }
    w.sweepAxis = axis;
    s.sweepActive.resize(n);
    for (std::uint32_t i = 0; i < n; ++i)
        s.sweepActive[i] = s.active[i]->id;
    w.sweepIds.resize(n);
    for (std::uint32_t i = 0; i < n; ++i)
        w.sweepIds[i] = s.active[s.order[i]]->id;

    const int other1 = (axis + 1) % 3;
    const int other2 = (axis + 2) % 3;
    s.sweep.resize(n);
    for (std::uint32_t k = 0; k < n; ++k)
    {
        const std::uint32_t i = s.order[k];
        const Aabb& box = boxes[i];
        const BodyState& b = *s.active[i];
        s.sweep[k] = SweepItem{s.keys[i],
                               Component(box.max, axis),
                               Component(box.min, other1),
                               Component(box.max, other1),
                               Component(box.min, other2),
                               Component(box.max, other2),
                               i,
                               b.layer,
                               b.group,
                               b.IsMoving()};
    }
    const std::uint32_t* masks = w.appliedMasks;
    for (std::uint32_t k = 0; k < n; ++k)
    {
        const SweepItem& a = s.sweep[k];
        for (std::uint32_t m = k + 1; m < n; ++m)
        {
            const SweepItem& b = s.sweep[m];
            if (b.lo > a.hi)
                break;
            if (a.lo1 > b.hi1 || b.lo1 > a.hi1 || a.lo2 > b.hi2 || b.lo2 > a.hi2)
                continue;
            // The filter, as Wanted asks it, on the sweep's own copy.
            if ((!a.moving && !b.moving) || (a.group != 0 && a.group == b.group) || ((masks[a.layer] >> b.layer) & 1u) == 0)
                continue;
            s.candidates.emplace_back(a.index < b.index ? a.index : b.index, a.index < b.index ? b.index : a.index);
        }
    }
    std::sort(s.candidates.begin(), s.candidates.end());
}

void Prepare(WorldState& w, StepScratch& s, double dt)
{
    const WorldTuning& t = w.tuning;
    const double margin = t.contactMargin > t.separationMargin ? t.contactMargin : t.separationMargin;
    s.boxes.resize(s.active.size());
    for (std::size_t i = 0; i < s.active.size(); ++i)
    {
        BodyState& b = *s.active[i];
        b.index = static_cast<std::uint32_t>(i);
        b.startPosition = b.position;
        b.startRotation = b.rotation;
        b.simulated = b.IsSimulated();
        b.inverseInertiaWorld = Zero3();
        Pose end{b.position, b.rotation};
        b.constrained = false;
        if (b.simulated)
        {
            ClampSpeeds(b, t);
            b.reportLinear = b.linear;
            b.reportAngular = b.angular;
            b.linear += w.gravity * dt;
            const M3 r = FromRotation(b.rotation);
            b.inverseInertiaWorld = r * b.inverseInertiaLocal * Transpose(r);
            end = Advance(b, Flight{end, b.linear, b.angular, V3{}}, dt);
            b.endPosition = end.p;
            b.endRotation = end.q;
        }
        else
        {
            if (b.motion == kMotionFixed || b.hold)
            {
                b.endPosition = b.position;
                b.endRotation = b.rotation;
            }
            else
            {
                b.endPosition = b.targetPosition;
                b.endRotation = b.targetRotation;
            }
            b.linear = (b.CenterAt(b.endPosition, b.endRotation) - b.CenterAt(b.position, b.rotation)) * (1.0 / dt);
            b.angular = AngularVelocityBetween(b.rotation, b.endRotation, dt);
            b.reportLinear = b.linear;
            b.reportAngular = b.angular;
            end = Pose{b.endPosition, b.endRotation};
        }
        b.swept = Grow(Union(BodyBounds(b, StartPose(b)), BodyBounds(b, end)), margin);
        s.boxes[i] = b.swept;
    }
}

void BuildPairs(WorldState& w, StepScratch& s)
{
    s.pairs.clear();
    for (const auto& [i, j] : s.candidates)
    {
        const BodyState& a = *s.active[i];
        const BodyState& b = *s.active[j];
        Pair p;
        p.a = i;
        p.b = j;
        p.dynamic = a.simulated || b.simulated;
        p.responds = p.dynamic && w.Responds(a, b);
        s.pairs.push_back(p);
    }
}

void BuildConstraints(WorldState& w, StepScratch& s, double dt)
{
    const WorldTuning& t = w.tuning;
    s.startPoints.clear();
    s.constraints.clear();
    for (std::uint32_t pi = 0; pi < s.pairs.size(); ++pi)
    {
        Pair& p = s.pairs[pi];
        if (!p.responds)
            continue;
        BodyState& a = *s.active[p.a];
        BodyState& b = *s.active[p.b];
        p.startFirst = static_cast<std::uint32_t>(s.startPoints.size());
        p.startCount = CollidePair(a, StartPose(a), b, StartPose(b), t.contactMargin, s, s.startPoints);
        const V3 centerA = a.CenterAt(a.startPosition, a.startRotation);
        const V3 centerB = b.CenterAt(b.startPosition, b.startRotation);
        const double rollRadius = RollRadius(a, b);
        if (p.startCount == 1 && a.simulated != b.simulated)
        {
            // A free body closing on a driven or fixed one at one point within this step is left to
            // the sweep, which bounces it at the moment of impact rather than up to a margin early.
            const ManifoldPoint& mp = s.startPoints[p.startFirst];
            const V3 point = (mp.c.onA + mp.c.onB) * 0.5;
            const V3 va = a.reportLinear + Cross(a.reportAngular, point - centerA);
            const V3 vb = b.reportLinear + Cross(b.reportAngular, point - centerB);
            const double vn = Dot(va - vb, mp.c.normal);
            if (mp.c.distance > t.touchTolerance * 0.5 && vn < -t.restitutionThreshold &&
                vn * dt + mp.c.distance < 0.0)
                continue;
        }
        p.solved = p.startCount > 0;
        for (std::uint32_t k = p.startFirst; k < p.startFirst + p.startCount; ++k)
        {
            const ManifoldPoint& mp = s.startPoints[k];
            Constraint c;
            c.pair = pi;
            c.a = &a;
            c.b = &b;
            c.n = mp.c.normal;
            c.t1 = AnyPerpendicular(c.n);
            c.t2 = Cross(c.n, c.t1);
            const V3 point = (mp.c.onA + mp.c.onB) * 0.5;
            c.rA = point - centerA;
            c.rB = point - centerB;
            PrepareRows(c);
            c.friction = mp.material.friction;
            if (rollRadius > 0.0 && mp.material.rolling > 0.0f)
            {
                c.rollLimit = mp.material.rolling * rollRadius;
                const double k1 = Dot(c.t1, c.spinA[0]) + Dot(c.t1, c.spinB[0]);
                const double k2 = Dot(c.t2, c.spinA[1]) + Dot(c.t2, c.spinB[1]);
                c.massR1 = k1 > 0.0 ? 1.0 / k1 : 0.0;
                c.massR2 = k2 > 0.0 ? 1.0 / k2 : 0.0;
            }
            // The bounce answers the speed the bodies came in with, not this step's gravity on top.
            const V3 va = a.reportLinear + Cross(a.reportAngular, c.rA);
            const V3 vb = b.reportLinear + Cross(b.reportAngular, c.rB);
            const double vn = Dot(va - vb, c.n);
            const double gap = mp.c.distance;
            c.target = gap > 0.0 ? -gap / dt : 0.0;
            if (vn < -t.restitutionThreshold && vn * dt + gap < 0.0)
            {
                const double bounce = -mp.material.restitution * vn;
                c.target = bounce > c.target ? bounce : c.target;
            }
            s.constraints.push_back(c);
            a.constrained = true;
            b.constrained = true;
        }
    }
}

void Solve(WorldState& w, StepScratch& s)
{
    for (int iteration = 0; iteration < w.tuning.velocityIterations; ++iteration)
    {
        for (Constraint& c : s.constraints)
        {
            BodyState& a = *c.a;
            BodyState& b = *c.b;
            // Rolling resistance: a torque against the bodies' relative turning across the normal.
            if (c.rollLimit > 0.0)
            {
                const double limit = c.rollLimit * c.lambdaN;
                const V3 spin = a.angular - b.angular;
                double l1 = c.lambdaR1 - Dot(spin, c.t1) * c.massR1;
                double l2 = c.lambdaR2 - Dot(spin, c.t2) * c.massR2;
                const double length = std::sqrt(l1 * l1 + l2 * l2);
                if (length > limit)
                {
                    const double scale = length > 0.0 ? limit / length : 0.0;
                    l1 *= scale;
                    l2 *= scale;
                }
                const double d1 = l1 - c.lambdaR1;
                const double d2 = l2 - c.lambdaR2;
                if (a.simulated)
                    a.angular += c.spinA[0] * d1 + c.spinA[1] * d2;
                if (b.simulated)
                    b.angular -= c.spinB[0] * d1 + c.spinB[1] * d2;
                c.lambdaR1 = l1;
                c.lambdaR2 = l2;
            }
            // Friction within the Coulomb circle.
            {
                const double limit = c.friction * c.lambdaN;
                double l1 = c.lambdaT1 - RowVelocity(c, 1, c.t1) * c.massT1;
                double l2 = c.lambdaT2 - RowVelocity(c, 2, c.t2) * c.massT2;
                const double length = std::sqrt(l1 * l1 + l2 * l2);
                if (length > limit)
                {
                    const double scale = length > 0.0 ? limit / length : 0.0;
                    l1 *= scale;
                    l2 *= scale;
                }
                ApplyRow(c, 1, c.t1, l1 - c.lambdaT1);
                ApplyRow(c, 2, c.t2, l2 - c.lambdaT2);
                c.lambdaT1 = l1;
                c.lambdaT2 = l2;
            }
            // Normal: no approach faster than the gap allows, and the bounce where there is one.
            {
                double l = c.lambdaN + (c.target - RowVelocity(c, 0, c.n)) * c.massN;
                l = l > 0.0 ? l : 0.0;
                ApplyRow(c, 0, c.n, l - c.lambdaN);
                c.lambdaN = l;
            }
        }
    }
    for (const Constraint& c : s.constraints)
        if (c.lambdaN > 0.0)
            s.pairs[c.pair].solverTouched = true;
    for (BodyState* b : s.active)
        if (b->simulated)
            ClampSpeeds(*b, w.tuning);
}

// The first time within `span` (from step time tau) at which free body f, moving from `pose` at its
// velocities, comes within the tolerance of k while approaching it; negative when it does not.
double TimeOfImpact(StepScratch& s, const BodyState& f, const Flight& flight, const BodyState& k, double tau,
                    double span, double dt, double tolerance)
{
    // Region the free body sweeps, for a mesh's triangles (a parabola strays from its chord by at
    // most a eighth of acceleration x span^2).
    const double bow = Length(flight.acceleration) * span * span * 0.125;
    const Aabb sweptF =
        Grow(Union(BodyBounds(f, flight.start), BodyBounds(f, Advance(f, flight, span))), tolerance + bow);
    const Aabb sweptK = Grow(Union(BodyBounds(k, KinematicPose(k, tau, dt)), BodyBounds(k, KinematicPose(k, tau + span, dt))),
                             tolerance);
    if (!Overlaps(sweptF, sweptK))
        return -1.0;
    const double bound = Length(flight.linear - k.linear) + Length(flight.acceleration) * span +
                         Length(flight.angular) * f.spinExtent + Length(k.angular) * k.spinExtent;
    if (!(bound > 1e-12))
        return -1.0;
    double time = 0.0;
    for (int iteration = 0; iteration < kMaxAdvanceIterations; ++iteration)
    {
        const Pose pf = Advance(f, flight, time);
        const Pose pk = KinematicPose(k, tau + time, dt);
        ContactPoint c;
        Material m;
        const double d = PairDistance(f, pf, k, pk, sweptF, sweptK, s, c, m);
        if (d == kInfinity)
            return -1.0;
        if (d <= tolerance)
        {
            const V3 point = (c.onA + c.onB) * 0.5;
            const V3 vf = VelocityAt(flight, time) + Cross(flight.angular, point - f.CenterAt(pf.p, pf.q));
            const V3 vk = k.linear + Cross(k.angular, point - k.CenterAt(pk.p, pk.q));
            return Dot(vf - vk, c.normal) < 0.0 ? time : -1.0;
        }
        time += (d - tolerance * 0.5) / bound;
        if (time > span)
            return -1.0;
    }
    return -1.0;
}

// Bounces free body f off driven or fixed body k where they meet, over all the points they meet at
// (so a face landing flat stays flat): restitution from each point's approach, friction within the
// Coulomb circle. Returns the contact to report.
ContactPoint ImpactResponse(StepScratch& s, const WorldTuning& t, BodyState& f, const Pose& pf, BodyState& k,
                            const Pose& pk)
{
    const M3 r = FromRotation(pf.q);
    f.inverseInertiaWorld = r * f.inverseInertiaLocal * Transpose(r);
    s.impactPoints.clear();
    CollidePair(f, pf, k, pk, t.touchTolerance, s, s.impactPoints);
    if (s.impactPoints.empty())
    {
        ManifoldPoint mp;
        const Aabb regionF = Grow(BodyBounds(f, pf), t.touchTolerance);
        const Aabb regionK = Grow(BodyBounds(k, pk), t.touchTolerance);
        PairDistance(f, pf, k, pk, regionF, regionK, s, mp.c, mp.material);
        s.impactPoints.push_back(mp);
    }
    // The impact acts where the bodies touch first: points within a hair of the deepest (a face
    // landing flat keeps its corners, the edges of a neighbouring facet a millimetre off do not),
    // and a sphere touches at one point only.
    const ContactPoint deepest = Deepest(s.impactPoints, 0, static_cast<std::uint32_t>(s.impactPoints.size()))->c;
    const double reach = deepest.distance + t.touchTolerance * 0.1;
    std::size_t kept = 0;
    for (const ManifoldPoint& mp : s.impactPoints)
    {
        const bool first = f.kind == ShapeKind::kSphere ? mp.c.distance == deepest.distance && kept == 0
                                                        : mp.c.distance <= reach;
        if (first)
            s.impactPoints[kept++] = mp;
    }
    s.impactPoints.resize(kept);
    const V3 centerF = f.CenterAt(pf.p, pf.q);
    const V3 centerK = k.CenterAt(pk.p, pk.q);
    s.impactRows.clear();
    for (const ManifoldPoint& mp : s.impactPoints)
    {
        Constraint c;
        c.a = &f;
        c.b = &k;
        c.n = mp.c.normal;
        const V3 point = (mp.c.onA + mp.c.onB) * 0.5;
        c.rA = point - centerF;
        c.rB = point - centerK;
        c.massN = EffectiveMass(f, k, c.rA, c.rB, c.n);
        c.friction = mp.material.friction;
        const double vn = Dot(PointVelocity(f, c.rA) - PointVelocity(k, c.rB), c.n);
        c.target = -vn > t.restitutionThreshold ? -mp.material.restitution * vn : 0.0;
        s.impactRows.push_back(c);
    }
    for (int iteration = 0; iteration < t.velocityIterations; ++iteration)
        for (Constraint& c : s.impactRows)
        {
            const V3 v = PointVelocity(f, c.rA) - PointVelocity(k, c.rB);
            const double vn = Dot(v, c.n);
            double l = c.lambdaN + (c.target - vn) * c.massN;
            l = l > 0.0 ? l : 0.0;
            ApplyImpulse(f, k, c.rA, c.rB, c.n * (l - c.lambdaN));
            c.lambdaN = l;
            // Friction against the sliding left after the normal impulse.
            const V3 w = PointVelocity(f, c.rA) - PointVelocity(k, c.rB);
            const V3 slide = w - c.n * Dot(w, c.n);
            const double speed = Length(slide);
            if (speed > 1e-12)
            {
                const V3 dir = slide * (-1.0 / speed);
                const double massT = EffectiveMass(f, k, c.rA, c.rB, dir);
                const V3 total = c.frictionImpulse + dir * (speed * massT);
                const double limit = c.friction * c.lambdaN;
                const double length = Length(total);
                const V3 clamped = length > limit ? total * (limit / length) : total;
                ApplyImpulse(f, k, c.rA, c.rB, clamped - c.frictionImpulse);
                c.frictionImpulse = clamped;
            }
        }
    ClampSpeeds(f, t);
    return deepest;
}

// Moves every body to the end of the step: driven ones to their targets, free ones swept.
void Integrate(WorldState& w, StepScratch& s, double dt)
{
    const WorldTuning& t = w.tuning;
    const double tolerance = t.touchTolerance * 0.5;
    // Each free body's sweep partners: driven or fixed bodies it responds to and has no contact rows
    // with in the solver.
    const std::uint32_t n = static_cast<std::uint32_t>(s.active.size());
    s.sweepFirst.assign(n + 1, 0);
    for (const Pair& p : s.pairs)
    {
        if (!p.responds || p.solved)
            continue;
        const bool aFree = s.active[p.a]->simulated;
        const bool bFree = s.active[p.b]->simulated;
        if (aFree != bFree)
            ++s.sweepFirst[(aFree ? p.a : p.b) + 1];
    }
    for (std::uint32_t i = 0; i < n; ++i)
        s.sweepFirst[i + 1] += s.sweepFirst[i];
    s.sweepPairs.assign(s.sweepFirst[n], 0);
    {
        std::vector<std::uint32_t> fill(s.sweepFirst.begin(), s.sweepFirst.end() - 1);
        for (std::uint32_t pi = 0; pi < s.pairs.size(); ++pi)
        {
            const Pair& p = s.pairs[pi];
            if (!p.responds || p.solved)
                continue;
            const bool aFree = s.active[p.a]->simulated;
            const bool bFree = s.active[p.b]->simulated;
            if (aFree != bFree)
                s.sweepPairs[fill[aFree ? p.a : p.b]++] = pi;
        }
    }

    for (BodyState* body : s.active)
    {
        BodyState& f = *body;
        if (!f.simulated)
        {
            f.position = f.endPosition;
            f.rotation = f.endRotation;
            continue;
        }
        // A body in no contact flies a parabola from its velocity before this step's gravity.
        Flight flight{StartPose(f), f.constrained ? f.linear : f.reportLinear, f.angular,
                      f.constrained ? V3{} : w.gravity};
        Pose pose = flight.start;
        double tau = 0.0;
        int impacts = 0;
        const std::uint32_t first = s.sweepFirst[f.index];
        const std::uint32_t last = s.sweepFirst[f.index + 1];
        while (true)
        {
            const double span = dt - tau;
            std::uint32_t hitPair = 0;
            double hitTime = -1.0;
            for (std::uint32_t k = first; k < last && span > 0.0; ++k)
            {
                const Pair& p = s.pairs[s.sweepPairs[k]];
                const BodyState& other = *s.active[p.a == f.index ? p.b : p.a];
                const double time = TimeOfImpact(s, f, flight, other, tau, span, dt, tolerance);
                if (time >= 0.0 && (hitTime < 0.0 || time < hitTime))
                {
                    hitTime = time;
                    hitPair = s.sweepPairs[k];
                }
            }
            if (hitTime < 0.0)
            {
                const double rest = span > 0.0 ? span : 0.0;
                pose = Advance(f, flight, rest);
                f.linear = VelocityAt(flight, rest);
                break;
            }
            // The impact: move there, bounce off the driven or fixed body, go on with what is left.
            pose = Advance(f, flight, hitTime);
            f.linear = VelocityAt(flight, hitTime);
            tau += hitTime;
            Pair& p = s.pairs[hitPair];
            BodyState& k = *s.active[p.a == f.index ? p.b : p.a];
            const Pose pk = KinematicPose(k, tau, dt);
            const V3 before = f.linear;
            const ContactPoint c = ImpactResponse(s, t, f, pose, k, pk);
            if (!p.impact)
            {
                p.impact = true;
                p.impactVelocityA = p.a == f.index ? before : k.linear;
                p.impactVelocityB = p.a == f.index ? k.linear : before;
                p.impactPoint = p.a == f.index ? c : ContactPoint{c.onB, c.onA, -c.normal, c.distance};
            }
            flight = Flight{pose, f.linear, f.angular, flight.acceleration};
            if (++impacts == kMaxImpacts)
            {
                // Out of impacts: the rest of the step's motion is dropped.
                f.linear = VelocityAt(flight, 0.0);
                break;
            }
        }
        f.position = pose.p;
        f.rotation = pose.q;
        if (!IsFinite(f.position) || !IsFinite(f.linear) || !IsFinite(f.angular) || !std::isfinite(f.rotation.w))
        {
            LogFault(Result::kNotFinite, "body %llu left the step with a number that is not finite; put back",
                     static_cast<unsigned long long>(f.id));
            f.position = f.startPosition;
            f.rotation = f.startRotation;
            f.linear = V3{};
            f.angular = V3{};
        }
    }
}

// Measures every pair at its final pose.
void MeasureEnd(WorldState& w, StepScratch& s)
{
    s.endPoints.clear();
    for (Pair& p : s.pairs)
    {
        BodyState& a = *s.active[p.a];
        BodyState& b = *s.active[p.b];
        p.endFirst = static_cast<std::uint32_t>(s.endPoints.size());
        p.endCount = CollidePair(a, Pose{a.position, a.rotation}, b, Pose{b.position, b.rotation},
                                 w.tuning.separationMargin, s, s.endPoints);
        const ManifoldPoint* deepest = Deepest(s.endPoints, p.endFirst, p.endCount);
        if (deepest != nullptr)
        {
            p.endDistance = deepest->c.distance;
            p.endPoint = deepest->c;
        }
    }
}

// Pushes free bodies out of what they still overlap (positions only; velocities keep their bounce).
void CorrectPositions(WorldState& w, StepScratch& s)
{
    const WorldTuning& t = w.tuning;
    if (t.positionIterations <= 0)
        return;
    const std::size_t n = s.active.size();
    s.shiftLinear.assign(n, V3{});
    s.shiftAngular.assign(n, V3{});
    bool any = false;
    for (const Pair& p : s.pairs)
        any = any || (p.responds && p.endDistance < -t.allowedPenetration);
    if (!any)
        return;
    for (int iteration = 0; iteration < t.positionIterations; ++iteration)
    {
        for (const Pair& p : s.pairs)
        {
            if (!p.responds || !(p.endDistance < -t.allowedPenetration))
                continue;
            BodyState& a = *s.active[p.a];
            BodyState& b = *s.active[p.b];
            const V3 centerA = a.CenterAt(a.position, a.rotation);
            const V3 centerB = b.CenterAt(b.position, b.rotation);
            for (std::uint32_t k = p.endFirst; k < p.endFirst + p.endCount; ++k)
            {
                const ContactPoint& c = s.endPoints[k].c;
                const V3 point = (c.onA + c.onB) * 0.5;
                const V3 rA = point - centerA;
                const V3 rB = point - centerB;
                const V3 moveA = s.shiftLinear[p.a] + Cross(s.shiftAngular[p.a], rA);
                const V3 moveB = s.shiftLinear[p.b] + Cross(s.shiftAngular[p.b], rB);
                const double separation = c.distance + Dot(moveA - moveB, c.normal);
                double error = separation + t.allowedPenetration;
                if (error >= 0.0)
                    continue;
                error = error < -kMaxCorrection ? -kMaxCorrection : error;
                const double mass = EffectiveMass(a, b, rA, rB, c.normal);
                const V3 impulse = c.normal * (-kCorrectionRate * error * mass);
                if (a.simulated)
                {
                    s.shiftLinear[p.a] += impulse * a.inverseMass;
                    s.shiftAngular[p.a] += a.inverseInertiaWorld * Cross(rA, impulse);
                }
                if (b.simulated)
                {
                    s.shiftLinear[p.b] -= impulse * b.inverseMass;
                    s.shiftAngular[p.b] -= b.inverseInertiaWorld * Cross(rB, impulse);
                }
            }
        }
    }
    for (std::size_t i = 0; i < n; ++i)
    {
        BodyState& b = *s.active[i];
        if (!b.simulated)
            continue;
        const V3 center = b.CenterAt(b.position, b.rotation) + s.shiftLinear[i];
        b.rotation = Integrate(b.rotation, s.shiftAngular[i], 1.0);
        b.position = center - Rotate(b.rotation, b.centerLocal);
    }
}

ContactReport MakeReport(const BodyState& self, const BodyState& other, const ContactPoint& c, const V3& normal,
                         const V3& selfVelocity, const V3& otherVelocity)
{
    ContactReport r;
    r.self = self.user;
    r.other = other.user;
    r.point = ToFloat((c.onA + c.onB) * 0.5);
    r.normal = ToFloat(normal);
    r.distance = static_cast<float>(c.distance);
    r.selfVelocity = ToFloat(selfVelocity);
    r.otherVelocity = ToFloat(otherVelocity);
    r.selfResponseClass = self.properties[kPropertyResponseClass];
    r.otherResponseClass = other.properties[kPropertyResponseClass];
    r.selfSecond = self.properties[kPropertySecond];
    r.otherSecond = other.properties[kPropertySecond];
    return r;
}

void Report(WorldState& w, StepScratch& s)
{
    const WorldTuning& t = w.tuning;
    s.touching.clear();
    for (const Pair& p : s.pairs)
    {
        const BodyState& a = *s.active[p.a];
        const BodyState& b = *s.active[p.b];
        const PairKey key{a.id, b.id};
        const bool was = std::binary_search(w.touching.begin(), w.touching.end(), key);
        const bool touches = p.impact || p.solverTouched || p.endDistance <= t.touchTolerance;
        if (touches || (was && p.endDistance <= t.separationMargin))
            s.touching.push_back(key);
        if (!touches || was)
            continue;
        ContactPoint c;
        V3 va = a.reportLinear;
        V3 vb = b.reportLinear;
        if (p.impact)
        {
            c = p.impactPoint;
            va = p.impactVelocityA;
            vb = p.impactVelocityB;
        }
        else if (p.endDistance <= t.touchTolerance)
        {
            c = p.endPoint;
        }
        else
        {
            c = Deepest(s.startPoints, p.startFirst, p.startCount)->c;
        }
        if (a.report != nullptr && !a.dead)
            a.report(MakeReport(a, b, c, c.normal, va, vb), a.reportContext);
        if (b.report != nullptr && !b.dead)
            b.report(MakeReport(b, a, c, -c.normal, vb, va), b.reportContext);
    }
    w.touching.swap(s.touching);
}
} // namespace

void StepWorld(WorldState& w, double dt)
{
    if (!w.scratch)
        w.scratch = std::make_unique<StepScratch>();
    StepScratch& s = *w.scratch;
    w.stepping = true;
    s.active.clear();
    for (BodyState* b : w.members)
        if (b->InWorld())
            s.active.push_back(b);

    Prepare(w, s, dt);
    BroadPhasePairs(w, s);
    BuildPairs(w, s);
    BuildConstraints(w, s, dt);
    Solve(w, s);
    Integrate(w, s, dt);
    MeasureEnd(w, s);
    CorrectPositions(w, s);
    Report(w, s);

    ++w.steps;
    w.stepping = false;
    // Bodies a report destroyed go now.
    std::vector<BodyState*> dead;
    for (BodyState* b : w.members)
        if (b->dead)
            dead.push_back(b);
    for (BodyState* b : dead)
        Body::Destroy(b->wrapper);
}
} // namespace detail
} // namespace physics
} // namespace platform
