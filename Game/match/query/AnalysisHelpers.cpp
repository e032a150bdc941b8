#include "Game/match/query/AnalysisHelpers.h"

#include "Game/match/constant/ConstantData.h"
#include "Game/match/constant/ConstantManager.h"
#include "Game/match/query/SpatialQueries.h"
#include "Game/match/query/TeamQueries.h"
#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/registry/BallInfo.h"
#include "Game/match/registry/BlockReads.h"
#include "Game/match/registry/FieldInfo.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/MatchInfo.h"
#include "Game/match/registry/OrderInfo.h"
#include "Game/match/registry/RecordInfo.h"
#include "Game/match/registry/TeamAIInfo.h"
#include "Game/seam/TeamAI.h"

#include <algorithm>
#include <cmath>

namespace match
{
namespace
{
namespace mr = registry;

std::int8_t DirectionOf(std::uint32_t side)
{
    const mr::TeamAIInfo* team = mr::ReadTeamAI(side);
    return team != nullptr ? team->attackDirection : static_cast<std::int8_t>(side == 0 ? 1 : -1);
}
} // namespace

const mr::AnalyzeInfo* ReadAnalysis()
{
    mr::RefTable* table = mr::Table();
    return table != nullptr ? table->analyze.Get() : nullptr;
}

float ReverseHeadingOf(std::uint32_t player)
{
    const mr::AnalyzeInfo* analysis = ReadAnalysis();
    return analysis != nullptr && player <= 21 ? analysis->GetReverseHeading(player) : 0.0f;
}

float PlayerPairValue(std::uint32_t a, std::uint32_t b)
{
    const mr::AnalyzeInfo* analysis = ReadAnalysis();
    return analysis != nullptr && a <= 21 && b <= 21 ? analysis->GetPairValue(a, b) : 0.0f;
}

float PlayerPairDistance(std::uint32_t a, std::uint32_t b)
{
    const mr::AnalyzeInfo* analysis = ReadAnalysis();
    return analysis != nullptr && a <= 21 && b <= 21 ? std::sqrt(analysis->GetPlayerRelation(a, b)) : 0.0f;
}

float DirectionalHeadingOf(std::uint32_t side, std::uint32_t player)
{
    const mr::AnalyzeInfo* analysis = ReadAnalysis();
    if (analysis == nullptr || player > 21)
        return 0.0f;
    return analysis->fieldAnalysis.GetOwnReverseAngle(DirectionOf(side), player);
}

float DirectionalDistanceOf(std::uint32_t side, std::uint32_t player)
{
    const mr::AnalyzeInfo* analysis = ReadAnalysis();
    if (analysis == nullptr || player > 21)
        return 0.0f;
    return analysis->fieldAnalysis.GetRankedPlayerDistance(DirectionOf(side), player);
}

std::uint32_t NearestLineOfPlayer(const ai::Context& context, std::uint32_t player)
{
    math::Vector3 at;
    if (!mr::ReadPlayerPosition(player, at))
        return 0;
    const std::uint32_t side = mr::SideOfPlayer(player);
    const float toA = std::min(std::fabs(at.x - context.Line(side, 1)), 200.0f);
    const float toB = std::fabs(at.x - context.Line(side, 2));
    const float toC = std::fabs(at.x - context.Line(side, 3));
    if (toC < std::min(toA, toB))
        return 2;
    return toB < toA ? 1 : 0;
}

std::int32_t SideOfBallZ(const math::Vector3& point)
{
    const mr::BallInfo* ball = mr::ReadBallInfo();
    return ball != nullptr && ball->position.z < point.z ? -1 : 1;
}

std::int32_t TicksSinceBallContact(const mr::MatchInfo& info, const mr::RecordInfo& record, std::uint32_t holder)
{
    const BallTouchRecord& touch = record.currentTouch;
    if (holder <= 21 || touch.touchKind == 6 || touch.touchKind == 7)
        return record.GetRecentEventValue(0);
    return static_cast<std::int32_t>(info.tick) - touch.word4;
}

std::int32_t TicksSinceContactOfHolder(const ai::Context& context)
{
    (void)context;
    const mr::MatchInfo* info = mr::ReadMatchInfo();
    const mr::RecordInfo* record = mr::ReadRecordInfo();
    if (info == nullptr || record == nullptr)
        return 0;
    const TeamMemberId keeper = record->GetRecentEventActor(0);
    const std::uint32_t holder = keeper.IsValid() ? mr::PlayerIndexOfMember(keeper.side, keeper.member) : 255;
    return TicksSinceBallContact(*info, *record, holder);
}

std::uint8_t IsKeeperHolderFlag(const mr::RecordInfo& record, std::uint32_t player)
{
    const TeamMemberId keeper = record.GetRecentEventActor(0);
    if (!keeper.IsValid())
        return 0;
    const std::uint32_t holder = mr::PlayerIndexOfMember(keeper.side, keeper.member);
    const mr::MatchInfo* info = mr::ReadMatchInfo();
    const mr::TeamAIInfo* team = mr::ReadTeamAI(keeper.side);
    const mr::BallInfo* ball = mr::ReadBallInfo();
    if (holder > 21 || info == nullptr || !info->IsPlayerActive(holder) || team == nullptr || ball == nullptr ||
        team->analysis.roles[holder % 11] != 0)
        return 0;
    return player > 21 || player == holder ? ball->GetStatusByte() : 0;
}

void CountTouchKinds(TouchKindCounts& counts, std::int32_t kind, bool flag)
{
    ++counts.total;
    ++counts.secondTotal;
    if (kind >= 1 && kind <= 3)
        ++counts.kinds[kind - 1];
    if (kind == 3 && flag)
        ++counts.flagged;
}

std::uint32_t TurnClassOf(std::uint32_t player, float heading)
{
    const mr::PlayerMove* move = player <= 21 ? mr::ReadMove(player) : nullptr;
    const float b = math::DeltaAngleDeg(move != nullptr ? move->heading : 0.0f, heading);
    if (b > 0.0f)
        return b < 15.0f ? 11 : (b < 60.0f ? 12 : 13);
    return b > -15.0f ? 8 : (b > -60.0f ? 9 : 10);
}

std::uint32_t PressureCounts(std::uint32_t player, std::uint32_t kind, float n)
{
    math::Vector3 at;
    if (player > 21 || !mr::ReadPlayerPosition(player, at))
        return 0;
    const std::uint32_t side = mr::SideOfPlayer(player);
    const std::uint32_t opposing = side == 0 ? 1 : 0;
    // The heading and distance towards the goal the player attacks (the opposing side's table).
    const float heading = DirectionalHeadingOf(opposing, player);
    const float distance = DirectionalDistanceOf(opposing, player);
    std::uint32_t counts[2] = {};
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        if (kind == 1)
            counts[i] = CountInSectorWrapped(i, at, heading, 120.0f, distance, n, true);
        else if (kind == 3)
            counts[i] = CountInSectorWrapped(i, at, heading, 120.0f, 4.0f, n, true);
        else if (kind == 2)
        {
            const float goalX = static_cast<float>(DirectionOf(side)) * mr::PitchDimensions().halfLength;
            const float width = 2.0f * math::AbsDeltaAngleDeg(heading, math::HeadingDegXZ(at, {goalX, 0.0f, at.z}));
            counts[i] = CountInSectorWrapped(i, at, heading, width, distance, n, true);
        }
        else
        {
            const mr::TeamAIInfo* team = mr::ReadTeamAI(side);
            const float reference = team != nullptr ? team->attackReference : 90.0f;
            counts[i] = CountInSectorWrapped(i, at, reference, 180.0f, 1000.0f, 0.0f, n != 0.0f);
        }
    }
    return (std::min(counts[side], 15u) << 4) | std::min(counts[opposing], 15u);
}

