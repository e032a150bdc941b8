#include "Game/match/analyze/ChanceLevels.h"

#include "Game/match/analyze/Context.h"
#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/registry/BallInfo.h"
#include "Game/match/registry/FieldInfo.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/OrderInfo.h"
#include "Game/match/registry/RecordInfo.h"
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
namespace mr = registry;

constexpr std::int32_t kBallTouchKind = 6;
constexpr std::int32_t kOutOfPlayKind = 36;

struct Transition
{
    float target;
    std::int32_t ms;
};
// [from][to]; the diagonal is no transition.
constexpr Transition kTransitions[4][4] = {
    {{0.0f, 0}, {20.0f, 1500}, {60.0f, 2000}, {80.0f, 3000}},
    {{0.0f, 4000}, {0.0f, 0}, {60.0f, 2000}, {80.0f, 3000}},
    {{0.0f, 4000}, {20.0f, 3000}, {0.0f, 0}, {80.0f, 3000}},
    {{0.0f, 4000}, {20.0f, 3000}, {60.0f, 2500}, {0.0f, 0}},
};

const mr::PitchDimensions& Pitch(const Context& context)
{
    static const mr::PitchDimensions defaults;
    return context.pitch != nullptr ? *context.pitch : defaults;
}

float FrameRate()
{
    return static_cast<float>(GetLogicFrameRate());
}

bool IsPlayer(std::uint32_t player)
{
    return player <= 21;
}

std::uint32_t SideOfPlayer(std::uint32_t player)
{
    return player > 10 ? 1 : 0;
}

math::Vector3 PositionValueOf(const Context& context, std::uint32_t player)
{
    const mr::PlayerMove* move = context.GetPlayer(player);
    return move != nullptr ? move->position : math::Vector3();
}

float FacingOf(const Context& context, std::uint32_t player)
{
    const mr::PlayerMove* move = context.GetPlayer(player);
    return move != nullptr ? move->heading : 0.0f;
}

float SpeedOf(const Context& context, std::uint32_t player)
{
    const mr::PlayerMove* move = context.GetPlayer(player);
    return move != nullptr ? MovingObject::GetSpeedKmh(*move) : 0.0f;
}

std::int32_t Direction(const Context& context, std::uint32_t side)
{
    const std::int32_t d = context.AttackDirection(side);
    return d < 0 ? -1 : 1;
}

// The heading and distance from the player to the goal his side attacks, from the analysis tables.
float GoalHeading(const mr::AnalyzeInfo& analysis, std::int32_t d, std::uint32_t player)
{
    return analysis.fieldAnalysis.GetOwnReverseAngle(static_cast<std::int8_t>(-d), player);
}

float GoalDistance(const mr::AnalyzeInfo& analysis, std::int32_t d, std::uint32_t player)
{
    return analysis.fieldAnalysis.GetRankedPlayerDistance(-d, player);
}

// This tick's newest ball-touch event, or null.
const mr::RecordEvent* NewestTouchEvent(const Context& context)
{
    if (context.record == nullptr)
        return nullptr;
    const mr::RecordEvent& event = context.record->FindRecentEventOfKind(kBallTouchKind, 0);
    return event.IsEmpty() ? nullptr : &event;
}

BallTouchRecord CurrentTouch(const Context& context)
{
    return context.record != nullptr ? context.record->GetRecentEventData(0) : BallTouchRecord();
}

// The ball keeper's player index; 255 when there is no valid one.
std::uint32_t Keeper(const Context& context, TeamMemberId* id = nullptr)
{
    const TeamMemberId keeper = context.record != nullptr ? context.record->GetRecentEventActor(0) : TeamMemberId{};
    if (id != nullptr)
        *id = keeper;
    if (!keeper.IsValid())
        return 255;
    return mr::MemberToPlayerIndexChecked(context.GetOrder(keeper.side), keeper.side, keeper.member);
}

