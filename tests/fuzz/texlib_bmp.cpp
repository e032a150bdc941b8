// Windows bitmaps as the texture library reads them.
#include "TexlibFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vorta::texlib;
    BmpTextureReader reader;
    texlibfuzz::ReadAndCheck(reader, data, size, {kInvalidArgument, kInvalidData, kOutOfMemory, kUnsupportedBmp});
    return 0;
}
