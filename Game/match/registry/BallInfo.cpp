#include "Game/match/registry/BallInfo.h"

#include "Game/match/registry/MatchClock.h"

#include <cstring>

namespace match
{
namespace registry
{
BallInfo::BallInfo() = default;

void BallInfo::ResetDropPoints()
{
    for (math::Vector3& point : dropPoints)
        point = {0.0f, -1.0f, 0.0f};
    for (std::int32_t& ticks : dropTicks)
        ticks = 0;
}

void BallInfo::ResetPrediction()
{
    topPoint = {0.0f, -1.0f, 0.0f};
    ResetDropPoints();
    slowTicks = 0;
    simulation.Reset();
}

void BallInfo::ResetPredictionAndFlags()
{
    ResetPrediction();
    flagsByte = 255;
}

void BallInfo::ResetContactFields()
{
    contact.holder = 255;
    contact.secondPlayer = 255;
    contact.byteA = 0;
    contact.words[0] = 0;
    contact.words[1] = 0;
}

math::Vector3 BallInfo::GetStepVelocity(std::uint32_t step) const
{
    if (step == 0)
    {
        const float rate = GetFramesPerSecond();
        return {velocity.x / rate, velocity.y / rate, velocity.z / rate};
    }
    const std::uint32_t n = step < kSteps ? step : kSteps - 1;
    const math::Vector3& a = steps[n - 1].position;
    const math::Vector3& b = steps[n].position;
    return {b.x - a.x, b.y - a.y, b.z - a.z};
}

float BallInfo::GetStepDistance(std::uint32_t step) const
{
    if (step == 0)
        return math::Length3(velocity) / GetFramesPerSecond();
    const std::uint32_t n = step < kSteps - 1 ? step : kSteps - 2;
    return math::DistanceXZ(steps[n].position, steps[n + 1].position);
}

std::uint32_t BallInfo::FindStepBelowHeight(float height) const
{
    for (std::uint32_t step = 0; step < kSteps; ++step)
        if (steps[step].position.y < height)
            return step;
    return kSteps - 1;
}

std::uint32_t BallInfo::FindStepBelowSpeed(float kmh) const
{
    const float threshold = kmh * 1000.0f / (GetFramesPerSecond() * 3600.0f);
    for (std::uint32_t step = 0; step < kSteps; ++step)
        if (GetStepDistance(step) < threshold)
            return step;
    return kSteps - 1;
}

std::uint32_t BallInfo::FindTrajectoryStepNear(const math::Vector3& point) const
{
    const math::Vector3& start = steps[0].position;
    float reach = math::DistanceSqXZ(start, steps[kSteps - 1].position);
    const float wanted = math::DistanceSqXZ(start, point);
    std::uint32_t hi = kSteps - 1;
    if (reach < wanted && validSteps > 0)
    {
        const std::uint32_t n = static_cast<std::uint32_t>(validSteps) < kSteps ? static_cast<std::uint32_t>(validSteps)
                                                                               : kSteps - 1;
        const float farther = math::DistanceSqXZ(start, steps[n].position);
        if (farther > wanted)
        {
            reach = farther;
            hi = n;
        }
    }
    if (reach == wanted && velocity.x == 0.0f && velocity.z == 0.0f)
        return 0;
    if (math::AbsDeltaAngleDeg(further.travelHeading, math::HeadingDegXZ(position, point)) > 160.0f)
        return 0;
    if (reach <= wanted)
        return hi;
    std::uint32_t lo = 0;
    std::uint32_t mid = 0;
    for (;;)
    {
        mid = lo + (hi - lo) / 2;
        if (wanted < math::DistanceSqXZ(start, steps[mid].position))
        {
            hi = mid;
            mid = lo;
        }
        else
            lo = mid;
        if ((mid > hi ? mid - hi : hi - mid) < 5)
            break;
    }
    for (std::uint32_t step = mid; step <= hi; ++step)
        if (math::DistanceSqXZ(start, steps[step].position) >= wanted)
            return step;
    return 0;
}

math::Vector3 PositionDelta(const std::uint32_t* record, const math::Vector3& point)
{
    if (record == nullptr)
        return {};
    float xyz[3];
    std::memcpy(xyz, record + 2, sizeof xyz);
    return {xyz[0] - point.x, xyz[1] - point.y, xyz[2] - point.z};
}
} // namespace registry
} // namespace match
