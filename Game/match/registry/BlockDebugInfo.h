#pragma once
// Debugging data of blocking.
// Key "BLOCK", category "DEBUG", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct BlockDebugInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class BlockDebugInfoRef : public ReferenceCopy<BlockDebugInfo>
{
public:
    const char* GetName() const override { return "BLOCK"; }
    const char* GetCategory() const override { return "DEBUG"; }
};
} // namespace registry
} // namespace match
