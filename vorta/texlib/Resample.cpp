#include "vorta/texlib/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace vorta
{
namespace texlib
{
namespace
{
RawImagePtr Blank(std::int32_t format, std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel,
                  std::int32_t layers, bool bigEndian)
{
    RawImage* image = new (std::nothrow) RawImage(format, width, height, width * bytesPerPixel,
                                                  static_cast<std::uint32_t>(width * height * bytesPerPixel), layers,
                                                  bigEndian);
    if (image == nullptr || image->GetData() == nullptr)
    {
        delete image;
        return RawImagePtr();
    }
    std::memset(image->GetData(), 0, image->GetSize());
    return RawImagePtr(image);
}

std::uint8_t Byte(const RawImage& image, std::int32_t x, std::int32_t y, int channel)
{
    return image.GetData()[(static_cast<std::size_t>(y) * image.GetWidth() + x) * 4 + channel];
}

float Kernel(float d, float a)
{
    if (d < 1.0f)
        return (a + 2) * d * d * d - (a + 3) * d * d + 1;
    if (d < 2.0f)
        return a * d * d * d - 5 * a * d * d + 8 * a * d - 4 * a;
    return 0.0f;
}

// A sample at position t of a line of n values.
float Cubic(const float* values, std::int32_t n, float t, float a)
{
    if (t < 0)
        return 0;
    const auto k = static_cast<std::int32_t>(t);
    if (k > 1 && k < n - 2)
    {
        float sum = 0;
        for (std::int32_t i = k - 2; i <= k + 2; ++i)
            if (i < n)
                sum += Kernel(std::fabs(t - static_cast<float>(i)), a) * values[i];
        return std::trunc(sum);
    }
    if (k < n)
    {
        const float next = k + 1 < n ? values[k + 1] : values[k];
        return std::trunc((t - static_cast<float>(k)) * (next - values[k]) + values[k]);
    }
    return 0;
}

RawImagePtr Bilinear(const RawImage& s, std::int32_t width, std::int32_t height)
{
    RawImagePtr out = Blank(s.GetFormat(), width, height, 4, s.GetLayers(), s.IsBigEndian());
    if (!out)
        return out;
    const float stepY = static_cast<float>(s.GetHeight() - 1) / static_cast<float>(height);
    const float stepX = static_cast<float>(s.GetWidth() - 1) / static_cast<float>(width);
    float y = 0;
    for (std::int32_t i = 0; i < height; ++i, y += stepY)
    {
        const auto y0 = static_cast<std::int32_t>(y);
        const float fy = y - static_cast<float>(y0);
        const std::int32_t y1 = std::min(y0 + 1, s.GetHeight() - 1);
        float x = 0;
        for (std::int32_t j = 0; j < width; ++j, x += stepX)
        {
            const auto x0 = static_cast<std::int32_t>(x);
            const float fx = x - static_cast<float>(x0);
            const std::int32_t x1 = std::min(x0 + 1, s.GetWidth() - 1);
            std::uint8_t* o = out->GetData() + (static_cast<std::size_t>(i) * width + j) * 4;
            for (int c = 0; c < 4; ++c)
                o[c] = static_cast<std::uint8_t>(static_cast<std::int32_t>(
                    (1 - fy) * (1 - fx) * static_cast<float>(Byte(s, x0, y0, c)) +
                    (1 - fy) * fx * static_cast<float>(Byte(s, x1, y0, c)) +
                    fy * (1 - fx) * static_cast<float>(Byte(s, x0, y1, c)) + fy * fx * static_cast<float>(Byte(s, x1, y1, c))));
        }
    }
    return out;
}

RawImagePtr Bicubic(const RawImage& s, std::int32_t width, std::int32_t height, float a)
{
    RawImagePtr out = Blank(s.GetFormat(), width, height, 4, s.GetLayers(), s.IsBigEndian());
    if (!out)
        return out;
    const std::int32_t sw = s.GetWidth(), sh = s.GetHeight();
    std::vector<float> line(static_cast<std::size_t>(std::max(sw, sh)));
    std::vector<float> middle(static_cast<std::size_t>(width) * sh);
    for (int c = 0; c < 4; ++c)
    {
        const float stepX = static_cast<float>(sw - 1) / static_cast<float>(width);
        for (std::int32_t row = 0; row < sh; ++row)
        {
            for (std::int32_t i = 0; i < sw; ++i)
                line[i] = static_cast<float>(Byte(s, i, row, c));
            float x = 0;
            for (std::int32_t j = 0; j < width; ++j, x += stepX)
                middle[static_cast<std::size_t>(row) * width + j] = std::clamp(Cubic(line.data(), sw, x, a), 0.0f, 255.0f);
        }
        const float stepY = static_cast<float>(sh - 1) / static_cast<float>(height);
        for (std::int32_t j = 0; j < width; ++j)
        {
            for (std::int32_t row = 0; row < sh; ++row)
                line[row] = middle[static_cast<std::size_t>(row) * width + j];
            float y = 0;
            for (std::int32_t i = 0; i < height; ++i, y += stepY)
                out->GetData()[(static_cast<std::size_t>(i) * width + j) * 4 + c] =
                    static_cast<std::uint8_t>(std::clamp(Cubic(line.data(), sh, y, a), 0.0f, 255.0f));
        }
    }
    return out;
}

bool PowerOfTwo(std::int32_t v)
{
    return v > 0 && (v & (v - 1)) == 0;
}
} // namespace

RawImagePtr ResizeImage(const RawImagePtr& image, std::int32_t width, std::int32_t height, std::int32_t method)
{
    if (!IsArgbImage(image) || width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > 0x4000000)
        return RawImagePtr();
    if (method == 0)
        return Bilinear(*image, width, height);
    if (method == 1 || method == 2)
        return Bicubic(*image, width, height, method == 1 ? -0.5f : -2.5f);
    // Another method leaves the pixels unset; here they are zero.
    return Blank(image->GetFormat(), width, height, 4, image->GetLayers(), image->IsBigEndian());
}

Colour PackColor(const float rgba[4])
{
    auto channel = [](float v) { return static_cast<std::uint8_t>(static_cast<std::int32_t>(std::clamp(v * 255.0f, 0.0f, 255.0f))); };
    return Colour{channel(rgba[0]), channel(rgba[1]), channel(rgba[2]), channel(rgba[3])};
}

RawImagePtr HalveImage(const RawImagePtr& image, std::int32_t filter)
{
    if (!IsArgbImage(image) || !PowerOfTwo(image->GetWidth()) || !PowerOfTwo(image->GetHeight()) ||
        image->GetWidth() < 8 || image->GetHeight() < 8)
        return RawImagePtr();
    const RawImage& s = *image;
    const std::int32_t w = s.GetWidth() / 2, h = s.GetHeight() / 2;
    if (filter == 3)
        return Bicubic(s, w, h, -2.5f);
    RawImagePtr out = Blank(s.GetFormat(), w, h, 4, s.GetLayers(), s.IsBigEndian());
    if (!out)
        return out;
    std::uint8_t* o = out->GetData();
    if (filter == 0 || filter == 1)
    {
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                    o[(static_cast<std::size_t>(y) * w + x) * 4 + c] =
                        filter == 0 ? Byte(s, 2 * x, 2 * y, c)
                                    : static_cast<std::uint8_t>((Byte(s, 2 * x, 2 * y, c) + Byte(s, 2 * x + 1, 2 * y, c) +
                                                                 Byte(s, 2 * x, 2 * y + 1, c) +
                                                                 Byte(s, 2 * x + 1, 2 * y + 1, c)) >>
                                                                2);
        return out;
    }
    if (filter != 2)
        return out;
    // Sharpened Gaussian: T = 2 taps spaced two source pixels apart, then 2 x centre - blur.
    const int taps = 2;
    float weights[taps];
    float total = 0;
    for (int k = 0; k < taps; ++k)
    {
        weights[k] = std::exp(-static_cast<float>(k * k) / (2.0f * taps));
        total += k == 0 ? weights[k] : 2 * weights[k];
    }
    for (float& wk : weights)
        wk /= total;
    const ImageCanvas reader(image);
    std::vector<Colour> horizontal(static_cast<std::size_t>(w) * h);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
        {
            float sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < taps; ++k)
            {
                for (int side = 0; side < (k == 0 ? 1 : 2); ++side)
                {
                    std::int32_t column = side == 0 ? 2 * x - 2 * k : 2 * x + 2 * k;
                    if (column < 0)
                        column = 2 * x;
                    if (column > s.GetWidth() - 1)
                        column = s.GetWidth() - 1;
                    const Colour c = reader.GetPixel(column, 2 * y);
                    sum[0] += weights[k] * c.r / 255.0f;
                    sum[1] += weights[k] * c.g / 255.0f;
                    sum[2] += weights[k] * c.b / 255.0f;
                    sum[3] += weights[k] * c.a / 255.0f;
                }
            }
            horizontal[static_cast<std::size_t>(y) * w + x] = PackColor(sum);
        }
    ImageCanvas writer(out);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
        {
            float sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < taps; ++k)
                for (int side = 0; side < (k == 0 ? 1 : 2); ++side)
                {
                    const std::int32_t row = std::clamp(side == 0 ? y - k : y + k, 0, h - 1);
                    const Colour c = horizontal[static_cast<std::size_t>(row) * w + x];
                    sum[0] += weights[k] * c.r / 255.0f;
                    sum[1] += weights[k] * c.g / 255.0f;
                    sum[2] += weights[k] * c.b / 255.0f;
                    sum[3] += weights[k] * c.a / 255.0f;
                }
            const Colour blur = PackColor(sum);
            const Colour centre = reader.GetPixel(2 * x, 2 * y);
            auto sharpen = [](std::uint8_t c, std::uint8_t b) {
                return static_cast<std::uint8_t>(std::clamp(2 * static_cast<int>(c) - static_cast<int>(b), 0, 255));
            };
            writer.SetPixel(x, y, Colour{sharpen(centre.r, blur.r), sharpen(centre.g, blur.g),
                                         sharpen(centre.b, blur.b), sharpen(centre.a, blur.a)});
        }
    return out;
}

