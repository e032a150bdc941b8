#pragma once
// Cut-scene requests and the demo being played.
// Key "DEMO", category "INFO", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct DemoInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class DemoInfoRef : public ReferenceCopy<DemoInfo>
{
public:
    const char* GetName() const override { return "DEMO"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
