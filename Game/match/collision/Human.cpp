#include "Game/match/collision/Human.h"

#include "vorta/system/heap/Heap.h"

#include <cstring>

namespace collision
{
namespace
{
const HumanPart kProximity[kProximityTableCount] = {
    {kPartCapsule, "PlayerVsPlayer", 7, {11.207392f, -0.49649f, -0.0f}, {-0.469518f, -0.528728f, -0.469518f, 0.528728f},
     {1.0f, 1.0f, 1.0f}, 40.5f, 60.0f}};

math::Vector3 Add(const math::Vector3& a, const math::Vector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
} // namespace

const HumanPart* GetProximityTable()
{
    return kProximity;
}

Human::Human(std::int32_t ownerId, std::uint32_t layer) : m_ownerId(ownerId), m_layer(layer) {}

Human::~Human()
{
    if (m_parts == nullptr)
        return;
    for (std::uint32_t i = 0; i < m_count; ++i)
        if (Object* part = m_parts[i])
        {
            part->remove = 1;
            part->Release();
        }
    vorta::heap::Free(vorta::heap::kDefaultHeap, m_parts);
}

bool Human::Init(const HumanPart* table, std::uint32_t count)
{
    if (m_parts != nullptr)
        return false;
    m_table = table;
    m_count = table != nullptr ? count : 0;
    if (m_count == 0)
        return true;
    m_parts = static_cast<Object**>(
        vorta::heap::Allocate(vorta::heap::kDefaultHeap, sizeof(Object*) * m_count, alignof(Object*)));
    if (m_parts == nullptr)
    {
        m_count = 0;
        return false;
    }
    std::memset(m_parts, 0, sizeof(Object*) * m_count);
    return true;
}

void Human::CreatePart(std::uint32_t index, const math::Vector3& position, const math::Quaternion& rotation,
                       float scale)
{
    if (index >= m_count || m_parts[index] != nullptr)
        return;
    Manager* manager = Manager::GetInstance();
    if (manager == nullptr)
        return;
    const HumanPart& part = m_table[index];
    RequestParam request;
    request.ownerId = m_ownerId >= 0 && m_ownerId <= 24 ? static_cast<std::uint32_t>(m_ownerId) : kOwnerNone;
    request.layer = static_cast<std::uint8_t>(m_layer);
    request.systemGroup = static_cast<std::uint8_t>(request.ownerId + 2);
    request.partIndex = static_cast<std::uint8_t>(index);
    request.partId = static_cast<std::uint8_t>(part.bone);
    request.motionType = 0;
    request.radius = part.radius / 100.0f * scale;
    if (part.shape == kPartCapsule)
    {
        request.shape = kShapeCapsule;
        const float half = part.length * 0.5f / 100.0f * scale;
        request.pointA = {0.0f, -half, 0.0f};
        request.pointB = {0.0f, half, 0.0f};
    }
    else
    {
        request.shape = kShapeSphere;
    }
    Object* object = manager->AddRequest(request, position, rotation);
    if (object == nullptr)
        return;
    // Body and proximity parts report their contacts without pushing.
    if (m_layer == kLayerProximity || m_layer == kLayerHumanBody)
        object->noResponse = 1;
    object->AddRef();
    m_parts[index] = object;
}

void Human::UpdatePart(std::uint32_t index, const math::Vector3& basePosition, const math::Quaternion& baseRotation,
                       const math::Vector3& bonePosition, const math::Quaternion& boneRotation, bool teleport,
                       std::uint8_t responseClass)
{
    if (index >= m_count || m_parts[index] == nullptr)
        return;
    const HumanPart& part = m_table[index];
    Object& object = *m_parts[index];
    const math::Vector3 origin = Add(basePosition, math::RotateByQuaternion(baseRotation, bonePosition));
    const math::Quaternion orientation = math::Multiply(baseRotation, boneRotation);
    const math::Vector3 offset{part.offset.x / 100.0f, part.offset.y / 100.0f, part.offset.z / 100.0f};
    object.position = Add(origin, math::RotateByQuaternion(orientation, offset));
    object.rotation = math::Multiply(orientation, part.rotation);
    if (teleport)
        object.teleport = 1;
    object.responseClass = responseClass;
}

std::uint32_t Human::GetBone(std::uint32_t index) const
{
    return m_table != nullptr && index < m_count ? m_table[index].bone : 0;
}

Object* Human::FirstOnBone(std::uint32_t bone) const
{
    for (std::uint32_t i = 0; i < m_count; ++i)
        if (m_table[i].bone == bone)
            return m_parts[i];
    return nullptr;
}

void Human::SetPartLayer(std::uint32_t bone, std::uint8_t layer)
{
    if (Object* object = FirstOnBone(bone))
        object->params.layer = layer;
}

void Human::ResetPartLayer(std::uint32_t bone)
{
    SetPartLayer(bone, static_cast<std::uint8_t>(m_layer));
}

std::uint32_t Human::GetContactCount(std::uint32_t bone) const
{
    const Object* object = FirstOnBone(bone);
    return object != nullptr ? object->GetContactCount() : 0;
}

ContactRecord Human::GetContact(std::uint32_t bone, std::uint32_t n) const
{
    const Object* object = FirstOnBone(bone);
    if (object == nullptr || n >= object->contacts.size())
        return ContactRecord{};
    return object->contacts[n];
}
} // namespace collision
