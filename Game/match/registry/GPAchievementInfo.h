#pragma once
// Achievement counters.
// Key "GPACHIEVEMENT", category "INFO", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct GPAchievementInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class GPAchievementInfoRef : public ReferenceCopy<GPAchievementInfo>
{
public:
    const char* GetName() const override { return "GPACHIEVEMENT"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
