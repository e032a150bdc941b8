#pragma once
// The machine-level device interface: what one reader (a pad, the mouse or the keyboard) reports
// once per game frame. The framework's devices are built over it.
#include "vorta/system/I.h"

#include <cstdint>

namespace vorta
{
namespace me
{
namespace hid
{
// Kind codes: the top byte is the class, the low bits the variant.
constexpr std::uint32_t kKindDirectInputPad = 0x1000001;
constexpr std::uint32_t kKindXInputGamepad = 0x1000002;
constexpr std::uint32_t kKindXInputSubType2 = 0x1000003;
constexpr std::uint32_t kKindXInputSubType3 = 0x1000004;
constexpr std::uint32_t kKindKeyboard = 0x2000001;
constexpr std::uint32_t kKindMouse = 0x3000001;

// Result codes of the readers and the device system.
constexpr std::uint32_t kHidOk = 0;
constexpr std::uint32_t kHidFailed = 1;
constexpr std::uint32_t kHidBadArgument = 2;
constexpr std::uint32_t kHidOutOfMemory = 3;
constexpr std::uint32_t kHidNone = 4;

// 4*pi: a direction that points nowhere.
constexpr float kCentred = 12.566371f;

struct DeviceDescriptor
{
    std::uint32_t kind = 0;
    std::uint16_t buttons = 0;
    std::uint16_t analogs = 0;
    std::uint8_t axes = 0;
    std::uint8_t directions = 0;
    std::uint8_t outputs = 0;
    std::uint8_t reserved0 = 0;
    std::uint32_t reserved1 = 0;
    const std::uint8_t* identity = nullptr; // 16-byte instance id, or null
};

class Hid : public I
{
public:
    virtual const DeviceDescriptor* GetDescriptor() const = 0;
    // One byte per output describing it; devices without outputs zero the buffer and answer 4.
    virtual std::uint32_t GetOutputInfo(std::uint8_t* buffer, std::uint32_t length);
    // Once per device frame; further calls in the same frame do nothing.
    virtual void Update() = 0;
    virtual bool IsConnected() const = 0;
    // No reader of this system queues events.
    virtual void* PopEvent() { return nullptr; }
    virtual std::uint32_t GetButton(std::uint32_t) const { return 0; }
    virtual float GetAnalog(std::uint32_t) const { return 0.0f; }
    virtual float GetAxis(std::uint32_t) const { return 0.0f; }
    virtual float GetDirection(std::uint32_t) const { return kCentred; }
    virtual std::uint32_t SetOutputs(const float*, std::uint32_t) { return kHidNone; }
    virtual float GetAnalogRaw(std::uint32_t) const { return 0.0f; }
    virtual float GetAxisRaw(std::uint32_t) const { return 0.0f; }
    virtual float GetAnalogThreshold(std::uint32_t) const { return 0.0f; }
    virtual float GetDeadZone(std::uint32_t) const { return 0.0f; }
    virtual void Nop() {}
};

class Pad : public Hid
{
public:
    // What the device layer knows of a DirectInput pad beyond its descriptor: vendor (low word) and
    // product (high word), and the DirectInput axes it has (bit n = axis n: X Y Z Rx Ry Rz slider 0
    // slider 1). False for pads without such a record.
    virtual bool GetPadInfo(std::uint32_t& vendorProduct, std::uint8_t& axesPresent) const
    {
        (void)vendorProduct;
        (void)axesPresent;
        return false;
    }
};

class Mouse : public Hid
{
};

class Keyboard : public Hid
{
public:
    // The next typed code point, 0 when none.
    virtual std::uint32_t GetChar() = 0;
    virtual void ClearChars() = 0;
};
} // namespace hid
} // namespace me
} // namespace vorta
