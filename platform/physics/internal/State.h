#pragma once
// What a world and its bodies hold. Bodies are kept in creation order (their ids ascend), and every
// walk over bodies and pairs goes in that order.
#include "platform/physics/Body.h"
#include "platform/physics/Mesh.h"
#include "platform/physics/World.h"
#include "platform/physics/internal/Collide.h"
#include "platform/physics/internal/Math.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform
{
namespace physics
{
namespace detail
{
// A mesh ready for queries: vertices in the mesh's frame and a tree of boxes over its triangles.
struct MeshShape
{
    std::vector<V3> vertices;
    std::vector<MeshTriangle> triangles;
    std::vector<Material> materials;
    struct Node
    {
        Aabb box;
        std::int32_t left = -1; // children, or -1 for a leaf
        std::int32_t right = -1;
        std::uint32_t first = 0; // a leaf's triangles in `order`
        std::uint32_t count = 0;
    };
    std::vector<Node> nodes;
    std::vector<std::uint32_t> order;
    Aabb bounds;

    // Triangles whose boxes meet `region` (in the mesh's frame), in a fixed order.
    void Query(const Aabb& region, std::vector<std::uint32_t>& out) const;
};

// Builds the query form of a checked mesh.
std::shared_ptr<const MeshShape> BuildMeshShape(const MeshData& mesh);

struct WorldState;
struct StepScratch;

struct BodyState
{
    Body* wrapper = nullptr;
    WorldState* world = nullptr; // null once detached from a world that has gone
    std::uint64_t id = 0;
    bool dead = false; // destroyed during a step; removed when it ends

    void* user = nullptr;
    std::uint32_t layer = 0;
    std::uint32_t group = 0;
    std::uint8_t motion = kMotionDriven;
    bool free = false;
    bool hold = false;
    std::int32_t properties[kPropertyKeyCount] = {};
    Material material;
    ContactReportFunction report = nullptr;
    void* reportContext = nullptr;

    // Shape, in the body's frame.
    ShapeKind kind = ShapeKind::kNone;
    double radius = 0.0;
    V3 endA;
    V3 endB;
    V3 half;
    std::shared_ptr<const MeshShape> mesh;
    double extra = 0.0;

    // Mass: zero inverses for bodies that are not simulated.
    double mass = 0.0;
    double inverseMass = 0.0;
    V3 centerLocal;      // centre of mass in the body's frame
    M3 inverseInertiaLocal = Zero3();
    double spinExtent = 0.0; // how far a surface point can be from the centre as the body turns
    double rollRadius = 0.0; // radius a sphere or capsule rolls on; 0 for shapes that do not roll

    // Pose of the body's origin, and the target of a driven body.
    V3 position;
    Q rotation;
    V3 targetPosition;
    Q targetRotation;
    // Velocities of the centre of mass.
    V3 linear;
    V3 angular;

    // Scratch of the step.
    std::uint32_t index = 0;
    bool simulated = false;   // free this step
    bool constrained = false; // in the contact solver this step (else it flies a parabola)
    V3 startPosition;
    Q startRotation;
    V3 endPosition; // where a driven body ends the step
    Q endRotation;
    V3 reportLinear; // the velocities the step's contacts report
    V3 reportAngular;
    M3 inverseInertiaWorld = Zero3();
    Aabb swept;

    bool InWorld() const { return world != nullptr && kind != ShapeKind::kNone && !dead; }
    bool IsSimulated() const { return motion == kMotionSwitchable && free && inverseMass > 0.0; }
    bool IsMoving() const { return motion != kMotionFixed; }
    V3 CenterAt(const V3& origin, const Q& rotation) const { return origin + Rotate(rotation, centerLocal); }
};

// Unordered ids of a pair, lower first.
using PairKey = std::pair<std::uint64_t, std::uint64_t>;

struct WorldState
{
    PhysicsWorld* owner = nullptr;
    std::uint32_t masks[kLayerCount] = {};
    std::uint32_t appliedMasks[kLayerCount] = {};
    std::int32_t lastGroup = 0;
    bool response[kResponseClassCount][kResponseClassCount] = {};
    V3 gravity{0.0, -9.81, 0.0};
    BroadPhase broadPhase = BroadPhase::kSweepAndPrune;
    WorldTuning tuning;
    std::uint64_t nextId = 1;
    std::uint64_t steps = 0;
    bool stepping = false;

    // Every body of the world, with or without a shape, by ascending id.
    std::vector<BodyState*> members;
    std::map<std::string, std::shared_ptr<const MeshShape>> meshes;
    // Pairs in touch after the last step, sorted.
    std::vector<PairKey> touching;

    // The sweep's order of the last step, kept so that the next sort starts nearly sorted.
    std::vector<std::uint64_t> sweepIds;
    int sweepAxis = -1;

    // Buffers the step reuses (Step.cpp).
    std::unique_ptr<StepScratch> scratch;

    WorldState();
    ~WorldState();
    void Attach(BodyState* body);
    void Remove(BodyState* body);
    bool Collides(const BodyState& a, const BodyState& b) const;
    bool Responds(const BodyState& a, const BodyState& b) const;
};

// The step (Step.cpp).
void StepWorld(WorldState& world, double dt);

// Messages of the layer: the first few of each result kind, then silence for that kind.
void LogFault(Result result, const char* format, ...) __attribute__((format(printf, 2, 3)));
} // namespace detail
} // namespace physics
} // namespace platform
