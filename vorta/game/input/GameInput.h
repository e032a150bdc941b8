#pragma once
// The game's side of the input devices: the input library's start with its device module, the
// game input manager singleton, and the per-device button tracker that turns button bits into
// pressed, released and auto-repeat edges once per input update.
#include "vorta/game/input/InputDevicesSeam.h"
#include "vorta/system/I.h"
#include "vorta/system/Result.h"

#include <cstdint>

namespace vorta
{
namespace hid
{
// Counted start of the input library: the first start starts the framework services and the timer
// library and registers the device module (exactly one, else 0xd000002). Answers the first failure
// other than 0x1000002; a first start that fails is undone, so it can be tried again.
Result StartLibrary(const DeviceModules& modules);
// 0x1000003 without a start; the last end stops the devices, forgets the module and the framework
// input manager, and ends the timer library and the framework services.
Result EndLibrary();
} // namespace hid

namespace game
{
// Null holder: 0x5000002. The existing game input manager with one more reference, or a new one
// (0x5000003 when it cannot be allocated, 0xd000004 without an input layer, or the failure of its
// initialisation, the object then released). `startData` is not read.
Result CreateHidMan(RefPtr<HidMan>* holder, const void* startData = nullptr);

class ButtonTracker
{
public:
    static constexpr float kRepeatDelay = 0.5f;
    static constexpr float kRepeatInterval = 0.2f;
    // One input update as the hold timers count it.
    static constexpr float kUpdateStep = 1.0f / 60.0f;

    // Takes one reference to the device and reads where it keeps its count and bits.
    explicit ButtonTracker(Device* device);
    ButtonTracker(const ButtonTracker&) = delete;
    ButtonTracker& operator=(const ButtonTracker&) = delete;
    ~ButtonTracker();

    // Makes the buffer for the device's current button count, zero-filled; 0x5000003 when memory
    // is short (the tracker keeps what it had).
    Result Allocate();
    // Clears the updated flag; after a new input update, takes its count and clears every edge,
    // timer and remembered state.
    void Reset();
    // Once per input update: refreshes the device and works out this update's edges. Later calls
    // in the same update only set the updated flag.
    void Update();

    bool IsPressed(std::uint32_t button) const { return TestBit(m_pressed, button); }
    bool IsReleased(std::uint32_t button) const { return TestBit(m_released, button); }
    bool IsRepeated(std::uint32_t button) const { return TestBit(m_repeat, button); }
    // Seconds the button has been held as the tracker counts them (0 when not held).
    float GetHoldTime(std::uint32_t button) const
    {
        return button < m_count && m_timers != nullptr ? m_timers[button] : 0.0f;
    }

    const std::uint32_t* GetPressedBits() const { return m_pressed; }
    const std::uint32_t* GetReleasedBits() const { return m_released; }
    const std::uint32_t* GetRepeatBits() const { return m_repeat; }
    std::uint32_t GetButtonCount() const { return m_count; }
    bool WasUpdated() const { return m_updated != 0; }
    bool HasState() const { return m_hasState != 0; }
    void SetDisabled(bool disabled) { m_disabled = disabled ? 1 : 0; }
    bool IsDisabled() const { return m_disabled != 0; }
    void SetRepeat(float delay, float interval)
    {
        m_delay = delay;
        m_interval = interval;
    }
    // An object that lives as long as the tracker (the tracker takes the reference it is given).
    void SetExtra(I* extra);

private:
    bool TestBit(const std::uint32_t* bits, std::uint32_t button) const
    {
        return bits != nullptr && button < m_count && (bits[button / 32] >> (button % 32) & 1u) != 0;
    }
    // Replaces the buffer by a zeroed one for `count` buttons; false when memory is short.
    bool MakeBuffer(std::uint32_t count);
    void ZeroBuffer();
    void ReadDevice();

    std::uint32_t m_stamp = 0;
    RefPtr<Device> m_device;
    std::uint32_t* m_buffer = nullptr; // previous state first
    std::uint32_t* m_pressed = nullptr;
    std::uint32_t* m_repeat = nullptr;
    std::uint32_t* m_released = nullptr;
    float* m_timers = nullptr;
    float m_delay = kRepeatDelay;
    float m_interval = kRepeatInterval;
    std::uint32_t m_count = 0;
    const std::uint16_t* m_deviceCount = nullptr;
    const std::uint32_t* m_deviceBits = nullptr;
    RefPtr<I> m_extra;
    std::uint8_t m_updated = 0;
    std::uint8_t m_hasState = 0;
    std::uint8_t m_disabled = 0;
};
} // namespace game
} // namespace vorta
