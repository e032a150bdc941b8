#include "Game/match/main/BlockRoles.h"

namespace match
{
namespace roles
{
std::uint32_t FindFirstActiveSlot(std::uint32_t side, const registry::MatchInfo& info,
                                  const registry::TeamAIInfo* team)
{
    if (side > 1 || team == nullptr)
        return 255;
    for (std::uint32_t slot = 0; slot < 11; ++slot)
        if (info.IsPlayerActive(side * 11 + slot) && PositionGroup(*team, slot) == 0)
            return slot;
    return 255;
}

std::uint32_t GetFirstActivePlayerIndex(std::uint32_t side, const registry::MatchInfo& info,
                                        const registry::TeamAIInfo* team)
{
    const std::uint32_t slot = FindFirstActiveSlot(side, info, team);
    return slot < 11 ? side * 11 + slot : 255;
}
} // namespace roles
} // namespace match
