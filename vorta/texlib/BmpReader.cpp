// Windows bitmaps: direct colour (16, 24, 32 bits) and palette (1, 4, 8 bits), bottom-up rows.
#include <cstring>
#include <new>

#include "vorta/texlib/Readers.h"

namespace vorta
{
namespace texlib
{
namespace
{
// Little-endian reads over the file with a byte position, a bit position and a sticky error.
class ByteStream
{
public:
    ByteStream(const std::uint8_t* data, std::uint64_t size) : m_data(data), m_size(size)
    {
        if (data == nullptr || size == 0 || size > 0x0FFFFFFF)
            m_error = kInvalidData;
    }
    std::uint32_t Read16()
    {
        if (m_bit != 0 || m_error != 0)
            return 0;
        if (m_position + 2 > m_size)
            return Fail();
        const std::uint32_t v = m_data[m_position] | m_data[m_position + 1] << 8;
        m_position += 2;
        return v;
    }
    std::uint32_t Read32()
    {
        const std::uint32_t low = Read16();
        return low | Read16() << 16;
    }
    std::uint32_t ReadBits(std::uint32_t n)
    {
        if (n == 0 || m_bit + n > 8 || m_error != 0)
            return 0;
        if (m_position >= m_size)
            return Fail();
        const std::uint32_t v = (m_data[m_position] >> (8 - m_bit - n)) & ((1u << n) - 1);
        m_bit += n;
        if (m_bit == 8)
        {
            m_bit = 0;
            ++m_position;
        }
        return v;
    }
    void Seek(std::uint64_t offset)
    {
        if (offset < m_size)
        {
            m_position = offset;
            m_bit = 0;
        }
        else
        {
            m_position = m_size;
            Fail();
        }
    }
    const std::uint8_t* Current() const { return m_error != 0 ? m_data : m_data + m_position; }
    std::int32_t Error() const { return m_error; }

private:
    std::uint32_t Fail()
    {
        m_error = kInvalidData;
        return 0;
    }
    const std::uint8_t* m_data;
    std::uint64_t m_size;
    std::uint64_t m_position = 0;
    std::uint32_t m_bit = 0;
    std::int32_t m_error = 0;
};

int HighestBit(std::uint32_t v)
{
    int h = -1;
    while (v != 0)
    {
        v >>= 1;
        ++h;
    }
    return h;
}

// The top 8 bits of the field under the mask, zeros below when it is narrower.
std::uint32_t Field(std::uint32_t pixel, std::uint32_t mask)
{
    const int h = HighestBit(mask);
    if (h < 0)
        return 0;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(pixel & mask) << (31 - h)) >> 24) & 0xFF;
}

struct Header
{
    std::uint32_t offBits = 0;
    std::uint32_t infoSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t planes = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = 0;
};

std::int32_t Store(TextureSet* set, std::uint32_t width, std::uint32_t height, std::uint32_t* pixels)
{
    RawImage* image = new (std::nothrow) RawImage(kFormatA8R8G8B8, static_cast<std::int32_t>(width),
                                                  static_cast<std::int32_t>(height), static_cast<std::int32_t>(width * 4),
                                                  pixels, width * height * 4, 1, RawImage::kOwned, false);
    FreeBuffer(pixels);
    if (image == nullptr)
        return kOutOfMemory;
    RawImagePtr held(image);
    if (!image->IsValid())
        return kInvalidData;
    set->SetFormat(kFormatA8R8G8B8);
    set->SetSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 1);
    set->SetImage(0, held);
    return kOk;
}

std::int32_t DirectColour(TextureSet* set, ByteStream& stream, const Header& h, std::uint64_t size)
{
    const std::uint32_t width = static_cast<std::uint32_t>(h.width), height = static_cast<std::uint32_t>(h.height);
    std::uint32_t r = 0xFF0000, g = 0xFF00, b = 0xFF, a = 0;
    if (h.bitCount == 16)
        r = 0x7C00, g = 0x03E0, b = 0x001F;
    else if (h.bitCount == 32)
        a = 0xFF000000;
    if (h.compression == 3)
    {
        if (h.infoSize != 56)
            return kInvalidData;
        stream.Seek(54);
        r = stream.Read32();
        g = stream.Read32();
        b = stream.Read32();
        a = stream.Read32();
        if (stream.Error() != 0)
            return kInvalidData;
    }
    if (r == 0 || g == 0 || b == 0)
        return kInvalidData;
    const std::uint32_t bytesPerPixel = h.bitCount / 8;
    const std::uint64_t stride = (static_cast<std::uint64_t>(bytesPerPixel) * width + 3) & ~3ull;
    if (size < h.offBits + stride * height)
        return kInvalidArgument;
    if (h.bitCount < 32)
        for (std::uint32_t m : {r, g, b})
            if (HighestBit(m) >= static_cast<int>(h.bitCount))
                return kInvalidData;
    auto* pixels = static_cast<std::uint32_t*>(AllocateBuffer(static_cast<std::size_t>(width) * height * 4));
    if (pixels == nullptr)
        return kOutOfMemory;
    const std::uint32_t alphaLowBits = a != 0 ? ((a & (0u - a)) - 1) : 0;
    for (std::uint32_t i = 0; i < height; ++i)
    {
        stream.Seek(h.offBits + (height - 1 - i) * stride);
        const std::uint8_t* row = stream.Current();
        for (std::uint32_t x = 0; x < width; ++x)
        {
            const std::uint8_t* p = row + x * bytesPerPixel;
            std::uint32_t v = p[0] | p[1] << 8;
            if (bytesPerPixel >= 3)
                v |= static_cast<std::uint32_t>(p[2]) << 16;
            if (bytesPerPixel == 4)
                v |= static_cast<std::uint32_t>(p[3]) << 24;
            std::uint32_t alpha = 255;
            if (a != 0)
            {
                alpha = Field(v, a);
                // Fill the bits below a narrow alpha field, so that 1-bit alpha gives 0 or 255.
                if (alpha != 0)
                    alpha |= static_cast<std::uint32_t>(
                                 (static_cast<std::uint64_t>(alphaLowBits) << (31 - HighestBit(a))) >> 24) &
                             0xFF;
            }
            pixels[i * width + x] = alpha << 24 | Field(v, r) << 16 | Field(v, g) << 8 | Field(v, b);
        }
    }
    return Store(set, width, height, pixels);
}

