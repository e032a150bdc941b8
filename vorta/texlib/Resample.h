#pragma once
// Image operations on 32-bit images (format 2, pitch width x 4): resizing, halving for mip
// levels, a colour adjustment with levels, gamma and hue, and the packed 6-bit format 14.
#include <cstdint>

#include "vorta/texlib/Canvas.h"
#include "vorta/texlib/Texlib.h"

namespace vorta
{
namespace texlib
{
// method 0 bilinear, 1 bicubic (parameter -0.5), 2 bicubic (parameter -2.5).
RawImagePtr ResizeImage(const RawImagePtr& image, std::int32_t width, std::int32_t height, std::int32_t method);
// filter 0 point, 1 box, 2 sharpened Gaussian, 3 bicubic; sources are powers of two of 8 and up.
RawImagePtr HalveImage(const RawImagePtr& image, std::int32_t filter);
Colour PackColor(const float rgba[4]);
RawImagePtr ToPacked6666(const RawImagePtr& image);
// fill: the two low bits of each widened channel; 0 zeros, 1 ones, 2 the 6-bit value's lowest bit.
RawImagePtr FromPacked6666(const RawImagePtr& image, std::int32_t fill);

class ColorAdjust
{
public:
    ColorAdjust();
    void SetGamma(float red, float green, float blue);
    void SetLevels(float low, float high)
    {
        this->low = low;
        this->high = high;
    }
    void Apply(const RawImagePtr& destination, const RawImagePtr& source) const;

    float gamma[3] = {1, 1, 1};
    float lut[3][256];
    float hue = 0;
    float low = 0;
    float high = 1;

private:
    void Build(int channel);
};
} // namespace texlib
} // namespace vorta
