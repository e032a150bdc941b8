#pragma once
// The penalty shoot-out: kick order, kickers, keepers and decision.
// Key "PKMATCH", category "WORK", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct PkMatch
{
    // Its fields are laid out with the accessors that read and write them.
};

class PkMatchRef : public ReferenceCopy<PkMatch>
{
public:
    const char* GetName() const override { return "PKMATCH"; }
    const char* GetCategory() const override { return WorkCategory(); }
};
} // namespace registry
} // namespace match
