#include "platform/physics/Body.h"
#include "platform/physics/internal/State.h"

#include <cmath>
#include <vector>

namespace platform
{
namespace physics
{
namespace detail
{
bool ReadDataFile(const char* path, std::vector<std::uint8_t>& bytes);
} // namespace detail

namespace
{
using detail::BodyState;
using detail::M3;
using detail::Q;
using detail::V3;

constexpr double kDensity = 1000.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxCoordinate = 1.0e6;
constexpr double kMaxSize = 1.0e4;

bool Usable(const BodyState& body, const char* operation)
{
    if (body.world == nullptr)
    {
        detail::LogFault(Result::kNoWorld, "%s: the body's world has gone", operation);
        return false;
    }
    return true;
}

Result CheckPoint(const V3& p, const char* operation)
{
    if (!detail::IsFinite(p))
    {
        detail::LogFault(Result::kNotFinite, "%s: position (%g, %g, %g) refused", operation, p.x, p.y, p.z);
        return Result::kNotFinite;
    }
    if (std::fabs(p.x) > kMaxCoordinate || std::fabs(p.y) > kMaxCoordinate || std::fabs(p.z) > kMaxCoordinate)
    {
        detail::LogFault(Result::kInvalidArgument, "%s: position (%g, %g, %g) beyond the world", operation, p.x, p.y,
                         p.z);
        return Result::kInvalidArgument;
    }
    return Result::kOk;
}

Result CheckRotation(const Q& q, Q& normalised, const char* operation)
{
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
    {
        detail::LogFault(Result::kNotFinite, "%s: rotation refused (not finite)", operation);
        return Result::kNotFinite;
    }
    const double length = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(length > 1e-12))
    {
        detail::LogFault(Result::kInvalidArgument, "%s: rotation refused (zero quaternion)", operation);
        return Result::kInvalidArgument;
    }
    normalised = detail::Normalize(q);
    return Result::kOk;
}

Result CheckSize(double value, const char* operation, const char* what)
{
    if (!std::isfinite(value))
    {
        detail::LogFault(Result::kNotFinite, "%s: %s not finite", operation, what);
        return Result::kNotFinite;
    }
    if (!(value > 0.0) || value > kMaxSize)
    {
        detail::LogFault(Result::kBadSize, "%s: %s %g outside (0, 10000]", operation, what, value);
        return Result::kBadSize;
    }
    return Result::kOk;
}

Result CheckExtra(double extra, const char* operation)
{
    if (!std::isfinite(extra))
    {
        detail::LogFault(Result::kNotFinite, "%s: extra value not finite", operation);
        return Result::kNotFinite;
    }
    return Result::kOk;
}

M3 Diagonal(double x, double y, double z)
{
    return M3{V3{x, 0.0, 0.0}, V3{0.0, y, 0.0}, V3{0.0, 0.0, z}};
}

// Inertia of a solid of revolution about unit axis u, as its inverse.
M3 AxialInverse(const V3& u, double axial, double across)
{
    const double a = 1.0 / axial;
    const double c = 1.0 / across;
    const double k = a - c;
    return M3{V3{c + k * u.x * u.x, k * u.x * u.y, k * u.x * u.z}, V3{k * u.y * u.x, c + k * u.y * u.y, k * u.y * u.z},
              V3{k * u.z * u.x, k * u.z * u.y, c + k * u.z * u.z}};
}

// Mass, centre and inertia from the shape; the mass is `extra` when above 0, else the volume's.
void SetMassProperties(BodyState& b)
{
    double volume = 0.0;
    switch (b.kind)
    {
    case ShapeKind::kNone:
        return;
    case ShapeKind::kSphere:
    {
        volume = 4.0 / 3.0 * kPi * b.radius * b.radius * b.radius;
        const double m = b.extra > 0.0 ? b.extra : volume * kDensity;
        const double i = 0.4 * m * b.radius * b.radius;
        b.mass = m;
        b.centerLocal = V3{};
        b.inverseInertiaLocal = Diagonal(1.0 / i, 1.0 / i, 1.0 / i);
        b.spinExtent = 0.0;
        b.rollRadius = b.radius;
        break;
    }
    case ShapeKind::kCapsule:
    {
        const V3 axis = b.endB - b.endA;
        const double length = detail::Length(axis);
        const double r = b.radius;
        const double cylinder = kPi * r * r * length;
        const double caps = 4.0 / 3.0 * kPi * r * r * r;
        volume = cylinder + caps;
        const double m = b.extra > 0.0 ? b.extra : volume * kDensity;
        const double mc = m * cylinder / volume;
        const double mh = m * caps / volume;
        const double axial = mc * r * r * 0.5 + mh * 0.4 * r * r;
        const double across = mc * (length * length / 12.0 + r * r * 0.25) +
                              mh * (0.4 * r * r + length * length * 0.25 + 0.375 * r * length);
        b.mass = m;
        b.centerLocal = (b.endA + b.endB) * 0.5;
        b.inverseInertiaLocal = AxialInverse(detail::NormalizeOr(axis, V3{0.0, 1.0, 0.0}), axial, across);
        b.spinExtent = length * 0.5;
        b.rollRadius = r;
        break;
    }
    case ShapeKind::kBox:
    case ShapeKind::kMesh:
    {
        // A mesh is weighed as its bounding box.
        V3 h = b.half;
        V3 center{};
        if (b.kind == ShapeKind::kMesh)
        {
            center = (b.mesh->bounds.min + b.mesh->bounds.max) * 0.5;
            h = (b.mesh->bounds.max - b.mesh->bounds.min) * 0.5;
            const double floor = 0.01; // a flat mesh still turns
            h = V3{h.x > floor ? h.x : floor, h.y > floor ? h.y : floor, h.z > floor ? h.z : floor};
        }
        volume = 8.0 * h.x * h.y * h.z;
        const double m = b.extra > 0.0 ? b.extra : volume * kDensity;
        b.mass = m;
        b.centerLocal = center;
        b.inverseInertiaLocal =
            Diagonal(3.0 / (m * (h.y * h.y + h.z * h.z)), 3.0 / (m * (h.x * h.x + h.z * h.z)),
                     3.0 / (m * (h.x * h.x + h.y * h.y)));
        double extent = detail::Length(h);
        if (b.kind == ShapeKind::kMesh)
        {
            extent = 0.0;
            for (const V3& v : b.mesh->vertices)
            {
                const double d = detail::Length(v - center);
                extent = d > extent ? d : extent;
            }
        }
        b.spinExtent = extent;
        b.rollRadius = 0.0;
        break;
    }
    }
    b.inverseMass = 1.0 / b.mass;
}

Result SetVelocity(BodyState& b, V3& field, const Vector3& velocity, const char* what)
{
    if (!Usable(b, what))
        return Result::kNoWorld;
    const V3 v = detail::FromFloat(velocity);
    if (!detail::IsFinite(v))
    {
        detail::LogFault(Result::kNotFinite, "%s refused (not finite)", what);
        return Result::kNotFinite;
    }
    field = v;
    return Result::kOk;
}

Result Place(BodyState& b, const V3* position, const Q* rotation)
{
    if (position != nullptr)
    {
        b.position = *position;
        b.targetPosition = *position;
    }
    if (rotation != nullptr)
    {
        b.rotation = *rotation;
        b.targetRotation = *rotation;
    }
    if (b.kind != ShapeKind::kNone)
    {
        // Placed, not moved: no velocity comes of it.
        b.linear = V3{};
        b.angular = V3{};
    }
    return Result::kOk;
}
} // namespace

Body::Body(detail::BodyState* state) : m_state(state) {}

Body::~Body()
{
    delete m_state;
}

Body* Body::Create(void* userObject, std::uint32_t layer, std::uint32_t systemGroup, std::uint8_t motionType)
{
    PhysicsWorld* world = PhysicsWorld::Instance();
    if (world == nullptr)
        return nullptr;
    return Create(*world, userObject, layer, systemGroup, motionType);
}

Body* Body::Create(PhysicsWorld& world, void* userObject, std::uint32_t layer, std::uint32_t systemGroup,
                   std::uint8_t motionType)
{
    if (layer >= kLayerCount)
    {
        detail::LogFault(Result::kInvalidArgument, "body refused: layer %u above 31", layer);
        return nullptr;
    }
    if (motionType > kMotionFixed)
    {
        detail::LogFault(Result::kInvalidArgument, "body refused: motion type %u above 2",
                         static_cast<unsigned>(motionType));
        return nullptr;
    }
    auto* state = new BodyState();
    state->user = userObject;
    state->layer = layer;
    state->group = systemGroup;
    state->motion = motionType;
    state->free = motionType == kMotionSwitchable;
    Body* body = new Body(state);
    state->wrapper = body;
    world.State().Attach(state);
    return body;
}

void Body::Destroy(Body* body)
{
    if (body == nullptr)
        return;
    BodyState& s = *body->m_state;
    if (s.world != nullptr && s.world->stepping)
    {
        // A report destroyed it: the step drops it when it ends.
        s.dead = true;
        return;
    }
    if (s.world != nullptr)
        s.world->Remove(&s);
    delete body;
}

Result Body::SetStartPosition(float x, float y, float z)
{
    if (!Usable(*m_state, "start position"))
        return Result::kNoWorld;
    const V3 p{x, y, z};
    const Result checked = CheckPoint(p, "start position");
    if (checked != Result::kOk)
        return checked;
    return Place(*m_state, &p, nullptr);
}

Result Body::SetStartRotation(float x, float y, float z, float w)
{
    if (!Usable(*m_state, "start rotation"))
        return Result::kNoWorld;
    Q q;
    const Result checked = CheckRotation(Q{x, y, z, w}, q, "start rotation");
    if (checked != Result::kOk)
        return checked;
    return Place(*m_state, nullptr, &q);
}

namespace
{
Result TakeShape(BodyState& b, ShapeKind kind, double radius, const V3& endA, const V3& endB, const V3& half,
                 std::shared_ptr<const detail::MeshShape> mesh, double extra)
{
    b.kind = kind;
    b.radius = radius;
    b.endA = endA;
    b.endB = endB;
    b.half = half;
    b.mesh = std::move(mesh);
    b.extra = extra;
    SetMassProperties(b);
    b.linear = V3{};
    b.angular = V3{};
    return Result::kOk;
}
} // namespace

Result Body::SetSphere(float radius, float extra)
{
    if (!Usable(*m_state, "sphere"))
        return Result::kNoWorld;
    Result r = CheckSize(radius, "sphere", "radius");
    if (r == Result::kOk)
        r = CheckExtra(extra, "sphere");
    if (r != Result::kOk)
        return r;
    return TakeShape(*m_state, ShapeKind::kSphere, radius, V3{}, V3{}, V3{}, nullptr, extra);
}

Result Body::SetCapsule(const Vector3& endB, const Vector3& endA, float radius, float extra)
{
    if (!Usable(*m_state, "capsule"))
        return Result::kNoWorld;
    const V3 a = detail::FromFloat(endA);
    const V3 b = detail::FromFloat(endB);
    Result r = CheckSize(radius, "capsule", "radius");
    if (r == Result::kOk)
        r = CheckPoint(a, "capsule end A");
    if (r == Result::kOk)
        r = CheckPoint(b, "capsule end B");
    if (r == Result::kOk && detail::Length(b - a) > kMaxSize)
    {
        detail::LogFault(Result::kBadSize, "capsule: length beyond 10000");
        r = Result::kBadSize;
    }
    if (r == Result::kOk)
        r = CheckExtra(extra, "capsule");
    if (r != Result::kOk)
        return r;
    return TakeShape(*m_state, ShapeKind::kCapsule, radius, a, b, V3{}, nullptr, extra);
}

Result Body::SetBox(const Vector3& halfExtents, float extra)
{
    if (!Usable(*m_state, "box"))
        return Result::kNoWorld;
    Result r = CheckSize(halfExtents.x, "box", "half extent x");
    if (r == Result::kOk)
        r = CheckSize(halfExtents.y, "box", "half extent y");
    if (r == Result::kOk)
        r = CheckSize(halfExtents.z, "box", "half extent z");
    if (r == Result::kOk)
        r = CheckExtra(extra, "box");
    if (r != Result::kOk)
        return r;
    return TakeShape(*m_state, ShapeKind::kBox, 0.0, V3{}, V3{}, detail::FromFloat(halfExtents), nullptr, extra);
}

Result Body::SetDataFile(const char* path)
{
    if (!Usable(*m_state, "data file"))
        return Result::kNoWorld;
    if (path == nullptr || *path == '\0')
    {
        detail::LogFault(Result::kInvalidArgument, "data file: no path");
        return Result::kInvalidArgument;
    }
    detail::WorldState& world = *m_state->world;
    const auto cached = world.meshes.find(path);
    if (cached != world.meshes.end())
        return TakeShape(*m_state, ShapeKind::kMesh, 0.0, V3{}, V3{}, V3{}, cached->second, 0.0);
    std::vector<std::uint8_t> bytes;
    if (!detail::ReadDataFile(path, bytes))
    {
        detail::LogFault(Result::kFileNotFound, "data file \"%s\" cannot be read", path);
        return Result::kFileNotFound;
    }
    MeshData mesh;
    const char* error = "";
    const Result r = ReadMesh(bytes.data(), bytes.size(), mesh, &error);
    if (r != Result::kOk)
    {
        detail::LogFault(r, "data file \"%s\": %s", path, error);
        return r;
    }
    auto shape = detail::BuildMeshShape(mesh);
    world.meshes.emplace(path, shape);
    return TakeShape(*m_state, ShapeKind::kMesh, 0.0, V3{}, V3{}, V3{}, std::move(shape), 0.0);
}

Result Body::SetMesh(const MeshData& mesh)
{
    if (!Usable(*m_state, "mesh"))
        return Result::kNoWorld;
    const char* error = "";
    const Result r = CheckMesh(mesh, &error);
    if (r != Result::kOk)
    {
        detail::LogFault(r, "mesh refused: %s", error);
        return r;
    }
    return TakeShape(*m_state, ShapeKind::kMesh, 0.0, V3{}, V3{}, V3{}, detail::BuildMeshShape(mesh), 0.0);
}

void Body::SetContactReport(ContactReportFunction function, void* context)
{
    m_state->report = function;
    m_state->reportContext = context;
}

void Body::SetProperty(std::uint32_t key, std::int32_t value)
{
    if (key < kPropertyKeyCount)
        m_state->properties[key] = value;
}

std::int32_t Body::GetProperty(std::uint32_t key) const
{
    return key < kPropertyKeyCount ? m_state->properties[key] : 0;
}

bool Body::IsFree() const
{
    return m_state->motion == kMotionSwitchable && m_state->free;
}

void Body::SetFree(bool free)
{
    if (m_state->motion != kMotionSwitchable || m_state->free == free)
        return;
    // A body let go keeps the velocity it was driven with; one taken over starts from its pose.
    m_state->free = free;
    if (!free)
    {
        m_state->targetPosition = m_state->position;
        m_state->targetRotation = m_state->rotation;
    }
}

bool Body::IsHeld() const
{
    return m_state->hold;
}

void Body::SetHold(bool hold)
{
    m_state->hold = hold;
}

Result Body::SetTargetPosition(const Vector3& position, bool teleport)
{
    if (!Usable(*m_state, "target position"))
        return Result::kNoWorld;
    const V3 p = detail::FromFloat(position);
    const Result checked = CheckPoint(p, "target position");
    if (checked != Result::kOk)
        return checked;
    if (teleport)
        return Place(*m_state, &p, nullptr);
    m_state->targetPosition = p;
    return Result::kOk;
}

Result Body::SetTargetRotation(const Quaternion& rotation, bool teleport)
{
    if (!Usable(*m_state, "target rotation"))
        return Result::kNoWorld;
    Q q;
    const Result checked = CheckRotation(detail::FromFloat(rotation), q, "target rotation");
    if (checked != Result::kOk)
        return checked;
    if (teleport)
        return Place(*m_state, nullptr, &q);
    m_state->targetRotation = q;
    return Result::kOk;
}

Vector3 Body::GetPosition() const
{
    return detail::ToFloat(m_state->position);
}

Quaternion Body::GetRotation() const
{
    return detail::ToFloat(m_state->rotation);
}

Vector3 Body::GetLinearVelocity() const
{
    return detail::ToFloat(m_state->linear);
}

Result Body::SetLinearVelocity(const Vector3& velocity)
{
    return SetVelocity(*m_state, m_state->linear, velocity, "linear velocity");
}

Vector3 Body::GetAngularVelocity() const
{
    return detail::ToFloat(m_state->angular);
}

Result Body::SetAngularVelocity(const Vector3& velocity)
{
    return SetVelocity(*m_state, m_state->angular, velocity, "angular velocity");
}

void Body::SetMaterial(const Material& material)
{
    Material m = material;
    auto keep = [](float& value, float fallback, float lo, float hi)
    {
        if (!std::isfinite(value))
            value = fallback;
        value = value < lo ? lo : (value > hi ? hi : value);
    };
    const Material defaults;
    keep(m.restitution, defaults.restitution, 0.0f, 1.0f);
    keep(m.friction, defaults.friction, 0.0f, 10.0f);
    keep(m.rolling, defaults.rolling, 0.0f, 1.0f);
    m_state->material = m;
}

Material Body::GetMaterial() const
{
    return m_state->material;
}

float Body::GetMass() const
{
    return static_cast<float>(m_state->mass);
}

void* Body::UserObject() const
{
    return m_state->user;
}

std::uint32_t Body::Layer() const
{
    return m_state->layer;
}

std::uint32_t Body::SystemGroup() const
{
    return m_state->group;
}

std::uint8_t Body::GetMotionType() const
{
    return m_state->motion;
}

ShapeKind Body::GetShapeKind() const
{
    return m_state->kind;
}

bool Body::InWorld() const
{
    return m_state->InWorld();
}
} // namespace physics
} // namespace platform
