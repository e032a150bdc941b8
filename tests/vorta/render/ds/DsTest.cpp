// The device-state layer: what it writes into the command list, its targets and its releases.
#include <algorithm>

#include "vorta/render/ds/Ds.h"
#include "vorta/render/gpu/GpuFixture.h"

namespace
{
using namespace gputest;
using namespace vorta::rs::ds;
namespace pg = platform::gpu;

struct Record
{
    std::uint16_t op;
    std::vector<std::uint32_t> words;
};

class DsTest : public GpuTest
{
protected:
    void SetUp() override
    {
        GpuTest::SetUp();
        buffer = gpu_cmdbuf_create(1 << 16);
        gpu_cmdwriter_clear(&writer);
        gpu_cmdwriter_open(&writer, buffer);
        Create(&writer);
        Records();
    }
    void TearDown() override
    {
        Destroy();
        gpu_cmdwriter_close(&writer);
        gpu_cmdbuf_release(buffer);
        SetScreenVertexAllocator(nullptr, nullptr);
        GpuTest::TearDown();
    }
    // The records written since the last call.
    std::vector<Record> Records()
    {
        std::vector<Record> out;
        for (std::uint8_t* p = mark != nullptr ? mark : writer.begin; p < writer.cur;)
        {
            Record r;
            std::memcpy(&r.op, p, 2);
            std::uint16_t size = 0;
            std::memcpy(&size, p + 2, 2);
            for (std::uint16_t at = 4; at < size; at += 4)
            {
                std::uint32_t w = 0;
                std::memcpy(&w, p + at, 4);
                r.words.push_back(w);
            }
            out.push_back(r);
            p += size;
        }
        mark = writer.cur;
        return out;
    }
    std::vector<std::uint16_t> Ops()
    {
        std::vector<std::uint16_t> ops;
        for (const Record& r : Records())
            ops.push_back(r.op);
        return ops;
    }
    DsContextDx9& Context() { return *GetInstance()->GetContext(); }

    gpu_handle buffer = 0;
    gpu_cmd_writer writer;
    std::uint8_t* mark = nullptr;
};

TEST_F(DsTest, TheSameTextureTwiceWritesOneRecordAndAForcedFlushWritesAllSixteen)
{
    Context().SetTextureHandle(3, 0x1237);
    Context().SetTextureHandle(3, 0x1237);
    Context().SetTextureHandle(16, 0x1237); // out of range: ignored
    Context().DrawPrimitive(4, 0, 6);
    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].op, GPU_OP_SET_TEXTURE);
    EXPECT_EQ(records[0].words, (std::vector<std::uint32_t>{3, 0x1237}));
    EXPECT_EQ(records[1].op, GPU_OP_DRAW);
    EXPECT_EQ(records[1].words, (std::vector<std::uint32_t>{4, 0, 2})) << "6 vertices of a list are 2 triangles";

    Context().Flush(kGroupTextures, true);
    const auto forced = Records();
    ASSERT_EQ(forced.size(), 16u);
    EXPECT_EQ(forced[0].words, (std::vector<std::uint32_t>{0, 0}));
    Context().Reset(kGroupTextures, false);
    Context().SetTextureHandle(5, 0);
    Context().Flush(kGroupTextures, false);
    EXPECT_TRUE(Records().empty()) << "after a reset the cache already holds 0";
}

TEST_F(DsTest, PrimitiveCountsByType)
{
    const struct
    {
        std::uint32_t type, vertices, primitives;
    } cases[] = {{1, 7, 7}, {2, 6, 3}, {3, 6, 5}, {4, 6, 2}, {5, 4, 2}, {6, 5, 3}};
    for (const auto& c : cases)
    {
        Context().DrawPrimitive(c.type, 0, c.vertices);
        const auto records = Records();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().words[2], c.primitives) << "type " << c.type;
    }
    Context().DrawIndexedPrimitive(4, -2, 0, 0, 3, 9);
    const auto indexed = Records();
    EXPECT_EQ(indexed.back().op, GPU_OP_DRAW_INDEXED);
    EXPECT_EQ(indexed.back().words, (std::vector<std::uint32_t>{4, static_cast<std::uint32_t>(-2), 0, 0, 3, 3}));
}