bool SlotWordSet(const Context& context, std::uint32_t player)
{
    const mr::TeamAIInfo* team = context.GetTeamAI(SideOfPlayer(player));
    return team != nullptr && ai::GetElevenSlotEntry(*team, player % 11) != 0;
}

// Counts the opponents in the shot window; `narrowing`, when given, keeps the holder's narrowing.
std::int32_t CountWindow(const Context& context, const mr::AnalyzeInfo& analysis, std::uint32_t side,
                         std::uint32_t player, const math::Vector3* point, float* narrowing)
{
    if (side > 1 || !IsPlayer(player))
        return 0;
    const mr::PitchDimensions& pitch = Pitch(context);
    const std::int32_t d = Direction(context, side);
    const float g0 = d > 0 ? 90.0f : 270.0f;
    const math::Vector3 from = point != nullptr ? *point : PositionValueOf(context, player);
    float h;
    float distance;
    if (point != nullptr)
    {
        const float goalX = static_cast<float>(d) * pitch.halfLength;
        h = math::AngleOfLine(from.x, from.z, goalX, 0.0f);
        distance = math::DistanceXZ(from, {goalX, 0.0f, 0.0f});
    }
    else
    {
        h = GoalHeading(analysis, d, player);
        distance = GoalDistance(analysis, d, player);
    }
    const float width = 160.0f - 115.0f * std::fabs(g0 - h) / 90.0f;
    const float e = std::fabs(h - FacingOf(context, player));
    float n = 0.0f;
    if (e < 45.0f)
        n = std::min(SpeedOf(context, player), 30.0f) / 30.0f * (e - 45.0f);
    if (narrowing != nullptr)
    {
        *narrowing = e >= 45.0f ? 0.0f : std::min(*narrowing, n);
        n = *narrowing;
    }
    const float half = (width + n) / 2.0f;
    float lower = math::WrapHeading(h - half);
    float upper = math::WrapHeading(h + half);
    const float lambda = point != nullptr ? 0.0f : 20.0f * std::fabs(from.z) / pitch.halfWidth;
    const float lateral = (width - lambda) / 2.0f;
    if ((d > 0 && from.z > 0.0f) || (d < 0 && from.z < 0.0f))
        upper = std::min(upper, math::WrapHeading(h + lateral));
    else
        lower = std::max(lower, math::WrapHeading(h - lateral));
    const float span = math::HeadingDifference(upper, lower);
    std::int32_t count = 0;
    const std::uint32_t other = side == 0 ? 1 : 0;
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        const std::uint32_t i = other * 11 + slot;
        if (!context.IsPresent(i) || !SlotWordSet(context, i))
            continue;
        float heading;
        float away;
        if (point != nullptr)
        {
            const math::Vector3 at = PositionValueOf(context, i);
            heading = math::AngleOfLine(from.x, from.z, at.x, at.z);
            away = math::DistanceXZ(from, at);
        }
        else
        {
            heading = analysis.GetPairValue(player, i);
            away = std::sqrt(analysis.GetPlayerRelation(player, i));
        }
        if (away >= 1.5f * distance)
            continue;
        const float delta = math::HeadingDifference(heading, lower);
        if (delta > 0.0f && delta < span)
            ++count;
    }
    return count;
}

// The other side; 2 stays 2.
std::uint32_t Other(std::uint32_t side)
{
    return side == 0 ? 1 : (side == 1 ? 0 : 2);
}
} // namespace

std::int32_t LevelOf(std::int32_t a, std::int32_t k)
{
    if (k >= 3)
        return a < k ? 0 : (a == k ? 1 : 2);
    if (k == 0)
        return a == 0 ? 1 : 3;
    if (k == 1)
        return a == 0 ? 0 : 3;
    // k == 2
    if (a <= 1)
        return 0;
    return a >= 4 ? 3 : 2;
}

std::int32_t TensionBand(float value)
{
    if (value > 60.0f)
        return 3;
    if (value > 20.0f)
        return 2;
    return value > 0.0f ? 1 : 0;
}

