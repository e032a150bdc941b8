#include "platform/gpu/GlDevice.h"

namespace platform
{
namespace gpu
{
Result CreateGlDevice(DeviceType, WindowId, std::uint32_t, const PresentParameters*, std::uint32_t, Device**)
{
    return kNotAvailable;
}

std::string GlRendererString()
{
    return {};
}
} // namespace gpu
} // namespace platform
