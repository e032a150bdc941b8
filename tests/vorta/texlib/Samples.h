#pragma once
// The compiled sample images of data/texlib and small byte helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/lib/ImageSamples.h"
#include "vorta/texlib/Readers.h"

namespace texlibtest
{
using namespace vorta::texlib;

inline std::vector<std::uint8_t> Sample(const std::string& name)
{
    std::ifstream in(std::string(SV_BUILD_DIR) + "/Data/texlib/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <class Reader> std::int32_t ReadSample(Reader& reader, TextureSet& set, const std::string& name)
{
    const auto bytes = Sample(name);
    return reader.Read(&set, bytes.data(), bytes.size());
}

inline std::uint32_t WordAt(const RawImagePtr& image, std::int32_t x, std::int32_t y)
{
    std::uint32_t w = 0;
    std::memcpy(&w, image->GetData() + y * image->GetPitch() + x * 4, 4);
    return w;
}

// A little-endian format-2 image from words.
inline RawImagePtr ImageOf(std::int32_t w, std::int32_t h, const std::vector<std::uint32_t>& words,
                           bool bigEndian = false)
{
    return RawImagePtr(new RawImage(kFormatA8R8G8B8, w, h, w * 4, words.data(),
                                    static_cast<std::uint32_t>(words.size() * 4), 1, RawImage::kOwned, bigEndian));
}
} // namespace texlibtest
