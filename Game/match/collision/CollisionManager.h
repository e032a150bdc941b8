#pragma once
// The match's one gateway to the physics world for everything that touches or is touched: the
// ball, the body parts and proximity capsules of players and referees, the ground, the goal frames,
// the stadium meshes, the corner flags and the tutorial goal panels. Match code files a request
// and gets an object at once; the body is made at the next pre-collision step, in an order that
// does not depend on when or on which thread the request was filed. Every tick the manager hands
// the owners' wanted poses and flags to the bodies, steps the world, lets the bodies report their
// contacts into the objects, and reads the poses of simulated bodies back. Owners read the contact
// lists in their post-collision phase.
#include "Game/match/math/MatchMath.h"
#include "vorta/system/base/HeapAllocator.h"
#include "vorta/system/thread/CriticalSection.h"
#include "zeb/kernel/job/SharedObject.h"

#include <cstdint>
#include <set>
#include <vector>

namespace platform
{
namespace physics
{
class Body;
struct ContactReport;
} // namespace physics
} // namespace platform

namespace collision
{
// Owner ids: 0 to 24 a player or referee, 26 the ball, 27 the ground, 28 and 30 stadium meshes, 29
// the goal frames, 31 a corner flag, 33 to 36 tutorial goal panels; 150 none (refused).
constexpr std::uint32_t kOwnerBall = 26;
constexpr std::uint32_t kOwnerGround = 27;
constexpr std::uint32_t kOwnerGoalFrames = 29;
constexpr std::uint32_t kOwnerCornerFlag = 31;
constexpr std::uint32_t kOwnerNone = 150;

// Layers: 1 ball, 3 human body set, 4 human detail set, 5 proximity capsule, 6 stadium mesh
// (id 30), 7 fed by the animation layer's bodies (no body of its own), 8 ground (id 27), 9 stadium
// mesh (id 28), 10 goal frames (id 29), 11 corner flags (id 31), 13 a fixed mesh reported as 69,
// 14 tutorial goal panels, 16 a fixed mesh reported as 32; 17 the default of an empty record.
constexpr std::uint8_t kLayerBall = 1;
constexpr std::uint8_t kLayerHumanBody = 3;
constexpr std::uint8_t kLayerHumanDetail = 4;
constexpr std::uint8_t kLayerProximity = 5;
constexpr std::uint8_t kLayerAnimation = 7;
constexpr std::uint8_t kLayerGround = 8;
constexpr std::uint8_t kLayerGoalFrames = 10;
constexpr std::uint8_t kLayerCornerFlags = 11;
constexpr std::uint8_t kLayerNone = 17;

enum Shape : std::uint8_t
{
    kShapeSphere = 0,
    kShapeCapsule = 1,
    kShapeBox = 2,
    kShapeDataFile = 3,
};

// Row l: bit j set when layer j belongs to layer l's contacts. It drives the physics filter in
// filter mode 1 and which contacts an object records.
extern const std::uint32_t kLayerMaskTable[17];
// Whether row `layer` holds `other` (layers outside 0..16 hold nothing).
bool LayerMaskHas(std::uint32_t layer, std::uint32_t other);

struct RequestParam
{
    std::uint32_t ownerId = kOwnerNone;
    std::uint8_t layer = kLayerNone;
    std::uint8_t systemGroup = 0; // humans owner id + 2, fixed scenery 1, the ball 0
    std::uint8_t shape = kShapeSphere;
    std::uint8_t motionType = 0; // 0 driven by its owner, 1 free or driven by its free flag, 2 fixed
    std::uint8_t partIndex = 0;
    std::uint8_t partId = 0;
    float radius = 0.0f;    // metres (ball 0.10868593, corner flag 0.015)
    float sizeExtra = 0.0f; // handed to the physics layer with every primitive
    const char* dataReference = nullptr; // shape 3: the physics data file's path
    math::Vector3 pointA;   // capsule end A; box half extents
    math::Vector3 pointB;   // capsule end B
};

// A contact from the receiving object's point of view.
struct ContactRecord
{
    std::uint32_t ownId = kOwnerNone;
    std::uint32_t otherId = kOwnerNone;
    std::uint8_t otherLayer = kLayerNone;
    std::uint8_t otherPart = 19; // 19 for meshes
    float distance = 0.0f;       // absolute
    math::Vector3 point;
    math::Vector3 normal;        // as reported for the receiving body (negated for mesh reports)
    math::Vector3 otherPosition; // the other object's position field (0 for meshes)
    math::Vector3 otherMotion;   // the other body's velocity times the step length
    // Low byte: the other body's response class; second byte: 0x10, or the receiving body's second
    // property value when the receiving layer is 7.
    std::uint32_t flags = 0x1000;