std::uint32_t PressureRatio(std::uint32_t player, std::uint32_t kind, float n)
{
    const std::uint32_t counts = PressureCounts(player, kind, n);
    const std::uint32_t own = counts >> 4;
    const std::uint32_t other = counts & 0xFu;
    return other == 0 ? own * 100 : own / other;
}

bool IsLineCountBalanced(std::uint32_t ahead, std::uint32_t behind, std::uint32_t maximum, bool allowEqual)
{
    return ahead <= maximum && ahead >= behind && (allowEqual || ahead != behind);
}

void CopyPair(std::int32_t (&destination)[2], const std::int32_t (&source)[2])
{
    destination[0] = source[0];
    destination[1] = source[1];
}

void MatchSettings::Reset()
{
    *this = MatchSettings(ZeroTag{});
    firstWord = 27u << 24;
    fifty = 50;
    twentyFour = 24.0f;
    fiftyF = 50.0f;
    shortA = 1u << 8;
    wordC = 7u << 24;
    shortD = static_cast<std::uint16_t>(3u | (23u << 8));
    byteE = 29;
    for (std::int32_t& value : ones)
        value = 1;
    one = 1;
    floatsA[0] = floatsA[1] = 1.0f;
    floatsB[0] = 10.0f;
    floatsB[1] = floatsB[2] = 1.0f;
    wordF = 1u << 16;
    settingA = settingB = 1;
}
} // namespace match

