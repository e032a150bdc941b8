#include "vorta/texlib/Texlib.h"

#include <cstring>

#include "vorta/compression/Compression.h"
#include "vorta/system/heap/Heap.h"

namespace vorta
{
namespace texlib
{
namespace
{
const std::uint32_t kBytes[15] = {0, 1, 4, 4, 3, 8, 16, 16, 16, 16, 16, 16, 8, 16, 3};
} // namespace

std::uint32_t BytesPerPixel(std::int32_t format)
{
    return format >= 0 && format <= 14 ? kBytes[format] : 0;
}

bool IsBlockCompressed(std::int32_t format)
{
    return format >= kFormatDxt1 && format <= kFormatBc7Srgb;
}

std::uint32_t BytesPerRow(std::int32_t format, std::uint32_t width)
{
    if (format == kFormatDxt1)
        return ((width + 3) & ~3u) * 2;
    if (format >= kFormatDxt3 && format <= kFormatBc7Srgb)
        return ((width + 3) >> 2) * 16;
    return width * BytesPerPixel(format);
}

void* AllocateBuffer(std::size_t size)
{
    return heap::Allocate(heap::kDefaultHeap, size, 16);
}

void FreeBuffer(void* buffer)
{
    if (buffer != nullptr)
        heap::Free(heap::kAnyHeap, buffer);
}

// ---- RawImage -------------------------------------------------------------------------------------
RawImage::RawImage() = default;

RawImage::RawImage(std::int32_t format, std::int32_t width, std::int32_t height, std::int32_t pitch,
                   std::uint32_t size, std::int32_t layers, bool bigEndian)
    : m_format(format), m_width(width), m_height(height), m_pitch(pitch), m_size(size), m_layers(layers),
      m_bigEndian(bigEndian ? 1 : 0)
{
    if (size != 0)
    {
        m_data = static_cast<std::uint8_t*>(AllocateBuffer(size));
        m_ownership = kOwned;
    }
}

RawImage::RawImage(std::int32_t format, std::int32_t width, std::int32_t height, std::int32_t pitch,
                   const void* data, std::uint32_t size, std::int32_t layers, std::int32_t mode, bool bigEndian)
{
    SetData(format, width, height, pitch, data, size, layers, mode, bigEndian);
}

RawImage::~RawImage()
{
    FreeOwned();
}

void RawImage::FreeOwned()
{
    if (m_ownership == kOwned)
        FreeBuffer(m_data);
}

std::int32_t RawImage::SetData(std::int32_t format, std::int32_t width, std::int32_t height, std::int32_t pitch,
                               const void* data, std::uint32_t size, std::int32_t layers, std::int32_t mode,
                               bool bigEndian)
{
    if (data != nullptr && data == m_data)
        return kOk;
    if (format <= 0 || format > 14 || data == nullptr || size == 0 || width == 0 || height == 0 || pitch == 0 ||
        (mode != kOwned && mode != kAdopted))
        return kInvalidArgument;
    std::uint8_t* buffer = nullptr;
    if (mode == kOwned)
    {
        buffer = static_cast<std::uint8_t*>(AllocateBuffer(size));
        if (buffer == nullptr)
            return kOutOfMemory;
        std::memcpy(buffer, data, size);
    }
    else
        buffer = static_cast<std::uint8_t*>(const_cast<void*>(data));
    FreeOwned();
    m_format = format;
    m_width = width;
    m_height = height;
    m_pitch = pitch;
    m_reserved = 0;
    m_data = buffer;
    m_size = size;
    m_layers = layers;
    m_bigEndian = bigEndian ? 1 : 0;
    m_ownership = mode;
    return kOk;
}

void RawImage::Clear()
{
    FreeOwned();
    m_format = m_width = m_height = m_pitch = m_reserved = 0;
    m_data = nullptr;
    m_size = 0;
    m_ownership = kNoBuffer;
}

std::int32_t RawImage::CopyFrom(const void* source)
{
    if (m_data == nullptr || source == nullptr)
        return kInvalidArgument;
    std::memcpy(m_data, source, m_size);
    return kOk;
}

bool RawImage::IsValid() const
{
    return m_format >= 1 && m_format <= 14 && m_data != nullptr && m_size != 0 && m_width != 0 && m_height != 0 &&
           m_pitch != 0;
}

bool IsArgbImage(const RawImagePtr& image)
{
    return image && image->GetFormat() == kFormatA8R8G8B8 && image->GetData() != nullptr && image->GetWidth() > 0 &&
           image->GetHeight() > 0 &&
           static_cast<std::uint64_t>(image->GetWidth()) * image->GetHeight() * 4 <= image->GetSize();
}

// ---- TextureSet ------------------------------------------------------------------------------------
RawImagePtr TextureSet::GetImage(std::uint32_t key) const
{
    const auto it = m_images.find(key);
    return it != m_images.end() ? it->second : RawImagePtr();
}

void TextureSet::SetImage(std::uint32_t key, RawImagePtr image)
{
    m_images[key] = std::move(image);
}

void TextureSet::EraseImage(std::uint32_t key)
{
    m_images.erase(key);
}

void TextureSet::SurfaceKeys(std::vector<std::uint32_t>& out) const
{
    out.clear();
    const std::int32_t levels = m_maxMipLevel + 1;
    switch (m_kind)
    {
    case kTwoD:
        for (std::int32_t l = 0; l < levels; ++l)
            out.push_back(SurfaceKey(0, 0, static_cast<std::uint32_t>(l)));
        break;
    case kVolume:
        for (std::int32_t s = 0; s < m_depth; ++s)
            for (std::int32_t l = 0; l < levels; ++l)
                out.push_back(SurfaceKey(0, static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(l)));
        break;
    case kCube:
        for (std::uint32_t f = 1; f <= 6; ++f)
            for (std::int32_t l = 0; l < levels; ++l)
                out.push_back(SurfaceKey(f, 0, static_cast<std::uint32_t>(l)));
        break;
    default:
        break;
    }
}

bool TextureReader::IsSizeAllowed(std::uint32_t width, std::uint32_t height) const
{
    if (maxWidth != 0 && width > maxWidth)
        return false;
    if (maxHeight != 0 && height > maxHeight)
        return false;
    if (maxPixels != 0 && static_cast<std::uint64_t>(width) * height > maxPixels)
        return false;
    return true;
}

std::int32_t Start()
{
    compression::StartSettings settings;
    settings.jobServer.priority = 3;
    settings.callbackServer.priority = 3;
    compression::StartLibrary(settings);
    return kOk;
}

std::int32_t End()
{
    compression::EndLibrary();
    return kOk;
}
} // namespace texlib
} // namespace vorta
