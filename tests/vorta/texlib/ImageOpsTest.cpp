// DXT encoders against hand-worked blocks, the canvas, resampling, mip halving, colour
// adjustment and the packed 6-bit format.
#include <array>
#include <cmath>

#include "Samples.h"
#include "vorta/texlib/Canvas.h"
#include "vorta/texlib/Dxt.h"
#include "vorta/texlib/Resample.h"

namespace
{
using namespace texlibtest;

std::vector<std::uint8_t> Bytes(const RawImagePtr& image)
{
    return std::vector<std::uint8_t>(image->GetData(), image->GetData() + image->GetSize());
}

TEST(TexlibDxtTest, AUniformBlockMovesOneRedBySixteen)
{
    const RawImagePtr source = ImageOf(4, 4, std::vector<std::uint32_t>(16, 0xFF808080));
    const RawImagePtr dxt1 = CompressDxt(source, 1);
    ASSERT_TRUE(dxt1);
    EXPECT_EQ(dxt1->GetFormat(), kFormatDxt1);
    EXPECT_EQ(dxt1->GetPitch(), 8);
    EXPECT_EQ(dxt1->GetSize(), 16u);
    // 128, 128, 128 -> 0x8410; the second colour's red 112 -> 0x7410; every pixel takes entry 0.
    const std::vector<std::uint8_t> want = {0x10, 0x84, 0x10, 0x74, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(dxt1->GetData(), dxt1->GetData() + 8), want);
}

TEST(TexlibDxtTest, TwoColoursSplitAlongTheirAxis)
{
    std::vector<std::uint32_t> words(16);
    for (int i = 0; i < 16; ++i)
        words[i] = (i % 4) < 2 ? 0xFF000000 : 0xFFFFFFFF;
    const RawImagePtr dxt1 = CompressDxt(ImageOf(4, 4, words), 7);
    ASSERT_TRUE(dxt1);
    // White is the larger endpoint and goes first; black pixels take entry 1, white entry 0.
    const std::vector<std::uint8_t> want = {0xFF, 0xFF, 0x00, 0x00, 0x05, 0x05, 0x05, 0x05};
    EXPECT_EQ(Bytes(dxt1).size(), 16u);
    EXPECT_EQ(std::vector<std::uint8_t>(dxt1->GetData(), dxt1->GetData() + 8), want);
}

TEST(TexlibDxtTest, ATransparentPixelMakesAThreeColourBlockInEveryEncoder)
{
    std::vector<std::uint32_t> words(16, 0xFF204060);
    words[5] = 0x00000000;
    words[10] = 0xFFC0A080;
    for (std::uint32_t kind : {1u, 3u, 5u})
    {
        const RawImagePtr out = CompressDxt(ImageOf(4, 4, words), kind);
        ASSERT_TRUE(out);
        const std::uint8_t* colour = out->GetData() + (kind == 1 ? 0 : 8);
        const std::uint32_t c0 = colour[0] | colour[1] << 8, c1 = colour[2] | colour[3] << 8;
        EXPECT_LE(c0, c1) << "kind " << kind << ": the first colour is not above the second";
        EXPECT_EQ(colour[5] >> 2 & 3, 3) << "kind " << kind << ": the transparent pixel takes index 3";
    }
}

TEST(TexlibDxtTest, Dxt5AlphaPalettes)
{
    std::vector<std::uint32_t> binary(16);
    for (int i = 0; i < 16; ++i)
        binary[i] = (i & 1) != 0 ? 0xFF808080 : 0x00808080;
    const RawImagePtr six = CompressDxt(ImageOf(4, 4, binary), 5);
    ASSERT_TRUE(six);
    EXPECT_LE(six->GetData()[0], six->GetData()[1]) << "the six-value mode";
    // Both end values are the previous extremes (0 here), entries 6 and 7 are 0 and 255: alpha 0
    // takes the first equal entry, alpha 255 entry 7.
    const std::uint32_t bits = six->GetData()[2] | six->GetData()[3] << 8 | six->GetData()[4] << 16;
    EXPECT_EQ(bits & 7, 0u);
    EXPECT_EQ(bits >> 3 & 7, 7u);

    const RawImagePtr flat = CompressDxt(ImageOf(4, 4, std::vector<std::uint32_t>(16, 0xC8808080)), 5);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->GetData()[0], 200);
    EXPECT_EQ(flat->GetData()[1], 184);
}