RawImagePtr ToPacked6666(const RawImagePtr& image)
{
    if (!IsArgbImage(image) || static_cast<std::int64_t>(image->GetWidth()) * image->GetHeight() > 0x4000000)
        return RawImagePtr();
    RawImagePtr out = Blank(kFormatRgba6666, image->GetWidth(), image->GetHeight(), 3, 1, false);
    if (!out)
        return out;
    const ImageCanvas reader(image);
    std::uint8_t* o = out->GetData();
    for (std::int32_t y = 0; y < image->GetHeight(); ++y)
        for (std::int32_t x = 0; x < image->GetWidth(); ++x, o += 3)
        {
            const Colour c = reader.GetPixel(x, y);
            o[0] = static_cast<std::uint8_t>((c.r & 0xFC) | (c.g >> 6));
            o[1] = static_cast<std::uint8_t>(((c.g >> 2) & 0x0F) << 4 | (c.b >> 4));
            o[2] = static_cast<std::uint8_t>(((c.b >> 2) & 0x03) << 6 | (c.a >> 2));
        }
    return out;
}

RawImagePtr FromPacked6666(const RawImagePtr& image, std::int32_t fill)
{
    if (!image || image->GetFormat() != kFormatRgba6666 || image->GetData() == nullptr || image->GetWidth() <= 0 ||
        image->GetHeight() <= 0 ||
        static_cast<std::uint64_t>(image->GetWidth()) * image->GetHeight() * 3 > image->GetSize())
        return RawImagePtr();
    RawImagePtr out = Blank(kFormatA8R8G8B8, image->GetWidth(), image->GetHeight(), 4, 1, false);
    if (!out)
        return out;
    auto widen = [fill](std::uint32_t v) {
        const std::uint32_t low = fill == 1 ? 3u : fill == 2 ? ((v & 1) != 0 ? 3u : 0u) : 0u;
        return v << 2 | low;
    };
    const std::uint8_t* p = image->GetData();
    auto* o = out->GetData();
    for (std::int32_t i = 0; i < image->GetWidth() * image->GetHeight(); ++i, p += 3, o += 4)
    {
        const std::uint32_t bits = static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
        const std::uint32_t word = widen(bits & 0x3F) << 24 | widen(bits >> 18 & 0x3F) << 16 |
                                   widen(bits >> 12 & 0x3F) << 8 | widen(bits >> 6 & 0x3F);
        std::memcpy(o, &word, 4);
    }
    return out;
}

