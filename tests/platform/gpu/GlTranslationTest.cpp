// The Direct3D 9 to OpenGL translation rules, each as a table run on the OpenGL device.
#include <epoxy/gl.h>

#include <cmath>

#include "GlHarness.h"

namespace
{
using namespace gltest;

TEST_F(GlTest, ATextureCopiedThroughAFullScreenQuadComesBackByteExact)
{
    pg::Texture* source = nullptr;
    ASSERT_EQ(d->CreateTexture(kSize, kSize, 1, 0, pg::fmt::kA8R8G8B8, pg::kPoolManaged, &source), pg::kOk);
    Keep(source);
    std::vector<std::uint8_t> bytes(kSize * kSize * 4);
    std::uint32_t seed = 12345;
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    pg::LockedRect r;
    ASSERT_EQ(source->LockRect(0, r, nullptr, 0), pg::kOk);
    for (std::uint32_t y = 0; y < kSize; ++y)
        std::memcpy(static_cast<std::uint8_t*>(r.bits) + y * r.pitch, &bytes[y * kSize * 4], kSize * 4);
    source->UnlockRect(0);
    UsePair(kPlainVs, kTexturePs);
    d->SetTexture(0, source);
    d->SetSamplerState(0, pg::samp::kAddressU, pg::kAddressClamp);
    d->SetSamplerState(0, pg::samp::kAddressV, pg::kAddressClamp);
    Draw(Quad());
    const auto rgba = Rgba(target);
    for (std::uint32_t i = 0; i < kSize * kSize; ++i)
    {
        const std::uint8_t* s = &bytes[i * 4]; // B, G, R, A
        const std::uint8_t* o = &rgba[i * 4];  // R, G, B, A
        ASSERT_TRUE(o[0] == s[2] && o[1] == s[1] && o[2] == s[0] && o[3] == s[3])
            << "texel " << i % kSize << ", " << i / kSize << " moved or changed";
    }
}

TEST_F(GlTest, CullModesFollowTheWindingOnScreen)
{
    UsePair(kPlainVs, kColourPs);
    Colour(1, 0, 0, 1);
    // Top-left, top-right, bottom-left: clockwise on a screen whose y points down.
    const std::vector<Vertex> clockwise = {{-1, 1, 0.5f, 1, 0, 0}, {1, 1, 0.5f, 1, 0, 0}, {-1, -1, 0.5f, 1, 0, 0}};
    const std::vector<Vertex> counter = {clockwise[0], clockwise[2], clockwise[1]};
    const struct
    {
        std::uint32_t mode;
        bool clockwiseDrawn, counterDrawn;
    } table[] = {{pg::kCullNone, true, true}, {pg::kCullCw, false, true}, {pg::kCullCcw, true, false}};
    for (const auto& row : table)
    {
        d->SetRenderState(pg::rs::kCullMode, row.mode);
        d->Clear(0, nullptr, pg::kClearTarget, 0, 1, 0);
        Draw(clockwise);
        EXPECT_EQ(Pixel(1, 1) != 0, row.clockwiseDrawn) << "mode " << row.mode;
        d->Clear(0, nullptr, pg::kClearTarget, 0, 1, 0);
        Draw(counter);
        EXPECT_EQ(Pixel(1, 1) != 0, row.counterDrawn) << "mode " << row.mode;
    }
}

int Channel(double value)
{
    return static_cast<int>(std::lround(std::min(1.0, std::max(0.0, value)) * 255.0));
}

TEST_F(GlTest, BlendFactorsAndOperationsFollowDirect3D)
{
    UsePair(kPlainVs, kColourPs);
    const double src[4] = {0.8, 0.4, 0.2, 0.6};           // r, g, b, a of the shader
    const std::uint32_t dest = 0x80204060;                // a 0x80, r 0x20, g 0x40, b 0x60
    const double dst[4] = {0x20 / 255.0, 0x40 / 255.0, 0x60 / 255.0, 0x80 / 255.0};
    const std::uint32_t factor = 0x40FF8000;               // blend factor a 0x40, r 1, g 0.5, b 0
    const double fac[4] = {1.0, 0x80 / 255.0, 0.0, 0x40 / 255.0};
    using namespace pg::blend;
    auto weight = [&](std::uint32_t f, int c) -> double {
        switch (f)
        {
        case kZero: return 0;
        case kOne: return 1;
        case kSrcColor: return src[c];
        case kInvSrcColor: return 1 - src[c];
        case kSrcAlpha: return src[3];
        case kInvSrcAlpha: return 1 - src[3];
        case kDestAlpha: return dst[3];
        case kInvDestAlpha: return 1 - dst[3];
        case kDestColor: return dst[c];
        case kInvDestColor: return 1 - dst[c];
        case kBlendFactor: return fac[c];
        case kInvBlendFactor: return 1 - fac[c];
        default: return 0;
        }
    };
    const struct
    {
        std::uint32_t s, dd, op;
    } table[] = {{kSrcAlpha, kInvSrcAlpha, pg::blendop::kAdd},   {kOne, kOne, pg::blendop::kAdd},
                 {kZero, kSrcColor, pg::blendop::kAdd},          {kDestColor, kZero, pg::blendop::kAdd},
                 {kOne, kOne, pg::blendop::kSubtract},           {kOne, kOne, pg::blendop::kRevSubtract},
                 {kOne, kOne, pg::blendop::kMin},                {kOne, kOne, pg::blendop::kMax},
                 {kBlendFactor, kInvBlendFactor, pg::blendop::kAdd}, {kInvDestAlpha, kDestAlpha, pg::blendop::kAdd}};
    d->SetRenderState(pg::rs::kBlendFactor, factor);
    d->SetRenderState(pg::rs::kAlphaBlendEnable, 1);
    for (const auto& row : table)
    {
        d->SetRenderState(pg::rs::kAlphaBlendEnable, 0);
        d->Clear(0, nullptr, pg::kClearTarget, dest, 1, 0);
        d->SetRenderState(pg::rs::kAlphaBlendEnable, 1);
        d->SetRenderState(pg::rs::kSrcBlend, row.s);
        d->SetRenderState(pg::rs::kDestBlend, row.dd);
        d->SetRenderState(pg::rs::kBlendOp, row.op);
        Colour(static_cast<float>(src[0]), static_cast<float>(src[1]), static_cast<float>(src[2]),
               static_cast<float>(src[3]));
        Draw(Quad());
        const std::uint32_t p = Pixel(3, 3);
        const int got[3] = {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                            static_cast<int>(p & 0xFF)};
        for (int c = 0; c < 3; ++c)
        {
            const double a = src[c] * weight(row.s, c), b = dst[c] * weight(row.dd, c);
            double want = a + b;
            if (row.op == pg::blendop::kSubtract)
                want = a - b;
            else if (row.op == pg::blendop::kRevSubtract)
                want = b - a;
            else if (row.op == pg::blendop::kMin)
                want = std::min(src[c], dst[c]);
            else if (row.op == pg::blendop::kMax)
                want = std::max(src[c], dst[c]);
            EXPECT_NEAR(got[c], Channel(want), 1) << "blend " << row.s << "/" << row.dd << " op " << row.op
                                                  << " channel " << c;
        }
    }
}

TEST_F(GlTest, DepthFunctionsCompareWithDirect3DsMeaning)
{
    UsePair(kPlainVs, kColourPs);
    Colour(0, 1, 0, 1);
    d->SetRenderState(pg::rs::kZEnable, 1);
    d->SetRenderState(pg::rs::kZWriteEnable, 0);
    // Stored depth 0.5; draws at 0.25 (nearer), 0.5 and 0.75.
    const struct
    {
        std::uint32_t func;
        bool nearer, equal, farther;
    } table[] = {{pg::cmp::kNever, false, false, false},   {pg::cmp::kLess, true, false, false},
                 {pg::cmp::kEqual, false, true, false},    {pg::cmp::kLessEqual, true, true, false},
                 {pg::cmp::kGreater, false, false, true},  {pg::cmp::kNotEqual, true, false, true},
                 {pg::cmp::kGreaterEqual, false, true, true}, {pg::cmp::kAlways, true, true, true}};
    for (const auto& row : table)
    {
        d->SetRenderState(pg::rs::kZFunc, row.func);
        const float zs[3] = {0.25f, 0.5f, 0.75f};
        const bool want[3] = {row.nearer, row.equal, row.farther};
        for (int i = 0; i < 3; ++i)
        {
            d->Clear(0, nullptr, pg::kClearTarget | pg::kClearZBuffer, 0, 0.5f, 0);
            Draw(Quad(zs[i]));
            EXPECT_EQ(Pixel(8, 8) != 0, want[i]) << "function " << row.func << " at z " << zs[i];
        }
    }
}

TEST_F(GlTest, DepthBiasMovesADrawPastAnEqualDepth)
{
    UsePair(kPlainVs, kColourPs);
    Colour(0, 0, 1, 1);
    d->SetRenderState(pg::rs::kZEnable, 1);
    d->SetRenderState(pg::rs::kZFunc, pg::cmp::kLess);
    const float bias[2] = {0.0f, -0.001f};
    for (int i = 0; i < 2; ++i)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &bias[i], 4);
        d->SetRenderState(pg::rs::kDepthBias, bits);
        d->Clear(0, nullptr, pg::kClearTarget | pg::kClearZBuffer, 0, 0.5f, 0);
        Draw(Quad(0.5f));
        EXPECT_EQ(Pixel(8, 8) != 0, i == 1) << "bias " << bias[i];
    }
}

