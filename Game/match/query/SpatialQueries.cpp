#include "Game/match/query/SpatialQueries.h"

#include "Game/match/analyze/SideLists.h"
#include "Game/match/anime/AnimeKind.h"
#include "Game/match/math/Geometry.h"
#include "Game/match/query/TeamQueries.h"
#include "Game/match/registry/BlockReads.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/seam/MatchAnalysis.h"
#include "Game/seam/TeamAI.h"

#include <algorithm>
#include <cmath>

namespace match
{
namespace
{
math::Vector3 Predicted(const registry::PlayerMove& move, float frames)
{
    const math::Vector3 step = move.GetMoveVector(kStartupMoveProjection);
    return {move.position.x + step.x * frames, move.position.y + step.y * frames, move.position.z + step.z * frames};
}

// Slot role 0 in the player's own TEAMAI block: the goalkeeper.
bool IsKeeperByRole(std::uint32_t player)
{
    const registry::TeamAIInfo* team = registry::ReadTeamAI(registry::SideOfPlayer(player));
    return team != nullptr && team->analysis.roles[player % 11] == 0;
}

bool IsActive(std::uint32_t player)
{
    const registry::MatchInfo* info = registry::ReadMatchInfo();
    return info != nullptr && info->IsPlayerActive(player);
}

std::int32_t AnimeKindOf(std::uint32_t player)
{
    const registry::AnimeInfo* anime = registry::ReadAnime(player);
    return anime != nullptr ? anime->kind : -1;
}

float Square(float v)
{
    return v * v;
}

// The ball's predicted position at a step (199 for anything beyond).
math::Vector3 BallAt(const registry::BallInfo& ball, std::int32_t step)
{
    return ball.GetFutureData(step < 0 ? 0u : static_cast<std::uint32_t>(step)).position;
}

struct Defender
{
    float x;
    float z;
};
} // namespace

float HeadingToPoint(std::uint32_t player, const math::Vector3& point)
{
    math::Vector3 position;
    return registry::ReadPlayerPosition(player, position) ? math::HeadingDegXZ(position, point) : 0.0f;
}

float DistanceToPoint(std::uint32_t player, const math::Vector3& point)
{
    math::Vector3 position;
    return registry::ReadPlayerPosition(player, position) ? math::DistanceXZ(position, point) : 0.0f;
}

bool IsInSector(const math::Vector3& point, const math::Vector3& origin, float heading, float width, float outer,
                float inner)
{
    const float distance = math::DistanceSqXZ(origin, point);
    if (!(Square(inner) < distance && distance < Square(outer)))
        return false;
    return std::fabs(math::SignedAngleDiff(heading, math::HeadingDegXZ(origin, point))) < width * 0.5f;
}

bool IsPlayerInSector(std::uint32_t player, const math::Vector3& origin, float heading, float width, float outer,
                      float inner)
{
    math::Vector3 position;
    return registry::ReadPlayerPosition(player, position) && IsInSector(position, origin, heading, width, outer, inner);
}

bool IsPlayerInSectorBy(std::uint32_t player, const math::Vector3& origin, const float& heading, const float& width,
                        float outer, float inner)
{
    return IsPlayerInSector(player, origin, heading, width, outer, inner);
}

float ReachHeight(const registry::PlayerInfo& info, std::int32_t kind)
{
    static constexpr float kReach[9] = {0.3f, 0.6f, 1.15f, 1.32f, 1.8f, 2.135f, 2.135f, 2.25f, 2.36f};
    const float reach = kind >= 0 && kind < 9 ? kReach[kind] : 0.33f;
    return info.bodyHeight / 180.0f * reach;
}

std::uint32_t CountSideInBox(const math::Vector3& point, float heading, float length, float halfWidth,
                             std::uint32_t side)
{
    std::uint32_t count = 0;
    for (std::uint32_t slot = 0; slot < 11 && side < 2; ++slot)
    {
        math::Vector3 position;
        if (registry::ReadPlayerPosition(side * 11 + slot, position) && math::InOrientedBox(position, point, heading, halfWidth, length, 0.0f))
            ++count;
    }
    return count;
}

std::uint32_t CountOpponentsNearPredicted(std::uint32_t player, float radius, float frames)
{
    const registry::PlayerMove* own = player <= 21 ? registry::ReadMove(player) : nullptr;
    if (own == nullptr)
        return 0;
    return CountSideNearPredicted(Predicted(*own, frames), registry::SideOfPlayer(player) == 0 ? 1 : 0, radius, frames);
}

std::uint32_t CountSideNearPredicted(const math::Vector3& point, std::uint32_t side, float radius, float frames)
{
    std::uint32_t count = 0;
    for (std::uint32_t slot = 0; slot < 11 && side < 2; ++slot)
        if (const registry::PlayerMove* move = registry::ReadMove(side * 11 + slot))
            if (math::DistanceSqXZ(Predicted(*move, frames), point) < Square(radius))
                ++count;
    return count;
}

std::uint32_t CountInSector(std::uint32_t side, const math::Vector3& point, float heading, float width, float outer,
                            float inner, bool includeKeepers)
{
    std::uint32_t count = 0;
    for (std::uint32_t player = 0; player < 22; ++player)
    {
        if (side < 2 && registry::SideOfPlayer(player) != side)
            continue;
        math::Vector3 position;
        if (!IsActive(player) || !registry::ReadPlayerPosition(player, position) || (!includeKeepers && IsKeeperByRole(player)))
            continue;
        if (position.x == point.x && position.z == point.z)
        {
            ++count;
            continue;
        }
        const float distance = math::DistanceSqXZ(point, position);
        if (Square(inner) <= distance && distance < Square(outer) &&
            std::fabs(math::SignedAngleDiff(heading, math::HeadingDegXZ(point, position))) < width * 0.5f)
            ++count;
    }
    return count;
}

std::uint32_t CountInSectorWrapped(std::uint32_t side, const math::Vector3& point, float heading, float width,
                                   float outer, float inner, bool includeKeepers)
{
    return CountInSector(side, point, math::WrapHeading(heading), width, outer, inner, includeKeepers);
}

std::uint32_t CountMatesInSectorPredicted(std::uint32_t player, float heading, float width, float radius, float frames,
                                          bool includeKeepers)
{
    const registry::PlayerMove* own = player <= 21 ? registry::ReadMove(player) : nullptr;
    if (own == nullptr)
        return 0;
    const math::Vector3 origin = Predicted(*own, frames);
    const std::uint32_t side = registry::SideOfPlayer(player);
    std::uint32_t count = 0;
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        const std::uint32_t mate = side * 11 + slot;
        const registry::PlayerMove* move = registry::ReadMove(mate);
        if (mate == player || move == nullptr || (!includeKeepers && IsKeeperByRole(mate)))
            continue;
        const math::Vector3 position = Predicted(*move, frames);
        if (math::DistanceSqXZ(origin, position) < Square(radius) &&
            std::fabs(math::SignedAngleDiff(heading, math::HeadingDegXZ(origin, position))) <= width * 0.5f)
            ++count;
    }
    return count;
}

