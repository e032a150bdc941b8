// Decoded images, texture sets and the four readers on the sample files of data/texlib.
#include <cstdlib>

#include "Samples.h"

namespace
{
using namespace texlibtest;

TEST(TexlibImageTest, FormatsRowsAndSizeLimits)
{
    EXPECT_EQ(BytesPerRow(5, 6), 16u);
    EXPECT_EQ(BytesPerRow(7, 6), 32u);
    EXPECT_EQ(BytesPerRow(4, 6), 18u);
    EXPECT_EQ(BytesPerPixel(15), 0u);
    EXPECT_FALSE(IsBlockCompressed(15));
    PngTextureReader reader;
    EXPECT_TRUE(reader.IsSizeAllowed(100000, 100000));
    reader.maxPixels = 1000000;
    EXPECT_FALSE(reader.IsSizeAllowed(1001, 1000));
    EXPECT_TRUE(reader.IsSizeAllowed(1000, 1000));
    reader.maxWidth = 10;
    EXPECT_FALSE(reader.IsSizeAllowed(11, 1));
}

TEST(TexlibImageTest, RawImageDataOwnershipAndValidity)
{
    RawImage empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.GetOwnership(), RawImage::kNoBuffer);
    std::uint32_t words[4] = {1, 2, 3, 4};
    RawImagePtr image(new RawImage(kFormatA8R8G8B8, 2, 2, 8, words, 16, 1, RawImage::kOwned, false));
    ASSERT_TRUE(image->IsValid());
    EXPECT_NE(image->GetData(), reinterpret_cast<std::uint8_t*>(words));
    std::uint8_t* own = image->GetData();
    EXPECT_EQ(image->SetData(kFormatA8R8G8B8, 9, 9, 1, own, 1, 1, RawImage::kOwned, false), kOk);
    EXPECT_EQ(image->GetWidth(), 2) << "its own pointer changes nothing";
    EXPECT_EQ(image->SetData(kFormatA8R8G8B8, 2, 2, 8, words, 16, 1, 2, false), kInvalidArgument);
    EXPECT_EQ(image->GetData(), own) << "a refused mode keeps the old buffer";
    EXPECT_EQ(image->SetData(0, 2, 2, 8, words, 16, 1, 0, false), kInvalidArgument);
    EXPECT_EQ(image->SetData(kFormatA8R8G8B8, 2, 2, 8, words, 16, 1, RawImage::kAdopted, false), kOk);
    EXPECT_EQ(image->GetData(), reinterpret_cast<std::uint8_t*>(words));
    image->Clear();
    EXPECT_FALSE(image->IsValid());
    EXPECT_EQ(image->GetLayers(), 1);
    EXPECT_EQ(image->CopyFrom(words), kInvalidArgument);
    RawImage invalid(kFormatA8R8G8B8, 2, 2, 8, nullptr, 16, 1, RawImage::kOwned, false);
    EXPECT_FALSE(invalid.IsValid());
}

TEST(TexlibImageTest, SurfaceKeysByKind)
{
    TextureSet set;
    std::vector<std::uint32_t> keys;
    set.SurfaceKeys(keys);
    EXPECT_TRUE(keys.empty());
    set.SetKind(TextureSet::kCube);
    set.SetMaxMipLevel(2);
    set.SurfaceKeys(keys);
    ASSERT_EQ(keys.size(), 18u);
    EXPECT_EQ(keys[0], 1u);
    EXPECT_EQ(keys[1], 1u | 1u << 16);
    EXPECT_EQ(keys[3], 2u);
    set.SetKind(TextureSet::kVolume);
    set.SetSize(4, 4, 3);
    set.SetMaxMipLevel(1);
    set.SurfaceKeys(keys);
    EXPECT_EQ(keys, (std::vector<std::uint32_t>{0, 1u << 16, 1u << 8, 1u << 8 | 1u << 16, 2u << 8, 2u << 8 | 1u << 16}));
}

// ---- DDS ------------------------------------------------------------------------------------
void ExpectSurface(const TextureSet& set, std::uint32_t key, std::uint32_t surface, std::uint32_t bytes)
{
    const RawImagePtr image = set.GetImage(key);
    ASSERT_TRUE(image) << "key " << key;
    ASSERT_EQ(image->GetSize(), bytes) << "key " << key;
    for (std::uint32_t k = 0; k < bytes; ++k)
        ASSERT_EQ(image->GetData()[k], svtools::SampleSurfaceByte(surface, k)) << "key " << key << " byte " << k;
}

