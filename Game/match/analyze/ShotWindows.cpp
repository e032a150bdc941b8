#include "Game/match/analyze/ShotWindows.h"

#include "Game/match/anime/AnimeKind.h"
#include "Game/match/math/Geometry.h"
#include "Game/match/query/TeamQueries.h"
#include "Game/match/registry/AnimeInfo.h"
#include "Game/match/registry/FieldInfo.h"
#include "Game/match/registry/OrderInfo.h"
#include "Game/match/registry/PlayerInfo.h"
#include "Game/match/registry/PlayerMove.h"
#include "Game/match/registry/TeamAIInfo.h"
#include "Game/seam/MatchAnalysis.h"

#include <algorithm>
#include <cmath>

namespace match
{
namespace analyze
{
namespace
{
constexpr float kMinimumSpan = 2.5f;

// Into (-180, 180].
float Fold(float degrees)
{
    while (degrees > 180.0f)
        degrees -= 360.0f;
    while (degrees <= -180.0f)
        degrees += 360.0f;
    return degrees;
}

// Folded, and negated when it is 90 degrees or more either way.
float FoldedEdge(float degrees)
{
    const float folded = Fold(degrees);
    return std::fabs(folded) >= 90.0f ? -folded : folded;
}

bool IsKeeper(const Context& context, std::uint32_t player)
{
    const registry::TeamAIInfo* team = context.GetTeamAI(player > 10 ? 1 : 0);
    return player <= 21 && team != nullptr && team->analysis.positionGroups[player % 11] == 0;
}

// The window between two headings from the shooter when no opponent stands in it or on its lines.
void TryWindow(ShotWindows& work, const math::Vector3& shooter, std::uint32_t side, float s, float a, float b,
               const Context& context, const registry::PitchDimensions* d, const SideLists& lists)
{
    const float from = std::min(a, b), to = std::max(a, b);
    if (FindBlockerInSector(shooter.x, shooter.z, lists, side, from, to, context) != 255)
        return;
    math::Vector3 start, end;
    GoalLinePoint(start, shooter, s, from, d);
    GoalLinePoint(end, shooter, s, to, d);
    if (FindBlockerOnLines(shooter, side, start, end, lists, context) == 255)
        work.Add(shooter.x, shooter.y, shooter.z, from, to, start, end);
}

float SpeedRatio(const registry::PlayerMove* move)
{
    const float kmh = move != nullptr ? MovingObject::GetSpeedKmh(*move) : 0.0f;
    return math::Clamp((kmh - 5.0f) / (12.0f - 5.0f), 0.0f, 1.0f);
}
} // namespace

bool ShotWindows::IsValid(float /*x*/, float /*y*/, float z, float start, float end, const math::Vector3& first,
                          const math::Vector3& second)
{
    if (math::AbsAngleDiff(start, end) < kMinimumSpan)
        return false;
    const float low = std::min(first.z, second.z), high = std::max(first.z, second.z);
    if (low < z && z < high)
        return true;
    const float middle = MiddleHeading(start, end);
    return math::AbsAngleDiff(middle, middle > 180.0f ? 270.0f : 90.0f) < 75.0f;
}

bool ShotWindows::Add(float x, float y, float z, float start, float end, const math::Vector3& newStart,
                      const math::Vector3& newEnd)
{
    if (!IsValid(x, y, z, start, end, newStart, newEnd))
        return false;
    startHeading[1] = startHeading[0];
    endHeading[1] = endHeading[0];
    startPoint[1] = startPoint[0];
    endPoint[1] = endPoint[0];
    startHeading[0] = start;
    endHeading[0] = end;
    startPoint[0] = newStart;
    endPoint[0] = newEnd;
    shooter = {x, y, z};
    if (count < 2)
        ++count;
    return true;
}

float ShotWindows::MiddleHeading(float start, float end)
{
    float width = math::WrapHeading(end) - start;
    if (width < 0.0f)
        width += 360.0f;
    return math::WrapHeading(start + width * 0.5f);
}

bool ShotWindows::IsWholeGoal(float s, const registry::PitchDimensions& d) const
{
    if (count != 1)
        return false;
    const math::Vector3 a{s * d.halfLength, 0.0f, s * d.goalHalfWidth};
    const math::Vector3 b{s * d.halfLength, 0.0f, -s * d.goalHalfWidth};
    return (startPoint[0] == a && endPoint[0] == b) || (startPoint[0] == b && endPoint[0] == a);
}

std::uint32_t FindBlockerInSector(float x, float z, const SideLists& lists, std::uint32_t side, float from, float to,
                                  const Context& context)
{
    if (side >= 2)
        return 255;
    const std::uint32_t other = 1 - side;
    for (std::uint32_t i = 0; i < lists.counts[other] && i < 11; ++i)
    {
        const std::uint32_t player = lists.entries[other][i].player;
        const registry::PlayerMove* move = context.GetPlayer(player);
        if (move == nullptr || !context.IsPresent(player))
            continue;
        const float heading = math::AngleOfLine(x, z, move->position.x, move->position.z);
        if (from <= heading && heading <= to)
            return player;
    }
    return 255;
}

std::uint32_t FindBlockerOnLines(const math::Vector3& shooter, std::uint32_t side, const math::Vector3& point1,
                                 const math::Vector3& point2, const SideLists& lists, const Context& context)
{
    if (side >= 2)
        return 255;
    const std::uint32_t other = 1 - side;
    const float low = std::min(shooter.x, point1.x), high = std::max(shooter.x, point1.x);
    for (std::uint32_t i = 0; i < lists.counts[other] && i < 11; ++i)
    {
        const std::uint32_t player = lists.entries[other][i].player;
        const registry::PlayerMove* move = context.GetPlayer(player);
        if (move == nullptr || move->position.x < low || move->position.x > high)
            continue;
        float t1 = 0.0f, t2 = 0.0f;
        if (math::SphereHits(t1, t2, shooter, point1, move->position, 1.0f) > 0 ||
            math::SphereHits(t1, t2, shooter, point2, move->position, 1.0f) > 0)
            return player;
    }
    return 255;
}

math::Vector3& GoalLinePoint(math::Vector3& out, const math::Vector3& shooter, float s, float heading,
                             const registry::PitchDimensions* d)
{
    out = shooter;
    if (d == nullptr)
        return out;
    math::Vector3 ray{0.0f, 0.0f, 1.5f * d->halfWidth};
    math::RotateAroundY(ray, heading);
    const math::Vector3 end{shooter.x + ray.x, shooter.y + ray.y, shooter.z + ray.z};
    const math::Vector3 lineA{s * d->halfLength, 0.0f, d->halfWidth};
    const math::Vector3 lineB{s * d->halfLength, 0.0f, -d->halfWidth};
    math::Vector3 crossing;
    if (math::SegmentIntersection(crossing, lineA, lineB, shooter, end))
        out = crossing;
    return out;
}

void ComputeShotWindows(ShotWindows& out, const math::Vector3& shooter, std::uint32_t side, float s,
                        const Context& context, const registry::PitchDimensions* d, const SideLists& lists)
{
    ShotWindows work;
    if (d == nullptr || d->halfLength / 3.0f > s * shooter.x)
    {
        out = work;
        return;
    }
    const math::Vector3 post1{s * d->halfLength, 0.0f, s * d->goalHalfWidth};
    const math::Vector3 post2{s * d->halfLength, 0.0f, -s * d->goalHalfWidth};
    const float h1 = math::HeadingDegXZ(shooter, post1);
    const float h2 = math::HeadingDegXZ(shooter, post2);
    const std::uint32_t blocker = FindBlockerInSector(shooter.x, shooter.z, lists, side, h1, h2, context);
    if (blocker == 255)
    {
        const float h0 = math::HeadingDegXZ(shooter, {s * d->halfLength, 0.0f, shooter.z});
        const bool outside = math::AbsAngleDiff(h1, h0) >= 70.0f && math::AbsAngleDiff(h2, h0) >= 70.0f;
        if (!outside && math::AbsAngleDiff(h1, h2) > kMinimumSpan)
            work.Add(shooter.x, shooter.y, shooter.z, h1, h2, post1, post2);
        out = work;
        return;
    }
    const registry::PlayerMove* record = context.GetPlayer(blocker);
    math::Vector3 tangents[2];
    if (record == nullptr || !math::CircleTangentPoints(tangents, record->position, shooter, 1.5f))
    {
        out = ShotWindows();
        return;
    }
    const float t1 = math::HeadingDegXZ(shooter, tangents[0]);
    const float t2 = math::HeadingDegXZ(shooter, tangents[1]);
    const bool firstNear = FoldedEdge(t2 - t1) > 0.0f;
    const float nearEdge = firstNear ? t1 : t2;
    const float farEdge = firstNear ? t2 : t1;
    if (FoldedEdge(h1 - nearEdge) < 0.0f)
        TryWindow(work, shooter, side, s, h1, nearEdge, context, d, lists);
    if (FoldedEdge(h2 - farEdge) > 0.0f)
        TryWindow(work, shooter, side, s, farEdge, h2, context, d, lists);
    out = work;
}

std::uint32_t PassLaneBlockers(std::uint32_t passer, const math::Vector3& passerPosition, std::uint32_t receiver,
                               std::uint32_t side, const Context& context, const DistanceTables* tables)
{
    const registry::PlayerMove* target = context.GetPlayer(receiver);
    if (passer > 21 || receiver > 21 || passer == receiver || side >= 2 || tables == nullptr || target == nullptr)
        return 0;
    const float limit = math::DistanceSqXZ(passerPosition, target->position);
    if (limit < 1.0f)
        return 0;
    const float lane = tables->pairHeadings[passer][receiver];
    const SideLists& near = tables->players[passer];
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < near.counts[side] && i < 11; ++i)
    {
        const SideEntry& entry = near.entries[side][i];
        if (entry.player > 21 || entry.player == passer || entry.player == receiver || !context.IsPresent(entry.player))
            continue;
        if (entry.value >= limit)
            break;
        if (math::AbsAngleDiff(tables->pairHeadings[passer][entry.player], lane) < 5.0f)
            ++count;
    }
    return count;
}

OpenReceivers OpenPassReceivers(std::uint32_t passer, const math::Vector3& passerPosition, std::uint32_t side,
                                const Context& context, const DistanceTables* tables)
{
    if (passer > 21 || side > 1)
        return {};
    OpenReceivers out{passer, 0};
    const registry::PlayerMove* own = context.GetPlayer(passer);
    const registry::OrderInfo* order = context.GetOrder(side);
    if (own == nullptr || order == nullptr || tables == nullptr)
        return out;
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        const std::uint32_t player = side * 11 + slot;
        if (player == passer || !context.IsPresent(player))
            continue;
        const registry::OrderInfo::MemberData& data = order->GetMemberDataOfPlayer(player);
        if (!data.HasPlayer() || data.playerData.params.GetAbility(0) < 50)
            continue;
        if (math::AbsAngleDiff(tables->pairHeadings[passer][player], own->heading) >= 120.0f)
            continue;
        if (PassLaneBlockers(passer, passerPosition, player, 1 - side, context, tables) == 0 &&
            PassLaneBlockers(passer, passerPosition, player, side, context, tables) == 0)
            out.mask |= 1u << slot;
    }
    return out;
}

