// The device layer and the device-state layer on OpenGL: a texture written through the layer,
// drawn by the device thread as a screen rectangle, read back into a texture and compared.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vorta/render/ds/Ds.h"
#include "vorta/render/gpu/Gpu.h"

namespace
{
namespace pg = platform::gpu;
using namespace vorta::rs::ds;
constexpr std::uint32_t kSize = 16;

const char kVs[] = R"(
layout(location = SV_POSITION) in vec2 p;
layout(location = SV_TEXCOORD0) in vec2 uv;
out vec2 t;
void main() { gl_Position = vec4(p, 0.5, 1.0); t = uv; })";
const char kPs[] = R"(
layout(binding = 0) uniform sampler2D image;
in vec2 t;
void main() { oC0 = texture(image, t); })";

struct Space
{
    gpu_handle buffer = 0;
    std::uint32_t used = 0;
};

TEST(GlStackTest, ATextureDrawnThroughTheLayersComesBackByteExact)
{
    pg::SetBackend(pg::Backend::kOpenGl);
    gpu_display_desc display;
    display.width = kSize;
    display.height = kSize;
    gpu_config config;
    config.display.displayCount = 1;
    config.display.displays = &display;
    config.affinityMask = -1;
    ASSERT_EQ(gpu_initialize(&config), 0);

    // The screen draws' vertices go into one dynamic buffer, unmapped before submission.
    static Space space;
    space.buffer = gpu_vertexbuffer_create(4096, 6, nullptr);
    static std::uint8_t* mapped = nullptr;
    mapped = static_cast<std::uint8_t*>(gpu_vertexbuffer_map(space.buffer, pg::kLockDiscard, 0, 0));
    SetScreenVertexAllocator(
        [](std::uint32_t bytes, VertexSpace* out, void*) {
            if (space.used + bytes > 4096)
                return false;
            out->buffer = space.buffer;
            out->offset = space.used;
            out->data = mapped + space.used;
            space.used += bytes;
            return true;
        },
        nullptr);

    std::vector<std::uint8_t> pixels(kSize * kSize * 4);
    std::uint32_t seed = 99;
    for (auto& b : pixels)
        b = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    const gpu_handle source = gpu_texture_create_2d(kSize, kSize, 1, pg::fmt::kA8R8G8B8, 1u << 1 | 3u << 10);
    const gpu_level_record record{kSize * 4, kSize * kSize * 4, pixels.data()};
    gpu_texture_write(source, 0, 1, 0, 1, &record);
    const gpu_handle result = gpu_texture_create_2d(kSize, kSize, 1, pg::fmt::kA8R8G8B8, 0);
    gpu_shader_desc desc{kVs, sizeof kVs - 1, kPs, sizeof kPs - 1};
    const gpu_handle shader = gpu_shader_create(&desc);

    const gpu_handle buffer = gpu_cmdbuf_create(1 << 16);
    gpu_cmd_writer writer;
    gpu_cmdwriter_clear(&writer);
    gpu_cmdwriter_open(&writer, buffer);
    Create(&writer);
    Ds* layer = GetInstance();
    RenderTarget* target = layer->CreateRenderTarget(1, 1, 0x80000000, kSize, kSize, kKindA8R8G8B8, 0, 0);
    ASSERT_NE(target, nullptr);
    layer->SetRenderTargets(target, nullptr, nullptr, nullptr, nullptr);
    layer->Clear(1, 0xFF000000, 1.0f, 0);
    DsContextDx9& context = *layer->GetContext();
    context.Reset(kGroupAll, true);
    DepthState depth;
    depth.test = 0;
    context.SetDepthState(depth);
    RasterState raster;
    raster.cullEnable = 0;
    context.SetRasterState(raster);
    context.SetTextureHandle(0, source);
    context.SetShaderHandle(shader);
    context.DrawScreenRect(kSize, kSize, 0, 0, kSize, kSize);
    if (std::uint8_t* r = gpu_cmd_append(&writer, GPU_OP_READ_BACK, 12))
    {
        const std::uint32_t slot = 0;
        std::memcpy(r + 4, &slot, 4);
        std::memcpy(r + 8, &result, 4);
    }
    gpu_cmd_append(&writer, GPU_OP_END, 4);
    gpu_vertexbuffer_unmap(space.buffer);
    gpu_cmdwriter_close(&writer);
    gpu_submit(buffer);
    gpu_wait_idle();

    gpu_locked_level locked;
    ASSERT_TRUE(gpu_texture_lock_level(result, 0, 0, &locked, pg::kLockReadOnly));
    for (std::uint32_t y = 0; y < kSize; ++y)
        ASSERT_EQ(std::memcmp(static_cast<const std::uint8_t*>(locked.data) + y * locked.pitch, &pixels[y * kSize * 4],
                              kSize * 4),
                  0)
            << "row " << y;
    gpu_texture_unlock(result);

    layer->ReleaseRenderTarget(target, 1);
    Destroy();
    SetScreenVertexAllocator(nullptr, nullptr);
    gpu_cmdbuf_release(buffer);
    gpu_shader_release(shader);
    gpu_texture_release(source);
    gpu_texture_release(result);
    gpu_vertexbuffer_release(space.buffer);
    gpu_terminate();
}
} // namespace
