#pragma once
// The information block of a player (22).
// Category "INFO", Copy block; the key is formatted by its owner and passed to Attach.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct PlayerInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class PlayerInfoRef : public ReferenceCopy<PlayerInfo>
{
public:
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
