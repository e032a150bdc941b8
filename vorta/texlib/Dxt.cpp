#include "vorta/texlib/Dxt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace vorta
{
namespace texlib
{
struct DxtEncodeState
{
    std::uint32_t width = 0, height = 0, layers = 1;
    std::uint32_t blocksX = 0, blocksY = 0;
    bool allowTransparent = true;
    DxtBlock* blocks = nullptr;
    std::uint8_t* indices = nullptr;
    std::int32_t* errors[2] = {nullptr, nullptr}; // (width + 2) x {R, G, B}
    const std::uint32_t* pixels = nullptr;
    const ColorAccessor* accessor = nullptr;
};

namespace
{
struct Rgb
{
    std::int32_t r, g, b, a;
};

Rgb Unpack(std::uint32_t p)
{
    return Rgb{static_cast<std::int32_t>(p >> 16 & 0xFF), static_cast<std::int32_t>(p >> 8 & 0xFF),
               static_cast<std::int32_t>(p & 0xFF), static_cast<std::int32_t>(p >> 24)};
}

std::uint32_t To565(const Rgb& c)
{
    return static_cast<std::uint32_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
}

void Analyse(DxtEncodeState& s, std::uint32_t bx, std::uint32_t by, DxtBlock& block)
{
    const std::uint32_t x0 = bx * 4, y0 = by * 4;
    const std::uint32_t cols = std::min(4u, s.width - x0), rows = std::min(4u, s.height - y0);
    auto pixel = [&](std::uint32_t i, std::uint32_t j) { return s.pixels[(y0 + j) * s.width + x0 + i]; };

    // Alpha statistics.
    const std::int32_t first = Unpack(pixel(0, 0)).a;
    std::int32_t minA = first, maxA = first, prevMin = first, prevMax = first;
    bool transparent = false;
    for (std::uint32_t j = 0; j < rows; ++j)
        for (std::uint32_t i = 0; i < cols; ++i)
        {
            const std::int32_t a = Unpack(pixel(i, j)).a;
            transparent = transparent || a == 0;
            if (a < minA)
            {
                prevMin = minA;
                minA = a;
            }
            else if (a > maxA)
            {
                prevMax = maxA;
                maxA = a;
            }
        }

    // Mean and covariance in single precision.
    float mean[3] = {0, 0, 0};
    for (std::uint32_t j = 0; j < rows; ++j)
        for (std::uint32_t i = 0; i < cols; ++i)
        {
            const Rgb c = Unpack(pixel(i, j));
            mean[0] += static_cast<float>(c.r);
            mean[1] += static_cast<float>(c.g);
            mean[2] += static_cast<float>(c.b);
        }
    for (float& m : mean)
        m /= 16.0f;
    float rr = 0, gg = 0, bb = 0, rg = 0, rb = 0, gb = 0;
    for (std::uint32_t j = 0; j < rows; ++j)
        for (std::uint32_t i = 0; i < cols; ++i)
        {
            const Rgb c = Unpack(pixel(i, j));
            const float dr = static_cast<float>(c.r) - mean[0], dg = static_cast<float>(c.g) - mean[1],
                        db = static_cast<float>(c.b) - mean[2];
            rr += dr * dr;
            gg += dg * dg;
            bb += db * db;
            rg += dr * dg;
            rb += dr * db;
            gb += dg * db;
        }

    // Principal axis by power iteration.
    float axis[3] = {1, 2, 3};
    for (int k = 0; k < 8; ++k)
    {
        const float x = rr * axis[0] + rg * axis[1] + rb * axis[2];
        const float y = rg * axis[0] + gg * axis[1] + gb * axis[2];
        const float z = rb * axis[0] + gb * axis[1] + bb * axis[2];
        const float length2 = x * x + y * y + z * z;
        if (length2 < 0.0001f)
        {
            axis[0] = axis[1] = axis[2] = 0;
            break;
        }
        const float scale = 1.0f / std::sqrt(length2);
        axis[0] = x * scale;
        axis[1] = y * scale;
        axis[2] = z * scale;
    }

    // Endpoints: the first pixels with the smallest and the largest projection.
    Rgb low = Unpack(pixel(0, 0)), high = low;
    float lowP = axis[0] * static_cast<float>(low.r) + axis[1] * static_cast<float>(low.g) +
                 axis[2] * static_cast<float>(low.b);
    float highP = lowP;
    for (std::uint32_t j = 0; j < rows; ++j)
        for (std::uint32_t i = 0; i < cols; ++i)
        {
            const Rgb c = Unpack(pixel(i, j));
            const float p = axis[0] * static_cast<float>(c.r) + axis[1] * static_cast<float>(c.g) +
                            axis[2] * static_cast<float>(c.b);
            if (p < lowP)
            {
                lowP = p;
                low = c;
            }
            if (p > highP)
            {
                highP = p;
                high = c;
            }
        }
    const std::uint32_t h565 = To565(high), l565 = To565(low);
    const bool three = s.allowTransparent && transparent;
    Rgb e0, e1;
    if (three)
    {
        if (h565 == l565 || l565 < h565)
            e0 = low, e1 = high;
        else
            e0 = high, e1 = low;
    }
    else if (h565 != l565)
    {
        if (h565 > l565)
            e0 = high, e1 = low;
        else
            e0 = low, e1 = high;
    }
    else
    {
        e0 = high;
        e1 = low;
        // Equal endpoints would read as three colours: move one red byte by 16.
        if (low.r > 16)
            e1.r = low.r - 16;
        else
            e0.r = high.r + 16;
    }
    auto set = [&](int k, std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t a) {
        block.palette[k][0] = static_cast<float>(r);
        block.palette[k][1] = static_cast<float>(g);
        block.palette[k][2] = static_cast<float>(b);
        block.palette[k][3] = static_cast<float>(a);
    };
    set(0, e0.r, e0.g, e0.b, 255);
    set(1, e1.r, e1.g, e1.b, 255);
    if (three)
    {
        set(2, (e0.r + e1.r) >> 1, (e0.g + e1.g) >> 1, (e0.b + e1.b) >> 1, 255);
        set(3, 0, 0, 0, 0);
        block.colourCount = 3;
    }
    else
    {
        set(2, (2 * e0.r + e1.r) / 3, (2 * e0.g + e1.g) / 3, (2 * e0.b + e1.b) / 3, 255);
        set(3, (e0.r + 2 * e1.r) / 3, (e0.g + 2 * e1.g) / 3, (e0.b + 2 * e1.b) / 3, 255);
        block.colourCount = 4;
    }

    // Alpha palette.
    std::int32_t a = minA, b = maxA;
    if (!(a == 0 && b == 255))
    {
        if (a == b)
        {
            if (a > 16)
                a -= 16;
            else
                b += 16;
        }
        block.alphas[0] = static_cast<std::uint8_t>(b);
        block.alphas[1] = static_cast<std::uint8_t>(a);
        for (int k = 1; k <= 6; ++k)
            block.alphas[k + 1] = static_cast<std::uint8_t>(((7 - k) * b + k * a + 3) / 7);
    }
    else
    {
        block.alphas[0] = static_cast<std::uint8_t>(prevMin);
        block.alphas[1] = static_cast<std::uint8_t>(prevMax);
        for (int k = 1; k <= 4; ++k)
            block.alphas[k + 1] = static_cast<std::uint8_t>(((5 - k) * prevMin + k * prevMax + 2) / 5);
        block.alphas[6] = 0;
        block.alphas[7] = 255;
    }
}

void Indices(DxtEncodeState& s)
{
    const std::size_t rowEntries = (static_cast<std::size_t>(s.width) + 2) * 3;
    std::int32_t* current = s.errors[0];
    std::int32_t* next = s.errors[1];
    std::memset(current, 0, rowEntries * sizeof(std::int32_t));
    std::memset(next, 0, rowEntries * sizeof(std::int32_t));
    for (std::uint32_t y = 0; y < s.height; ++y)
    {
        if (y != 0)
        {
            std::swap(current, next);
            std::memset(next, 0, rowEntries * sizeof(std::int32_t));
        }
        for (std::uint32_t x = 0; x < s.width; ++x)
        {
            const Rgb c = Unpack(s.pixels[y * s.width + x]);
            const std::int32_t adjusted[3] = {c.r + current[x * 3], c.g + current[x * 3 + 1], c.b + current[x * 3 + 2]};
            const DxtBlock& block = s.blocks[(y / 4) * s.blocksX + x / 4];
            std::uint32_t index = 0;
            if (s.allowTransparent && c.a == 0)
                index = 3;
            else
            {
                float best = 0;
                for (std::int32_t k = 0; k < block.colourCount; ++k)
                {
                    float distance = 0;
                    for (int ch = 0; ch < 3; ++ch)
                    {
                        const float d = block.palette[k][ch] - static_cast<float>(adjusted[ch]);
                        distance += d * d;
                    }
                    if (k == 0 || distance < best)
                    {
                        best = distance;
                        index = static_cast<std::uint32_t>(k);
                    }
                }
            }
            for (int ch = 0; ch < 3; ++ch)
            {
                const float d = block.palette[index][ch] - static_cast<float>(adjusted[ch]);
                current[(x + 1) * 3 + ch] += static_cast<std::int32_t>(d * 0.375f);
                next[x * 3 + ch] += static_cast<std::int32_t>(d * 0.375f);
                next[(x + 1) * 3 + ch] += static_cast<std::int32_t>(d * 0.25f);
            }
            s.indices[y * s.width + x] = static_cast<std::uint8_t>(index);
        }
    }
}

std::uint32_t Colour565(const float* p)
{
    const auto r = static_cast<std::uint32_t>(static_cast<std::int32_t>(p[0]));
    const auto g = static_cast<std::uint32_t>(static_cast<std::int32_t>(p[1]));
    const auto b = static_cast<std::uint32_t>(static_cast<std::int32_t>(p[2]));
    return ((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3) & 0xFFFF;
}

// The pixel (i, j) of a block, clamped into the image.
std::uint32_t BlockPixel(const DxtEncodeState& s, std::uint32_t block, std::uint32_t i, std::uint32_t j,
                         std::uint32_t* index)
{
    const std::uint32_t x = std::min((block % s.blocksX) * 4 + i, s.width - 1);
    const std::uint32_t y = std::min((block / s.blocksX) * 4 + j, s.height - 1);
    if (index != nullptr)
        *index = s.indices[y * s.width + x];
    return s.pixels[y * s.width + x];
}

void ColourBlock(std::uint8_t* out, const DxtEncodeState& s, std::uint32_t block)
{
    const DxtBlock& b = s.blocks[block];
    const std::uint32_t c0 = Colour565(b.palette[0]), c1 = Colour565(b.palette[1]);
    out[0] = static_cast<std::uint8_t>(c0);
    out[1] = static_cast<std::uint8_t>(c0 >> 8);
    out[2] = static_cast<std::uint8_t>(c1);
    out[3] = static_cast<std::uint8_t>(c1 >> 8);
    for (std::uint32_t j = 0; j < 4; ++j)
    {
        std::uint8_t bits = 0;
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            std::uint32_t index = 0;
            BlockPixel(s, block, i, j, &index);
            bits = static_cast<std::uint8_t>(bits | (index & 3) << (2 * i));
        }
        out[4 + j] = bits;
    }
}
} // namespace

std::uint32_t Dxt3Alpha(std::uint32_t a)
{
    if (a == 0)
        return 0;
    if (a >= 255)
        return 15;
    return 1 + ((a - 1) * 14) / 254;
}

std::int32_t DxtEncoder::Encode(void* out, std::uint32_t width, std::uint32_t height, const std::uint32_t* pixels,
                                const ColorAccessor& accessor) const
{
    if (out == nullptr || pixels == nullptr || width == 0 || height == 0)
        return kInvalidArgument;
    auto* state = new (std::nothrow) DxtEncodeState();
    if (state == nullptr)
        return kOutOfMemory;
    DxtEncodeState& s = *state;
    s.width = width;
    s.height = height;
    s.blocksX = (width + 3) / 4;
    s.blocksY = (height + 3) / 4;
    s.pixels = pixels;
    s.accessor = &accessor;
    const std::size_t blocks = static_cast<std::size_t>(s.blocksX) * s.blocksY;
    s.blocks = static_cast<DxtBlock*>(AllocateBuffer(blocks * sizeof(DxtBlock)));
    s.indices = static_cast<std::uint8_t*>(AllocateBuffer(static_cast<std::size_t>(width) * height));
    s.errors[0] = static_cast<std::int32_t*>(AllocateBuffer((static_cast<std::size_t>(width) + 2) * 3 * 4));
    s.errors[1] = static_cast<std::int32_t*>(AllocateBuffer((static_cast<std::size_t>(width) + 2) * 3 * 4));
    std::int32_t result = kOutOfMemory;
    if (s.blocks != nullptr && s.indices != nullptr && s.errors[0] != nullptr && s.errors[1] != nullptr)
    {
        for (std::uint32_t by = 0; by < s.blocksY; ++by)
            for (std::uint32_t bx = 0; bx < s.blocksX; ++bx)
                Analyse(s, bx, by, s.blocks[by * s.blocksX + bx]);
        Indices(s);
        auto* bytes = static_cast<std::uint8_t*>(out);
        for (std::uint32_t b = 0; b < blocks; ++b)
            WriteBlock(bytes + static_cast<std::size_t>(b) * BlockBytes(), s, b);
        result = kOk;
    }
    FreeBuffer(s.blocks);
    FreeBuffer(s.indices);
    FreeBuffer(s.errors[0]);
    FreeBuffer(s.errors[1]);
    delete state;
    return result;
}

void Dxt1Encoder::WriteBlock(std::uint8_t* out, const DxtEncodeState& s, std::uint32_t block) const
{
    ColourBlock(out, s, block);
}

void Dxt3Encoder::WriteBlock(std::uint8_t* out, const DxtEncodeState& s, std::uint32_t block) const
{
    for (std::uint32_t j = 0; j < 4; ++j)
    {
        std::uint32_t row = 0;
        for (std::uint32_t i = 0; i < 4; ++i)
            row |= Dxt3Alpha(s.accessor->GetAlpha(BlockPixel(s, block, i, j, nullptr))) << (4 * i);
        out[2 * j] = static_cast<std::uint8_t>(row);
        out[2 * j + 1] = static_cast<std::uint8_t>(row >> 8);
    }
    ColourBlock(out + 8, s, block);
}

void Dxt5Encoder::WriteBlock(std::uint8_t* out, const DxtEncodeState& s, std::uint32_t block) const
{
    const DxtBlock& b = s.blocks[block];
    out[0] = b.alphas[0];
    out[1] = b.alphas[1];
    for (std::uint32_t half = 0; half < 2; ++half)
    {
        std::uint32_t bits = 0;
        for (std::uint32_t k = 0; k < 8; ++k)
        {
            const std::uint32_t i = k % 4, j = half * 2 + k / 4;
            const std::int32_t a = s.accessor->GetAlpha(BlockPixel(s, block, i, j, nullptr));
            std::uint32_t best = 0;
            std::int32_t bestDistance = 1000;
            for (std::uint32_t e = 0; e < 8; ++e)
            {
                const std::int32_t d = std::abs(a - static_cast<std::int32_t>(b.alphas[e]));
                if (d < bestDistance)
                {
                    bestDistance = d;
                    best = e;
                }
            }
            bits |= best << (3 * k);
        }
        out[2 + 3 * half] = static_cast<std::uint8_t>(bits);
        out[3 + 3 * half] = static_cast<std::uint8_t>(bits >> 8);
        out[4 + 3 * half] = static_cast<std::uint8_t>(bits >> 16);
    }
    ColourBlock(out + 8, s, block);
}

RawImagePtr CompressDxt(const RawImagePtr& source, std::uint32_t kind)
{
    static const Dxt1Encoder dxt1;
    static const Dxt3Encoder dxt3;
    static const Dxt5Encoder dxt5;
    const DxtEncoder* encoder = kind == 1 || kind == 7 ? static_cast<const DxtEncoder*>(&dxt1)
                                : kind == 3            ? static_cast<const DxtEncoder*>(&dxt3)
                                : kind == 5            ? static_cast<const DxtEncoder*>(&dxt5)
                                                       : nullptr;
    if (encoder == nullptr || !source || source->GetFormat() != kFormatA8R8G8B8 || source->GetWidth() < 4 ||
        source->GetHeight() < 4 || source->GetData() == nullptr ||
        static_cast<std::uint64_t>(source->GetWidth()) * source->GetHeight() * 4 > source->GetSize())
        return RawImagePtr();
    const ColorAccessorBigEndian big;
    const ColorAccessorLittleEndian little;
    const ColorAccessor& accessor = source->IsBigEndian() ? static_cast<const ColorAccessor&>(big) : little;
    const auto width = static_cast<std::uint32_t>(source->GetWidth());
    const auto height = static_cast<std::uint32_t>(source->GetHeight());
    const std::uint32_t pitch = BytesPerRow(encoder->Format(), width);
    // Whole rows of blocks, so sizes that are not multiples of 4 still have room.
    const std::uint32_t size = std::max(16u, pitch * ((height + 3) / 4));
    RawImage* image = new (std::nothrow) RawImage(encoder->Format(), source->GetWidth(), source->GetHeight(),
                                                  static_cast<std::int32_t>(pitch), size, 1, false);
    if (image == nullptr)
        return RawImagePtr();
    RawImagePtr result(image);
    if (image->GetData() == nullptr ||
        encoder->Encode(image->GetData(), width, height, reinterpret_cast<const std::uint32_t*>(source->GetData()),
                        accessor) != kOk)
        return RawImagePtr();
    return result;
}
} // namespace texlib
} // namespace vorta
