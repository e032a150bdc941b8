#pragma once
// The controller seats and the player each one steers.
// Key "CURSOR", category "INFO", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct CursorInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class CursorInfoRef : public ReferenceCopy<CursorInfo>
{
public:
    const char* GetName() const override { return "CURSOR"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
