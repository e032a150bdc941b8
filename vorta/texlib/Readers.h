#pragma once
// The image readers. Each decodes a file already in memory into a TextureSet; callers choose the
// reader from what they know of the file. Readers hold no state beyond their size limits.
#include <cstdint>
#include <vector>

#include "vorta/texlib/Palette.h"
#include "vorta/texlib/Texlib.h"

namespace vorta
{
namespace texlib
{
// DirectDraw Surface: 2-D, cube and volume textures with their mips, stored bytes copied as
// they are (nothing is decoded).
class DdsTextureReader : public TextureReader
{
public:
    std::int32_t Read(TextureSet* set, const void* data, std::uint64_t size) override;
};

// PNG through libpng: one little-endian A8R8G8B8 image under key 0. Also the writer of image 0 of
// a set and the palette-indexed decoding.
class PngTextureReader : public TextureReader
{
public:
    std::int32_t Read(TextureSet* set, const void* data, std::uint64_t size) override;
    // Encodes image 0 (width and height from the set) into `out`; answers the encoded length, or
    // 0 when it does not fit `capacity` or encoding fails (nothing past capacity is written).
    static std::int32_t Write(const TextureSet& set, void* out, std::uint32_t capacity, bool withAlpha);
    // The size of image 0, the buffer the export flow gives Write.
    static std::uint32_t ImageByteSize(const TextureSet& set);

    // Palette-indexed PNGs: the indices into target, and the palette (0xAARRGGBB words) into
    // `palette`; with palette null the image is expanded at once.
    std::int32_t ReadIndexed(PaletteTextureData* target, const void* data, std::uint64_t size,
                             std::vector<std::uint32_t>* palette);
    std::int32_t ReadPalette(std::vector<std::uint32_t>* palette, const void* data, std::uint64_t size);
};

// Windows bitmaps (1, 4, 8, 16, 24 and 32 bits, uncompressed or bit fields, bottom-up).
class BmpTextureReader : public TextureReader
{
public:
    std::int32_t Read(TextureSet* set, const void* data, std::uint64_t size) override;
};

// JPEG through libjpeg-turbo (the 6b interface of the IJG library).
class JpgTextureReader : public TextureReader
{
public:
    std::int32_t Read(TextureSet* set, const void* data, std::uint64_t size) override;
};
} // namespace texlib
} // namespace vorta
