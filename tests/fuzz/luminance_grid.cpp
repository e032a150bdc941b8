// Luminance reference grid files: any bytes either load a grid whose samples the file held, or are
// refused with 0x8000005 and leave the grid as it was; a loaded grid computes an exposure.
#include "vorta/rs/Luminance.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace rs = vorta::rs;
    rs::LuminanceGrid grid;
    const vorta::Result r = grid.Load(data, size);
    if (r != 0)
    {
        if (r != 0x8000005 || grid.GetSampleCount() != 0)
            std::abort();
        return 0;
    }
    if (static_cast<std::uint64_t>(grid.GetSampleCount()) * rs::LuminanceGrid::kSampleSize + rs::LuminanceGrid::kHeaderSize >
        size)
        std::abort();
    rs::ViewProjection camera;
    camera.LookAt({0, 10, 40, 0}, {0, 0, 0, 0}, {0, 1, 0, 0});
    (void)grid.ComputeExposure(camera, 0.1f, 1.0f, 2.0f);
    grid.SetMode(1);
    grid.SetReferenceRadius(20.0f);
    (void)grid.ComputeExposure(camera, 0.1f, 1.0f, 2.0f);
    return 0;
}
