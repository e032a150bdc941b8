#pragma once
// The lesson a step-up tutorial is playing: the two teams' match levels, how play restarts, where
// every player and the ball start in each of its steps (0..19), the cones to run through, the
// target areas, the props on the pitch, the thresholds that rank the result and the lesson's
// timing and scoring parameters. The lesson base fills it when a lesson starts.
#include "Game/match/math/MatchMath.h"
#include "Game/match/registry/MoveRoute.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct LessonData
{
    static constexpr std::uint32_t kPlacements = 40;
    static constexpr std::uint32_t kSteps = 20;
    static constexpr std::uint32_t kCones = 60;
    static constexpr std::uint32_t kProps = 16;
    static constexpr std::uint32_t kAreas = 6;

    struct Placement
    {
        std::int32_t player = 11;
        std::int32_t step = -1;
        std::int32_t valueA = 118;
        std::int32_t valueB = 89;
        std::uint8_t placed = 0;
        std::int32_t value = 0;
        math::Vector3 position;
        float direction = 0.0f;
        MoveRoute route;
    };

    struct TimingValues
    {
        std::uint8_t switches[4] = {1, 1, 1, 1};
        std::uint8_t switch5 = 0;
        std::int32_t first = 0;
        std::int32_t second = 2000;
        float timeA = 3000.0f;
        float timeB = 5.0f;
        float tolerance = 3.0f;
        std::int32_t limits[4] = {1000, 1000, 1000, 1000};
    };

    struct ParameterTable
    {
        std::int32_t words[10] = {};
        float values[10] = {};
    };

    struct Cone
    {
        math::Vector3 position;
        float value = 0.0f;
        // 0 normal, 1 dash.
        std::int32_t kind = 0;
        std::uint8_t flag = 0;
    };

    struct Prop
    {
        math::Vector3 position;
        float angle = 0.0f; // radians
        std::int32_t kind = 0;
        // Bit s set when the prop stands in lesson step s.
        std::uint8_t stepMask[3] = {};
        std::uint8_t enabled = 0;

        bool IsInStep(std::uint32_t step) const { return step < 20 && (stepMask[step / 8] & (1u << (step % 8))) != 0; }
    };

    // Two coordinates, a third value and two extents.
    struct Area
    {
        float x = 0.0f;
        float z = 0.0f;
        float value = 0.0f;
        float extent1 = 0.0f;
        float extent2 = 0.0f;
    };

    LessonData() = default;
    void Reset();
    void ResetPlacements();
    void ClearCones();
    void ClearProps();
    void ClearAreas();
    bool IsReady() const { return ready != 0; }
    void SetReady(bool flag) { ready = flag ? 1 : 0; }
    const TimingValues& GetTimingValues() const { return timing; }
    const ParameterTable& GetParameterTable() const { return parameters; }

    void SetPlacementPlayer(std::uint32_t index, std::int32_t value);
    void SetPlacementStep(std::uint32_t index, std::int32_t value);
    void SetPlacementDirection(std::uint32_t index, float value);
    void SetPlacementPosition(std::uint32_t index, const math::Vector3& position);
    // Of the player's first placement in the current step; 118 (89) when none.
    std::int32_t GetPlacementValueA(std::uint32_t player) const;
    std::int32_t GetPlacementValueB(std::uint32_t player) const;
    bool GetPlacementPosition(std::uint32_t player, math::Vector3& out) const;
    float GetPlacementDirection(std::uint32_t player) const;
    bool HasPlacement(std::uint32_t player) const { return FindPlacement(player) != nullptr; }

    void SetBallStart(std::uint32_t step, const math::Vector3& position);
    const math::Vector3& GetCurrentBallStart() const { return ballStarts[currentStep >= 0 && currentStep < static_cast<std::int32_t>(kSteps) ? currentStep : 0]; }
    void SetCurrentStep(std::int32_t step);
    std::int32_t GetCurrentStep() const { return currentStep; }

    std::int32_t GetLevelA() const { return levelA; }
    void SetLevelA(std::int32_t value) { levelA = value; }
    std::int32_t GetLevelB() const { return levelB; }
    void SetLevelB(std::int32_t value) { levelB = value; }
    std::uint32_t GetBallPlayer() const { return ballPlayer; }
    void SetBallPlayer(std::uint32_t value) { ballPlayer = value; }
    std::uint32_t GetBallPlayerUnlessSet(bool flag) const { return flag ? 255 : ballPlayer; }
    std::uint32_t GetPartnerPlayer() const { return partnerPlayer; }
    void SetPartnerPlayer(std::uint32_t value) { partnerPlayer = value; }
    std::uint32_t GetLessonPlayer() const { return lessonPlayer; }
    void SetLessonPlayer(std::uint32_t value) { lessonPlayer = value; }

    std::int32_t GetConeCount() const { return coneCount; }
    void SetConeCount(std::int32_t count) { coneCount = count; }
    // Cone 0 out of range.
    const Cone& GetCone(std::uint32_t index) const { return cones[IsCone(index) ? index : 0]; }
    bool SetConePosition(float x, float y, float z, std::uint32_t index);
    bool SetConeValue(float value, std::uint32_t index);
    bool SetConeKind(std::int32_t kind, std::uint32_t index);
    float GetConeValue(std::uint32_t index) const { return GetCone(index).value; }
    const Prop& GetProp(std::uint32_t index) const { return props[index < kProps ? index : 0]; }
    std::int32_t GetAreaCount() const { return areaCount; }
    void SetAreaCount(std::int32_t count) { areaCount = count; }
    const Area& GetArea(std::uint32_t index) const { return areas[IsArea(index) ? index : 0]; }
    bool SetAreaPosition(float a, float b, float c, std::uint32_t index);
    bool SetAreaExtent1(float value, std::uint32_t index);
    bool SetAreaExtent2(float value, std::uint32_t index);

    std::int32_t GetRestartKind() const { return restartKind; }
    void SetRestartKind(std::int32_t value) { restartKind = value; }
    // The match's restart kind: 2 to 6 for the lesson's kinds 1 to 5, 1 for any other.
    std::int32_t GetRestartScene() const { return restartKind >= 1 && restartKind <= 5 ? restartKind + 1 : 1; }
    std::int32_t GetRankThreshold(std::int32_t rankNumber) const;
    void SetRankThreshold1(std::int32_t value) { thresholds[0] = value; }
    void SetRankThreshold2(std::int32_t value) { thresholds[1] = value; }
    void SetRankThreshold3(std::int32_t value) { thresholds[2] = value; }
    // Stores the result with its rank (the highest threshold reached); false below threshold 1.
    bool RankResult(std::int32_t value);
    std::int32_t GetRank() const { return rank; }
    void SetRank(std::int32_t value) { rank = value; }
    void SetResult(std::int32_t value) { result = value; }

    Placement placements[kPlacements];
    TimingValues timing;
    ParameterTable parameters;
    std::uint8_t ready = 0;
    std::int32_t ballSide = 0;
    math::Vector3 ballStarts[kSteps];
    std::int32_t levelA = 5;
    std::int32_t levelB = 2;
    std::uint32_t ballPlayer = 255;
    std::uint32_t partnerPlayer = 255;
    std::uint32_t lessonPlayer = 255;
    std::uint8_t flag1 = 0;
    std::uint8_t flag2 = 1;
    std::int32_t requiredCount = 0;
    std::int32_t coneCount = 0;
    Cone cones[kCones];
    std::uint8_t propFlag = 0;
    Prop props[kProps];
    std::int32_t areaCount = 0;
    Area areas[kAreas];
    std::int32_t restartKind = 0;
    std::int32_t thresholds[3] = {};
    std::int32_t rank = 0;
    std::int32_t result = 0;
    std::int32_t valueP = 0;
    std::int32_t valueQ = 0;
    std::int32_t valueR = 1;
    std::int32_t currentStep = 0;
    std::uint8_t flag3 = 0;

private:
    bool IsCone(std::uint32_t index) const
    {
        return index < kCones && static_cast<std::int64_t>(index) < coneCount;
    }
    bool IsArea(std::uint32_t index) const
    {
        return index < kAreas && static_cast<std::int64_t>(index) < areaCount;
    }
    const Placement* FindPlacement(std::uint32_t player) const;
};

// The first coordinate and extent by percent 1 / 100, the second by percent 2 / 100.
void ScaleArea(LessonData::Area& area, float percent1, float percent2);

// The names of the lesson definitions: match levels 0..5 (0 for anything else), tutorial restart
// kinds 0..5 (6 for anything else), cone kinds (0 normal, 1 dash) and prop kinds 0..11 (0 for
// anything else). The first three take a text that begins with a name as that name; the prop
// kinds take a text that begins a name as the first name it begins.
std::int32_t MatchLevelFromName(const char* text);
std::int32_t RestartKindFromName(const char* text);
std::int32_t ConeKindFromName(const char* text);
std::int32_t ObjectKindFromName(const char* text);
} // namespace registry
} // namespace match
