// Every opcode of the render command list, run from a table on the recording device.
#include <cctype>
#include <functional>

#include "GpuFixture.h"

namespace
{
using namespace gputest;
namespace pg = platform::gpu;

// '*' matches a run of letters and digits.
bool Matches(const std::string& pattern, const std::string& text)
{
    std::size_t p = 0, t = 0;
    while (p < pattern.size())
    {
        if (pattern[p] == '*')
        {
            ++p;
            while (t < text.size() && std::isalnum(static_cast<unsigned char>(text[t])))
                ++t;
            continue;
        }
        if (t >= text.size() || pattern[p] != text[t])
            return false;
        ++p, ++t;
    }
    return t == text.size();
}

void ExpectLog(const std::vector<std::string>& expected, const std::vector<std::string>& actual, const char* what)
{
    std::string all;
    for (const std::string& line : actual)
        all += "  " + line + "\n";
    ASSERT_EQ(expected.size(), actual.size()) << what << "\n" << all;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(Matches(expected[i], actual[i])) << what << ": expected " << expected[i] << "\n" << all;
}

struct Resources
{
    gpu_handle vb = 0, ib = 0, decl = 0, shader = 0, texture = 0, target = 0, target2 = 0, depth = 0;
};

struct OpCase
{
    const char* name;
    std::function<void(gpu_cmd_writer&, const Resources&)> record;
    std::vector<std::string> expected;
};

std::uint8_t* Rec(gpu_cmd_writer& w, gpu_op op, std::uint16_t size)
{
    return gpu_cmd_append(&w, op, size);
}

void Word(gpu_cmd_writer& w, gpu_op op, std::uint32_t value)
{
    Put(Rec(w, op, 8), 4, value);
}

void DrawCallback(pg::Device* device, std::uint32_t argument)
{
    device->SetMarker(argument, u"callback");
}

class CommandListTest : public GpuTest
{
protected:
    void SetUp() override
    {
        GpuTest::SetUp();
        r.vb = gpu_vertexbuffer_create(960, 0, nullptr);
        r.ib = gpu_indexbuffer_create(6, 0, nullptr);
        const pg::VertexElement elements[] = {{0, 0, pg::decltype_::kFloat2, 0, pg::usage::kPosition, 0}};
        r.decl = gpu_vertexdecl_create(elements, 1);
        const char vs[] = "vs-code";
        const char ps[] = "ps-code";
        gpu_shader_desc desc{vs, sizeof vs, ps, sizeof ps};
        r.shader = gpu_shader_create(&desc);
        r.texture = gpu_texture_create_2d(4, 4, 1, pg::fmt::kA8R8G8B8, 2u << 1 | 1u << 10);
        r.target = gpu_rendertarget_create(64, 32, pg::fmt::kA8R8G8B8, 0, nullptr);
        r.target2 = gpu_rendertarget_create(64, 32, pg::fmt::kA8R8G8B8, 0, nullptr);
        r.depth = gpu_rendertarget_create(64, 32, pg::fmt::kD24S8, 0x40, nullptr);
        Flush();
        Log();
    }
    void TearDown() override
    {
        gpu_vertexbuffer_release(r.vb);
        gpu_indexbuffer_release(r.ib);
        gpu_vertexdecl_release(r.decl);
        gpu_shader_release(r.shader);
        gpu_texture_release(r.texture);
        gpu_rendertarget_release(r.target);
        gpu_rendertarget_release(r.target2);
        gpu_rendertarget_release(r.depth);
        GpuTest::TearDown();
    }
    Resources r;
};

TEST_F(CommandListTest, EveryOpcodeMakesItsDeviceCalls)
{
    const std::vector<OpCase> cases = {
        {"0 clear",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_CLEAR, 20);
             Put(p, 4, 7u), Put(p, 8, 0xFF102030u), Put(p, 12, 0.5f), Put(p, 16, 3u);
         },
         {"Clear(0,0x7,0xFF102030,0.5,3)"}},
        {"1 begin scene", [](gpu_cmd_writer& w, const Resources&) { Rec(w, GPU_OP_BEGIN_SCENE, 4); }, {"BeginScene()"}},
        {"2 end scene", [](gpu_cmd_writer& w, const Resources&) { Rec(w, GPU_OP_END_SCENE, 4); }, {"EndScene()"}},
        {"3 read back",
         [](gpu_cmd_writer& w, const Resources& r) {
             auto* t = Rec(w, GPU_OP_SET_TARGETS, 28);
             Put(t, 4, r.target);
             auto* p = Rec(w, GPU_OP_READ_BACK, 12);
             Put(p, 4, 0u), Put(p, 8, r.texture);
         },
         {"SetRenderTarget(0,tex*.L0)", "SetDepthStencilSurface(null)", "SetRenderState(194,0)",
          "CreateOffscreenPlainSurface(64,32,21,0,0,2)=surf*", "GetRenderTargetData(tex*.L0,surf*)",
          "LockRect(tex*,0,0x0)", "UnlockRect(tex*,0)"}},
        {"4 present",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_PRESENT, 16);
             Put(p, 4, -1);
         },
         {"Present(null,null,0)"}},
        {"4 present with rectangles",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_PRESENT, 48);
             Put(p, 4, -1), Put(p, 8, 7u), Put(p, 12, 1u);
         },
         {"Present(rect,rect,7)"}},
        {"4 present swap chain 0",
         [](gpu_cmd_writer& w, const Resources&) { Put(Rec(w, GPU_OP_PRESENT, 16), 4, 0); },
         {"PresentSwapChain(0)"}},
        {"5 draw",
         [](gpu_cmd_writer& w, const Resources& r) {
             Word(w, GPU_OP_SET_SHADER, r.shader);
             Word(w, GPU_OP_SET_DECLARATION, r.decl);
             auto* p = Rec(w, GPU_OP_DRAW, 16);
             Put(p, 4, 4u), Put(p, 8, 0u), Put(p, 12, 2u);
         },
         {"SetVertexShader(vs*)", "SetPixelShader(ps*)", "SetVertexDeclaration(decl*)", "DrawPrimitive(4,0,2)"}},
        {"6 draw indexed, vertex count derived from two streams",
         [](gpu_cmd_writer& w, const Resources& r) {
             auto* s0 = Rec(w, GPU_OP_SET_STREAM, 20);
             Put(s0, 4, 0u), Put(s0, 8, r.vb), Put(s0, 16, 32u);
             Word(w, GPU_OP_SET_INDICES, r.ib);
             auto* p = Rec(w, GPU_OP_DRAW_INDEXED, 28);
             Put(p, 4, 4u), Put(p, 8, 0), Put(p, 16, 0u), Put(p, 24, 2u);
         },
         {"SetStreamSource(0,vb*,0,32)", "SetIndices(ib*)", "SetVertexShader(vs*)", "SetPixelShader(ps*)",
          "SetVertexDeclaration(decl*)", "DrawIndexedPrimitive(4,0,0,30,0,2)"}},
        {"7 targets: slot 0 kind 2, slots 1-3 never set, depth",
         [](gpu_cmd_writer& w, const Resources& r) {
             auto* p = Rec(w, GPU_OP_SET_TARGETS, 28);
             Put(p, 4, r.target), Put(p, 20, r.depth);
             p[26] = 1;
         },
         {"SetRenderTarget(0,tex*.L0)", "SetDepthStencilSurface(ds*)", "SetRenderState(194,1)"}},
        {"7 targets: a back buffer, a stale handle",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_TARGETS, 28);
             Put(p, 4, gpu_backbuffer_current()), Put(p, 8, 0x00012345u);
         },
         {"SetRenderTarget(0,bb0)", "SetRenderTarget(1,null)", "SetDepthStencilSurface(null)", "SetRenderState(194,0)"}},
        {"8 texture with its sampler states",
         [](gpu_cmd_writer& w, const Resources& r) {
             auto* p = Rec(w, GPU_OP_SET_TEXTURE, 12);
             Put(p, 4, 2u), Put(p, 8, r.texture);
         },
         {"SetSamplerState(2,1,1)", "SetSamplerState(2,2,1)", "SetSamplerState(2,3,3)", "SetSamplerState(2,4,0)",
          "SetSamplerState(2,5,2)", "SetSamplerState(2,6,2)", "SetSamplerState(2,7,0)", "SetSamplerState(2,8,0)",
          "SetSamplerState(2,9,0)", "SetSamplerState(2,10,1)", "SetSamplerState(2,11,0)", "SetSamplerState(2,12,0)",
          "SetSamplerState(2,13,0)", "SetTexture(2,tex*)"}},
        {"8 stale texture",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_TEXTURE, 12);
             Put(p, 4, 1u), Put(p, 8, 0x11117u);
         },
         {"SetTexture(1,null)"}},
        {"9 vertex texture",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_VERTEX_TEXTURE, 12);
             Put(p, 4, 1u), Put(p, 8, 0u);
         },
         {"SetTexture(258,null)"}},
        {"10 native texture, null pointer does nothing",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_NATIVE_TEXTURE, 16);
             Put(p, 4, 1u);
         },
         {}},
        {"11 stream of a stale handle",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_STREAM, 20);
             Put(p, 4, 3u), Put(p, 8, 0x20003u), Put(p, 12, 16u), Put(p, 16, 8u);
         },
         {"SetStreamSource(3,null,0,0)"}},
        {"12 indices", [](gpu_cmd_writer& w, const Resources&) { Word(w, GPU_OP_SET_INDICES, 0); }, {"SetIndices(null)"}},
        {"13 declaration is state only",
         [](gpu_cmd_writer& w, const Resources& r) { Word(w, GPU_OP_SET_DECLARATION, r.decl); },
         {}},
        {"14 shader 0 unbinds at once",
         [](gpu_cmd_writer& w, const Resources&) { Word(w, GPU_OP_SET_SHADER, 0); },
         {"SetVertexShader(null)", "SetPixelShader(null)"}},
        {"14 shader is state only",
         [](gpu_cmd_writer& w, const Resources& r) { Word(w, GPU_OP_SET_SHADER, r.shader); },
         {}},
        {"15 reset bindings",
         [](gpu_cmd_writer& w, const Resources&) { Rec(w, GPU_OP_RESET_BINDINGS, 4); },
         {"SetTexture(0,null)",       "SetTexture(1,null)",       "SetTexture(2,null)",
          "SetTexture(3,null)",       "SetTexture(4,null)",       "SetTexture(5,null)",
          "SetTexture(6,null)",       "SetTexture(7,null)",       "SetTexture(8,null)",
          "SetTexture(9,null)",       "SetTexture(10,null)",      "SetTexture(11,null)",
          "SetTexture(12,null)",      "SetTexture(13,null)",      "SetTexture(14,null)",
          "SetTexture(15,null)",      "SetStreamSource(0,null,0,0)", "SetStreamSource(1,null,0,0)",
          "SetStreamSource(2,null,0,0)", "SetStreamSource(3,null,0,0)", "SetStreamSource(4,null,0,0)",
          "SetStreamSource(5,null,0,0)", "SetStreamSource(6,null,0,0)", "SetStreamSource(7,null,0,0)",
          "SetStreamSource(8,null,0,0)", "SetStreamSource(9,null,0,0)", "SetStreamSource(10,null,0,0)",
          "SetStreamSource(11,null,0,0)", "SetStreamSource(12,null,0,0)", "SetStreamSource(13,null,0,0)",
          "SetStreamSource(14,null,0,0)", "SetStreamSource(15,null,0,0)", "SetIndices(null)",
          "SetRenderTarget(1,null)",  "SetRenderTarget(2,null)",  "SetRenderTarget(3,null)",
          "SetDepthStencilSurface(null)", "SetVertexShader(null)", "SetPixelShader(null)"}},
        {"16 stream frequency",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_STREAM_FREQUENCY, 12);
             Put(p, 4, 1u), Put(p, 8, pg::kStreamInstanceData | 1u);
         },
         {"SetStreamSourceFreq(1,0x80000001)"}},
        {"17 switches 1 to 6, and 7 does nothing",
         [](gpu_cmd_writer& w, const Resources&) {
             for (std::uint32_t s = 1; s <= 7; ++s)
                 Word(w, GPU_OP_SET_SWITCH, s << 1 | 1);
         },
         {"SetRenderState(174,1)", "SetRenderState(7,1)", "SetRenderState(14,1)", "SetRenderState(15,1)",
          "SetRenderState(52,1)", "SetRenderState(185,1)"}},
        {"17 culling on selects mode 3, off gives none",
         [](gpu_cmd_writer& w, const Resources&) {
             Word(w, GPU_OP_SET_SWITCH, 1);
             Word(w, GPU_OP_SET_SWITCH, 0);
         },
         {"SetRenderState(22,3)", "SetRenderState(22,1)"}},
        {"18 clip planes", [](gpu_cmd_writer& w, const Resources&) { Word(w, GPU_OP_SET_CLIP_PLANES, 3); },
         {"SetRenderState(152,3)"}},
        {"19 blending", [](gpu_cmd_writer& w, const Resources&) { Word(w, GPU_OP_SET_BLENDING, 1); },
         {"SetRenderState(27,1)"}},
        {"20 colour write", [](gpu_cmd_writer& w, const Resources&) { Word(w, GPU_OP_SET_COLOR_WRITE, 7); },
         {"SetRenderState(168,7)"}},
        {"21 colour writes",
         [](gpu_cmd_writer& w, const Resources&) { Word(w, GPU_OP_SET_COLOR_WRITES, 0xF731); },
         {"SetRenderState(168,1)", "SetRenderState(190,3)", "SetRenderState(191,7)", "SetRenderState(192,15)"}},
        {"22 sRGB write", [](gpu_cmd_writer& w, const Resources&) { Word(w, GPU_OP_SET_SRGB_WRITE, 1); },
         {"SetRenderState(194,1)"}},
        {"23 viewport",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_VIEWPORT, 20);
             Put<std::uint16_t>(p, 4, 1), Put<std::uint16_t>(p, 6, 2), Put<std::uint16_t>(p, 8, 30),
                 Put<std::uint16_t>(p, 10, 20), Put(p, 12, 0.0f), Put(p, 16, 1.0f);
         },
         {"SetViewport(1,2,30,20,0,1)"}},
        {"24 scissor",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_SCISSOR, 12);
             Put<std::uint16_t>(p, 4, 1), Put<std::uint16_t>(p, 6, 2), Put<std::uint16_t>(p, 8, 30),
                 Put<std::uint16_t>(p, 10, 20);
         },
         {"SetScissorRect(1,2,31,22)"}},
        {"25 clip plane",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_CLIP_PLANE, 24);
             Put(p, 4, 1u), Put(p, 8, 1.0f), Put(p, 12, 0.0f), Put(p, 16, -1.0f), Put(p, 20, 0.5f);
         },
         {"SetClipPlane(1,1,0,-1,0.5)"}},
        {"26 fill mode", [](gpu_cmd_writer& w, const Resources&) { Word(w, GPU_OP_SET_FILL_MODE, 2); },
         {"SetRenderState(8,2)"}},
        {"27 and 28: cull modes 3 then the opposite while culling is on",
         [](gpu_cmd_writer& w, const Resources&) {
             Word(w, GPU_OP_SET_SWITCH, 1);
             Word(w, GPU_OP_SET_CULL_MODES, 3);
             Word(w, GPU_OP_SELECT_CULL, 1);
             Word(w, GPU_OP_SELECT_CULL, 0);
             Word(w, GPU_OP_SELECT_CULL, 9);
         },
         {"SetRenderState(22,3)", "SetRenderState(22,2)", "SetRenderState(22,3)", "SetRenderState(22,3)"}},
        {"28 while culling is off writes nothing",
         [](gpu_cmd_writer& w, const Resources&) {
             Word(w, GPU_OP_SET_SWITCH, 0);
             Word(w, GPU_OP_SELECT_CULL, 1);
         },
         {"SetRenderState(22,1)"}},
        {"29 depth function", [](gpu_cmd_writer& w, const Resources&) { Word(w, GPU_OP_SET_DEPTH_FUNC, 4); },
         {"SetRenderState(23,4)"}},
        {"30 depth bias",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_DEPTH_BIAS, 12);
             Put(p, 4, 1.0f), Put(p, 8, 0.5f);
         },
         {"SetRenderState(175,1065353216)", "SetRenderState(195,1056964608)"}},
        {"31 blend",
         [](gpu_cmd_writer& w, const Resources&) {
             Word(w, GPU_OP_SET_BLEND, 5u | 1u << 5 | 6u << 8 | 2u << 16 | 3u << 21 | 1u << 24);
         },
         {"SetRenderState(20,6)", "SetRenderState(19,5)", "SetRenderState(171,1)", "SetRenderState(207,2)",
          "SetRenderState(208,1)", "SetRenderState(209,3)"}},
        {"32 blend factor", [](gpu_cmd_writer& w, const Resources&) { Word(w, GPU_OP_SET_BLEND_FACTOR, 0x80808080); },
         {"SetRenderState(193,2155905152)"}},
        {"33 alpha test",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_ALPHA_TEST, 8);
             p[4] = 5, p[5] = 128;
         },
         {"SetRenderState(25,5)", "SetRenderState(24,128)"}},
        {"34 stencil",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_STENCIL, 16);
             Put(p, 4, 3u), Put(p, 8, 1u), Put(p, 12, 0xFFu);
         },
         {"SetRenderState(56,3)", "SetRenderState(57,1)", "SetRenderState(58,255)"}},
        {"35 stencil ops",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_STENCIL_OPS, 16);
             Put(p, 4, 1u), Put(p, 8, 2u), Put(p, 12, 3u);
         },
         {"SetRenderState(53,1)", "SetRenderState(54,2)", "SetRenderState(55,3)"}},
        {"36 back stencil", [](gpu_cmd_writer& w, const Resources&) { Word(w, GPU_OP_SET_BACK_STENCIL, 6); },
         {"SetRenderState(189,6)"}},
        {"37 back stencil ops",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_BACK_STENCIL_OPS, 16);
             Put(p, 4, 4u), Put(p, 8, 5u), Put(p, 12, 6u);
         },
         {"SetRenderState(186,4)", "SetRenderState(187,5)", "SetRenderState(188,6)"}},
        {"38 stencil write mask",
         [](gpu_cmd_writer& w, const Resources&) { Word(w, GPU_OP_SET_STENCIL_WRITE_MASK, 0x0F); },
         {"SetRenderState(59,15)"}},
        {"39 multisample",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_MULTISAMPLE, 12);
             Put(p, 4, 3u), Put(p, 8, 0xFu);
         },
         {"SetRenderState(161,1)", "SetRenderState(162,15)"}},
        {"40 sampler state",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_SAMPLER_STATE, 16);
             Put(p, 4, 3u), Put(p, 8, 5u), Put(p, 12, 2u);
         },
         {"SetSamplerState(3,5,2)"}},
        {"41 and 42: queries on an empty slot do nothing",
         [](gpu_cmd_writer& w, const Resources&) {
             Word(w, GPU_OP_QUERY_BEGIN, 2);
             Rec(w, GPU_OP_QUERY_END, 4);
         },
         {}},
        {"43 and 44: an empty slot counts as visible",
         [](gpu_cmd_writer& w, const Resources&) {
             Word(w, GPU_OP_IF_VISIBLE, 1);
             Rec(w, GPU_OP_BEGIN_SCENE, 4);
             Rec(w, GPU_OP_END_IF, 4);
         },
         {"BeginScene()"}},
        {"45 vertex bools",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_VS_BOOLS, 16);
             Put<std::uint16_t>(p, 4, 2), Put<std::uint16_t>(p, 6, 2), Put(p, 8, 1), Put(p, 12, 0);
         },
         {"SetVertexShaderConstantB(2,2,1,0)"}},
        {"46 vertex floats",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_VS_FLOATS, 24);
             Put<std::uint16_t>(p, 4, 10), Put<std::uint16_t>(p, 6, 1);
             Put(p, 8, 1.0f), Put(p, 12, 2.0f), Put(p, 16, 3.0f), Put(p, 20, 4.0f);
         },
         {"SetVertexShaderConstantF(10,1,1,2,3,4)"}},
        {"47 pixel bools",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_PS_BOOLS, 12);
             Put<std::uint16_t>(p, 4, 0), Put<std::uint16_t>(p, 6, 1), Put(p, 8, 1);
         },
         {"SetPixelShaderConstantB(0,1,1)"}},
        {"48 pixel floats",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_SET_PS_FLOATS, 24);
             Put<std::uint16_t>(p, 4, 3), Put<std::uint16_t>(p, 6, 1);
             Put(p, 8, 0.5f), Put(p, 12, 0.25f), Put(p, 16, 0.0f), Put(p, 20, 1.0f);
         },
         {"SetPixelShaderConstantF(3,1,0.5,0.25,0,1)"}},
        {"49 stretch, whole surfaces",
         [](gpu_cmd_writer& w, const Resources& r) {
             auto* p = Rec(w, GPU_OP_STRETCH, 20);
             Put(p, 4, r.target), Put(p, 8, r.target2), Put(p, 12, 2u);
         },
         {"StretchRect(tex*.L0,null,tex*.L0,null,2)"}},
        {"49 stretch, both rectangles",
         [](gpu_cmd_writer& w, const Resources& r) {
             auto* p = Rec(w, GPU_OP_STRETCH, 36);
             Put(p, 4, r.target), Put(p, 8, r.target2), Put(p, 12, 1u), Put<std::uint16_t>(p, 16, 3);
             Put<std::int16_t>(p, 24, 8), Put<std::int16_t>(p, 26, 8);
         },
         {"StretchRect(tex*.L0,rect,tex*.L0,rect,1)"}},
        {"50 read target",
         [](gpu_cmd_writer& w, const Resources& r) {
             auto* p = Rec(w, GPU_OP_READ_TARGET, 12);
             Put(p, 4, r.target), Put(p, 8, r.target2);
         },
         {"GetRenderTargetData(tex*.L0,tex*.L0)"}},
        {"51 marker",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_MARKER, 16);
             Put(p, 4, 0xFFu), Put<char16_t>(p, 8, u'A'), Put<char16_t>(p, 10, u'b');
         },
         {"SetMarker(0xFF,Ab)"}},
        {"52 and 53 events",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_EVENT_BEGIN, 12);
             Put<char16_t>(p, 8, u'Z');
             Rec(w, GPU_OP_EVENT_END, 4);
         },
         {"BeginEvent(0x0,Z)", "EndEvent()"}},
        {"54 fence with fences disabled", [](gpu_cmd_writer& w, const Resources&) { Word(w, GPU_OP_FENCE, 0); }, {}},
        {"55 callback",
         [](gpu_cmd_writer& w, const Resources&) {
             auto* p = Rec(w, GPU_OP_CALLBACK, 16);
             Put(p, 4, &DrawCallback), Put(p, 12, 9u);
         },
         {"SetMarker(0x9,callback)"}},
        {"58 return from the submitted buffer ends it",
         [](gpu_cmd_writer& w, const Resources&) {
             Rec(w, GPU_OP_RETURN, 4);
             Rec(w, GPU_OP_BEGIN_SCENE, 4);
         },
         {}},
        {"59 end", [](gpu_cmd_writer& w, const Resources&) {
             Rec(w, GPU_OP_END, 4);
             Rec(w, GPU_OP_BEGIN_SCENE, 4);
         },
         {}},
        {"an opcode above 59 is skipped by its size",
         [](gpu_cmd_writer& w, const Resources&) {
             Rec(w, static_cast<gpu_op>(77), 12);
             Rec(w, GPU_OP_END_SCENE, 4);
         },
         {"EndScene()"}},
    };
    for (const OpCase& c : cases)
    {
        Run([&](gpu_cmd_writer& w) { c.record(w, r); });
        ExpectLog(c.expected, Log(), c.name);
    }
}

