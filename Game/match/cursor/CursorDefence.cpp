// The cursor manager's ranking for the side without the ball: where the ball can be met, who gets
// there first, and who can press its player from a good side; an automatic search keeps a defender
// who is nearly as quick as the best.
#include "Game/match/anime/AnimeKind.h"
#include "Game/match/cursor/CursorManager.h"
#include "Game/match/cursor/CursorRules.h"
#include "Game/match/query/SpatialQueries.h"
#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/registry/BallInfo.h"
#include "Game/match/registry/CursorInfo.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/MatchInfo.h"
#include "Game/match/registry/RecordInfo.h"
#include "Game/seam/MatchAnalysis.h"
#include "Game/seam/TeamAI.h"

#include <cmath>

namespace match
{
namespace
{
namespace mr = registry;
using namespace cursor;

constexpr float kPressureBase = 0.3f;
// The height below which the ball counts as landed for the interception point.
constexpr float kLandingHeight = 0.21737f;

// Metres a player covers in one tick running 100 m in 12.9 s.
float RunPerTick()
{
    return 100.0f / (GetFramesPerSecond() * 12.9f);
}

bool IsSlowKind(std::int32_t kind)
{
    return kind == 16 || kind == 83;
}
} // namespace

std::int32_t CursorManager::DefenceWord(std::uint32_t side) const
{
    return m_analysis != nullptr ? m_analysis->Defence(side).word : 0;
}

std::uint32_t CursorManager::InterceptPoint(math::Vector3& point, float direction, std::int32_t offset) const
{
    (void)direction;
    std::uint32_t expected = BallPlayer();
    if (!IsPlayer(expected))
        expected = TouchReceiver();
    if (m_ball == nullptr)
        return expected;
    const std::uint32_t holder = m_ball->contact.holder;
    std::uint32_t step = 0;
    if (m_ball->landed == 0 && m_ball->position.y > kLandingHeight)
    {
        step = m_ball->FindStepBelowHeight(kLandingHeight);
        point = m_ball->GetFutureData(step).position;
    }
    else if (IsPlayer(holder))
    {
        const mr::PlayerMove* move = mr::ReadMove(holder);
        if (move != nullptr)
            point = MovingObject::PredictLinearPosition(*move, static_cast<float>(offset));
        return expected;
    }
    else if (m_analysis != nullptr)
        point = m_analysis->BallReference();
    // A loose or flying ball is met further along its predicted path.
    if (offset > 0 && math::LengthXZ(m_ball->velocity) > 0.0f)
        point = m_ball->GetFutureData(step + static_cast<std::uint32_t>(offset)).position;
    point.y = 0.0f;
    return expected;
}

float CursorManager::KeepMargin(std::uint32_t ballPlayer, float direction) const
{
    (void)direction;
    if (!IsPlayer(ballPlayer))
        return 10.0f;
    const std::int8_t attack = cursor::AttackDirectionOf(SideOf(ballPlayer));
    if ((ClassOf(PositionOf(ballPlayer), attack) & mr::FieldInfo::kOwnBox) != 0)
        return 5.0f;
    if (m_analysis != nullptr && DefenceWord(SideOf(ballPlayer)) == 0)
        return 7.5f;
    return 10.0f;
}

CursorManager::Candidates CursorManager::ReachRanking(std::uint32_t cursor, std::uint32_t player,
                                                     const math::Vector3& point, std::uint32_t side, bool byUser,
                                                     std::uint32_t taken)
{
    Candidates list;
    if (m_cursors == nullptr || side > 1)
        return list;
    const bool useMap = m_cursors->GetUseCursorMap() != 0;
    const BallTouchRecord& touch = CurrentTouch();
    const bool precomputed = byUser && touch.touchKind != 4 && touch.touchKind != 9;
    const bool turnRule = TurnRuleApplies();
    const float ballHeading = m_ball != nullptr ? m_ball->GetTravelHeading() : 0.0f;
    const float turnTicks = static_cast<float>(SecondsToFrames(0.5f));
    float distances[11] = {};
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        const std::uint32_t u = side * 11 + slot;
        if ((useMap && cursor < kNoCursor && !OwnsPlayer(cursor, u)) || !IsPresent(u))
            continue;
        if (u != player && cursor < kNoCursor && m_cursors->cursors[cursor].slotLock[slot] > 0)
        {
            const mr::PlayerMove* own = mr::ReadMove(player);
            const std::uint32_t boxes = mr::FieldInfo::kOwnBox | mr::FieldInfo::kAttackingBox;
            const bool inBox =
                own == nullptr ||
                (ClassOf(own->position, cursor::AttackDirectionOf(SideOf(player))) & boxes) != 0;
            if (!(byUser && inBox))
                continue;
        }
        if (u != player && (taken & (1u << slot)) != 0)
            continue;
        const math::Vector3 at = PositionOf(u);
        const float d = math::DistanceXZ(point, at);
        float score = std::floor(d / RunPerTick() + 0.5f);
        const mr::AnimeInfo* anime = mr::ReadAnime(u);
        if (turnRule && anime != nullptr)
        {
            float f = math::InverseLerpClamped(math::AbsDeltaAngleDeg(FacingOf(u), math::HeadingDegXZ(at, point)),
                                               40.0f, 160.0f);
            if (anime->kind == 13 || anime->kind == 15 || anime->kind == 18 || anime->kind == 19)
                f *= 2.0f;
            float g = 0.0f;
            if (const mr::PlayerMove* move = mr::ReadMove(u))
            {
                const math::Vector3 ahead = MovingObject::PredictLinearPosition(*move, 25.0f / 36.0f);
                g = math::InverseLerpClamped(math::AbsDeltaAngleDeg(math::HeadingDegXZ(at, ahead), ballHeading), 20.0f,
                                             160.0f);
            }
            score += f * turnTicks - (1.0f - math::SinDeg(90.0f + 90.0f * g, 1.0f)) * turnTicks;
            if (IsSlowKind(anime->kind))
                score += 100.0f;
        }
        if (precomputed && m_analysis != nullptr)
            score = m_analysis->ReachValue(u);
        distances[slot] = d;
        list.Add(u, score);
    }
    list.Sort();
    // Equal scores are ordered by the distance to the point.
    bool moved = false;
    for (std::uint32_t k = 1; k < list.count; ++k)
    {
        std::uint32_t run = 0;
        while (k + run < list.count && list.entries[k + run].score == list.entries[k - 1].score)
            ++run;
        for (std::uint32_t j = 0; j < run; ++j)
        {
            Candidates::Entry& entry = list.entries[k + j];
            const Candidates::Entry& before = list.entries[k + j - 1];
            const float offset = 0.01f * static_cast<float>(j + 1);
            if (distances[SlotOf(entry.player)] < distances[SlotOf(before.player)])
                entry.score -= offset;
            else
                entry.score += offset;
            moved = true;
        }
        k += run;
    }
    if (moved)
        list.Sort();
    return list;
}

