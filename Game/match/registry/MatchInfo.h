#pragma once
// The match-wide state: phase, clock, score, kick-off state.
// Key "MATCH", category "INFO", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct MatchInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class MatchInfoRef : public ReferenceCopy<MatchInfo>
{
public:
    const char* GetName() const override { return "MATCH"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
