#include "zeb/kernel/input/PadDeviceList.h"

#include "zeb/kernel/input/InputDevices.h"

namespace zeb
{
namespace hid
{
namespace
{
platform::input::PadDevice* g_devices[kPadDeviceListSize] = {};
std::uint32_t g_count = 0;
} // namespace

std::int32_t OnPadDeviceFound(const platform::input::PadInstance* instance, void*)
{
    // The list never grows past its entries: further controllers are not opened at all.
    if (instance == nullptr || g_count >= kPadDeviceListSize)
        return 1;
    platform::input::PadDevice* device = CreateDirectInputDevice(
        instance->instanceId, kCooperativeExclusive | kCooperativeBackground, DataFormat::Joystick);
    if (device != nullptr)
        g_devices[g_count++] = device;
    return 1;
}

platform::input::PadDevice* GetPadDevice(std::uint32_t index)
{
    return index < kPadDeviceListSize ? g_devices[index] : nullptr;
}

std::uint32_t GetPadDeviceCount()
{
    return g_count;
}

void ReleasePadDevices()
{
    for (platform::input::PadDevice*& device : g_devices)
    {
        platform::input::ClosePadDevice(device);
        device = nullptr;
    }
    g_count = 0;
}
} // namespace hid
} // namespace zeb