namespace match
{
namespace
{
namespace mr = registry;

float KmhOfTick(const math::Vector3& perTick)
{
    return math::Length3(perTick) * GetFramesPerSecond() * 3.6f;
}

// The loose-ball test of a ball rolling towards the goal the toucher attacks: slow enough that it
// will not get there before the wait runs out.
bool IsStrandedBeforeGoal(const mr::BallInfo& ball, const BallTouchRecord& touch, std::int32_t ticks)
{
    const mr::FieldInfo* field = mr::ReadFieldInfo();
    const math::Vector3& target = ball.further.target;
    if (field == nullptr || (touch.side != 0 && touch.side != 1) || target.y < 0.0f)
        return false;
    const mr::PitchDimensions& pitch = field->dimensions;
    if (!(std::fabs(target.x) < pitch.halfLength && std::fabs(target.z) < pitch.halfWidth))
        return false;
    const float goalX = static_cast<float>(DirectionOf(static_cast<std::uint32_t>(touch.side))) * pitch.halfLength;
    const float m = std::sqrt((target.x - goalX) * (target.x - goalX) + target.z * target.z);
    const float d = pitch.halfLength - pitch.penaltyMark;
    const float o = d / 2.0f;
    if (!(m > o))
        return false;
    const float wait = (math::LinearStep(m, o, d) / 2.0f + 0.5f) * GetFramesPerSecond();
    const std::uint32_t step = ball.validSteps > 0 ? static_cast<std::uint32_t>(ball.validSteps) : 0u;
    return static_cast<float>(ticks) > wait && KmhOfTick(ball.GetStepVelocity(step)) < 45.0f;
}
} // namespace

std::int32_t ClassifyCurrentTouch(const ai::Context& context)
{
    (void)context;
    const mr::RecordInfo* record = mr::ReadRecordInfo();
    const mr::MatchInfo* info = mr::ReadMatchInfo();
    const mr::BallInfo* ball = mr::ReadBallInfo();
    if (record == nullptr)
        return 0;
    const BallTouchRecord& touch = record->currentTouch;
    const std::int32_t k = touch.touchKind;
    if (k != 5 || info == nullptr || ball == nullptr)
        return k;
    const float kmh = std::sqrt(ball->velocity.x * ball->velocity.x + ball->velocity.z * ball->velocity.z) * 3.6f;
    const std::int32_t ticks = static_cast<std::int32_t>(info->tick) - touch.word4;
    std::uint32_t words[BallTouchRecord::kWords];
    touch.ToWords(words);
    const float rate = GetFramesPerSecond();
    if (((words[12] & 0x200u) == 0 && static_cast<float>(ticks) > rate / 2.0f && kmh < 25.0f) ||
        (ball->landed != 0 && static_cast<float>(ticks) > rate && kmh < 45.0f))
        return 13;
    return IsStrandedBeforeGoal(*ball, touch, ticks) ? 13 : k;
}

std::uint32_t PairTableValue(const ai::Context& context, std::uint32_t side, std::uint32_t player, std::uint32_t slot)
{
    const ai::Context::PairEntry& entry = context.pairTable[player <= 21 ? player : 0];
    return side <= 1 && slot <= 10 ? entry.pairs[slot][side] : entry.pairs[0][0];
}

float DistanceToPairedPlayer(const ai::Context& context, std::uint32_t side, std::uint32_t player)
{
    if (player > 21)
        return 0.0f;
    const std::uint32_t paired = context.pairTable[player].paired[side <= 1 ? side : 0];
    return paired > 21 ? -1.0f : PlayerPairDistance(player, paired);
}

bool IsAnalysisEventActive(const ai::Context& context, std::uint32_t kind)
{
    const ai::Context::PredictedEvent& event = context.predictedEvent;
    return event.active && (event.flags & 0x10u) == 0 && (kind == 0 || event.kind == kind);
}

bool SecondsUntilAnalysisEvent(const ai::Context& context, float& seconds)
{
    const mr::MatchInfo* info = mr::ReadMatchInfo();
    if (!context.predictedEvent.active || info == nullptr)
        return false;
    const std::int64_t ahead = static_cast<std::int64_t>(context.predictedEvent.tick) - static_cast<std::int64_t>(info->tick);
    if (ahead < 0)
        return false;
    seconds = static_cast<float>(ahead) / GetFramesPerSecond();
    return true;
}

bool BallDistanceToAnalysisEvent(const ai::Context& context, float& distance)
{
    const mr::BallInfo* ball = mr::ReadBallInfo();
    if (!context.predictedEvent.active || ball == nullptr)
        return false;
    const float dx = context.predictedEvent.point[0] - ball->position.x;
    const float dz = context.predictedEvent.point[2] - ball->position.z;
    distance = std::sqrt(dx * dx + dz * dz);
    return true;
}

namespace
{
bool InPlayFlag(const ai::Context& context, std::uint32_t which)
{
    const mr::MatchInfo* info = mr::ReadMatchInfo();
    return info != nullptr && info->situation == 1 && context.inPlayFlags[which];
}
} // namespace

bool AnalysisFlagInPlay(const ai::Context& context)
{
    return InPlayFlag(context, 0);
}

bool AnalysisFlag2InPlay(const ai::Context& context)
{
    return InPlayFlag(context, 1);
}
} // namespace match

