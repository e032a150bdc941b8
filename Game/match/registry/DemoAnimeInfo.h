#pragma once
// Demo animations requested per character.
// Key "MATCH", category "DEMO_ANIME", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct DemoAnimeInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class DemoAnimeInfoRef : public ReferenceCopy<DemoAnimeInfo>
{
public:
    const char* GetName() const override { return "MATCH"; }
    const char* GetCategory() const override { return "DEMO_ANIME"; }
};
} // namespace registry
} // namespace match