ColorAdjust::ColorAdjust()
{
    for (int c = 0; c < 3; ++c)
        Build(c);
}

void ColorAdjust::Build(int channel)
{
    const float g = std::max(gamma[channel], 0.001f);
    for (int i = 0; i < 256; ++i)
        lut[channel][i] = std::pow(static_cast<float>(i) / 255.0f, g);
}

void ColorAdjust::SetGamma(float red, float green, float blue)
{
    if (red != gamma[0])
    {
        gamma[0] = red;
        Build(0);
    }
    if (green == red)
    {
        gamma[1] = green;
        std::memcpy(lut[1], lut[0], sizeof lut[0]);
    }
    else if (green != gamma[1])
    {
        gamma[1] = green;
        Build(1);
    }
    if (blue == red)
    {
        gamma[2] = blue;
        std::memcpy(lut[2], lut[0], sizeof lut[0]);
    }
    else if (blue != gamma[2])
    {
        gamma[2] = blue;
        Build(2);
    }
}

void ColorAdjust::Apply(const RawImagePtr& destination, const RawImagePtr& source) const
{
    if (!destination || !source || destination->GetSize() != source->GetSize() ||
        destination->GetWidth() != source->GetWidth() || destination->GetHeight() != source->GetHeight() ||
        destination->GetFormat() != source->GetFormat() || !IsArgbImage(source) || !IsArgbImage(destination))
        return;
    const ImageCanvas reader(source);
    ImageCanvas writer(destination);
    for (std::int32_t y = 0; y < source->GetHeight(); ++y)
        for (std::int32_t x = 0; x < source->GetWidth(); ++x)
        {
            const Colour in = reader.GetPixel(x, y);
            float c[3] = {static_cast<float>(in.r) / 255.0f, static_cast<float>(in.g) / 255.0f,
                          static_cast<float>(in.b) / 255.0f};
            for (int i = 0; i < 3; ++i)
            {
                c[i] = std::clamp((c[i] - low) / (high - low), 0.0f, 1.0f);
                c[i] = lut[i][static_cast<std::int32_t>(255.0f * c[i])];
            }
            if (std::fabs(hue) >= 0.00001f)
            {
                const float v = std::max({c[0], c[1], c[2]});
                const float d = v - std::min({c[0], c[1], c[2]});
                float h = 0, s = 0;
                if (d >= 0.00001f)
                {
                    s = d / v;
                    if (v == c[0])
                        h = 60.0f * (c[1] - c[2]) / d;
                    else if (v == c[1])
                        h = 120.0f + 60.0f * (c[2] - c[0]) / d;
                    else
                        h = 240.0f + 60.0f * (c[0] - c[1]) / d;
                }
                h += hue * 180.0f / 3.14159265358979f;
                if (s == 0.0f)
                    c[0] = c[1] = c[2] = v;
                else
                {
                    if (h < 0)
                        h += 360.0f;
                    else if (h > 360.0f)
                        h -= 360.0f;
                    if (h >= 0)
                    {
                        const auto sector = static_cast<std::int32_t>(h / 60.0f) % 6;
                        const float f = h / 60.0f - static_cast<float>(static_cast<std::int32_t>(h / 60.0f));
                        const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
                        const float table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
                        for (int i = 0; i < 3; ++i)
                            c[i] = std::clamp(table[sector][i], 0.0f, 1.0f);
                    }
                }
            }
            writer.SetPixel(x, y, Colour{static_cast<std::uint8_t>(static_cast<std::int32_t>(255.0f * c[0])),
                                         static_cast<std::uint8_t>(static_cast<std::int32_t>(255.0f * c[1])),
                                         static_cast<std::uint8_t>(static_cast<std::int32_t>(255.0f * c[2])), in.a});
        }
}
} // namespace texlib
} // namespace vorta
