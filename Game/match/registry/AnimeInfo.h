#pragma once
// The animation state of a character (22 players and 3 referees), written by the animation player.
// Category "ANIMEINFO", Copy block; the key is formatted by its owner and passed to Attach.
// Laid out here are the fields the match's shared queries read; the animation player owns their
// meaning and adds its own.
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct AnimeInfo
{
    // The animation kind now playing (0..88, the animation-kind list) and the kind before it.
    std::uint8_t kind = 0;
    std::uint8_t previousKind = 0;
    // Two variant bytes of the kind (a feint's variant 12 is read by the kick tests).
    std::uint8_t subKind[2] = {};
    // Bit 0: the state was forced on the character, which counts as a loss of balance whatever
    // the kind.
    std::uint8_t stateFlags = 0;
    std::uint8_t motionClass = 0;
    // The motion played, tested against the motion code sets.
    std::uint16_t motionCode = 0;
    std::uint32_t flags = 0;
    // Frames of the motion in all and the frame now played.
    std::uint16_t frameTotal = 0;
    std::uint16_t frameCurrent = 0;
    float positionX = 0.0f;
    float positionZ = 0.0f;
    float heading = 0.0f;
    // The state of a contest for the ball (1, 2 or 3) as the animation player sets it; 0 none.
    std::uint8_t contestState = 0;

    bool IsForced() const { return (stateFlags & 1u) != 0; }
};

class AnimeInfoRef : public ReferenceCopy<AnimeInfo>
{
public:
    const char* GetCategory() const override { return "ANIMEINFO"; }
};
} // namespace registry
} // namespace match