std::int32_t Palette(TextureSet* set, ByteStream& stream, const Header& h, std::uint64_t size)
{
    const std::uint32_t width = static_cast<std::uint32_t>(h.width), height = static_cast<std::uint32_t>(h.height);
    const std::uint32_t entries = 1u << h.bitCount;
    if (h.offBits < 54 + 4 * entries)
        return kInvalidData;
    auto* palette = static_cast<std::uint32_t*>(AllocateBuffer(entries * 4));
    if (palette == nullptr)
        return kOutOfMemory;
    stream.Seek(54);
    for (std::uint32_t i = 0; i < entries; ++i)
    {
        const std::uint32_t bg = stream.Read16();
        const std::uint32_t rx = stream.Read16();
        palette[i] = 0xFF000000u | (rx & 0xFF) << 16 | (bg >> 8) << 8 | (bg & 0xFF);
    }
    if (stream.Error() != 0 || width >= 0x20000000)
    {
        FreeBuffer(palette);
        return kInvalidData;
    }
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * h.bitCount + 31) / 32) * 4;
    if (size < h.offBits + stride * height)
    {
        FreeBuffer(palette);
        return kInvalidArgument;
    }
    auto* pixels = static_cast<std::uint32_t*>(AllocateBuffer(static_cast<std::size_t>(width) * height * 4));
    if (pixels == nullptr)
    {
        FreeBuffer(palette);
        return kOutOfMemory;
    }
    for (std::uint32_t i = 0; i < height; ++i)
    {
        stream.Seek(h.offBits + (height - 1 - i) * stride);
        for (std::uint32_t x = 0; x < width; ++x)
            pixels[i * width + x] = palette[stream.ReadBits(h.bitCount) & (entries - 1)];
    }
    FreeBuffer(palette);
    if (stream.Error() != 0)
    {
        FreeBuffer(pixels);
        return kInvalidArgument;
    }
    return Store(set, width, height, pixels);
}
} // namespace

std::int32_t BmpTextureReader::Read(TextureSet* set, const void* data, std::uint64_t size)
{
    if (set == nullptr || data == nullptr || size == 0)
        return kInvalidArgument;
    ByteStream stream(static_cast<const std::uint8_t*>(data), size);
    Header h;
    stream.Read16(); // bfType: not checked
    stream.Read32(); // bfSize
    stream.Read16();
    stream.Read16();
    h.offBits = stream.Read32();
    h.infoSize = stream.Read32();
    h.width = static_cast<std::int32_t>(stream.Read32());
    h.height = static_cast<std::int32_t>(stream.Read32());
    h.planes = stream.Read16();
    h.bitCount = stream.Read16();
    h.compression = stream.Read32();
    for (int i = 0; i < 5; ++i)
        stream.Read32();
    if (stream.Error() != 0 || size < 54)
        return kInvalidArgument;
    const bool bits = h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 16 ||
                      h.bitCount == 24 || h.bitCount == 32;
    if ((h.infoSize != 40 && h.infoSize != 56) || h.planes != 1 || h.width <= 0 || h.height <= 0 ||
        !IsSizeAllowed(static_cast<std::uint32_t>(h.width), static_cast<std::uint32_t>(h.height)) ||
        (h.compression != 0 && h.compression != 3) || !bits)
        return kUnsupportedBmp;
    // Larger pictures than any texture would be are refused before the buffer is made.
    if (static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(h.height) > 0x4000000ull)
        return kInvalidArgument;
    return h.bitCount >= 16 ? DirectColour(set, stream, h, size) : Palette(set, stream, h, size);
}
} // namespace texlib
} // namespace vorta