std::int32_t AttackersInZone(const Context& context, const mr::AnalyzeInfo& analysis, std::uint32_t side,
                             std::uint32_t player, const math::Vector3* point)
{
    (void)analysis;
    if (side > 1 || !IsPlayer(player))
        return 0;
    const mr::PitchDimensions& pitch = Pitch(context);
    const float d = static_cast<float>(Direction(context, side));
    const math::Vector3 reference = point != nullptr ? *point : PositionValueOf(context, player);
    math::Vector3 centre{reference.x + 5.0f * d, reference.y, reference.z};
    float width = 35.0f;
    const float e = d * reference.x - (pitch.penaltyAreaLine - 9.0f);
    if (e >= 0.0f)
        width = std::min(35.0f + e, 44.0f);
    if (pitch.halfLength < d * (centre.x + 7.5f * d))
        centre.x = d * pitch.halfLength - 7.5f * d;
    if (pitch.halfWidth < width / 2.0f + std::fabs(centre.z))
        centre.z = std::copysign(pitch.halfWidth - width / 2.0f, centre.z);
    std::int32_t count = 0;
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        const std::uint32_t i = side * 11 + slot;
        if (!context.IsPresent(i))
            continue;
        const math::Vector3 at = PositionValueOf(context, i);
        // The box's edges count as inside.
        if (i == player || (std::fabs(at.x - centre.x) <= 7.5f && std::fabs(at.z - centre.z) <= width / 2.0f))
            ++count;
    }
    return count;
}

std::int32_t DefendersInWindow(const Context& context, const mr::AnalyzeInfo& analysis, std::uint32_t side,
                               std::uint32_t player, const math::Vector3* point)
{
    return CountWindow(context, analysis, side, player, point, nullptr);
}

std::int32_t EvaluateHolder(const Context& context, mr::AnalyzeInfo& analysis)
{
    HolderEvaluation& holder = analysis.holder;
    TeamMemberId keeper;
    std::uint32_t player = Keeper(context, &keeper);
    const std::int32_t attacking = analysis.Values().attackingSide;
    if (!keeper.IsValid())
        if (const mr::RecordEvent* newest = NewestTouchEvent(context))
        {
            const BallTouchRecord touch = newest->GetTouch();
            const std::int32_t k = touch.touchKind;
            if ((k == 1 || k == 2 || k == 3 || k == 5 || k == 16) && touch.side == attacking && touch.member >= 0)
            {
                keeper = {static_cast<std::uint32_t>(touch.side), static_cast<std::uint32_t>(touch.member)};
                player = keeper.IsValid() ? mr::MemberToPlayerIndexChecked(context.GetOrder(keeper.side), keeper.side,
                                                                           keeper.member)
                                          : 255;
            }
        }
    if (context.state != 1 || !keeper.IsValid() || !IsPlayer(player))
    {
        holder.Invalidate();
        return 0;
    }
    holder.zoneCount = AttackersInZone(context, analysis, keeper.side, player, nullptr);
    holder.windowCount = CountWindow(context, analysis, keeper.side, player, nullptr, &holder.narrowing);
    holder.valid = 1;
    holder.side = static_cast<std::int32_t>(keeper.side);
    holder.tick = static_cast<std::int32_t>(context.tick);
    return holder.windowCount;
}

std::int32_t ChanceLevel(const Context& context, const mr::AnalyzeInfo& analysis)
{
    const mr::AnalysisValues& values = analysis.Values();
    if (values.forcing != 0)
        return 3;
    if (analysis.holder.valid != 0 && analysis.holder.side == values.attackingSide)
        return LevelOf(analysis.holder.zoneCount, analysis.holder.windowCount);
    if (context.state != 1)
        return 0;
    if (values.attackingSide < 0 || values.attackingSide > 1)
        return 4;
    return analysis.chance.Entry(static_cast<std::uint32_t>(values.attackingSide)).level;
}

