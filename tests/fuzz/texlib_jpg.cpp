// JPEG files as the texture library reads them: every failure is 0x9000005.
#include "TexlibFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vorta::texlib;
    JpgTextureReader reader;
    texlibfuzz::ReadAndCheck(reader, data, size, {kInvalidData, kOutOfMemory});
    return 0;
}
