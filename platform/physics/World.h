#pragma once
// The physics world: rigid bodies of four shapes (sphere, capsule, box, triangle mesh), a 32-layer
// group filter, a 10 x 10 response table, and a step of a caller-given fixed time that moves
// driven bodies to their targets, simulates free ones (gravity, restitution, friction, rolling
// resistance, swept so that fast bodies do not pass through thin ones) and reports each new
// contact to both bodies.
//
// There is one process-wide world (Create / Destroy / Instance) which the game's bodies live in;
// tests and tools may also make worlds of their own. A world is used from one thread at a time.
#include "platform/physics/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
namespace physics
{
class Body;

namespace detail
{
struct WorldState;
} // namespace detail

enum class BroadPhase : std::uint8_t
{
    kSweepAndPrune, // sorted intervals on the axis where the bodies spread most
    kAllPairs,      // every pair tested; the same results, for comparison
};

// Tolerances and iteration counts of the step. The defaults suit a football pitch.
struct WorldTuning
{
    // Free bodies closer than this at the start of a step enter the contact solver; farther ones
    // are swept to their first impact.
    float contactMargin = 0.02f;
    // Surfaces at most this far apart at the end of a step touch.
    float touchTolerance = 0.002f;
    // A pair that touches stays in touch, and is not reported again, until its surfaces are
    // farther apart than this (so a body resting or rolling on another does not flicker).
    float separationMargin = 0.01f;
    // Approaching normal speeds below this do not bounce (resting contacts stay at rest).
    float restitutionThreshold = 0.5f;
    // Overlap left alone by the position correction.
    float allowedPenetration = 0.002f;
    std::int32_t velocityIterations = 10;
    std::int32_t positionIterations = 4;
    // Speeds of free bodies are held below these (m/s, rad/s).
    float maxLinearSpeed = 300.0f;
    float maxAngularSpeed = 200.0f;
};

class PhysicsWorld
{
public:
    PhysicsWorld();
    // Bodies still in the world are detached: their operations then do nothing, and Body::Destroy
    // still frees them.
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The process-wide world. Create makes it when none exists (true when one exists afterwards);
    // Destroy removes and frees it when it exists.
    static bool Create();
    static void Destroy();
    static PhysicsWorld* Instance();

    // Group filter. Every layer starts colliding with every layer. Disable / enable: for every
    // layer i set in a, the mask of i loses / gains b, and for every layer j set in b, the mask of j
    // loses / gains a. The step goes on using the filter as it was last re-applied.
    void DisableCollisions(std::uint32_t a, std::uint32_t b);
    void EnableCollisions(std::uint32_t a, std::uint32_t b);
    // The next free system group: 1, 2, ... Bodies of one non-zero group never collide.
    std::int32_t ReserveSystemGroup();
    void ReapplyFilter();
    // Whether two bodies of these layers and groups collide under the filter the step uses.
    bool Collides(std::uint32_t layerA, std::uint32_t groupA, std::uint32_t layerB, std::uint32_t groupB) const;
    // The edited mask of a layer (0 for a layer above 31).
    std::uint32_t LayerMask(std::uint32_t layer) const;

    // Response table, all set at first. Clearing (a, b) clears [a][b] and [b][a]; classes above 9
    // are ignored.
    void ClearResponsePair(std::uint32_t a, std::uint32_t b);
    // Whether bodies of the two classes respond to each other (classes outside 0..9 always do).
    bool HasResponse(std::int32_t a, std::int32_t b) const;

    // Advances the world by dt seconds (above 0 and at most one second; anything else is refused
    // with a message and changes nothing). Contact reports are made before it returns.
    void Step(float dt);

    void SetGravity(const Vector3& gravity);
    Vector3 Gravity() const;
    void SetBroadPhase(BroadPhase broadPhase);
    BroadPhase GetBroadPhase() const;
    void SetTuning(const WorldTuning& tuning);
    const WorldTuning& Tuning() const;

    // Bodies with a shape, taking part in the step.
    std::uint32_t BodyCount() const;
    std::uint64_t StepCount() const;
    // A hash of every body's pose and velocities (their bits), in creation order.
    std::uint64_t StateHash() const;

    detail::WorldState& State() { return *m_state; }

private:
    std::unique_ptr<detail::WorldState> m_state;
};

// Reads a data file named by a path under the data root. The default reads "./Data/<path>"
// (a path starting with "/" or "./" as it stands). The engine may route it through its own file
// layer. Process-wide; null restores the default.
using DataFileReader = bool (*)(const char* path, std::vector<std::uint8_t>& bytes);
void SetDataFileReader(DataFileReader reader);

// The process-wide world's operations: each does nothing (ReserveSystemGroup answers 0) when no
// world exists.
void DisableCollisions(std::uint32_t a, std::uint32_t b);
void EnableCollisions(std::uint32_t a, std::uint32_t b);
std::int32_t ReserveSystemGroup();
void ReapplyFilter();
void ClearResponsePair(std::uint32_t a, std::uint32_t b);
void StepWorld(float dt);
} // namespace physics
} // namespace platform
