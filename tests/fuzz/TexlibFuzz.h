#pragma once
// The texture library's readers under any bytes: the result is one of the reader's codes, and a
// decoded image holds width x height words.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "vorta/texlib/Readers.h"

namespace texlibfuzz
{
template <class Reader>
void ReadAndCheck(Reader& reader, const std::uint8_t* data, std::size_t size, std::initializer_list<std::int32_t> codes)
{
    using namespace vorta::texlib;
    reader.maxPixels = 1 << 20;
    TextureSet set;
    const std::int32_t result = reader.Read(&set, data, size);
    if (result == kOk)
    {
        const RawImagePtr image = set.GetImage(0);
        if (!image || image->GetSize() != static_cast<std::uint32_t>(set.width() * set.height() * 4))
            std::abort();
        return;
    }
    for (std::int32_t code : codes)
        if (result == code)
            return;
    std::abort();
}
} // namespace texlibfuzz