TEST(TexlibDxtTest, Dxt3StoresFourBitAlpha)
{
    const struct
    {
        std::uint32_t alpha, stored;
    } table[] = {{0, 0}, {1, 1}, {19, 1}, {20, 2}, {37, 2}, {128, 8}, {237, 14}, {254, 14}, {255, 15}};
    for (const auto& row : table)
        EXPECT_EQ(Dxt3Alpha(row.alpha), row.stored) << row.alpha;
    std::vector<std::uint32_t> words(16, 0xFF000000);
    words[0] = 0x13000000; // 19
    words[1] = 0x14000000; // 20
    const RawImagePtr dxt3 = CompressDxt(ImageOf(4, 4, words), 3);
    ASSERT_TRUE(dxt3);
    EXPECT_EQ(dxt3->GetData()[0], 0x21);
    EXPECT_EQ(dxt3->GetData()[1], 0xFF);
}

TEST(TexlibDxtTest, RefusedSourcesAndSizes)
{
    EXPECT_FALSE(CompressDxt(ImageOf(2, 8, std::vector<std::uint32_t>(16)), 1));
    EXPECT_FALSE(CompressDxt(ImageOf(4, 4, std::vector<std::uint32_t>(16)), 2));
    RawImagePtr dxt(new RawImage(kFormatDxt1, 4, 4, 8, 8, 1, false));
    EXPECT_FALSE(CompressDxt(dxt, 1));
    const RawImagePtr five = CompressDxt(ImageOf(8, 8, std::vector<std::uint32_t>(64, 0xFF102030)), 5);
    EXPECT_EQ(five->GetPitch(), 32);
    EXPECT_EQ(five->GetSize(), 64u);
}

// ---- Canvas ---------------------------------------------------------------------------------
TEST(TexlibCanvasTest, PixelsAndFills)
{
    ImageCanvas canvas(4, 2);
    canvas.Fill(Colour{255, 0, 0, 255});
    EXPECT_EQ(WordAt(canvas.Image(), 3, 1), 0xFFFF0000u);
    canvas.Fill(Colour{128, 128, 128, 128});
    EXPECT_EQ(WordAt(canvas.Image(), 0, 0), 0x80808080u);
    canvas.SetPixel(-1, 0, Colour{1, 2, 3, 4});
    canvas.SetPixel(4, 0, Colour{1, 2, 3, 4});
    EXPECT_EQ(canvas.GetPixel(-1, 0), Colour{});
    EXPECT_EQ(canvas.GetPixel(4, 0), Colour{});
    canvas.SetPixel(1, 1, Colour{1, 2, 3, 4});
    EXPECT_EQ(canvas.GetPixel(1, 1), (Colour{1, 2, 3, 4}));
    EXPECT_EQ(WordAt(canvas.Image(), 1, 1), 0x04010203u);
    ImageCanvas big(ImageOf(1, 1, {0}, true));
    big.SetPixel(0, 0, Colour{1, 2, 3, 4});
    EXPECT_EQ(WordAt(big.Image(), 0, 0), 0x03020104u) << "big-endian memory holds A, R, G, B";
}