TEST_F(GlTest, StencilFunctionsAndOperationsFollowDirect3D)
{
    UsePair(kPlainVs, kColourPs);
    Colour(1, 1, 1, 1);
    d->SetRenderState(pg::rs::kStencilEnable, 1);
    // First pass writes the stencil with an operation, the second draws where it equals `expect`.
    const struct
    {
        std::uint32_t op;
        std::uint32_t expect;
    } ops[] = {{pg::stencilop::kKeep, 3},    {pg::stencilop::kZero, 0},    {pg::stencilop::kReplace, 7},
               {pg::stencilop::kIncrSat, 4}, {pg::stencilop::kDecrSat, 2}, {pg::stencilop::kInvert, 0xFC},
               {pg::stencilop::kIncr, 4},    {pg::stencilop::kDecr, 2}};
    for (const auto& row : ops)
    {
        d->Clear(0, nullptr, pg::kClearTarget | pg::kClearStencil, 0, 1, 3);
        d->SetRenderState(pg::rs::kStencilFunc, pg::cmp::kAlways);
        d->SetRenderState(pg::rs::kStencilRef, 7);
        d->SetRenderState(pg::rs::kStencilPass, row.op);
        d->SetRenderState(pg::rs::kColorWriteEnable, 0);
        Draw(Quad());
        d->SetRenderState(pg::rs::kColorWriteEnable, 15);
        d->SetRenderState(pg::rs::kStencilPass, pg::stencilop::kKeep);
        d->SetRenderState(pg::rs::kStencilFunc, pg::cmp::kEqual);
        d->SetRenderState(pg::rs::kStencilRef, row.expect);
        Draw(Quad());
        EXPECT_NE(Pixel(8, 8), 0u) << "stencil operation " << row.op;
    }
    // Stencil functions compare the reference against the stored value: ref func stored.
    const struct
    {
        std::uint32_t func;
        bool pass;
    } funcs[] = {{pg::cmp::kLess, true}, {pg::cmp::kGreater, false}, {pg::cmp::kNotEqual, true}};
    for (const auto& row : funcs)
    {
        d->Clear(0, nullptr, pg::kClearTarget | pg::kClearStencil, 0, 1, 5);
        d->SetRenderState(pg::rs::kStencilFunc, row.func);
        d->SetRenderState(pg::rs::kStencilRef, 2);
        Draw(Quad());
        EXPECT_EQ(Pixel(8, 8) != 0, row.pass) << "function " << row.func << " with reference 2, stored 5";
    }
}

