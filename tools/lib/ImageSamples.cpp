#include "tools/lib/ImageSamples.h"

#include <png.h>

#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <map>

#include "tools/lib/TextSources.h"

namespace svtools
{
namespace
{
using Bytes = std::vector<std::uint8_t>;

struct Description
{
    std::string container;
    std::uint32_t width = 0, height = 0, depth = 1;
    std::map<std::string, std::vector<std::string>> options;
    bool Has(const std::string& key) const { return options.count(key) != 0; }
    std::uint64_t Number(const std::string& key, std::uint64_t fallback, std::size_t i = 0) const
    {
        const auto it = options.find(key);
        std::uint64_t v = 0;
        if (it == options.end() || i >= it->second.size() || !ParseNumber(it->second[i], 0xFFFFFFFFu, v))
            return fallback;
        return v;
    }
    std::string Word(const std::string& key, const std::string& fallback) const
    {
        const auto it = options.find(key);
        return it == options.end() || it->second.empty() ? fallback : it->second[0];
    }
};

void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    if (b.size() < at + 4)
        b.resize(at + 4);
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void Put16(Bytes& b, std::size_t at, std::uint32_t v)
{
    if (b.size() < at + 2)
        b.resize(at + 2);
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint32_t FourCc(const char* s)
{
    return static_cast<std::uint32_t>(s[0]) | static_cast<std::uint32_t>(s[1]) << 8 |
           static_cast<std::uint32_t>(s[2]) << 16 | static_cast<std::uint32_t>(s[3]) << 24;
}

bool WriteDds(const Description& d, Bytes& out, std::string& error)
{
    const std::string format = d.Word("format", "a8r8g8b8");
    std::uint32_t blockBytes = 0, bytesPerPixel = 0, fourCc = 0, dxgi = 0;
    std::uint32_t pfFlags = 0, bits = 0, r = 0, g = 0, b = 0, a = 0;
    if (format == "dxt1")
        blockBytes = 8, fourCc = FourCc("DXT1");
    else if (format == "dxt2" || format == "dxt3" || format == "dxt4" || format == "dxt5")
        blockBytes = 16, fourCc = FourCc(format == "dxt2" ? "DXT2" : format == "dxt3" ? "DXT3" : format == "dxt4" ? "DXT4" : "DXT5");
    else if (format == "bc6h" || format == "bc7")
        blockBytes = 16, fourCc = FourCc("DX10"), dxgi = format == "bc6h" ? 95 : 98;
    else if (format == "f16")
        bytesPerPixel = 8, fourCc = 113;
    else if (format == "f32")
        bytesPerPixel = 16, fourCc = 116;
    else if (format == "a8r8g8b8")
        bytesPerPixel = 4, pfFlags = 0x41, bits = 32, r = 0xFF0000, g = 0xFF00, b = 0xFF, a = 0xFF000000;
    else if (format == "x8r8g8b8")
        bytesPerPixel = 4, pfFlags = 0x40, bits = 32, r = 0xFF0000, g = 0xFF00, b = 0xFF;
    else if (format == "r8g8b8")
        bytesPerPixel = 3, pfFlags = 0x40, bits = 24, r = 0xFF0000, g = 0xFF00, b = 0xFF;
    else if (format == "a8")
        bytesPerPixel = 1, pfFlags = 0x2, bits = 8, a = 0xFF;
    else
        return Fail(error, 0, "unknown DDS format " + format);
    if (fourCc != 0)
        pfFlags = 0x4;
    const std::uint32_t mips = static_cast<std::uint32_t>(d.Number("mips", 1));
    const bool cube = d.Has("cube"), volume = d.Has("volume");
    out.assign(128, 0);
    std::memcpy(out.data(), "DDS ", 4);
    Put32(out, 4, 124);
    std::uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000;
    if (mips > 1)
        flags |= 0x20000;
    if (d.Has("pitch"))
        flags |= 0x8;
    Put32(out, 8, flags);
    Put32(out, 12, d.height);
    Put32(out, 16, d.width);
    Put32(out, 20, static_cast<std::uint32_t>(d.Number("pitch", 0)));
    Put32(out, 24, volume ? d.depth : 0);
    Put32(out, 28, mips);
    Put32(out, 76, 32);
    Put32(out, 80, pfFlags);
    Put32(out, 84, fourCc);
    Put32(out, 88, bits);
    Put32(out, 92, r);
    Put32(out, 96, g);
    Put32(out, 100, b);
    Put32(out, 104, a);
    Put32(out, 108, 0x1000);
    Put32(out, 112, volume ? 0x200000 : cube ? 0xFE00 : 0);
    if (dxgi != 0)
    {
        out.resize(148, 0);
        Put32(out, 128, dxgi);
        Put32(out, 132, 3);
        Put32(out, 140, 1);
    }
    // Surfaces in file order: faces, then levels (cubes); levels, then slices (volumes).
    std::uint32_t surface = 0;
    auto level = [&](std::uint32_t l) {
        const std::uint32_t w = std::max(1u, d.width >> l), h = std::max(1u, d.height >> l);
        const std::uint32_t bytes =
            blockBytes != 0 ? ((w + 3) / 4) * ((h + 3) / 4) * blockBytes : w * h * bytesPerPixel;
        for (std::uint32_t k = 0; k < bytes; ++k)
            out.push_back(SampleSurfaceByte(surface, k));
        ++surface;
    };
    if (cube)
        for (std::uint32_t f = 0; f < 6; ++f)
            for (std::uint32_t l = 0; l < mips; ++l)
                level(l);
    else if (volume)
        for (std::uint32_t l = 0; l < mips; ++l)
            for (std::uint32_t s = 0; s < std::max(1u, d.depth >> l); ++s)
                level(l);
    else
        for (std::uint32_t l = 0; l < mips; ++l)
            level(l);
    const std::uint64_t cut = d.Number("truncate", 0);
    if (cut != 0 && cut < out.size())
        out.resize(out.size() - cut);
    return true;
}

void WriteToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

struct PngShape
{
    int depth = 8;
    int type = PNG_COLOR_TYPE_RGB_ALPHA;
    int channels = 4;
};

bool ShapeOf(const Description& d, PngShape& shape, std::string& error)
{
    const std::string colour = d.Word("colour", "rgba");
    shape.depth = static_cast<int>(d.Number("depth", 8));
    if (colour == "rgb")
        shape.type = PNG_COLOR_TYPE_RGB, shape.channels = 3;
    else if (colour == "grey")
        shape.type = PNG_COLOR_TYPE_GRAY, shape.channels = 1;
    else if (colour == "grey-alpha")
        shape.type = PNG_COLOR_TYPE_GRAY_ALPHA, shape.channels = 2;
    else if (colour == "palette")
        shape.type = PNG_COLOR_TYPE_PALETTE, shape.channels = 1;
    else if (colour != "rgba")
        return Fail(error, 0, "unknown PNG colour " + colour);
    return true;
}

// Everything libpng may raise an error in, apart from the recovery point.
void EncodePng(png_structp png, png_infop info, const Description& d, Bytes& out)
{
    PngShape shape;
    std::string ignored;
    ShapeOf(d, shape, ignored);
    const int depth = shape.depth, type = shape.type, channels = shape.channels;
    out.clear();
    png_set_write_fn(png, &out, &WriteToVector, nullptr);
    png_set_IHDR(png, info, d.width, d.height, depth, type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const std::uint32_t entries = type == PNG_COLOR_TYPE_PALETTE ? 1u << depth : 0;
    std::vector<png_color> palette(entries);
    std::vector<png_byte> alphas;
    for (std::uint32_t i = 0; i < entries; ++i)
    {
        const std::uint32_t e = SamplePaletteEntry(i);
        palette[i] = png_color{static_cast<png_byte>(e >> 16), static_cast<png_byte>(e >> 8), static_cast<png_byte>(e)};
    }
    if (entries != 0)
        png_set_PLTE(png, info, palette.data(), static_cast<int>(entries));
    const std::uint32_t trns = static_cast<std::uint32_t>(d.Number("trns", 0));
    for (std::uint32_t i = 0; i < trns && i < entries; ++i)
        alphas.push_back(static_cast<png_byte>(SamplePaletteAlpha(i, trns)));
    if (!alphas.empty())
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    if (d.Has("gamma"))
        png_set_gAMA_fixed(png, info, static_cast<png_fixed_point>(d.Number("gamma", 45455)));
    png_write_info(png, info);
    if (depth < 8)
        png_set_packing(png);
    if (depth == 16)
        png_set_swap(png); // rows below are little-endian 16-bit values
    const std::size_t sampleBytes = depth == 16 ? 2 : 1;
    std::vector<png_byte> row(static_cast<std::size_t>(d.width) * channels * sampleBytes);
    for (std::uint32_t y = 0; y < d.height; ++y)
    {
        for (std::uint32_t x = 0; x < d.width; ++x)
        {
            const std::uint32_t p = SamplePixel(x, y, d.width, d.height);
            std::uint32_t values[4] = {p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF, p >> 24};
            if (type == PNG_COLOR_TYPE_PALETTE)
                values[0] = SamplePaletteIndex(x, y, entries);
            else if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
            {
                values[0] = (values[0] >> (8 - std::min(depth, 8)));
                values[1] = values[3];
            }
            for (int c = 0; c < channels; ++c)
            {
                if (sampleBytes == 2)
                {
                    const std::uint32_t v16 = values[c] * 257;
                    row[(x * channels + c) * 2] = static_cast<png_byte>(v16);
                    row[(x * channels + c) * 2 + 1] = static_cast<png_byte>(v16 >> 8);
                }
                else
                    row[x * channels + c] = static_cast<png_byte>(values[c]);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
}

bool WritePng(const Description& d, Bytes& out, std::string& error)
{
    PngShape shape;
    if (!ShapeOf(d, shape, error))
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        return Fail(error, 0, "libpng refused the sample");
    }
    EncodePng(png, info, d, out);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WriteBmp(const Description& d, Bytes& out, std::string& error)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(d.Number("bits", 24));
    const bool fields = d.Has("bitfields");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Fail(error, 0, "unsupported bit count");
    const std::uint32_t infoSize = fields ? 56 : 40;
    const std::uint32_t entries = bits <= 8 ? 1u << bits : 0;
    const std::uint32_t offBits = 14 + infoSize + entries * 4;
    const std::uint32_t stride = ((d.width * bits + 31) / 32) * 4;
    out.assign(offBits + stride * d.height, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<std::uint32_t>(out.size()));
    Put32(out, 10, offBits);
    Put32(out, 14, infoSize);
    Put32(out, 18, d.width);
    Put32(out, 22, d.height);
    Put16(out, 26, 1);
    Put16(out, 28, bits);
    Put32(out, 30, fields ? 3 : 0);
    std::uint32_t masks[4] = {0, 0, 0, 0};
    if (fields)
        for (std::size_t i = 0; i < 4; ++i)
        {
            masks[i] = static_cast<std::uint32_t>(d.Number("bitfields", 0, i));
            Put32(out, 54 + 4 * i, masks[i]);
        }
    for (std::uint32_t i = 0; i < entries; ++i)
        Put32(out, 14 + infoSize + 4 * i, SamplePaletteEntry(i) & 0xFFFFFF);
    auto field = [](std::uint32_t value8, std::uint32_t mask) {
        if (mask == 0)
            return 0u;
        int low = 0, width = 0;
        while (((mask >> low) & 1) == 0)
            ++low;
        while (((mask >> (low + width)) & 1) != 0)
            ++width;
        return (value8 >> (8 - width)) << low;
    };
    for (std::uint32_t y = 0; y < d.height; ++y)
    {
        std::uint8_t* row = &out[offBits + (d.height - 1 - y) * stride];
        for (std::uint32_t x = 0; x < d.width; ++x)
        {
            const std::uint32_t p = SamplePixel(x, y, d.width, d.height);
            const std::uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF, a = p >> 24;
            std::uint32_t v = 0;
            if (bits <= 8)
            {
                const std::uint32_t index = SamplePaletteIndex(x, y, entries);
                const std::uint32_t bitPos = x * bits;
                row[bitPos / 8] |= static_cast<std::uint8_t>(index << (8 - bits - bitPos % 8));
                continue;
            }
            if (fields)
                v = field(r, masks[0]) | field(g, masks[1]) | field(b, masks[2]) | field(a, masks[3]);
            else if (bits == 16)
                v = (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
            else
                v = a << 24 | r << 16 | g << 8 | b;
            for (std::uint32_t k = 0; k < bits / 8; ++k)
                row[x * (bits / 8) + k] = static_cast<std::uint8_t>(v >> (8 * k));
        }
    }
    return true;
}

bool WriteJpg(const Description& d, Bytes& out, std::string& error)
{
    const bool grey = d.Word("colour", "rgb") == "grey";
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = d.width;
    info.image_height = d.height;
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, static_cast<int>(d.Number("quality", 95)), TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(d.width) * (grey ? 1 : 3));
    while (info.next_scanline < info.image_height)
    {
        const std::uint32_t y = info.next_scanline;
        for (std::uint32_t x = 0; x < d.width; ++x)
        {
            const std::uint32_t p = SamplePixel(x, y, d.width, d.height);
            if (grey)
                row[x] = static_cast<JSAMPLE>(p >> 16);
            else
            {
                row[x * 3] = static_cast<JSAMPLE>(p >> 16);
                row[x * 3 + 1] = static_cast<JSAMPLE>(p >> 8);
                row[x * 3 + 2] = static_cast<JSAMPLE>(p);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    out.assign(buffer, buffer + size);
    std::free(buffer);
    jpeg_destroy_compress(&info);
    const std::uint64_t cut = d.Number("truncate", 0);
    if (cut != 0 && cut < out.size())
        out.resize(out.size() - cut);
    (void)error;
    return true;
}
} // namespace

bool WriteImageSample(const std::string& source, std::vector<std::uint8_t>& out, std::string& error)
{
    Description d;
    for (const auto& [line, words] : SplitSourceLines(source))
    {
        if (words[0] == "container" && words.size() == 2)
            d.container = words[1];
        else if (words[0] == "size" && (words.size() == 3 || words.size() == 4))
        {
            std::uint64_t w = 0, h = 0, depth = 1;
            if (!ParseNumber(words[1], 65535, w) || !ParseNumber(words[2], 65535, h) ||
                (words.size() == 4 && !ParseNumber(words[3], 256, depth)) || w == 0 || h == 0 || depth == 0)
                return Fail(error, line, "a size is 1 to 65535 (depth 1 to 256)");
            d.width = static_cast<std::uint32_t>(w);
            d.height = static_cast<std::uint32_t>(h);
            d.depth = static_cast<std::uint32_t>(depth);
        }
        else
            d.options[words[0]] = SourceWords(words.begin() + 1, words.end());
    }
    if (d.width == 0)
        return Fail(error, 0, "no size line");
    if (d.container == "dds")
        return WriteDds(d, out, error);
    if (d.container == "png")
        return WritePng(d, out, error);
    if (d.container == "bmp")
        return WriteBmp(d, out, error);
    if (d.container == "jpg")
        return WriteJpg(d, out, error);
    return Fail(error, 0, "the container is dds, png, bmp or jpg");
}
} // namespace svtools