float ContestValue(const Context& context, std::uint32_t a, std::uint32_t b)
{
    const registry::AnimeInfo* animeA = context.GetAnime(a);
    const registry::AnimeInfo* animeB = context.GetAnime(b);
    const std::uint8_t stateA = animeA != nullptr ? animeA->contestState : 0;
    const std::uint8_t stateB = animeB != nullptr ? animeB->contestState : 0;
    if (stateA == 1)
        return 0.0f;
    if (stateB == 1)
        return 1.0f;
    if (stateA == 2 && stateB != 2 && stateB != 3)
        return 0.0f;
    if (stateB == 2 && stateA != 3)
        return 1.0f;
    if (a > 21)
        return 0.9f;
    if (b > 21)
        return 0.1f;
    if (IsKeeper(context, a))
        return 0.2f;
    if (IsKeeper(context, b))
        return 0.8f;

    const registry::PlayerInfo* infoA = context.GetInfo(a);
    const registry::PlayerInfo* infoB = context.GetInfo(b);
    float r = static_cast<float>(static_cast<std::int32_t>(infoA != nullptr ? GetPlayerInfoAbility(*infoA, 36) : 0) -
                                 static_cast<std::int32_t>(infoB != nullptr ? GetPlayerInfoAbility(*infoB, 36) : 0));
    if (animeA != nullptr && animeA->kind == anime::ANIME_DODGE)
        r -= 20.0f;
    else if (animeA != nullptr && anime::AnimeState::KindTraitBit13(*animeA))
        r -= 15.0f;
    if (animeB != nullptr && animeB->kind == anime::ANIME_DODGE)
        r += 20.0f;
    else if (animeB != nullptr && anime::AnimeState::KindTraitBit13(*animeB))
        r += 15.0f;

    const registry::PlayerMove* moveA = context.GetPlayer(a);
    const registry::PlayerMove* moveB = context.GetPlayer(b);
    if (moveA != nullptr && moveB != nullptr && math::AbsAngleDiff(moveA->heading, moveB->heading) < 45.0f)
    {
        const float angleA = math::AbsAngleDiff(moveA->heading, math::HeadingDegXZ(moveA->position, moveB->position));
        const float angleB = math::AbsAngleDiff(moveB->heading, math::HeadingDegXZ(moveB->position, moveA->position));
        if (angleA > 135.0f && angleB > 135.0f)
            r += angleA < angleB ? -15.0f : 15.0f;
    }
    const float u = math::Clamp(r, -30.0f, 30.0f) / 30.0f;
    const float d = SpeedRatio(moveB) - SpeedRatio(moveA);
    return 0.5f - 0.35f * d - 0.3f * (1.0f - 0.5f * std::fabs(d)) * u;
}