std::uint32_t CountMatesInSectorPredictedWrapped(std::uint32_t player, float heading, float width, float radius,
                                                 float frames, bool includeKeepers)
{
    return CountMatesInSectorPredicted(player, math::WrapHeading(heading), width, radius, frames, includeKeepers);
}

std::uint32_t CountOpponentsInRing(std::uint32_t player, float heading, float width, float outer, float frames,
                                   bool includeKeepers, float inner)
{
    const registry::PlayerMove* own = player <= 21 ? registry::ReadMove(player) : nullptr;
    if (own == nullptr)
        return 0;
    const math::Vector3 origin = MovingObject::PredictLinearPosition(*own, frames);
    const std::uint32_t other = registry::SideOfPlayer(player) == 0 ? 1 : 0;
    std::uint32_t count = 0;
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        const std::uint32_t opponent = other * 11 + slot;
        const registry::PlayerMove* move = registry::ReadMove(opponent);
        if (move == nullptr || (!includeKeepers && IsKeeperByRole(opponent)))
            continue;
        const math::Vector3 position = MovingObject::PredictLinearPosition(*move, frames);
        const float distance = math::DistanceSqXZ(origin, position);
        if (Square(inner) < distance && distance < Square(outer) &&
            std::fabs(math::SignedAngleDiff(heading, math::HeadingDegXZ(origin, position))) <= width * 0.5f)
            ++count;
    }
    return count;
}