TEST(TexlibCanvasTest, DrawImageCopiesClipsRotatesAndBlends)
{
    ImageCanvas source(64, 64);
    source.Fill(Colour{10, 20, 30, 255});
    ImageCanvas destination(50, 50);
    DrawParams p;
    p.x = 10, p.y = 10, p.w = 64, p.h = 64;
    ImageCanvas::DrawImage(destination, source, p);
    EXPECT_EQ(destination.GetPixel(41, 41), (Colour{10, 20, 30, 255}));
    EXPECT_EQ(destination.GetPixel(42, 42), Colour{});

    // A 3 x 1 rectangle turned a quarter lands upright at column 5, rows 4 to 6.
    ImageCanvas bar(3, 1);
    bar.Fill(Colour{255, 255, 255, 255});
    ImageCanvas rotated(10, 10);
    DrawParams r;
    r.x = 5, r.y = 5, r.w = 3, r.h = 1, r.rotation = 1;
    ImageCanvas::DrawImage(rotated, bar, r);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(rotated.GetPixel(x, y).a != 0, x == 5 && y >= 4 && y <= 6) << x << ", " << y;

    // Mirrored left to right through the transformed path.
    ImageCanvas ramp(4, 2);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            ramp.SetPixel(x, y, Colour{static_cast<std::uint8_t>(x * 50), 0, 0, 255});
    ImageCanvas mirrored(8, 3);
    DrawParams m;
    m.x = 4, m.y = 1, m.w = 4, m.h = 2, m.mirror = 2;
    ImageCanvas::DrawImage(mirrored, ramp, m);
    int first = -1;
    for (int x = 0; x < 8 && first < 0; ++x)
        if (mirrored.GetPixel(x, 0).a != 0)
            first = x;
    ASSERT_GE(first, 0);
    EXPECT_EQ(mirrored.GetPixel(first, 0).r, 150) << "the right end comes first";
    EXPECT_EQ(mirrored.GetPixel(first + 3, 0).r, 0);

    // Blending: opacity 0.5, source alpha 255 red 200 over red 100.
    ImageCanvas red(1, 1);
    red.SetPixel(0, 0, Colour{200, 0, 0, 255});
    ImageCanvas under(1, 1);
    under.SetPixel(0, 0, Colour{100, 0, 0, 255});
    DrawParams b;
    b.x = 0, b.y = 0, b.w = 1, b.h = 1, b.blend = 1, b.opacity = 0.5f;
    ImageCanvas::DrawImage(under, red, b);
    EXPECT_EQ(under.GetPixel(0, 0), (Colour{150, 0, 0, 127}));
}

TEST(TexlibCanvasTest, TransformedDrawingSamplesBilinear)
{
    ImageCanvas source(2, 1);
    source.SetPixel(0, 0, Colour{0, 0, 0, 255});
    source.SetPixel(1, 0, Colour{200, 0, 0, 255});
    ImageCanvas destination(4, 1);
    TransformParams t;
    t.w = 2, t.h = 1, t.bilinear = 1;
    t.matrix[0][0] = 3; // stretch to four columns
    ImageCanvas::DrawTransformed(destination, source, t);
    // A horizontal edge adds nothing: the one-row rectangle draws nothing.
    EXPECT_EQ(destination.GetPixel(1, 0), Colour{});
    t.h = 2;
    ImageCanvas tall(2, 2);
    tall.Fill(Colour{0, 0, 0, 255});
    tall.SetPixel(1, 0, Colour{200, 0, 0, 255});
    tall.SetPixel(1, 1, Colour{200, 0, 0, 255});
    ImageCanvas::DrawTransformed(destination, tall, t);
    EXPECT_EQ(destination.GetPixel(0, 0).r, 0);
    EXPECT_GT(destination.GetPixel(1, 0).r, 0);
    EXPECT_LT(destination.GetPixel(1, 0).r, 200);
}

// ---- Resampling and mips ----------------------------------------------------------------------
TEST(TexlibResampleTest, BilinearSamplesBelowTheLastPixel)
{
    const RawImagePtr source = ImageOf(2, 2, {0x00000000, 0x00000064, 0x00000000, 0x00000064});
    const RawImagePtr out = ResizeImage(source, 4, 4, 0);
    ASSERT_TRUE(out);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(WordAt(out, x, 2) & 0xFF, static_cast<std::uint32_t>(x * 25)) << "position " << x * 0.25;
    EXPECT_FALSE(ResizeImage(RawImagePtr(), 4, 4, 0));
    const RawImagePtr cubic = ResizeImage(source, 4, 4, 1);
    ASSERT_TRUE(cubic);
    EXPECT_EQ(WordAt(cubic, 1, 0) & 0xFF, 25u) << "lines of fewer than 5 values interpolate linearly";
}

