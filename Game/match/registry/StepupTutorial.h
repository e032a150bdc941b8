#pragma once
// The step-up tutorial's lesson state, scores and notices.
// Key "STEPUP_TUTORIAL", category "WORK", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct StepupTutorial
{
    // Its fields are laid out with the accessors that read and write them.
};

class StepupTutorialRef : public ReferenceCopy<StepupTutorial>
{
public:
    const char* GetName() const override { return "STEPUP_TUTORIAL"; }
    const char* GetCategory() const override { return WorkCategory(); }
};
} // namespace registry
} // namespace match