void UpdateChanceRecord(const Context& context, mr::AnalyzeInfo& analysis)
{
    const mr::AnalysisValues& values = analysis.Values();
    const std::uint32_t s = values.attackingSide >= 0 && values.attackingSide <= 1
                                ? static_cast<std::uint32_t>(values.attackingSide)
                                : 2;
    const std::int32_t level = ChanceLevel(context, analysis);
    // With no attacking side there is no entry for the old level; the stored one is then 0.
    const std::int32_t old = s < 2 ? analysis.chance.Entry(s).level : 0;
    if (s < 2 && level != 4)
    {
        ChanceEntry& entry = analysis.chance.Entry(s);
        entry.level = level;
        entry.peakLevel = std::max(entry.peakLevel, level);
    }
    const mr::RecordEvent* newest = NewestTouchEvent(context);
    if (newest != nullptr && newest->GetTouch().touchKind == 5 && s < 2)
        analysis.chance.Entry(s).levelHold = analysis.chance.Entry(s).level;
    const std::uint32_t r = values.eventReportSide >= 0 && values.eventReportSide <= 1
                                ? static_cast<std::uint32_t>(values.eventReportSide)
                                : 2;
    if (values.eventReport != 0 && r < 2)
        analysis.chance.Entry(r).previousLevel = context.state == 1 ? analysis.chance.Entry(r).level : old;
    if (s < 2)
        analysis.chance.Entry(Other(s)).level = 0;
    std::uint32_t cleared = 2;
    if (values.eventReport != 0)
        cleared = Other(r);
    else if ((values.eventMask & 0x4u) != 0)
        cleared = context.eventSide;
    if (cleared < 2)
    {
        ChanceEntry& entry = analysis.chance.Entry(cleared);
        entry.peakLevel = 0;
        entry.previousLevel = 0;
        entry.levelHold = 0;
    }
}

void EvaluateFlags(const Context& context, mr::AnalyzeInfo& analysis)
{
    TensionRecord& tension = analysis.Tension();
    TensionRecord::Flags& flags = tension.flags;
    const mr::AnalysisValues& values = analysis.Values();
    const std::int32_t s = values.attackingSide;
    const bool sideValid = s == 0 || s == 1;
    const mr::RecordEvent* newest = NewestTouchEvent(context);
    const BallTouchRecord current = CurrentTouch(context);
    const mr::PitchDimensions& pitch = Pitch(context);
    flags.mark = flags.kind3 = flags.behind = flags.run = flags.wide = 0;
    if (context.state != 1 || newest == nullptr)
        flags.goalPoint = flags.goalPointDue = flags.holder = 0;
    if (sideValid && newest != nullptr)
    {
        const BallTouchRecord touch = newest->GetTouch();
        if (touch.touchKind == 5 && touch.word7 != 6)
        {
            flags.goalPoint = 1;
            flags.goalPointDue = values.goalPointTicks < 1 ? 1 : 0;
        }
        if (touch.touchKind == 2 || (touch.touchKind == 3 && touch.word14 != 2 && touch.word14 != 3))
            flags.holder = 1;
    }
    if (analysis.HasFlag(mr::AnalyzeInfo::kFlagMark) && static_cast<std::int32_t>(values.markedPlayer) == current.word4)
        flags.mark = 1;
    if (current.touchKind == 3 && (current.word14 == 2 || current.word14 == 3) && values.touchValue > 1.15f)
        flags.kind3 = 1;
    if (sideValid && current.touchKind == 1 && context.ball != nullptr)
    {
        const float d = static_cast<float>(Direction(context, static_cast<std::uint32_t>(s)));
        const float p = d * context.ball->position.x;
        const float touchX = math::Vector3FromFixed(current.firstPosition).x;
        if (p < pitch.penaltyAreaLine - 5.0f && p - d * touchX < -5.0f)
            flags.behind = 1;
    }
    flags.receiver = analysis.HasFlag(mr::AnalyzeInfo::kFlagReceiver) ? 1 : 0;
    TeamMemberId keeperId;
    const std::uint32_t keeper = Keeper(context, &keeperId);
    flags.support = BallTouchRecord::IsKindInFreeGroup(current, true, nullptr) && !keeperId.IsValid() ? 1 : 0;

    // The run test follows the other side's run float while a keeper carries the ball.
    if (keeperId.IsValid() && IsPlayer(keeper) && sideValid)
    {
        const std::uint32_t side = static_cast<std::uint32_t>(s);
        const float r = analysis.conceptData.counters.sideFloats[Other(side)].values[0];
        const std::int32_t d = Direction(context, side);
        const float df = static_cast<float>(d);
        const float rate = FrameRate();
        float g = 3.0f * rate;
        const float k = df * values.runStartX;
        const float lr = pitch.penaltyAreaLine - 5.0f;
        if (k > 0.0f && k < lr)
            g = std::trunc(rate * ((1.0f - k / lr) * 2.0f + 1.0f));
        if (values.run != 0 && std::fabs(GoalHeading(analysis, d, keeper) - FacingOf(context, keeper)) < 60.0f &&
            SpeedOf(context, keeper) >= 9.0f &&
            static_cast<float>(static_cast<std::int32_t>(context.tick) - values.runStartTick) > g &&
            df * r - df * tension.runReference > 0.0f)
            flags.run = 1;
        tension.runReference = r;
    }
    if (context.ball != nullptr && std::fabs(context.ball->position.z) > pitch.penaltyAreaHalfWidth && keeperId.IsValid())
        flags.wide = 1;
}

