#pragma once
// The movement of a character (22 players and 3 referees).
// Category "MOVE", Copy block; the key is formatted by its owner and passed to Attach.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct PlayerMove
{
    // Its fields are laid out with the accessors that read and write them.
};

class PlayerMoveRef : public ReferenceCopy<PlayerMove>
{
public:
    const char* GetCategory() const override { return "MOVE"; }
};
} // namespace registry
} // namespace match
