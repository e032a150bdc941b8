#pragma once
// Palette data (the indices and the palette of a palette PNG kept apart, so that entries can be
// replaced and the image rebuilt) and the colour accessors of the DXT encoders.
#include <cstdint>
#include <vector>

#include "vorta/texlib/Texlib.h"

namespace vorta
{
namespace texlib
{
class TextureData
{
public:
    virtual ~TextureData() = default;
};

class PaletteTextureData : public TextureData
{
public:
    ~PaletteTextureData() override = default;
    // Builds the colour image from the indices and `palette` (0xAARRGGBB words) under key 0 of
    // the set. An index past the palette's end gives transparent black.
    void Expand(const std::vector<std::uint32_t>& palette);

    TextureSet set;
    std::vector<std::uint8_t> indices; // one per pixel, row after row
};

class ColorAccessor
{
public:
    virtual ~ColorAccessor() = default;
    virtual std::uint8_t GetRed(std::uint32_t pixel) const = 0;
    virtual std::uint8_t GetGreen(std::uint32_t pixel) const = 0;
    virtual std::uint8_t GetBlue(std::uint32_t pixel) const = 0;
    virtual std::uint8_t GetAlpha(std::uint32_t pixel) const = 0;
};

class ColorAccessorLittleEndian : public ColorAccessor
{
public:
    std::uint8_t GetRed(std::uint32_t p) const override { return static_cast<std::uint8_t>(p >> 16); }
    std::uint8_t GetGreen(std::uint32_t p) const override { return static_cast<std::uint8_t>(p >> 8); }
    std::uint8_t GetBlue(std::uint32_t p) const override { return static_cast<std::uint8_t>(p); }
    std::uint8_t GetAlpha(std::uint32_t p) const override { return static_cast<std::uint8_t>(p >> 24); }
};

class ColorAccessorBigEndian : public ColorAccessor
{
public:
    std::uint8_t GetRed(std::uint32_t p) const override { return static_cast<std::uint8_t>(p >> 8); }
    std::uint8_t GetGreen(std::uint32_t p) const override { return static_cast<std::uint8_t>(p >> 16); }
    std::uint8_t GetBlue(std::uint32_t p) const override { return static_cast<std::uint8_t>(p >> 24); }
    std::uint8_t GetAlpha(std::uint32_t p) const override { return static_cast<std::uint8_t>(p); }
};
} // namespace texlib
} // namespace vorta