namespace match
{
void ResetPassTargetsA(PassTargets& record)
{
    record.first = 0;
    record.current = -1;
    record.third = 0;
    for (PassTargets::Entry& entry : record.entries)
        entry = PassTargets::Entry();
    record.last = -1;
}

void ResetPassTargetsB(PassTargets& record)
{
    for (std::int32_t& target : record.second)
        target = -1;
}
} // namespace match

namespace match
{
std::uint32_t ActionLimit(const ::constant::SelectorVisionBase* limits, std::uint32_t side, std::uint32_t kind, bool flag)
{
    const std::uint32_t c = GetShapeGroupCount(side, 1);
    if (kind == 26 || kind == 38)
        return c > 1 ? 1u : 0u;
    const std::int32_t(::constant::SelectorVisionBase::*row)[3] = nullptr;
    switch (kind)
    {
    case 27: row = &::constant::SelectorVisionBase::offerNum_diagonalRun; break;
    case 28: row = &::constant::SelectorVisionBase::offerNum_lineBreak; break;
    case 29: row = &::constant::SelectorVisionBase::offerNum_pullAway; break;
    case 30: row = &::constant::SelectorVisionBase::offerNum_spaceRunChance; break;
    case 31: row = &::constant::SelectorVisionBase::offerNum_spaceRunCounter; break;
    case 49: row = &::constant::SelectorVisionBase::offerNum_spaceRunSecondLine; break;
    default: return 1;
    }
    if (limits == nullptr)
        return 0;
    const std::uint32_t d = c + (c < 3 && flag ? 1u : 0u);
    // A group larger than the row has columns reads its last one.
    const std::uint32_t column = std::min(d > 0 ? d - 1 : 0u, 2u);
    const std::int32_t limit = (limits->*row)[column];
    return limit > 0 ? static_cast<std::uint32_t>(limit) : 0u;
}

bool EnoughDoingAction(const ai::Context& context, std::uint32_t side, std::uint32_t kind)
{
    const mr::TeamAIInfo* team = side < 2 ? mr::ReadTeamAI(side) : nullptr;
    const mr::MatchInfo* info = mr::ReadMatchInfo();
    if (team == nullptr || info == nullptr)
        return false;
    std::uint32_t holder = context.holder <= 21 ? context.holder : context.fallbackHolder;
    if (holder > 21)
        holder = team->headerIndices[0];
    bool flag = false;
    if (holder <= 21)
    {
        const std::uint32_t holderSide = mr::SideOfPlayer(holder);
        flag = HasPlayStyleForGroup(holder, 6, mr::ReadOrder(holderSide), mr::ReadTeamAI(holderSide));
    }
    const auto* limits = dynamic_cast<const ::constant::SelectorVision*>(::constant::Get(108));
    const std::uint32_t limit = ActionLimit(limits, side, kind, flag);
    std::uint32_t doing = 0;
    for (std::uint32_t slot = 0; slot < 11; ++slot)
        if (info->IsPlayerActive(side * 11 + slot) && team->currentAction[slot] == static_cast<std::int32_t>(kind))
            ++doing;
    return doing >= limit;
}
} // namespace match

