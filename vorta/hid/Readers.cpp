#include "vorta/hid/Readers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace vorta
{
namespace me
{
namespace hid
{
std::uint32_t Hid::GetOutputInfo(std::uint8_t* buffer, std::uint32_t length)
{
    if (buffer != nullptr && length > 0)
        std::memset(buffer, 0, length);
    return kHidNone;
}

namespace impl
{
namespace di8
{
namespace
{
constexpr std::uint8_t kAbsent = 255;

// Hats come in hundredths of a degree clockwise from up; directions are counter-clockwise from
// the right.
float PovDirection(std::uint32_t value)
{
    if ((value & 0xffffu) == 0xffffu)
        return kCentred;
    const std::int64_t turned = ((45000 - static_cast<std::int64_t>(value)) % 36000 + 36000) % 36000;
    return static_cast<float>(static_cast<double>(turned) * std::numbers::pi / 18000.0);
}

bool InStickCentre(std::int32_t value)
{
    return value >= 0x6000 && value <= 0x9fff;
}
} // namespace

float NormaliseAxis(const std::int32_t (&axes)[8], std::uint32_t i, std::uint8_t present)
{
    const std::int32_t a = axes[i];
    std::int32_t partner = -1;
    if (i == 0 || i == 1)
        partner = static_cast<std::int32_t>(1 - i);
    else if (i == 2)
        partner = 5;
    else if (i == 5)
        partner = 2;
    if (partner >= 0)
    {
        const bool partnerCentred = (present >> partner & 1u) == 0 || InStickCentre(axes[partner]);
        return InStickCentre(a) && partnerCentred ? 0.0f : static_cast<float>(a - 32768) / 32767.0f;
    }
    if (std::abs(a - 32768) < 8192)
        return 0.0f;
    if (a > 32768)
        return static_cast<float>(a - 40960) / 24575.0f;
    return static_cast<float>(a - 24576) / 24576.0f;
}

PadReader::PadReader(RefPtr<Device> device) : m_device(std::move(device))
{
    std::memset(m_buttonMap, kAbsent, sizeof(m_buttonMap));
    std::memset(m_axisMap, kAbsent, sizeof(m_axisMap));
    std::memset(m_povMap, kAbsent, sizeof(m_povMap));
    std::uint32_t buttons = 0, axes = 0, hats = 0;
    platform::input::GetPadDeviceLayout(m_device->pad, buttons, axes, hats);
    m_descriptor.kind = kKindDirectInputPad;
    m_device->buttonsPresent = 0;
    m_device->axesPresent = 0;
    m_device->povsPresent = 0;
    for (std::uint32_t i = 0; i < buttons; ++i)
    {
        m_buttonMap[i] = static_cast<std::uint8_t>(i);
        m_device->buttonsPresent |= 1u << i;
    }
    for (std::uint32_t i = 0; i < axes; ++i)
    {
        m_axisMap[i] = static_cast<std::uint8_t>(i);
        m_device->axesPresent = static_cast<std::uint8_t>(m_device->axesPresent | (1u << i));
    }
    for (std::uint32_t i = 0; i < hats; ++i)
    {
        m_povMap[i] = static_cast<std::uint8_t>(i);
        m_device->povsPresent = static_cast<std::uint8_t>(m_device->povsPresent | (1u << i));
    }
    m_descriptor.buttons = static_cast<std::uint16_t>(buttons);
    m_descriptor.axes = static_cast<std::uint8_t>(axes);
    m_descriptor.directions = static_cast<std::uint8_t>(hats);
    m_descriptor.identity = m_device->instanceGuid.data();
    Reset();
}

void PadReader::Reset()
{
    m_buttons = 0;
    std::fill(std::begin(m_axes), std::end(m_axes), 0.0f);
    std::fill(std::begin(m_rawAxes), std::end(m_rawAxes), 0.0f);
    std::fill(std::begin(m_directions), std::end(m_directions), kCentred);
}

std::uint32_t PadReader::GetButton(std::uint32_t i) const
{
    return i < 32 ? (m_buttons >> i) & 1u : 0;
}

void PadReader::Update()
{
    const std::uint32_t frame = GetFrameNumber();
    if (frame == m_frame)
        return;
    m_frame = frame;
    if (!m_device)
        return;
    if (m_device->alive.load() == 0)
    {
        // The identity pointed into the device; it goes with it.
        m_descriptor.identity = nullptr;
        m_device = nullptr;
        Reset();
        return;
    }
    JoystickRecord record;
    if (static_cast<JoystickDevice*>(m_device.Get())->Read(record) != 0)
    {
        Reset();
        return;
    }
    m_buttons = 0;
    for (std::uint32_t i = 0; i < 32; ++i)
    {
        if (m_buttonMap[i] != kAbsent && (record.buttons[m_buttonMap[i]] & 0x80) != 0)
            m_buttons |= 1u << i;
    }
    std::int32_t axes[8];
    for (std::uint32_t i = 0; i < 8; ++i)
        axes[i] = record.axes[i];
    for (std::uint32_t i = 0; i < 8; ++i)
    {
        if (m_axisMap[i] == kAbsent)
        {
            m_axes[i] = m_rawAxes[i] = 0.0f;
            continue;
        }
        m_rawAxes[i] = static_cast<float>(axes[i] - 32768) / 32767.0f;
        m_axes[i] = NormaliseAxis(axes, i, m_device->axesPresent);
    }
    for (std::uint32_t i = 0; i < 4; ++i)
        m_directions[i] = m_povMap[i] == kAbsent ? kCentred : PovDirection(record.hats[m_povMap[i]]);
}

MouseReader::MouseReader(RefPtr<Device> device, RefPtr<Notifier> notifier)
    : m_device(std::move(device)), m_notifier(std::move(notifier))
{
    m_descriptor.kind = kKindMouse;
    m_descriptor.buttons = 4;
    m_descriptor.axes = 3;
    m_descriptor.identity = m_device->instanceGuid.data();
}

void MouseReader::Update()
{
    const std::uint32_t frame = GetFrameNumber();
    if (frame == m_frame)
        return;
    m_frame = frame;
    std::fill(std::begin(m_buttons), std::end(m_buttons), std::uint8_t{0});
    std::fill(std::begin(m_axes), std::end(m_axes), 0);
    if (!m_device)
        return;
    if (m_device->alive.load() == 0)
    {
        m_descriptor.identity = nullptr;
        m_device = nullptr;
        return;
    }
    if (!m_notifier || !m_notifier->IsFocused() || m_device->focused == 0)
        return;
    MouseRecord record;
    if (static_cast<MouseDevice*>(m_device.Get())->Read(record) != 0)
        return;
    // The platform reports buttons in their logical order already, swapped or not.
    for (std::uint32_t j = 0; j < 4; ++j)
        m_buttons[j] = (record.buttons[j] & 0x80) != 0 ? 1 : 0;
    m_axes[0] = record.x;
    m_axes[1] = record.y;
    m_axes[2] = record.z;
}

KeyboardReader::KeyboardReader(RefPtr<Device> device, RefPtr<Notifier> notifier)
    : m_device(std::move(device)), m_notifier(std::move(notifier))
{
    m_descriptor.kind = kKindKeyboard;
    m_descriptor.buttons = 256;
    m_descriptor.identity = m_device->instanceGuid.data();
}

void KeyboardReader::Update()
{
    const std::uint32_t frame = GetFrameNumber();
    if (frame == m_frame)
        return;
    m_frame = frame;
    std::fill(std::begin(m_keys), std::end(m_keys), 0u);
    if (!m_device)
        return;
    if (m_device->alive.load() == 0)
    {
        m_descriptor.identity = nullptr;
        m_device = nullptr;
        return;
    }
    if (m_device->focused == 0)
        return;
    KeyRecord record;
    if (static_cast<KeyboardDevice*>(m_device.Get())->Read(record) != 0)
        return;
    for (std::uint32_t k = 0; k < 256; ++k)
    {
        if ((record[k] & 0x80) != 0)
            m_keys[k >> 5] |= 1u << (k & 31);
    }
    // Alt+Tab belongs to the desktop, not to the game.
    constexpr std::uint32_t kTab = 0x0f, kLeftAlt = 0x38, kRightAlt = 0xb8;
    if (GetButton(kLeftAlt) != 0 || GetButton(kRightAlt) != 0)
        m_keys[kTab >> 5] &= ~(1u << (kTab & 31));
}

std::uint32_t KeyboardReader::GetChar()
{
    std::uint32_t codePoint = 0;
    if (!m_notifier || !m_notifier->GetChar(codePoint))
        return 0;
    return codePoint;
}

void KeyboardReader::ClearChars()
{
    if (m_notifier)
        m_notifier->ClearChars();
}
} // namespace di8

namespace xb2
{
PadReader::PadReader(std::uint32_t userIndex, std::uint8_t subType) : m_userIndex(userIndex)
{
    m_descriptor.kind = subType == 2   ? kKindXInputSubType2
                        : subType == 3 ? kKindXInputSubType3
                                       : kKindXInputGamepad;
    m_descriptor.buttons = 16;
    m_descriptor.analogs = 2;
    m_descriptor.axes = 4;
    m_descriptor.outputs = 2;
}

void PadReader::Clear()
{
    m_buttons = 0;
    std::fill(std::begin(m_triggers), std::end(m_triggers), 0.0f);
    std::fill(std::begin(m_rawTriggers), std::end(m_rawTriggers), 0.0f);
    std::fill(std::begin(m_sticks), std::end(m_sticks), 0.0f);
    std::fill(std::begin(m_rawSticks), std::end(m_rawSticks), 0.0f);
}

void PadReader::Poll()
{
    m_stageA.result = platform::input::GetXInputState(m_userIndex, m_stageA.gamepad, &m_stageA.packet);
}

std::uint32_t PadReader::GetOutputInfo(std::uint8_t* buffer, std::uint32_t length)
{
    if (buffer == nullptr || length < 2)
        return kHidBadArgument;
    buffer[0] = 3; // left motor
    buffer[1] = 4; // right motor
    return kHidOk;
}

std::uint32_t PadReader::SetOutputs(const float* values, std::uint32_t count)
{
    if (values == nullptr || count != 2)
        return kHidBadArgument;
    auto speed = [](float v)
    {
        const float scaled = std::isnan(v) ? 0.0f : v * 65535.0f;
        return static_cast<std::uint16_t>(std::clamp(scaled, 0.0f, 65535.0f));
    };
    return platform::input::SetXInputState(m_userIndex, speed(values[0]), speed(values[1])) ==
                   platform::input::kXInputSuccess
               ? kHidOk
               : kHidFailed;
}

void PadReader::Update()
{
    if (!IsConnected())
        return;
    const std::uint32_t frame = di8::GetFrameNumber();
    if (frame == m_frame)
        return;
    m_frame = frame;
    if (m_stageC.result == platform::input::kXInputDeviceNotConnected)
    {
        m_connected.store(0);
        Clear();
        return;
    }
    if (m_stageC.result != platform::input::kXInputSuccess || m_stageC.packet == m_lastPacket)
        return;
    m_lastPacket = m_stageC.packet;
    const platform::input::XInputGamepad& g = m_stageC.gamepad;
    m_buttons = g.buttons;
    const std::uint8_t triggers[2] = {g.leftTrigger, g.rightTrigger};
    for (int i = 0; i < 2; ++i)
    {
        m_rawTriggers[i] = static_cast<float>(triggers[i]) / 255.0f;
        m_triggers[i] = triggers[i] > 30 ? static_cast<float>(triggers[i] - 30) / 225.0f : 0.0f;
    }
    const std::int16_t sticks[4] = {g.thumbLX, g.thumbLY, g.thumbRX, g.thumbRY};
    for (int i = 0; i < 4; ++i)
        m_rawSticks[i] = static_cast<float>(sticks[i]) / 32767.0f;
    // The dead zone is a box judged on the pair: a stick pushed along one axis keeps the other.
    const std::int32_t zones[2] = {7849, 8689};
    for (int stick = 0; stick < 2; ++stick)
    {
        const std::int32_t x = sticks[stick * 2], y = sticks[stick * 2 + 1];
        const bool centred = x > -zones[stick] && x < zones[stick] && y > -zones[stick] && y < zones[stick];
        for (int k = 0; k < 2; ++k)
        {
            const float v = centred ? 0.0f : m_rawSticks[stick * 2 + k];
            m_sticks[stick * 2 + k] = std::clamp(v * 1.2f, -1.0f, 1.0f);
        }
    }
}
} // namespace xb2
} // namespace impl
} // namespace hid
} // namespace me
} // namespace vorta
