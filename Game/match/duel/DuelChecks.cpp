#include "Game/match/duel/DuelChecks.h"

#include "Game/match/anime/AnimeKind.h"
#include "Game/match/constant/MatchRecords.h"
#include "Game/match/constant/TeamRecords.h"
#include "Game/match/math/Geometry.h"
#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/registry/AnimeInfo.h"
#include "Game/match/registry/BallInfo.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/PlayerInfo.h"
#include "Game/match/registry/PlayerMove.h"
#include "Game/match/query/SpatialQueries.h"
#include "Game/match/query/TeamQueries.h"
#include "Game/seam/SeamNotice.h"
#include "Game/match/registry/TeamAIInfo.h"

#include <atomic>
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
const math::Vector3& RouteEnd(const registry::MoveRoute& route)
{
    return route.pointCount > 0 ? route.points[route.pointCount - 1] : route.target;
}

bool IsChosen(const DuelContext& context, std::uint32_t player)
{
    const registry::TeamAIInfo* team = context.teams[player > 10 ? 1 : 0];
    return team && team->suggestedCursorPlayer == player;
}
std::int32_t SignOf(float x)
{
    return (x > 0.0f) - (x < 0.0f);
}
} // namespace

std::int32_t NoPairedAnimation(std::uint32_t b, std::uint32_t a)
{
    (void)b;
    (void)a;
    static std::atomic<bool> noticed{false};
    game_seam::NoticeOnce(noticed, "match", "paired animations not built; no move duel starts");
    return 0;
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

bool DuelCheckKind0(const DuelContext& context, std::uint32_t a, std::uint32_t b, std::int32_t& outTicks)
{
    if (!HavePair(context, a, b) || !context.pairAnime || !context.test || !context.animes[b] ||
        !context.pairAnime->stopEnable)
        return false;
    const registry::PlayerMove& moveA = *context.moves[a];
    const registry::PlayerMove& moveB = *context.moves[b];
    const registry::AnalyzeInfo& analysis = *context.analysis;
    const registry::BallInfo& ball = *context.ball;
    if (!context.pairAnime->stopContact.myGoalAngleEnable)
    {
        const registry::TeamAIInfo* team = context.teams[b > 10 ? 1 : 0];
        if (!team || math::AbsAngleDiff(moveB.heading, analysis.distances.GetHeaderOwn(team->attackDirection)) > 95.0f)
            return false;
    }
    if (ball.position.y > 0.5f || ball.GetFutureData(20).height > 0.5f)
        return false;
    // B is the nearer to the ball.
    if (analysis.GetPlayerDistance(a) < analysis.GetPlayerDistance(b) + 0.2f)
        return false;
    const math::Vector3 runA = MoveOf(moveA);
    const float speed = math::LengthXZ(runA);
    const float limit = (1.0f - math::SinDeg(DuelSpeedRamp(speed) * 90.0f + 90.0f, 1.0f)) * 0.6f + 1.4f;
    if (std::sqrt(analysis.GetPlayerRelation(a, b)) > limit)
        return false;
    if (math::AbsAngleDiff(moveB.heading, analysis.GetPairValue(b, a)) <
        context.test->project1vs1.tackle.animePressTackleEnableAngleIdle)
        return false;
    if (!(SpeedToKmh(speed) > 4.0f))
        return false;
    if (math::AbsAngleDiff(HeadingOf(runA), analysis.GetReverseHeading(a)) > 40.0f)
        return false;

    const float f = GetFramesPerSecond();
    const math::Vector3& now = ball.GetFutureData(0).position;
    const math::Vector3& soon = ball.GetFutureData(10).position;
    if (math::DistanceXZ(now, soon) < 0.5f)
    {
        if (math::DistanceXZ(soon, moveB.position) > 1.5f)
            return false;
    }
    else
    {
        const math::Vector3& later = ball.GetFutureData(static_cast<std::uint32_t>(f)).position;
        if (!math::InOrientedBox(moveB.position, now, math::HeadingDegXZ(now, later), 0.5f,
                                 math::DistanceXZ(now, later), 0.0f))
            return false;
    }

    // B must be able to meet the ball: steady, or turned the way he is playing.
    const registry::AnimeInfo& animeB = *context.animes[b];
    const std::uint32_t busy = (1u << 3) | (1u << 5) | (1u << 19);
    const bool ready = animeB.motionClass == 1 ||
                       (animeB.motionClass == 5 && math::AbsAngleDiff(moveA.heading, moveB.heading) < 60.0f) ||
                       (anime::KindTraits(animeB.kind) & busy) == 0 ||
                       math::AbsAngleDiff(moveB.heading, animeB.heading) <= 60.0f;
    if (!ready)
        return false;
    outTicks = static_cast<std::int32_t>(f * context.pairAnime->decideTiming.stopSec + 0.5f);
    return true;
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

bool DuelBallAboveReach(const DuelContext& context, std::uint32_t a, std::uint32_t b)
{
    if (!HavePair(context, a, b) || !context.infos[a] || !context.infos[b] || !IsChosen(context, a) ||
        !IsChosen(context, b))
        return false;
    const registry::PlayerMove& moveB = *context.moves[b];
    const registry::BallInfo& ball = *context.ball;
    const math::Vector3& end = RouteEnd(moveB.route);
    if (math::DistanceXZ(moveB.position, end) > 0.5f || !(math::LengthXZ(MoveOf(moveB)) < KmhToSpeed(5.0f)))
        return false;
    const std::uint32_t meet = ball.FindTrajectoryStepNear(moveB.position);
    if (math::DistanceSqXZ(ball.GetFutureData(meet).position, moveB.position) > 0.36f)
        return false;

    const std::uint32_t half = static_cast<std::uint32_t>(GetFramesPerSecond() * 30.0f / 60.0f + 0.5f);
    const std::uint32_t ahead = half + 4 < 199 ? half + 4 : 199;
    const float heading = math::HeadingDegXZ(ball.position, ball.GetFutureData(ahead).position);
    math::Vector3 direction;
    math::MoveByAngle(direction, heading, 1.0f);
    // The point of the ball's line nearest to B, or where B is going when the line misses him.
    const float along = (moveB.position.x - ball.position.x) * direction.x +
                        (moveB.position.z - ball.position.z) * direction.z;
    math::Vector3 nearest = end;
    if (along >= 0.0f && along <= 50.0f)
    {
        nearest = {ball.position.x + direction.x * along, ball.position.y, ball.position.z + direction.z * along};
        if (nearest.y < 0.0f)
            nearest.y = 0.0f;
    }
    const std::uint32_t arrival = ball.FindTrajectoryStepNear(nearest);
    if (arrival < half)
        return false;
    const float height = ball.GetFutureData(arrival).height;
    constexpr float kMargin = 0.43474373f;
    return ReachHeight(*context.infos[a], 5) - kMargin < height || ReachHeight(*context.infos[b], 5) - kMargin < height;
}

bool DuelTurnCheck(const DuelContext& context, const DuelRecord& record, std::uint32_t a, std::uint32_t b,
                   bool strict)
{
    if (!HavePair(context, a, b))
        return false;
    const registry::PlayerMove& moveA = *context.moves[a];
    float wanted = math::HeadingDegXZ(moveA.position, RouteEnd(moveA.route));
    if (record.counter >= 0)
    {
        const DuelRecord::Entry* entry = nullptr;
        for (const DuelRecord::Entry& e : record.entries)
            if (e.player == a)
                entry = &e;
        if (!entry || entry->animeKind == 0 || !anime::KindTraitMaskA(entry->animeKind))
            return false;
        wanted = entry->heading;
    }
    float turn = math::SignedAngleDiff(moveA.heading, wanted);
    if (turn == -180.0f)
        turn = 180.0f;
    const float size = std::fabs(turn);
    const std::int32_t way = SignOf(turn);
    if (strict)
    {
        if (size <= 30.0f)
            return false;
        if (way != SignOf(math::SignedAngleDiff(moveA.heading, context.analysis->GetPairValue(a, b))))
            return true;
        return size > 150.0f;
    }
    if (size > 150.0f)
        return true;
    if (size <= 60.0f)
        return false;
    return way != SignOf(math::SignedAngleDiff(moveA.heading, context.analysis->GetReverseHeading(a)));
}

std::int32_t DuelCheckKind1(const DuelContext& context, const DuelRecord& record, std::uint32_t a, std::uint32_t b,
                            std::int32_t& outTicks)
{
    if (!HavePair(context, a, b) || !context.pairAnime || !context.pairAnime->moveEnable || !context.pairedAnimation)
        return 0;
    const registry::TeamAIInfo* teamA = context.teams[a > 10 ? 1 : 0];
    if (!teamA)
        return 0;
    const float goalward = math::WrapHeading(context.analysis->distances.GetHeaderOwn(teamA->attackDirection));
    if (math::AbsAngleDiff(context.moves[b]->heading, goalward) > 150.0f)
        return 0;
    const std::uint32_t sideB = b > 10 ? 1 : 0;
    const std::uint32_t keeperSlot = FindFirstActiveSlot(sideB, context.matchInfo, context.teams[sideB]);
    if (keeperSlot <= 10 && sideB * 11 + keeperSlot == b)
        return 0;
    if (DuelTurnCheck(context, record, a, b, false))
        return 0;
    const std::int32_t result = context.pairedAnimation(b, a);
    if (result == 0)
        return 0;

    const float f = GetFramesPerSecond();
    const auto& timing = context.pairAnime->decideTiming;
    float ticks = f * timing.moveSec;
    if (timing.vik15TestDecideTiming.enable)
    {
        // A spread over the match ticks, so that move duels do not all last alike.
        const float lo = f * timing.vik15TestDecideTiming.minSec, hi = f * timing.vik15TestDecideTiming.maxSec;
        const float k = static_cast<float>(((context.tick % 20) + 20) % 20);
        ticks = lo + (hi - lo) * math::SinDeg(90.0f * k / 20.0f, 1.0f);
    }
    const std::int32_t whole = static_cast<std::int32_t>(ticks + 0.5f);
    outTicks = whole < 1 ? 1 : whole;
    return result;
}
} // namespace match
