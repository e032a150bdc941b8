#pragma once
// The engine's pad objects. Each pad reads its controller once per frame on the raw-input thread,
// through the XInput-style slot of its index or, for a controller collected at start-up whose
// vendor is not Microsoft, through that device's joystick state.
#include "platform/Input.h"
#include "zeb/kernel/time/TimeCounter.h"

#include <cstdint>

namespace zeb
{
namespace hid
{
constexpr std::uint32_t kPadButtonCount = 16;
constexpr std::uint32_t kPadPressed = 128; // pressure of a digital press

// Analogue values, in order.
enum PadAnalog : std::uint32_t
{
    kLeftStickX = 0,
    kLeftStickY = 1,
    kRightStickX = 2,
    kRightStickY = 3,
    kLeftTrigger = 4,
    kRightTrigger = 5,
    kPadAnalogCount = 6,
};

// Engine buttons 4 and 5 are the digital triggers, 12 to 15 the directional pad.
constexpr std::uint32_t kButtonLeftTrigger = 0x10;
constexpr std::uint32_t kButtonRightTrigger = 0x20;
constexpr std::uint32_t kButtonUp = 0x1000;
constexpr std::uint32_t kButtonDown = 0x2000;
constexpr std::uint32_t kButtonLeft = 0x4000;
constexpr std::uint32_t kButtonRight = 0x8000;

struct PadState
{
    std::uint32_t buttons = 0; // bit i = engine button i
    std::int16_t analog[kPadAnalogCount] = {};
    std::uint8_t pressures[kPadButtonCount] = {};
    Tick readTime = 0; // time counter at the end of the read
};

enum class DeviceKind : std::uint32_t
{
    Pad = 0,
    Mouse = 1,
    Keyboard = 2,
};

class Device
{
public:
    virtual ~Device() = default;
    // The per-frame read; its result is the read's own code (0 when it worked).
    virtual std::uint32_t Update() = 0;
    // Sets the whole state to 0; returns 0.
    virtual std::uint32_t ClearState() = 0;
};

namespace impl
{
class Pad;

class Device : public hid::Device
{
public:
    explicit Device(DeviceKind kind) : m_kind(kind) {}
    DeviceKind GetKind() const { return m_kind; }

private:
    DeviceKind m_kind;
};

class XInputReader
{
public:
    // Reads the XInput slot of the pad's index into the pad. The slot's failure code when nothing
    // answers (the pad then reads disconnected, its state all 0); 0 otherwise.
    std::uint32_t Update(Pad& pad);
    // The mapping of one successful read: buttons, trigger and stick dead zones.
    static void Apply(Pad& pad, const platform::input::XInputGamepad& gamepad);
};

// Reads the pad's own device as a DirectInput joystick: buttons 0 to 11 as they are, the
// directional pad from the first hat, the sticks from X/Y and Z/rotation Z with the standard
// pads' dead zones, no analogue triggers.
class DirectInputReader
{
public:
    std::uint32_t Update(Pad& pad);
    static void Apply(Pad& pad, const platform::input::JoystickState& state);
};

class Pad : public Device
{
public:
    // Borrows the pad device list's entry of this index and reads its vendor and product.
    explicit Pad(std::uint32_t index);
    ~Pad() override = default;
    Pad(const Pad&) = delete;
    Pad& operator=(const Pad&) = delete;

    // XInput when the pad has no device of its own or a Microsoft one, else the device's state.
    std::uint32_t Update() override;
    std::uint32_t ClearState() override;

    std::uint32_t GetIndex() const { return m_index; }
    std::uint16_t GetVendorId() const { return m_vendorId; }
    std::uint16_t GetProductId() const { return m_productId; }
    // The maker's ids choose the DirectInput button table (read from the device at creation).
    void SetDeviceIds(std::uint16_t vendor, std::uint16_t product)
    {
        m_vendorId = vendor;
        m_productId = product;
    }
    bool IsConnected() const { return m_connected != 0; }
    bool IsChanged() const { return m_changed != 0; }
    const PadState& GetState() const { return m_state; }
    PadState& GetState() { return m_state; }
    platform::input::PadDevice* GetDirectInputDevice() const { return m_device; }
    bool UsesXInput() const;

    void SetFlags(bool connected, bool changed)
    {
        m_connected = connected ? 1 : 0;
        m_changed = changed ? 1 : 0;
    }

private:
    std::uint32_t m_index;
    std::uint16_t m_vendorId = 0;
    std::uint16_t m_productId = 0;
    std::uint8_t m_connected = 0;
    std::uint8_t m_changed = 0;
    platform::input::PadDevice* m_device = nullptr; // borrowed from the pad device list
    PadState m_state;
    DirectInputReader m_directInput;
    XInputReader m_xinput;
};
} // namespace impl
} // namespace hid
} // namespace zeb
