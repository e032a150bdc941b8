#pragma once
// The texture library: decoded images (RawImage), the surfaces of one texture (TextureSet), the
// readers that fill a set from a file already in memory, and the library's start and end.
#include <cstdint>
#include <map>
#include <vector>

#include "zeb/kernel/job/SharedObject.h"

namespace vorta
{
namespace texlib
{
// Result codes (module 0x09).
constexpr std::int32_t kOk = 0;
constexpr std::int32_t kInvalidArgument = 0x9000004; // also an unreadable signature or header, a refused size
constexpr std::int32_t kInvalidData = 0x9000005;     // invalid, truncated or unsupported data, decoding failure
constexpr std::int32_t kOutOfMemory = 0x9000006;
constexpr std::int32_t kUnsupportedBmp = 0x9000007;

// Pixel formats 0 to 14.
enum Format : std::int32_t
{
    kFormatNone = 0,
    kFormatA8 = 1,
    kFormatA8R8G8B8 = 2,
    kFormatX8R8G8B8 = 3,
    kFormatR8G8B8 = 4,
    kFormatDxt1 = 5,
    kFormatDxt3 = 6,
    kFormatDxt5 = 7,
    kFormatBc6hUf16 = 8,
    kFormatBc6hSf16 = 9,
    kFormatBc7 = 10,
    kFormatBc7Srgb = 11,
    kFormatA16B16G16R16F = 12,
    kFormatA32B32G32R32F = 13,
    kFormatRgba6666 = 14,
};
// Bytes per pixel, or per 4x4 block for block-compressed formats; 0 above 14.
std::uint32_t BytesPerPixel(std::int32_t format);
bool IsBlockCompressed(std::int32_t format);
// Bytes of one row of pixels, or of one row of 4x4 blocks.
std::uint32_t BytesPerRow(std::int32_t format, std::uint32_t width);

// Allocation of the library's buffers (heap 1, 16-byte alignment).
void* AllocateBuffer(std::size_t size);
void FreeBuffer(void* buffer);

class RawImage : public zeb::SharedObject
{
public:
    enum Ownership : std::int32_t
    {
        kOwned = 0,
        kAdopted = 1,
        kNoBuffer = 2,
    };

    RawImage();
    // An own, uninitialised buffer of `size` bytes when size is not 0; validates nothing.
    RawImage(std::int32_t format, std::int32_t width, std::int32_t height, std::int32_t pitch, std::uint32_t size,
             std::int32_t layers, bool bigEndian);
    // Starts empty and calls SetData; a refused argument leaves an empty, invalid image.
    RawImage(std::int32_t format, std::int32_t width, std::int32_t height, std::int32_t pitch, const void* data,
             std::uint32_t size, std::int32_t layers, std::int32_t mode, bool bigEndian);
    ~RawImage() override;

    // Mode 0 copies the data into an own buffer, mode 1 adopts the caller's pointer.
    std::int32_t SetData(std::int32_t format, std::int32_t width, std::int32_t height, std::int32_t pitch,
                         const void* data, std::uint32_t size, std::int32_t layers, std::int32_t mode,
                         bool bigEndian);
    void Clear();
    std::int32_t CopyFrom(const void* source);
    bool IsValid() const;

    std::int32_t GetFormat() const { return m_format; }
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    std::int32_t GetPitch() const { return m_pitch; }
    std::uint8_t* GetData() const { return m_data; }
    std::uint32_t GetSize() const { return m_size; }
    std::int32_t GetLayers() const { return m_layers; }
    bool IsBigEndian() const { return m_bigEndian != 0; }
    std::int32_t GetOwnership() const { return m_ownership; }

private:
    void FreeOwned();

    std::int32_t m_format = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_pitch = 0;
    std::int32_t m_reserved = 0;
    std::uint8_t* m_data = nullptr;
    std::uint32_t m_size = 0;
    std::int32_t m_layers = 0;
    std::int32_t m_bigEndian = 0;
    std::int32_t m_ownership = kNoBuffer;
};

using RawImagePtr = zeb::SharedPtr<RawImage>;

// Surface key: bits 0-7 cube face (1 to 6, 0 otherwise), 8-15 volume slice, 16-23 mip level.
constexpr std::uint32_t SurfaceKey(std::uint32_t face, std::uint32_t slice, std::uint32_t level)
{
    return face | slice << 8 | level << 16;
}

// A format-2 image with a buffer of at least width x height words: what the canvas and the image
// operations work on.
bool IsArgbImage(const RawImagePtr& image);

class TextureSet
{
public:
    enum Kind : std::int32_t
    {
        kTwoD = 0,
        kVolume = 1,
        kCube = 2,
        kNone = 3,
    };

    void SetKind(std::int32_t kind) { m_kind = kind; }
    void SetFormat(std::int32_t format) { m_format = format; }
    void SetMaxMipLevel(std::int32_t level) { m_maxMipLevel = level; }
    void SetSize(std::int32_t width, std::int32_t height, std::int32_t depth)
    {
        m_width = width;
        m_height = height;
        m_depth = depth;
    }
    void SetFlag(int index, std::int32_t value)
    {
        if (index >= 0 && index < 7)
            m_flags[index] = value;
    }
    void SetExtra(std::int32_t value) { m_extra = value; }

    std::int32_t kind() const { return m_kind; }
    std::int32_t format() const { return m_format; }
    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    std::int32_t depth() const { return m_depth; }
    std::int32_t maxMipLevel() const { return m_maxMipLevel; }
    std::int32_t flag(int index) const { return index >= 0 && index < 7 ? m_flags[index] : 0; }
    std::int32_t extra() const { return m_extra; }

    RawImagePtr GetImage(std::uint32_t key) const;
    void SetImage(std::uint32_t key, RawImagePtr image);
    void EraseImage(std::uint32_t key);
    std::size_t ImageCount() const { return m_images.size(); }
    // The keys the set's kind calls for, in the order a device texture gathers them.
    void SurfaceKeys(std::vector<std::uint32_t>& out) const;

private:
    std::int32_t m_kind = kNone;
    std::int32_t m_format = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_depth = 0;
    std::int32_t m_maxMipLevel = 0;
    std::int32_t m_flags[7] = {0, 0, 0, 1, 1, 1, 0};
    std::int32_t m_extra = 0;
    std::map<std::uint32_t, RawImagePtr> m_images;
};

class TextureReader
{
public:
    virtual std::int32_t Read(TextureSet* set, const void* data, std::uint64_t size) = 0;
    virtual ~TextureReader() = default;
    bool IsSizeAllowed(std::uint32_t width, std::uint32_t height) const;

    std::uint32_t maxWidth = 0;
    std::uint32_t maxHeight = 0;
    std::uint32_t maxPixels = 0;
};

// Starts and ends the library (and with it the framework's compression service); both answer 0.
std::int32_t Start();
std::int32_t End();
} // namespace texlib
} // namespace vorta
