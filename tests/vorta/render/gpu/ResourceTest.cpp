// Handles, pools, memory blocks, buffers, declarations, shader pairs, targets and textures.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "GpuFixture.h"
#include "vorta/texlib/Readers.h"

namespace
{
using namespace gputest;
namespace pg = platform::gpu;

class ResourceTest : public GpuTest
{
};

TEST_F(ResourceTest, SerialsRunFrom1To8191AndWrap)
{
    std::vector<gpu_handle> handles;
    for (int i = 0; i < 8192; ++i)
    {
        const gpu_handle h = gpu_memblock_create(4, GPU_MEM_SHADER, 4);
        ASSERT_NE(h, 0u);
        EXPECT_EQ(gpu_handle_kind(h), GPU_KIND_MEMORY);
        handles.push_back(h);
        if (!handles.empty() && handles.size() > 1)
        {
            const std::uint32_t previous = gpu_handle_serial(handles[handles.size() - 2]);
            EXPECT_EQ(gpu_handle_serial(h), previous == 8191 ? 1u : previous + 1);
        }
        if (handles.size() == 64)
        {
            // Keep the pool from running out: release and collect as we go.
            for (gpu_handle old : handles)
                if (old != h)
                    gpu_memblock_release(old);
            handles.assign(1, h);
            gpu_collect();
        }
    }
    for (gpu_handle h : handles)
        gpu_memblock_release(h);
}

TEST_F(ResourceTest, AReleasedHandleStopsResolvingBeforeCollection)
{
    const gpu_handle vb = gpu_vertexbuffer_create(64, 0, nullptr);
    ASSERT_NE(vb, 0u);
    EXPECT_EQ(gpu_vertexbuffer_addref(vb), 2);
    EXPECT_EQ(gpu_vertexbuffer_release(vb), 1);
    EXPECT_EQ(gpu_vertexbuffer_release(vb), 0);
    EXPECT_EQ(gpu_vertexbuffer_release(vb), -1);
    EXPECT_EQ(gpu_vertexbuffer_map(vb, 0, 0, 0), nullptr);
    EXPECT_EQ(gpu_vertexbuffer_size(vb), 0u);
    EXPECT_EQ(gpu_memblock_release(0), -1);
}

TEST_F(ResourceTest, CollectionWaitsForTheDeviceThreadToDestroyTheBuffer)
{
    const gpu_handle vb = gpu_vertexbuffer_create(64, 0, nullptr);
    Flush(); // the buffer object exists
    const std::uint32_t blocks = gpu_memory_category_blocks(GPU_MEM_VERTEX);
    gpu_vertexbuffer_release(vb); // destroy event posted, not yet run
    gpu_collect();
    EXPECT_EQ(gpu_memory_category_blocks(GPU_MEM_VERTEX), blocks) << "freed before its object was released";
    Flush();
    gpu_collect();
    EXPECT_EQ(gpu_memory_category_blocks(GPU_MEM_VERTEX), blocks - 1);
}

TEST_F(ResourceTest, AnEmptyPoolCollectsAndRetries)
{
    std::vector<gpu_handle> all;
    for (;;)
    {
        const gpu_handle h = gpu_vertexdecl_create(nullptr, 0);
        if (h == 0)
            break;
        all.push_back(h);
    }
    ASSERT_EQ(all.size(), config.declarationSlots);
    Flush();
    gpu_vertexdecl_release(all.back());
    all.pop_back();
    Flush(); // the destroy event runs, so a collection can free the entry
    const gpu_handle again = gpu_vertexdecl_create(nullptr, 0);
    EXPECT_NE(again, 0u);
    all.push_back(again);
    for (gpu_handle h : all)
        gpu_vertexdecl_release(h);
}

TEST_F(ResourceTest, SharedMapsOverlapAndAnExclusiveMapWaitsForThem)
{
    const gpu_handle block = gpu_memblock_create(64, GPU_MEM_VERTEX, 16);
    void* a = gpu_memblock_map(block, pg::kLockReadOnly, 0, 0);
    void* b = gpu_memblock_map(block, pg::kLockReadOnly, 16, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(static_cast<std::uint8_t*>(b), static_cast<std::uint8_t*>(a) + 16);
    std::atomic<int> state{0};
    std::thread writer([&] {
        state = 1;
        void* w = gpu_memblock_map(block, 0, 0, 0);
        state = w != nullptr ? 2 : 3;
        gpu_memblock_unmap(block);
    });
    while (state.load() == 0)
        std::this_thread::yield();
    gpu_memblock_unmap(block);
    EXPECT_NE(state.load(), 2) << "the exclusive map ran while a shared one was open";
    gpu_memblock_unmap(block);
    writer.join();
    EXPECT_EQ(state.load(), 2);
    EXPECT_EQ(gpu_memblock_release(block), 0);
}

TEST_F(ResourceTest, IndexBufferSizesAndFormats)
{
    const gpu_handle wide = gpu_indexbuffer_create(100, 1, nullptr);
    EXPECT_EQ(gpu_indexbuffer_size(wide), 400u);
    EXPECT_EQ(gpu_indexbuffer_format(wide), pg::fmt::kIndex32);
    const gpu_handle narrow = gpu_indexbuffer_create(100, 0, nullptr);
    EXPECT_EQ(gpu_indexbuffer_size(narrow), 200u);
    EXPECT_EQ(gpu_indexbuffer_format(narrow), pg::fmt::kIndex16);
    Flush();
    bool created = false;
    for (const std::string& line : Log())
        created = created || line.rfind("CreateIndexBuffer(400,0x8,102,1)", 0) == 0;
    EXPECT_TRUE(created);
    gpu_indexbuffer_release(wide);
    gpu_indexbuffer_release(narrow);
}

TEST_F(ResourceTest, DeclarationsAreSortedByStreamAndEnded)
{
    const pg::VertexElement elements[] = {{1, 0, pg::decltype_::kFloat4, 0, pg::usage::kTexCoord, 1},
                                          {0, 0, pg::decltype_::kFloat3, 0, pg::usage::kPosition, 0},
                                          {0, 12, pg::decltype_::kFloat2, 0, pg::usage::kTexCoord, 0}};
    const gpu_handle decl = gpu_vertexdecl_create(elements, 3);
    pg::VertexElement stored[8];
    ASSERT_EQ(gpu_vertexdecl_elements(decl, stored, 8), 4u);
    EXPECT_EQ(stored[0].stream, 0);
    EXPECT_EQ(stored[1].stream, 0);
    EXPECT_EQ(stored[2].stream, 1);
    EXPECT_EQ(stored[3].stream, 0xFF);
    EXPECT_EQ(stored[3].type, pg::decltype_::kUnused);
    gpu_vertexdecl_release(decl);
}

TEST_F(ResourceTest, ShaderPairsShareTheirShaders)
{
    const char vs[] = "vertex";
    const char ps[] = "pixel";
    const char ps2[] = "pixel two";
    gpu_shader_desc desc{vs, sizeof vs, ps, sizeof ps};
    const gpu_handle base = gpu_shader_create(&desc);
    gpu_shader_share_vertex_desc share{ps2, sizeof ps2, base};
    const gpu_handle sharing = gpu_shader_create_sharing_vertex(&share);
    ASSERT_NE(sharing, 0u);
    gpu_shader_share_vertex_desc twice{ps2, sizeof ps2, sharing};
    EXPECT_EQ(gpu_shader_create_sharing_vertex(&twice), 0u) << "a pair sharing its vertex shader is no source";
    gpu_shader_share_pixel_desc noPixel{vs, sizeof vs, 0};
    const gpu_handle alone = gpu_shader_create_sharing_pixel(&noPixel);
    EXPECT_NE(alone, 0u);
    gpu_shader_share_pixel_desc fromAlone{vs, sizeof vs, alone};
    EXPECT_EQ(gpu_shader_create_sharing_pixel(&fromAlone), 0u) << "a pair without pixel code is no source";
    gpu_shader_desc none{nullptr, 0, ps, sizeof ps};
    EXPECT_EQ(gpu_shader_create(&none), 0u);
    Flush();
    Log();
    // Releasing the sharing pair releases its own pixel shader only and one reference of base.
    EXPECT_EQ(gpu_shader_release(sharing), 0);
    Flush();
    const auto log = Log();
    EXPECT_EQ(gpu_shader_release(base), 0) << "base kept a reference for the pair that shared it";
    EXPECT_EQ(gpu_shader_release(alone), 0);
    Flush();
    gpu_collect();
}

TEST_F(ResourceTest, TextureSizesLevelsAndPitches)
{
    EXPECT_EQ(gpu_image_size(256, 256, 1, pg::fmt::kDxt1, 0, 0), 43704u);
    const gpu_handle dxt = gpu_texture_create_2d(256, 256, 0, pg::fmt::kDxt1, 0);
    EXPECT_EQ(gpu_texture_levels(dxt), 9u);
    const gpu_handle argb = gpu_texture_create_2d(64, 64, 0, pg::fmt::kA8R8G8B8, 0);
    gpu_locked_level locked;
    ASSERT_TRUE(gpu_texture_lock_level(argb, 0, 2, &locked, 0));
    EXPECT_EQ(locked.pitch, 64u);
    gpu_texture_unlock(argb);
    const gpu_handle dxt5 = gpu_texture_create_2d(64, 64, 1, pg::fmt::kDxt5, 0);
    ASSERT_TRUE(gpu_texture_lock_level(dxt5, 0, 0, &locked, 0));
    EXPECT_EQ(locked.pitch, 256u);
    gpu_texture_unlock(dxt5);
    EXPECT_FALSE(gpu_texture_lock_level(dxt5, 0, 1, &locked, 0));
    EXPECT_EQ(locked.pitch, 0u);
    EXPECT_EQ(locked.data, nullptr);
    EXPECT_FALSE(gpu_texture_lock_level(dxt5, 1, 0, &locked, 0)) << "a 2-D texture has one face";
    gpu_texture_release(dxt);
    gpu_texture_release(argb);
    gpu_texture_release(dxt5);
}

TEST_F(ResourceTest, UploadsReachTheDeviceAndPersistentCopiesKeepEveryLevel)
{
    const gpu_handle t = gpu_texture_create_2d(4, 4, 0, pg::fmt::kA8R8G8B8, GPU_TEX_PERSISTENT);
    std::vector<std::uint32_t> pixels(16);
    for (std::uint32_t i = 0; i < 16; ++i)
        pixels[i] = 0xFF000000u | i;
    const std::uint32_t small[4] = {1, 2, 3, 4};
    const gpu_level_record records[2] = {{16, 64, pixels.data()}, {8, 16, small}};
    gpu_texture_write(t, 0, 1, 0, 2, records);
    Flush();
    gpu_locked_level locked;
    ASSERT_TRUE(gpu_texture_lock_level(t, 0, 1, &locked, pg::kLockReadOnly));
    EXPECT_EQ(std::memcmp(locked.data, small, 16), 0);
    gpu_texture_unlock(t);
    // A direct read of the device object of a texture without a copy.
    const gpu_handle plain = gpu_texture_create_2d(4, 4, 1, pg::fmt::kA8R8G8B8, 0);
    const gpu_level_record one = {16, 64, pixels.data()};
    gpu_texture_write(plain, 0, 1, 0, 1, &one);
    Flush();
    ASSERT_TRUE(gpu_texture_lock_level(plain, 0, 0, &locked, pg::kLockReadOnly));
    EXPECT_EQ(std::memcmp(locked.data, pixels.data(), 64), 0);
    gpu_texture_unlock(plain);
    gpu_texture_release(t);
    gpu_texture_release(plain);
}

TEST_F(ResourceTest, AFailedTextureSamplesMagentaAndSkipsUploads)
{
    Device()->FailCreations(pg::RecordingDevice::Kind::kTexture, true);
    const gpu_handle t = gpu_texture_create_2d(2, 2, 1, pg::fmt::kA8R8G8B8, 0);
    Flush();
    Device()->FailCreations(pg::RecordingDevice::Kind::kTexture, false);
    EXPECT_TRUE(gpu_texture_is_placeholder(t));
    const std::uint32_t white[4] = {~0u, ~0u, ~0u, ~0u};
    const gpu_level_record record = {8, 16, white};
    gpu_texture_write(t, 0, 1, 0, 1, &record);
    Flush();
    pg::BaseTexture* object = gpu_texture_object(t);
    ASSERT_NE(object, nullptr);
    pg::Device* device = gpu_device_acquire();
    pg::LockedRect rect;
    ASSERT_EQ(static_cast<pg::Texture*>(object)->LockRect(0, rect, nullptr, pg::kLockReadOnly), pg::kOk);
    std::uint32_t texel = 0;
    std::memcpy(&texel, rect.bits, 4);
    EXPECT_EQ(texel, 0xFFFF00FFu);
    static_cast<pg::Texture*>(object)->UnlockRect(0);
    gpu_device_release();
    (void)device;
    gpu_texture_release(t); // the reference gpu_texture_object added
    gpu_texture_release(t);
}

TEST_F(ResourceTest, RenderTargetsAndTheirSets)
{
    const std::uint64_t before = gpu_rendertarget_bytes();
    const gpu_handle twoSamples = gpu_rendertarget_create(16, 16, pg::fmt::kA8R8G8B8, 2, nullptr);
    EXPECT_EQ(gpu_rendertarget_bytes() - before, 16u * 16 * 4 * 2);
    const gpu_handle readableDepth = gpu_rendertarget_create(16, 16, GPU_FORMAT_D24R, 0, nullptr);
    const gpu_handle srgb = gpu_rendertarget_create(16, 16, pg::fmt::kA8R8G8B8, 0x20, nullptr);
    Flush();
    const auto log = Log();
    bool plain = false, depthTexture = false;
    for (const std::string& line : log)
    {
        plain = plain || line.rfind("CreateRenderTarget(16,16,21,2,0)", 0) == 0;
        depthTexture = depthTexture || line.rfind("CreateTexture(16,16,1,0x2,75,0)", 0) == 0;
    }
    EXPECT_TRUE(plain) << "two samples make a plain surface";
    EXPECT_TRUE(depthTexture) << "a readable depth target on another vendor is a D24S8 depth texture";
    EXPECT_NE(gpu_rendertarget_surface(twoSamples, 0), nullptr);
    EXPECT_EQ(gpu_rendertarget_texture(twoSamples), nullptr);

    gpu_rt_set set;
    gpu_rtset_init(&set, 16, 16, 7);
    EXPECT_EQ(gpu_rtset_set_color(&set, 0, srgb), 0u);
    EXPECT_EQ(set.srgbFlag, 1);
    EXPECT_EQ(gpu_rtset_set_color(&set, 0, srgb), srgb) << "the same handle changes nothing";
    EXPECT_EQ(gpu_rtset_set_color(&set, 0, gpu_backbuffer_current()), srgb);
    EXPECT_EQ(set.srgbFlag, 0);
    EXPECT_EQ(gpu_rtset_set_color(&set, 1, 0x12345), 0u);
    EXPECT_EQ(set.color[1], 0u) << "other handles are not stored";
    gpu_rtset_set_depth(&set, readableDepth);
    gpu_rtset_clear(&set);
    EXPECT_EQ(set.depth, 0u);
    EXPECT_EQ(gpu_rendertarget_release(srgb), 0) << "the set gave back its references";
    gpu_rendertarget_release(twoSamples);
    gpu_rendertarget_release(readableDepth);
    EXPECT_EQ(gpu_rendertarget_bytes(), before);
}

TEST_F(ResourceTest, AliasTexturesSampleTheirTarget)
{
    const gpu_handle target = gpu_rendertarget_create(8, 8, pg::fmt::kA8R8G8B8, 0, nullptr);
    const gpu_handle alias = gpu_texture_create_from_rendertarget(target, 0xC00);
    Flush();
    pg::BaseTexture* object = gpu_texture_object(alias);
    EXPECT_EQ(object, gpu_rendertarget_texture(target));
    gpu_texture_release(alias);
    gpu_texture_release(alias);
    gpu_rendertarget_release(target);
}
} // namespace

namespace
{
class SaveTest : public gputest::GpuTest
{
};

TEST_F(SaveTest, ATextureSavesAsABitmapTheRightWayUp)
{
    namespace pg = platform::gpu;
    const gpu_handle t = gpu_texture_create_2d(2, 2, 1, pg::fmt::kA8R8G8B8, 0);
    const std::uint32_t texels[4] = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC};
    const gpu_level_record record{8, 16, texels};
    gpu_texture_write(t, 0, 1, 0, 1, &record);
    Flush();
    const std::string path = ::testing::TempDir() + "gpu_save_" + std::to_string(::getpid()) + ".bmp";
    ASSERT_TRUE(gpu_texture_save(path.c_str(), 0, t));
    EXPECT_FALSE(gpu_texture_save(path.c_str(), 0, 0x12347));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    vorta::texlib::BmpTextureReader reader;
    vorta::texlib::TextureSet set;
    ASSERT_EQ(reader.Read(&set, bytes.data(), bytes.size()), 0);
    const vorta::texlib::RawImagePtr image = set.GetImage(0);
    ASSERT_TRUE(image);
    EXPECT_EQ(std::memcmp(image->GetData(), texels, 16), 0) << "row 0 of the texture is the top row";
    gpu_texture_release(t);
}

TEST(TexlibStartTest, StartAndEndAnswerZeroAndBalanceTheCompressionService)
{
    EXPECT_EQ(vorta::texlib::Start(), 0);
    EXPECT_EQ(vorta::texlib::Start(), 0);
    EXPECT_EQ(vorta::texlib::End(), 0);
    EXPECT_EQ(vorta::texlib::End(), 0);
}
} // namespace
