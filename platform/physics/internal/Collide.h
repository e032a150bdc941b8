#pragma once
// Contacts between convex pieces. Every shape is a core (a point, a segment, a box or a triangle)
// swept by a radius: a sphere is a point, a capsule a segment, a box a box with radius 0, and a mesh
// is a set of triangles. Two cores are either apart, and their exact closest points come from
// their features (vertex against solid, edge against edge), or they overlap, and the separating
// axis test finds the direction of least overlap. Contact points then come from the features the
// two cores present to each other, clipped against each other where both are flat.
#include "platform/physics/internal/Math.h"

#include <cstdint>

namespace platform
{
namespace physics
{
namespace detail
{
struct Core
{
    enum Kind : std::uint8_t
    {
        kPoint,
        kSegment,
        kBox,
        kTriangle,
    };
    Kind kind = kPoint;
    std::uint8_t count = 1; // vertices
    // Box vertices are indexed by bits: bit 0 set for +x, bit 1 for +y, bit 2 for +z (box axes).
    V3 v[8];
    V3 center;  // box
    V3 axis[3]; // box axes (unit)
    V3 half;    // box half extents
    V3 normal;  // triangle (unit)
    double radius = 0.0;
};

Core MakePoint(const V3& p, double radius);
Core MakeSegment(const V3& a, const V3& b, double radius);
Core MakeBox(const V3& center, const Q& rotation, const V3& half);
// A triangle; false when it has no area.
bool MakeTriangle(const V3& a, const V3& b, const V3& c, Core& out);

Aabb Bounds(const Core& core);

// One contact point between shapes A and B.
struct ContactPoint
{
    V3 onA;          // on A's surface
    V3 onB;          // on B's surface
    V3 normal;       // unit, from B towards A
    double distance; // signed gap along the normal (negative: overlap)
};

constexpr int kMaxCorePoints = 8;

// The contact points of A and B whose gap is at most maxDistance (none when they are farther
// apart); returns their number.
int CollideCores(const Core& a, const Core& b, double maxDistance, ContactPoint* out);

// The signed distance between the surfaces of A and B with the normal (from B towards A) and the
// surface points of the closest approach, or of the deepest overlap.
double SurfaceDistance(const Core& a, const Core& b, ContactPoint& out);
} // namespace detail
} // namespace physics
} // namespace platform