TEST(TexlibDdsTest, Dxt1ChainOf9Levels)
{
    DdsTextureReader reader;
    TextureSet set;
    ASSERT_EQ(ReadSample(reader, set, "dds_dxt1_mips.dds"), kOk);
    EXPECT_EQ(set.kind(), TextureSet::kTwoD);
    EXPECT_EQ(set.format(), kFormatDxt1);
    EXPECT_EQ(set.maxMipLevel(), 8);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(set.flag(i), 1);
    const RawImagePtr last = set.GetImage(8u << 16);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->GetWidth(), 1);
    EXPECT_EQ(last->GetPitch(), 8);
    EXPECT_EQ(last->GetSize(), 8u);
    std::uint32_t w = 256, h = 128;
    for (std::uint32_t l = 0; l < 9; ++l, w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ExpectSurface(set, l << 16, l, ((w + 3) / 4) * ((h + 3) / 4) * 8);
}

TEST(TexlibDdsTest, CubeVolumeAndEveryPlainFormat)
{
    DdsTextureReader reader;
    TextureSet cube;
    ASSERT_EQ(ReadSample(reader, cube, "dds_dxt5_cube.dds"), kOk);
    EXPECT_EQ(cube.kind(), TextureSet::kCube);
    EXPECT_EQ(cube.ImageCount(), 18u);
    ExpectSurface(cube, 1, 0, 256);
    ExpectSurface(cube, 2 | 2u << 16, 5, 16); // face 2, level 2: the sixth surface stored

    TextureSet volume;
    ASSERT_EQ(ReadSample(reader, volume, "dds_argb_volume.dds"), kOk);
    EXPECT_EQ(volume.kind(), TextureSet::kVolume);
    EXPECT_EQ(volume.depth(), 8);
    EXPECT_EQ(volume.ImageCount(), 8u + 4 + 2 + 1);
    EXPECT_TRUE(volume.GetImage(3u << 16));
    EXPECT_FALSE(volume.GetImage(3u << 16 | 1u << 8)) << "level 3 has one slice";
    ExpectSurface(volume, 1u << 16 | 3u << 8, 8 + 3, 16 * 16 * 4);

    const struct
    {
        const char* file;
        std::int32_t format;
        std::int32_t pitch;
    } table[] = {{"dds_xrgb.dds", kFormatX8R8G8B8, 32}, {"dds_rgb.dds", kFormatR8G8B8, 24}, {"dds_a8.dds", kFormatA8, 8},
                 {"dds_f16.dds", kFormatA16B16G16R16F, 32}, {"dds_f32.dds", kFormatA32B32G32R32F, 64},
                 {"dds_bc7.dds", kFormatBc7, 32},   {"dds_bc6h.dds", kFormatBc6hUf16, 32},
                 {"dds_dxt3.dds", kFormatDxt3, 64}, {"dds_dxt2.dds", kFormatDxt3, 32}};
    for (const auto& row : table)
    {
        TextureSet set;
        ASSERT_EQ(ReadSample(reader, set, row.file), kOk) << row.file;
        EXPECT_EQ(set.format(), row.format) << row.file;
        ASSERT_TRUE(set.GetImage(0)) << row.file;
        EXPECT_EQ(set.GetImage(0)->GetPitch(), row.pitch) << row.file;
        EXPECT_TRUE(set.GetImage(0)->IsValid()) << row.file;
        EXPECT_EQ(set.GetImage(0)->GetData()[3], svtools::SampleSurfaceByte(0, 3)) << row.file;
    }
}