    friend bool operator==(const ContactRecord&, const ContactRecord&) = default;
};

class Manager;

// A body's stand-in for its owner. Owners drive it only through its flags and fields, and read
// its contacts after the step; the object lives while references are held (the manager's pending
// record or live entry, and normally the owner's).
class Object final : public zeb::SharedObject
{
public:
    // Heap 1.
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    std::vector<ContactRecord, vorta::base::impl::HeapAllocator<ContactRecord, 2>> contacts;
    std::uint8_t hasContacts = 0; // cleared at the start of every step
    std::uint8_t teleport = 0;    // move without sweeping at the next step
    std::uint8_t remove = 0;      // give the object up: its body goes at the next step
    std::uint8_t isFree = 0;      // motion type 1: simulated freely (1) or driven (0)
    std::uint8_t noResponse = 0;  // contacts reported, no physical response
    std::uint8_t responseClass = 0;
    math::Vector3 position;
    math::Quaternion rotation;
    RequestParam params;

    // Appends a contact unless an identical one is in the list; sets has-contacts. Locked.
    void AddContact(const ContactRecord& record);
    std::uint32_t GetContactCount() const { return static_cast<std::uint32_t>(contacts.size()); }

private:
    friend class Manager;
    vorta::CriticalSection m_lock;
};

class Manager
{
public:
    struct RequestData
    {
        const std::uint32_t* table = kLayerMaskTable;
        Object* object = nullptr; // one reference held
        RequestParam params;
        math::Vector3 position;
        math::Quaternion rotation;
        std::uint64_t sequence = 0; // the last tie-break between otherwise equal requests
    };

    // Makes the manager (user count 1, 27 system groups reserved in the physics filter) or counts
    // one more user. False when it cannot be made.
    static bool Create();
    // One user fewer; the last destroys the manager: its objects released, their bodies destroyed.
    static void Release();
    static Manager* GetInstance();

    // Files a request from any thread; the object (one reference held for the request), or null
    // for owner id 150 or when memory is short. Callers that keep the object take their own
    // reference.
    Object* AddRequest(const RequestParam& params, const math::Vector3& position, const math::Quaternion& rotation);
    // 0 or 1, applied at the next step.
    void SetFilterMode(std::uint8_t mode) { m_requestedMode = mode; }
    std::uint8_t GetFilterMode() const { return m_currentMode; }

    // The pre-collision step: the filter mode, the pending bodies made, removed objects let go, the
    // others synchronised, then the world stepped by dt (contacts are reported during it).
    void Step(float dt);
    // The collision phase: simulated poses read back into their objects.
    void CollisionPhase();

    std::uint32_t GetLiveCount() const { return static_cast<std::uint32_t>(m_live.size()); }
    std::uint32_t GetPendingCount() const { return static_cast<std::uint32_t>(m_pending.size()); }
    // The live object at an index, in creation order, and its body (null for layer 7).
    Object* GetLiveObject(std::uint32_t index) const;
    platform::physics::Body* GetLiveBody(std::uint32_t index) const;
    float GetStepLength() const { return m_stepLength; }

    // The contact reports bodies are given.
    static void GeneralReport(const platform::physics::ContactReport& report, void* context);
    static void MeshReport(const platform::physics::ContactReport& report, void* context);

    // Through Create and Release only.
    Manager();
    ~Manager();

private:
    struct PendingOrder
    {
        bool operator()(const RequestData& a, const RequestData& b) const;
    };
    struct LiveEntry
    {
        Object* object;
        platform::physics::Body* body;
    };

    void ApplyFilterMode();
    platform::physics::Body* CreateBody(const RequestData& request);
    void Synchronise(LiveEntry& entry);

    std::vector<LiveEntry, vorta::base::impl::HeapAllocator<LiveEntry, 2>> m_live;
    std::set<RequestData, PendingOrder, vorta::base::impl::HeapAllocator<RequestData, 2>> m_pending;
    std::uint8_t m_currentMode = 1;
    std::uint8_t m_requestedMode = 0;
    std::int32_t m_users = 0;
    std::uint64_t m_sequence = 0;
    float m_stepLength;
    vorta::CriticalSection m_lock;
};
} // namespace collision
