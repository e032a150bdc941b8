#include "Game/match/registry/PairAnimeInfo.h"

namespace match
{
namespace registry
{
void PairAnimeInfo::Reset()
{
    player[0] = player[1] = 255;
    action[0] = action[1] = 0;
    heading[0] = heading[1] = 359.0f;
    time[0] = time[1] = 0;
    limit[0] = limit[1] = 0;
    entryCount[0] = entryCount[1] = 0;
    state = -1;
    phase = 0;
    kind = kNoKind;
    result = kUndecided;
    flags[0] = flags[1] = flags[2] = 0;
}

void PairAnimeInfo::Set(std::uint32_t candidate, std::uint32_t scanner, std::uint8_t pairKind, std::int32_t duration)
{
    player[0] = static_cast<std::int32_t>(candidate);
    player[1] = static_cast<std::int32_t>(scanner);
    limit[0] = limit[1] = 30;
    kind = pairKind;
    phase = 2;
    state = duration;
}

std::uint32_t PairAnimeInfo::FindParticipant(std::uint32_t slot) const
{
    if (state < 0 || slot > 21)
        return 255;
    for (std::uint32_t i = 0; i < 2; ++i)
        if (player[i] == static_cast<std::int32_t>(slot))
            return i;
    return 255;
}
} // namespace registry
} // namespace match