std::uint32_t CountOpponentsInRingWrapped(std::uint32_t player, float heading, float width, float outer, float frames,
                                          bool includeKeepers, float inner)
{
    return CountOpponentsInRing(player, math::WrapHeading(heading), width, outer, frames, includeKeepers, inner);
}

std::uint32_t FindNearestInSector(std::uint32_t side, const math::Vector3& point, float heading, float width,
                                  float inner, float outer)
{
    std::uint32_t nearest = 255;
    float best = 0.0f;
    for (std::uint32_t slot = 0; slot < 11 && side < 2; ++slot)
    {
        const std::uint32_t player = side * 11 + slot;
        math::Vector3 position;
        if (!registry::ReadPlayerPosition(player, position))
            continue;
        const float distance = math::DistanceSqXZ(point, position);
        if (!(Square(inner) < distance && distance < Square(outer)))
            continue;
        if (std::fabs(math::SignedAngleDiff(heading, math::HeadingDegXZ(point, position))) > width * 0.5f)
            continue;
        if (nearest == 255 || distance < best)
        {
            nearest = player;
            best = distance;
        }
    }
    return nearest;
}

std::uint32_t FindNearestInSectorFrom0(std::uint32_t side, const math::Vector3& point, float heading, float width,
                                       float outer)
{
    return FindNearestInSector(side, point, heading, width, 0.0f, outer);
}

std::uint32_t FindNearestInSectorWrapped(std::uint32_t side, const math::Vector3& point, float heading, float width,
                                         float inner, float outer)
{
    return FindNearestInSector(side, point, math::WrapHeading(heading), width, inner, outer);
}

std::uint32_t FindNearestInSectorWrapped2(std::uint32_t side, const math::Vector3& point, float heading, float width,
                                          float outer)
{
    return FindNearestInSector(side, point, math::WrapHeading(heading), width, 0.0f, outer);
}

std::uint32_t CountSideInRect(float x1, float z1, float x2, float z2, std::uint32_t side, std::uint32_t excluded)
{
    const float xLow = std::min(x1, x2), xHigh = std::max(x1, x2);
    const float zLow = std::min(z1, z2), zHigh = std::max(z1, z2);
    std::uint32_t count = 0;
    for (std::uint32_t slot = 0; slot < 11 && side < 2; ++slot)
    {
        const std::uint32_t player = side * 11 + slot;
        math::Vector3 p;
        if (player != excluded && registry::ReadPlayerPosition(player, p) && p.x > xLow && p.x < xHigh && p.z > zLow && p.z < zHigh)
            ++count;
    }
    return count;
}

std::uint32_t CountSideInCenteredRect(const math::Vector3& point, float sizeX, float sizeZ, std::uint32_t side)
{
    return CountSideInRect(point.x - sizeX * 0.5f, point.z - sizeZ * 0.5f, point.x + sizeX * 0.5f,
                           point.z + sizeZ * 0.5f, side, 255);
}

std::uint32_t NthNearestOfSide(std::uint32_t side, float x, float z, std::uint32_t rank)
{
    analyze::SideLists lists;
    analyze::SideLists::FromDistances(lists, {x, 0.0f, z}, false);
    if (side > 1 || rank > 10)
        return lists.entries[0][0].player;
    return lists.entries[side][rank].player;
}

std::uint32_t NthNearestOfSideTo(std::uint32_t side, const math::Vector3& point, std::uint32_t rank)
{
    return NthNearestOfSide(side, point.x, point.z, rank);
}