TEST(TexlibDdsTest, BadPitchShortFilesAndBrokenHeaders)
{
    DdsTextureReader reader;
    TextureSet pitch;
    ASSERT_EQ(ReadSample(reader, pitch, "dds_bad_pitch.dds"), kOk);
    ASSERT_TRUE(pitch.GetImage(0));
    EXPECT_FALSE(pitch.GetImage(0)->IsValid()) << "a stored pitch other than the computed one empties the image";

    TextureSet shortSet;
    EXPECT_EQ(ReadSample(reader, shortSet, "dds_short.dds"), kInvalidData);
    EXPECT_EQ(shortSet.ImageCount(), 4u) << "every earlier surface is kept";

    auto bytes = Sample("dds_dxt3.dds");
    TextureSet set;
    EXPECT_EQ(reader.Read(&set, bytes.data(), 131), kInvalidArgument);
    EXPECT_EQ(reader.Read(&set, bytes.data(), 132), kInvalidData) << "a valid header without surfaces";
    EXPECT_EQ(reader.Read(nullptr, bytes.data(), bytes.size()), kInvalidArgument);
    EXPECT_EQ(reader.Read(&set, nullptr, bytes.size()), kInvalidArgument);
    auto broken = bytes;
    broken[0] = 'X';
    EXPECT_EQ(reader.Read(&set, broken.data(), broken.size()), kInvalidData);
    broken = bytes;
    broken[4] = 123;
    EXPECT_EQ(reader.Read(&set, broken.data(), broken.size()), kInvalidData);
    broken = bytes;
    broken[8] = 0; // the caps, height, width and pixel-format flags missing
    EXPECT_EQ(reader.Read(&set, broken.data(), broken.size()), kInvalidData);
    broken = Sample("dds_bc7.dds");
    broken[128] = 77; // another dxgiFormat: the images are empty
    TextureSet other;
    ASSERT_EQ(reader.Read(&other, broken.data(), broken.size()), kOk);
    EXPECT_EQ(other.format(), kFormatNone);
    EXPECT_FALSE(other.GetImage(0)->IsValid());
}

// ---- PNG ------------------------------------------------------------------------------------
TEST(TexlibPngTest, ColourTypesDecodeToArgb)
{
    PngTextureReader reader;
    TextureSet rgba;
    ASSERT_EQ(ReadSample(reader, rgba, "png_rgba.png"), kOk);
    const RawImagePtr image = rgba.GetImage(0);
    ASSERT_TRUE(image);
    EXPECT_EQ(rgba.width(), 16);
    EXPECT_EQ(rgba.kind(), TextureSet::kNone) << "the PNG reader does not set the kind";
    EXPECT_EQ(image->GetPitch(), 64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(WordAt(image, x, y), svtools::SamplePixel(x, y, 16, 8)) << x << ", " << y;

    TextureSet palette;
    ASSERT_EQ(ReadSample(reader, palette, "png_palette_trns.png"), kOk);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x)
        {
            const std::uint32_t i = svtools::SamplePaletteIndex(x, y, 16);
            ASSERT_EQ(WordAt(palette.GetImage(0), x, y),
                      (svtools::SamplePaletteEntry(i) & 0xFFFFFF) | svtools::SamplePaletteAlpha(i, 10) << 24);
        }

    TextureSet grey;
    ASSERT_EQ(ReadSample(reader, grey, "png_grey2.png"), kOk);
    const std::uint32_t g = ((svtools::SamplePixel(5, 0, 7, 3) >> 16 & 0xFF) >> 6) * 0x55;
    EXPECT_EQ(WordAt(grey.GetImage(0), 5, 0), 0xFF000000u | g << 16 | g << 8 | g);

    TextureSet greyAlpha;
    ASSERT_EQ(ReadSample(reader, greyAlpha, "png_grey_alpha.png"), kOk);
    const std::uint32_t p = svtools::SamplePixel(3, 2, 8, 4);
    const std::uint32_t r = p >> 16 & 0xFF;
    EXPECT_EQ(WordAt(greyAlpha.GetImage(0), 3, 2), (p & 0xFF000000u) | r << 16 | r << 8 | r);

    TextureSet deep;
    ASSERT_EQ(ReadSample(reader, deep, "png_rgba16.png"), kOk);
    EXPECT_EQ(WordAt(deep.GetImage(0), 2, 1), svtools::SamplePixel(2, 1, 4, 4));

    TextureSet gamma;
    ASSERT_EQ(ReadSample(reader, gamma, "png_rgb_gamma.png"), kOk);
    EXPECT_EQ(WordAt(gamma.GetImage(0), 7, 7) >> 24, 0xFFu) << "RGB decodes opaque";
}

