#pragma once
// Paired animations.
// Key "MATCH", category "SET_ANIME", Pointer block.
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct PairAnimeInfo
{
    // The two players of the current pair animation (player indices, 255 none). The pair manager
    // writes them; the cursor rules favour them. Further fields are laid out with the accessors
    // that read and write them.
    std::uint32_t pairPlayers[2] = {255, 255};

    bool IsPairPlayer(std::uint32_t player) const
    {
        return player <= 21 && (pairPlayers[0] == player || pairPlayers[1] == player);
    }
};

class PairAnimeInfoRef : public ReferencePointer<PairAnimeInfo>
{
public:
    const char* GetName() const override { return "MATCH"; }
    const char* GetCategory() const override { return "SET_ANIME"; }
};
} // namespace registry
} // namespace match
