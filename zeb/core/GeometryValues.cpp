#include "zeb/core/GeometryValues.h"

#include "zeb/entity/EntityDeclaration.h"
#include "zeb/reflection/value/ValueType.h"
#include "zeb/script/LuaValueTypes.h"

#include <cstddef>
#include <ctime>
#include <mutex>

namespace zeb
{
using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using Vectormath::Aos::Vector4;

namespace
{
struct SeedGenerator
{
    std::mutex lock;
    std::uint32_t state = static_cast<std::uint32_t>(std::time(nullptr));
};

SeedGenerator& Seeds()
{
    static auto* seeds = new SeedGenerator;
    return *seeds;
}

[[maybe_unused]] const bool g_seedsMade = (Seeds(), true);

constexpr std::uint32_t kCategory = 0x40004;

// Imperatively declared value classes: the class information, made on first use.
EntityInfo& ValueClass(EntityInfo& info, std::size_t size)
{
    if (info.GetSize() == 0)
        info.Initialize(static_cast<std::uint32_t>(size), "ZebCore", kCategory);
    return info;
}

void Declare(EntityInfo& info, const char* name)
{
    info.RegisterName(name);
    info.SetVersion(0);
    info.SetAlignment(16);
}

void Field(EntityInfo& info, std::uint32_t type, const char* name, std::size_t offset, bool accessor = true)
{
    info.AddProperty(type, name, static_cast<std::uint32_t>(offset));
    if (accessor)
        info.AddPropertyAccessor(name, name, "rw", nullptr);
}

Vector3 Apply(const Matrix3& m, const Vector3& v)
{
    return Vector3(m.col[0].x * v.x + m.col[1].x * v.y + m.col[2].x * v.z,
                   m.col[0].y * v.x + m.col[1].y * v.y + m.col[2].y * v.z,
                   m.col[0].z * v.x + m.col[1].z * v.y + m.col[2].z * v.z);
}
} // namespace

RandomNumberGenerator::RandomNumberGenerator()
{
    SeedGenerator& seeds = Seeds();
    std::lock_guard<std::mutex> hold(seeds.lock);
    std::uint32_t x = seeds.state;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 5;
    seeds.state = x;
    seed = x;
}

BoundingBox OrientedBoundingBox::GetBoundingBox() const
{
    const Vector3 half(size.x / 2, size.y / 2, size.z / 2);
    Vector3 low(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
    Vector3 high(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3 c((corner & 1) != 0 ? half.x : -half.x, (corner & 2) != 0 ? half.y : -half.y,
                        (corner & 4) != 0 ? half.z : -half.z);
        const Vector3 r = impl::RotateByQuat(rotation, c);
        const Vector3 p(r.x + center.x, r.y + center.y, r.z + center.z);
        low = Vector3(p.x < low.x ? p.x : low.x, p.y < low.y ? p.y : low.y, p.z < low.z ? p.z : low.z);
        high = Vector3(p.x > high.x ? p.x : high.x, p.y > high.y ? p.y : high.y, p.z > high.z ? p.z : high.z);
    }
    BoundingBox box;
    box.min = low;
    box.max = high;
    return box;
}

Transform Transform::Compose(const Transform& other) const
{
    Transform c;
    c.scale = Vector3(scale.x * other.scale.x, scale.y * other.scale.y, scale.z * other.scale.z);
    c.scale.unused = scale.unused * other.scale.unused;
    const Quat& a = rotation.quat;
    const Quat& b = other.rotation.quat;
    c.rotation.quat = Quat(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                           a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    const Vector3 scaled(scale.x * other.translation.x, scale.y * other.translation.y, scale.z * other.translation.z);
    const Vector3 moved = impl::RotateByQuat(a, scaled);
    c.translation = Vector3(translation.x + moved.x, translation.y + moved.y, translation.z + moved.z);
    return c;
}

const Transform& Transform::GetIdentity()
{
    static const Transform identity = [] {
        Transform t;
        t.scale = Vector3(1, 1, 1);
        t.scale.unused = 1;
        t.rotation.quat = Quat(0, 0, 0, 1);
        t.translation = Vector3(0, 0, 0);
        return t;
    }();
    return identity;
}

Vector4 PivotTransform::ComputeTranslation(const Transform& transform, const ShearTransform& shearTransform) const
{
    const Vector3& h = shearTransform.shear;
    const Matrix3 scaleMatrix{{Vector3(transform.scale.x, 0, 0), Vector3(0, transform.scale.y, 0),
                               Vector3(0, 0, transform.scale.z)}};
    const Matrix3 shearMatrix{{Vector3(1, 0, 0), Vector3(h.x, 1, 0), Vector3(h.y, h.z, 1)}};
    const Matrix3 rotation = impl::RotationOfQuat(transform.rotation.quat);
    const Vector3 minusPivot(-pivot.x, -pivot.y, -pivot.z);
    const Vector3 image = Apply(rotation, Apply(shearMatrix, Apply(scaleMatrix, minusPivot)));
    return Vector4(image.x + pivot.x + pivotTranslation.x + transform.translation.x,
                   image.y + pivot.y + pivotTranslation.y + transform.translation.y,
                   image.z + pivot.z + pivotTranslation.z + transform.translation.z, 1.0f);
}

// ---- Class information -------------------------------------------------------------------------

EntityInfo& Rotation::ClassInfo()
{
    static EntityInfo info("Rotation", nullptr, sizeof(Rotation), 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                           kCategory, nullptr);
    return info;
}

EntityInfo& TransformRT::ClassInfo()
{
    static EntityInfo info("TransformRT", nullptr, sizeof(TransformRT), 0, 0, 0, nullptr, nullptr, nullptr, nullptr,
                           nullptr, kCategory, nullptr);
    return info;
}

namespace
{
// The fields of the two classes made on first use, declared before the program's entry.
[[maybe_unused]] const bool g_rotationDeclared =
    DeclareProperty(Rotation::ClassInfo(), false, 0, "quat", offsetof(Rotation, quat), 1, kTypeQuat, 0, nullptr, 0,
                    "quat", "rw", nullptr, 0, nullptr, false);
[[maybe_unused]] const bool g_transformRtRotation =
    DeclareProperty(TransformRT::ClassInfo(), true, 0, "rotation", offsetof(TransformRT, rotation), 1, 0, 0,
                    &Rotation::ClassInfo(), 0, "rotation", "rw", nullptr, 0, nullptr, false);
[[maybe_unused]] const bool g_transformRtTranslation =
    DeclareProperty(TransformRT::ClassInfo(), false, 1, "translation", offsetof(TransformRT, translation), 1,
                    kTypeVector3, 0, nullptr, 0, "translation", "rw", nullptr, 0, nullptr, false);
} // namespace

#define ZEB_VALUE_CLASS_INFO(Type)                                                                                    \
    EntityInfo& Type::ClassInfo()                                                                                    \
    {                                                                                                                \
        static EntityInfo info;                                                                                      \
        return ValueClass(info, sizeof(Type));                                                                       \
    }

ZEB_VALUE_CLASS_INFO(RandomNumberGenerator)
ZEB_VALUE_CLASS_INFO(BoundingBox)
ZEB_VALUE_CLASS_INFO(OrientedBoundingBox)
ZEB_VALUE_CLASS_INFO(Capsule)
ZEB_VALUE_CLASS_INFO(Sphere)
ZEB_VALUE_CLASS_INFO(Transform)
ZEB_VALUE_CLASS_INFO(ShearTransform)
ZEB_VALUE_CLASS_INFO(PivotTransform)
#undef ZEB_VALUE_CLASS_INFO

void RegisterGeometryValueClasses()
{
    Rotation::ClassInfo().RegisterDeclared();
    TransformRT::ClassInfo().RegisterDeclared();

    EntityInfo& transform = Transform::ClassInfo();
    if (!transform.IsRegistered())
    {
        Declare(transform, "Transform");
        Field(transform, kTypeVector3, "scale", offsetof(Transform, scale));
        transform.AddStructProperties(Rotation::ClassInfo(), "rotation", offsetof(Transform, rotation));
        transform.AddStructAccessorsWithAccess(Rotation::ClassInfo(), "rotation", "rotation",
                                               offsetof(Transform, rotation), "rw");
        Field(transform, kTypeVector3, "translation", offsetof(Transform, translation));
    }
    EntityInfo& shear = ShearTransform::ClassInfo();
    if (!shear.IsRegistered())
    {
        Declare(shear, "ShearTransform");
        Field(shear, kTypeVector3, "shear", offsetof(ShearTransform, shear));
    }
    EntityInfo& pivot = PivotTransform::ClassInfo();
    if (!pivot.IsRegistered())
    {
        Declare(pivot, "PivotTransform");
        Field(pivot, kTypeVector3, "pivot", offsetof(PivotTransform, pivot));
        Field(pivot, kTypeVector3, "pivotTranslation", offsetof(PivotTransform, pivotTranslation));
    }
    EntityInfo& sphere = Sphere::ClassInfo();
    if (!sphere.IsRegistered())
    {
        Declare(sphere, "Sphere");
        Field(sphere, kTypeVector4, "p", offsetof(Sphere, p));
    }
    EntityInfo& capsule = Capsule::ClassInfo();
    if (!capsule.IsRegistered())
    {
        Declare(capsule, "Capsule");
        Field(capsule, kTypeVector4, "p0", offsetof(Capsule, p0));
        Field(capsule, kTypeVector4, "p1", offsetof(Capsule, p1));
    }
    EntityInfo& box = BoundingBox::ClassInfo();
    if (!box.IsRegistered())
    {
        Declare(box, "BoundingBox");
        Field(box, kTypeVector3, "min", offsetof(BoundingBox, min));
        Field(box, kTypeVector3, "max", offsetof(BoundingBox, max));
    }
    EntityInfo& oriented = OrientedBoundingBox::ClassInfo();
    if (!oriented.IsRegistered())
    {
        Declare(oriented, "OrientedBoundingBox");
        Field(oriented, kTypeVector3, "center", offsetof(OrientedBoundingBox, center));
        Field(oriented, kTypeVector3, "size", offsetof(OrientedBoundingBox, size));
        Field(oriented, kTypeQuat, "rotation", offsetof(OrientedBoundingBox, rotation));
    }
    EntityInfo& random = RandomNumberGenerator::ClassInfo();
    if (!random.IsRegistered())
    {
        Declare(random, "RandomNumberGenerator");
        Field(random, kTypeUInt32, "seed", offsetof(RandomNumberGenerator, seed), false);
    }
}
} // namespace zeb