TEST_F(CommandListTest, CallJumpAndTheirEmptyBuffers)
{
    // A called buffer with two records and a return; an empty one; a jump target.
    const gpu_handle called = gpu_cmdbuf_create(256);
    const gpu_handle empty = gpu_cmdbuf_create(256);
    const gpu_handle jumped = gpu_cmdbuf_create(256);
    gpu_cmd_writer w;
    gpu_cmdwriter_clear(&w);
    gpu_cmdwriter_open(&w, called);
    Rec(w, GPU_OP_BEGIN_SCENE, 4);
    Rec(w, GPU_OP_END_SCENE, 4);
    Rec(w, GPU_OP_RETURN, 4);
    gpu_cmdwriter_close(&w);
    gpu_cmdwriter_open(&w, jumped);
    Word(w, GPU_OP_SET_FILL_MODE, 1);
    Rec(w, GPU_OP_END, 4);
    gpu_cmdwriter_close(&w);

    Run([&](gpu_cmd_writer& m) {
        auto* c = Rec(m, GPU_OP_CALL, 12);
        Put(c, 4, called);
        auto* c2 = Rec(m, GPU_OP_CALL, 12); // into the second record only
        Put(c2, 4, called), Put(c2, 8, 4u);
        auto* e = Rec(m, GPU_OP_CALL, 12);
        Put(e, 4, empty);
        Word(m, GPU_OP_SET_FILL_MODE, 2);
        auto* j = Rec(m, GPU_OP_JUMP, 12);
        Put(j, 4, jumped);
        Word(m, GPU_OP_SET_FILL_MODE, 3); // never reached
    });
    ExpectLog({"BeginScene()", "EndScene()", "EndScene()", "SetRenderState(8,2)", "SetRenderState(8,1)"}, Log(),
              "call and jump");
    gpu_cmdbuf_release(called);
    gpu_cmdbuf_release(empty);
    gpu_cmdbuf_release(jumped);
}

