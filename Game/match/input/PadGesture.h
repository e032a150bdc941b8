#pragma once
// Special moves (feints, skill moves, double taps, flicks, stick rotations) start from short input
// gestures. A gesture is a list of steps, each a condition on a button mask or on one stick, read
// from a pad's history ring backwards: the last step is matched first against the newest frames
// and each step starts where the one after it stopped, so the list reads as the input was entered.
// Matching allocates nothing and reads at most `limit` frames.
#include "Game/match/registry/PadInput.h"

#include <cstdint>

namespace match
{
struct PadGestureStep
{
    static constexpr std::uint8_t kAnyBit = 1;        // else every bit of the mask
    static constexpr std::uint8_t kAbsolute = 2;      // no offset from the base angle
    static constexpr std::uint8_t kSecondBase = 4;    // base angle B
    static constexpr std::uint8_t kNoMaximum = 255;

    std::uint32_t maskOrStick = 0; // a button mask, or the stick (0 or 1) of a stick step
    std::uint8_t kind = 0;         // button 0..5, stick 0..7, rotation 8..10
    std::uint8_t minimum = 0;
    std::uint8_t maximum = 0;
    std::uint8_t flags = 0;
    std::uint8_t stickStep = 0;
    float offset = 0.0f;
    float windowStart = 0.0f;
    float windowEnd = 0.0f;
    float threshold = 0.8f;
};

struct PadGestureContext
{
    std::uint8_t mirror = 0; // left and right swapped
    float baseA = 0.0f;
    float baseB = 0.0f;
    // Frames at age limit - 1 and older are never read; at most 100.
    std::int32_t limit = 100;
};

struct PadGestureResult
{
    std::int32_t age = -1;   // -1: no match
    float heading = -1.0f;   // -1: none recorded
};

// A view of one pad's history ring; age 0 is the newest frame.
class PadGestureReader
{
public:
    explicit PadGestureReader(const registry::PadInput::Ring& ring) : m_ring(&ring) {}

    const registry::PadSample& Frame(std::int32_t age) const;

    float GetStickMagnitude(std::uint32_t stick, std::int32_t age) const;
    float GetStickMagnitudeChange(std::uint32_t stick, std::int32_t age) const;
    std::int32_t CountHeldInDirection(std::uint32_t stick, float heading, float tolerance, float threshold,
                                      std::int32_t start) const;
    bool MatchSequence(const PadGestureStep* steps, std::uint32_t count, std::int32_t start) const;
    // Held for min..max frames and up for exactly `gap` frames since.
    bool IsTap(std::uint32_t button, std::uint8_t holdMin, std::uint8_t holdMax, std::uint8_t gap,
               std::int32_t start) const;
    // n presses, the newest exactly `lastPressAge` frames back, each earlier one at most gapMax
    // frames before the next; with `exact`, not one more within gapMax before the earliest.
    bool IsMultiPress(std::uint32_t button, std::uint32_t count, std::uint8_t gapMax, std::uint8_t lastPressAge,
                      bool exact, std::int32_t start) const;
    bool MatchGesture(const struct PadGesture& gesture, float* heading, bool mirror, float baseA,
                      std::int32_t limit, float baseB) const;

private:
    const registry::PadInput::Ring* m_ring;
};

struct PadGesture
{
    static constexpr std::uint32_t kMaxSteps = 16;

    std::uint32_t header[2] = {};
    std::uint32_t count = 0;
    PadGestureStep steps[kMaxSteps];

    static bool AllBits(std::uint32_t word, std::uint32_t mask) { return (word & mask) == mask; }
    static bool AnyBit(std::uint32_t word, std::uint32_t mask) { return (word & mask) != 0; }
    static float ReferenceAngle(const PadGestureStep& step, const PadGestureContext& context);

    // Each returns the age the next (older) step starts at, or -1; stick matchers also give the
    // heading they recorded (-1 for none).
    using Matcher = std::int32_t (*)(const PadGestureReader& history, const PadGestureStep& step, std::int32_t age,
                                     const PadGestureContext& context, float& heading);
    static std::int32_t MatchButtonHold(const PadGestureReader&, const PadGestureStep&, std::int32_t,
                                        const PadGestureContext&, float&);
    static std::int32_t MatchButtonPress(const PadGestureReader&, const PadGestureStep&, std::int32_t,
                                         const PadGestureContext&, float&);
    static std::int32_t MatchButtonRelease(const PadGestureReader&, const PadGestureStep&, std::int32_t,
                                           const PadGestureContext&, float&);
    static std::int32_t MatchButtonGap(const PadGestureReader&, const PadGestureStep&, std::int32_t,
                                       const PadGestureContext&, float&);
    static std::int32_t MatchButtonPressAt(const PadGestureReader&, const PadGestureStep&, std::int32_t,
                                           const PadGestureContext&, float&);
    static std::int32_t MatchButtonReleaseAt(const PadGestureReader&, const PadGestureStep&, std::int32_t,
                                             const PadGestureContext&, float&);
    static std::int32_t MatchStickHold(const PadGestureReader&, const PadGestureStep&, std::int32_t,
                                       const PadGestureContext&, float&);
    static std::int32_t MatchStickPush(const PadGestureReader&, const PadGestureStep&, std::int32_t,
                                       const PadGestureContext&, float&);
    static std::int32_t MatchStickRelease(const PadGestureReader&, const PadGestureStep&, std::int32_t,
                                          const PadGestureContext&, float&);
    static std::int32_t MatchStickHeldWithin(const PadGestureReader&, const PadGestureStep&, std::int32_t,
                                             const PadGestureContext&, float&);
    static std::int32_t MatchStickPushWithin(const PadGestureReader&, const PadGestureStep&, std::int32_t,
                                             const PadGestureContext&, float&);
    static std::int32_t MatchStickNoReleaseWithin(const PadGestureReader&, const PadGestureStep&, std::int32_t,
                                                  const PadGestureContext&, float&);
    static std::int32_t MatchStickFlick(const PadGestureReader&, const PadGestureStep&, std::int32_t,
                                        const PadGestureContext&, float&);
    static std::int32_t MatchStickNotNeutral(const PadGestureReader&, const PadGestureStep&, std::int32_t,
                                             const PadGestureContext&, float&);

    // Where a buffered rotation starts, scanning older frames from `age`.
    struct RotationStart
    {
        std::int32_t age = -1;
        float startHeading = 0.0f;
        float endHeading = -1.0f;
        bool halfCircle = false;
    };
    static RotationStart FindRotationStart(const PadGestureReader& history, const PadGestureStep* buffer,
                                           std::uint32_t count, std::int32_t age, const PadGestureContext& context);
    // `buffer` holds the rotation's segments and last its start step (kind 8).
    static PadGestureResult MatchRotation(const PadGestureReader& history, const PadGestureStep* buffer,
                                          std::uint32_t count, std::int32_t age, const PadGestureContext& context,
                                          bool headingRecorded);

    static PadGestureResult Match(const PadGestureReader& history, std::int32_t age, const PadGestureStep* steps,
                                  std::uint32_t count, const PadGestureContext& context);
    static PadGestureResult Match(const PadGestureReader& history, std::int32_t age, const PadGesture& gesture,
                                  const PadGestureContext& context);
};
} // namespace match
