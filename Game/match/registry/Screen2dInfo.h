#pragma once
// The match overlay's state (the overlay writes it).
// Key "SCREEN2D", category "INFO", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct Screen2dInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class Screen2dInfoRef : public ReferenceCopy<Screen2dInfo>
{
public:
    const char* GetName() const override { return "SCREEN2D"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
