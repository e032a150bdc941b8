#pragma once
// The framework's device interface: every pad, mouse, keyboard and touch panel the game reads
// has a fixed descriptor and a fixed state layout, whatever machine-level reader feeds it.
#include "vorta/system/I.h"

#include <cstdint>

namespace vorta
{
namespace hid
{
constexpr std::uint8_t kClassPad = 1;
constexpr std::uint8_t kClassMouse = 2;
constexpr std::uint8_t kClassKeyboard = 3;
constexpr std::uint8_t kClassTouchPanel = 4;

struct HidDescriptor
{
    std::uint16_t buttons = 0;
    std::uint8_t analogs = 0;
    std::uint8_t axes = 0;
    std::uint8_t directions = 0;
    std::uint8_t outputs = 0;
    std::uint8_t deviceClass = 0;
    std::uint8_t variant = 0;
    const std::uint8_t* identity = nullptr; // 16-byte instance id, or null
};

struct HidState
{
    const std::uint32_t* buttons = nullptr; // bit i = button i
    const float* analogs = nullptr;
    const float* axes = nullptr;
    const float* directions = nullptr;    // radians, 4*pi = centred
    const std::uint32_t* chars = nullptr; // keyboards only: up to 4 code points
    const float* rawAnalogs = nullptr;
    const void* reserved0 = nullptr;
    const float* rawAxes = nullptr;
    const void* reserved1 = nullptr;
    std::uint32_t charCount = 0;
};

// Counts of the devices the manager lists.
struct HidCounts
{
    std::uint16_t pads = 0;
    std::uint8_t mice = 0;
    std::uint8_t keyboards = 0;
    std::uint8_t touchPanels = 0;
};

class Hid : public I
{
public:
    virtual const HidDescriptor* GetDescriptor() const = 0;
    // Once per framework frame; later calls in the same frame do nothing.
    virtual void Update() = 0;
    virtual const HidState* GetState() const = 0;
    virtual bool IsConnected() const = 0;
    // One byte per output describing it, when `count` is the output count; else null.
    virtual const std::uint8_t* GetOutputInfo(std::uint32_t count) const = 0;
    virtual void SetOutputs(const float* values, std::uint32_t count) = 0;
};
} // namespace hid
} // namespace vorta