namespace match
{
namespace
{
// The side whose possession the line counts examine.
std::uint32_t LineSide()
{
    const mr::TeamAIInfo* home = mr::ReadTeamAI(0);
    return home != nullptr && home->inPossession != 0 ? 0u : 1u;
}

bool IsBeyond(float x, float reference, float d)
{
    return (x - reference) * d > 0.0f;
}

float PlayerX(std::uint32_t player)
{
    math::Vector3 at;
    return mr::ReadPlayerPosition(player, at) ? at.x : 0.0f;
}
} // namespace

void CountAheadOfLine(const ai::Context& context, std::uint32_t& count, std::uint32_t& mask)
{
    count = 0;
    mask = 0;
    const std::uint32_t side = LineSide();
    const mr::MatchInfo* info = mr::ReadMatchInfo();
    if (info == nullptr)
        return;
    const float d = static_cast<float>(DirectionOf(side));
    const float line = context.lineX;
    // The first ordered player short of the line less 1.5 m sets a second mark.
    bool hasMark = false;
    float mark = 0.0f;
    for (std::uint32_t player : context.orderedPlayers[d > 0.0f ? 0 : 1])
    {
        if (player > 21)
            break;
        const float x = PlayerX(player);
        if (!IsBeyond(x, line - 1.5f * d, d))
        {
            hasMark = true;
            mark = x;
            break;
        }
    }
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        const std::uint32_t player = side * 11 + slot;
        if (!info->IsPlayerActive(player))
            continue;
        const float x = PlayerX(player);
        if (player == context.holder || IsBeyond(x, line - 5.0f * d, d) || (hasMark && IsBeyond(x, mark, d)))
        {
            ++count;
            mask |= 1u << slot;
        }
    }
}

void CountBehindLine(const ai::Context& context, std::uint32_t& count, std::uint32_t& mask)
{
    count = 0;
    mask = 0;
    const std::uint32_t side = LineSide();
    const mr::MatchInfo* info = mr::ReadMatchInfo();
    const mr::TeamAIInfo* team = mr::ReadTeamAI(side);
    if (info == nullptr || team == nullptr)
        return;
    const float d = static_cast<float>(DirectionOf(side));
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        const std::uint32_t player = side * 11 + slot;
        if (info->IsPlayerActive(player) && team->analysis.positionGroups[slot] != 0 &&
            !IsBeyond(PlayerX(player), context.lineX + 1.5f * d, d))
        {
            ++count;
            mask |= 1u << slot;
        }
    }
}

bool HasOrderMarker(const ai::Context& context, std::uint32_t player)
{
    if (player > 21)
        return false;
    const std::uint32_t side = mr::SideOfPlayer(player);
    const mr::TeamAIInfo* team = mr::ReadTeamAI(side);
    if (team == nullptr)
        return false;
    const std::uint32_t slot = player % 11;
    const std::int32_t action = team->currentAction[slot];
    if (action == 32)
        return true;
    const std::uint8_t (&markers)[3] = context.markers[side][slot];
    return (action == 0 || action == 1) && (markers[0] != 0 || markers[1] != 0 || markers[2] != 0);
}

