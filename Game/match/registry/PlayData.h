#pragma once
// Play data analysed after the match.
// Key "PLAYDATA", category "WORK", Copy block.
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct PlayData
{
    static constexpr std::uint32_t kWordCount = 914;
    std::uint32_t words[kWordCount] = {};

    // Ignored for an index of 914 or more.
    void SetPlayWord(std::uint32_t index, std::uint32_t value)
    {
        if (index < kWordCount)
            words[index] = value;
    }
    void ResetPlayData() { *this = PlayData(); }
};

class PlayDataRef : public ReferenceCopy<PlayData>
{
public:
    const char* GetName() const override { return "PLAYDATA"; }
    const char* GetCategory() const override { return WorkCategory(); }
};
} // namespace registry
} // namespace match
