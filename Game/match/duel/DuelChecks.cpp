#include "Game/match/duel/DuelChecks.h"

#include "Game/match/constant/TeamRecords.h"
#include "Game/match/math/Geometry.h"
#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/registry/BallInfo.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/PlayerMove.h"

#include <cmath>

namespace match
{
namespace
{
// The move vector the checks measure, with the short length a standing move mode asks for.
math::Vector3 MoveOf(const registry::PlayerMove& move)
{
    return move.GetMoveVector(0.6944444f / GetFramesPerSecond());
}

float HeadingOf(const math::Vector3& v)
{
    return math::AngleOfLine(0.0f, 0.0f, v.x, v.z);
}

bool HavePair(const DuelContext& context, std::uint32_t a, std::uint32_t b)
{
    return a < 22 && b < 22 && context.moves[a] && context.moves[b] && context.ball && context.analysis;
}

// Close enough for the pair to meet: a running A may be a little further away.
bool WithinReach(const DuelContext& context, std::uint32_t a, std::uint32_t b)
{
    const float ramp = DuelSpeedRamp(math::LengthXZ(MoveOf(*context.moves[a])));
    return std::sqrt(context.analysis->GetPlayerRelation(a, b)) <= 1.0f + 0.4f * ramp * ramp;
}

// A ahead of the ball on its way to B.
bool InBallLane(const DuelContext& context, std::uint32_t a, std::uint32_t b)
{
    const math::Vector3& ball = context.ball->position;
    const float heading = math::HeadingDegXZ(ball, context.moves[b]->position);
    return math::InOrientedBox(context.moves[a]->position, ball, heading, 2.0f, 100.0f, 0.0f);
}
} // namespace

float KmhToSpeed(float kmh)
{
    return kmh * 1000.0f / (GetFramesPerSecond() * 3600.0f);
}

float Trapezoid(float x, float a, float b, float c, float d)
{
    if (x <= a || x >= d)
        return 0.0f;
    if (x < b)
        return math::InverseLerpClamped(x, a, b);
    if (x > c)
        return math::LinearStep(x, c, d);
    return 1.0f;
}

float DuelSpeedRamp(float moveLength)
{
    const float f = GetFramesPerSecond();
    return math::InverseLerpClamped(moveLength, 100.0f / (f * 43.9f), 100.0f / (f * 23.8f));
}

bool DuelCheckKind2(const DuelContext& context, std::uint32_t a, std::uint32_t b, std::int32_t& outTicks)
{
    if (!context.pairAnime || !context.pairAnime->highballEnable || !HavePair(context, a, b))
        return false;
    outTicks = static_cast<std::int32_t>(GetFramesPerSecond());
    if (!InBallLane(context, a, b))
        return false;
    const registry::PlayerMove& moveA = *context.moves[a];
    const float towardsB = context.analysis->GetPairValue(a, b);
    if (math::AbsAngleDiff(moveA.heading, context.moves[b]->heading) > 50.0f ||
        math::AbsAngleDiff(moveA.heading, towardsB) > 90.0f)
        return false;
    if (!WithinReach(context, a, b))
        return false;
    if (math::LengthXZ(MoveOf(*context.moves[b])) < KmhToSpeed(4.0f))
        return true;
    return math::AbsAngleDiff(HeadingOf(MoveOf(moveA)), towardsB) <= 60.0f;
}

bool DuelCheckKind3(const DuelContext& context, std::uint32_t a, std::uint32_t b)
{
    if (!HavePair(context, a, b) || !WithinReach(context, a, b) || !InBallLane(context, a, b))
        return false;
    const math::Vector3 moveB = MoveOf(*context.moves[b]);
    if (math::LengthXZ(moveB) < KmhToSpeed(4.0f))
        return true;
    return math::AbsAngleDiff(HeadingOf(MoveOf(*context.moves[a])), HeadingOf(moveB)) >= 60.0f;
}
} // namespace match
