#include "Game/match/registry/PadInput.h"

#include "Game/match/math/MatchMath.h"
#include "Game/match/registry/BlockReads.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/OnlineInterface.h"
#include "vorta/game/input/InputDevicesSeam.h"
#include "vorta/game/input/manager/GameHidMan.h"

#include <cmath>

namespace match
{
namespace registry
{
namespace
{
constexpr std::uint8_t kDefaultCodes[22] = {28, 27, 36, 35, 31, 34, 32, 33, 23, 24, 25,
                                            26, 22, 21, 20, 19, 22, 21, 20, 19, 29, 30};
constexpr std::uint32_t kBlinkButton = 13;
constexpr std::uint32_t kDirectionBits = 0xF0u;
// The eight direction sectors of mode 1, by sector: angle and button bits.
constexpr float kSectorAngles[8] = {0, 45, 90, 135, 180, 225, 270, 315};
constexpr std::uint32_t kSectorBits[8] = {64, 96, 32, 48, 16, 144, 128, 192};

const PadSample kEmptySample{};

// Online, in play state 3, a long restart wait makes button 13 blink every 10 ticks so the
// waiting player is pushed to restart.
bool BlinkHolds()
{
    if (!online::GetInterface()->IsOnlineMatch())
        return false;
    const MatchInfo* info = ReadMatchInfo();
    if (info == nullptr || info->situation != 3)
        return false;
    const std::uint32_t wait = info->progressWords[4];
    const std::uint32_t limit = TicksFor15Seconds();
    if (wait == 0 || wait <= limit + 60)
        return false;
    return ((wait - limit) / 10) % 2 == 1;
}

void ReadStick(const vorta::game::Pad& device, std::uint32_t axis, PadSample::Stick& stick)
{
    const float x = device.GetAxis(axis);
    const float y = device.GetAxis(axis + 1);
    stick.angle = std::floor(math::AngleOfLine(0.0f, 0.0f, x, y));
    stick.magnitude = MapStickMagnitude(std::sqrt(x * x + y * y));
}

void ApplyDirectionMode(PadSample& sample)
{
    const std::uint32_t pressed = sample.buttons & kDirectionBits;
    sample.buttons &= ~kDirectionBits;
    const PadSample::Stick left = sample.sticks[0];
    sample.sticks[0] = {};
    if (left.magnitude > 0.2f)
    {
        const float d = math::DeltaAngleDeg(0.0f, left.angle);
        const float a = std::fabs(d);
        std::uint32_t sector = 0;
        if (a > 22.5f)
        {
            const std::int32_t k = 1 - static_cast<std::int32_t>((a - 22.5f) / -45.0f);
            sector = static_cast<std::uint32_t>(d > 0.0f ? k : 8 - k) % 8;
        }
        sample.buttons |= kSectorBits[sector];
    }
    for (std::uint32_t s = 0; s < 8; ++s)
        if (pressed == kSectorBits[s])
        {
            sample.sticks[0] = {kSectorAngles[s], 1.0f};
            break;
        }
}
} // namespace

std::uint32_t DefaultButtonCode(std::uint32_t button)
{
    if (button < 22)
        return kDefaultCodes[button];
    return button < PadMapping::kButtons ? 52u : 0u;
}

void PadMapping::Reset()
{
    mode = 0;
    for (std::uint32_t b = 0; b < kButtons; ++b)
        codes[b] = static_cast<std::uint8_t>(DefaultButtonCode(b));
}

float MapStickMagnitude(float length)
{
    if (length <= 0.2f)
        return 0.0f;
    if (length < 0.8f)
        return (length - 0.2f) / 0.6f;
    return 1.0f;
}

PadInput::PadInput()
{
    for (std::uint8_t& flag : enabled)
        flag = 1;
}

void PadInput::SetPadEnabled(std::uint32_t pad, bool flag)
{
    if (pad < kLocalPads)
        enabled[pad] = flag ? 1 : 0;
}

void PadInput::SetPadMapping(std::uint32_t pad, const PadMapping& mapping)
{
    if (pad < kLocalPads)
        mappings[pad] = mapping;
}

const PadMapping& PadInput::GetPadMapping(std::uint32_t pad) const
{
    return mappings[pad < kLocalPads ? pad : 0];
}

void PadInput::SamplePad(std::uint32_t pad)
{
    if (pad < kLocalPads && enabled[pad] != 0)
        SampleInto(pad, pad, &mappings[pad]);
}

void PadInput::SampleInto(std::uint32_t ring, std::uint32_t pad, const PadMapping* mapping)
{
    const vorta::game::Pad* device = pad < kLocalPads ? vorta::game::HidMan::GetPad(pad) : nullptr;
    SampleDevice(ring, device, mapping);
}

void PadInput::SampleDevice(std::uint32_t ring, const vorta::game::Pad* device, const PadMapping* mapping)
{
    if (ring >= kRings)
        return;
    PadSample& sample = Advance(ring);
    if (device == nullptr || !device->IsConnected())
        return;
    const bool blink = BlinkHolds();
    if (online::GetInterface()->Slot85())
        return;
    std::uint32_t mask = 1;
    for (std::uint32_t b = 0; b < PadMapping::kButtons; ++b)
    {
        const std::uint32_t code = mapping != nullptr ? mapping->CodeOf(b) : DefaultButtonCode(b);
        if (device->IsDown(code) || (b == kBlinkButton && blink))
            sample.buttons |= mask;
        mask = (mask << 1) | (mask >> 31);
    }
    ReadStick(*device, 0, sample.sticks[0]);
    ReadStick(*device, 2, sample.sticks[1]);
    if (mapping != nullptr && mapping->mode == 1)
        ApplyDirectionMode(sample);
}

void PadInput::PushEmptySample(std::uint32_t ring)
{
    if (ring < kRings)
        Advance(ring).buttons = PadSample::kNoData;
}

PadSample& PadInput::Advance(std::uint32_t ring)
{
    Ring& r = rings[ring];
    r.index = (r.index + 1) % kSamples;
    r.samples[r.index] = PadSample{};
    return r.samples[r.index];
}

const PadSample& PadInput::GetSample(std::uint32_t ring, std::uint32_t n) const
{
    if (ring >= kRings)
        return kEmptySample;
    const Ring& r = rings[ring];
    const std::uint32_t back = n % kSamples;
    return r.samples[(r.index + kSamples - back) % kSamples];
}

bool PadInput::IsButtonDown(std::uint32_t ring, std::uint32_t button, std::uint32_t n) const
{
    if (n >= kSamples)
        return false;
    return (GetSample(ring, n).buttons & (1u << (button % 32))) != 0;
}

bool PadInput::Changed(std::uint32_t ring, std::uint32_t button, std::uint32_t n, bool newer) const
{
    if (n >= kSamples - 1)
        return false;
    const PadSample& older = GetSample(ring, n + 1);
    if (older.HasNoData())
        return false;
    const std::uint32_t bit = 1u << (button % 32);
    return ((GetSample(ring, n).buttons & bit) != 0) == newer && ((older.buttons & bit) != 0) != newer;
}

bool PadInput::IsButtonPressed(std::uint32_t ring, std::uint32_t button, std::uint32_t n) const
{
    return Changed(ring, button, n, true);
}

bool PadInput::IsButtonReleased(std::uint32_t ring, std::uint32_t button, std::uint32_t n) const
{
    return Changed(ring, button, n, false);
}

float PadInput::GetStickAngle(std::uint32_t ring, std::uint32_t stick, std::uint32_t n) const
{
    if (n >= kSamples)
        return 0.0f;
    return GetSample(ring, n).sticks[stick != 0 ? 1 : 0].angle;
}
} // namespace registry
} // namespace match
