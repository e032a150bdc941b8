// DirectDraw Surface files: the header, then every surface's stored bytes in file order.
#include <algorithm>
#include <cstring>
#include <new>

#include "vorta/texlib/Readers.h"

namespace vorta
{
namespace texlib
{
namespace
{
std::uint32_t U32(const std::uint8_t* p, std::size_t at)
{
    return static_cast<std::uint32_t>(p[at]) | static_cast<std::uint32_t>(p[at + 1]) << 8 |
           static_cast<std::uint32_t>(p[at + 2]) << 16 | static_cast<std::uint32_t>(p[at + 3]) << 24;
}

constexpr std::uint32_t FourCc(const char* s)
{
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[0])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[3])) << 24;
}

constexpr std::uint32_t kCaps = 0x1, kHeight = 0x2, kWidth = 0x4, kPitch = 0x8, kPixelFormat = 0x1000,
                        kMipCount = 0x20000;
constexpr std::uint32_t kAlphaPixels = 0x1, kAlpha = 0x2, kFourCc = 0x4, kRgb = 0x40;
constexpr std::uint32_t kCubeMap = 0x200, kVolume = 0x200000;

std::int32_t FormatOf(const std::uint8_t* p, bool extended)
{
    if (extended)
    {
        switch (U32(p, 128))
        {
        case 95: return kFormatBc6hUf16;
        case 96: return kFormatBc6hSf16;
        case 98: return kFormatBc7;
        case 99: return kFormatBc7Srgb;
        default: return kFormatNone;
        }
    }
    const std::uint32_t flags = U32(p, 80);
    if ((flags & kFourCc) != 0)
    {
        const std::uint32_t code = U32(p, 84);
        if (code == FourCc("DXT1"))
            return kFormatDxt1;
        if (code == FourCc("DXT2") || code == FourCc("DXT3"))
            return kFormatDxt3;
        if (code == FourCc("DXT4") || code == FourCc("DXT5"))
            return kFormatDxt5;
        if (code == 113)
            return kFormatA16B16G16R16F;
        if (code == 116)
            return kFormatA32B32G32R32F;
        return kFormatNone;
    }
    if ((flags & (kRgb | kAlpha)) == 0)
        return kFormatNone;
    const std::uint32_t bits = U32(p, 88), r = U32(p, 92), g = U32(p, 96), b = U32(p, 100);
    const std::uint32_t a = (flags & (kAlphaPixels | kAlpha)) != 0 ? U32(p, 104) : 0;
    if (bits == 8 && a == 0xFF)
        return kFormatA8;
    const bool rgb = r == 0xFF0000 && g == 0xFF00 && b == 0xFF;
    if (bits == 24 && rgb && a == 0)
        return kFormatR8G8B8;
    if (bits == 32 && rgb && a == 0xFF000000)
        return kFormatA8R8G8B8;
    if (bits == 32 && rgb && a == 0)
        return kFormatX8R8G8B8;
    return kFormatNone;
}
} // namespace

std::int32_t DdsTextureReader::Read(TextureSet* set, const void* data, std::uint64_t size)
{
    if (set == nullptr || data == nullptr || size == 0 || size < 132)
        return kInvalidArgument;
    const auto* p = static_cast<const std::uint8_t*>(data);
    const bool extended = (U32(p, 80) & kFourCc) != 0 && U32(p, 84) == FourCc("DX10");
    const std::uint32_t flags = U32(p, 8);
    if (std::memcmp(p, "DDS ", 4) != 0 || U32(p, 4) != 124 || U32(p, 76) != 32)
        return kInvalidData;
    if (!extended && (flags & (kCaps | kHeight | kWidth | kPixelFormat)) != (kCaps | kHeight | kWidth | kPixelFormat))
        return kInvalidData;
    // The extended header must be there too before it is read.
    if (extended && size < 148)
        return kInvalidData;

    const std::uint32_t caps2 = U32(p, 112);
    const std::int32_t kind = (caps2 & kVolume) != 0 ? TextureSet::kVolume
                              : (caps2 & kCubeMap) != 0 ? TextureSet::kCube
                                                        : TextureSet::kTwoD;
    const std::int32_t format = FormatOf(p, extended);
    const std::uint32_t width = U32(p, 16), height = U32(p, 12);
    const std::uint32_t depth = kind == TextureSet::kVolume ? U32(p, 24) : 1;
    const std::uint32_t mipCount = U32(p, 28);
    const std::int32_t maxMip = (flags & kMipCount) != 0 && mipCount > 1 ? static_cast<std::int32_t>(mipCount - 1) : 0;
    set->SetKind(kind);
    set->SetFormat(format);
    set->SetSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), static_cast<std::int32_t>(depth));
    set->SetMaxMipLevel(maxMip);
    for (int i = 0; i < 7; ++i)
        set->SetFlag(i, 1);
    set->SetExtra(0);

    const std::uint64_t start = extended ? 148 : 128;
    std::uint64_t cursor = start;
    std::uint32_t topPitch = 0;
    if (format == kFormatDxt1)
        topPitch = ((width + 3) & ~3u) * 2;
    else if (IsBlockCompressed(format))
        topPitch = ((width + 3) >> 2) * 16;
    else
        topPitch = width * BytesPerPixel(format);
    if ((flags & kPitch) != 0 && U32(p, 20) != topPitch)
        topPitch = 0;

    // A mip chain is at most 32 levels deep whatever the header claims.
    const std::uint32_t levels = std::min<std::uint32_t>(static_cast<std::uint32_t>(maxMip) + 1, 32);
    std::vector<std::uint32_t> keys;
    if (kind == TextureSet::kTwoD)
        for (std::uint32_t l = 0; l < levels; ++l)
            keys.push_back(SurfaceKey(0, 0, l));
    else if (kind == TextureSet::kVolume)
        for (std::uint32_t l = 0; l < levels; ++l)
            for (std::uint32_t s = 0; s < std::max(1u, depth >> l) && s < 256; ++s)
                keys.push_back(SurfaceKey(0, s, l));
    else
        for (std::uint32_t f = 1; f <= 6; ++f)
            for (std::uint32_t l = 0; l < levels; ++l)
                keys.push_back(SurfaceKey(f, 0, l));

    for (std::uint32_t key : keys)
    {
        const std::uint32_t level = key >> 16 & 0xFF;
        const std::uint32_t w = std::max(1u, width >> level), h = std::max(1u, height >> level);
        std::uint64_t pitch = 0, rows = 0;
        if (IsBlockCompressed(format))
        {
            pitch = static_cast<std::uint64_t>((w + 3) >> 2) * BytesPerPixel(format);
            rows = (h + 3) >> 2;
        }
        else
        {
            pitch = topPitch >> level;
            rows = h;
        }
        if (pitch != 0 && rows > (size - cursor) / pitch)
            return kInvalidData;
        const std::uint64_t bytes = pitch * rows;
        if (pitch > 0x7FFFFFFF)
            return kInvalidData;
        RawImage* image = new (std::nothrow) RawImage(format, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h),
                                                      static_cast<std::int32_t>(pitch), p + cursor,
                                                      static_cast<std::uint32_t>(bytes), 1, RawImage::kOwned, false);
        if (image == nullptr)
            return kOutOfMemory;
        set->SetImage(key, RawImagePtr(image));
        cursor += bytes;
    }
    return kOk;
}
} // namespace texlib
} // namespace vorta