void EvaluateLevels(const Context& context, mr::AnalyzeInfo& analysis)
{
    TensionRecord& tension = analysis.Tension();
    const TensionRecord::Flags& flags = tension.flags;
    const mr::AnalysisValues& values = analysis.Values();
    const std::int32_t s = values.attackingSide;
    const bool sideValid = s == 0 || s == 1;
    const std::uint32_t o = sideValid ? Other(static_cast<std::uint32_t>(s)) : 2;
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        tension.levelBefore[side] = tension.levelNow[side];
        tension.levelNow[side] = analysis.chance.Entry(side).level;
    }
    TeamMemberId keeperId;
    const std::uint32_t keeper = Keeper(context, &keeperId);
    if (keeperId.IsValid() && sideValid && keeperId.side != static_cast<std::uint32_t>(s))
        tension.levelNow[s] = 0;
    const BallTouchRecord current = CurrentTouch(context);
    if (sideValid && current.touchKind == 4 && current.side == static_cast<std::int32_t>(o))
    {
        tension.levelNow[s] = 0;
        return;
    }
    if (flags.goalPoint != 0 && (current.side == 0 || current.side == 1))
    {
        tension.levelNow[current.side] = flags.goalPointDue != 0 ? 0 : 3;
        return;
    }
    if (sideValid && (flags.mark != 0 || flags.behind != 0 || flags.kind3 != 0))
    {
        tension.levelNow[s] = 0;
        return;
    }
    if (flags.holder != 0)
    {
        if (context.ball != nullptr && math::DistanceXZ(context.ball->position, context.ball->topPoint) > 55.0f)
            return;
        std::int32_t c = values.holderCount;
        const std::uint32_t second = values.secondPlayer;
        const std::uint32_t h = values.holder;
        if (IsPlayer(h) && IsPlayer(second))
        {
            const mr::TeamAIInfo* team = context.GetTeamAI(Other(SideOfPlayer(h)));
            if (team != nullptr && ai::GetElevenSlotEntry(*team, second % 11) == 0)
                c += 2;
        }
        if (!IsPlayer(h) || c < 4)
            return;
        const math::Vector3 at = PositionValueOf(context, h);
        const std::uint32_t side = sideValid ? static_cast<std::uint32_t>(s) : SideOfPlayer(h);
        tension.levelNow[SideOfPlayer(h)] =
            LevelOf(AttackersInZone(context, analysis, side, h, &at), DefendersInWindow(context, analysis, side, h, &at));
        return;
    }
    const math::Vector3 ball = context.ball != nullptr ? context.ball->position : math::Vector3();
    if (flags.receiver != 0 || flags.support != 0)
    {
        const bool support = flags.receiver == 0;
        for (std::uint32_t i = 0; i < 2; ++i)
        {
            const std::uint32_t q = values.receivers[i];
            const bool counted = support ? values.attackingCount[i] > 4 : values.attackingCount[i] >= 4;
            if (counted && IsPlayer(q))
            {
                const math::Vector3 at = PositionValueOf(context, q);
                const std::int32_t k = (DefendersInWindow(context, analysis, i, q, &ball) +
                                        DefendersInWindow(context, analysis, i, q, &at)) /
                                       2;
                tension.levelNow[i] = LevelOf(AttackersInZone(context, analysis, i, q, &ball), k);
            }
            else if (!support)
                tension.levelNow[i] = 0;
        }
        return;
    }
    if (values.level2Event != 0)
    {
        const std::int32_t l = values.level2Side;
        if (l >= 0 && l <= 1)
        {
            const mr::TeamAIInfo* team = context.GetTeamAI(static_cast<std::uint32_t>(l));
            if (!(team != nullptr && team->teamFlags[0] != 0) && tension.levelNow[l] != 3)
                tension.levelNow[l] = 2;
        }
        return;
    }
    if (flags.run != 0 && sideValid && tension.levelNow[s] == 0)
    {
        tension.levelNow[s] = 1;
        return;
    }
    if (flags.wide != 0 && sideValid)
    {
        if (values.markByte != 0)
            return;
        if (IsPlayer(keeper))
        {
            const float goal = GoalHeading(analysis, Direction(context, static_cast<std::uint32_t>(s)), keeper);
            const float travel = context.ball != nullptr ? context.ball->GetTravelHeading() : 0.0f;
            if (SpeedOf(context, keeper) >= 15.0f && std::fabs(goal - FacingOf(context, keeper)) < 25.0f &&
                std::fabs(goal - travel) < 25.0f)
                return;
        }
        if (tension.levelNow[s] == 2)
            tension.levelNow[s] = 1;
        else if (tension.levelNow[s] == 3)
            tension.levelNow[s] = 2;
    }
}