std::uint32_t CursorManager::PressureValue(std::uint32_t candidate, std::uint32_t ballPlayer,
                                           const math::Vector3& point, float direction, float& weight,
                                           bool isLoopCall, std::uint32_t firstVerdict, bool triggeredByPass) const
{
    (void)point;
    const BallTouchRecord& touch = CurrentTouch();
    const std::int32_t kind = touch.touchKind;
    if (triggeredByPass || kind == 3 || kind == 16)
        return 0;
    if (kind == 1 && TopHeight() > 1.8f && touch.word8 == 10 && !(ballPlayer == TouchReceiver() && IsPlayer(candidate)))
        return 0;
    if (!IsPlayer(candidate) || !IsPlayer(ballPlayer) || m_analysis == nullptr)
        return 0;
    const std::int8_t s = direction < 0.0f ? -1 : 1;
    const float sf = static_cast<float>(s);
    const math::Vector3 bAt = PositionOf(ballPlayer);
    const math::Vector3 iAt = PositionOf(candidate);
    const float toCandidate = m_analysis->GetPairValue(ballPlayer, candidate);
    const float h = math::DistanceXZ(bAt, iAt);
    float k = ReverseAttackHeadingOf(ballPlayer);
    const float line = m_analysis->Defence(SideOf(candidate)).line;
    const std::uint32_t bClass = ClassOf(bAt, s);
    const std::int32_t word = DefenceWord(SideOf(ballPlayer));
    const float facing = FacingOf(ballPlayer);

    bool apply = true;
    bool goalSide = false;
    if (FacingCheck(ballPlayer, SideOf(ballPlayer)) && sf * (bAt.x - line) >= 8.25f)
    {
        const mr::PlayerMove* move = mr::ReadMove(ballPlayer);
        if (move != nullptr && cursor::MoveKindOf(ballPlayer) == 3)
        {
            const math::Vector3 ahead = MovingObject::PredictLinearPosition(*move, GetFramesPerSecond() * 0.3f);
            if (math::DistanceXZ(bAt, ahead) > 0.3f * 44.8f / 3.6f)
                return 0;
        }
        if (MoveKindByteIs(ballPlayer, 5) && IsPlayerInSector(candidate, bAt, k, 90.0f, 10.0f, 0.0f))
            return 0;
        apply = false;
        goalSide = true;
    }
    if (kind == 2)
        apply = false;
    if (math::AbsDeltaAngleDeg(k, facing) > 45.0f || ((bClass & mr::FieldInfo::kWide) != 0 && word != 0))
        k = math::WrapHeading(facing + 0.5f * math::DeltaAngleDeg(facing, k));
    if (word == 2 && goalSide)
        return 0;
    const float l = math::AbsDeltaAngleDeg(k, toCandidate);
    if (l > 135.0f && h > 11.5f && (kind == 3 || kind == 4))
        return 0;

    float f = 1.5f;
    float e = 0.2f;
    const bool open = OpenSpaceCheck(ballPlayer, direction);
    if (open)
    {
        const analyze::SideLists& near = m_analysis->GetPlayerRecord(ballPlayer);
        const std::uint32_t side = SideOf(candidate);
        if (near.counts[side] > 0 && near.entries[side][0].player == candidate && h < 2.0f && isLoopCall)
            return 0;
        e = 0.5f;
        if (word != 0)
            f = ballPlayer == BallPlayer() ? 0.1f : (ballPlayer == TouchReceiver() ? 1.125f : 1.5f);
        else
            f = 0.75f;
    }
    goalSide = open;
    if (std::fabs(bAt.z) < 10.0f && sf * (bAt.x - line) < 5.0f)
    {
        const analyze::SideLists& near = m_analysis->GetPlayerRecord(ballPlayer);
        const std::uint32_t side = SideOf(candidate);
        const mr::TeamAIInfo* team = m_teams[side];
        for (std::uint32_t n = 0; n < near.counts[side] && n < 11 && team != nullptr; ++n)
        {
            const std::uint32_t other = near.entries[side][n].player;
            if (!IsPlayer(other) || team->cursorCandidate[SlotOf(other)] == 0)
                continue;
            const math::Vector3 at = PositionOf(other);
            const float d = math::DistanceXZ(bAt, at);
            const float off = math::AbsDeltaAngleDeg(k, math::HeadingDegXZ(bAt, at));
            if ((d > f && off > 90.0f) || (d > 6.0f && off > 95.625f))
                continue;
            if (d <= 10.0f)
                break;
            const float across = math::AbsDeltaAngleDeg(team->attackReference, math::HeadingDegXZ(bAt, at));
            if (across > 78.75f && across < 101.25f && d > 16.5f)
            {
                apply = false;
                break;
            }
        }
    }
    if (!isLoopCall || firstVerdict == 1)
        f = 0.1f;
    const bool behind = sf * (iAt.x - bAt.x) < 0.0f;
    if (apply && ((h > f && l > 90.0f) || (h > 6.0f && l > 95.625f) || h < 1.0f))
    {
        if (IsTouchKind3BySlot0() || (kind == 3 && (bClass & mr::FieldInfo::kOwnBox) != 0))
            return 0;
        float o = 1.0f - (kPressureBase + e);
        if (o < 0.0f)
            o = 0.0f;
        weight = kPressureBase * math::InverseLerpClamped(h, f, 6.0f) + e;
        const mr::PlayerMove* move = mr::ReadMove(ballPlayer);
        const float moving = move != nullptr ? math::HeadingDegXZ({}, move->velocity) : facing;
        const float turn = math::AbsDeltaAngleDeg(moving, k);
        if (turn > 45.0f && behind)
            weight *= 1.0f - 0.5f * math::InverseLerpClamped(turn, 56.25f, 90.0f);
        if ((bClass & mr::FieldInfo::kWide) != 0 && word != 2 && MoveKindByteIs(ballPlayer, 3))
            o += 0.5f;
        weight = o * math::InverseLerpClamped(l, 90.0f, 146.25f) + weight;
        if (firstVerdict != 0 && math::AbsDeltaAngleDeg(k, facing) < 45.0f && kind != 1 && kind != 3 && kind != 16)
            weight = o + (behind ? 0.2f : 0.4f);
        weight += 1.0f;
        return h < 6.0f && l > 90.0f ? 1 : 2;
    }
    if (IsTouchKind3BySlot0() || (kind == 3 && (bClass & mr::FieldInfo::kOwnBox) != 0))
        return 0;
    if (sf * (iAt.x - bAt.x) > 1.5f)
    {
        float extra = goalSide ? 0.2f : e;
        if (kind == 1 || kind == 2)
            extra *= 0.5f;
        weight = 1.0f + extra;
        return 2;
    }
    return 0;
}

