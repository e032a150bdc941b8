#pragma once
// The OpenGL 4.5 core device (through libepoxy, on the window layer's SDL window). How Direct3D 9
// states, formats and conventions map onto OpenGL is written down in docs/gpu-translation.md.
#include <string>

#include "platform/gpu/Device.h"

namespace platform
{
namespace gpu
{
Result CreateGlDevice(DeviceType deviceType, WindowId focusWindow, std::uint32_t flags,
                      const PresentParameters* parameters, std::uint32_t count, Device** out);

// Keeps the system's OpenGL and EGL libraries loaded for the rest of the process (SDL unloads them
// with its last OpenGL window; loading them again costs, and allocations made inside a library
// that is gone can no longer be traced to it). Called before the first OpenGL window or context.
void KeepGlLibrariesLoaded();

// The renderer and version strings of the OpenGL implementation (for the screenshot tests'
// choice between exact and tolerant comparison); empty before a device was made.
std::string GlRendererString();
} // namespace gpu
} // namespace platform