void StartTransition(mr::AnalyzeInfo& analysis, std::uint32_t side, float scale)
{
    TensionRecord& tension = analysis.Tension();
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        if ((side < 2 && i != side) || side > 2)
            continue;
        const std::int32_t now = tension.levelNow[i];
        const std::int32_t before = tension.levelBefore[i];
        if (now == before || now < 0 || now > 3 || before < 0 || before > 3)
            continue;
        const Transition& change = kTransitions[before][now];
        tension.target[i] = change.target;
        const float ms = std::trunc(static_cast<float>(change.ms) * scale);
        tension.ticksLeft[i] = std::max(1, static_cast<std::int32_t>(FrameRate() / 1000.0f * ms));
        tension.mode[i] = 0;
        tension.step[i] = (tension.target[i] - tension.value[i]) / static_cast<float>(tension.ticksLeft[i]);
    }
}

void ChooseCurve(const Context& context, mr::AnalyzeInfo& analysis)
{
    TensionRecord& tension = analysis.Tension();
    const TensionRecord::Flags& flags = tension.flags;
    const mr::AnalysisValues& values = analysis.Values();
    std::uint32_t k4 = 10;
    std::uint32_t k1 = 8;
    if (context.state == 2 && context.record != nullptr)
    {
        const mr::RecordEvent& out = context.record->GetLatestEventOfKind(kOutOfPlayKind);
        if (out.kind == kOutOfPlayKind)
        {
            k4 = out.data[4];
            k1 = out.data[1];
        }
    }
    const mr::RecordEvent* newest = NewestTouchEvent(context);
    if (newest != nullptr && flags.goalPoint != 0)
    {
        const BallTouchRecord touch = newest->GetTouch();
        if (touch.side != 0 && touch.side != 1)
            return;
        const std::uint32_t m = static_cast<std::uint32_t>(touch.side);
        float n = static_cast<float>(values.goalPointTicks);
        float w = 0.0f;
        if (flags.goalPointDue != 0)
            n = 1.0f;
        else
        {
            const mr::PitchDimensions& pitch = Pitch(context);
            const math::Vector3& point = values.goalPoint;
            const float dy = std::max(0.0f, point.y - pitch.crossbarHeight);
            const float dz = std::max(0.0f, std::fabs(point.z) - pitch.goalHalfWidth);
            w = 100.0f - (dy + dz) * (dy + dz);
            if (w < 0.0f || point == math::Vector3())
                w = 0.0f;
        }
        const float value = tension.value[m];
        tension.ticksLeft[m] = static_cast<std::int32_t>(n);
        tension.target[m] = w;
        if (w > value)
        {
            tension.mode[m] = 1;
            tension.a[m] = (w - value) / (n * n);
            tension.b[m] = value;
            tension.t[m] = 0.0f;
            tension.step[m] = 0.0f;
        }
        else
        {
            tension.mode[m] = 0;
            tension.step[m] = (w - value) / n;
            if (tension.step[m] < -0.5f)
            {
                tension.step[m] = -0.5f;
                tension.ticksLeft[m] = static_cast<std::int32_t>(2.0f * (value - w));
            }
        }
        StartTransition(analysis, Other(m), 1.0f);
        return;
    }
    if (flags.holder != 0)
    {
        const std::uint32_t holder = values.holder;
        const std::uint32_t h = SideOfPlayer(holder);
        if (IsPlayer(holder) && tension.levelBefore[h] < tension.levelNow[h])
        {
            const mr::PitchDimensions& pitch = Pitch(context);
            const math::Vector3 ball = context.ball != nullptr ? context.ball->position : math::Vector3();
            const float goalX = static_cast<float>(Direction(context, h)) * pitch.halfLength;
            const float travel = context.ball != nullptr ? context.ball->GetTravelHeading() : 0.0f;
            const float f =
                std::clamp(1.0f - std::fabs(math::AngleOfLine(ball.x, ball.z, goalX, 0.0f) - travel) / 90.0f, 0.1f, 1.0f);
            const std::int32_t now = tension.levelNow[h];
            const float target = now == 1 ? 20.0f : (now == 2 ? 60.0f : (now == 3 ? 80.0f : 0.0f));
            if (target > tension.value[h])
            {
                tension.target[h] = target;
                tension.step[h] = f;
                tension.ticksLeft[h] = static_cast<std::int32_t>((target - tension.value[h]) / f);
            }
            else
            {
                tension.target[h] = tension.value[h];
                tension.step[h] = 0.0f;
                tension.ticksLeft[h] = 0;
            }
            tension.mode[h] = 0;
            StartTransition(analysis, Other(h), 1.0f);
        }
        else
            StartTransition(analysis, 2, 1.0f);
        return;
    }
    float scale = 1.0f;
    const BallTouchRecord current = CurrentTouch(context);
    if (k4 == 3 || (k4 == 4 && k1 == 3 && current.touchKind == 5))
        scale = 1.5f;
    else
    {
        const std::int32_t s = values.attackingSide;
        if (flags.run != 0 && (s == 0 || s == 1) && analysis.chance.Entry(static_cast<std::uint32_t>(s)).level == 0)
        {
            // The run-up curve.
            const std::uint32_t side = static_cast<std::uint32_t>(s);
            const std::uint32_t keeper = Keeper(context);
            const float x = static_cast<float>(Direction(context, side)) * PositionValueOf(context, keeper).x;
            const float lr = Pitch(context).penaltyAreaLine - 5.0f;
            const float target = x > 0.0f && x < lr ? 20.0f + 20.0f * x / lr : (x >= lr ? 40.0f : 20.0f);
            tension.mode[side] = 0;
            tension.target[side] = target;
            tension.step[side] = 0.3f;
            tension.ticksLeft[side] = static_cast<std::int32_t>((target - tension.value[side]) / 0.3f);
            StartTransition(analysis, Other(side), 1.0f);
            return;
        }
    }
    StartTransition(analysis, 2, scale);
}

