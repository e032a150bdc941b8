#include "vorta/texlib/Canvas.h"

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
std::uint32_t Word(const RawImage& image, std::int32_t x, std::int32_t y)
{
    std::uint32_t w = 0;
    std::memcpy(&w, image.GetData() + (static_cast<std::size_t>(y) * image.GetWidth() + x) * 4, 4);
    return w;
}

void PutWord(RawImage& image, std::int32_t x, std::int32_t y, std::uint32_t w)
{
    std::memcpy(image.GetData() + (static_cast<std::size_t>(y) * image.GetWidth() + x) * 4, &w, 4);
}

std::uint32_t Reverse(std::uint32_t w)
{
    return (w & 0xFF) << 24 | (w >> 8 & 0xFF) << 16 | (w >> 16 & 0xFF) << 8 | w >> 24;
}

// Writes a sampled source word onto the destination, blended or not.
void Write(RawImage& dst, std::int32_t x, std::int32_t y, std::uint32_t word, bool sourceBig, std::uint8_t blend,
           float opacity, std::int32_t alphaMode)
{
    if (blend == 0)
    {
        PutWord(dst, x, y, sourceBig == dst.IsBigEndian() ? word : Reverse(word));
        return;
    }
    // Source channels in R, G, B, A order whatever its byte order.
    const std::uint32_t sa = sourceBig ? (word & 0xFF) : (word >> 24);
    const std::uint32_t sr = sourceBig ? (word >> 8 & 0xFF) : (word >> 16 & 0xFF);
    const std::uint32_t sg = sourceBig ? (word >> 16 & 0xFF) : (word >> 8 & 0xFF);
    const std::uint32_t sb = sourceBig ? (word >> 24) : (word & 0xFF);
    const float a = static_cast<float>(sa) * opacity / 255.0f;
    std::uint8_t* d = dst.GetData() + (static_cast<std::size_t>(y) * dst.GetWidth() + x) * 4;
    // Destination bytes 0 to 2 are the colour and byte 3 the alpha (the little-endian layout).
    const std::uint32_t source[3] = {sb, sg, sr};
    for (int i = 0; i < 3; ++i)
        d[i] = static_cast<std::uint8_t>(
            static_cast<std::int32_t>(a * static_cast<float>(source[i]) + (1.0f - a) * static_cast<float>(d[i])));
    const auto alpha = static_cast<std::int32_t>(static_cast<float>(sa) * opacity);
    if (alphaMode == 0)
        d[3] = static_cast<std::uint8_t>(alpha);
    else if (alphaMode == 2 && alpha < d[3])
        d[3] = static_cast<std::uint8_t>(alpha);
    else if (alphaMode == 3 && alpha > d[3])
        d[3] = static_cast<std::uint8_t>(alpha);
}

struct Edge
{
    std::vector<std::int32_t> left, right;
    std::vector<float> leftU, leftV, rightU, rightV;
    std::int32_t low = 100000, high = -100000;
};
} // namespace

ImageCanvas::ImageCanvas(std::int32_t width, std::int32_t height)
{
    RawImage* created = new (std::nothrow)
        RawImage(kFormatA8R8G8B8, width, height, width * 4, static_cast<std::uint32_t>(width * height * 4), 1, false);
    if (created != nullptr && created->GetData() != nullptr)
        std::memset(created->GetData(), 0, created->GetSize());
    image = created;
}

ImageCanvas::ImageCanvas(RawImagePtr wrapped) : image(std::move(wrapped)) {}

std::uint32_t ImageCanvas::Pack(Colour c) const
{
    if (image && image->IsBigEndian())
        return static_cast<std::uint32_t>(c.b) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
               static_cast<std::uint32_t>(c.r) << 8 | c.a;
    return static_cast<std::uint32_t>(c.a) << 24 | static_cast<std::uint32_t>(c.r) << 16 |
           static_cast<std::uint32_t>(c.g) << 8 | c.b;
}

Colour ImageCanvas::Unpack(std::uint32_t w) const
{
    if (image && image->IsBigEndian())
        return Colour{static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w >> 16),
                      static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w)};
    return Colour{static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w),
                  static_cast<std::uint8_t>(w >> 24)};
}

void ImageCanvas::SetPixel(std::int32_t x, std::int32_t y, Colour colour)
{
    if (!image || image->GetData() == nullptr || x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight())
        return;
    const std::uint32_t w = Pack(colour);
    std::memcpy(image->GetData() + static_cast<std::size_t>(y) * image->GetPitch() + x * 4, &w, 4);
}

Colour ImageCanvas::GetPixel(std::int32_t x, std::int32_t y) const
{
    if (!image || image->GetData() == nullptr || x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight())
        return Colour{};
    std::uint32_t w = 0;
    std::memcpy(&w, image->GetData() + static_cast<std::size_t>(y) * image->GetPitch() + x * 4, 4);
    return Unpack(w);
}

