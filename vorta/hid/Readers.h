#pragma once
// The readers: each turns the latched record of one device into buttons, analog values, axes with
// dead zones and directions, once per device frame.
#include "platform/Input.h"
#include "vorta/hid/DeviceSystem.h"
#include "vorta/hid/MeHid.h"
#include "vorta/hid/Notifier.h"

#include <atomic>
#include <cstdint>

namespace vorta
{
namespace me
{
namespace hid
{
namespace impl
{
namespace di8
{
// One DirectInput axis (0..65535, centre 32768) in -1..1 after its dead zone. X with Y, and Z with
// Rz, are sticks whose centre box (0x6000..0x9FFF) is judged on the pair; every other axis has a
// band of 8192 around the centre. `present` (bit n = axis n) says which partners the pad has.
float NormaliseAxis(const std::int32_t (&axes)[8], std::uint32_t i, std::uint8_t present);

class PadReader final : public hid::Pad
{
public:
    explicit PadReader(RefPtr<Device> device);

    const DeviceDescriptor* GetDescriptor() const override { return &m_descriptor; }
    void Update() override;
    bool IsConnected() const override { return static_cast<bool>(m_device); }
    std::uint32_t GetButton(std::uint32_t i) const override;
    float GetAxis(std::uint32_t i) const override { return i < 8 ? m_axes[i] : 0.0f; }
    float GetAxisRaw(std::uint32_t i) const override { return i < 8 ? m_rawAxes[i] : 0.0f; }
    float GetDirection(std::uint32_t i) const override { return i < 4 ? m_directions[i] : kCentred; }
    float GetDeadZone(std::uint32_t) const override { return 0.25f; }
    bool GetPadInfo(std::uint32_t& vendorProduct, std::uint8_t& axesPresent) const override
    {
        if (!m_device)
            return false;
        vendorProduct = m_device->vendorProduct;
        axesPresent = m_device->axesPresent;
        return true;
    }

private:
    void Reset();

    DeviceDescriptor m_descriptor;
    RefPtr<Device> m_device;
    std::uint32_t m_frame = 0xffffffffu;
    std::uint8_t m_buttonMap[32];
    std::uint8_t m_axisMap[8];
    std::uint8_t m_povMap[4];
    std::uint32_t m_buttons = 0;
    float m_axes[8] = {};
    float m_rawAxes[8] = {};
    float m_directions[4] = {};
};

class MouseReader final : public hid::Mouse
{
public:
    MouseReader(RefPtr<Device> device, RefPtr<Notifier> notifier);

    const DeviceDescriptor* GetDescriptor() const override { return &m_descriptor; }
    void Update() override;
    bool IsConnected() const override { return static_cast<bool>(m_device); }
    std::uint32_t GetButton(std::uint32_t i) const override { return i < 4 ? m_buttons[i] : 0; }
    float GetAxis(std::uint32_t i) const override { return i < 3 ? static_cast<float>(m_axes[i]) : 0.0f; }
    float GetAxisRaw(std::uint32_t i) const override { return GetAxis(i); }

private:
    DeviceDescriptor m_descriptor;
    RefPtr<Device> m_device;
    RefPtr<Notifier> m_notifier;
    std::uint32_t m_frame = 0xffffffffu;
    std::uint8_t m_buttons[4] = {};
    std::int32_t m_axes[3] = {};
};

class KeyboardReader final : public hid::Keyboard
{
public:
    KeyboardReader(RefPtr<Device> device, RefPtr<Notifier> notifier);

    const DeviceDescriptor* GetDescriptor() const override { return &m_descriptor; }
    void Update() override;
    bool IsConnected() const override { return static_cast<bool>(m_device); }
    std::uint32_t GetButton(std::uint32_t i) const override
    {
        return i < 256 ? (m_keys[i >> 5] >> (i & 31)) & 1u : 0;
    }
    std::uint32_t GetChar() override;
    void ClearChars() override;

private:
    DeviceDescriptor m_descriptor;
    RefPtr<Device> m_device;
    RefPtr<Notifier> m_notifier;
    std::uint32_t m_frame = 0xffffffffu;
    std::uint32_t m_keys[8] = {};
};
} // namespace di8

namespace xb2
{
// One stage of the XInput pad's three-stage record.
struct Stage
{
    platform::input::XInputGamepad gamepad;
    std::uint32_t packet = 0;
    std::uint32_t result = platform::input::kXInputDeviceNotConnected;
};

class XInputPad : public hid::Pad
{
public:
    // Updater side.
    virtual void Poll() = 0;
    virtual void Commit() = 0;
    // Frame side.
    virtual void Latch() = 0;
};

class PadReader final : public XInputPad
{
public:
    static constexpr float kTriggerThreshold = 30.0f / 255.0f;
    static constexpr float kLeftDeadZone = 7849.0f / 32767.0f;
    static constexpr float kRightDeadZone = 8689.0f / 32767.0f;

    PadReader(std::uint32_t userIndex, std::uint8_t subType);

    const DeviceDescriptor* GetDescriptor() const override { return &m_descriptor; }
    std::uint32_t GetOutputInfo(std::uint8_t* buffer, std::uint32_t length) override;
    void Update() override;
    bool IsConnected() const override { return m_connected.load() != 0; }
    std::uint32_t GetButton(std::uint32_t i) const override { return i < 16 ? (m_buttons >> i) & 1u : 0; }
    float GetAnalog(std::uint32_t i) const override { return i < 2 ? m_triggers[i] : 0.0f; }
    float GetAnalogRaw(std::uint32_t i) const override { return i < 2 ? m_rawTriggers[i] : 0.0f; }
    float GetAxis(std::uint32_t i) const override { return i < 4 ? m_sticks[i] : 0.0f; }
    float GetAxisRaw(std::uint32_t i) const override { return i < 4 ? m_rawSticks[i] : 0.0f; }
    std::uint32_t SetOutputs(const float* values, std::uint32_t count) override;
    float GetAnalogThreshold(std::uint32_t) const override { return kTriggerThreshold; }
    float GetDeadZone(std::uint32_t i) const override { return i <= 1 ? kLeftDeadZone : kRightDeadZone; }

    void Poll() override;
    void Commit() override { m_stageB = m_stageA; }
    void Latch() override { m_stageC = m_stageB; }

    std::uint32_t UserIndex() const { return m_userIndex; }

private:
    void Clear();

    std::uint32_t m_userIndex;
    std::uint32_t m_lastPacket = 0xffffffffu;
    std::atomic<std::uint32_t> m_connected{1};
    std::uint16_t m_buttons = 0;
    float m_triggers[2] = {};
    float m_rawTriggers[2] = {};
    float m_sticks[4] = {};
    float m_rawSticks[4] = {};
    DeviceDescriptor m_descriptor;
    Stage m_stageA, m_stageB, m_stageC;
    std::uint32_t m_frame = 0xffffffffu;
};
} // namespace xb2
} // namespace impl
} // namespace hid
} // namespace me
} // namespace vorta
