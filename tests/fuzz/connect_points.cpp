// Connect-point images through the load pass that fills their name hashes: a refused image is left
// exactly as it was, and an accepted one names a first record inside it.
#include "zeb/fs/connect/ConnectPointFixUp.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The pass writes into the image, so it gets a copy of exactly the input's size.
    std::vector<std::uint8_t> image(data, data + size);
    zeb::fs::ConnectPointImageInfo info;
    const zeb::ErrorCode result = zeb::fs::FixUpConnectPoints(image.data(), image.size(), info);
    if (result != zeb::kSuccess)
    {
        if (size != 0 && std::memcmp(image.data(), data, size) != 0)
            std::abort();
        return 0;
    }
    if (info.firstRecord != 0 && info.firstRecord + zeb::fs::kConnectPointRecordSize > size)
        std::abort();
    if (info.firstRecord == 0 && info.recordCount != 0)
        std::abort();
    return 0;
}
