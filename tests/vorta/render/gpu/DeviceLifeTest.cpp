// Start, loss and reset, display change, the device thread, submission and fences.
#include <atomic>
#include <thread>

#include "GpuFixture.h"
#include "platform/Window.h"

namespace
{
using namespace gputest;
namespace pg = platform::gpu;

std::atomic<int> g_lost{0};
std::atomic<int> g_reset{0};

class DeviceLifeTest : public GpuTest
{
protected:
    void Adjust(gpu_config& c) override
    {
        c.lostCallback = [] { ++g_lost; };
        c.resetCallback = [] { ++g_reset; };
        c.fencesEnabled = 1;
        c.fenceSlots = 4;
        c.commandBufferSlots = 32;
    }
    void LoseDevice()
    {
        Device()->SimulateDeviceLoss();
        Run([](gpu_cmd_writer& w) { Put(gpu_cmd_append(&w, GPU_OP_PRESENT, 16), 4, -1); });
    }
};

TEST_F(DeviceLifeTest, ResetRestoresTheShadowedStatesAndLeavesTheOthersAtTheirDefaults)
{
    Run([](gpu_cmd_writer& w) {
        Put(gpu_cmd_append(&w, GPU_OP_SET_DEPTH_FUNC, 8), 4, 7u);
        Put(gpu_cmd_append(&w, GPU_OP_SET_BLENDING, 8), 4, 1u);
        Put(gpu_cmd_append(&w, GPU_OP_SET_SWITCH, 8), 4, 1u); // culling on
    });
    const int lostBefore = g_lost.load();
    LoseDevice();
    EXPECT_EQ(gpu_get_state(), static_cast<std::uint32_t>(GPU_STATE_LOST));
    EXPECT_EQ(g_lost.load(), lostBefore + 1);
    EXPECT_EQ(gpu_device_acquire(), nullptr);
    gpu_wait_idle(); // returns at once while lost

    const int resetBefore = g_reset.load();
    gpu_submit(0); // runs the reset (auto-reset is on)
    ASSERT_EQ(gpu_get_state(), static_cast<std::uint32_t>(GPU_STATE_RUNNING));
    EXPECT_EQ(g_reset.load(), resetBefore + 1);
    pg::RecordingDevice* d = Device();
    EXPECT_EQ(d->GetRenderStateValue(pg::rs::kZFunc), 7u);
    EXPECT_EQ(d->GetRenderStateValue(pg::rs::kAlphaBlendEnable), 0u) << "not shadowed: back at the device default";
    EXPECT_EQ(d->GetRenderStateValue(pg::rs::kCullMode), 3u);
    EXPECT_EQ(d->GetRenderStateValue(pg::rs::kColorWriteEnable), 15u);
    EXPECT_NE(gpu_backbuffer_current(), 0u);
    EXPECT_NE(gpu_backbuffer_surface(gpu_backbuffer_current()), nullptr);
}

TEST_F(DeviceLifeTest, DynamicBuffersAndTargetsAreRebuiltAfterAReset)
{
    const gpu_handle vb = gpu_vertexbuffer_create(16, 6, nullptr);
    auto* data = static_cast<std::uint8_t*>(gpu_vertexbuffer_map(vb, 0, 0, 0));
    for (int i = 0; i < 16; ++i)
        data[i] = static_cast<std::uint8_t>(i + 1);
    gpu_vertexbuffer_unmap(vb);
    const gpu_handle target = gpu_rendertarget_create(8, 8, pg::fmt::kA8R8G8B8, 0, nullptr);
    const gpu_handle alias = gpu_texture_create_from_rendertarget(target, 0);
    const gpu_handle stat = gpu_vertexbuffer_create(16, 0, nullptr);
    Flush();
    Log();
    LoseDevice();
    gpu_submit(0);
    ASSERT_EQ(gpu_get_state(), static_cast<std::uint32_t>(GPU_STATE_RUNNING));
    int buffers = 0, targets = 0, uploads = 0;
    for (const std::string& line : Log())
    {
        buffers += line.rfind("CreateVertexBuffer(16,0x208,0,0)", 0) == 0;
        targets += line.rfind("CreateTexture(8,8,1,0x1,21,0)", 0) == 0;
        uploads += line.rfind("Lock(vb", 0) == 0;
    }
    EXPECT_EQ(buffers, 1) << "only the dynamic buffer is re-created";
    EXPECT_EQ(targets, 1);
    EXPECT_EQ(uploads, 1);
    // The alias follows the new target texture.
    pg::BaseTexture* object = gpu_texture_object(alias);
    EXPECT_EQ(object, gpu_rendertarget_texture(target));
    gpu_texture_release(alias);
    gpu_texture_release(alias);
    gpu_rendertarget_release(target);
    gpu_vertexbuffer_release(vb);
    gpu_vertexbuffer_release(stat);
}

TEST_F(DeviceLifeTest, AFailedResetKeepsTheDeviceLostAndTheNextSubmitTriesAgain)
{
    const gpu_handle target = gpu_rendertarget_create(8, 8, pg::fmt::kA8R8G8B8, 0, nullptr);
    Flush();
    pg::RecordingDevice* d = Device();
    d->SetResetResult(pg::kDeviceLost);
    LoseDevice();
    gpu_submit(0);
    EXPECT_EQ(gpu_get_state(), static_cast<std::uint32_t>(GPU_STATE_LOST));
    EXPECT_EQ(gpu_rendertarget_surface(target, 0), nullptr) << "released for the reset";
    d->SetResetResult(pg::kOk);
    gpu_submit(0);
    EXPECT_EQ(gpu_get_state(), static_cast<std::uint32_t>(GPU_STATE_RUNNING));
    EXPECT_NE(gpu_rendertarget_surface(target, 0), nullptr) << "the tracking records posted it again";
    gpu_rendertarget_release(target);
}

TEST_F(DeviceLifeTest, AQuitMessageDuringTheResetAbandonsIt)
{
    LoseDevice();
    platform::window::PostQuitMessage(0);
    gpu_submit(0);
    EXPECT_EQ(gpu_get_state(), static_cast<std::uint32_t>(GPU_STATE_LOST));
    // The quit request is handed on to the frame loop.
    platform::window::Message message;
    bool sawQuit = false;
    while (platform::window::PeekMessage(message))
        sawQuit = sawQuit || message.message == platform::window::kMessageQuit;
    EXPECT_TRUE(sawQuit);
    gpu_submit(0);
    EXPECT_EQ(gpu_get_state(), static_cast<std::uint32_t>(GPU_STATE_RUNNING));
}

TEST_F(DeviceLifeTest, NestedAcquireOnTheOwningThread)
{
    pg::Device* a = gpu_device_acquire();
    pg::Device* b = gpu_device_acquire();
    EXPECT_EQ(a, b);
    gpu_device_release();
    std::atomic<bool> got{false};
    std::thread other([&] {
        gpu_device_acquire();
        got = true;
        gpu_device_release();
    });
    // The other thread cannot have the device while one level is still held.
    for (int i = 0; i < 50; ++i)
        std::this_thread::yield();
    EXPECT_FALSE(got.load());
    gpu_device_release();
    other.join();
    EXPECT_TRUE(got.load());
}

TEST_F(DeviceLifeTest, SubmittingManyBuffersBlocksOnlyUntilTheThreadTakesOne)
{
    std::vector<gpu_handle> buffers;
    for (int i = 0; i < 20; ++i)
    {
        const gpu_handle b = gpu_cmdbuf_create(64);
        gpu_cmd_writer w;
        gpu_cmdwriter_clear(&w);
        gpu_cmdwriter_open(&w, b);
        gpu_cmd_append(&w, GPU_OP_BEGIN_SCENE, 4);
        gpu_cmd_append(&w, GPU_OP_END, 4);
        gpu_cmdwriter_close(&w);
        buffers.push_back(b);
    }
    for (gpu_handle b : buffers)
        EXPECT_EQ(gpu_submit(b), 0);
    gpu_wait_idle();
    int scenes = 0;
    for (const std::string& line : Log())
        scenes += line == "BeginScene()";
    EXPECT_EQ(scenes, 20);
    for (gpu_handle b : buffers)
        EXPECT_EQ(gpu_cmdbuf_release(b), 0) << "the submit reference was dropped after execution";
}

TEST_F(DeviceLifeTest, FencesCompleteAndAPendingOneIsNotIssuedTwice)
{
    EXPECT_EQ(gpu_fence_completion_time(0), 0u);
    Run([](gpu_cmd_writer& w) {
        Put(gpu_cmd_append(&w, GPU_OP_FENCE, 8), 4, 0u);
        Put(gpu_cmd_append(&w, GPU_OP_FENCE, 8), 4, 0u);
        Put(gpu_cmd_append(&w, GPU_OP_FENCE, 8), 4, 4u); // equal to the slot count: nothing
    });
    while (gpu_fence_completion_time(0) == 0)
        std::this_thread::yield();
    int issues = 0;
    for (const std::string& line : Log())
        issues += line.rfind("Issue(q", 0) == 0;
    EXPECT_EQ(issues, 1);
}

class DisplayTest : public GpuTest
{
protected:
    void Adjust(gpu_config& c) override
    {
        displays[0] = display;
        displays[1] = display;
        displays[0].refreshRate = 75;
        c.display.displayCount = 2;
        c.display.displays = displays;
        c.display.fullScreen = 1;
    }
    gpu_display_desc displays[2];
};

TEST_F(DisplayTest, WithoutMultiHeadOneDisplayIsUsedAndFullScreenRunsAt60)
{
    pg::Device* d = gpu_device_acquire();
    EXPECT_EQ(d->GetNumberOfSwapChains(), 1u);
    pg::SwapChain* chain = d->GetSwapChain(0);
    EXPECT_EQ(chain->GetPresentParameters().fullScreenRefreshRate, 60u);
    EXPECT_FALSE(chain->GetPresentParameters().windowed);
    chain->Release();
    gpu_device_release();

    gpu_display_desc bigger = display;
    bigger.width = 128;
    bigger.height = 96;
    gpu_display_part part;
    part.displayCount = 1;
    part.displays = &bigger;
    const gpu_handle before = gpu_backbuffer_current();
    EXPECT_EQ(gpu_change_display(&part), 1);
    EXPECT_EQ(gpu_display_width(), 128u);
    EXPECT_EQ(gpu_display_height(), 96u);
    EXPECT_NE(gpu_backbuffer_current(), before) << "back-buffer targets are made anew";
    EXPECT_EQ(gpu_backbuffer_surface(gpu_backbuffer_current())->GetDesc().width, 128u);
}

TEST(DeviceStartTest, AFailingStageEndsTheStartedOnesAndReturnsItsCode)
{
    platform::gpu::SetBackend(platform::gpu::Backend::kRecording);
    gpu_display_desc display;
    gpu_config c = SmallConfig(&display);
    gpu_fail_stage_for_test(10);
    EXPECT_EQ(gpu_initialize(&c), GPU_ERR_MEMORY);
    EXPECT_EQ(gpu_failed_stage(), 10u);
    EXPECT_EQ(gpu_get_state(), static_cast<std::uint32_t>(GPU_STATE_STOPPED));
    EXPECT_EQ(gpu_vertexbuffer_create(4, 0, nullptr), 0u) << "the pools are ended";
    // And the layer starts cleanly afterwards.
    ASSERT_EQ(gpu_initialize(&c), 0);
    EXPECT_NE(gpu_vertexbuffer_create(4, 0, nullptr), 0u);
    gpu_terminate();
    EXPECT_EQ(gpu_initialize(nullptr), GPU_ERR_CONFIG);
}
} // namespace
