#pragma once
// The replay state and its scenes.
// Key "REPLAY", category "INFO", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct ReplayInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class ReplayInfoRef : public ReferenceCopy<ReplayInfo>
{
public:
    const char* GetName() const override { return "REPLAY"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
