// DDS files as the renderer's stand-in image reader takes them: any bytes either decode into an
// image set whose every level lies inside the file, or are refused with a result code.
#include "vorta/rs/seam/ImageLibrary.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace img = vorta::rs::imagelib;
    img::TextureSet set;
    img::DdsTextureReader reader;
    if (reader.Read(set, data, size) != img::kImageOk)
        return 0;
    std::uint64_t total = 128;
    for (std::uint32_t key : set.GetImageKeys())
    {
        const auto image = set.GetImage(key);
        total += image->size;
        const img::ImagePixelReader pixels(image);
        (void)pixels.GetPixel(image->width - 1, image->height - 1);
        (void)pixels.GetPixel(image->width, 0);
    }
    if (total > size)
        std::abort();
    return 0;
}
