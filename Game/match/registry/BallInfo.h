#pragma once
// The ball's state and its predicted flight (the prediction table is written by the ball simulation).
// Key "BALL", category "INFO", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct BallInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class BallInfoRef : public ReferenceCopy<BallInfo>
{
public:
    const char* GetName() const override { return "BALL"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