void AdvanceCurves(mr::AnalyzeInfo& analysis)
{
    TensionRecord& tension = analysis.Tension();
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        tension.previousValue[i] = tension.value[i];
        if (tension.mode[i] == 0)
        {
            if (tension.ticksLeft[i] > 0)
            {
                --tension.ticksLeft[i];
                tension.value[i] += tension.step[i];
            }
            else
                tension.value[i] = tension.target[i];
        }
        else if (tension.mode[i] == 1)
        {
            if (tension.ticksLeft[i] > 0)
            {
                --tension.ticksLeft[i];
                tension.t[i] += 1.0f;
                tension.value[i] = tension.a[i] * tension.t[i] * tension.t[i] + tension.b[i];
            }
            else
                tension.value[i] = tension.target[i];
        }
    }
}

void UpdateDurations(mr::AnalyzeInfo& analysis)
{
    TensionRecord& tension = analysis.Tension();
    const TensionRecord::Flags& flags = tension.flags;
    if (flags.goalPoint != 0)
    {
        for (TensionRecord::Duration& duration : tension.durations)
            duration = {2, 0, 0, 0};
        return;
    }
    const std::uint8_t markByte = analysis.Values().markByte;
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        TensionRecord::Duration& duration = tension.durations[i];
        const std::int32_t now = tension.levelNow[i];
        const std::int32_t before = tension.levelBefore[i];
        if (before < now)
        {
            duration.fallTicks = 0;
            if (duration.peakLevel < now)
            {
                if (duration.ticks == 20)
                    duration.ticks = 10;
                else if (duration.ticks > 20)
                    duration.ticks = 0;
                duration.state = flags.receiver != 0 || flags.support != 0 ? 0 : 1;
            }
            duration.peakLevel = now;
        }
        else if (now < before)
        {
            duration.fallTicks = 1;
            if (duration.ticks == 20)
                duration.ticks = 21;
        }
        if (duration.fallTicks > 0)
            ++duration.fallTicks;
        else
            ++duration.ticks;
        if (markByte == 1)
        {
            if (duration.ticks > 20 && duration.state == 1 && duration.fallTicks == 0)
                duration.ticks = 20;
            duration.state = 0;
        }
        if (duration.fallTicks > 29 && tension.value[i] < tension.previousValue[i])
            duration = {2, 0, 0, 0};
    }
}

