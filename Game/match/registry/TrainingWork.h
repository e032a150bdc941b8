#pragma once
// The participants and state of a training mode.
// Key "TRAINING", category "WORK", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct TrainingWork
{
    // Its fields are laid out with the accessors that read and write them.
};

class TrainingWorkRef : public ReferenceCopy<TrainingWork>
{
public:
    const char* GetName() const override { return "TRAINING"; }
    const char* GetCategory() const override { return WorkCategory(); }
};
} // namespace registry
} // namespace match
