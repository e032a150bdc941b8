#include "Game/match/main/SharedQueries.h"

#include "Game/match/registry/RefTable.h"
#include "Game/seam/GameStatus.h"
#include "Game/seam/MatchDrawing.h"
#include "Game/match/registry/OnlineInterface.h"
#include "Game/seam/Players.h"
#include "vorta/game/input/InputDevicesSeam.h"

namespace match
{
std::uint32_t GetFirstConnectedPad()
{
    const std::uint32_t mask = vorta::game::HidMan::GetPadMask();
    for (std::uint32_t pad = 0; pad < 4; ++pad)
        if ((mask & (1u << pad)) != 0)
            return pad;
    return 4;
}

math::Vector3 GetGoalCentre(const registry::FieldInfo& field, std::uint32_t flag)
{
    const float h = field.dimensions.halfLength;
    return {flag == 1 ? h : -h, 0.0f, 0.0f};
}

bool AnyPresentPlayerInAnimeKindS(const registry::MatchInfo& info)
{
    registry::RefTable* table = registry::RefTable::GetInstance();
    if (table == nullptr)
        return false;
    for (std::uint32_t player = 0; player < registry::kPlayerCount; ++player)
    {
        if (!info.IsPlayerActive(player))
            continue;
        if (const registry::AnimeInfo* anime = table->GetAnimeInfo(player); anime != nullptr && anime->kind == 'S')
            return true;
    }
    return false;
}

void SelectGamePacing(bool online)
{
    if (!online)
    {
        sys::SetPacingMode(2);
        return;
    }
    registry::online::Interface& onlineMatch = *registry::online::GetInterface();
    if (onlineMatch.IsOnlineMatch() && onlineMatch.UsesOwnPacing())
        sys::SetPacingMode(0);
}

void UpdateStadiumScoreboard(const registry::RecordInfo& record)
{
    const output::StatsMatchInfo& stats = record.GetTeamRecords();
    draw::SetStadiumScoreboard(static_cast<std::uint8_t>(output::GetGoals(stats.teams[0], 5)),
                               static_cast<std::uint8_t>(output::GetGoals(stats.teams[1], 5)));
}
} // namespace match
