#include "Game/match/registry/StepupTutorial.h"

#include "Game/match/registry/MatchInfo.h"
#include "Game/match/registry/RefTable.h"
#include "Game/seam/GameServices.h"

namespace match
{
namespace registry
{
namespace
{
constexpr std::int32_t kDescriptions[24] = {134, 117, 123, 127, 131, 116, 129, 133, 125, 128, 130, 113,
                                            120, 121, 115, 119, 132, 126, 114, 136, 112, 124, 122, 118};
} // namespace

void StepupTutorial::PushScore(std::int32_t points, std::int32_t kind)
{
    for (Score& entry : scoreQueue)
        if (entry.kind == -1)
        {
            entry = {points, kind};
            return;
        }
}

StepupTutorial::Score StepupTutorial::PopScore()
{
    const Score first = scoreQueue[0];
    for (std::uint32_t i = 0; i + 1 < kQueue; ++i)
        scoreQueue[i] = scoreQueue[i + 1];
    scoreQueue[kQueue - 1] = Score{};
    return first;
}

void StepupTutorial::PushNotice(std::int32_t id)
{
    for (std::int32_t& entry : noticeQueue)
        if (entry == -1)
        {
            entry = id;
            return;
        }
}

std::int32_t StepupTutorial::PopNotice()
{
    const std::int32_t first = noticeQueue[0];
    for (std::uint32_t i = 0; i + 1 < kQueue; ++i)
        noticeQueue[i] = noticeQueue[i + 1];
    noticeQueue[kQueue - 1] = -1;
    return first;
}

void StepupTutorial::RequestLesson(std::int32_t kind)
{
    if (kind >= 0 && kind < 30)
        requestedLessonKind = kind;
}

void StepupTutorial::SetAchievedCount(std::int32_t n)
{
    if (n != achievedCount && n <= requiredCount)
        achievedCount = n;
}

void StepupTutorial::SetPlayerExcluded(std::uint32_t player, std::uint8_t flag)
{
    if (player > 21)
        return;
    playerExcluded[player] = flag;
    if (RefTable* table = RefTable::GetInstance())
        if (MatchInfo* info = table->matchInfo.GetWrite())
            info->SetPlayerActive(player, flag == 0);
}

void StepupTutorial::ClearTargetHits()
{
    for (std::uint8_t& hit : targetHit)
        hit = 0;
}

void StepupTutorial::SetSlotByte(std::uint32_t slot, std::uint8_t value)
{
    if (slot < 11)
        slotByte[slot] = value;
}

void StepupTutorial::SetSlotMode(std::uint32_t slot, std::int32_t value)
{
    if (slot < 11 && value >= 0 && value < 3)
        slotMode[slot] = value;
}

void StepupTutorial::SetSlotValue(std::uint32_t slot, std::int32_t value)
{
    if (slot < 11)
        slotValue[slot] = value;
}

void StepupTutorial::SetSlotCounter(std::uint32_t slot, std::int32_t value)
{
    if (slot < 11)
        slotCounter[slot] = value;
}

void StepupTutorial::ClearSlotData()
{
    valueB = 0;
    achievedCount = 0;
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        slotByte[slot] = 0;
        slotMode[slot] = 0;
        slotValue[slot] = 0;
        slotCounter[slot] = 0;
    }
}

bool StepupTutorial::CountWait()
{
    switch (lessonKind)
    {
    case 4: case 9: case 10: case 12: case 16: case 23:
        break;
    default:
        return false;
    }
    ++waitTicks;
    sys::GameStatusView status;
    if (!sys::ReadGameStatus(status) || status.frameRate == 0.0f)
        return false;
    const auto milliseconds = static_cast<std::int64_t>(static_cast<float>(waitTicks) * 1000.0f / status.frameRate);
    return milliseconds > 2000;
}

bool StepupTutorial::IsTargetLesson() const
{
    return (lessonKind == 5 || lessonKind == 7 || lessonKind == 13) && lesson.propFlag != 0;
}

math::Vector3 StepupTutorial::GetLessonPoint(float angle) const
{
    math::Vector3 point = lesson.props[0].position;
    if (lessonKind == 5)
    {
        // The targets are the lesson's props: the first standing in the current step and enabled;
        // the lesson's offset (the first two values of its parameter table) moves it.
        const std::uint32_t step = static_cast<std::uint32_t>(lesson.currentStep);
        for (const LessonData::Prop& prop : lesson.props)
            if (prop.IsInStep(step) && prop.enabled != 0)
            {
                point = prop.position;
                break;
            }
        point.x += lesson.parameters.values[0];
        point.z += lesson.parameters.values[1];
    }
    else if (lessonKind == 7 || lessonKind == 13)
    {
        const std::uint32_t target = angle > 105.0f && angle < 180.0f ? 2 : (angle >= 75.0f ? 1 : 0);
        point = lesson.props[target].position;
    }
    return point;
}

std::int32_t StepupTutorial::LessonDescription(std::int32_t kind)
{
    return kind >= 0 && kind < 24 ? kDescriptions[kind] : 134;
}

bool StepupTutorial::IsInsideArea(const math::Vector3& point, const Area* area, float margin)
{
    if (area == nullptr)
        return false;
    if (point.x > area->endX - margin || point.x < margin + area->start - 25.0f)
        return false;
    if (point.z > area->halfWidth - margin || point.z < margin - area->halfWidth)
        return false;
    return point.x >= 0.0f;
}

bool StepupTutorial::ClampIntoArea(math::Vector3& point, const Area* area, float margin)
{
    if (area == nullptr)
        return false;
    point.x = math::Clamp(point.x, margin + area->start - 25.0f, area->endX - margin);
    if (point.x < 0.0f)
        point.x = 0.0f;
    point.z = math::Clamp(point.z, margin - area->halfWidth, area->halfWidth - margin);
    if (IsInsideArea(point, area, 0.3f))
        return true;
    const float span = area->start - area->endX;
    const float k = span != 0.0f ? area->innerHalfWidth / span : 0.0f;
    const float lower = point.x * k - area->start * k;
    const float upper = area->start * k - point.x * k;
    if (lower <= point.z && point.z <= upper)
        point.x = area->endX;
    if (point.z <= lower)
        point.z = -area->innerHalfWidth;
    else if (point.z >= upper)
        point.z = area->innerHalfWidth;
    return true;
}
} // namespace registry
} // namespace match
