#pragma once
// Ragdoll state.
// Key "RAGDOLL", category "INFO", Pointer block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct RagdollInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class RagdollInfoRef : public ReferencePointer<RagdollInfo>
{
public:
    const char* GetName() const override { return "RAGDOLL"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