TEST(TexlibResampleTest, HalvingFilters)
{
    std::vector<std::uint32_t> words(64, 0x02020202);
    words[0] = 0x01010101;
    const RawImagePtr source = ImageOf(8, 8, words);
    const RawImagePtr box = HalveImage(source, 1);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetWidth(), 4);
    EXPECT_EQ(WordAt(box, 0, 0), 0x01010101u) << "bytes 1, 2, 2, 2 give 1";
    EXPECT_EQ(WordAt(HalveImage(source, 0), 0, 0), 0x01010101u);
    EXPECT_FALSE(HalveImage(ImageOf(4, 4, std::vector<std::uint32_t>(16)), 1));
    EXPECT_FALSE(HalveImage(ImageOf(12, 8, std::vector<std::uint32_t>(96)), 1));
    const RawImagePtr flat = ImageOf(8, 8, std::vector<std::uint32_t>(64, 0xFF336699));
    EXPECT_EQ(WordAt(HalveImage(flat, 2), 2, 2), 0xFF336699u) << "sharpening a flat image keeps it";
    EXPECT_EQ(WordAt(HalveImage(flat, 3), 1, 3), 0xFF336699u);
    Colour c = PackColor(std::array<float, 4>{1.5f, 0.5f, -1.0f, 1.0f}.data());
    EXPECT_EQ(c, (Colour{255, 127, 0, 255}));
}

TEST(TexlibResampleTest, Packed6666AndColourAdjust)
{
    const RawImagePtr white = ImageOf(1, 1, {0xFFFFFFFF});
    const RawImagePtr packed = ToPacked6666(white);
    ASSERT_TRUE(packed);
    EXPECT_EQ(Bytes(packed), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(WordAt(FromPacked6666(packed, 0), 0, 0), 0xFCFCFCFCu);
    EXPECT_EQ(WordAt(FromPacked6666(packed, 1), 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(WordAt(FromPacked6666(packed, 2), 0, 0), 0xFFFFFFFFu);
    const std::uint8_t one[3] = {0x04, 0x10, 0x41}; // every 6-bit value 1
    const RawImagePtr ones(new RawImage(kFormatRgba6666, 1, 1, 3, one, 3, 1, RawImage::kOwned, false));
    EXPECT_EQ(WordAt(FromPacked6666(ones, 0), 0, 0), 0x04040404u);
    EXPECT_EQ(WordAt(FromPacked6666(ones, 1), 0, 0), 0x07070707u);
    EXPECT_EQ(WordAt(FromPacked6666(ones, 2), 0, 0), 0x07070707u);
    EXPECT_FALSE(FromPacked6666(white, 0));
    const RawImagePtr mixed = ImageOf(1, 1, {0x80C86432});
    EXPECT_EQ(WordAt(FromPacked6666(ToPacked6666(mixed), 0), 0, 0), 0x80C86430u);

    ColorAdjust adjust;
    adjust.hue = 3.14159265f;
    const RawImagePtr red = ImageOf(1, 1, {0x80FF0000});
    const RawImagePtr out = ImageOf(1, 1, {0});
    adjust.Apply(out, red);
    EXPECT_EQ(WordAt(out, 0, 0), 0x8000FFFFu) << "pure red turns cyan, alpha kept";
    ColorAdjust gamma;
    gamma.SetGamma(2.0f, 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(gamma.lut[1][128], gamma.lut[0][128]);
    EXPECT_NEAR(gamma.lut[0][128], std::pow(128.0f / 255.0f, 2.0f), 1e-6);
    EXPECT_FLOAT_EQ(gamma.lut[2][128], 128.0f / 255.0f);
    gamma.SetLevels(0.5f, 1.0f);
    const RawImagePtr grey = ImageOf(1, 1, {0xFF404040});
    gamma.Apply(out, grey);
    EXPECT_EQ(WordAt(out, 0, 0), 0xFF000000u) << "below the low level is black";
}
} // namespace
