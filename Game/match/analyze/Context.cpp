#include "Game/match/analyze/Context.h"

#include "Game/match/registry/BlockReads.h"

namespace match
{
namespace analyze
{
std::int32_t Context::AttackDirection(std::uint32_t side) const
{
    const registry::TeamAIInfo* team = GetTeamAI(side);
    return team != nullptr ? team->attackDirection : 0;
}

Context Context::FromTable()
{
    Context context;
    const registry::MatchInfo* info = registry::ReadMatchInfo();
    if (info != nullptr)
    {
        context.state = info->situation;
        context.tick = info->tick;
        context.present = info->playerActive;
        context.match = info;
    }
    for (std::uint32_t p = 0; p < 22; ++p)
    {
        context.players[p] = registry::ReadMove(p);
        context.anime[p] = registry::ReadAnime(p);
        context.infos[p] = registry::ReadPlayerInfo(p);
    }
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        context.teams[side] = registry::ReadTeamAI(side);
        context.orders[side] = registry::ReadOrder(side);
    }
    context.ball = registry::ReadBallInfo();
    context.record = registry::ReadRecordInfo();
    const registry::FieldInfo* field = registry::ReadFieldInfo();
    context.pitch = field != nullptr ? &field->dimensions : nullptr;
    return context;
}
} // namespace analyze
} // namespace match
