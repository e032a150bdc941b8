#pragma once
// The process-wide list of controller devices collected when input starts: entry i is the device
// of pad index i. The list owns its devices; pads only borrow them.
#include "platform/Input.h"

#include <cstdint>

namespace zeb
{
namespace hid
{
constexpr std::uint32_t kPadDeviceListSize = 32;

// The enumeration callback: opens the instance as a joystick device and files it in the next
// entry. A device that cannot be made, and any beyond the 32 entries, is skipped. Always 1
// (go on with the enumeration); the user value is not used.
std::int32_t OnPadDeviceFound(const platform::input::PadInstance* instance, void* user);

// The entry of a pad index; null when empty or out of range.
platform::input::PadDevice* GetPadDevice(std::uint32_t index);
std::uint32_t GetPadDeviceCount();
// Releases every present device and empties the list.
void ReleasePadDevices();
} // namespace hid
} // namespace zeb
