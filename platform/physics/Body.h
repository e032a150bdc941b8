#pragma once
// A body of the physics world: one rigid body with a user object, a filter layer and system group,
// a motion type and one shape. It joins the world's step once it has a shape; before that it only
// keeps what it is given.
//
// Motion types: a driven body (0) moves to its target pose in each step and pushes free bodies
// without being pushed; a switchable body (1) is free (simulated) or driven as its free flag says,
// starting free; a fixed body (2) never moves but by a teleport. A held body is not driven to its
// target: it stays where it is.
//
// Every operation does nothing (and answers Result::kNoWorld where it answers) once the body's
// world has gone. Bad numbers (NaN, zero sizes) are refused with a result and a message; nothing
// refused changes the body.
#include "platform/physics/Types.h"

#include <cstddef>
#include <cstdint>

namespace platform
{
namespace physics
{
class PhysicsWorld;
struct MeshData;

namespace detail
{
struct BodyState;
} // namespace detail

enum class ShapeKind : std::uint8_t
{
    kNone,
    kSphere,
    kCapsule,
    kBox,
    kMesh,
};

class Body
{
public:
    // A body of the process-wide world; null when no world exists or the layer (above 31) or
    // motion type (above 2) is out of range.
    static Body* Create(void* userObject, std::uint32_t layer, std::uint32_t systemGroup, std::uint8_t motionType);
    static Body* Create(PhysicsWorld& world, void* userObject, std::uint32_t layer, std::uint32_t systemGroup,
                        std::uint8_t motionType);
    // Takes the body out of its world and frees it; null is allowed.
    static void Destroy(Body* body);

    // The pose the body starts with (before a shape is set), or a teleport afterwards.
    Result SetStartPosition(float x, float y, float z);
    // Normalised; a zero or NaN quaternion is refused.
    Result SetStartRotation(float x, float y, float z, float w);

    // Shapes, in the body's own frame. `extra` is the body's mass in kilograms for free simulation
    // (0 or less: the mass of the shape's volume at 1,000 kg/m^3). A body takes one shape; setting
    // another replaces it.
    Result SetSphere(float radius, float extra);
    // The segment from end A to end B, swept by the radius.
    Result SetCapsule(const Vector3& endB, const Vector3& endA, float radius, float extra);
    Result SetBox(const Vector3& halfExtents, float extra);
    // A triangle mesh read from a mesh file (docs/Physics.md) through the data file reader.
    // Bodies of one world naming the same path share one copy.
    Result SetDataFile(const char* path);
    // A triangle mesh from memory (checked as a file's contents are).
    Result SetMesh(const MeshData& mesh);

    void SetContactReport(ContactReportFunction function, void* context = nullptr);

    // Properties by key (Types.h); keys above 7 are ignored and read as 0.
    void SetProperty(std::uint32_t key, std::int32_t value);
    std::int32_t GetProperty(std::uint32_t key) const;

    // Switchable bodies only: free simulation (true) or driven to the target (false).
    bool IsFree() const;
    void SetFree(bool free);
    bool IsHeld() const;
    void SetHold(bool hold);

    // The pose a driven body moves to in the next step. The teleport form places the body there at
    // once, with no sweep and no velocity; for a free or fixed body only the teleport form moves it.
    Result SetTargetPosition(const Vector3& position, bool teleport = false);
    Result SetTargetRotation(const Quaternion& rotation, bool teleport = false);

    Vector3 GetPosition() const;
    Quaternion GetRotation() const;

    // Velocities (of the centre of mass, world frame); setting them matters for free bodies only.
    Vector3 GetLinearVelocity() const;
    Result SetLinearVelocity(const Vector3& velocity);
    Vector3 GetAngularVelocity() const;
    Result SetAngularVelocity(const Vector3& velocity);

    void SetMaterial(const Material& material);
    Material GetMaterial() const;
    float GetMass() const;

    void* UserObject() const;
    std::uint32_t Layer() const;
    std::uint32_t SystemGroup() const;
    std::uint8_t GetMotionType() const;
    ShapeKind GetShapeKind() const;
    // Whether the body has a shape in a live world (and so takes part in steps).
    bool InWorld() const;

    detail::BodyState& State() { return *m_state; }
    const detail::BodyState& State() const { return *m_state; }

private:
    explicit Body(detail::BodyState* state);
    ~Body();
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    detail::BodyState* m_state;
};
} // namespace physics
} // namespace platform
