#pragma once
// The read copies of this tick, through the reference table: null without a table, without the
// block, or for an index outside the block's range (never the fallback entry 0).
#include "Game/match/registry/RefTable.h"

#include <cstdint>

namespace match
{
namespace registry
{
inline RefTable* Table()
{
    return RefTable::GetInstance();
}
inline const MatchInfo* ReadMatchInfo()
{
    RefTable* table = Table();
    return table != nullptr ? table->matchInfo.Get() : nullptr;
}
inline const BallInfo* ReadBallInfo()
{
    RefTable* table = Table();
    return table != nullptr ? table->ball.Get() : nullptr;
}
inline const FieldInfo* ReadFieldInfo()
{
    RefTable* table = Table();
    return table != nullptr ? table->field.Get() : nullptr;
}
inline const RecordInfo* ReadRecordInfo()
{
    RefTable* table = Table();
    return table != nullptr ? table->recordInfo.Get() : nullptr;
}
inline const CursorInfo* ReadCursorInfo()
{
    RefTable* table = Table();
    return table != nullptr ? table->cursor.Get() : nullptr;
}
inline const StepupTutorial* ReadStepupTutorial()
{
    RefTable* table = Table();
    return table != nullptr ? table->stepupTutorial.Get() : nullptr;
}
inline const TeamAIInfo* ReadTeamAI(std::uint32_t side)
{
    RefTable* table = Table();
    return table != nullptr && side < 2 ? table->GetTeamAIInfo(side) : nullptr;
}
inline const OrderInfo* ReadOrder(std::uint32_t side)
{
    RefTable* table = Table();
    return table != nullptr && side < 2 ? table->GetOrderInfo(side) : nullptr;
}
inline const PlayerMove* ReadMove(std::uint32_t character)
{
    RefTable* table = Table();
    return table != nullptr && character < kCharacterCount ? table->GetPlayerMove(character) : nullptr;
}
inline const PlayerInfo* ReadPlayerInfo(std::uint32_t player)
{
    RefTable* table = Table();
    return table != nullptr && player < kPlayerCount ? table->GetPlayerInfo(player) : nullptr;
}
inline const AnimeInfo* ReadAnime(std::uint32_t character)
{
    RefTable* table = Table();
    return table != nullptr && character < kCharacterCount ? table->GetAnimeInfo(character) : nullptr;
}
// 1 for the away indices (11 and above), else 0.
inline std::uint32_t SideOfPlayer(std::uint32_t player)
{
    return player > 10 ? 1 : 0;
}
// The position of a player 0..21 from his MOVE block; false without it.
inline bool ReadPlayerPosition(std::uint32_t player, math::Vector3& out)
{
    const PlayerMove* move = player <= 21 ? ReadMove(player) : nullptr;
    if (move == nullptr)
        return false;
    out = move->position;
    return true;
}
// The side's attack direction from its TEAMAI block; 0 without it.
inline float AttackDirectionOf(std::uint32_t side)
{
    const TeamAIInfo* team = ReadTeamAI(side);
    return team != nullptr ? static_cast<float>(team->attackDirection) : 0.0f;
}
} // namespace registry
} // namespace match
