// The cursor manager's automatic switching: after the users' requests every seat is looked at once
// more, and follows a pass, a new receiver, a loose ball or a player who left the pitch. Each rule
// has its window after the ball touch and its allowance, so the seat's switch mode decides which
// rules reach it.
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

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace match
{
namespace
{
namespace mr = registry;
using namespace cursor;

// A window of ticks after the current touch; lo above hi for none.
struct Window
{
    std::int32_t lo = 1;
    std::int32_t hi = 0;

    bool IsSet() const { return lo < hi; }
    bool Holds(std::int32_t elapsed) const { return lo <= elapsed && elapsed <= hi; }
};

Window WindowOf(float lo, float hi)
{
    return {static_cast<std::int32_t>(SecondsToFrames(lo)), static_cast<std::int32_t>(SecondsToFrames(hi))};
}

// The player of the n-th most recent ball touch; 255 none.
std::uint32_t PlayerOfTouch(const BallTouchRecord& touch)
{
    if (touch.side < 0 || touch.side > 1 || touch.member < 0)
        return 255;
    return mr::PlayerIndexOfMember(static_cast<std::uint32_t>(touch.side), static_cast<std::uint32_t>(touch.member));
}
} // namespace

bool CursorManager::CursorInModeZero(std::uint32_t cursor) const
{
    return cursor < kNoCursor && m_published != nullptr && m_published->cursors[cursor].SwitchMode() == 0;
}

std::int32_t CursorManager::Elapsed() const
{
    return m_info != nullptr ? static_cast<std::int32_t>(m_info->tick) - CurrentTouch().word4 : 0;
}

float CursorManager::TopHeight() const
{
    return m_ball != nullptr ? m_ball->topPoint.y : 0.0f;
}

std::uint32_t CursorManager::FirstMoveKind5(std::uint32_t side) const
{
    for (std::uint32_t slot = 0; slot < 11 && side < 2; ++slot)
        if (MoveKindByteIs(side * 11 + slot, 5))
            return side * 11 + slot;
    return kNoPlayer;
}

bool CursorManager::TurnRuleApplies() const
{
    const BallTouchRecord& touch = CurrentTouch();
    if (touch.touchKind == 14 && (touch.secondSide == 1 || touch.secondSide == 2))
        return false;
    const std::uint32_t holder = m_ball != nullptr ? m_ball->contact.holder : kNoPlayer;
    return !(touch.touchKind == 3 && IsPlayer(holder) && DefenceWord(SideOf(holder)) == 2);
}

bool CursorManager::IsTouchKind3BySlot0() const
{
    const std::uint32_t holder = m_ball != nullptr ? m_ball->contact.holder : kNoPlayer;
    return CurrentTouch().touchKind == 3 && (holder == 0 || holder == 11);
}

bool CursorManager::FacingCheck(std::uint32_t player, std::uint32_t side) const
{
    if (!IsPlayer(player) || m_analysis == nullptr)
        return false;
    return math::AbsDeltaAngleDeg(FacingOf(player), m_analysis->Defence(side).referenceHeading) < 78.75f;
}

bool CursorManager::OpenSpaceCheck(std::uint32_t player, float direction) const
{
    if (!IsPlayer(player))
        return false;
    if (CurrentTouch().touchKind == 7 && m_ball != nullptr && m_ball->position.y > 0.5f)
        return false;
    const float reverse = ReverseAttackHeadingOf(player);
    const float facing = FacingOf(player);
    if (math::AbsDeltaAngleDeg(facing, reverse) > 56.25f)
        return false;
    const std::uint32_t opponents = SideOf(player) == 0 ? 1 : 0;
    const math::Vector3 at = PositionOf(player);
    const std::int8_t s = direction < 0.0f ? -1 : 1;
    const bool wide = (ClassOf(at, s) & mr::FieldInfo::kWide) != 0 && DefenceWord(opponents) != 2;
    const float heading = wide ? facing : reverse;
    if (IsPlayer(FindNearestInSectorWrapped2(opponents, at, heading, 135.0f, 10.0f)))
        return false;
    const std::uint32_t found = FindNearestInSectorWrapped2(opponents, at, heading, 90.0f, 20.0f);
    return !IsPlayer(found) || math::DistanceXZ(at, PositionOf(found)) >= 10.0f;
}

bool CursorManager::BallRelation(std::uint32_t player) const
{
    if (m_analysis == nullptr || m_record == nullptr || m_ball == nullptr || !IsPlayer(m_ball->contact.holder))
        return false;
    const BallTouchRecord& touch = CurrentTouch();
    if (IsTouchKind3Sub23(touch))
        return false;
    const std::int32_t kind = touch.touchKind;
    const std::uint32_t holder = m_ball->contact.holder;
    const std::uint32_t receiver = TouchReceiver();
    const float limit = kind == 2 && touch.word8 != 10 ? 84.375f : 30.0f;
    const float ballHeading = m_ball->GetTravelHeading();
    const bool kickKinds = kind == 1 || kind == 3 || kind == 13 || kind == 16;
    if (kickKinds || kind == 2)
    {
        if (IsPlayer(receiver))
        {
            const math::Vector3 at = PositionOf(receiver);
            if (math::AbsDeltaAngleDeg(ballHeading, math::HeadingDegXZ(PositionOf(holder), at)) > limit)
                return true;
            if (kickKinds && math::AbsDeltaAngleDeg(ballHeading, FacingOf(receiver)) > 135.0f)
            {
                const float d = math::DistanceXZ(at, m_ball->position);
                if (d > 5.0f || math::AbsDeltaAngleDeg(FacingOf(receiver), ballHeading) > 78.75f)
                    return true;
            }
        }
    }
    if (IsPlayer(player) && (kind == 1 || kind == 3 || kind == 13) &&
        math::AbsDeltaAngleDeg(ballHeading, FacingOf(player)) > 135.0f)
        return true;
    return false;
}

bool CursorManager::MarkedBallRule(std::uint32_t cursor, std::uint32_t side) const
{
    const BallTouchRecord& touch = CurrentTouch();
    const std::uint32_t receiver = TouchReceiver();
    if (touch.touchKind != 3 || !IsPlayer(receiver) || m_analysis == nullptr || side > 1)
        return false;
    if (DefenceWord(SideOf(receiver)) != 0 || MoveKindByteIs(receiver, 5))
        return false;
    const std::uint32_t key = FirstMoveKind5(SideOf(receiver));
    if (!IsPlayer(key))
        return false;
    const analyze::SideLists& near = m_analysis->GetPlayerRecord(key);
    if (near.counts[side] == 0)
        return false;
    std::uint32_t marker = near.entries[side][0].player;
    const std::uint32_t keeper = GoalkeeperOf(side);
    const std::uint32_t own = cursor < kNoCursor && m_published != nullptr ? m_published->cursors[cursor].player : kNoPlayer;
    if (marker == keeper && keeper != own)
    {
        marker = near.counts[side] > 1 ? near.entries[side][1].player : kNoPlayer;
        const mr::AnimeInfo* anime = mr::ReadAnime(keeper);
        if (anime != nullptr && (anime->kind == 70 || anime->kind == 71 || anime->subKind[0] == 56))
            return false;
    }
    return IsPlayer(marker) && IsPlayer(own) && marker != own;
}

bool CursorManager::ShortPassCheck(std::uint32_t player, std::uint32_t side) const
{
    const BallTouchRecord& touch = CurrentTouch();
    const std::uint32_t b = TouchPlayer();
    const std::uint32_t c = TouchReceiver();
    if (!IsPlayer(b) || !IsPlayer(c) || !IsPlayer(player) || m_ball == nullptr)
        return true;
    const std::int8_t s = cursor::AttackDirectionOf(side);
    const math::Vector3 bAt = PositionOf(b);
    const math::Vector3 cAt = PositionOf(c);
    const math::Vector3 pAt = PositionOf(player);
    const std::int32_t kind = touch.touchKind;
    if ((kind == 2 || kind == 3) && TopHeight() < 1.8f && (ClassOf(m_ball->position, s) & mr::FieldInfo::kOwnBox) != 0)
    {
        const bool sideways = std::fabs(m_ball->position.z - bAt.z) > 11.5f;
        const bool turned = math::AbsDeltaAngleDeg(FacingOf(b), math::HeadingDegXZ(bAt, m_ball->position)) > 45.0f;
        const bool sameLine =
            math::AbsDeltaAngleDeg(math::HeadingDegXZ(bAt, cAt), math::HeadingDegXZ(bAt, pAt)) < 15.0f;
        const bool close = math::DistanceXZ(cAt, pAt) <= 10.0f || math::DistanceXZ(bAt, pAt) <= 10.0f;
        if (sideways && turned && sameLine && close)
            return false;
    }
    if (kind == 2 && touch.word8 != 10 && math::DistanceXZ(cAt, pAt) <= 8.0f && m_analysis != nullptr)
    {
        const float line = m_analysis->Defence(side).line;
        const float sf = static_cast<float>(s);
        if (sf * (cAt.x - line) < 5.0f && sf * (pAt.x - line) < 5.0f)
            return false;
        if (sf * (cAt.x - line) >= 5.0f && math::DistanceXZ(cAt, pAt) > 3.0f && sf * (cAt.x - pAt.x) < 1.0f)
            return false;
    }
    return true;
}

bool CursorManager::DirectionCheck(std::uint32_t defender, std::uint32_t ballPlayer, std::uint32_t side) const
{
    if (!IsPlayer(defender) || !IsPlayer(ballPlayer) || m_analysis == nullptr)
        return true;
    const float h = ReverseAttackHeadingOf(ballPlayer);
    const float o = m_analysis->GetPairValue(ballPlayer, defender);
    const math::Vector3 uAt = PositionOf(ballPlayer);
    const float r = math::DistanceXZ(uAt, PositionOf(defender));
    const std::uint32_t receiver = TouchReceiver();
    float a = ballPlayer == receiver ? 61.875f : 45.0f;
    float c = 20.0f;
    const BallTouchRecord& touch = CurrentTouch();
    if (m_ball != nullptr && m_record != nullptr && BallTouchRecord::IsKindInKickGroup(touch))
    {
        if (touch.touchKind == 2)
            a = 45.0f;
        const std::uint32_t other = side == 0 ? 1 : 0;
        const std::uint32_t holder = m_ball->contact.holder;
        const math::Vector3 from = IsPlayer(holder) ? PositionOf(holder) : m_ball->position;
        const float e = m_teams[other] != nullptr
                            ? math::AbsDeltaAngleDeg(m_teams[other]->attackReference,
                                                     math::HeadingDegXZ(from, m_ball->further.target))
                            : 0.0f;
        if (e > 120.0f)
        {
            a = 67.5f;
            if (IsPlayer(receiver) &&
                CountOpponentsInRingWrapped(receiver, ReverseAttackHeadingOf(receiver), 135.0f, 11.5f, 0.0f, true, 0.0f) > 0)
                return true;
            c = 25.0f;
        }
        else if (e >= 73.125f && e <= 106.875f && (touch.touchKind == 1 || touch.touchKind == 2))
        {
            if (IsPlayer(receiver) &&
                CountOpponentsInRingWrapped(receiver, ReverseAttackHeadingOf(receiver), 123.75f, 10.0f, 0.0f, true, 0.0f) > 0)
                return true;
            if (touch.touchKind == 1)
                a = 90.0f;
        }
    }
    const std::int8_t s = cursor::AttackDirectionOf(SideOf(ballPlayer));
    const std::uint32_t uClass = ClassOf(uAt, s);
    if ((uClass & mr::FieldInfo::kWideFinal) != 0)
    {
        a = std::max(a, 56.25f);
        c = 32.0f;
    }
    else if ((uClass & mr::FieldInfo::kWide) == 0)
    {
        const float line = m_analysis->Defence(side).line;
        const float sf = static_cast<float>(s);
        if (sf * uAt.x > 0.0f && sf * (uAt.x - line) < 5.0f)
            c = 25.0f;
    }
    return !(r < c && math::AbsDeltaAngleDeg(h, o) < a);
}

bool CursorManager::CrossCheck(std::uint32_t defender, std::uint32_t ballPlayer) const
{
    if (CurrentTouch().touchKind != 7 || !IsPlayer(defender) || !IsPlayer(ballPlayer) || m_record == nullptr)
        return false;
    const math::Vector3 uAt = PositionOf(ballPlayer);
    float limit = 6.0f;
    const std::int8_t s = cursor::AttackDirectionOf(SideOf(defender));
    const float goalLine = -static_cast<float>(s) * cursor::Dimensions().halfLength;
    if (m_ball != nullptr && std::fabs(m_ball->position.x - goalLine) < 10.0f && m_analysis != nullptr)
        limit = 6.0f * (1.0f - 0.5f * math::InverseLerpClamped(m_analysis->ReachValue(ballPlayer), 16.5f, 26.5f));
    if (math::DistanceXZ(PositionOf(defender), uAt) > limit)
        return false;
    for (std::uint32_t n = 1; n <= 9; ++n)
    {
        const BallTouchRecord entry = m_record->GetRecentEventData(n);
        const std::int32_t kind = entry.touchKind;
        if (kind == 1 || kind == 2)
        {
            const std::uint32_t by = PlayerOfTouch(entry);
            return IsPlayer(by) && SideOf(by) != SideOf(ballPlayer);
        }
        if (kind == 7 || kind == 8 || kind == 10 || kind == 15 || kind == 16 || kind == 17)
            return false;
    }
    return false;
}

bool CursorManager::KeepRule(std::uint32_t side, std::uint32_t player)
{
    if (m_info == nullptr || m_info->situation != 1)
    {
        keepLatched = 0;
        return false;
    }
    if (!IsPlayer(player) || m_ball == nullptr || m_record == nullptr || m_analysis == nullptr ||
        !IsPlayer(m_ball->contact.holder))
        return false;
    const BallTouchRecord& touch = CurrentTouch();
    const std::int32_t d = touch.touchKind;
    if (!((d >= 1 && d <= 5) || d == 16))
    {
        keepLatched = 0;
        return false;
    }
    const float top = TopHeight();
    if (keepLatched == 0)
    {
        const bool sub10 = touch.word8 == 10;
        const bool kicked = d == 3 || d == 4 || (d == 2 && top > 1.8f) || (d == 1 && (top > 1.8f || (top > 0.9f && sub10))) ||
                            (d == 5 && top > 1.8f && sub10) || (d == 16 && top > 3.6f);
        if (m_ball->landed == 0 && kicked)
            keepLatched = 1;
        return false;
    }
    if (m_ball->landed == 0)
    {
        if (top <= 0.0f)
            keepLatched = 0;
        return false;
    }
    keepLatched = 0;
    const std::uint32_t c = TouchReceiver();
    const std::uint32_t ballClass = ClassOf(m_ball->position, cursor::AttackDirectionOf(side));
    const float vBall = m_analysis->GetPlayerDistance(player);
    if (!IsPlayer(c))
        return (d == 4 || d == 5) &&
               ((ballClass & (mr::FieldInfo::kOwnBox | mr::FieldInfo::kAttackingBox)) != 0 || vBall > 6.0f);
    if ((ballClass & mr::FieldInfo::kOwnBox) != 0)
        return true;
    const math::Vector3 cAt = PositionOf(c);
    const math::Vector3 vAt = PositionOf(player);
    if (BallRelation(kNoPlayer))
        return m_analysis->GetPlayerDistance(c) >= 3.0f;
    const std::int32_t word = DefenceWord(SideOf(c));
    if ((ballClass & mr::FieldInfo::kWide) != 0 && word == 0)
    {
        const bool away = math::DistanceXZ(cAt, vAt) >= 32.0f ||
                          math::AbsDeltaAngleDeg(math::HeadingDegXZ(cAt, vAt), ReverseAttackHeadingOf(c)) >= 61.875f;
        return away && vBall >= 6.0f;
    }
    if (vBall >= 10.0f)
        return word != 0 || math::DistanceXZ(cAt, vAt) >= 8.0f || std::fabs(vAt.x - cAt.x) >= 5.0f || d != 2;
    return false;
}

bool CursorManager::PassFollow(std::uint32_t side, std::uint32_t cursor)
{
    const bool modeZero = CursorInModeZero(cursor);
    const std::uint32_t p = cursor < kNoCursor && m_published != nullptr ? m_published->cursors[cursor].player : kNoPlayer;
    if (MarkedBallRule(cursor, side))
    {
        holdCurrent = modeZero ? 0 : 1;
        return true;
    }
    if (IsPlayer(p) && m_analysis != nullptr && m_analysis->GetPlayerDistance(p) > 7.5f && BallRelation(kNoPlayer))
    {
        holdCurrent = modeZero ? 0 : 1;
        return true;
    }
    if (InPossession(side) && KeepRule(side, p))
    {
        holdCurrent = modeZero && m_teams[side]->cursorCandidate[SlotOf(p)] != 0 ? 0 : 1;
        return true;
    }
    if (cursor >= kNoCursor || (switchArmed & (1u << cursor)) == 0)
        return false;
    holdCurrent = modeZero ? 0 : 1;
    const BallTouchRecord& touch = CurrentTouch();
    const std::int32_t kind = touch.touchKind;
    const std::uint32_t ballPlayer = BallPlayer();
    Window window;
    if (kind == 4 || kind == 9)
        window = WindowOf(0.25f, 0.5f);
    else if ((kind == 7 && !IsPlayer(ballPlayer)) || (kind >= 10 && kind <= 14))
    {
        if (IsPlayer(p) && m_analysis != nullptr)
        {
            const std::uint32_t first = m_analysis->Ranked(side, 0).player;
            const std::uint32_t q = FirstMoveKind5(side);
            const math::Vector3 ball = m_ball != nullptr ? m_ball->position : math::Vector3();
            const std::uint32_t boxes = mr::FieldInfo::kOwnBox | mr::FieldInfo::kAttackingBox;
            const bool inBox = (ClassOf(PositionOf(p), cursor::AttackDirectionOf(side)) & boxes) != 0;
            if (p == first)
            {
                const std::int32_t anime = AnimeKindOf(p);
                if ((anime == 16 || anime == 83) && modeZero)
                    window = WindowOf(0.35f, 1.25f);
                if (IsPlayer(q) && q != p)
                {
                    const float runThree = 3.0f * GetFramesPerSecond() * 12.9f / 100.0f;
                    if (math::DistanceXZ(PositionOf(q), ball) <= 6.0f ||
                        m_analysis->ReachValue(p) - m_analysis->ReachValue(q) > runThree)
                        window = WindowOf(0.25f, 1.25f);
                }
                if (inBox)
                {
                    bool keep = false;
                    if (kind == 13 && m_record != nullptr)
                        for (std::uint32_t n = 1; n <= 9; ++n)
                        {
                            const BallTouchRecord entry = m_record->GetRecentEventData(n);
                            if ((entry.touchKind == 6 || entry.touchKind == 7) && PlayerOfTouch(entry) == p)
                            {
                                keep = true;
                                break;
                            }
                            if (entry.touchKind != 13)
                                break;
                        }
                    if (!keep)
                        window = WindowOf(0.0f, 1.25f);
                }
            }
            else
            {
                const bool near = math::DistanceXZ(PositionOf(p), ball) <= 6.0f && m_analysis->Ranked(side, 0).value >= 2.0f;
                window = near || !inBox ? WindowOf(0.25f, 1.25f) : WindowOf(0.0f, 1.25f);
            }
        }
    }
    if (window.IsSet())
    {
        if (window.Holds(Elapsed()))
        {
            holdCurrent = 0;
            return true;
        }
        return false;
    }
    // No window: the fallbacks.
    if (m_analysis != nullptr && m_analysis->HasFlag(mr::AnalyzeInfo::kFlagReceiver) && IsPlayer(p))
    {
        const std::uint32_t first = m_analysis->Ranked(side, 0).player;
        const std::uint32_t q = FirstMoveKind5(side);
        const math::Vector3 ball = m_ball != nullptr ? m_ball->position : math::Vector3();
        if ((p != first && m_analysis->GetPlayerDistance(p) >= 6.0f) ||
            (p == first && IsPlayer(q) && q != p && math::DistanceXZ(PositionOf(q), ball) <= 6.0f))
        {
            holdCurrent = 0;
            return true;
        }
    }
    std::uint32_t looked = 2;
    if (kind == 4)
        looked = side;
    else if (kind == 3 && m_ball != nullptr)
    {
        const std::uint32_t other = side == 0 ? 1 : 0;
        if (m_ball->contact.holder == other * 11)
            looked = side;
    }
    if (looked < 2 && IsPlayer(FirstMoveKind5(looked)) && TopHeight() >= 5.0f && m_ball != nullptr &&
        m_ball->velocity.y < FLT_EPSILON)
    {
        holdCurrent = 0;
        return true;
    }
    return false;
}

bool CursorManager::ReceiverRule(std::uint32_t side, std::uint32_t cursor)
{
    (void)side;
    holdCurrent = 1;
    if (cursor >= kNoCursor || (switchArmed & (1u << cursor)) == 0)
        return false;
    const BallTouchRecord& touch = CurrentTouch();
    const std::uint32_t p = m_published != nullptr ? m_published->cursors[cursor].player : kNoPlayer;
    Window window;
    bool strong = true;
    switch (touch.touchKind)
    {
    case 1:
        if (touch.word8 != 10 || m_ball == nullptr)
            return false;
        window = TopHeight() >= 2.5f ? WindowOf(0.35f, 0.6f) : WindowOf(0.25f, 0.5f);
        break;
    case 2:
    case 16:
        if (touch.word7 == 2 && AnimeKindOf(TouchPlayer()) != 27)
            return false;
        if (TopHeight() <= 1.8f)
            return false;
        window = WindowOf(0.25f, 0.5f);
        break;
    case 3:
        window = WindowOf(0.25f, 0.5f);
        strong = ShortPassCheck(p, side);
        break;
    default:
        return false;
    }
    if (!window.Holds(Elapsed()))
        return false;
    holdCurrent = strong ? 0 : 1;
    return true;
}

bool CursorManager::LooseBallRule(std::uint32_t side, std::uint32_t cursor)
{
    const bool modeZero = CursorInModeZero(cursor);
    holdCurrent = modeZero ? 0 : 1;
    const std::uint32_t v = cursor < kNoCursor && m_published != nullptr ? m_published->cursors[cursor].player : kNoPlayer;
    if (KeepRule(side, v) && IsPlayer(v) && m_teams[side]->cursorCandidate[SlotOf(v)] != 0)
        return true;
    if (cursor >= kNoCursor || (switchArmed & (1u << cursor)) == 0)
        return false;
    std::uint32_t u = BallPlayer();
    if (!IsPlayer(u))
        u = TouchReceiver();
    if (modeZero && !DirectionCheck(v, u, side))
        return false;
    bool armed = false;
    if (IsPlayer(u) && IsPlayer(v))
    {
        const math::Vector3 uAt = PositionOf(u);
        const math::Vector3 vAt = PositionOf(v);
        const float d = math::DistanceXZ(uAt, vAt);
        if (d >= 6.0f)
        {
            const float toV = math::HeadingDegXZ(uAt, vAt);
            const float a = math::AbsDeltaAngleDeg(FacingOf(u), toV);
            const mr::PlayerMove* move = mr::ReadMove(u);
            const float m = move != nullptr ? math::AbsDeltaAngleDeg(toV, math::HeadingDegXZ({}, move->velocity)) : 0.0f;
            armed = d >= 11.5f || a >= 115.0f || m >= 115.0f;
            if (d < 11.5f && math::AbsDeltaAngleDeg(FacingOf(u), ReverseAttackHeadingOf(u)) > 115.0f)
                armed = false;
            if (armed && (!modeZero || d < 20.0f))
                holdCurrent = 1;
        }
    }
    const BallTouchRecord& touch = CurrentTouch();
    const std::int32_t kind = touch.touchKind;
    Window window;
    if (kind == 1 || kind == 2 || kind == 3 || kind == 16)
    {
        if (!(touch.word7 == 2 && AnimeKindOf(TouchPlayer()) != 27))
        {
            armed = false;
            const bool box = m_ball != nullptr &&
                             (ClassOf(m_ball->position, cursor::AttackDirectionOf(side)) & mr::FieldInfo::kOwnBox) != 0;
            window = box ? WindowOf(0.125f, 0.5f) : WindowOf(0.25f, 0.5f);
            const std::uint32_t c = TouchReceiver();
            if (modeZero && IsPlayer(v) && IsPlayer(c))
            {
                if (!ShortPassCheck(v, side))
                    holdCurrent = 1;
                else if (math::DistanceXZ(PositionOf(c), PositionOf(v)) >= 6.0f)
                    holdCurrent = 0;
                else if (touch.word8 != 10)
                    holdCurrent = 1;
            }
        }
    }
    else if (kind == 5)
    {
        window = WindowOf(0.25f, 0.5f);
        if (modeZero)
            holdCurrent = 0;
    }
    else if (kind == 7)
    {
        const std::uint32_t ballPlayer = BallPlayer();
        if (IsPlayer(v) && IsPlayer(ballPlayer))
        {
            const math::Vector3 uAt = PositionOf(ballPlayer);
            const float d = math::DistanceXZ(uAt, PositionOf(v));
            const float off = math::AbsDeltaAngleDeg(ReverseAttackHeadingOf(ballPlayer), math::HeadingDegXZ(uAt, PositionOf(v)));
            const std::int8_t s = cursor::AttackDirectionOf(side);
            const bool box = (ClassOf(uAt, s) & mr::FieldInfo::kOwnBox) != 0;
            const bool byLine = m_ball != nullptr && std::fabs(m_ball->position.z) > cursor::Dimensions().halfWidth - 16.5f &&
                                DefenceWord(side) != 2;
            bool strong;
            if (box || byLine)
                strong = d >= 20.0f && (d >= 32.0f || off >= 56.25f);
            else
                strong = d >= 20.0f || AnimeKindOf(v) == 19;
            if (CrossCheck(v, ballPlayer))
                window = WindowOf(0.25f, 0.5f);
            else if (strong)
                window = WindowOf(0.0f, 0.25f);
        }
        if (modeZero)
            holdCurrent = 0;
        if (!window.IsSet())
            return false;
    }
    if (window.IsSet())
    {
        if (window.Holds(Elapsed()))
            return true;
        if (modeZero && holdCurrent == 0)
            holdCurrent = 1;
        return false;
    }
    return armed;
}

std::uint32_t CursorManager::AutomaticRules(TakenMasks& masks, std::uint32_t served)
{
    if (m_published == nullptr || m_info == nullptr)
        return served;
    for (std::uint32_t i = 0; i < 22; ++i)
    {
        const std::uint32_t side = SideOf(i);
        const std::uint32_t k = m_published->FindCursorOfPlayer(i);
        if (k >= kNoCursor || (served & (1u << k)) != 0)
            continue;
        std::uint32_t allowance = 4;
        if (!IsPresent(i))
        {
            const Target replacement = SearchCandidate(masks, i, k, true, false, SearchKindOf(side));
            if (IsPlayer(replacement.player) && TryAssign(masks, replacement.player, k, 2, false, true) < kNoCursor)
            {
                served |= 1u << k;
                continue;
            }
            allowance = 2;
        }
        if ((switchRequest & (1u << k)) != 0 || TicksSinceTouch() < 8)
            continue;
        bool triggeredByPass = false;
        std::uint32_t kind = SearchKindOf(side);
        if (PassFollow(side, k))
        {
            kind = 2;
            triggeredByPass = true;
            allowance = 1;
        }
        else
        {
            if (!InPossession(side))
            {
                if (ReceiverRule(side, k))
                    allowance = 1;
                else if (LooseBallRule(side, k))
                    allowance = 0;
            }
            if (allowance == 4)
                continue;
        }
        const Target target = SearchCandidate(masks, i, k, false, triggeredByPass, kind);
        if (target.cursor < kNoCursor && TryAssign(masks, target.player, k, allowance, false, false) < kNoCursor)
            served |= 1u << k;
    }
    return served;
}
} // namespace match
