// PNG files as the texture library reads them, plain and palette-indexed: any bytes give a result
// code, and a decoded image has width x height words.
#include "vorta/texlib/Readers.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vorta::texlib;
    PngTextureReader reader;
    reader.maxPixels = 1 << 20;
    TextureSet set;
    const std::int32_t result = reader.Read(&set, data, size);
    if (result == kOk)
    {
        const RawImagePtr image = set.GetImage(0);
        if (!image || image->GetSize() != static_cast<std::uint32_t>(set.width() * set.height() * 4))
            std::abort();
    }
    else if (result != kInvalidArgument && result != kInvalidData && result != kOutOfMemory)
        std::abort();
    PaletteTextureData palette;
    std::vector<std::uint32_t> entries;
    if (reader.ReadIndexed(&palette, data, size, &entries) == kOk)
        palette.Expand(entries);
    reader.ReadPalette(&entries, data, size);
    return 0;
}
