#pragma once
// The pad samples of the controller seats: for each of 24 input rings the last 100 samples of 36
// logical buttons and two sticks. Rings 0..7 belong to the local pads, which the command listener
// samples once a tick; online matches fill the remote players' rings from the exchanged input.
// Key "PADINPUT", category "INFO", Copy block.
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace vorta
{
namespace game
{
class Pad;
} // namespace game
} // namespace vorta

namespace match
{
namespace registry
{
struct PadSample
{
    // Bit i for logical button i (32..35 share bits 0..3); bit 31 alone marks a sample with no data.
    std::uint32_t buttons = 0;
    struct Stick
    {
        float angle = 0.0f; // whole degrees 0..359
        float magnitude = 0.0f;
    } sticks[2];

    bool HasNoData() const { return (buttons & kNoData) != 0; }
    static constexpr std::uint32_t kNoData = 0x80000000u;
};

// Translates logical buttons 0..35 to device button codes. Mode 1 turns the left stick into the
// direction buttons.
struct PadMapping
{
    static constexpr std::uint32_t kButtons = 36;
    std::uint8_t mode = 0;
    std::uint8_t codes[kButtons] = {};

    PadMapping() { Reset(); }
    // Mode 0 and the default codes.
    void Reset();
    std::uint32_t CodeOf(std::uint32_t button) const { return button < kButtons ? codes[button] : 0; }
};
// The device code of a logical button when a pad has no mapping record.
std::uint32_t DefaultButtonCode(std::uint32_t button);

struct PadInput
{
    static constexpr std::uint32_t kRings = 24;
    static constexpr std::uint32_t kSamples = 100;
    static constexpr std::uint32_t kLocalPads = 8;

    struct Ring
    {
        PadSample samples[kSamples];
        std::uint32_t index = 0;
    };

    PadInput();

    void SetPadEnabled(std::uint32_t pad, bool enabled);
    void SetPadMapping(std::uint32_t pad, const PadMapping& mapping);
    // Pads outside 0..7 read the first pad's record.
    const PadMapping& GetPadMapping(std::uint32_t pad) const;
    // Samples an enabled local pad into its own ring.
    void SamplePad(std::uint32_t pad);
    // Advances the ring and fills the new sample from the pad's device (nothing held without one).
    void SampleInto(std::uint32_t ring, std::uint32_t pad, const PadMapping* mapping);
    // As SampleInto, from the given device; null leaves the cleared sample.
    void SampleDevice(std::uint32_t ring, const vorta::game::Pad* device, const PadMapping* mapping);
    void PushEmptySample(std::uint32_t ring);

    // The n-th most recent sample of a ring (0 the newest; n taken modulo 100). Rings outside
    // 0..23 answer an empty sample.
    const PadSample& GetSample(std::uint32_t ring, std::uint32_t n) const;
    bool IsButtonDown(std::uint32_t ring, std::uint32_t button, std::uint32_t n) const;
    bool IsButtonPressed(std::uint32_t ring, std::uint32_t button, std::uint32_t n) const;
    bool IsButtonReleased(std::uint32_t ring, std::uint32_t button, std::uint32_t n) const;
    float GetStickAngle(std::uint32_t ring, std::uint32_t stick, std::uint32_t n) const;

    Ring rings[kRings];
    std::uint8_t enabled[kLocalPads];
    PadMapping mappings[kLocalPads];

private:
    PadSample& Advance(std::uint32_t ring);
    bool Changed(std::uint32_t ring, std::uint32_t button, std::uint32_t n, bool newer) const;
};

// Stick magnitude as sampled: 0 up to 0.2, then linear to 1 at 0.8.
float MapStickMagnitude(float length);

class PadInputRef : public ReferenceCopy<PadInput>
{
public:
    const char* GetName() const override { return "PADINPUT"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
