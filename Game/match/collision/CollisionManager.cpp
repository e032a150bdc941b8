#include "Game/match/collision/CollisionManager.h"

#include "Game/match/registry/MatchClock.h"
#include "platform/physics/Physics.h"
#include "vorta/game/dispatcher/Allocation.h"
#include "vorta/system/heap/Heap.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <tuple>

namespace collision
{
namespace pp = platform::physics;

const std::uint32_t kLayerMaskTable[17] = {0x0,    0x16EF6, 0x2,   0xA8, 0x2,    0x46A,  0x22,   0x658A, 0x4082,
                                           0x2,    0x40A2,  0x2,   0x0,  0x182,  0xC582, 0x4000, 0x2};

bool LayerMaskHas(std::uint32_t layer, std::uint32_t other)
{
    return layer < 17 && other < 32 && (kLayerMaskTable[layer] & (1u << other)) != 0;
}

namespace
{
std::atomic<Manager*> g_manager{nullptr};
vorta::CriticalSection g_managerLock; // creation and the last release

// The fixed identity each mesh layer reports itself under.
struct MeshIdentity
{
    std::uint8_t layer;
    std::uint32_t id;
};
const MeshIdentity kMeshIdentities[] = {{10, 29}, {11, 31}, {13, 69}, {16, 32}, {6, 30}, {9, 28}, {8, 27}};

const MeshIdentity* MeshIdentityOf(std::uint8_t layer)
{
    for (const MeshIdentity& identity : kMeshIdentities)
        if (identity.layer == layer)
            return &identity;
    return nullptr;
}

// Response-table pairs that carry no physical response in filter mode 1.
constexpr std::uint32_t kSilentPairs[][2] = {{4, 3}, {4, 8}, {4, 2}, {4, 7}, {9, 5}, {9, 6}, {9, 7}, {9, 8}};

math::Vector3 ToMath(const pp::Vector3& v)
{
    return {v.x, v.y, v.z};
}

pp::Vector3 ToPhysics(const math::Vector3& v)
{
    return {v.x, v.y, v.z};
}

math::Vector3 Scaled(const pp::Vector3& v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}

std::uint8_t DefaultResponseClass(std::uint8_t layer)
{
    return layer == kLayerBall ? 4 : layer == kLayerGround ? 9 : 0;
}

// The goal frames report only contacts near a goal line and, for proximity capsules low down,
// near a post.
bool PassesGoalFrameFilter(const pp::Vector3& point, const Object& other)
{
    if (std::fabs(point.x) < 54.0f && std::fabs(std::fabs(point.x) - 52.499996f) > 0.12f)
        return false;
    if (other.params.layer == kLayerProximity && point.y < 2.2645631f &&
        std::fabs(std::fabs(point.z) - 3.7199988f) > 0.12f)
        return false;
    return true;
}
} // namespace

void* Object::operator new(std::size_t size)
{
    void* block = vorta::heap::Allocate(vorta::heap::kDefaultHeap, size, alignof(Object));
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void Object::operator delete(void* block)
{
    vorta::heap::Free(vorta::heap::kAnyHeap, block);
}

void Object::AddContact(const ContactRecord& record)
{
    vorta::ScopedLock lock(&m_lock);
    for (const ContactRecord& existing : contacts)
        if (existing == record)
        {
            hasContacts = 1;
            return;
        }
    contacts.push_back(record);
    hasContacts = 1;
}

bool Manager::PendingOrder::operator()(const RequestData& a, const RequestData& b) const
{
    const auto key = [](const RequestData& r)
    {
        return std::make_tuple(static_cast<std::int32_t>(r.params.ownerId), static_cast<std::int8_t>(r.params.layer),
                               r.params.partIndex, r.position.x, r.position.y, r.position.z);
    };
    const auto ka = key(a);
    const auto kb = key(b);
    if (ka != kb)
        return ka < kb;
    // Requests alike in all of that are taken in the order they were filed, never by address.
    return a.sequence < b.sequence;
}

Manager::Manager() : m_stepLength(1.0f / match::GetFramesPerSecond()) {}

Manager::~Manager()
{
    vorta::ScopedLock lock(&m_lock);
    for (LiveEntry& entry : m_live)
    {
        pp::Body::Destroy(entry.body);
        entry.object->Release();
    }
    m_live.clear();
    for (const RequestData& request : m_pending)
        request.object->Release();
    m_pending.clear();
}

bool Manager::Create()
{
    vorta::ScopedLock lock(&g_managerLock);
    if (Manager* manager = g_manager.load(std::memory_order_acquire))
    {
        ++manager->m_users;
        return true;
    }
    Manager* manager = vorta::game::impl::NewOnHeap<Manager>(vorta::heap::kDefaultHeap);
    if (manager == nullptr)
        return false;
    manager->m_users = 1;
    for (int i = 0; i < 27; ++i)
        pp::ReserveSystemGroup();
    g_manager.store(manager, std::memory_order_release);
    return true;
}

void Manager::Release()
{
    vorta::ScopedLock lock(&g_managerLock);
    Manager* manager = g_manager.load(std::memory_order_acquire);
    if (manager == nullptr || --manager->m_users > 0)
        return;
    g_manager.store(nullptr, std::memory_order_release);
    vorta::game::impl::DeleteAnyHeap(manager);
}

Manager* Manager::GetInstance()
{
    return g_manager.load(std::memory_order_acquire);
}

Object* Manager::AddRequest(const RequestParam& params, const math::Vector3& position,
                            const math::Quaternion& rotation)
{
    if (params.ownerId == kOwnerNone)
        return nullptr;
    Object* object = nullptr;
    try
    {
        object = new Object;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    object->AddRef(); // the request's
    object->params = params;
    object->position = position;
    object->rotation = rotation;
    object->isFree = params.motionType == 1 ? 1 : 0;
    // The body's class at creation, so the first synchronisation keeps it.
    object->responseClass = DefaultResponseClass(params.layer);

    vorta::ScopedLock lock(&m_lock);
    RequestData request;
    request.object = object;
    request.params = params;
    request.position = position;
    request.rotation = rotation;
    request.sequence = m_sequence++;
    try
    {
        m_pending.insert(request);
    }
    catch (const std::bad_alloc&)
    {
        object->Release();
        return nullptr;
    }
    return object;
}

void Manager::ApplyFilterMode()
{
    if (m_requestedMode == m_currentMode)
        return;
    pp::DisableCollisions(0xFFFFFFFEu, 0xFFFFFFFEu);
    if (m_requestedMode == 1)
    {
        for (std::uint32_t layer = 1; layer <= 16; ++layer)
            pp::EnableCollisions(1u << layer, kLayerMaskTable[layer]);
        for (const auto& pair : kSilentPairs)
            pp::ClearResponsePair(pair[0], pair[1]);
    }
    pp::ReapplyFilter();
    m_currentMode = m_requestedMode;
}

pp::Body* Manager::CreateBody(const RequestData& request)
{
    const RequestParam& p = request.params;
    if (p.layer == kLayerAnimation)
        return nullptr;
    const std::uint8_t motion = p.motionType == 1 || p.motionType == 2 ? p.motionType : 0;
    pp::Body* body = pp::Body::Create(request.object, p.layer, p.systemGroup, motion);
    if (body == nullptr)
        return nullptr;
    body->SetStartPosition(request.position.x, request.position.y, request.position.z);
    body->SetStartRotation(request.rotation.x, request.rotation.y, request.rotation.z, request.rotation.w);
    switch (p.shape)
    {
    case kShapeSphere:
        body->SetSphere(p.radius, p.sizeExtra);
        break;
    case kShapeCapsule:
        body->SetCapsule(ToPhysics(p.pointB), ToPhysics(p.pointA), p.radius, p.sizeExtra);
        break;
    case kShapeBox:
        body->SetBox(ToPhysics(p.pointA), p.sizeExtra);
        break;
    default:
        body->SetDataFile(p.dataReference != nullptr ? p.dataReference : "");
        break;
    }
    if (p.shape != kShapeDataFile)
        body->SetContactReport(&Manager::GeneralReport, this);
    else if (const MeshIdentity* identity = MeshIdentityOf(p.layer))
        body->SetContactReport(&Manager::MeshReport, const_cast<MeshIdentity*>(identity));
    body->SetProperty(pp::kPropertyResponseClass, DefaultResponseClass(p.layer));
    return body;
}

void Manager::Synchronise(LiveEntry& entry)
{
    Object& object = *entry.object;
    {
        vorta::ScopedLock lock(&object.m_lock);
        object.hasContacts = 0;
        object.contacts.clear();
    }
    pp::Body* body = entry.body;
    if (body == nullptr || object.params.motionType == 2)
        return;
    if (object.params.motionType == 1)
    {
        if (object.isFree == 0 && body->IsFree())
        {
            body->SetFree(false);
            body->SetHold(false);
        }
        else if (object.isFree != 0 && !body->IsFree())
        {
            body->SetFree(true);
            if (object.params.sizeExtra > 0.0f)
                body->SetHold(true);
        }
    }
    const bool teleport = object.teleport != 0;
    body->SetTargetPosition(ToPhysics(object.position), teleport);
    body->SetTargetRotation(pp::Quaternion{object.rotation.x, object.rotation.y, object.rotation.z, object.rotation.w},
                            teleport);
    body->SetProperty(pp::kPropertyResponseClass, object.responseClass);
    body->SetProperty(pp::kPropertyNoResponse, object.noResponse);
    object.teleport = 0;
}

void Manager::Step(float dt)
{
    ApplyFilterMode();
    {
        vorta::ScopedLock lock(&m_lock);
        for (const RequestData& request : m_pending)
            m_live.push_back({request.object, CreateBody(request)});
        m_pending.clear();

        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_live.size(); ++i)
        {
            LiveEntry entry = m_live[i];
            if (entry.object->remove != 0)
            {
                pp::Body::Destroy(entry.body);
                entry.object->Release();
                continue;
            }
            Synchronise(entry);
            m_live[kept++] = entry;
        }
        m_live.resize(kept);
    }
    m_stepLength = dt;
    pp::StepWorld(dt);
}

void Manager::CollisionPhase()
{
    vorta::ScopedLock lock(&m_lock);
    for (LiveEntry& entry : m_live)
    {
        if (entry.body == nullptr || entry.object->params.motionType != 1)
            continue;
        const pp::Vector3 position = entry.body->GetPosition();
        const pp::Quaternion rotation = entry.body->GetRotation();
        entry.object->position = ToMath(position);
        entry.object->rotation = {rotation.x, rotation.y, rotation.z, rotation.w};
    }
}

Object* Manager::GetLiveObject(std::uint32_t index) const
{
    return index < m_live.size() ? m_live[index].object : nullptr;
}

pp::Body* Manager::GetLiveBody(std::uint32_t index) const
{
    return index < m_live.size() ? m_live[index].body : nullptr;
}

void Manager::GeneralReport(const pp::ContactReport& report, void* context)
{
    auto* manager = static_cast<Manager*>(context);
    auto* a = static_cast<Object*>(report.self);
    auto* b = static_cast<Object*>(report.other);
    if (a == nullptr || a == b)
        return;
    // A contact with something that is not one of the manager's objects has nothing to name.
    if (b == nullptr)
        return;
    if (a->params.ownerId == b->params.ownerId || !LayerMaskHas(a->params.layer, b->params.layer))
        return;
    const float dt = manager != nullptr ? manager->m_stepLength : 0.0f;
    ContactRecord record;
    record.ownId = a->params.ownerId;
    record.otherId = b->params.ownerId;
    record.otherLayer = b->params.layer;
    record.otherPart = b->params.layer == kLayerAnimation ? static_cast<std::uint8_t>(report.otherSecond)
                                                          : b->params.partId;
    record.distance = std::fabs(report.distance);
    record.point = ToMath(report.point);
    record.normal = ToMath(report.normal);
    record.otherPosition = b->position;
    record.otherMotion = Scaled(report.otherVelocity, dt);
    const std::uint32_t second = a->params.layer == kLayerAnimation ? static_cast<std::uint32_t>(report.selfSecond) & 0xFF
                                                                    : 0x10u;
    record.flags = (static_cast<std::uint32_t>(report.otherResponseClass) & 0xFF) | (second << 8);
    a->AddContact(record);
}

void Manager::MeshReport(const pp::ContactReport& report, void* context)
{
    const auto* identity = static_cast<const MeshIdentity*>(context);
    auto* other = static_cast<Object*>(report.other);
    if (identity == nullptr || other == nullptr || !LayerMaskHas(other->params.layer, identity->layer))
        return;
    if (identity->layer == kLayerGoalFrames && !PassesGoalFrameFilter(report.point, *other))
        return;
    Manager* manager = GetInstance();
    const float dt = manager != nullptr ? manager->m_stepLength : 0.0f;
    ContactRecord record;
    record.ownId = other->params.ownerId;
    record.otherId = identity->id;
    record.otherLayer = identity->layer;
    record.otherPart = 19;
    record.distance = std::fabs(report.distance);
    record.point = ToMath(report.point);
    record.normal = {-report.normal.x, -report.normal.y, -report.normal.z};
    record.otherPosition = {};
    record.otherMotion = Scaled(report.selfVelocity, dt);
    const std::uint32_t second = other->params.layer == kLayerAnimation
                                     ? static_cast<std::uint32_t>(report.otherSecond) & 0xFF
                                     : 0x10u;
    record.flags = (static_cast<std::uint32_t>(report.selfResponseClass) & 0xFF) | (second << 8);
    other->AddContact(record);
}
} // namespace collision