TEST(TexlibPngTest, WrittenPngReadsBackEqual)
{
    TextureSet set;
    set.SetKind(0);
    set.SetFormat(2);
    set.SetSize(2, 1, 1);
    set.SetImage(0, ImageOf(2, 1, {0x80FF0000, 0xFF0000FF}));
    std::vector<std::uint8_t> out(PngTextureReader::ImageByteSize(set) + 256);
    const std::int32_t length = PngTextureReader::Write(set, out.data(), static_cast<std::uint32_t>(out.size()), true);
    ASSERT_GT(length, 0);
    PngTextureReader reader;
    TextureSet back;
    ASSERT_EQ(reader.Read(&back, out.data(), static_cast<std::uint64_t>(length)), kOk);
    EXPECT_EQ(WordAt(back.GetImage(0), 0, 0), 0x80FF0000u);
    EXPECT_EQ(WordAt(back.GetImage(0), 1, 0), 0xFF0000FFu);
    // Without alpha, and into a buffer too small: nothing is written past it.
    EXPECT_EQ(PngTextureReader::Write(set, out.data(), 10, false), 0);
    TextureSet empty;
    EXPECT_EQ(PngTextureReader::ImageByteSize(empty), 0u);

    // A larger image round-trips too.
    std::vector<std::uint32_t> words(37 * 11);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint32_t>(i * 2654435761u);
    TextureSet big;
    big.SetSize(37, 11, 1);
    big.SetImage(0, ImageOf(37, 11, words));
    std::vector<std::uint8_t> encoded(64 * 1024);
    const std::int32_t n = PngTextureReader::Write(big, encoded.data(), static_cast<std::uint32_t>(encoded.size()), true);
    TextureSet again;
    ASSERT_EQ(reader.Read(&again, encoded.data(), static_cast<std::uint64_t>(n)), kOk);
    EXPECT_EQ(std::memcmp(again.GetImage(0)->GetData(), words.data(), words.size() * 4), 0);
}

TEST(TexlibPngTest, BadInputIsRefusedWithoutAnImage)
{
    PngTextureReader reader;
    TextureSet set;
    const auto bytes = Sample("png_rgba.png");
    EXPECT_EQ(reader.Read(nullptr, bytes.data(), bytes.size()), kInvalidArgument);
    EXPECT_EQ(reader.Read(&set, bytes.data(), 0), kInvalidArgument);
    const std::uint8_t notPng[16] = {'G', 'I', 'F', '8', '9', 'a'};
    EXPECT_EQ(reader.Read(&set, notPng, sizeof notPng), kInvalidArgument);
    EXPECT_EQ(reader.Read(&set, bytes.data(), 40), kInvalidData) << "cut inside the header";
    EXPECT_EQ(reader.Read(&set, bytes.data(), bytes.size() - 20), kInvalidData) << "cut inside the data";
    auto corrupt = bytes;
    corrupt[40] ^= 0xFF;
    EXPECT_EQ(reader.Read(&set, corrupt.data(), corrupt.size()), kInvalidData);
    EXPECT_EQ(set.ImageCount(), 0u);
    reader.maxPixels = 10;
    EXPECT_EQ(reader.Read(&set, bytes.data(), bytes.size()), kInvalidArgument);
}

TEST(TexlibPaletteTest, IndicesPaletteAndExpansion)
{
    PngTextureReader reader;
    const auto bytes = Sample("png_palette_trns.png");
    PaletteTextureData data;
    std::vector<std::uint32_t> palette;
    ASSERT_EQ(reader.ReadIndexed(&data, bytes.data(), bytes.size(), &palette), kOk);
    ASSERT_EQ(data.indices.size(), 27u);
    EXPECT_EQ(data.indices[1], svtools::SamplePaletteIndex(1, 0, 16));
    EXPECT_EQ(data.indices[9 + 4], svtools::SamplePaletteIndex(4, 1, 16));
    ASSERT_EQ(palette.size(), 16u);
    EXPECT_EQ(palette[3] >> 24, svtools::SamplePaletteAlpha(3, 10));
    EXPECT_EQ(palette[12] >> 24, 255u);
    EXPECT_FALSE(data.set.GetImage(0)) << "with a palette given, the image is left alone";
    palette[0] = 0xFF112233;
    data.Expand(palette);
    const std::uint32_t index00 = data.indices[0];
    ASSERT_EQ(index00, 0u);
    EXPECT_EQ(WordAt(data.set.GetImage(0), 0, 0), 0xFF332211u) << "red and blue exchange places";

    PaletteTextureData expanded;
    ASSERT_EQ(reader.ReadIndexed(&expanded, bytes.data(), bytes.size(), nullptr), kOk);
    EXPECT_TRUE(expanded.set.GetImage(0));

    const auto rgb = Sample("png_rgba.png");
    PaletteTextureData refused;
    EXPECT_EQ(reader.ReadIndexed(&refused, rgb.data(), rgb.size(), &palette), kInvalidArgument);
    EXPECT_EQ(reader.ReadPalette(&palette, rgb.data(), rgb.size()), kOk);
    EXPECT_TRUE(palette.empty());
    EXPECT_EQ(reader.ReadPalette(&palette, bytes.data(), 30), kInvalidData);
}

