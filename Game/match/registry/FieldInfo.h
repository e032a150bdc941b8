#pragma once
// Pitch dimensions and the field analysis.
// Key "FIELD", category "INFO", Pointer block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct FieldInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class FieldInfoRef : public ReferencePointer<FieldInfo>
{
public:
    const char* GetName() const override { return "FIELD"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
