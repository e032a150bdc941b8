#pragma once
// Framework devices with states the test sets directly, and a framework frame driver: a manager over
// a device system without devices, whose updates advance the frame every device counts in.
#include "platform/Input.h"
#include "platform/input/SdlVirtualPad.h"
#include "vorta/hid/HidManager.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace hidtest
{
constexpr float kPi = 3.14159265358979323846f;
constexpr float kCentred = 4.0f * kPi;

class FakeHid final : public vorta::hid::Hid
{
public:
    FakeHid(std::uint16_t buttons, std::uint8_t analogs, std::uint8_t axes, std::uint8_t directions,
            std::uint8_t variant = 0)
        : m_buttons((buttons + 31u) / 32u + 1, 0), m_analogs(analogs + 1, 0.0f), m_axes(axes + 1, 0.0f),
          m_directions(directions + 1, kCentred)
    {
        m_descriptor.buttons = buttons;
        m_descriptor.analogs = analogs;
        m_descriptor.axes = axes;
        m_descriptor.directions = directions;
        m_descriptor.deviceClass = vorta::hid::kClassPad;
        m_descriptor.variant = variant;
        m_state.buttons = m_buttons.data();
        m_state.analogs = m_analogs.data();
        m_state.axes = m_axes.data();
        m_state.directions = m_directions.data();
        m_state.chars = m_chars;
    }

    const vorta::hid::HidDescriptor* GetDescriptor() const override { return &m_descriptor; }
    void Update() override { ++updates; }
    const vorta::hid::HidState* GetState() const override { return &m_state; }
    bool IsConnected() const override { return connected; }
    const std::uint8_t* GetOutputInfo(std::uint32_t count) const override
    {
        return count == 1 ? &m_outputInfo : nullptr;
    }
    void SetOutputs(const float* values, std::uint32_t count) override
    {
        if (count == 1)
            lastOutput = values[0];
    }

    void SetButton(std::uint32_t i, bool down)
    {
        if (down)
            m_buttons[i / 32] |= 1u << (i % 32);
        else
            m_buttons[i / 32] &= ~(1u << (i % 32));
    }
    void SetAnalog(std::uint32_t i, float v) { m_analogs[i] = v; }
    void SetAxis(std::uint32_t i, float v) { m_axes[i] = v; }
    void SetDirection(std::uint32_t i, float v) { m_directions[i] = v; }
    void SetChars(std::initializer_list<std::uint32_t> chars)
    {
        m_state.charCount = 0;
        for (std::uint32_t c : chars)
            m_chars[m_state.charCount++] = c;
    }
    void SetIdentity(std::uint8_t seed)
    {
        for (int i = 0; i < 16; ++i)
            m_identity[i] = static_cast<std::uint8_t>(seed + i);
        m_descriptor.identity = m_identity;
    }
    void SetVendorProduct(std::uint32_t vidpid) { vendorProduct = vidpid; }

    bool connected = true;
    int updates = 0;
    float lastOutput = 0.0f;
    std::uint32_t vendorProduct = 0;

private:
    vorta::hid::HidDescriptor m_descriptor;
    vorta::hid::HidState m_state;
    std::vector<std::uint32_t> m_buttons;
    std::vector<float> m_analogs, m_axes, m_directions;
    std::uint32_t m_chars[8] = {};
    std::uint8_t m_identity[16] = {};
    std::uint8_t m_outputInfo = 3;
};

inline vorta::RefPtr<FakeHid> MakeFake(std::uint16_t buttons, std::uint8_t analogs, std::uint8_t axes,
                                       std::uint8_t directions, std::uint8_t variant = 0)
{
    return vorta::RefPtr<FakeHid>(new FakeHid(buttons, analogs, axes, directions, variant));
}

inline bool Bit(const vorta::hid::Hid& device, std::uint32_t i)
{
    return (device.GetState()->buttons[i / 32] >> (i % 32) & 1u) != 0;
}

// Owns a framework manager with no devices attached; Next() starts a new framework frame.
class FrameDriver
{
public:
    FrameDriver()
    {
        svtest::UseHeadlessSdl();
        m_started = platform::input::Initialize();
        svtest::FlushSdlEvents();
        m_factory = vorta::RefPtr<vorta::hid::impl::Factory>(
            new vorta::hid::impl::Factory(nullptr, false, true, false));
        m_man = vorta::RefPtr<vorta::hid::impl::Man>(new vorta::hid::impl::Man(m_factory.Get()));
        m_man->Initialize();
    }
    ~FrameDriver()
    {
        m_man = nullptr;
        m_factory = nullptr;
        if (m_started)
            platform::input::Shutdown();
    }
    void Next() { m_man->Update(); }
    vorta::hid::impl::Man* Manager() { return m_man.Get(); }

private:
    bool m_started = false;
    vorta::RefPtr<vorta::hid::impl::Factory> m_factory;
    vorta::RefPtr<vorta::hid::impl::Man> m_man;
};
} // namespace hidtest
