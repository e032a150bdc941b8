// DDS files as the texture library reads them: any bytes give a result code, and every image a
// successful read stores fits the bytes its header describes.
#include "vorta/texlib/Readers.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vorta::texlib;
    DdsTextureReader reader;
    TextureSet set;
    const std::int32_t result = reader.Read(&set, data, size);
    if (result != kOk && result != kInvalidArgument && result != kInvalidData && result != kOutOfMemory)
        std::abort();
    std::vector<std::uint32_t> keys;
    set.SurfaceKeys(keys);
    for (std::uint32_t key : keys)
    {
        const RawImagePtr image = set.GetImage(key);
        if (image && image->IsValid() && image->GetSize() > size)
            std::abort();
    }
    return 0;
}