std::uint32_t PlayersInZone(std::uint32_t player, std::int32_t zone, std::uint32_t candidates,
                            const registry::PitchDimensions* d, const Context& context, const ai::Context* side)
{
    if (player > 21 || d == nullptr || side == nullptr)
        return 0;
    const std::uint32_t team = player > 10 ? 1 : 0;
    const float direction = static_cast<float>(context.AttackDirection(team));
    std::uint32_t mask = 0;
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        const registry::PlayerMove* move = context.GetPlayer(team * 11 + slot);
        if ((candidates & (1u << slot)) == 0 || move == nullptr)
            continue;
        if (registry::FieldInfo::DetailedZone(*d, *side, direction, move->position.x, move->position.z, false) == zone)
            mask |= 1u << slot;
    }
    return mask;
}

bool InPenaltyDepth(const registry::PlayerMove& player, float s, const registry::PitchDimensions& d)
{
    return d.penaltyAreaLine < player.position.x * s;
}

bool InPenaltyWidth(const registry::PlayerMove& player, const registry::PitchDimensions& d)
{
    return d.penaltyAreaHalfWidth >= std::fabs(player.position.z);
}

bool InGoalAreaDepth(const registry::PlayerMove& player, float s, const registry::PitchDimensions& d)
{
    return d.goalAreaLine < player.position.x * s;
}

bool InGoalAreaWidth(const registry::PlayerMove& player, const registry::PitchDimensions& d)
{
    return d.goalAreaHalfWidth >= std::fabs(player.position.z);
}

bool FacesGoal(const registry::PlayerMove& player, float s)
{
    return math::AbsAngleDiff(player.heading, s < 0.0f ? 270.0f : 90.0f) < 60.0f;
}

bool FacesAway(const registry::PlayerMove& player, float s)
{
    return math::AbsAngleDiff(player.heading, s < 0.0f ? 270.0f : 90.0f) > 120.0f;
}

std::uint8_t ByteDifference(std::uint8_t a, std::uint8_t b)
{
    return static_cast<std::uint8_t>(a - b);
}

bool ByteGreater(std::uint8_t a, std::uint8_t b)
{
    return static_cast<std::int8_t>(b) < static_cast<std::int8_t>(a);
}

bool ByteLess(std::uint8_t a, std::uint8_t b)
{
    return static_cast<std::int8_t>(a) < static_cast<std::int8_t>(b);
}
} // namespace analyze
} // namespace match