float DistanceToPitchEdge(const math::Vector3& point, float heading)
{
    const registry::FieldInfo* field = registry::ReadFieldInfo();
    if (field == nullptr || !(heading >= 0.0f && heading < 360.0f))
        return -1.0f;
    const float L = field->dimensions.halfLength;
    const float W = field->dimensions.halfWidth;
    const float h1 = math::HeadingDegXZ(point, {L, 0.0f, W});
    const float h2 = math::HeadingDegXZ(point, {L, 0.0f, -W});
    const float h3 = math::HeadingDegXZ(point, {-L, 0.0f, -W});
    const float h4 = math::HeadingDegXZ(point, {-L, 0.0f, W});
    math::Vector3 a, b;
    if (heading >= h1 && heading < h2)
        a = {L, 0.0f, -2.0f * W}, b = {L, 0.0f, 2.0f * W};
    else if (heading >= h2 && heading < h3)
        a = {-2.0f * L, 0.0f, -W}, b = {2.0f * L, 0.0f, -W};
    else if (heading >= h3 && heading < h4)
        a = {-L, 0.0f, -2.0f * W}, b = {-L, 0.0f, 2.0f * W};
    else
        a = {-2.0f * L, 0.0f, W}, b = {2.0f * L, 0.0f, W};
    math::Vector3 end = point;
    math::MoveByAngle(end, heading, 1000.0f);
    math::Vector3 hit;
    if (!math::SegmentIntersection(hit, point, end, a, b))
        return -1.0f;
    return math::DistanceXZ(point, hit);
}

bool CrossesGoalMouth(const math::Vector3& far, const math::Vector3& near, const registry::PitchDimensions& frame)
{
    const float line = frame.halfLength + registry::BallInfo::kBallRadius;
    if (!(std::fabs(far.x) > line && std::fabs(near.x) < line))
        return false;
    const float dx = far.x - near.x;
    const float t = far.x - line * math::Sign(far.x);
    const float y = far.y - (far.y - near.y) / dx * t;
    const float z = far.z - t * (far.z - near.z) / dx;
    const float bar = frame.barThickness / 2.0f + frame.crossbarHeight > std::fabs(near.y) ? frame.barThickness : 0.0f;
    const float post =
        frame.postThickness / 2.0f + frame.goalHalfWidth > std::fabs(near.z) ? frame.postThickness : 0.0f;
    return std::fabs(z) < frame.goalHalfWidth + post && y < frame.crossbarHeight + bar;
}

bool HasPlayerInReverseCone(const ai::Context& context, std::uint32_t player, float angle, bool keepHolder,
                            float heightLimit, bool skipDodging)
{
    const registry::BallInfo* ball = registry::ReadBallInfo();
    math::Vector3 origin;
    if (player > 21 || ball == nullptr || !registry::ReadPlayerPosition(player, origin) || heightLimit < ball->position.y)
        return false;
    const float reverse = math::WrapHeading(context.headings[player] + 180.0f);
    const float range = std::sqrt(context.distances[player]);
    const std::uint32_t holder = keepHolder ? 255 : GetRecentEventPlayerIndex(context, 0);
    for (std::uint32_t other = 0; other < 22; ++other)
    {
        math::Vector3 position;
        if (other == player || other == holder || !registry::ReadPlayerPosition(other, position))
            continue;
        const float w = std::fabs(math::SignedAngleDiff(reverse, math::HeadingDegXZ(origin, position)));
        if (w > angle || (skipDodging && AnimeKindOf(other) == anime::ANIME_DODGE))
            continue;
        const float blend = w <= 8.0f ? 0.0f : (w >= 20.0f ? 1.0f : (w - 8.0f) / 12.0f);
        if (math::DistanceXZ(origin, position) < (1.0f - 0.4f * blend) * range)
            return true;
    }
    return false;
}

