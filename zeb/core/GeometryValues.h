#pragma once
// Small geometric values declared as reflected classes (no entity base, no reference count), so that
// entities hold them as structured properties, data formats store them field by field and scripts
// reach their fields: transforms, bounding volumes and the random number generator's seed.
#include "zeb/entity/EntityInfo.h"
#include "zeb/reflection/value/MathTypes.h"

#include <cstdint>

namespace zeb
{
struct RandomNumberGenerator
{
    // The next value of the process-wide seed generator (xorshift 13, 7, 5 under a mutex, started from
    // the calendar time in seconds).
    RandomNumberGenerator();
    std::uint32_t seed;
    static EntityInfo& ClassInfo();
};

struct BoundingBox
{
    alignas(16) Vectormath::Aos::Vector3 min;
    Vectormath::Aos::Vector3 max;
    static EntityInfo& ClassInfo();
};

struct OrientedBoundingBox
{
    Vectormath::Aos::Vector3 center;
    Vectormath::Aos::Vector3 size; // full edge lengths
    Vectormath::Aos::Quat rotation;
    BoundingBox GetBoundingBox() const;
    static EntityInfo& ClassInfo();
};

struct Capsule
{
    Vectormath::Aos::Vector4 p0;
    Vectormath::Aos::Vector4 p1;
    static EntityInfo& ClassInfo();
};

struct Sphere
{
    Vectormath::Aos::Vector4 p;
    static EntityInfo& ClassInfo();
};

struct Rotation
{
    Vectormath::Aos::Quat quat;
    static EntityInfo& ClassInfo();
};

struct Transform
{
    Vectormath::Aos::Vector3 scale{1, 1, 1};
    Rotation rotation;
    Vectormath::Aos::Vector3 translation;
    // this * other: scales per component, Hamilton product of rotations, translation + rotate(scale *
    // other's translation).
    Transform Compose(const Transform& other) const;
    static const Transform& GetIdentity();
    static EntityInfo& ClassInfo();
};

struct TransformRT
{
    Rotation rotation;
    Vectormath::Aos::Vector3 translation;
    static EntityInfo& ClassInfo();
};

struct ShearTransform
{
    Vectormath::Aos::Vector3 shear; // (x + hx y + hy z, y + hz z, z)
    static EntityInfo& ClassInfo();
};

struct PivotTransform
{
    Vectormath::Aos::Vector3 pivot;
    Vectormath::Aos::Vector3 pivotTranslation;
    // The image of the origin under x -> R Sh S (x - pivot) + pivot + pivotTranslation + translation.
    Vectormath::Aos::Vector4 ComputeTranslation(const Transform& transform, const ShearTransform& shear) const;
    static EntityInfo& ClassInfo();
};

// The core module's start: "Rotation" and "TransformRT" (declared before the program's entry) first,
// then the others.
void RegisterGeometryValueClasses();
} // namespace zeb
