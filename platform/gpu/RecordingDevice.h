#pragma once
// The recording device: a device of the interface in Device.h that draws nothing. It keeps every
// resource's bytes in memory (locks, uploads, render-target read-backs and clears of 32-bit
// targets behave as on a real device) and writes one line per device call into its log, naming
// objects by kind and creation number ("vb3", "tex4", "tex4.L0" for a level's surface, "bb0" for
// back buffer 0, "null"). Tests reach it through the device layer and compare the log.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/Device.h"

namespace platform
{
namespace gpu
{
class RecordingDevice : public Device
{
public:
    enum class Kind : std::uint8_t
    {
        kTexture,
        kVolumeTexture,
        kCubeTexture,
        kVertexBuffer,
        kIndexBuffer,
        kRenderTarget,
        kDepthStencil,
        kOffscreen,
        kDeclaration,
        kVertexShader,
        kPixelShader,
        kQuery,
        kCount,
    };

    // The log since the last Take or Clear. Lines of creation, lock and query calls are written
    // too; SetLogCreations(false) leaves them out.
    virtual std::vector<std::string> TakeLog() = 0;
    virtual void ClearLog() = 0;
    virtual void SetLogCreations(bool log) = 0;
    // Creations of that kind fail (kOutOfVideoMemory) while set.
    virtual void FailCreations(Kind kind, bool fail) = 0;
    // What TestCooperativeLevel answers while the device is lost (kDeviceLost keeps a reset from
    // being attempted, as a minimised full-screen window does).
    virtual void SetLostCooperativeLevel(Result result) = 0;
    // Reset fails with this result while it is not kOk.
    virtual void SetResetResult(Result result) = 0;
    virtual void SetVendorId(std::uint32_t vendorId) = 0;
    // Formats CheckDeviceFormat accepts for depth-stencil textures (the others are refused).
    virtual void SetAcceptedDepthTextureFormats(const std::vector<Format>& formats) = 0;
    // The device's current value of a render state (after defaults and every Set call).
    virtual std::uint32_t GetRenderStateValue(RenderState state) const = 0;
    virtual std::uint32_t GetSamplerStateValue(std::uint32_t sampler, SamplerState type) const = 0;
    // Number of live objects the device made (not counting its own back buffers and swap chains).
    virtual std::uint32_t LiveObjects() const = 0;
    // Name of an object in the log.
    static std::string NameOf(const Resource* resource);
};

Result CreateRecordingDevice(DeviceType deviceType, WindowId focusWindow, std::uint32_t flags,
                             const PresentParameters* parameters, std::uint32_t count, Device** out);
} // namespace gpu
} // namespace platform
