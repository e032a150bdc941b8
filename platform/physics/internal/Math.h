#pragma once
// Double-precision vectors, quaternions and 3 x 3 matrices of the physics world. Every operation
// is a fixed sequence of IEEE operations (square roots included, which are exact-rounded), so the
// results are the same bits in every build.
#include "platform/physics/Types.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform
{
namespace physics
{
namespace detail
{
struct V3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline V3 Make(double x, double y, double z)
{
    return V3{x, y, z};
}
inline V3 operator+(const V3& a, const V3& b)
{
    return V3{a.x + b.x, a.y + b.y, a.z + b.z};
}
inline V3 operator-(const V3& a, const V3& b)
{
    return V3{a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 operator-(const V3& a)
{
    return V3{-a.x, -a.y, -a.z};
}
inline V3 operator*(const V3& a, double s)
{
    return V3{a.x * s, a.y * s, a.z * s};
}
inline V3 operator*(double s, const V3& a)
{
    return V3{a.x * s, a.y * s, a.z * s};
}
inline V3& operator+=(V3& a, const V3& b)
{
    a = a + b;
    return a;
}
inline V3& operator-=(V3& a, const V3& b)
{
    a = a - b;
    return a;
}
inline double Dot(const V3& a, const V3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline V3 Cross(const V3& a, const V3& b)
{
    return V3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double LengthSq(const V3& a)
{
    return Dot(a, a);
}
inline double Length(const V3& a)
{
    return std::sqrt(Dot(a, a));
}
inline V3 Min(const V3& a, const V3& b)
{
    return V3{a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
inline V3 Max(const V3& a, const V3& b)
{
    return V3{a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}
inline V3 Abs(const V3& a)
{
    return V3{std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)};
}
inline double Component(const V3& a, int axis)
{
    return axis == 0 ? a.x : (axis == 1 ? a.y : a.z);
}
inline bool IsFinite(const V3& a)
{
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}
// The unit vector along a, or `fallback` when a is (nearly) zero.
inline V3 NormalizeOr(const V3& a, const V3& fallback)
{
    const double length = Length(a);
    if (!(length > 1e-12))
        return fallback;
    return a * (1.0 / length);
}
// Some unit vector perpendicular to the unit vector n, fixed for each n.
inline V3 AnyPerpendicular(const V3& n)
{
    const V3 axis = std::fabs(n.x) < 0.57735 ? V3{1.0, 0.0, 0.0}
                    : std::fabs(n.y) < 0.57735 ? V3{0.0, 1.0, 0.0}
                                              : V3{0.0, 0.0, 1.0};
    return NormalizeOr(Cross(n, axis), V3{0.0, 0.0, 1.0});
}

struct Q
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};

inline Q operator*(const Q& a, const Q& b)
{
    return Q{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
             a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline Q Conjugate(const Q& q)
{
    return Q{-q.x, -q.y, -q.z, q.w};
}
inline Q Normalize(const Q& q)
{
    const double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(length > 1e-12))
        return Q{};
    const double s = 1.0 / length;
    return Q{q.x * s, q.y * s, q.z * s, q.w * s};
}
inline V3 Rotate(const Q& q, const V3& v)
{
    const V3 u{q.x, q.y, q.z};
    const V3 t = Cross(u, v) * 2.0;
    return v + t * q.w + Cross(u, t);
}
inline V3 InverseRotate(const Q& q, const V3& v)
{
    return Rotate(Conjugate(q), v);
}
// The rotation after turning at angular velocity w for time dt (first order, renormalised).
inline Q Integrate(const Q& q, const V3& w, double dt)
{
    const Q spin{w.x * 0.5 * dt, w.y * 0.5 * dt, w.z * 0.5 * dt, 0.0};
    const Q d = spin * q;
    return Normalize(Q{q.x + d.x, q.y + d.y, q.z + d.z, q.w + d.w});
}
// The angular velocity that turns `from` into `to` in time dt (the short way round; exact for small
// turns, which is what a step makes).
inline V3 AngularVelocityBetween(const Q& from, const Q& to, double dt)
{
    Q d = to * Conjugate(from);
    if (d.w < 0.0)
        d = Q{-d.x, -d.y, -d.z, -d.w};
    return V3{d.x, d.y, d.z} * (2.0 / dt);
}
// Normalised linear blend of two rotations (the short way round).
inline Q Nlerp(const Q& a, const Q& b, double t)
{
    const double sign = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0.0 ? -1.0 : 1.0;
    return Normalize(Q{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                       a.w + (b.w * sign - a.w) * t});
}

struct M3
{
    // Rows.
    V3 r0{1.0, 0.0, 0.0};
    V3 r1{0.0, 1.0, 0.0};
    V3 r2{0.0, 0.0, 1.0};
};

inline V3 operator*(const M3& m, const V3& v)
{
    return V3{Dot(m.r0, v), Dot(m.r1, v), Dot(m.r2, v)};
}
inline M3 Zero3()
{
    return M3{V3{}, V3{}, V3{}};
}
inline M3 FromRotation(const Q& q)
{
    const V3 c0 = Rotate(q, V3{1.0, 0.0, 0.0});
    const V3 c1 = Rotate(q, V3{0.0, 1.0, 0.0});
    const V3 c2 = Rotate(q, V3{0.0, 0.0, 1.0});
    return M3{V3{c0.x, c1.x, c2.x}, V3{c0.y, c1.y, c2.y}, V3{c0.z, c1.z, c2.z}};
}
inline M3 Transpose(const M3& m)
{
    return M3{V3{m.r0.x, m.r1.x, m.r2.x}, V3{m.r0.y, m.r1.y, m.r2.y}, V3{m.r0.z, m.r1.z, m.r2.z}};
}
inline M3 operator*(const M3& a, const M3& b)
{
    const M3 bt = Transpose(b);
    return M3{V3{Dot(a.r0, bt.r0), Dot(a.r0, bt.r1), Dot(a.r0, bt.r2)},
              V3{Dot(a.r1, bt.r0), Dot(a.r1, bt.r1), Dot(a.r1, bt.r2)},
              V3{Dot(a.r2, bt.r0), Dot(a.r2, bt.r1), Dot(a.r2, bt.r2)}};
}

inline V3 FromFloat(const Vector3& v)
{
    return V3{v.x, v.y, v.z};
}
inline Vector3 ToFloat(const V3& v)
{
    return Vector3{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}
inline Q FromFloat(const Quaternion& q)
{
    return Q{q.x, q.y, q.z, q.w};
}
inline Quaternion ToFloat(const Q& q)
{
    return Quaternion{static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
                      static_cast<float>(q.w)};
}

struct Aabb
{
    V3 min;
    V3 max;
};

inline bool Overlaps(const Aabb& a, const Aabb& b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}
inline Aabb Union(const Aabb& a, const Aabb& b)
{
    return Aabb{Min(a.min, b.min), Max(a.max, b.max)};
}
inline Aabb Grow(const Aabb& a, double by)
{
    return Aabb{a.min - V3{by, by, by}, a.max + V3{by, by, by}};
}

// FNV-1a over the bytes of a value.
inline void HashBytes(std::uint64_t& hash, const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i)
    {
        hash ^= p[i];
        hash *= 0x100000001b3ull;
    }
}
inline void HashDouble(std::uint64_t& hash, double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    HashBytes(hash, &bits, sizeof bits);
}
inline void HashV3(std::uint64_t& hash, const V3& v)
{
    HashDouble(hash, v.x);
    HashDouble(hash, v.y);
    HashDouble(hash, v.z);
}
} // namespace detail
} // namespace physics
} // namespace platform
