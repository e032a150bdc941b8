#pragma once
// Match situations.
// Key "SITUATION", category "INFO", Pointer block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct SituationInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class SituationInfoRef : public ReferencePointer<SituationInfo>
{
public:
    const char* GetName() const override { return "SITUATION"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
