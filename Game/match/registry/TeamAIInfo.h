#pragma once
// One side's team AI state ("TEAMAI_H" for side 0, "TEAMAI_A" for side 1).
// Category "INFO", Copy block; the key is formatted by its owner and passed to Attach.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct TeamAIInfo
{
    // Its fields are laid out with the accessors that read and write them.

    static const char* GetBlockName(std::uint32_t side);
};

class TeamAIInfoRef : public ReferenceCopy<TeamAIInfo>
{
public:
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
