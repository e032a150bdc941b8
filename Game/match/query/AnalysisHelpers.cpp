#include "Game/match/query/AnalysisHelpers.h"

#include "Game/match/query/SpatialQueries.h"
#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/registry/BallInfo.h"
#include "Game/match/registry/BlockReads.h"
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
