#pragma once
// The pad samples of the controller seats.
// Key "PADINPUT", category "INFO", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct PadInput
{
    // Its fields are laid out with the accessors that read and write them.
};

class PadInputRef : public ReferenceCopy<PadInput>
{
public:
    const char* GetName() const override { return "PADINPUT"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