TEST_F(GlTest, AlphaTestComparesTheEightBitAlphaWithTheReference)
{
    UsePair(kPlainVs, kColourPs);
    Colour(1, 0, 0, 128.0f / 255.0f);
    d->SetRenderState(pg::rs::kAlphaTestEnable, 1);
    const struct
    {
        std::uint32_t func, ref;
        bool drawn;
    } table[] = {{pg::cmp::kGreater, 128, false}, {pg::cmp::kGreaterEqual, 128, true}, {pg::cmp::kEqual, 128, true},
                 {pg::cmp::kLess, 129, true},     {pg::cmp::kNever, 0, false},        {pg::cmp::kAlways, 255, true}};
    for (const auto& row : table)
    {
        d->SetRenderState(pg::rs::kAlphaFunc, row.func);
        d->SetRenderState(pg::rs::kAlphaRef, row.ref);
        d->Clear(0, nullptr, pg::kClearTarget, 0, 1, 0);
        Draw(Quad());
        EXPECT_EQ(Pixel(8, 8) != 0, row.drawn) << "function " << row.func << " reference " << row.ref;
    }
    // A golden: the left half passes, the right half (alpha below the reference) is discarded.
    d->SetRenderState(pg::rs::kAlphaFunc, pg::cmp::kGreaterEqual);
    d->SetRenderState(pg::rs::kAlphaRef, 100);
    d->Clear(0, nullptr, pg::kClearTarget, 0xFF000040, 1, 0);
    Colour(1, 0.5f, 0, 1);
    Draw(Quad(0.5f, -1, 1, 0, -1));
    Colour(0, 1, 0, 0.2f);
    Draw(Quad(0.5f, 0, 1, 1, -1));
    ExpectGolden("alpha_test", Rgba(target));
}