std::uint32_t HolderKeepsBall(const ai::Context& context, std::uint32_t player)
{
    const registry::BallInfo* ball = registry::ReadBallInfo();
    if (player > 21 || ball == nullptr)
        return 255;
    const std::uint32_t side = registry::SideOfPlayer(player);
    std::uint32_t holder = GetRecentEventPlayerIndex(context, 0);
    if (holder > 21)
    {
        const registry::TeamAIInfo* opponents = registry::ReadTeamAI(side == 0 ? 1 : 0);
        holder = opponents != nullptr && opponents->headerIndices[0] <= 21 ? opponents->headerIndices[0] : 255;
    }
    if (holder > 21 || registry::SideOfPlayer(holder) == side)
        return 255;
    const registry::PlayerMove* holderMove = registry::ReadMove(holder);
    const registry::PlayerMove* own = registry::ReadMove(player);
    if (holderMove == nullptr || own == nullptr)
        return 255;
    const std::int32_t frames = static_cast<std::int32_t>(std::lround(GetFramesPerSecond() * 12.0f / 60.0f));
    const math::Vector3 ballThen = BallAt(*ball, frames);
    const float reach = math::Length3(holderMove->GetMoveVector(kStartupMoveProjection)) * static_cast<float>(frames);
    if (math::InOrientedBox(ballThen, holderMove->position, holderMove->heading, 1.0f, reach, 0.0f))
        return holder;
    const float toHolder = math::DistanceSqXZ(ballThen, holderMove->position);
    const float toPlayer = math::DistanceSqXZ(ballThen, own->position);
    if (toHolder < 12.25f || toHolder < toPlayer + 0.64f || (own->moveKind == 54 && toHolder < 17.64f))
        return holder;
    return 255;
}

std::uint32_t FindKickingPlayer(const ai::Context& context, std::uint32_t player)
{
    if (player > 21)
        return 255;
    const std::uint32_t holder = GetRecentEventPlayerIndex(context, 0);
    if (holder > 21)
    {
        const std::uint32_t other = registry::SideOfPlayer(player) == 0 ? 1 : 0;
        for (std::uint32_t candidate : context.candidates[other])
        {
            const registry::AnimeInfo* anime = candidate <= 21 ? registry::ReadAnime(candidate) : nullptr;
            if (anime == nullptr)
                continue;
            const bool kicking = anime::KindTraitMaskE(anime->kind) ||
                                 (anime::KindTraitBit4(anime->kind) && anime->subKind[0] == 12);
            if (kicking && anime->frameTotal != 0 && anime->frameCurrent >= 6 && anime->frameCurrent <= anime->frameTotal)
                return candidate;
        }
        return 255;
    }
    const registry::AnimeInfo* anime = registry::ReadAnime(holder);
    const registry::PlayerMove* own = registry::ReadMove(player);
    if (anime == nullptr || own == nullptr)
        return 255;
    const bool kicking = anime::KindTraitMaskE(anime->kind) ||
                         (own->moveKind == 54 && anime::KindTraitBit4(anime->kind) && anime->subKind[1] == 12);
    if (kicking && anime->frameTotal != 0 && anime->frameCurrent > 5 && anime->frameCurrent < anime->frameTotal)
        return holder;
    return 255;
}

bool CanAnyoneReachBall(const ai::Context& context, std::uint32_t player, std::int32_t step, bool keepHolder)
{
    const registry::BallInfo* ball = registry::ReadBallInfo();
    const registry::PlayerMove* own = player <= 21 ? registry::ReadMove(player) : nullptr;
    const registry::PlayerInfo* ownInfo = player <= 21 ? registry::ReadPlayerInfo(player) : nullptr;
    if (ball == nullptr || own == nullptr)
        return false;
    const bool near = step < 0;
    const std::int32_t at = near ? 0 : step;
    math::Vector3 target = own->position;
    if (!near)
    {
        target = BallAt(*ball, at);
        if (ownInfo == nullptr || !(target.y < ReachHeight(*ownInfo, 5)))
            return false;
    }
    const math::Vector3& from = ball->position;
    const float length = math::DistanceXZ(target, from);
    const float heading = math::HeadingDegXZ(target, from);
    const float back = math::WrapHeading(heading + 180.0f);
    const std::uint32_t holder = keepHolder ? 255 : GetRecentEventPlayerIndex(context, 0);
    for (std::uint32_t other = 0; other < 22; ++other)
    {
        const registry::PlayerMove* move = registry::ReadMove(other);
        const registry::PlayerInfo* info = registry::ReadPlayerInfo(other);
        if (other == player || other == holder || move == nullptr || info == nullptr)
            continue;
        bool passed = false;
        if (near)
            passed = IsInSector(move->position, from, back, 120.0f, 0.8f, 0.0f) ||
                     (length > 0.5f && math::InOrientedBox(move->position, target, heading, 1.0f, length - 0.5f, 0.0f));
        else
            passed = math::InOrientedBox(MovingObject::PredictLinearPosition(*move, static_cast<float>(at)), target, heading, 1.0f, length, 0.0f);
        if (!passed)
            continue;
        const std::uint32_t reached = ball->FindTrajectoryStepNear(move->position);
        if (ReachHeight(*info, 6) + 0.1f >= ball->GetFutureData(reached).position.y)
            return true;
    }
    return false;
}

