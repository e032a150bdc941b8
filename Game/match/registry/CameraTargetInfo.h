#pragma once
// A camera target. 28 per group, keyed "CAMERA_TARGET_%02d%02d" with the group and the index;
// group 0 is bound at match start, groups 1 and 2 by the camera and replay code.
// Category "INFO", Pointer block.
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct CameraTargetInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class CameraTargetInfoRef : public ReferencePointer<CameraTargetInfo>
{
public:
    static constexpr std::uint32_t kTargetsPerGroup = 28;

    // Its own name buffer.
    const char* GetName() const override { return m_name; }
    const char* GetCategory() const override { return InfoCategory(); }
    // Formats the key into the name buffer.
    void SetTarget(std::uint32_t group, std::uint32_t index);

private:
    char m_name[20] = {};
};

// An array of 28 camera-target handles with the group they are bound to.
class CameraTargetGroup
{
public:
    // Does nothing when the group is already g; otherwise names every handle after g and binds
    // the ones not attached.
    void Select(std::uint32_t group);
    std::int32_t GetGroup() const { return m_groupSet ? static_cast<std::int32_t>(m_group) : -1; }
    CameraTargetInfoRef& operator[](std::uint32_t index) { return m_targets[index % CameraTargetInfoRef::kTargetsPerGroup]; }

private:
    CameraTargetInfoRef m_targets[CameraTargetInfoRef::kTargetsPerGroup];
    std::uint32_t m_group = 0;
    bool m_groupSet = false;
};
} // namespace registry
} // namespace match
