#pragma once
// The match environment: how long a match lasts in real time and the two clock scales. The match
// clock advances 90 / ((L / (S1 × (60 / F))) / S2) sixtieths of a second per logic frame at F frames
// per second, so that a match of L real minutes shows 90 minutes; the exec listeners advance the
// objects by S1 / F seconds per tick.
// Key "MATCH", category "ENV", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct MatchEnv
{
    // Always positive. Ten real minutes is the usual length of an exhibition match.
    float realMinutes = 10.0f;
    float clockScale = 1.0f;
    float clockScale2 = 1.0f;
};

class MatchEnvRef : public ReferenceCopy<MatchEnv>
{
public:
    const char* GetName() const override { return "MATCH"; }
    const char* GetCategory() const override { return "ENV"; }
};
} // namespace registry
} // namespace match