TEST(TexlibPaletteTest, ColourAccessorsReadEitherByteOrder)
{
    ColorAccessorLittleEndian little;
    ColorAccessorBigEndian big;
    EXPECT_EQ(little.GetAlpha(0x11223344), 0x11);
    EXPECT_EQ(big.GetAlpha(0x11223344), 0x44);
    EXPECT_EQ(little.GetRed(0x11223344), 0x22);
    EXPECT_EQ(big.GetRed(0x11223344), 0x33);
    EXPECT_EQ(big.GetBlue(0x11223344), 0x11);
}

// ---- BMP ------------------------------------------------------------------------------------
TEST(TexlibBmpTest, DirectColourAndPaletteBitmaps)
{
    BmpTextureReader reader;
    const struct
    {
        const char* file;
        std::uint32_t w, h;
        bool alpha;     // the file keeps alpha
        int shift;      // bits dropped from each colour channel
    } direct[] = {{"bmp_24.bmp", 9, 5, false, 0}, {"bmp_32.bmp", 6, 4, true, 0}, {"bmp_16.bmp", 5, 3, false, 3}};
    for (const auto& row : direct)
    {
        TextureSet set;
        ASSERT_EQ(ReadSample(reader, set, row.file), kOk) << row.file;
        EXPECT_EQ(set.format(), kFormatA8R8G8B8);
        for (std::uint32_t y = 0; y < row.h; ++y)
            for (std::uint32_t x = 0; x < row.w; ++x)
            {
                const std::uint32_t p = svtools::SamplePixel(x, y, row.w, row.h);
                const std::uint32_t mask = (0xFFu >> row.shift) << row.shift;
                const std::uint32_t want = (row.alpha ? p & 0xFF000000u : 0xFF000000u) |
                                           ((p >> 16 & mask) << 16) | ((p >> 8 & mask) << 8) | (p & mask);
                ASSERT_EQ(WordAt(set.GetImage(0), x, y), want) << row.file << " " << x << ", " << y;
            }
    }
    TextureSet fields;
    ASSERT_EQ(ReadSample(reader, fields, "bmp_565.bmp"), kOk);
    const std::uint32_t p = svtools::SamplePixel(2, 1, 4, 4);
    EXPECT_EQ(WordAt(fields.GetImage(0), 2, 1),
              0xFF000000u | (p >> 16 & 0xF8) << 16 | (p >> 8 & 0xFC) << 8 | (p & 0xF8));
    TextureSet argb;
    ASSERT_EQ(ReadSample(reader, argb, "bmp_argb4444.bmp"), kOk);
    const std::uint32_t q = svtools::SamplePixel(1, 0, 4, 2);
    const std::uint32_t a4 = q >> 28;
    const std::uint32_t alpha = a4 == 0 ? 0 : (a4 << 4 | 0x0F);
    EXPECT_EQ(WordAt(argb.GetImage(0), 1, 0) >> 24, alpha) << "a 4-bit alpha fills its low bits";

    for (const auto& [file, w, h, entries] : {std::tuple<const char*, std::uint32_t, std::uint32_t, std::uint32_t>{
                                                  "bmp_8.bmp", 10, 4, 256},
                                              {"bmp_4.bmp", 9, 3, 16},
                                              {"bmp_1.bmp", 3, 2, 2}})
    {
        TextureSet set;
        ASSERT_EQ(ReadSample(reader, set, file), kOk) << file;
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x)
                ASSERT_EQ(WordAt(set.GetImage(0), x, y),
                          svtools::SamplePaletteEntry(svtools::SamplePaletteIndex(x, y, entries)))
                    << file << " " << x << ", " << y;
    }
}

