#pragma once
// Which characters' cloth is simulated.
// Key "CLOTH_JUDGE", category "INFO", Pointer block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct ClothJudgeInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class ClothJudgeInfoRef : public ReferencePointer<ClothJudgeInfo>
{
public:
    const char* GetName() const override { return "CLOTH_JUDGE"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