CursorManager::Target CursorManager::DefenceCandidates(std::uint32_t cursor, std::uint32_t player,
                                                       std::uint32_t taken, bool byUser, bool triggeredByPass)
{
    if (m_info == nullptr || m_cursors == nullptr || cursor >= kNoCursor || !IsPlayer(player))
        return {};
    const std::uint32_t side = SideOf(player);
    const mr::TeamAIInfo* team = m_teams[side];
    if (team == nullptr)
        return {};
    const float direction = static_cast<float>(team->attackDirection);
    math::Vector3 point;
    std::uint32_t state = 1;
    bool lead = false;
    ReferencePoint(point, state, lead);
    std::uint32_t b = kNoPlayer;
    if (state == 1 && lead)
        b = InterceptPoint(point, direction, 0);
    if (state == 2 && m_info->progressWords[3] != 2)
        return {};
    Candidates reach = ReachRanking(cursor, player, point, side, byUser, taken);
    if (reach.count == 0 || reach.count > 11)
        return {};
    if (reach.count >= 2 && IsPlayer(reach.entries[0].player) && IsPlayer(reach.entries[1].player) &&
        std::fabs(reach.entries[0].score - reach.entries[1].score) <= 10.0f && m_ball != nullptr)
    {
        const math::Vector3 a = PositionOf(reach.entries[0].player);
        const math::Vector3 c = PositionOf(reach.entries[1].player);
        if (math::AbsDeltaAngleDeg(math::HeadingDegXZ(point, a), math::HeadingDegXZ(point, c)) > 45.0f &&
            math::DistanceXZ(a, c) > 5.0f)
        {
            const float gap = std::fabs(reach.entries[0].score - reach.entries[1].score);
            b = InterceptPoint(point, direction, static_cast<std::int32_t>(gap));
            reach = ReachRanking(cursor, player, point, side, byUser, taken);
            if (reach.count == 0)
                return {};
        }
    }

    std::uint32_t preferred = static_cast<std::uint32_t>(suggestedPlayer[side]);
    if (byUser && givenSuggestion[side] == suggestedPlayer[side])
        preferred = kNoPlayer;
    float firstWeight = 1.0f;
    const std::uint32_t firstVerdict =
        PressureValue(player, b, point, direction, firstWeight, false, 0, triggeredByPass);
    const bool lateChase = ai::IsLateChase(m_blocks, side);
    const std::uint32_t ballPlayer = BallPlayer();
    const float best = reach.entries[0].score;
    const float worst = reach.entries[reach.count - 1].score;
    float reachOfPreferred = best;
    for (std::uint32_t n = 0; n < reach.count; ++n)
        if (reach.entries[n].player == preferred)
            reachOfPreferred = reach.entries[n].score;
    const bool holderIsPlayer = m_ball != nullptr && IsPlayer(m_ball->contact.holder);

    Candidates scored;
    for (std::uint32_t n = 0; n < reach.count; ++n)
    {
        const std::uint32_t i = reach.entries[n].player;
        const float r = reach.entries[n].score;
        const bool full = team->cursorCandidate[SlotOf(i)] != 0 || lateChase || (byUser && i == ballPlayer);
        float score = r;
        if (!full)
            score = worst + 1000.0f;
        else if (state != 1 && IsWallPlayer(i))
            score = worst + 500.0f;
        else if (i == ballPlayer)
            score = best - 30.0f;
        else if (state == 1)
        {
            float w = 1.0f;
            const std::uint32_t u =
                PressureValue(i, b, point, direction, w, true, firstVerdict, triggeredByPass);
            const bool n_set = u != 0 && IsPlayer(b) && m_analysis != nullptr;
            if (n + 1 < reach.count)
            {
                const bool kind5 = MoveKindByteIs(i, 5);
                if (!kind5 && i == preferred)
                {
                    if (!n_set)
                    {
                        const BallTouchRecord& touch = CurrentTouch();
                        if ((m_info->kindRecord.kind == 3 && m_info->idList.tail == 0) ||
                            (touch.touchKind == 3 && touch.word7 == 4))
                            score = 0.5f * best;
                        else
                        {
                            const float g = reachOfPreferred - best;
                            score = g < 20.0f ? 0.5f * best
                                              : reachOfPreferred *
                                                    (0.5f + 0.5f * math::InverseLerpClamped(g, 20.0f, 40.0f));
                        }
                    }
                }
                else if (!kind5 && IsPairAnimePlayer(i))
                    score = r - std::fabs(r - reach.entries[n + 1].score);
                else if (kind5 && m_analysis != nullptr && holderIsPlayer)
                {
                    if (BallRelation(i))
                    {
                        if (!n_set)
                            score = 0.75f * r;
                    }
                    else if (u == 0)
                        score = 0.5f * best;
                    else if (!n_set)
                        score = 0.5f * r;
                }
            }
            if (u != 0)
                score *= w;
            if (!triggeredByPass && IsPlayer(b) &&
                IsPlayerInSector(i, PositionOf(b), ReverseAttackHeadingOf(b), 90.0f, 20.0f, 0.0f))
            {
                const float angle = m_analysis != nullptr
                                        ? math::AbsDeltaAngleDeg(ReverseAttackHeadingOf(b), m_analysis->GetPairValue(b, i))
                                        : 0.0f;
                const float a = 0.1f * math::InverseLerpClamped(angle, 0.0f, 22.5f);
                const float e = 0.1f * math::InverseLerpClamped(math::DistanceXZ(PositionOf(b), PositionOf(i)), 0.0f, 10.0f);
                const float k = DefenceWord(SideOf(b)) == 0 ? 0.8f : 0.9f;
                score *= k - (a + e);
            }
            if (IsSlowKind(AnimeKindOf(i)))
                score = worst + 100.0f;
        }
        scored.Add(i, score);
    }
    scored.Sort();

    const std::uint32_t top = scored.Best();
    float own = best;
    for (std::uint32_t n = 0; n < reach.count; ++n)
        if (reach.entries[n].player == player)
            own = reach.entries[n].score;
    if (!byUser && !IsPlayer(preferred) && IsPlayer(top) && top != player && own - best < KeepMargin(b, direction))
    {
        // The current defender is nearly as quick: he keeps the seat, the others follow in the ring.
        ringPos[cursor] = static_cast<std::uint8_t>((ringPos[cursor] + 1) % kRing);
        ringStart[cursor] = ringPos[cursor];
        std::uint32_t filled = 0;
        ring[cursor][ringPos[cursor]] = static_cast<std::int32_t>(player);
        ++filled;
        for (std::uint32_t n = 0; n < scored.count && filled < ringLength; ++n)
            if (scored.entries[n].player != player)
                ring[cursor][(ringPos[cursor] + filled++) % kRing] = static_cast<std::int32_t>(scored.entries[n].player);
        for (std::uint32_t j = filled; j < kRing; ++j)
            ring[cursor][(ringPos[cursor] + j) % kRing] = 255;
        return {cursor, player};
    }
    if (top != player)
        return RingStep(cursor, scored, player, byUser);
    if (RingUnchanged(cursor, scored, byUser))
        return RingStep(cursor, scored, player, byUser);
    ringPos[cursor] = static_cast<std::uint8_t>((ringPos[cursor] + 1) % kRing);
    ringStart[cursor] = ringPos[cursor];
    FillRing(cursor, scored, byUser ? 1 : 0);
    const std::int32_t next = ring[cursor][ringPos[cursor]];
    return next >= 0 && next <= 21 ? Target{cursor, static_cast<std::uint32_t>(next)} : Target{};
}
} // namespace match
