#pragma once
// Drawing on 32-bit images by the processor: pixels, fills, and one image drawn onto another
// moved, turned by quarter turns, scaled, mirrored, blended or through a general transform.
// Images are format 2 with pitch width x 4; colours are {R, G, B, A} records.
#include <cstdint>

#include "vorta/texlib/Texlib.h"

namespace vorta
{
namespace texlib
{
struct Colour
{
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct DrawParams
{
    std::int32_t x = 0, y = 0;   // where the rectangle's centre lands
    std::int32_t w = 0, h = 0;   // the source rectangle's size
    std::int32_t sx = 0, sy = 0; // its top-left corner in the source
    float rotation = 0;          // quarter turns 0 to 3, clockwise on the screen
    std::int32_t mirror = 0;     // 0 none, 1 upside down, 2 left to right
    float scaleX = 1, scaleY = 1;
    std::uint8_t blend = 0;
    float opacity = 1;
    std::int32_t alphaMode = 0; // 0 source alpha x opacity, 2 the smaller, 3 the larger, else kept
};

struct TransformParams
{
    std::int32_t sx = 0, sy = 0, w = 0, h = 0;
    float matrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    std::uint8_t blend = 0;
    float opacity = 1;
    std::int32_t alphaMode = 0;
    std::int32_t bilinear = 0;
};

class ImageCanvas
{
public:
    // A new little-endian image of that size, filled with 0.
    ImageCanvas(std::int32_t width, std::int32_t height);
    explicit ImageCanvas(RawImagePtr image);

    void SetPixel(std::int32_t x, std::int32_t y, Colour colour);
    Colour GetPixel(std::int32_t x, std::int32_t y) const;
    void Fill(Colour colour);
    static void DrawImage(ImageCanvas& destination, const ImageCanvas& source, const DrawParams& params);
    static void DrawTransformed(ImageCanvas& destination, const ImageCanvas& source, const TransformParams& params);

    const RawImagePtr& Image() const { return image; }
    std::uint32_t Pack(Colour colour) const;
    Colour Unpack(std::uint32_t word) const;

    RawImagePtr image;
};
} // namespace texlib
} // namespace vorta
