#include "Game/seam/Players.h"

namespace match
{
namespace
{
constexpr std::uint8_t kFirstCode[10] = {0, 1, 2, 4, 5, 6, 8, 11, 9, 12};
constexpr std::uint8_t kLastCode[10] = {0, 1, 3, 4, 5, 7, 8, 11, 10, 12};
} // namespace

std::uint32_t FirstPositionCodeOfGroup(std::uint32_t group)
{
    return group < 10 ? kFirstCode[group] : 13;
}

std::uint32_t LastPositionCodeOfGroup(std::uint32_t group)
{
    return group < 10 ? kLastCode[group] : 13;
}

bool PlayerParams::CanPlayPositionGroup(std::uint32_t group) const
{
    if (group > 9)
        return false;
    return aptitude[kFirstCode[group]] != 0 || aptitude[kLastCode[group]] != 0;
}

std::uint32_t FindCharacterEntry(const CharacterEntry (&table)[kCharacterEntries], std::uint32_t player)
{
    if (player > 21)
        return kCharacterEntries;
    for (std::uint32_t i = 0; i < kCharacterEntries; ++i)
        if (table[i].player == player)
            return i;
    return kCharacterEntries;
}
} // namespace match
