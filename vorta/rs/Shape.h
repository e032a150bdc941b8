#pragma once
// Bounding shapes, the value type the renderer and the scene share: a counted object (steps of 2)
// with a kind and the kind's data. Kind 2 is a sphere, 3 an axis-aligned box, 4 a box given by its
// eight corner points.
#include "vorta/rs/RenderEntity.h"
#include "vorta/rs/RenderMath.h"

#include <cstdint>

namespace vorta
{
namespace rs
{
class Shape : public SharedObject
{
public:
    enum Kind : std::int32_t
    {
        kSphere = 2,
        kAabb = 3,
        kBoxPoints = 4,
    };
    explicit Shape(std::int32_t kind) : m_kind(kind) {}
    std::int32_t GetKind() const { return m_kind; }
    virtual Vector4 GetCentre() const = 0;

private:
    std::int32_t m_kind;
};

class Sphere final : public Shape
{
public:
    Sphere(const Vector4& centre, float radius) : Shape(kSphere), centre(centre), radius(radius) {}
    Vector4 GetCentre() const override { return centre; }
    Vector4 centre;
    float radius;
};

class Aabb final : public Shape
{
public:
    Aabb(const Vector4& minimum, const Vector4& maximum) : Shape(kAabb), minimum(minimum), maximum(maximum) {}
    Vector4 GetCentre() const override { return (minimum + maximum) * 0.5f; }
    Vector4 minimum;
    Vector4 maximum;
};

class BoxPoints final : public Shape
{
public:
    BoxPoints() : Shape(kBoxPoints) {}
    Vector4 GetCentre() const override
    {
        Vector4 sum;
        for (const Vector4& p : points)
            sum = sum + p;
        return sum * 0.125f;
    }
    Vector4 points[8];
};

// A shape of a kind the renderer does not know; it is always visible.
class OtherShape final : public Shape
{
public:
    explicit OtherShape(std::int32_t kind) : Shape(kind) {}
    Vector4 GetCentre() const override { return {}; }
};
} // namespace rs
} // namespace vorta
