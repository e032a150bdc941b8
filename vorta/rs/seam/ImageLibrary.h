#pragma once
// The image library's pixel reader, which the library does not have yet: the least the luminance
// reference grid reads of it. Pixels of a 32-bit image (format 2, A8R8G8B8 little-endian: bytes
// blue, green, red, alpha in memory) come back as one value with red in the lowest byte, then
// green, blue and alpha, so that the grid's luminance weights apply to red, green and blue in that
// order; 0 outside the image and for images of other formats.
#include "vorta/texlib/Texlib.h"

#include <cstdint>

namespace vorta
{
namespace rs
{
class ImagePixelReader
{
public:
    explicit ImagePixelReader(texlib::RawImagePtr image) : m_image(std::move(image)) {}
    std::uint32_t GetPixel(std::int64_t x, std::int64_t y) const
    {
        const texlib::RawImage* image = m_image.Get();
        if (image == nullptr || image->GetData() == nullptr || image->GetFormat() != texlib::kFormatA8R8G8B8 ||
            x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight())
            return 0;
        const std::uint64_t at = static_cast<std::uint64_t>(y) * static_cast<std::uint32_t>(image->GetPitch()) +
                                 static_cast<std::uint64_t>(x) * 4;
        if (at + 4 > image->GetSize())
            return 0;
        const std::uint8_t* p = image->GetData() + at;
        return static_cast<std::uint32_t>(p[2]) | (static_cast<std::uint32_t>(p[1]) << 8) |
               (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }
    std::uint32_t GetWidth() const { return m_image ? static_cast<std::uint32_t>(m_image->GetWidth()) : 0; }
    std::uint32_t GetHeight() const { return m_image ? static_cast<std::uint32_t>(m_image->GetHeight()) : 0; }

private:
    texlib::RawImagePtr m_image;
};
} // namespace rs
} // namespace vorta