TEST_F(DsTest, RenderStateFlushWritesOnlyWhatChanged)
{
    Context().Flush(kGroupRenderStates, false);
    EXPECT_TRUE(Records().empty());

    BlendState blend;
    blend.enable = 1;
    Context().SetBlendState(blend);
    Context().Flush(kGroupRenderStates, false);
    EXPECT_EQ(Ops(), (std::vector<std::uint16_t>{GPU_OP_SET_BLENDING, GPU_OP_SET_BLEND}));
    blend.alphaOp = 2; // only an alpha operation differs
    Context().SetBlendState(blend);
    Context().Flush(kGroupRenderStates, false);
    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].words[0], 5u | 1u << 5 | 6u << 8 | 5u << 16 | 2u << 21 | 6u << 24);
    blend.enable = 0;
    Context().SetBlendState(blend);
    Context().Flush(kGroupRenderStates, false);
    EXPECT_EQ(Ops(), (std::vector<std::uint16_t>{GPU_OP_SET_BLENDING}));

    DepthState depth;
    depth.test = 0;
    Context().SetDepthState(depth);
    Context().Flush(kGroupRenderStates, false);
    const auto depthRecords = Records();
    ASSERT_EQ(depthRecords.size(), 2u);
    EXPECT_EQ(depthRecords[0].words[0], 2u << 1 | 0u) << "depth test off";
    EXPECT_EQ(depthRecords[1].words[0], 3u << 1 | 1u) << "then depth write";

    StencilState stencil;
    stencil.enable = 1;
    Context().SetStencilState(stencil);
    Context().Flush(kGroupRenderStates, false);
    EXPECT_EQ(Ops(), (std::vector<std::uint16_t>{GPU_OP_SET_SWITCH, GPU_OP_SET_STENCIL, GPU_OP_SET_STENCIL_OPS,
                                                 GPU_OP_SET_STENCIL_WRITE_MASK}));

    RasterState raster;
    raster.alphaTest = 1;
    raster.alphaRef = 128;
    raster.cullSide = 1;
    Context().SetRasterState(raster);
    Context().Flush(kGroupRenderStates, false);
    EXPECT_EQ(Ops(), (std::vector<std::uint16_t>{GPU_OP_SELECT_CULL, GPU_OP_SET_SWITCH, GPU_OP_SET_ALPHA_TEST}));
}

TEST_F(DsTest, DefaultKeysAndAForcedResetWritesEveryRenderState)
{
    RenderStateBlock block;
    block.UpdateKeys();
    EXPECT_EQ(block.blendKey, 0x4C5098Au);
    EXPECT_EQ(block.depthKey, 0x20003u);
    EXPECT_EQ(block.stencilKey1, 0x000F0F00u);
    EXPECT_EQ(block.stencilKey2, 0x01010103u);
    Context().Reset(kGroupRenderStates, true);
    EXPECT_EQ(Ops(), (std::vector<std::uint16_t>{GPU_OP_SET_FILL_MODE, GPU_OP_SET_SWITCH, GPU_OP_SELECT_CULL,
                                                 GPU_OP_SET_SWITCH, GPU_OP_SET_ALPHA_TEST, GPU_OP_SET_BLENDING,
                                                 GPU_OP_SET_SWITCH, GPU_OP_SET_DEPTH_FUNC, GPU_OP_SET_SWITCH,
                                                 GPU_OP_SET_SWITCH}));
}

TEST_F(DsTest, GeometryAndShaderFlushes)
{
    Context().SetStreamSource(1, 0x23, 16, 32);
    Context().SetStreamSource(1, 0x23, 16, 32);
    Context().SetStreamSource(2, 0, 0, 0);   // handle 0: ignored
    Context().SetStreamSource(16, 0x23, 0, 0); // out of range
    Context().SetIndexBuffer(0x34);
    Context().SetShaderHandle(0x46);
    Context().DrawPrimitive(4, 0, 3);
    EXPECT_EQ(Ops(), (std::vector<std::uint16_t>{GPU_OP_SET_SHADER, GPU_OP_SET_INDICES, GPU_OP_SET_STREAM,
                                                 GPU_OP_DRAW}));
    Context().Flush(kGroupShader, false);
    EXPECT_TRUE(Records().empty());
    Context().Flush(kGroupGeometry, true);
    EXPECT_EQ(Records().size(), 17u);
}

TEST_F(DsTest, ConstantsGoStraightToTheList)
{
    const float v[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Context().SetVertexConstant(14, v);
    Context().SetPixelConstants(2, v, 2);
    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].op, GPU_OP_SET_VS_FLOATS);
    EXPECT_EQ(records[0].words[0], 14u | 1u << 16);
    EXPECT_EQ(records[1].op, GPU_OP_SET_PS_FLOATS);
    EXPECT_EQ(records[1].words.size(), 9u);
}

