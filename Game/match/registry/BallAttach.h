#pragma once
// The ball's attachment to a player.
// Key "BALLATTACH", category "INFO", Pointer block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct BallAttach
{
    // Its fields are laid out with the accessors that read and write them.
};

class BallAttachRef : public ReferencePointer<BallAttach>
{
public:
    const char* GetName() const override { return "BALLATTACH"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