TEST_F(CommandListTest, BuffersWithNothingOrOnlyAnEndRunNothing)
{
    Run([](gpu_cmd_writer&) {});
    EXPECT_TRUE(Log().empty());
    const gpu_handle blank = gpu_cmdbuf_create(64);
    gpu_submit(blank);
    gpu_wait_idle();
    EXPECT_TRUE(Log().empty());
    gpu_cmdbuf_release(blank);
}

TEST_F(CommandListTest, VisibilityConditionSkipsToEndIfWhenTheQueryFoundNothing)
{
    pg::Device* device = gpu_device_acquire();
    pg::Query* finished = nullptr;
    pg::Query* pending = nullptr;
    ASSERT_EQ(device->CreateQuery(pg::kQueryOcclusion, &finished), pg::kOk);
    ASSERT_EQ(device->CreateQuery(pg::kQueryOcclusion, &pending), pg::kOk);
    finished->Issue(pg::kIssueEnd); // done, 0 samples
    gpu_query_slot_set(0, finished);
    gpu_query_slot_set(1, pending);
    finished->Release();
    pending->Release();
    gpu_device_release();
    Log();
    Run([](gpu_cmd_writer& w) {
        Word(w, GPU_OP_IF_VISIBLE, 0);
        Rec(w, GPU_OP_BEGIN_SCENE, 4);
        Rec(w, GPU_OP_END_IF, 4);
        Word(w, GPU_OP_IF_VISIBLE, 1);
        Rec(w, GPU_OP_END_SCENE, 4);
        Rec(w, GPU_OP_END_IF, 4);
    });
    ExpectLog({"EndScene()"}, Log(), "visibility");
}

