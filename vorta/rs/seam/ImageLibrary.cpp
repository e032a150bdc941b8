#include "vorta/rs/seam/ImageLibrary.h"

#include "vorta/rs/Log.h"

#include <atomic>
#include <cstring>

namespace vorta
{
namespace rs
{
namespace imagelib
{
namespace
{
std::atomic<bool> g_unsupportedNoticed{false};

std::uint32_t ReadWord(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

constexpr std::uint32_t kMagic = 0x20534444; // "DDS "
constexpr std::uint32_t kHeaderSize = 124;
constexpr std::uint32_t kMipMapCount = 0x20000;
constexpr std::uint32_t kPixelFormatRgb = 0x40;
constexpr std::uint32_t kPixelFormatFourCc = 0x4;
constexpr std::uint32_t kCaps2Cube = 0x200;
constexpr std::uint32_t kCaps2Volume = 0x200000;
} // namespace

std::int32_t RawImage::SetData(std::uint32_t newFormat, std::uint32_t newWidth, std::uint32_t newHeight,
                               std::uint32_t newPitch, const void* newPixels, std::uint32_t newSize, bool copy)
{
    if (static_cast<std::uint64_t>(newPitch) < static_cast<std::uint64_t>(newWidth) * 4 ||
        static_cast<std::uint64_t>(newSize) < static_cast<std::uint64_t>(newPitch) * newHeight)
        return -1;
    format = newFormat;
    width = newWidth;
    height = newHeight;
    pitch = newPitch;
    size = newSize;
    if (copy)
    {
        const std::uint8_t* from = static_cast<const std::uint8_t*>(newPixels);
        m_owned.assign(from, from + newSize);
        pixels = m_owned.data();
    }
    else
    {
        m_owned.clear();
        pixels = static_cast<const std::uint8_t*>(newPixels);
    }
    return 0;
}

void RawImage::Clear()
{
    *this = RawImage();
}

std::shared_ptr<RawImage> TextureSet::GetImage(std::uint32_t key) const
{
    const auto it = m_images.find(key);
    return it != m_images.end() ? it->second : nullptr;
}

std::vector<std::uint32_t> TextureSet::GetImageKeys() const
{
    std::vector<std::uint32_t> keys;
    for (const auto& [key, image] : m_images)
        keys.push_back(key);
    return keys;
}

std::int32_t DdsTextureReader::Read(TextureSet& set, const void* bytes, std::uint64_t length)
{
    if (bytes == nullptr)
        return kImageNullInput;
    if (length < 132)
        return kImageTooShort;
    const std::uint8_t* data = static_cast<const std::uint8_t*>(bytes);
    const std::uint8_t* header = data + 4;
    if (ReadWord(data) != kMagic || ReadWord(header) != kHeaderSize || ReadWord(header + 72) != 32)
        return kImageBadHeader;
    const std::uint32_t height = ReadWord(header + 8);
    const std::uint32_t width = ReadWord(header + 12);
    const std::uint32_t flags = ReadWord(header + 4);
    const std::uint32_t mipCount = (flags & kMipMapCount) != 0 ? ReadWord(header + 24) : 1;
    const std::uint32_t formatFlags = ReadWord(header + 76);
    const std::uint32_t bits = ReadWord(header + 84);
    const std::uint32_t red = ReadWord(header + 88);
    const std::uint32_t green = ReadWord(header + 92);
    const std::uint32_t blue = ReadWord(header + 96);
    const std::uint32_t alpha = ReadWord(header + 100);
    const std::uint32_t caps2 = ReadWord(header + 108);
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || mipCount == 0 || mipCount > 15)
        return kImageBadHeader;
    const bool plain = (formatFlags & kPixelFormatRgb) != 0 && (formatFlags & kPixelFormatFourCc) == 0 &&
                       bits == 32 && red == 0x00FF0000u && green == 0x0000FF00u && blue == 0x000000FFu &&
                       (alpha == 0xFF000000u || alpha == 0);
    if (!plain || (caps2 & (kCaps2Cube | kCaps2Volume)) != 0)
    {
        LogOnce(g_unsupportedNoticed, "the image library is not built yet; only uncompressed 32-bit 2D DDS "
                                      "images are read");
        return kImageUnsupported;
    }
    std::uint64_t offset = 128;
    std::uint32_t w = width;
    std::uint32_t h = height;
    TextureSet out;
    out.SetType(TextureSet::k2D);
    out.SetFormat(kFormatA8R8G8B8);
    out.SetSize(width, height, 1);
    out.SetAdditionalMipLevels(mipCount - 1);
    for (std::uint32_t level = 0; level < mipCount; ++level)
    {
        const std::uint64_t levelSize = static_cast<std::uint64_t>(w) * h * 4;
        if (offset + levelSize > length)
            return kImageTruncated;
        auto image = std::make_shared<RawImage>();
        image->SetData(kFormatA8R8G8B8, w, h, w * 4, data + offset, static_cast<std::uint32_t>(levelSize), true);
        out.SetImage(level, std::move(image));
        offset += levelSize;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    set = std::move(out);
    return kImageOk;
}

std::uint32_t ImagePixelReader::GetPixel(std::int64_t x, std::int64_t y) const
{
    if (!m_image || m_image->pixels == nullptr || x < 0 || y < 0 || x >= m_image->width || y >= m_image->height)
        return 0;
    const std::uint8_t* p = m_image->pixels + static_cast<std::size_t>(y) * m_image->pitch + static_cast<std::size_t>(x) * 4;
    // Memory order blue, green, red, alpha.
    return static_cast<std::uint32_t>(p[2]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
} // namespace imagelib

void StartImageLibrary() {}
void EndImageLibrary() {}
} // namespace rs
} // namespace vorta
