#pragma once
// The player command lists.
// Key "COMMAND", category "PLAYER", Pointer block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct CommandInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class CommandInfoRef : public ReferencePointer<CommandInfo>
{
public:
    const char* GetName() const override { return "COMMAND"; }
    const char* GetCategory() const override { return "PLAYER"; }
};
} // namespace registry
} // namespace match
