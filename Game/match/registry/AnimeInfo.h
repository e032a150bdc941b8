#pragma once
// The animation state of a character (22 players and 3 referees).
// Category "ANIMEINFO", Copy block; the key is formatted by its owner and passed to Attach.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct AnimeInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

class AnimeInfoRef : public ReferenceCopy<AnimeInfo>
{
public:
    const char* GetCategory() const override { return "ANIMEINFO"; }
};
} // namespace registry
} // namespace match