void ImageCanvas::Fill(Colour colour)
{
    if (!IsArgbImage(image))
        return;
    const std::uint32_t w = Pack(colour);
    const std::uint8_t b0 = static_cast<std::uint8_t>(w);
    if (w == 0 || w == 0xFFFFFFFF || (b0 == (w >> 8 & 0xFF) && b0 == (w >> 16 & 0xFF) && b0 == w >> 24))
    {
        std::memset(image->GetData(), b0,
                    std::min<std::size_t>(static_cast<std::size_t>(image->GetHeight()) * image->GetPitch(),
                                          image->GetSize()));
        return;
    }
    for (std::int32_t i = 0; i < image->GetWidth() * image->GetHeight(); ++i)
        std::memcpy(image->GetData() + static_cast<std::size_t>(i) * 4, &w, 4);
}

void ImageCanvas::DrawImage(ImageCanvas& destination, const ImageCanvas& source, const DrawParams& p)
{
    if (!IsArgbImage(source.image) || !IsArgbImage(destination.image))
        return;
    RawImage& dst = *destination.image;
    const RawImage& src = *source.image;
    const bool quarter = p.rotation == 1.0f || p.rotation == 2.0f || p.rotation == 3.0f;
    if (!quarter && p.mirror == 0 && p.scaleX == 1.0f && p.scaleY == 1.0f)
    {
        const std::int32_t left = p.x - p.w / 2, top = p.y - p.h / 2;
        const bool sameOrder = src.IsBigEndian() == dst.IsBigEndian();
        for (std::int32_t Y = std::max(0, top); Y < std::min(dst.GetHeight(), top + p.h); ++Y)
        {
            const std::int32_t syy = p.sy + Y - top;
            if (syy < 0 || syy >= src.GetHeight())
                continue;
            for (std::int32_t X = std::max(0, left); X < std::min(dst.GetWidth(), left + p.w); ++X)
            {
                const std::int32_t sxx = p.sx + X - left;
                if (sxx < 0 || sxx >= src.GetWidth())
                    continue;
                const std::uint32_t word = Word(src, sxx, syy);
                if (p.blend == 0 && sameOrder)
                    PutWord(dst, X, Y, word);
                else
                    Write(dst, X, Y, word, src.IsBigEndian(), p.blend, p.opacity, p.alphaMode);
            }
        }
        return;
    }
    // M = T(-(w - 1) / 2, -(h - 1) / 2) x R x S x T(x, y), row-vector convention.
    float c = 1, s = 0;
    if (quarter)
    {
        const float angle = p.rotation * 3.14159265358979f / 2.0f;
        c = std::cos(angle);
        s = std::sin(angle);
    }
    float sxScale = p.scaleX, syScale = p.scaleY;
    if (p.mirror == 1)
        syScale = -syScale;
    else if (p.mirror == 2)
        sxScale = -sxScale;
    else if (p.mirror != 0)
        sxScale = syScale = 1; // any other value drops the scaling
    const float tx = -static_cast<float>(p.w - 1) / 2.0f, ty = -static_cast<float>(p.h - 1) / 2.0f;
    // Rows of T1 x R: (c, s), (-s, c), (tx*c - ty*s, tx*s + ty*c); then x S, then + T.
    TransformParams t;
    t.sx = p.sx;
    t.sy = p.sy;
    t.w = p.w;
    t.h = p.h;
    t.matrix[0][0] = c * sxScale;
    t.matrix[0][1] = s * syScale;
    t.matrix[1][0] = -s * sxScale;
    t.matrix[1][1] = c * syScale;
    t.matrix[3][0] = (tx * c - ty * s) * sxScale + static_cast<float>(p.x);
    t.matrix[3][1] = (tx * s + ty * c) * syScale + static_cast<float>(p.y);
    t.blend = p.blend;
    t.opacity = p.opacity;
    t.alphaMode = p.alphaMode;
    t.bilinear = 0;
    DrawTransformed(destination, source, t);
}

