// PNG files as the texture library reads them, plain and palette-indexed.
#include <vector>

#include "TexlibFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vorta::texlib;
    PngTextureReader reader;
    texlibfuzz::ReadAndCheck(reader, data, size, {kInvalidArgument, kInvalidData, kOutOfMemory});
    PaletteTextureData palette;
    std::vector<std::uint32_t> entries;
    if (reader.ReadIndexed(&palette, data, size, &entries) == kOk)
        palette.Expand(entries);
    reader.ReadPalette(&entries, data, size);
    return 0;
}