TEST_F(GlTest, ClipPlanesClipInClipSpace)
{
    UsePair(kPlainVs, kColourPs);
    Colour(0, 0, 1, 1);
    const float keepRight[4] = {1, 0, 0, 0};  // x >= 0 stays
    const float keepTop[4] = {0, 1, 0, -0.5f}; // y >= 0.5 stays
    d->SetClipPlane(0, keepRight);
    d->SetClipPlane(1, keepTop);
    d->SetRenderState(pg::rs::kClipPlaneEnable, 1);
    Draw(Quad());
    EXPECT_EQ(Pixel(2, 8), 0u);
    EXPECT_NE(Pixel(13, 8), 0u);
    d->SetRenderState(pg::rs::kClipPlaneEnable, 3);
    d->Clear(0, nullptr, pg::kClearTarget, 0, 1, 0);
    Draw(Quad());
    ExpectGolden("clip_planes", Rgba(target));
}

TEST_F(GlTest, MultipleRenderTargetsEachTakeTheirOutput)
{
    pg::Surface* second = nullptr;
    ASSERT_EQ(d->CreateRenderTarget(kSize, kSize, pg::fmt::kA8R8G8B8, 0, 0, false, &second), pg::kOk);
    Keep(second);
    d->SetRenderTarget(1, second);
    UsePair(kPlainVs, kColourPs);
    Colour(1, 0, 0, 1, 0);
    Colour(0, 0, 1, 0.5f, 1);
    d->Clear(0, nullptr, pg::kClearTarget, 0xFF202020, 1, 0);
    d->SetRenderState(pg::rs::kColorWriteEnable1, pg::kColorWriteBlue | pg::kColorWriteAlpha);
    Draw(Quad(0.5f, -0.5f, 0.5f, 0.5f, -0.5f));
    d->SetRenderTarget(1, nullptr);
    auto both = Rgba(target);
    const auto more = Rgba(second);
    both.insert(both.end(), more.begin(), more.end());
    ExpectGolden("multiple_render_targets", both, kSize, kSize * 2);
    EXPECT_EQ(Pixel(8, 8, second), 0x802020FFu) << "red and green were masked off";
}

