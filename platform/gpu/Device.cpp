#include "platform/gpu/Device.h"

#include <cstdlib>
#include <cstring>

#include "platform/gpu/GlDevice.h"
#include "platform/gpu/RecordingDevice.h"

namespace platform
{
namespace gpu
{
namespace
{
bool g_backendChosen = false;
Backend g_backend = Backend::kOpenGl;
} // namespace

std::uint32_t Resource::AddRef()
{
    return ++m_refCount;
}

std::uint32_t Resource::Release()
{
    const std::uint32_t left = --m_refCount;
    if (left == 0)
        delete this;
    return left;
}

void SetBackend(Backend backend)
{
    g_backend = backend;
    g_backendChosen = true;
}

Backend GetBackend()
{
    if (g_backendChosen)
        return g_backend;
    const char* chosen = std::getenv("STRIKEVALE_GPU");
    return chosen != nullptr && std::strcmp(chosen, "recording") == 0 ? Backend::kRecording : Backend::kOpenGl;
}

Result CreateDevice(std::uint32_t adapter, DeviceType deviceType, WindowId focusWindow, std::uint32_t flags,
                    const PresentParameters* parameters, std::uint32_t count, Device** out)
{
    if (out == nullptr || parameters == nullptr || count == 0)
        return kInvalidCall;
    *out = nullptr;
    if (adapter != 0)
        return kInvalidCall;
    if (GetBackend() == Backend::kRecording)
        return CreateRecordingDevice(deviceType, focusWindow, flags, parameters, count, out);
    return CreateGlDevice(deviceType, focusWindow, flags, parameters, count, out);
}

void DestroyDevice(Device* device)
{
    delete device;
}

std::uint32_t BitsPerPixel(Format format)
{
    switch (format)
    {
    case fmt::kA8R8G8B8:
    case fmt::kX8R8G8B8:
    case fmt::kA2B10G10R10:
    case fmt::kA8B8G8R8:
    case fmt::kX8B8G8R8:
    case fmt::kG16R16:
    case fmt::kA2R10G10B10:
    case fmt::kD32:
    case fmt::kD24S8:
    case fmt::kD24X8:
    case fmt::kD24FS8:
    case fmt::kG16R16F:
    case fmt::kR32F:
    case fmt::kX8L8V8U8:
    case fmt::kQ8W8V8U8:
    case fmt::kV16U16:
    case fmt::kIntz:
    case fmt::kRawz:
    case fmt::kDf24:
        return 32;
    case fmt::kR8G8B8:
        return 24;
    case fmt::kR5G6B5:
    case fmt::kX1R5G5B5:
    case fmt::kA1R5G5B5:
    case fmt::kA4R4G4B4:
    case fmt::kA8R3G3B2:
    case fmt::kX4R4G4B4:
    case fmt::kA8L8:
    case fmt::kD16:
    case fmt::kD16Lockable:
    case fmt::kL16:
    case fmt::kR16F:
    case fmt::kV8U8:
    case fmt::kL6V5U5:
        return 16;
    case fmt::kR3G3B2:
    case fmt::kA8:
    case fmt::kP8:
    case fmt::kL8:
    case fmt::kA4L4:
    case fmt::kDxt2:
    case fmt::kDxt3:
    case fmt::kDxt4:
    case fmt::kDxt5:
        return 8;
    case fmt::kA16B16G16R16:
    case fmt::kA16B16G16R16F:
    case fmt::kG32R32F:
    case fmt::kQ16W16V16U16:
        return 64;
    case fmt::kA32B32G32R32F:
        return 128;
    case fmt::kDxt1:
        return 4;
    default:
        return 0;
    }
}

bool IsBlockCompressed(Format format)
{
    return format == fmt::kDxt1 || format == fmt::kDxt2 || format == fmt::kDxt3 || format == fmt::kDxt4 ||
           format == fmt::kDxt5;
}

bool IsDepthFormat(Format format)
{
    switch (format)
    {
    case fmt::kD16Lockable:
    case fmt::kD32:
    case fmt::kD15S1:
    case fmt::kD24S8:
    case fmt::kD24X8:
    case fmt::kD24X4S4:
    case fmt::kD16:
    case fmt::kD32FLockable:
    case fmt::kD24FS8:
    case fmt::kIntz:
    case fmt::kRawz:
    case fmt::kDf24:
    case fmt::kDf16:
        return true;
    default:
        return false;
    }
}

std::uint32_t RowPitch(Format format, std::uint32_t width)
{
    if (IsBlockCompressed(format))
        return ((width + 3) / 4) * BitsPerPixel(format) * 2;
    return width * BitsPerPixel(format) / 8;
}

std::uint32_t FullMipChain(std::uint32_t w, std::uint32_t h, std::uint32_t d)
{
    std::uint32_t levels = 1;
    while (w > 1 || h > 1 || d > 1)
    {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        d = d > 1 ? d / 2 : 1;
        ++levels;
    }
    return levels;
}

void DefaultRenderStates(std::uint32_t states[rs::kCount])
{
    std::memset(states, 0, sizeof(std::uint32_t) * rs::kCount);
    states[rs::kZEnable] = 1;
    states[rs::kFillMode] = kFillSolid;
    states[rs::kZWriteEnable] = 1;
    states[rs::kSrcBlend] = blend::kOne;
    states[rs::kDestBlend] = blend::kZero;
    states[rs::kCullMode] = kCullCcw;
    states[rs::kZFunc] = cmp::kLessEqual;
    states[rs::kAlphaFunc] = cmp::kAlways;
    states[rs::kStencilFail] = states[rs::kStencilZFail] = states[rs::kStencilPass] = stencilop::kKeep;
    states[rs::kStencilFunc] = cmp::kAlways;
    states[rs::kStencilMask] = states[rs::kStencilWriteMask] = 0xFFFFFFFF;
    states[rs::kMultisampleAntialias] = 1;
    states[rs::kMultisampleMask] = 0xFFFFFFFF;
    states[rs::kColorWriteEnable] = states[rs::kColorWriteEnable1] = states[rs::kColorWriteEnable2] =
        states[rs::kColorWriteEnable3] = 15;
    states[rs::kBlendOp] = states[rs::kBlendOpAlpha] = blendop::kAdd;
    states[rs::kCcwStencilFail] = states[rs::kCcwStencilZFail] = states[rs::kCcwStencilPass] = stencilop::kKeep;
    states[rs::kCcwStencilFunc] = cmp::kAlways;
    states[rs::kBlendFactor] = 0xFFFFFFFF;
    states[rs::kSrcBlendAlpha] = blend::kOne;
    states[rs::kDestBlendAlpha] = blend::kZero;
}

void DefaultSamplerStates(std::uint32_t states[samp::kCount])
{
    std::memset(states, 0, sizeof(std::uint32_t) * samp::kCount);
    states[samp::kAddressU] = states[samp::kAddressV] = states[samp::kAddressW] = kAddressWrap;
    states[samp::kMagFilter] = states[samp::kMinFilter] = kFilterPoint;
    states[samp::kMaxAnisotropy] = 1;
}

std::uint32_t RowCount(Format format, std::uint32_t height)
{
    return IsBlockCompressed(format) ? (height + 3) / 4 : height;
}
} // namespace gpu
} // namespace platform
