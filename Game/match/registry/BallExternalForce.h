#pragma once
// A player's external force on the ball (22).
// Category "BALL", Pointer block; the key is formatted by its owner and passed to Attach.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct BallExternalForce
{
    // Its fields are laid out with the accessors that read and write them.
};

class BallExternalForceRef : public ReferencePointer<BallExternalForce>
{
public:
    const char* GetCategory() const override { return "BALL"; }
};
} // namespace registry
} // namespace match