TEST_F(CommandListTest, DrawsAreSkippedWhileAPlaceholderBufferIsBound)
{
    Device()->FailCreations(pg::RecordingDevice::Kind::kVertexBuffer, true);
    const gpu_handle failed = gpu_vertexbuffer_create(64, 0, nullptr);
    Flush();
    Device()->FailCreations(pg::RecordingDevice::Kind::kVertexBuffer, false);
    Log();
    Run([&](gpu_cmd_writer& w) {
        auto* s = Rec(w, GPU_OP_SET_STREAM, 20);
        Put(s, 8, failed), Put(s, 16, 16u);
        auto* d = Rec(w, GPU_OP_DRAW, 16);
        Put(d, 4, 4u), Put(d, 12, 1u);
        auto* s2 = Rec(w, GPU_OP_SET_STREAM, 20);
        Put(s2, 8, r.vb), Put(s2, 16, 16u);
        auto* d2 = Rec(w, GPU_OP_DRAW, 16);
        Put(d2, 4, 4u), Put(d2, 12, 1u);
    });
    ExpectLog({"SetStreamSource(0,vb*,0,16)", "SetVertexShader(null)", "SetPixelShader(null)",
               "SetStreamSource(0,vb*,0,16)", "SetVertexShader(null)", "SetPixelShader(null)", "DrawPrimitive(4,0,1)"},
              Log(), "placeholder");
    // The placeholder accepts maps and unmaps.
    EXPECT_NE(gpu_vertexbuffer_map(failed, 0, 0, 0), nullptr);
    gpu_vertexbuffer_unmap(failed);
    gpu_vertexbuffer_release(failed);
}