TEST_F(DsTest, TargetsByIdOwnersAndDeferredReleases)
{
    Ds* layer = GetInstance();
    RenderTarget* first = layer->CreateRenderTarget(1, 100, 0x80000000, 32, 16, kKindA8R8G8B8Srgb, 0, 0);
    RenderTarget* second = layer->CreateRenderTarget(1, 200, 0x80000000, 32, 16, kKindA8R8G8B8, 0, 0);
    ASSERT_NE(first, nullptr);
    Flush();
    EXPECT_EQ(layer->FindRenderTarget(0x80000000), first) << "the first created wins";
    first->Owners().push_back(101);
    layer->ReleaseRenderTarget(first, 100);
    EXPECT_EQ(layer->FindRenderTarget(0x80000000), first) << "a second owner keeps it";
    const gpu_handle surface = static_cast<Dx9RenderTarget*>(first)->GetSurfaceHandle();
    layer->ReleaseRenderTarget(first, 101);
    EXPECT_EQ(layer->FindRenderTarget(0x80000000), second);
    // The device handles go at the second ProcessReleases after the deletion.
    layer->ProcessReleases();
    EXPECT_NE(gpu_rendertarget_surface(surface, 0), nullptr);
    EXPECT_EQ(gpu_rendertarget_addref(surface), 2);
    gpu_rendertarget_release(surface);
    layer->ProcessReleases();
    EXPECT_EQ(gpu_rendertarget_addref(surface), -1);
    layer->ReleaseRenderTarget(second, kNoOwner);
    EXPECT_EQ(layer->FindRenderTarget(0x80000000), nullptr);

    RenderTarget* depth = layer->CreateRenderTarget(1, 5, 0x80000001, 32, 16, kKindD24S8, 0, 1);
    EXPECT_EQ(static_cast<Dx9RenderTarget*>(depth)->GetTextureHandle(), 0u) << "depth kinds have no texture";
    RenderTarget* noFormat = layer->CreateRenderTarget(1, 5, 7, 32, 16, 9, 0, 0);
    Flush();
    EXPECT_EQ(gpu_rendertarget_surface(static_cast<Dx9RenderTarget*>(noFormat)->GetSurfaceHandle(), 0), nullptr)
        << "kinds above 8 have no format, so no surface";
    layer->ReleaseRenderTarget(noFormat, 5);
    layer->ReleaseRenderTarget(depth, 5);
    layer->ReleaseRenderTarget(nullptr, 5);
}

TEST_F(DsTest, SetRenderTargetsWritesTargetsViewportAndScissor)
{
    Ds* layer = GetInstance();
    layer->SetRenderTargets(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(Records().empty());
    RenderTarget* colour = layer->CreateRenderTarget(1, 1, 0, 32, 16, kKindA8R8G8B8Srgb, 0, 0);
    layer->SetRenderTargets(colour, nullptr, nullptr, nullptr, nullptr);
    const auto records = Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].op, GPU_OP_SET_TARGETS);
    EXPECT_EQ(records[0].words[0], static_cast<Dx9RenderTarget*>(colour)->GetSurfaceHandle());
    EXPECT_EQ(records[0].words[5] >> 16 & 0xFF, 1u) << "sRGB write from colour target 0";
    EXPECT_EQ(records[1].op, GPU_OP_SET_VIEWPORT);
    EXPECT_EQ(records[1].words[1], 32u | 16u << 16);
    EXPECT_EQ(records[2].op, GPU_OP_SET_SCISSOR);
    EXPECT_EQ(layer->GetBoundColourTarget(0), colour);
    layer->SetRenderTargets(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(layer->GetBoundColourTarget(0), colour) << "a null first target keeps what was bound";
    // The back buffer follows the display.
    EXPECT_EQ(layer->GetTarget()->GetWidth(), 64u);
    EXPECT_EQ(static_cast<Dx9RenderTarget*>(layer->GetTarget())->GetSurfaceHandle(), gpu_backbuffer_current());
    layer->SetOutputTarget(colour);
    EXPECT_EQ(layer->GetOutputTarget(), colour);
    layer->RestoreOutputTarget();
    EXPECT_NE(layer->GetOutputTarget(), colour);
    layer->ReleaseRenderTarget(colour, 1);
}

TEST_F(DsTest, ScreenDrawsNeedTheSharedVertexSpace)
{
    Context().DrawScreenTriangle(64, 32);
    EXPECT_TRUE(Records().empty()) << "without a dynamic buffer nothing is drawn";
    static float vertices[16];
    SetScreenVertexAllocator(
        [](std::uint32_t, VertexSpace* out, void*) {
            out->buffer = 0x53;
            out->offset = 128;
            out->data = vertices;
            return true;
        },
        nullptr);
    Context().DrawScreenRect(64, 32, 0, 0, 0, 8);
    EXPECT_TRUE(Records().empty()) << "a zero width draws nothing";
    Context().DrawScreenTriangle(64, 32);
    EXPECT_EQ(Ops(), (std::vector<std::uint16_t>{GPU_OP_SET_DECLARATION, GPU_OP_SET_STREAM, GPU_OP_DRAW}));
    EXPECT_FLOAT_EQ(vertices[0], -1.0f - 1.0f / 64);
    EXPECT_FLOAT_EQ(vertices[5], -3.0f + 1.0f / 32);
    Context().DrawScreenRect(64, 32, 16, 8, 32, 16);
    const auto records = Records();
    EXPECT_EQ(records.back().words, (std::vector<std::uint32_t>{5, 0, 2}));
    EXPECT_FLOAT_EQ(vertices[0], 2.0f * 16 / 64 - 1 - 1.0f / 64);
    EXPECT_FLOAT_EQ(vertices[1], 1 - 2.0f * 8 / 32 + 1.0f / 32);
    EXPECT_FLOAT_EQ(vertices[13], 1 - 2.0f * 24 / 32 + 1.0f / 32);
}

TEST_F(DsTest, ClearMasksItsFlagsAndStencil)
{
    GetInstance()->Clear(0xFF, 0x80FF0000, 1.0f, 0x1FF);
    const auto records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].words[0], 7u);
    EXPECT_EQ(records[0].words[1], 0x80FF0000u);
    EXPECT_EQ(records[0].words[3], 0xFFu);
}
} // namespace
