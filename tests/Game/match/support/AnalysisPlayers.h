#pragma once
// Players placed by hand for the analysis tests, off the pitch unless a test places them, with the
// analysis context over them (home attacking +x, outfield players in position group 5).
#include "Game/match/analyze/Context.h"
#include "Game/match/analyze/SideLists.h"
#include "Game/match/registry/AnimeInfo.h"
#include "Game/match/registry/FieldInfo.h"
#include "Game/match/registry/OrderInfo.h"
#include "Game/match/registry/PlayerInfo.h"
#include "Game/match/registry/PlayerMove.h"
#include "Game/match/registry/TeamAIInfo.h"

#include <memory>
#include <vector>

namespace match_test
{
namespace ma = match::analyze;
namespace mr = match::registry;

// Players placed by hand, off the pitch unless a test places them, with the context over them.
struct Players
{
    Players()
    {
        moves.resize(22);
        anime.resize(22);
        infos.resize(22);
        for (std::uint32_t p = 0; p < 22; ++p)
        {
            moves[p].position = {0.0f, 0.0f, 100.0f + static_cast<float>(p)};
            context.players[p] = &moves[p];
            context.anime[p] = &anime[p];
            context.infos[p] = &infos[p];
        }
        teams = std::make_unique<mr::TeamAIInfo[]>(2);
        orders = std::make_unique<mr::OrderInfo[]>(2);
        for (std::uint32_t side = 0; side < 2; ++side)
        {
            teams[side].attackDirection = side == 0 ? 1 : -1;
            for (std::uint32_t slot = 0; slot < 11; ++slot)
                teams[side].analysis.positionGroups[slot] = slot == 0 ? 0 : 5;
            context.teams[side] = &teams[side];
            context.orders[side] = &orders[side];
        }
        context.present = present;
        context.pitch = &pitch;
        context.state = 1;
    }
    void Place(std::uint32_t p, float x, float z, float heading = 90.0f)
    {
        moves[p].position = {x, 0.0f, z};
        moves[p].heading = heading;
        present[p] = 1;
    }
    // The present players by squared distance to the point.
    ma::SideLists ListsAround(const math::Vector3& point) const
    {
        ma::SideLists lists;
        for (std::uint32_t p = 0; p < 22; ++p)
            if (present[p])
                lists.Append(p, math::DistanceSqXZ(moves[p].position, point));
        lists.Sort(false);
        return lists;
    }

    std::vector<mr::PlayerMove> moves;
    std::vector<mr::AnimeInfo> anime;
    std::vector<mr::PlayerInfo> infos;
    std::unique_ptr<mr::TeamAIInfo[]> teams;
    std::unique_ptr<mr::OrderInfo[]> orders;
    std::uint8_t present[22] = {};
    mr::PitchDimensions pitch;
    ma::Context context;
};

} // namespace match_test