TEST_F(CommandListTest, CullWordFollowsOps27And28)
{
    EXPECT_EQ(gpu_exec_cull_word(), 2u << 1 | 3u << 4 | 3u << 7);
    Run([](gpu_cmd_writer& w) {
        Word(w, GPU_OP_SET_CULL_MODES, 3);
        Word(w, GPU_OP_SELECT_CULL, 1);
    });
    EXPECT_EQ(gpu_exec_cull_word(), 3u << 1 | 2u << 4 | 2u << 7);
}

TEST_F(CommandListTest, WriterDropsRecordsPastTheEnd)
{
    const gpu_handle small = gpu_cmdbuf_create(16);
    gpu_cmd_writer w;
    gpu_cmdwriter_clear(&w);
    EXPECT_EQ(gpu_cmdwriter_open(&w, small), 0u);
    EXPECT_NE(gpu_cmd_append(&w, GPU_OP_CLEAR, 12), nullptr);
    const std::uint64_t before = gpu_cmd_overflows();
    EXPECT_EQ(gpu_cmd_append(&w, GPU_OP_CLEAR, 20), nullptr);
    EXPECT_EQ(gpu_cmd_overflows(), before + 1);
    EXPECT_EQ(gpu_cmdwriter_close(&w), small);
    EXPECT_EQ(gpu_cmdbuf_length(small), 12u);
    EXPECT_EQ(gpu_cmdwriter_close(&w), 0u);
    gpu_cmdbuf_rewind(small);
    EXPECT_EQ(gpu_cmdbuf_length(small), 0u);
    gpu_cmdbuf_release(small);
}
} // namespace
