#include "zeb/kernel/input/Pad.h"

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

float LinearAxis(std::int32_t raw)
{
    return std::clamp(static_cast<float>(raw - 32768) / 32767.0f, -1.0f, 1.0f);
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

void DirectInputReader::Apply(Pad& pad, const platform::input::JoystickState& joystick)
{
    StickSettings settings;
    MakeStickSettings(settings, true);
    pad.SetFlags(true, true);
    pad.ClearState();
    PadState& state = pad.GetState();

    for (std::uint32_t i = 0; i < 12; ++i)
    {
        if ((joystick.buttons[i] & 0x80) != 0)
            Press(state, i);
    }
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

    StoreStick(state, kLeftStickX, LinearAxis(joystick.axes[0]), LinearAxis(joystick.axes[1]),
               settings.innerLeft, settings.outerLeft);
    StoreStick(state, kRightStickX, LinearAxis(joystick.axes[2]), LinearAxis(joystick.axes[5]),
               settings.innerRight, settings.outerRight);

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
