#pragma once
// The running step-up tutorial lesson shared by the lessons and the tutorial screens: its kind and
// lesson data, counters and scores, the two small queues through which lessons hand score pop-ups
// and notices to the overlay, per-player and per-target flags, and the values the lessons set and
// the screens show.
// Key "STEPUP_TUTORIAL", category "WORK", Copy block.
#include "Game/match/math/MatchMath.h"
#include "Game/match/registry/LessonData.h"
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct StepupTutorial
{
    static constexpr std::uint32_t kQueue = 10;

    struct Score
    {
        std::int32_t points = 0;
        // -1: a free entry.
        std::int32_t kind = -1;
    };

    // The training controller's area: x from start - 25 to endX, z within the half width, and a
    // narrowing mouth of the inner half width towards endX.
    struct Area
    {
        float start = 0.0f;
        float halfWidth = 0.0f;
        float endX = 0.0f;
        float innerHalfWidth = 0.0f;
    };

    StepupTutorial() = default;
    void Reset() { *this = StepupTutorial(); }
    bool HasLesson() const { return current != 0; }

    // Queues: a full queue drops the push; a pop from an empty one gives the free entry.
    void PushScore(std::int32_t points, std::int32_t kind);
    Score PopScore();
    Score PeekScore(std::uint32_t index) const { return index < kQueue ? scoreQueue[index] : Score{}; }
    bool HasScore() const { return scoreQueue[0].kind != -1; }
    void PushNotice(std::int32_t id);
    std::int32_t PopNotice();
    std::int32_t PeekNotice(std::uint32_t index) const { return index < kQueue ? noticeQueue[index] : -1; }
    bool HasNotice() const { return noticeQueue[0] != -1; }
    void AddPoints(std::int32_t points) { totalPoints += points; }

    // Kinds 0..29.
    void RequestLesson(std::int32_t kind);
    void StartRequestedLesson() { lessonKind = requestedLessonKind; }
    void SetRequiredCount(std::int32_t n) { requiredCount = n; }
    // Never above the required count.
    void SetAchievedCount(std::int32_t n);
    // Also sets the player's presence flag in the MatchInfo write copy (present while not excluded).
    void SetPlayerExcluded(std::uint32_t player, std::uint8_t flag);
    std::uint8_t IsPlayerExcluded(std::uint32_t player) const { return player < 22 ? playerExcluded[player] : 0; }
    std::uint8_t GetPanelFlag(std::uint32_t index) const { return index < 6 ? panelFlags[index] : 0; }
    std::uint8_t GetTargetHit(std::uint32_t target) const { return target < 6 ? targetHit[target] : 0; }
    void SetTargetHit(std::uint32_t target, std::uint8_t flag)
    {
        if (target < 6)
            targetHit[target] = flag;
    }
    void ClearTargetHits();
    std::uint8_t GetSlotByte(std::uint32_t slot) const { return slot < 11 ? slotByte[slot] : 0; }
    void SetSlotByte(std::uint32_t slot, std::uint8_t value);
    std::int32_t GetSlotMode(std::uint32_t slot) const { return slot < 11 ? slotMode[slot] : 0; }
    // 0..2.
    void SetSlotMode(std::uint32_t slot, std::int32_t value);
    std::int32_t GetSlotValue(std::uint32_t slot) const { return slot < 11 ? slotValue[slot] : 0; }
    void SetSlotValue(std::uint32_t slot, std::int32_t value);
    std::int32_t GetSlotCounter(std::uint32_t slot) const { return slot < 11 ? slotCounter[slot] : 0; }
    void SetSlotCounter(std::uint32_t slot, std::int32_t value);
    void ClearSlotData();
    // For lesson kinds 4, 9, 10, 12, 16 and 23: counts a tick and answers whether more than 2
    // seconds (at the process frame rate) have passed; false for the others.
    bool CountWait();
    // Kinds 5, 7 and 13 with an active target set.
    bool IsTargetLesson() const;
    math::Vector3 GetLessonPoint(float angle) const;
    // The number the tutorial screens show for a lesson kind; 134 for kinds outside the table.
    static std::int32_t LessonDescription(std::int32_t kind);

    static bool IsInsideArea(const math::Vector3& point, const Area* area, float margin);
    static bool ClampIntoArea(math::Vector3& point, const Area* area, float margin);

    std::int32_t current = 0;
    std::int32_t totalPoints = 0;
    Score scoreQueue[kQueue];
    std::int32_t noticeQueue[kQueue] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::int32_t lessonKind = 0;
    std::int32_t requestedLessonKind = 0;
    std::int32_t controlWord = 0;
    std::uint8_t controlByte = 0;
    LessonData lesson;
    std::int32_t valueA = 0;
    std::int32_t valueB = 0;
    std::int32_t valueC = 0;
    std::int32_t requiredCount = 0;
    std::int32_t achievedCount = 0;
    std::uint8_t flagA = 0;
    std::uint8_t flagB = 0;
    std::uint8_t flagC = 0;
    std::uint8_t flagD = 0;
    math::Vector3 pointA;
    math::Vector3 pointB;
    std::uint32_t indexA = 255;
    std::int32_t valueD = 0;
    std::int32_t waitTicks = 0;
    std::uint8_t slotByte[11] = {};
    std::int32_t slotMode[11] = {};
    std::int32_t slotValue[11] = {};
    std::int32_t slotCounter[11] = {};
    std::uint8_t playerExcluded[22] = {};
    std::uint8_t panelFlags[6] = {};
    std::uint8_t targetHit[6] = {};
    std::uint8_t flagE = 0;
    std::uint8_t flagF = 0;
    std::int32_t valueE = 0;
    std::int32_t valueF = 0;
    std::int32_t valueG = 0;
    std::int32_t valueH = 0;
    std::int32_t valueI = 0;
    std::int32_t valueJ = 0;
    std::int32_t valueK = 2;
    std::int32_t valueL = 4;
    std::uint8_t flagG = 0;
};

class StepupTutorialRef : public ReferenceCopy<StepupTutorial>
{
public:
    const char* GetName() const override { return "STEPUP_TUTORIAL"; }
    const char* GetCategory() const override { return WorkCategory(); }
};
} // namespace registry
} // namespace match
