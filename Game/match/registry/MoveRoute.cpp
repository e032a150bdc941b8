#include "Game/match/registry/MoveRoute.h"

#include "Game/match/anime/AnimeKind.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/PlayerMove.h"

namespace match
{
namespace
{
constexpr float kKmhPerMetrePerSecond = 3.6f;

float Kmh(float perFrame)
{
    return perFrame * GetFramesPerSecond() * 3600.0f / 1000.0f;
}

float Clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

math::Vector3 Ground(const math::Vector3& v)
{
    return {v.x, 0.0f, v.z};
}
} // namespace

std::int32_t MoveRoute::Clear()
{
    flags[0] = flags[1] = 0;
    retryCount = 0;
    currentIndex = 0;
    pointCount = 0;
    target = {};
    length = 0.0f;
    curve.count = 0;
    curve.totalLength = 0.0f;
    startSpeed = 0.0f;
    nextControl = 0;
    for (std::uint8_t& entry : controlToRoute)
        entry = 0;
    return 0;
}

MoveRoute* MoveRoute::Reset()
{
    target = {};
    for (math::Vector3& point : points)
        point = {};
    curve.Reset();
    for (PointParameter& parameter : parameters)
        parameter = PointParameter{};
    startPosition = {};
    Clear();
    return this;
}

std::int32_t MoveRoute::AddPoint(const math::Vector3& position, float heading, std::uint8_t corner)
{
    if (curve.count < kMaxPoints)
    {
        curve.AddPoint(Ground(position), heading, corner);
        parameters[curve.count - 1].speedClass = 2;
    }
    return static_cast<std::int32_t>(curve.count) - 1;
}

math::Vector3* MoveRoute::Build()
{
    curve.ComputeTangents();
    const std::int32_t n = curve.count;
    const float total = curve.totalLength;
    float fractions[kMaxPoints] = {};
    float before = 0.0f;
    for (std::int32_t k = 1; k < n; ++k)
    {
        before += curve.points[k - 1].segmentLength;
        fractions[k] = total > 0.0f ? before / total : 0.0f;
    }

    std::int32_t budget = 19 - n;
    const std::int32_t allowance = n > 1 ? (20 - n) / (n - 1) : 0;
    std::int32_t stored = 0;
    for (std::int32_t k = 0; k < n && stored < kMaxPoints; ++k)
    {
        controlToRoute[k] = static_cast<std::uint8_t>(stored);
        points[stored++] = Ground(curve.PointAt(fractions[k]));
        const float segment = curve.points[k].segmentLength;
        if (k >= n - 1 || budget <= 0 || !(segment > 3.0f))
            continue;
        std::int32_t parts = 2;
        while (segment / static_cast<float>(parts) > 1.5f)
            ++parts;
        // Segments are counted from 1: the allowance grows by A with every segment.
        const std::int32_t accumulated = (k + 1) * allowance;
        const std::int32_t pieces = parts - 1 < accumulated ? parts - 1 : accumulated;
        const float heading = math::HeadingDegXZ(points[stored - 1], curve.points[k + 1].position);
        math::Vector3 last = points[stored - 1];
        for (std::int32_t v = 1; v < pieces && budget > 0 && stored < kMaxPoints; ++v)
        {
            const float t = fractions[k] + static_cast<float>(v) * (fractions[k + 1] - fractions[k]) /
                                               static_cast<float>(pieces);
            const math::Vector3 sample = Ground(curve.PointAt(t));
            if (math::AbsDeltaAngleDeg(math::HeadingDegXZ(last, sample), heading) > 2.0f)
            {
                points[stored++] = sample;
                last = sample;
                --budget;
            }
        }
    }

    currentIndex = 1;
    pointCount = static_cast<std::uint8_t>(stored);
    length = 0.0f;
    for (std::int32_t i = 1; i < stored; ++i)
        length += math::DistanceXZ(points[i - 1], points[i]);
    nextControl = 1;
    target = stored > 0 ? Ground(points[stored - 1]) : math::Vector3{};
    return &target;
}

bool MoveRoute::Advance(const Input& input, const math::Vector3& position, const math::Vector3& destination,
                        const math::Vector3& velocity, const math::Vector3& offset)
{
    (void)destination;
    const bool inner = pointCount > 0 && currentIndex + 1 < pointCount;
    float radius = math::Length3(offset);
    if (inner)
    {
        if (anime::KindTraitBit2(input.commandAnimeKind))
        {
            const float cap = 0.3f + 0.2f * Clamp01((Kmh(math::Length3(velocity)) - 8.0f) / (12.5f - 8.0f));
            radius = radius < cap ? radius : cap;
        }
        else
        {
            const float floor = 0.4f + Clamp01((Kmh(math::LengthXZ(velocity)) - 8.0f) / 10.5f);
            radius = radius > floor ? radius : floor;
        }
    }
    if (!(radius > 0.0f))
        return false;

    const math::Vector3& point = pointCount > 0 ? points[currentIndex < kMaxPoints ? currentIndex : 0] : target;
    const float distance = math::DistanceXZ(position, point);
    if (!(distance < radius))
    {
        const float minimumSpeed = 0.5f * 100.0f / (GetFramesPerSecond() * 44.8f);
        if (!(math::Length3(velocity) > minimumSpeed) || pointCount <= 2 || !inner || currentIndex == 0)
            return false;
        const float toPoint = math::HeadingDegXZ(position, point);
        const float along = math::HeadingDegXZ(points[currentIndex - 1], point);
        const float toNext = math::HeadingDegXZ(position, points[currentIndex + 1]);
        if (!(math::AbsDeltaAngleDeg(along, toPoint) > 20.0f) || !(math::AbsDeltaAngleDeg(toPoint, toNext) < 10.0f))
            return false;
    }

    // Without a route there is only the target: reaching it ends the run.
    if (pointCount == 0)
        return true;
    if (currentIndex + 1 == pointCount)
        return math::AbsDeltaAngleDeg(math::HeadingDegXZ({}, velocity), math::HeadingDegXZ(position, point)) < 60.0f;
    ++currentIndex;
    if (nextControl < kMaxPoints && controlToRoute[nextControl] < currentIndex)
        ++nextControl;
    return false;
}

MoveRoute::Decision MoveRoute::Update(const Input& input)
{
    if (input.move == nullptr)
        return kKeep;
    registry::PlayerMove& move = *input.move;
    const math::Vector3 position = move.position;
    const math::Vector3 offset =
        input.offsetBeforeLastSegmentOnly && IsOnLastSegment() ? math::Vector3{} : input.offset;

    if ((input.commandKind == 1 || input.commandKind == 5) && input.controlsBall &&
        (anime::KindTraitBit3(input.commandAnimeKind) || anime::KindTraitBit5(input.commandAnimeKind)) &&
        Kmh(math::Length3(move.GetMoveVector(kStartupMoveProjection))) < 5.0f)
        target = Ground(position);

    Decision decision = kKeep;
    const float toDestination = math::DistanceXZ(position, input.destination);
    if (input.stop)
        decision = kDrop;
    else if (pointCount > 0)
    {
        const math::Vector3& end = points[pointCount - 1];
        if (!(toDestination > 0.0f))
            decision = kTakeOver;
        else if (input.offsetBeforeLastSegmentOnly && IsOnLastSegment() && math::DistanceXZ(position, end) < 0.7f &&
                 math::DistanceXZ(input.destination, end) > 1.2f)
            decision = kRebuild;
        else if (Advance(input, position, input.destination, move.velocity, offset))
            decision = kTakeOver;
        else
            decision = math::DistanceXZ(input.destination, end) > 0.35f / 2.0f ? kRebuild : kKeep;
    }
    else
    {
        if (toDestination < math::kEpsilon)
            target = Ground(position);
        if (toDestination > 0.35f)
        {
            const float fromTarget = math::DistanceXZ(input.destination, target);
            std::uint8_t kind = input.commandKind;
            if ((kind == 2 && fromTarget < 0.35f) ||
                (kind == 4 && anime::KindTraitBit2(input.commandAnimeKind) && !input.controlsBall))
                kind = 5;
            if (kind == 1)
                decision = fromTarget < 0.35f && Kmh(math::Length3(move.velocity)) > 2.5f ? kKeep : kRebuild;
            else if (kind == 5)
            {
                if (fromTarget < 0.35f)
                    decision = kKeep;
                else
                {
                    if (toDestination > 0.2f)
                        move.heading = math::HeadingDegXZ(position, input.destination);
                    decision = kRebuild;
                }
            }
            else
                decision = kRebuild;
        }
    }

    if (decision == kTakeOver && input.controlsBall && pointCount > 0 && !anime::KindTraitBit5(input.commandAnimeKind) &&
        retryCount < 4)
    {
        ++retryCount;
        decision = kKeep;
    }

    switch (decision)
    {
    case kTakeOver:
        Clear();
        startSpeed = math::Length3(move.velocity);
        startPosition = position;
        target = input.controlsBall ? math::Vector3{position.x + offset.x, position.y + offset.y, position.z + offset.z}
                                    : input.destination;
        break;
    case kRebuild:
        Clear();
        AddPoint(position, -1.0f, 0);
        AddPoint(input.destination, -1.0f, 0);
        Build();
        break;
    case kDrop:
        Clear();
        target = Ground(position);
        break;
    case kKeep:
        break;
    }
    return decision;
}

math::Vector3& MoveRoute::PositionAfter(math::Vector3& out, std::int32_t frames, const math::Vector3& start, float speed,
                                        bool keepAtEnd) const
{
    out = start;
    if (speed * GetFramesPerSecond() * kKmhPerMetrePerSecond <= 1.0f || pointCount < 2)
        return out;
    std::int32_t left = frames;
    for (std::uint32_t i = currentIndex; i < pointCount && left > 0; ++i)
    {
        const math::Vector3& point = points[i];
        const std::int32_t needed = static_cast<std::int32_t>(math::DistanceXZ(out, point) / speed);
        if (needed < left)
        {
            out = point;
            left -= needed;
        }
        else
        {
            math::MoveByAngle(out, math::HeadingDegXZ(out, point), static_cast<float>(left) * speed);
            left = 0;
        }
    }
    if (left > 0)
    {
        out = points[pointCount - 1];
        if (!keepAtEnd)
            math::MoveByAngle(out, math::HeadingDegXZ(points[pointCount - 2], points[pointCount - 1]),
                              static_cast<float>(left) * speed);
    }
    return out;
}

float MoveRoute::DistanceToRest(const math::Vector3& point) const
{
    float sum = 0.0f;
    for (std::uint32_t i = currentIndex; i < pointCount; ++i)
        sum += math::DistanceXZ(point, points[i]);
    return sum;
}

const MoveRoute::PointParameter* MoveRoute::ControlParameter(std::uint32_t control) const
{
    if (curve.count == 0)
        return nullptr;
    return &parameters[control < kMaxPoints ? control : kMaxPoints - 1];
}

void MoveRoute::SetPointSpeed(std::uint32_t control, std::int32_t speedClass)
{
    if (control < curve.count)
        parameters[control].speedClass = speedClass;
}

std::int32_t MoveRoute::GetPointSpeed(std::uint32_t control) const
{
    const PointParameter* parameter = ControlParameter(control);
    return parameter != nullptr ? parameter->speedClass : 4;
}

std::int32_t MoveRoute::GetPointStyle(std::uint32_t control) const
{
    const PointParameter* parameter = ControlParameter(control);
    return parameter != nullptr ? parameter->style : 1;
}

void MoveRoute::SetCurrentSpeed(std::int32_t speedClass)
{
    SetPointSpeed(nextControl, speedClass);
}

std::int32_t MoveRoute::GetCurrentSpeed() const
{
    return GetPointSpeed(nextControl);
}

std::int32_t MoveRoute::GetCurrentStyle() const
{
    return GetPointStyle(nextControl);
}

void MoveRoute::SetCurrentStyleFromAnime(std::int32_t animeKind)
{
    if (nextControl >= curve.count)
        return;
    parameters[nextControl].style = anime::KindTraitBit3(animeKind) ? 0 : (anime::KindTraitBit2(animeKind) ? 2 : 1);
}
} // namespace match
