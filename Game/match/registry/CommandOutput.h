#pragma once
// The command output of the frame.
// Key "COMMAND", category "OUTPUT", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct CommandOutput
{
    // Its fields are laid out with the accessors that read and write them.
};

class CommandOutputRef : public ReferenceCopy<CommandOutput>
{
public:
    const char* GetName() const override { return "COMMAND"; }
    const char* GetCategory() const override { return "OUTPUT"; }
};
} // namespace registry
} // namespace match