std::uint32_t IsPointCoveredByDefenceIn(const registry::PitchDimensions& dimensions,
                                        const registry::TeamAIInfo* const (&teams)[2],
                                        const registry::PlayerMove* const (&moves)[22], const registry::MatchInfo& info,
                                        float x, float z, std::uint32_t side)
{
    if (side > 1 || teams[side] == nullptr)
        return 0;
    const float direction = static_cast<float>(teams[side]->attackDirection);
    if (direction * x < 0.0f)
        return 1;
    const std::uint32_t other = side == 0 ? 1 : 0;
    const registry::TeamAIInfo* defence = teams[other];
    if (defence == nullptr)
        return 0;
    const float defenceDirection = static_cast<float>(defence->attackDirection);
    Defender all[11];
    std::uint32_t count = 0;
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        const std::uint32_t player = other * 11 + slot;
        const registry::PlayerMove* move = moves[player];
        if (move == nullptr || !info.IsPlayerActive(player) || defence->analysis.roles[slot] == 0 ||
            defence->analysis.states[slot] != 0 || move->position.x * defenceDirection > 0.0f)
            continue;
        all[count++] = {move->position.x, move->position.z};
    }
    if (count == 0)
        return 0;
    Defender kept[11];
    std::copy(all, all + count, kept);
    std::stable_sort(kept, kept + count,
                     [](const Defender& a, const Defender& b) { return std::fabs(a.x) > std::fabs(b.x); });
    const std::uint32_t lanes = count < 4 ? count : 4;
    std::stable_sort(kept, kept + lanes, [](const Defender& a, const Defender& b) { return a.z < b.z; });
    float laneLow[4], laneHigh[4], laneX[4];
    for (std::uint32_t j = 0; j < lanes; ++j)
    {
        laneLow[j] = j == 0 ? -dimensions.halfWidth : (kept[j - 1].z + kept[j].z) / 2.0f;
        laneHigh[j] = j + 1 == lanes ? dimensions.halfWidth : (kept[j].z + kept[j + 1].z) / 2.0f;
        laneX[j] = kept[j].x;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        for (std::uint32_t j = 0; j < lanes; ++j)
            if (all[i].z > laneLow[j] && all[i].z < laneHigh[j] && std::fabs(all[i].x) > std::fabs(laneX[j]))
                laneX[j] = all[i].x;
    for (std::uint32_t j = 0; j < lanes; ++j)
        if (z >= laneLow[j] && z <= laneHigh[j] && std::fabs(x) > std::fabs(laneX[j]))
            return 0;
    return 1;
}

std::uint32_t IsPointCoveredByDefence(float x, float z, std::uint32_t side)
{
    const registry::FieldInfo* field = registry::ReadFieldInfo();
    const registry::MatchInfo* info = registry::ReadMatchInfo();
    if (field == nullptr || info == nullptr)
        return 0;
    const registry::TeamAIInfo* const teams[2] = {registry::ReadTeamAI(0), registry::ReadTeamAI(1)};
    const registry::PlayerMove* moves[22];
    for (std::uint32_t player = 0; player < 22; ++player)
        moves[player] = registry::ReadMove(player);
    return IsPointCoveredByDefenceIn(field->dimensions, teams, moves, *info, x, z, side);
}
} // namespace match
