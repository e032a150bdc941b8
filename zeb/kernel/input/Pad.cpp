#include "zeb/kernel/input/Pad.h"

#include "vorta/hid/Readers.h"
#include "zeb/kernel/input/DeadZone.h"
#include "zeb/kernel/input/PadDeviceList.h"

#include <algorithm>

namespace zeb
{
namespace hid
{
namespace impl
{
namespace
{
constexpr std::uint16_t kMicrosoftVendorId = 0x045E;
constexpr std::uint32_t kDirectInputInputLost = 0x8007001Eu;
constexpr std::uint8_t kTriggerButtonThreshold = 30;

// The XInput button of each engine button; 4 and 5 come from the triggers.
constexpr std::uint16_t kXInputButtonOf[kPadButtonCount] = {
    platform::input::kXInputX,
    platform::input::kXInputA,
    platform::input::kXInputB,
    platform::input::kXInputY,
    0,
    0,
    platform::input::kXInputLeftShoulder,
    platform::input::kXInputRightShoulder,
    platform::input::kXInputStart,
    platform::input::kXInputBack,
    platform::input::kXInputLeftThumb,
    platform::input::kXInputRightThumb,
    platform::input::kXInputDpadUp,
    platform::input::kXInputDpadDown,
    platform::input::kXInputDpadLeft,
    platform::input::kXInputDpadRight,
};

void Press(PadState& state, std::uint32_t button)
{
    state.buttons |= 1u << button;
    state.pressures[button] = kPadPressed;
}

void StoreStick(PadState& state, std::uint32_t first, float x, float y, float inner, float outer)
{
    ApplyRadialDeadZone(x, y, inner, outer);
    state.analog[first] = ToAxisValue(x);
    state.analog[first + 1] = ToAxisValue(y);
}

} // namespace

std::uint32_t XInputReader::Update(Pad& pad)
{
    pad.ClearState();
    platform::input::XInputGamepad gamepad;
    const std::uint32_t result = platform::input::GetXInputState(pad.GetIndex(), gamepad);
    if (result != platform::input::kXInputSuccess)
    {
        pad.SetFlags(false, false);
        return result;
    }
    Apply(pad, gamepad);
    return 0;
}

void XInputReader::Apply(Pad& pad, const platform::input::XInputGamepad& gamepad)
{
    StickSettings settings;
    MakeStickSettings(settings, false);
    pad.SetFlags(true, true);
    pad.ClearState();
    PadState& state = pad.GetState();

    for (std::uint32_t i = 0; i < kPadButtonCount; ++i)
    {
        if ((gamepad.buttons & kXInputButtonOf[i]) != 0)
            Press(state, i);
    }

    const std::uint8_t triggers[2] = {gamepad.leftTrigger, gamepad.rightTrigger};
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        const float t = static_cast<float>(triggers[i]) / 255.0f;
        state.analog[kLeftTrigger + i] =
            ToAxisValue(ScaleDeadZone(t, settings.triggerInner, settings.triggerOuter));
        // The digital trigger follows the raw byte, not the dead-zoned value.
        if (triggers[i] > kTriggerButtonThreshold)
            Press(state, 4 + i);
    }

    // XInput's vertical axes grow upwards; the engine's grow downwards.
    StoreStick(state, kLeftStickX, static_cast<float>(gamepad.thumbLX) / 32767.0f,
               static_cast<float>(gamepad.thumbLY) / -32767.0f, settings.innerLeft, settings.outerLeft);
    StoreStick(state, kRightStickX, static_cast<float>(gamepad.thumbRX) / 32767.0f,
               static_cast<float>(gamepad.thumbRY) / -32767.0f, settings.innerRight, settings.outerRight);

