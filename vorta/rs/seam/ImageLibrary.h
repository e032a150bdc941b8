#pragma once
// Stand-in for the image library (decoded image sets, the DDS reader and the pixel reader), which is
// being built with the device layer: the least the renderer framework reads of it. Image sets and
// images are plain holders. The DDS reader here accepts only uncompressed 32-bit 2D images with the
// A8R8G8B8 or X8R8G8B8 masks (image-set format 2), every mip level bounds-checked; anything else is
// refused with kImageUnsupported, said once in the log.
#include "vorta/rs/RenderMemory.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace vorta
{
namespace rs
{
namespace imagelib
{
// Image-set formats the renderer maps to its own (Part of the texture creation from image sets).
constexpr std::uint32_t kFormatA8R8G8B8 = 2;
constexpr std::uint32_t kFormatNone = 3;

// Reader results.
constexpr std::int32_t kImageOk = 0;
constexpr std::int32_t kImageNullInput = -1;
constexpr std::int32_t kImageTooShort = -2;
constexpr std::int32_t kImageBadHeader = -3;
constexpr std::int32_t kImageUnsupported = -4;
constexpr std::int32_t kImageTruncated = -5;

// A decoded image; its pixels may be memory it does not own.
class RawImage
{
public:
    // 0 on success; -1 for a pitch shorter than a row or a size shorter than the rows.
    std::int32_t SetData(std::uint32_t format, std::uint32_t width, std::uint32_t height, std::uint32_t pitch,
                         const void* pixels, std::uint32_t size, bool copy);
    void Clear();

    std::uint32_t format = kFormatNone;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pitch = 0;
    std::uint32_t size = 0;
    const std::uint8_t* pixels = nullptr;

private:
    std::vector<std::uint8_t> m_owned;
};

class TextureSet
{
public:
    enum Type : std::uint32_t
    {
        k2D = 0,
        kCube = 2,
    };

    void SetSize(std::uint32_t width, std::uint32_t height, std::uint32_t depth)
    {
        m_width = width;
        m_height = height;
        m_depth = depth;
    }
    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    std::uint32_t GetDepth() const { return m_depth; }
    void SetType(std::uint32_t type) { m_type = type; }
    std::uint32_t GetType() const { return m_type; }
    void SetFormat(std::uint32_t format) { m_format = format; }
    std::uint32_t GetFormat() const { return m_format; }
    // Mip levels beyond the first.
    void SetAdditionalMipLevels(std::uint32_t levels) { m_mips = levels; }
    std::uint32_t GetAdditionalMipLevels() const { return m_mips; }
    void SetImage(std::uint32_t key, std::shared_ptr<RawImage> image) { m_images[key] = std::move(image); }
    std::shared_ptr<RawImage> GetImage(std::uint32_t key) const;
    // Ascending.
    std::vector<std::uint32_t> GetImageKeys() const;

private:
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::uint32_t m_depth = 0;
    std::uint32_t m_type = k2D;
    std::uint32_t m_format = kFormatNone;
    std::uint32_t m_mips = 0;
    std::map<std::uint32_t, std::shared_ptr<RawImage>> m_images;
};

class DdsTextureReader
{
public:
    // Fills the set from a DDS file in memory (copying the pixels): mip level i under key i.
    std::int32_t Read(TextureSet& set, const void* bytes, std::uint64_t length);
};

// Pixels of a format-2 image as 32-bit values with red in the lowest byte, then green, blue and
// alpha; 0 outside the image.
class ImagePixelReader
{
public:
    explicit ImagePixelReader(std::shared_ptr<RawImage> image) : m_image(std::move(image)) {}
    std::uint32_t GetPixel(std::int64_t x, std::int64_t y) const;
    std::uint32_t GetWidth() const { return m_image ? m_image->width : 0; }
    std::uint32_t GetHeight() const { return m_image ? m_image->height : 0; }

private:
    std::shared_ptr<RawImage> m_image;
};
} // namespace imagelib

// Started and ended with the renderer library.
void StartImageLibrary();
void EndImageLibrary();
} // namespace rs
} // namespace vorta
