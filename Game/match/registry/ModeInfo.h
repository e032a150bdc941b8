#pragma once
// The game mode's data for the match.
// Key "MODE", category "INFO", Pointer block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct ModeInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class ModeInfoRef : public ReferencePointer<ModeInfo>
{
public:
    const char* GetName() const override { return "MODE"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
