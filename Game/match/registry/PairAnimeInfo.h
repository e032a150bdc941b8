#pragma once
// Paired animations.
// Key "MATCH", category "SET_ANIME", Pointer block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct PairAnimeInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class PairAnimeInfoRef : public ReferencePointer<PairAnimeInfo>
{
public:
    const char* GetName() const override { return "MATCH"; }
    const char* GetCategory() const override { return "SET_ANIME"; }
};
} // namespace registry
} // namespace match