std::int32_t SetPieceParameterSet(const ::constant::SetplayGuideCommonBase* common)
{
    const mr::MatchInfo* info = mr::ReadMatchInfo();
    if (info == nullptr || info->situation != 3)
        return 13;
    const std::int32_t kind = info->kindRecord.kind;
    if (kind == 3)
        return common != nullptr && common->goalKickMode == 1 ? 15 : 13;
    if (kind == 4)
        return 11;
    if (kind != 5)
        return 13;
    const mr::FieldInfo* field = mr::ReadFieldInfo();
    const mr::BallInfo* ball = mr::ReadBallInfo();
    const float length = field != nullptr ? field->dimensions.halfLength : mr::PitchDimensions().halfLength;
    const std::uint32_t side = info->kindRecord.side == 1 ? 1u : 0u;
    const float goalX = static_cast<float>(DirectionOf(side)) * length;
    const float dx = ball != nullptr ? ball->position.x - goalX : -goalX;
    const float dz = ball != nullptr ? ball->position.z : 0.0f;
    const float distance = std::sqrt(dx * dx + dz * dz);
    const float nearLimit = common != nullptr ? common->thinkDistNear : 0.0f;
    const float farLimit = common != nullptr ? common->thinkDistFar : 0.0f;
    return distance < nearLimit ? 14 : (distance < farLimit ? 13 : 12);
}

bool LoadSetPieceParameters(::constant::SetplayGuideKickBase& out)
{
    out = ::constant::SetplayGuideKickBase();
    const auto* common = dynamic_cast<const ::constant::SetplayGuideCommon*>(::constant::Get(10));
    const std::int32_t row = SetPieceParameterSet(common);
    const auto* guide = dynamic_cast<const ::constant::ConstantClass<::constant::SetplayGuideKickBase>*>(::constant::Get(row));
    if (guide == nullptr)
        return false;
    out = *guide;
    return true;
}

void BlendSlotTargets(ai::Context& context, std::uint32_t side)
{
    const mr::TeamAIInfo* team = side < 2 ? mr::ReadTeamAI(side) : nullptr;
    const mr::MatchInfo* info = mr::ReadMatchInfo();
    const mr::RecordInfo* record = mr::ReadRecordInfo();
    if (team == nullptr || info == nullptr)
        return;
    // The newest restart: its data begins with the side and the restart kind.
    const mr::RecordEvent* restart =
        record != nullptr && record->GetEventCount(5) > 0 ? &record->GetEvent(5, 0) : nullptr;
    const std::int32_t restartSide = restart != nullptr ? static_cast<std::int32_t>(restart->data[0]) : -1;
    const std::int32_t restartType = restart != nullptr ? static_cast<std::int32_t>(restart->data[1]) : -1;
    const bool inPlay = info->situation == 1;
    const float d = static_cast<float>(team->attackDirection);
    const float r = context.blendRate;
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        ai::Context::SlotTarget& entry = context.slotTargets[slot];
        const mr::TeamAIInfo::OrderAction& order = team->orders[slot].action;
        const std::uint8_t (&markers)[3] = context.markers[side][slot];
        if (team->currentAction[slot] == 1 && team->trailing.values35[slot] != 35 && order.kind == 1 &&
            !(order.flags[1] != 0 && (markers[0] != 0 || markers[1] != 0)))
        {
            entry.target[0] = static_cast<float>(order.values[0]);
            entry.target[1] = 0.0f;
            entry.target[2] = static_cast<float>(order.values[1]);
            continue;
        }
        std::copy(std::begin(entry.base), std::end(entry.base), std::begin(entry.target));
        if (restartType == 1 && inPlay && entry.count > 4)
            continue;
        if (!(r > 0.0f))
            continue;
        const std::uint32_t group = team->analysis.positionGroups[slot];
        if (inPlay && restartType == 3 && restartSide == static_cast<std::int32_t>(side) && group <= 2 &&
            (entry.base[0] - entry.reference[0]) * d > 15.0f)
            continue;
        entry.target[0] += (entry.reference[0] - entry.target[0]) * r;
        entry.target[2] += (entry.reference[2] - entry.target[2]) * r;
    }
}
} // namespace match