TEST(TexlibBmpTest, UnsupportedVariantsAndBrokenFiles)
{
    BmpTextureReader reader;
    const auto good = Sample("bmp_24.bmp");
    auto patch32 = [](std::vector<std::uint8_t> b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        return b;
    };
    auto patch16 = [](std::vector<std::uint8_t> b, std::size_t at, std::uint32_t v) {
        b[at] = static_cast<std::uint8_t>(v);
        b[at + 1] = static_cast<std::uint8_t>(v >> 8);
        return b;
    };
    const struct
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::int32_t result;
    } table[] = {
        {"top-down", patch32(good, 22, static_cast<std::uint32_t>(-5)), kUnsupportedBmp},
        {"2 bits", patch16(good, 28, 2), kUnsupportedBmp},
        {"RLE", patch32(good, 30, 1), kUnsupportedBmp},
        {"108-byte header", patch32(good, 14, 108), kUnsupportedBmp},
        {"124-byte header", patch32(good, 14, 124), kUnsupportedBmp},
        {"two planes", patch16(good, 26, 2), kUnsupportedBmp},
        {"bit fields with a 40-byte header", patch32(good, 30, 3), kInvalidData},
        {"rows past the end", std::vector<std::uint8_t>(good.begin(), good.end() - 10), kInvalidArgument},
        {"shorter than its headers", std::vector<std::uint8_t>(good.begin(), good.begin() + 40), kInvalidArgument},
        {"not BM but otherwise valid", patch16(good, 0, 0x5858), kOk},
    };
    for (const auto& row : table)
    {
        TextureSet set;
        EXPECT_EQ(reader.Read(&set, row.bytes.data(), row.bytes.size()), row.result) << row.what;
        EXPECT_EQ(set.GetImage(0) ? 1 : 0, row.result == kOk ? 1 : 0) << row.what;
    }
    const auto palette = Sample("bmp_8.bmp");
    TextureSet set;
    EXPECT_EQ(reader.Read(&set, patch32(palette, 10, 100).data(), palette.size()), kInvalidData)
        << "the palette runs into the pixels";
    EXPECT_EQ(reader.Read(nullptr, good.data(), good.size()), kInvalidArgument);
}

// ---- JPEG -----------------------------------------------------------------------------------
TEST(TexlibJpgTest, DecodesRgbAndGreyAndRefusesBrokenFiles)
{
    JpgTextureReader reader;
    TextureSet set;
    ASSERT_EQ(ReadSample(reader, set, "jpg_rgb.jpg"), kOk);
    ASSERT_TRUE(set.GetImage(0));
    EXPECT_EQ(set.width(), 16);
    // Lossy (and the pattern's blue is busy): near the pattern on average, and opaque.
    double error = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const std::uint32_t got = WordAt(set.GetImage(0), x, y), want = svtools::SamplePixel(x, y, 16, 16);
            ASSERT_EQ(got >> 24, 0xFFu);
            for (int shift = 8; shift < 24; shift += 8)
                error += std::abs(static_cast<int>(got >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF));
        }
    EXPECT_LT(error / (16 * 16 * 2), 10.0) << "red and green wander little";

    TextureSet grey;
    ASSERT_EQ(ReadSample(reader, grey, "jpg_grey.jpg"), kOk);
    const std::uint32_t g = WordAt(grey.GetImage(0), 4, 4);
    EXPECT_EQ(g & 0xFF, g >> 8 & 0xFF) << "grey decodes as equal R, G and B";

    TextureSet cut;
    EXPECT_EQ(ReadSample(reader, cut, "jpg_short.jpg"), kInvalidData);
    EXPECT_FALSE(cut.GetImage(0));
    EXPECT_EQ(reader.Read(&cut, nullptr, 10), kInvalidData);
    const auto bytes = Sample("jpg_rgb.jpg");
    EXPECT_EQ(reader.Read(&cut, bytes.data(), 0), kInvalidData);
    EXPECT_EQ(reader.Read(&cut, bytes.data(), 20), kInvalidData);
    reader.maxWidth = 8;
    EXPECT_EQ(reader.Read(&cut, bytes.data(), bytes.size()), kInvalidData);
}
} // namespace