    state.readTime = TimeCounter::Now();
}

std::uint32_t DirectInputReader::Update(Pad& pad)
{
    pad.ClearState();
    platform::input::JoystickState state;
    if (!platform::input::ReadJoystickState(pad.GetDirectInputDevice(), state))
    {
        pad.SetFlags(false, false);
        return kDirectInputInputLost;
    }
    Apply(pad, state);
    return 0;
}

namespace
{
constexpr std::uint16_t kSonyVendorId = 0x054C;
constexpr std::uint16_t kVendor0925 = 0x0925;

// Engine button of each DirectInput button 0 to 15, by maker: the others' shoulders (4, 5) and
// triggers (6, 7) trade places so that engine buttons 4 and 5 stay the triggers.
constexpr std::uint8_t kSonyButtons[kPadButtonCount] = {3, 2, 1, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr std::uint8_t k0925Buttons[kPadButtonCount] = {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 13, 14};
constexpr std::uint8_t kDefaultButtons[kPadButtonCount] = {0, 1, 2, 3, 6, 7, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15};

std::int16_t ToStored(float v)
{
    return static_cast<std::int16_t>(std::clamp(v * 32767.0f, -32768.0f, 32767.0f));
}
} // namespace

void DirectInputReader::Apply(Pad& pad, const platform::input::JoystickState& joystick)
{
    pad.SetFlags(true, true);
    pad.ClearState();
    PadState& state = pad.GetState();

    const std::uint32_t hat = joystick.hats[0];
    if ((hat & 0xFFFFu) != 0xFFFFu)
    {
        if (hat <= 4500 || (hat >= 31500 && hat <= 36000))
            Press(state, 12);
        if (hat >= 4500 && hat <= 13500)
            Press(state, 15);
        if (hat >= 13500 && hat <= 22500)
            Press(state, 13);
        if (hat >= 22500 && hat <= 31500)
            Press(state, 14);
    }

    const bool sony = pad.GetVendorId() == kSonyVendorId;
    const std::uint8_t* table =
        sony ? kSonyButtons : pad.GetVendorId() == kVendor0925 ? k0925Buttons : kDefaultButtons;
    for (std::uint32_t i = 0; i < kPadButtonCount; ++i)
    {
        if ((joystick.buttons[i] & 0x80) == 0)
            continue;
        const std::uint32_t button = table[i];
        state.buttons |= 1u << button;
        state.pressures[button] = joystick.buttons[i];
    }

    // Dead zones as the framework's DirectInput pad reader has them; sticks from X, Y and Z, Rz.
    float axes[8];
    for (std::uint32_t i = 0; i < 8; ++i)
        axes[i] = vorta::me::hid::impl::di8::NormaliseAxis(joystick.axes, i, 0xFF);
    state.analog[kLeftStickX] = ToStored(axes[0]);
    state.analog[kLeftStickY] = ToStored(axes[1]);
    state.analog[kRightStickX] = ToStored(axes[2]);
    state.analog[kRightStickY] = ToStored(axes[5]);
    if (sony)
    {
        // Its triggers are the rotations about X and Y, at rest at the top of their range.
        for (std::uint32_t t = 0; t < 2; ++t)
        {
            const double value = std::clamp<std::int32_t>(joystick.axes[3 + t], 0, 65535);
            state.analog[kLeftTrigger + t] = static_cast<std::int16_t>((65535.0 - value) / 65535.0 * 32767.0);
        }
    }
    else
    {
        // Other pads report their triggers as buttons only: a pressed one is a full pull.
        if ((state.buttons & kButtonLeftTrigger) != 0)
            state.analog[kLeftTrigger] = 32767;
        if ((state.buttons & kButtonRightTrigger) != 0)
            state.analog[kRightTrigger] = 32767;
    }

    state.readTime = TimeCounter::Now();
}

Pad::Pad(std::uint32_t index) : Device(DeviceKind::Pad), m_index(index), m_device(GetPadDevice(index))
{
    if (!platform::input::GetPadDeviceIds(m_device, m_vendorId, m_productId))
    {
        m_vendorId = 0;
        m_productId = 0;
    }
}

bool Pad::UsesXInput() const
{
    return m_device == nullptr || m_vendorId == kMicrosoftVendorId;
}

std::uint32_t Pad::Update()
{
    return UsesXInput() ? m_xinput.Update(*this) : m_directInput.Update(*this);
}

std::uint32_t Pad::ClearState()
{
    m_state = PadState{};
    return 0;
}
} // namespace impl
} // namespace hid
} // namespace zeb
