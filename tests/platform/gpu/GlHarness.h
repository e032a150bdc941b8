#pragma once
// A small OpenGL device for translation tests: a 16 x 16 A8R8G8B8 target, shader pairs from GLSL
// text, vertex buffers, read-backs as RGBA, and goldens compared exactly on the renderer they were
// made on (within 1 per channel elsewhere, said in the output).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gpu/Device.h"
#include "platform/gpu/GlDevice.h"

namespace gltest
{
namespace pg = platform::gpu;
constexpr std::uint32_t kSize = 16;

// Positions in clip space (x, y, z, w) and one texture coordinate pair.
struct Vertex
{
    float x, y, z, w;
    float u, v;
};

inline const char* kPlainVs = R"(
layout(location = SV_POSITION) in vec4 position;
layout(location = SV_TEXCOORD0) in vec2 uv;
layout(location = SV_TEXCOORD1) in vec4 offset;
out vec2 t;
void main()
{
    gl_Position = position + vec4(offset.xy, 0.0, 0.0);
    t = uv;
})";

// Colour from pixel constant 0, alpha from constant 0 as well.
inline const char* kColourPs = R"(
in vec2 t;
void main() { oC0 = pc[0]; oC1 = pc[1]; })";

inline const char* kTexturePs = R"(
layout(binding = 0) uniform sampler2D image;
in vec2 t;
void main() { oC0 = texture(image, t); })";

class GlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pg::SetBackend(pg::Backend::kOpenGl);
        pg::PresentParameters p;
        p.backBufferWidth = kSize;
        p.backBufferHeight = kSize;
        p.backBufferFormat = pg::fmt::kA8R8G8B8;
        ASSERT_EQ(pg::CreateDevice(0, pg::kDeviceHal, 0, pg::kCreateHardwareVertexProcessing, &p, 1, &d), pg::kOk);
        d->MakeCurrent();
        ASSERT_EQ(d->CreateRenderTarget(kSize, kSize, pg::fmt::kA8R8G8B8, 0, 0, false, &target), pg::kOk);
        ASSERT_EQ(d->CreateDepthStencilSurface(kSize, kSize, pg::fmt::kD24S8, 0, 0, false, &depth), pg::kOk);
        d->SetRenderTarget(0, target);
        d->SetDepthStencilSurface(depth);
        const pg::VertexElement elements[] = {{0, 0, pg::decltype_::kFloat4, 0, pg::usage::kPosition, 0},
                                              {0, 16, pg::decltype_::kFloat2, 0, pg::usage::kTexCoord, 0},
                                              {1, 0, pg::decltype_::kFloat4, 0, pg::usage::kTexCoord, 1},
                                              pg::kDeclEnd};
        ASSERT_EQ(d->CreateVertexDeclaration(elements, &declaration), pg::kOk);
        d->SetVertexDeclaration(declaration);
        const float zero[4] = {0, 0, 0, 0};
        ASSERT_EQ(d->CreateVertexBuffer(16, 0, 0, pg::kPoolManaged, &zeroOffset), pg::kOk);
        Fill(zeroOffset, zero, 16);
        d->SetStreamSource(1, zeroOffset, 0, 0);
        d->SetRenderState(pg::rs::kZEnable, 0);
        d->SetRenderState(pg::rs::kCullMode, pg::kCullNone);
        d->Clear(0, nullptr, pg::kClearTarget | pg::kClearZBuffer | pg::kClearStencil, 0, 1.0f, 0);
    }
    void TearDown() override
    {
        for (pg::Resource* r : owned)
            r->Release();
        d->SetStreamSource(0, nullptr, 0, 0);
        d->SetStreamSource(1, nullptr, 0, 0);
        zeroOffset->Release();
        declaration->Release();
        target->Release();
        depth->Release();
        d->ReleaseCurrent();
        pg::DestroyDevice(d);
    }

    template <class T> T* Keep(T* r)
    {
        owned.push_back(r);
        return r;
    }
    void Fill(pg::VertexBuffer* vb, const void* data, std::uint32_t size)
    {
        void* p = nullptr;
        ASSERT_EQ(vb->Lock(0, 0, &p, 0), pg::kOk);
        std::memcpy(p, data, size);
        vb->Unlock();
    }
    void UsePair(const char* vs, const char* ps)
    {
        pg::VertexShader* v = nullptr;
        pg::PixelShader* p = nullptr;
        ASSERT_EQ(d->CreateVertexShader(vs, static_cast<std::uint32_t>(std::strlen(vs)), &v), pg::kOk);
        ASSERT_EQ(d->CreatePixelShader(ps, static_cast<std::uint32_t>(std::strlen(ps)), &p), pg::kOk);
        d->SetVertexShader(Keep(v));
        d->SetPixelShader(Keep(p));
    }
    void Colour(float r, float g, float b, float a, std::uint32_t reg = 0)
    {
        const float c[4] = {r, g, b, a};
        d->SetPixelShaderConstantF(reg, c, 1);
    }
    // Draws triangles from clip-space vertices.
    void Draw(const std::vector<Vertex>& vertices)
    {
        pg::VertexBuffer* vb = nullptr;
        const auto size = static_cast<std::uint32_t>(vertices.size() * sizeof(Vertex));
        ASSERT_EQ(d->CreateVertexBuffer(size, 0, 0, pg::kPoolManaged, &vb), pg::kOk);
        Fill(vb, vertices.data(), size);
        d->SetStreamSource(0, Keep(vb), 0, sizeof(Vertex));
        d->DrawPrimitive(pg::prim::kTriangleList, 0, static_cast<std::uint32_t>(vertices.size() / 3));
    }
    // A full-target rectangle at depth z, with the half-pixel shift Direct3D 9 quads carry.
    static std::vector<Vertex> Quad(float z = 0.5f, float left = -1, float top = 1, float right = 1,
                                    float bottom = -1)
    {
        const float dx = 1.0f / kSize, dy = 1.0f / kSize;
        const Vertex a{left - dx, top + dy, z, 1, 0, 0}, b{right - dx, top + dy, z, 1, 1, 0},
            c{left - dx, bottom + dy, z, 1, 0, 1}, e{right - dx, bottom + dy, z, 1, 1, 1};
        return {a, b, c, b, e, c};
    }
    // The surface's pixels as R, G, B, A bytes, row 0 the top row.
    std::vector<std::uint8_t> Rgba(pg::Surface* s)
    {
        const pg::SurfaceDesc desc = s->GetDesc();
        pg::Surface* system = nullptr;
        EXPECT_EQ(d->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, pg::kPoolSystemMem, &system),
                  pg::kOk);
        EXPECT_EQ(d->GetRenderTargetData(s, system), pg::kOk);
        pg::LockedRect r;
        system->LockRect(r, nullptr, pg::kLockReadOnly);
        std::vector<std::uint8_t> out(desc.width * desc.height * 4);
        for (std::uint32_t y = 0; y < desc.height; ++y)
            for (std::uint32_t x = 0; x < desc.width; ++x)
            {
                const std::uint8_t* p = static_cast<const std::uint8_t*>(r.bits) + y * r.pitch + x * 4;
                std::uint8_t* o = &out[(y * desc.width + x) * 4];
                o[0] = p[2], o[1] = p[1], o[2] = p[0], o[3] = p[3];
            }
        system->UnlockRect();
        system->Release();
        return out;
    }
    std::uint32_t Pixel(std::uint32_t x, std::uint32_t y, pg::Surface* s = nullptr)
    {
        const auto rgba = Rgba(s != nullptr ? s : target);
        const std::uint8_t* p = &rgba[(y * kSize + x) * 4];
        return static_cast<std::uint32_t>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2];
    }

    // Compares with tests/platform/gpu/goldens/<name>.pam; STRIKEVALE_UPDATE_GOLDENS=1 rewrites it.
    void ExpectGolden(const std::string& name, const std::vector<std::uint8_t>& rgba, std::uint32_t w = kSize,
                      std::uint32_t h = kSize)
    {
        const std::string path = std::string(SV_SOURCE_DIR) + "/tests/platform/gpu/goldens/" + name + ".pam";
        const std::string renderer = pg::GlRendererString();
        const char* update = std::getenv("STRIKEVALE_UPDATE_GOLDENS");
        if (update != nullptr && std::strcmp(update, "1") == 0)
        {
            std::ofstream out(path, std::ios::binary);
            out << "P7\n# renderer: " << renderer << "\nWIDTH " << w << "\nHEIGHT " << h
                << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
            out.write(reinterpret_cast<const char*>(rgba.data()), static_cast<std::streamsize>(rgba.size()));
            std::printf("golden %s rewritten; look at it once by eye\n", path.c_str());
            return;
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good()) << "no golden " << path << " (STRIKEVALE_UPDATE_GOLDENS=1 writes it)";
        std::string line, recorded;
        std::uint32_t gw = 0, gh = 0;
        while (std::getline(in, line) && line != "ENDHDR")
        {
            if (line.rfind("# renderer: ", 0) == 0)
                recorded = line.substr(12);
            else if (line.rfind("WIDTH ", 0) == 0)
                gw = static_cast<std::uint32_t>(std::stoul(line.substr(6)));
            else if (line.rfind("HEIGHT ", 0) == 0)
                gh = static_cast<std::uint32_t>(std::stoul(line.substr(7)));
        }
        ASSERT_EQ(gw, w);
        ASSERT_EQ(gh, h);
        std::vector<std::uint8_t> golden(rgba.size());
        in.read(reinterpret_cast<char*>(golden.data()), static_cast<std::streamsize>(golden.size()));
        const int tolerance = recorded == renderer ? 0 : 1;
        if (tolerance != 0)
            std::printf("golden %s was made on \"%s\", this is \"%s\": comparing within 1 per channel\n",
                        name.c_str(), recorded.c_str(), renderer.c_str());
        for (std::size_t i = 0; i < rgba.size(); ++i)
            if (std::abs(static_cast<int>(rgba[i]) - static_cast<int>(golden[i])) > tolerance)
            {
                ADD_FAILURE() << name << ": pixel (" << (i / 4) % w << ", " << (i / 4) / w << ") channel " << i % 4
                              << " is " << int(rgba[i]) << ", golden " << int(golden[i]);
                return;
            }
    }

    pg::Device* d = nullptr;
    pg::Surface* target = nullptr;
    pg::Surface* depth = nullptr;
    pg::VertexDeclaration* declaration = nullptr;
    pg::VertexBuffer* zeroOffset = nullptr;
    std::vector<pg::Resource*> owned;
};
} // namespace gltest