TEST_F(GlTest, InstancesRepeatTheIndexedGeometryWithTheirOwnData)
{
    UsePair(kPlainVs, kColourPs);
    Colour(1, 1, 0, 1);
    // One small square, drawn four times at the offsets of stream 1.
    const float s = 0.25f;
    const Vertex square[4] = {{-1, 1, 0.5f, 1, 0, 0}, {-1 + s, 1, 0.5f, 1, 0, 0}, {-1, 1 - s, 0.5f, 1, 0, 0},
                              {-1 + s, 1 - s, 0.5f, 1, 0, 0}};
    const std::uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    const float offsets[4][4] = {{0, 0, 0, 0}, {0.5f, -0.5f, 0, 0}, {1.0f, -1.0f, 0, 0}, {1.5f, -1.5f, 0, 0}};
    pg::VertexBuffer* vb = nullptr;
    pg::VertexBuffer* instances = nullptr;
    pg::IndexBuffer* ib = nullptr;
    ASSERT_EQ(d->CreateVertexBuffer(sizeof square, 0, 0, pg::kPoolManaged, &vb), pg::kOk);
    ASSERT_EQ(d->CreateVertexBuffer(sizeof offsets, 0, 0, pg::kPoolManaged, &instances), pg::kOk);
    ASSERT_EQ(d->CreateIndexBuffer(sizeof indices, 0, pg::fmt::kIndex16, pg::kPoolManaged, &ib), pg::kOk);
    Fill(Keep(vb), square, sizeof square);
    Fill(Keep(instances), offsets, sizeof offsets);
    void* p = nullptr;
    Keep(ib)->Lock(0, 0, &p, 0);
    std::memcpy(p, indices, sizeof indices);
    ib->Unlock();
    d->SetStreamSource(0, vb, 0, sizeof(Vertex));
    d->SetStreamSource(1, instances, 0, 16);
    d->SetStreamSourceFreq(0, pg::kStreamIndexedData | 4);
    d->SetStreamSourceFreq(1, pg::kStreamInstanceData | 1);
    d->SetIndices(ib);
    EXPECT_EQ(d->DrawIndexedPrimitive(pg::prim::kTriangleList, 0, 0, 4, 0, 2), pg::kOk);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    d->SetStreamSourceFreq(0, 1);
    d->SetStreamSourceFreq(1, 1);
    d->SetStreamSource(1, zeroOffset, 0, 0);
    d->SetIndices(nullptr);
    ExpectGolden("instancing", Rgba(target));
    // Edges on pixel centres: the top row and left column are in, the bottom and right ones out.
    EXPECT_NE(Pixel(0, 0), 0u);
    EXPECT_NE(Pixel(1, 1), 0u);
    EXPECT_EQ(Pixel(2, 1), 0u);
    EXPECT_EQ(Pixel(1, 2), 0u);
    EXPECT_NE(Pixel(13, 13), 0u);
    EXPECT_EQ(Pixel(13, 1), 0u);
}

TEST_F(GlTest, SrgbReadAndWriteAreSwitches)
{
    pg::Texture* grey = nullptr;
    ASSERT_EQ(d->CreateTexture(1, 1, 1, 0, pg::fmt::kA8R8G8B8, pg::kPoolManaged, &grey), pg::kOk);
    Keep(grey);
    pg::LockedRect r;
    grey->LockRect(0, r, nullptr, 0);
    const std::uint32_t texel = 0xFF808080;
    std::memcpy(r.bits, &texel, 4);
    grey->UnlockRect(0);
    UsePair(kPlainVs, kTexturePs);
    d->SetTexture(0, grey);
    const struct
    {
        std::uint32_t read, write;
        int value;
    } table[] = {{0, 0, 0x80}, {1, 0, 55}, {0, 1, 188}, {1, 1, 0x80}};
    for (const auto& row : table)
    {
        d->SetSamplerState(0, pg::samp::kSrgbTexture, row.read);
        d->SetRenderState(pg::rs::kSrgbWriteEnable, row.write);
        Draw(Quad());
        EXPECT_NEAR(static_cast<int>(Pixel(8, 8) & 0xFF), row.value, 1) << "read " << row.read << " write " << row.write;
    }
    d->SetRenderState(pg::rs::kSrgbWriteEnable, 0);
}