void Report(const Context& context, mr::AnalyzeInfo& analysis)
{
    TensionRecord& tension = analysis.Tension();
    const TensionRecord::Flags& flags = tension.flags;
    const mr::AnalysisValues& values = analysis.Values();
    for (TensionRecord::Report& report : tension.reports)
        report = {2, 0, 0};
    if (flags.goalPointDue == 0 && flags.mark == 0 && flags.kind3 == 0)
        tension.reportCounter = 0;
    auto reportSide = [&tension](std::int32_t side, std::int32_t kind)
    {
        if (side == 0 || side == 1)
            tension.reports[side] = {kind, TensionBand(tension.value[side]), 1};
    };
    if (values.eventReport != 0 && (values.maskB & 0x200u) == 0 && (values.maskA & 0x10u) == 0)
        reportSide(values.eventReportSide, (values.maskB & 0x4u) != 0 || (values.maskA & 0x2u) != 0 ? 1 : 0);
    if (flags.goalPointDue != 0 && ++tension.reportCounter == 5)
        reportSide(CurrentTouch(context).side, 1);
    if ((flags.mark != 0 || flags.kind3 != 0) && ++tension.reportCounter == 5)
        reportSide(values.attackingSide, 1);
}

void EvaluateTick(const Context& context, mr::AnalyzeInfo& analysis)
{
    EvaluateFlags(context, analysis);
    EvaluateLevels(context, analysis);
    ChooseCurve(context, analysis);
    AdvanceCurves(analysis);
    UpdateDurations(analysis);
    Report(context, analysis);
}
} // namespace analyze
} // namespace match