void ImageCanvas::DrawTransformed(ImageCanvas& destination, const ImageCanvas& source, const TransformParams& p)
{
    if (!IsArgbImage(source.image) || !IsArgbImage(destination.image) || p.w <= 0 || p.h <= 0)
        return;
    RawImage& dst = *destination.image;
    const RawImage& src = *source.image;
    const std::int32_t height = dst.GetHeight();
    Edge e;
    e.left.assign(static_cast<std::size_t>(height), 100000);
    e.right.assign(static_cast<std::size_t>(height), -100000);
    e.leftU.assign(static_cast<std::size_t>(height), 0);
    e.leftV = e.rightU = e.rightV = e.leftU;
    auto map = [&](float px, float py, float& x, float& y) {
        x = px * p.matrix[0][0] + py * p.matrix[1][0] + p.matrix[3][0];
        y = px * p.matrix[0][1] + py * p.matrix[1][1] + p.matrix[3][1];
    };
    const float w1 = static_cast<float>(p.w - 1), h1 = static_cast<float>(p.h - 1);
    float cx[4], cy[4];
    map(0, 0, cx[0], cy[0]);
    map(w1, 0, cx[1], cy[1]);
    map(w1, h1, cx[2], cy[2]);
    map(0, h1, cx[3], cy[3]);
    for (int i = 0; i < 4; ++i)
    {
        cx[i] = std::trunc(cx[i]);
        cy[i] = std::trunc(cy[i]);
    }
    const float su[4] = {static_cast<float>(p.sx), static_cast<float>(p.sx) + w1, static_cast<float>(p.sx) + w1,
                         static_cast<float>(p.sx)};
    const float sv[4] = {static_cast<float>(p.sy), static_cast<float>(p.sy), static_cast<float>(p.sy) + h1,
                         static_cast<float>(p.sy) + h1};
    for (int k = 0; k < 4; ++k)
    {
        const int n2 = (k + 1) % 4;
        const float x0 = cx[k], y0 = cy[k], x1 = cx[n2], y1 = cy[n2];
        if (std::fabs(y1 - y0) < 0.000001f)
            continue;
        const auto steps = static_cast<std::int32_t>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)));
        if (steps == 0)
            continue;
        const float n = static_cast<float>(steps);
        const float dx = (x1 - x0) / n, dy = (y1 - y0) / n, du = (su[n2] - su[k]) / n, dv = (sv[n2] - sv[k]) / n;
        float x = x0, y = y0, u = su[k], v = sv[k];
        for (std::int32_t i = 0; i <= steps; ++i)
        {
            if (y >= 0 && y < static_cast<float>(height))
            {
                const auto row = static_cast<std::int32_t>(y);
                const auto column = static_cast<std::int32_t>(x);
                if (column < e.left[row])
                {
                    e.left[row] = column;
                    e.leftU[row] = u;
                    e.leftV[row] = v;
                }
                if (column > e.right[row])
                {
                    e.right[row] = column;
                    e.rightU[row] = u;
                    e.rightV[row] = v;
                }
                e.low = std::min(e.low, row);
                e.high = std::max(e.high, row);
            }
            x += dx;
            y += dy;
            u += du;
            v += dv;
        }
    }
    for (std::int32_t row = std::max(0, e.low); row <= e.high && row < height; ++row)
    {
        if (e.left[row] > e.right[row])
            continue;
        const float span = static_cast<float>(e.right[row] - e.left[row]);
        const float du = span < 0.000001f ? 100000.0f : (e.rightU[row] - e.leftU[row]) / span;
        const float dv = span < 0.000001f ? 100000.0f : (e.rightV[row] - e.leftV[row]) / span;
        float u = e.leftU[row], v = e.leftV[row];
        for (std::int32_t column = e.left[row]; column <= e.right[row]; ++column, u += du, v += dv)
        {
            const auto tu = static_cast<std::int32_t>(u), tv = static_cast<std::int32_t>(v);
            if (column < 0 || column >= dst.GetWidth() || tu < 0 || tv < 0 || tu >= src.GetWidth() ||
                tv >= src.GetHeight())
                continue;
            std::uint32_t word = Word(src, tu, tv);
            if (p.bilinear != 0)
            {
                const std::int32_t x1 = std::min(tu + 1, src.GetWidth() - 1), y1 = std::min(tv + 1, src.GetHeight() - 1);
                const std::uint32_t q[4] = {Word(src, tu, tv), Word(src, x1, tv), Word(src, tu, y1), Word(src, x1, y1)};
                if (!(q[0] == q[1] && q[0] == q[2] && q[0] == q[3]))
                {
                    const float fu = u - static_cast<float>(tu), fv = v - static_cast<float>(tv);
                    const float weights[4] = {(1 - fu) * (1 - fv), fu * (1 - fv), (1 - fu) * fv, fu * fv};
                    word = 0;
                    for (int shift = 0; shift < 32; shift += 8)
                    {
                        const std::uint32_t c0 = q[0] >> shift & 0xFF, c1 = q[1] >> shift & 0xFF,
                                            c2 = q[2] >> shift & 0xFF, c3 = q[3] >> shift & 0xFF;
                        std::uint32_t value = c0;
                        if (!(c0 == c1 && c0 == c2 && c0 == c3))
                            value = static_cast<std::uint32_t>(static_cast<std::int32_t>(
                                        weights[0] * static_cast<float>(c0) + weights[1] * static_cast<float>(c1) +
                                        weights[2] * static_cast<float>(c2) + weights[3] * static_cast<float>(c3))) &
                                    0xFF;
                        word |= value << shift;
                    }
                }
            }
            Write(dst, column, row, word, src.IsBigEndian(), p.blend, p.opacity, p.alphaMode);
        }
    }
}
} // namespace texlib
} // namespace vorta
