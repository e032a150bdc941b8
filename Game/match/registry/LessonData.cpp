#include "Game/match/registry/LessonData.h"

#include <cstring>
#include <iterator>

namespace match
{
namespace registry
{
namespace
{
constexpr const char* kMatchLevels[] = {"MATCH_LEVEL_BEGINNER",     "MATCH_LEVEL_AMATEUR",   "MATCH_LEVEL_REGULAR",
                                        "MATCH_LEVEL_PROFESSIONAL", "MATCH_LEVEL_TOPPLAYER", "MATCH_LEVEL_SUPERSTAR"};
constexpr const char* kRestartKinds[] = {
    "TUTORIAL_RESTART_KIND_NORMAL",      "TUTORIAL_RESTART_KIND_THROW_IN",  "TUTORIAL_RESTART_KIND_GOAL_KICK",
    "TUTORIAL_RESTART_KIND_CORNER_KICK", "TUTORIAL_RESTART_KIND_FREE_KICK", "TUTORIAL_RESTART_KIND_PENALTY_KICK"};
constexpr const char* kConeKinds[] = {"TUTORIAL_CONE_KIND_NORMAL", "TUTORIAL_CONE_KIND_DASH"};
constexpr const char* kObjectKinds[] = {
    "TUTORIAL_OBJECT_KIND_DUMMY",           "TUTORIAL_OBJECT_KIND_SMALL_GOAL",
    "TUTORIAL_OBJECT_KIND_RUN_MARKER",      "TUTORIAL_OBJECT_KIND_START_AREA_POINT",
    "TUTORIAL_OBJECT_KIND_END_AREA_POINT",  "TUTORIAL_OBJECT_KIND_CONE_GATE_POINT",
    "TUTORIAL_OBJECT_KIND_DUMMY_BRIDGE_X3", "TUTORIAL_OBJECT_KIND_DUMMY_BRIDGE_X4",
    "TUTORIAL_OBJECT_KIND_DUMMY_BRIDGE_X5", "TUTORIAL_OBJECT_KIND_DUMMY_RACK_X3",
    "TUTORIAL_OBJECT_KIND_DUMMY_RACK_X4",   "TUTORIAL_OBJECT_KIND_DUMMY_RACK_X5"};

// The first name the text begins with (compared over the name's length).
template <std::size_t N> std::int32_t FindNamePrefix(const char* text, const char* const (&names)[N], std::int32_t none)
{
    if (text == nullptr || *text == '\0')
        return none;
    for (std::size_t i = 0; i < N; ++i)
        if (std::strncmp(text, names[i], std::strlen(names[i])) == 0)
            return static_cast<std::int32_t>(i);
    return none;
}
} // namespace

void LessonData::Reset()
{
    *this = LessonData();
}

void LessonData::ResetPlacements()
{
    for (Placement& placement : placements)
        placement = Placement{};
}

void LessonData::ClearCones()
{
    ready = 0;
    coneCount = 0;
    for (Cone& cone : cones)
        cone = Cone{};
}

void LessonData::ClearProps()
{
    ready = 0;
    propFlag = 0;
    for (Prop& prop : props)
        prop = Prop{};
}

void LessonData::ClearAreas()
{
    ready = 0;
    areaCount = 0;
    for (Area& area : areas)
        area = Area{};
}

void LessonData::SetPlacementPlayer(std::uint32_t index, std::int32_t value)
{
    if (index < kPlacements)
        placements[index].player = value;
}

void LessonData::SetPlacementStep(std::uint32_t index, std::int32_t value)
{
    if (index < kPlacements)
        placements[index].step = value;
}

void LessonData::SetPlacementDirection(std::uint32_t index, float value)
{
    if (index >= kPlacements)
        return;
    placements[index].direction = value;
    placements[index].placed = 1;
}

void LessonData::SetPlacementPosition(std::uint32_t index, const math::Vector3& position)
{
    if (index >= kPlacements)
        return;
    placements[index].position = position;
    placements[index].placed = 1;
}

const LessonData::Placement* LessonData::FindPlacement(std::uint32_t player) const
{
    for (const Placement& placement : placements)
        if (placement.player == static_cast<std::int32_t>(player) && placement.step == currentStep)
            return &placement;
    return nullptr;
}

std::int32_t LessonData::GetPlacementValueA(std::uint32_t player) const
{
    const Placement* placement = FindPlacement(player);
    return placement != nullptr ? placement->valueA : 118;
}

std::int32_t LessonData::GetPlacementValueB(std::uint32_t player) const
{
    const Placement* placement = FindPlacement(player);
    return placement != nullptr ? placement->valueB : 89;
}

bool LessonData::GetPlacementPosition(std::uint32_t player, math::Vector3& out) const
{
    const Placement* placement = FindPlacement(player);
    if (placement == nullptr)
        return false;
    out = placement->position;
    return true;
}

float LessonData::GetPlacementDirection(std::uint32_t player) const
{
    const Placement* placement = FindPlacement(player);
    return placement != nullptr ? placement->direction : 0.0f;
}

void LessonData::SetBallStart(std::uint32_t step, const math::Vector3& position)
{
    if (step < kSteps)
        ballStarts[step] = position;
}

void LessonData::SetCurrentStep(std::int32_t step)
{
    if (step >= 0 && step < static_cast<std::int32_t>(kSteps))
        currentStep = step;
}

bool LessonData::SetConePosition(float x, float y, float z, std::uint32_t index)
{
    if (!IsCone(index))
        return false;
    cones[index].position = {x, y, z};
    return true;
}

bool LessonData::SetConeValue(float value, std::uint32_t index)
{
    if (!IsCone(index))
        return false;
    cones[index].value = value;
    return true;
}

bool LessonData::SetConeKind(std::int32_t kind, std::uint32_t index)
{
    if (!IsCone(index) || (kind != 0 && kind != 1))
        return false;
    cones[index].kind = kind;
    return true;
}

bool LessonData::SetAreaPosition(float a, float b, float c, std::uint32_t index)
{
    if (!IsArea(index))
        return false;
    areas[index].x = a;
    areas[index].z = b;
    areas[index].value = c;
    return true;
}

bool LessonData::SetAreaExtent1(float value, std::uint32_t index)
{
    if (!IsArea(index))
        return false;
    areas[index].extent1 = value;
    return true;
}

bool LessonData::SetAreaExtent2(float value, std::uint32_t index)
{
    if (!IsArea(index))
        return false;
    areas[index].extent2 = value;
    return true;
}

std::int32_t LessonData::GetRankThreshold(std::int32_t rankNumber) const
{
    return rankNumber >= 1 && rankNumber <= 3 ? thresholds[rankNumber - 1] : 0;
}

bool LessonData::RankResult(std::int32_t value)
{
    result = value;
    if (value >= thresholds[2])
        rank = 3;
    else if (value >= thresholds[1])
        rank = 2;
    else if (value >= thresholds[0])
        rank = 1;
    else
    {
        rank = 0;
        return false;
    }
    return true;
}

void ScaleArea(LessonData::Area& area, float percent1, float percent2)
{
    area.x *= percent1 / 100.0f;
    area.extent1 *= percent1 / 100.0f;
    area.z *= percent2 / 100.0f;
    area.extent2 *= percent2 / 100.0f;
}

std::int32_t MatchLevelFromName(const char* text)
{
    return FindNamePrefix(text, kMatchLevels, 0);
}

std::int32_t RestartKindFromName(const char* text)
{
    return FindNamePrefix(text, kRestartKinds, 6);
}

std::int32_t ConeKindFromName(const char* text)
{
    return FindNamePrefix(text, kConeKinds, 0);
}

std::int32_t ObjectKindFromName(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;
    const std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i < std::size(kObjectKinds); ++i)
        if (std::strncmp(text, kObjectKinds[i], length) == 0)
            return static_cast<std::int32_t>(i);
    return 0;
}
} // namespace registry
} // namespace match
