#include "Game/match/analyze/AnalysisTick.h"

#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/registry/BallInfo.h"
#include "Game/match/registry/FieldInfo.h"
#include "Game/match/registry/PlayerMove.h"

#include <algorithm>
#include <cmath>

namespace match
{
namespace analyze
{
namespace
{
const math::Vector3* PositionOf(const Context& context, std::uint32_t player)
{
    const registry::PlayerMove* move = context.GetPlayer(player);
    return move != nullptr && context.IsPresent(player) ? &move->position : nullptr;
}

math::Vector3 BallPosition(const Context& context)
{
    return context.ball != nullptr ? context.ball->position : math::Vector3{};
}
} // namespace

void RefreshDistanceTables(const Context& context, registry::AnalyzeInfo& analysis)
{
    DistanceTables& tables = analysis.distances;
    const math::Vector3 ball = BallPosition(context);
    tables.ball.Reset();
    for (std::uint32_t p = 0; p < 22; ++p)
    {
        SideLists& near = tables.players[p];
        near.Reset();
        const math::Vector3* from = PositionOf(context, p);
        if (from == nullptr)
            continue;
        tables.ball.Append(p, math::DistanceSqXZ(*from, ball));
        for (std::uint32_t q = 0; q < 22; ++q)
        {
            const math::Vector3* to = PositionOf(context, q);
            tables.pairHeadings[p][q] = to != nullptr && q != p ? math::HeadingDegXZ(*from, *to) : 0.0f;
            if (to != nullptr && q != p)
                near.Append(q, math::DistanceSqXZ(*from, *to));
        }
        near.Sort(false);
    }
    tables.ball.Sort(false);

    ai::FieldAnalysis& goals = analysis.fieldAnalysis;
    const float length = context.pitch != nullptr ? context.pitch->halfLength : 52.56f;
    for (std::uint32_t side = 0; side < 2; ++side)
        if (const std::int32_t direction = context.AttackDirection(side))
            goals.sideDirection[side] = static_cast<std::int8_t>(direction);
    for (std::int32_t key : {1, -1})
    {
        const std::uint32_t table = ai::FieldAnalysis::TableOf(key);
        const math::Vector3 goal{-static_cast<float>(key) * length, 0.0f, 0.0f};
        for (std::uint32_t p = 0; p < 22; ++p)
        {
            const math::Vector3* at = PositionOf(context, p);
            goals.angles[table][p] = at != nullptr ? math::HeadingDegXZ(goal, *at) : 0.0f;
            goals.distances[table][p] = at != nullptr ? math::DistanceSqXZ(goal, *at) : 0.0f;
        }
    }
}

void RefreshGrids(const Context& context, registry::AnalyzeInfo& analysis)
{
    for (FieldGrid& grid : analysis.grids)
    {
        if (context.pitch != nullptr)
            grid.SetSize(context.pitch->halfLength, context.pitch->halfWidth);
        grid.Clear();
    }
    const SideLists& lists = analysis.distances.ball;
    for (std::uint32_t side = 0; side < 2; ++side)
        for (std::uint32_t i = 0; i < lists.counts[side] && i < 11; ++i)
        {
            const SideEntry& entry = lists.entries[side][i];
            if (const math::Vector3* at = PositionOf(context, entry.player))
                analysis.AddPlayerToGrid(*at, std::sqrt(entry.value), side);
        }
}

void RefreshFreeSpace(const Context& context, registry::AnalyzeInfo& analysis)
{
    SpaceMap& space = analysis.space;
    const float length = context.pitch != nullptr ? context.pitch->halfLength : 52.56f;
    const float width = context.pitch != nullptr ? context.pitch->halfWidth : 34.06f;
    space.SetSize(length, width, SpaceMap::kMaxRows, SpaceMap::kMaxColumns);
    space.MarkAllFree();
    for (std::uint32_t p = 0; p < 22; ++p)
        if (const math::Vector3* at = PositionOf(context, p))
            space.SetFree(space.RowOf(at->x), space.ColumnOf(at->z), false);
    const float x = BallPosition(context).x;
    space.FindFreeRects(std::max(x - 25.0f, -length), std::min(x + 25.0f, length));
}

void RefreshBallPlayer(const Context& context, registry::AnalyzeInfo& analysis)
{
    const std::uint32_t player = analysis.ballSide.ballPlayer;
    const math::Vector3* at = PositionOf(context, player);
    if (at == nullptr)
        return;
    const std::uint32_t side = player > 10 ? 1 : 0;
    const float s = static_cast<float>(context.AttackDirection(side));
    ComputeShotWindows(analysis.shots.windows[side], *at, side, s, context, context.pitch, analysis.distances.ball);
    const OpenReceivers open = OpenPassReceivers(player, *at, side, context, &analysis.distances);
    analysis.shots.pairs[side] = {open.passer, static_cast<std::int32_t>(open.mask)};
}

void AnalysisTick(const Context& context, registry::AnalyzeInfo& analysis)
{
    RefreshDistanceTables(context, analysis);
    RefreshGrids(context, analysis);
    RefreshFreeSpace(context, analysis);
    RefreshBallPlayer(context, analysis);
}
} // namespace analyze
} // namespace match
