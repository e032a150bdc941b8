#include "Game/match/registry/MatchInfo.h"

#include "Game/match/registry/MatchClock.h"

namespace match
{
namespace registry
{
void MatchInfo::SetPlayerActive(std::uint32_t player, bool flag)
{
    if (player < 22)
        playerActive[player] = flag ? 1 : 0;
}

void MatchInfo::SetPlayerMarked(std::uint32_t player, bool flag)
{
    if (player < 22)
        playerMarked[player] = flag ? 1 : 0;
}

std::uint32_t MatchInfo::CountActivePlayers(std::uint32_t side) const
{
    std::uint32_t count = 0;
    for (std::uint32_t i = side * 11; i < side * 11 + 11 && i < 22; ++i)
        count += playerActive[i] != 0 ? 1 : 0;
    return count;
}

bool MatchInfo::AnyPlayerMarked(std::uint32_t side) const
{
    for (std::uint32_t i = side * 11; i < side * 11 + 11 && i < 22; ++i)
        if (playerMarked[i] != 0)
            return true;
    return false;
}

std::uint32_t MatchInfo::ActiveRank(std::uint32_t player) const
{
    if (!IsPlayerActive(player))
        return 255;
    const std::uint32_t first = player > 10 ? 11 : 0;
    std::uint32_t rank = 0;
    for (std::uint32_t i = first; i < player; ++i)
        rank += playerActive[i] != 0 ? 1 : 0;
    return rank;
}

void MatchInfo::SetPairCharacter(std::uint32_t which, std::uint32_t character)
{
    if (which < 2 && (character < 25 || character == 255))
        characterPair[which] = character;
}

bool MatchInfo::IsPairCharacter(std::uint32_t character) const
{
    return character == characterPair[0] || character == characterPair[1];
}

std::uint32_t MatchInfo::FindInIdList(std::uint32_t id) const
{
    if (kindRecord.kind != 5)
        return 255;
    const std::uint32_t count = idList.count < 7 ? idList.count : 7;
    for (std::uint32_t i = 0; i < count; ++i)
        if (idList.ids[i] == id)
            return i;
    return 255;
}

bool MatchInfo::IsSituationOne() const
{
    return situation == 1 || (situation == 2 && kindRecord.subKind == 1 && !state.IsHeld());
}

std::uint32_t MatchInfo::GetWaitTicks() const
{
    const std::uint32_t rate = GetLogicFrameRate();
    if (byteF == 0 && modeG == 1)
        return 2 * rate;
    if (byteF != 0 && (modeG == 1 || modeG == 2))
        return 3 * rate;
    return rate;
}
} // namespace registry
} // namespace match
