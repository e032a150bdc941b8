#pragma once
// The collision sets of a player or referee: one per layer (4 detailed body parts, 3 coarser body
// parts, 5 one large proximity capsule). A set turns a static table of body-part shapes into one
// collision object per part, moves the parts every tick to the pose of the bone each hangs on, and
// answers its owner's questions about contacts by bone.
#include "Game/match/collision/CollisionManager.h"

#include <cstdint>

namespace collision
{
enum HumanPartShape : std::uint32_t
{
    kPartSphere = 0,
    kPartCapsule = 1,
};

// One part of a set's static table; sizes in centimetres.
struct HumanPart
{
    std::uint32_t shape;
    const char* name;
    std::uint32_t bone; // the bone it follows; also the part id of its requests
    math::Vector3 offset;
    math::Quaternion rotation;
    math::Vector3 scale; // not read by the collision code
    float radius;
    float length; // between the capsule's end centres
};

// The layer-5 table: the one capsule "PlayerVsPlayer" on bone 7.
const HumanPart* GetProximityTable();
constexpr std::uint32_t kProximityTableCount = 1;

class Human
{
public:
    // An empty set of the owner (0..21 players, 22..24 referees) on a layer (3, 4 or 5).
    Human(std::int32_t ownerId, std::uint32_t layer);
    // Every created part's object is marked for removal and let go.
    ~Human();
    Human(const Human&) = delete;
    Human& operator=(const Human&) = delete;

    // Keeps the table and makes room for its parts (heap 1); false when memory is short.
    bool Init(const HumanPart* table, std::uint32_t count);
    // Files the part's request unless it has an object already. The scale is the bone's.
    void CreatePart(std::uint32_t index, const math::Vector3& position, const math::Quaternion& rotation, float scale);
    // Moves the part's object to the bone's pose (base pose applied to the bone's pose), with
    // the teleport flag when asked and the response class for the next step.
    void UpdatePart(std::uint32_t index, const math::Vector3& basePosition, const math::Quaternion& baseRotation,
                    const math::Vector3& bonePosition, const math::Quaternion& boneRotation, bool teleport,
                    std::uint8_t responseClass);
    // The bone of a table record (0 without a table or for an index past it).
    std::uint32_t GetBone(std::uint32_t index) const;
    // The first part on the bone records contacts as the given layer (its body's layer is
    // unchanged); Reset gives it back the set's layer.
    void SetPartLayer(std::uint32_t bone, std::uint8_t layer);
    void ResetPartLayer(std::uint32_t bone);
    // Contacts of the first part on the bone; 0 and the empty record when it has none, or for n
    // past the count.
    std::uint32_t GetContactCount(std::uint32_t bone) const;
    ContactRecord GetContact(std::uint32_t bone, std::uint32_t n) const;

    Object* GetPartObject(std::uint32_t index) const { return index < m_count && m_parts ? m_parts[index] : nullptr; }
    std::int32_t GetOwnerId() const { return m_ownerId; }
    std::uint32_t GetLayer() const { return m_layer; }

private:
    Object* FirstOnBone(std::uint32_t bone) const;

    std::int32_t m_ownerId;
    std::uint32_t m_layer;
    Object** m_parts = nullptr;
    const HumanPart* m_table = nullptr;
    std::uint32_t m_count = 0;
};
} // namespace collision