TEST_F(GlTest, ClearCoversTheViewportAndScissorButIgnoresWriteMasks)
{
    d->SetRenderState(pg::rs::kColorWriteEnable, 0);
    d->Clear(0, nullptr, pg::kClearTarget, 0xFF112233, 1, 0);
    EXPECT_EQ(Pixel(0, 0), 0xFF112233u) << "the colour write mask does not hold a clear back";
    d->SetRenderState(pg::rs::kColorWriteEnable, 15);
    pg::Viewport v{4, 4, 8, 8, 0, 1};
    d->SetViewport(v);
    d->Clear(0, nullptr, pg::kClearTarget, 0xFF445566, 1, 0);
    EXPECT_EQ(Pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(Pixel(5, 5), 0xFF445566u);
    d->SetScissorRect(pg::Rect{8, 8, 16, 16});
    d->SetRenderState(pg::rs::kScissorTestEnable, 1);
    d->Clear(0, nullptr, pg::kClearTarget, 0xFF778899, 1, 0);
    EXPECT_EQ(Pixel(5, 5), 0xFF445566u);
    EXPECT_EQ(Pixel(9, 9), 0xFF778899u);
    EXPECT_EQ(Pixel(13, 13), 0xFF112233u) << "outside the viewport";
}

TEST_F(GlTest, EveryTextureFormatRoundTrips)
{
    const pg::Format formats[] = {pg::fmt::kA8R8G8B8, pg::fmt::kX8R8G8B8,   pg::fmt::kA8B8G8R8,
                                  pg::fmt::kR5G6B5,   pg::fmt::kA1R5G5B5,   pg::fmt::kA4R4G4B4,
                                  pg::fmt::kA8,       pg::fmt::kL8,         pg::fmt::kA8L8,
                                  pg::fmt::kL16,      pg::fmt::kG16R16,     pg::fmt::kA16B16G16R16,
                                  pg::fmt::kA2B10G10R10, pg::fmt::kA2R10G10B10, pg::fmt::kR16F,
                                  pg::fmt::kG16R16F,  pg::fmt::kA16B16G16R16F, pg::fmt::kR32F,
                                  pg::fmt::kG32R32F,  pg::fmt::kA32B32G32R32F, pg::fmt::kDxt1,
                                  pg::fmt::kDxt3,     pg::fmt::kDxt5};
    for (pg::Format f : formats)
    {
        pg::Texture* t = nullptr;
        ASSERT_EQ(d->CreateTexture(8, 8, 2, 0, f, pg::kPoolManaged, &t), pg::kOk) << "format " << f;
        for (std::uint32_t level = 0; level < 2; ++level)
        {
            const std::uint32_t w = 8 >> level;
            const std::uint32_t bytes = pg::RowPitch(f, w) * pg::RowCount(f, w);
            std::vector<std::uint8_t> pattern(bytes);
            for (std::uint32_t i = 0; i < bytes; ++i)
                pattern[i] = static_cast<std::uint8_t>(i * 7 + level * 3 + f);
            // Half floats and floats: keep every value finite and exact.
            if (f == pg::fmt::kR16F || f == pg::fmt::kG16R16F || f == pg::fmt::kA16B16G16R16F)
                for (std::uint32_t i = 1; i < bytes; i += 2)
                    pattern[i] &= 0x3B;
            if (f == pg::fmt::kR32F || f == pg::fmt::kG32R32F || f == pg::fmt::kA32B32G32R32F)
                for (std::uint32_t i = 3; i < bytes; i += 4)
                    pattern[i] &= 0x3F;
            pg::LockedRect r;
            ASSERT_EQ(t->LockRect(level, r, nullptr, 0), pg::kOk);
            std::memcpy(r.bits, pattern.data(), bytes);
            t->UnlockRect(level);
            ASSERT_EQ(t->LockRect(level, r, nullptr, pg::kLockReadOnly), pg::kOk);
            EXPECT_EQ(std::memcmp(r.bits, pattern.data(), bytes), 0) << "format " << f << " level " << level;
            t->UnlockRect(level);
        }
        t->Release();
    }
    // Cube faces and volume slices keep their places too.
    pg::CubeTexture* cube = nullptr;
    ASSERT_EQ(d->CreateCubeTexture(4, 1, 0, pg::fmt::kA8R8G8B8, pg::kPoolManaged, &cube), pg::kOk);
    for (std::uint32_t face = 0; face < 6; ++face)
    {
        pg::LockedRect r;
        cube->LockRect(face, 0, r, nullptr, 0);
        std::memset(r.bits, static_cast<int>(face + 1), 64);
        cube->UnlockRect(face, 0);
    }
    for (std::uint32_t face = 0; face < 6; ++face)
    {
        pg::LockedRect r;
        cube->LockRect(face, 0, r, nullptr, pg::kLockReadOnly);
        EXPECT_EQ(static_cast<std::uint8_t*>(r.bits)[63], face + 1);
        cube->UnlockRect(face, 0);
    }
    cube->Release();
    pg::VolumeTexture* volume = nullptr;
    ASSERT_EQ(d->CreateVolumeTexture(4, 4, 4, 1, 0, pg::fmt::kA8R8G8B8, pg::kPoolManaged, &volume), pg::kOk);
    pg::LockedBox box;
    volume->LockBox(0, box, nullptr, 0);
    for (int i = 0; i < 256; ++i)
        static_cast<std::uint8_t*>(box.bits)[i] = static_cast<std::uint8_t>(i);
    volume->UnlockBox(0);
    volume->LockBox(0, box, nullptr, pg::kLockReadOnly);
    EXPECT_EQ(static_cast<std::uint8_t*>(box.bits)[200], 200);
    volume->UnlockBox(0);
    volume->Release();
}

TEST_F(GlTest, PresentShowsTheBackBufferTheRightWayUp)
{
    pg::Surface* back = d->GetBackBuffer(0, 0);
    Keep(back);
    d->SetRenderTarget(0, back);
    d->SetDepthStencilSurface(nullptr);
    UsePair(kPlainVs, kColourPs);
    d->Clear(0, nullptr, pg::kClearTarget, 0xFF000000, 1, 0);
    Colour(1, 0, 0, 1);
    Draw(Quad(0.5f, -1, 1, 1, 0)); // the top half red
    ASSERT_EQ(d->Present(nullptr, nullptr, 0, nullptr), pg::kOk);
    // The window's first row in OpenGL is its bottom row.
    std::vector<std::uint8_t> window(kSize * kSize * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    int width = 0;
    glGetIntegerv(GL_VIEWPORT, &width);
    // Rows bottom-up: turn them into top-down for the golden.
    std::vector<std::uint8_t> topDown(window.size());
    for (std::uint32_t y = 0; y < kSize; ++y)
        std::memcpy(&topDown[y * kSize * 4], &window[(kSize - 1 - y) * kSize * 4], kSize * 4);
    ExpectGolden("present_orientation", topDown);
    EXPECT_EQ(topDown[0], 255) << "the top of the window is red";
    EXPECT_EQ(topDown[(kSize - 1) * kSize * 4], 0) << "the bottom is not";
    d->SetRenderTarget(0, target);
}

TEST_F(GlTest, ALostDeviceIsAHookThatResetRepairs)
{
    EXPECT_EQ(d->TestCooperativeLevel(), pg::kOk);
    d->SimulateDeviceLoss();
    EXPECT_EQ(d->Present(nullptr, nullptr, 0, nullptr), pg::kDeviceLost);
    EXPECT_EQ(d->TestCooperativeLevel(), pg::kDeviceNotReset);
    pg::PresentParameters p;
    p.backBufferWidth = kSize;
    p.backBufferHeight = kSize;
    EXPECT_EQ(d->Reset(&p, 1), pg::kOk);
    EXPECT_EQ(d->TestCooperativeLevel(), pg::kOk);
    d->SetRenderTarget(0, target);
    d->SetDepthStencilSurface(depth);
    d->SetVertexDeclaration(declaration);
    d->SetStreamSource(1, zeroOffset, 0, 0);
}

TEST_F(GlTest, QueriesReportSamplesAndEvents)
{
    UsePair(kPlainVs, kColourPs);
    pg::Query* occlusion = nullptr;
    pg::Query* event = nullptr;
    ASSERT_EQ(d->CreateQuery(pg::kQueryOcclusion, &occlusion), pg::kOk);
    ASSERT_EQ(d->CreateQuery(pg::kQueryEvent, &event), pg::kOk);
    occlusion->Issue(pg::kIssueBegin);
    Draw(Quad(0.5f, -1, 1, 0, 0)); // a quarter of the target
    occlusion->Issue(pg::kIssueEnd);
    event->Issue(pg::kIssueEnd);
    std::uint32_t samples = 0, done = 0;
    while (occlusion->GetData(&samples, 4, pg::kGetDataFlush) != pg::kOk)
    {
    }
    while (event->GetData(&done, 4, pg::kGetDataFlush) != pg::kOk)
    {
    }
    EXPECT_EQ(samples, kSize * kSize / 4);
    EXPECT_EQ(done, 1u);
    occlusion->Release();
    event->Release();
}
} // namespace
