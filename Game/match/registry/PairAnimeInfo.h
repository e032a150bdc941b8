#pragma once
// The one pair animation of the match: two opposing players who meet play one animation together.
// The pair-animation controller finds the pair, takes over the participants' actions while it lasts
// and concludes it.
// Key "MATCH", category "SET_ANIME", Pointer block.
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct PairAnimeInfo
{
    // Pair kinds: 0 stop contact, 1 move contact, 2 high-ball contest with E turned away, 3
    // high-ball contest, 4 none.
    static constexpr std::uint8_t kNoKind = 4;
    static constexpr std::int32_t kUndecided = 11;

    // Cleared byte by byte, reset, spare values cleared (the creation of the block).
    PairAnimeInfo() { Reset(); }

    // Every field to its reset value; the spare values are left alone.
    void Reset();
    // A pair of (E, e): limits 30 and 30, the kind, phase 2, state = duration.
    void Set(std::uint32_t candidate, std::uint32_t scanner, std::uint8_t pairKind, std::int32_t duration);
    // 0 or 1 for a participant of a set pair; 255 without a pair, above 21 or for anyone else.
    std::uint32_t FindParticipant(std::uint32_t slot) const;
    // A player of the current pair animation; the cursor rules favour them.
    bool IsPairPlayer(std::uint32_t slot) const
    {
        return slot <= 21 && (player[0] == static_cast<std::int32_t>(slot) || player[1] == static_cast<std::int32_t>(slot));
    }

    // The candidate E, then the scanning player e.
    std::int32_t player[2] = {255, 255};
    std::int32_t action[2] = {};
    float heading[2] = {359.0f, 359.0f};
    std::int32_t time[2] = {};
    std::uint8_t limit[2] = {};
    std::uint8_t entryCount[2] = {};
    // Below 0 no pair; 0 set, no decision pending; above 0 a decision pending.
    std::int32_t state = -1;
    std::uint8_t phase = 0;
    std::uint8_t kind = kNoKind;
    std::int32_t result = kUndecided;
    // The second and third are the winner marks of the strength rule.
    std::uint8_t flags[3] = {};
    std::uint32_t spare[13] = {};
};

class PairAnimeInfoRef : public ReferencePointer<PairAnimeInfo>
{
public:
    const char* GetName() const override { return "MATCH"; }
    const char* GetCategory() const override { return "SET_ANIME"; }
};
} // namespace registry
} // namespace match
