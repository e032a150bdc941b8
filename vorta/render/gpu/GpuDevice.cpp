// The device layer's life: the staged start and its roll-back, the device with its present
// parameters and fall-backs, the display table, loss, reset, display change and the end.
#include <algorithm>

#include "platform/Window.h"
#include "vorta/render/gpu/GpuInternal.h"

namespace vorta
{
namespace gpu
{
namespace
{
const std::uint32_t kInitialShadow[GPU_SHADOW_WORDS] = {
    0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 3, 4, 8, 0, 8, 0, 0xFFFFFFFF, 1, 1, 1, 3, 0, 0, 0xFFFFFFFF, 8, 1, 1, 1, 1,
    0xFFFFFFFF, 0};

pg::PresentParameters ParametersOf(const gpu_display_desc& d, std::uint32_t window, bool fullScreen)
{
    pg::PresentParameters p;
    p.backBufferWidth = d.width;
    p.backBufferHeight = d.height;
    p.backBufferFormat = d.format;
    p.backBufferCount = d.backBufferCount;
    p.multisampleType = d.multisampleType;
    p.multisampleQuality = d.multisampleQuality;
    p.swapEffect = d.swapEffect;
    p.deviceWindow = window;
    p.windowed = !fullScreen;
    p.enableAutoDepthStencil = d.autoDepthStencil != 0;
    p.autoDepthStencilFormat = d.autoDepthStencilFormat;
    p.flags = d.presentFlags;
    p.fullScreenRefreshRate = fullScreen ? 60 : 0; // the descriptor's rate is not used
    p.presentationInterval = d.presentInterval;
    return p;
}

// ---- Stage 2: window list --------------------------------------------------------------------
std::int32_t StartWindows(const gpu_display_part& part)
{
    State& s = S();
    s.multiHead = part.multiHead != 0;
    s.displayCount = s.multiHead ? std::min<std::uint32_t>(std::max(1u, part.displayCount), 8) : 1;
    for (std::uint32_t i = 0; i < s.displayCount; ++i)
        s.windows[i] = part.windows != nullptr ? part.windows[i] : 0;
    s.fullScreen = part.fullScreen != 0 || s.multiHead;
    return 0;
}

// ---- Stage 3: display table --------------------------------------------------------------------
std::int32_t StartDisplays(const gpu_display_part& part)
{
    State& s = S();
    if (part.displays == nullptr)
        return GPU_ERR_MEMORY;
    std::uint32_t backBuffers = 0;
    for (std::uint32_t i = 0; i < s.displayCount; ++i)
        backBuffers += std::max(1u, part.displays[i].backBufferCount);
    s.displays = new (std::nothrow) Display[s.displayCount];
    s.backBufferTable = static_cast<gpu_handle*>(Allocate(sizeof(gpu_handle) * backBuffers, 16));
    if (s.displays == nullptr || s.backBufferTable == nullptr || !StartBackBufferPool(backBuffers))
    {
        delete[] s.displays;
        s.displays = nullptr;
        Free(s.backBufferTable);
        s.backBufferTable = nullptr;
        return GPU_ERR_MEMORY;
    }
    std::uint32_t k = 0;
    for (std::uint32_t i = 0; i < s.displayCount; ++i)
    {
        s.displays[i].desc = part.displays[i];
        for (std::uint32_t b = 0; b < std::max(1u, part.displays[i].backBufferCount); ++b, ++k)
        {
            s.backBufferTable[k] =
                CreateBackBuffer(part.displays[i].width, part.displays[i].height, part.displays[i].format);
            if (s.backBufferTable[k] == 0)
            {
                EndBackBufferPool();
                delete[] s.displays;
                s.displays = nullptr;
                Free(s.backBufferTable);
                s.backBufferTable = nullptr;
                return GPU_ERR_MEMORY;
            }
        }
    }
    return 0;
}

void EndDisplays()
{
    State& s = S();
    EndBackBufferPool();
    delete[] s.displays;
    s.displays = nullptr;
    Free(s.backBufferTable);
    s.backBufferTable = nullptr;
}

// ---- Stage 4: the device -------------------------------------------------------------------------
void BuildPresentParameters()
{
    State& s = S();
    delete[] s.presentParameters;
    s.presentCount = s.multiHead ? s.displayCount : 1;
    s.presentParameters = new pg::PresentParameters[s.presentCount];
    for (std::uint32_t i = 0; i < s.presentCount; ++i)
        s.presentParameters[i] = ParametersOf(s.displays[i].desc, s.windows[i], s.fullScreen);
}

void ApplyDefaultSamplers(pg::Device* d)
{
    const std::uint32_t kDefaults[13] = {3, 3, 3, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0};
    for (std::uint32_t sampler = 0; sampler < 16; ++sampler)
        for (std::uint32_t state = 1; state <= 13; ++state)
            d->SetSamplerState(sampler, state, kDefaults[state - 1]);
}

std::int32_t StartDevice()
{
    State& s = S();
    BuildPresentParameters();
    std::uint32_t extra = 0;
    if (s.multiHead && s.displayCount > 1)
        extra |= pg::kCreateAdapterGroupDevice;
    if (s.config.fpuPreserve != 0)
        extra |= pg::kCreateFpuPreserve;
    pg::Device* device = nullptr;
    const std::uint32_t window = s.windows[0];
    if (pg::CreateDevice(s.config.adapter, pg::kDeviceHal, window, pg::kCreateHardwareVertexProcessing |
                                                                         pg::kCreateMultithreaded | extra,
                         s.presentParameters, s.presentCount, &device) != pg::kOk &&
        pg::CreateDevice(s.config.adapter, pg::kDeviceHal, window,
                         pg::kCreateSoftwareVertexProcessing | pg::kCreateMultithreaded | extra, s.presentParameters,
                         s.presentCount, &device) != pg::kOk &&
        pg::CreateDevice(s.config.adapter, pg::kDeviceRef, window,
                         pg::kCreateSoftwareVertexProcessing | pg::kCreateMultithreaded | extra, s.presentParameters,
                         s.presentCount, &device) != pg::kOk)
        device = nullptr;
    if (device == nullptr)
    {
        delete[] s.presentParameters;
        s.presentParameters = nullptr;
        return GPU_ERR_DEVICE;
    }
    s.device = device;
    device->MakeCurrent();
    s.caps = device->GetDeviceCaps();
    std::memcpy(s.renderShadow, kInitialShadow, sizeof kInitialShadow);
    SetDefaultRenderStates(device);
    ApplyDefaultSamplers(device);
    if (s.config.querySlotsPresent != 0)
    {
        s.querySlotCount = s.config.querySlotCount;
        s.querySlots = new pg::Query*[std::max(1u, s.querySlotCount)]();
    }
    AttachBackBuffers(device);
    device->ReleaseCurrent();
    StartDeviceLock();
    return 0;
}

void EndDevice()
{
    State& s = S();
    if (s.device == nullptr)
        return;
    OwnDevice();
    DetachBackBuffers();
    for (std::uint32_t i = 0; i < s.querySlotCount; ++i)
        if (s.querySlots[i] != nullptr)
            s.querySlots[i]->Release();
    delete[] s.querySlots;
    s.querySlots = nullptr;
    s.querySlotCount = 0;
    DisownDevice();
    s.device->MakeCurrent();
    pg::DestroyDevice(s.device);
    s.device = nullptr;
    EndDeviceLock();
    delete[] s.presentParameters;
    s.presentParameters = nullptr;
}

using StageStart = std::int32_t (*)();
using StageEnd = void (*)();

struct Stage
{
    StageStart start;
    StageEnd end;
};

std::int32_t S1() { return 0; }
void E1()
{
    S().allocate = nullptr;
    S().free = nullptr;
}
std::int32_t S2() { return StartWindows(S().config.display); }
void E2() { S().displayCount = 0; }
std::int32_t S3() { return StartDisplays(S().config.display); }
std::int32_t S5() { return StartThread(); }
std::uint32_t MemorySlots()
{
    const gpu_config& c = S().config;
    const std::uint64_t n = static_cast<std::uint64_t>(c.commandBufferSlots) + c.vertexBufferSlots +
                            c.indexBufferSlots + 17ull * c.declarationSlots + 2ull * c.shaderSlots + c.textureSlots;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, kMaxSlots));
}
std::int32_t S6() { return StartMemoryPool(MemorySlots()) ? 0 : GPU_ERR_MEMORY; }
std::int32_t S7() { return StartCommandPool(S().config.commandBufferSlots) ? 0 : GPU_ERR_MEMORY; }
std::int32_t S8() { return StartTargetPool(S().config.renderTargetSlots) ? 0 : GPU_ERR_MEMORY; }
std::int32_t S9() { return StartVertexPool(S().config.vertexBufferSlots) ? 0 : GPU_ERR_MEMORY; }
std::int32_t S10() { return StartIndexPool(S().config.indexBufferSlots) ? 0 : GPU_ERR_MEMORY; }
std::int32_t S11() { return StartDeclarationPool(S().config.declarationSlots) ? 0 : GPU_ERR_MEMORY; }
std::int32_t S12() { return StartShaderPool(S().config.shaderSlots) ? 0 : GPU_ERR_MEMORY; }
std::int32_t S13() { return StartTexturePool(S().config.textureSlots) ? 0 : GPU_ERR_MEMORY; }
std::int32_t S14()
{
    const gpu_config& c = S().config;
    const std::uint32_t tracking = c.renderTargetSlots + c.textureSlots + c.shaderSlots + c.declarationSlots +
                                   c.indexBufferSlots + c.vertexBufferSlots;
    return StartEvents(c.eventBufferSize, tracking) ? 0 : GPU_ERR_MEMORY;
}
std::int32_t S15() { return StartFences(); }

const Stage kStages[15] = {
    {&S1, &E1},         {&S2, &E2},   {&S3, &EndDisplays},          {&StartDevice, &EndDevice},
    {&S5, &EndThread},  {&S6, &EndMemoryPool}, {&S7, &EndCommandPool},  {&S8, &EndTargetPool},
    {&S9, &EndVertexPool}, {&S10, &EndIndexPool}, {&S11, &EndDeclarationPool}, {&S12, &EndShaderPool},
    {&S13, &EndTexturePool}, {&S14, &EndEvents}, {&S15, &EndFences}};
std::uint32_t g_started = 0; // stages running

void EndStages()
{
    while (g_started > 0)
        kStages[--g_started].end();
}

void WriteOp(gpu_cmd_writer& w, std::uint16_t op)
{
    gpu_cmd_append(&w, op, 4);
}
} // namespace

void SetDefaultRenderStates(pg::Device* d)
{
    State& s = S();
    d->SetRenderState(pg::rs::kCullMode, pg::kCullCcw);
    s.renderShadow[12] = pg::kCullCcw;
    d->SetRenderState(pg::rs::kColorWriteEnable, 15);
    d->SetRenderState(pg::rs::kColorWriteEnable1, 15);
    d->SetRenderState(pg::rs::kColorWriteEnable2, 15);
    d->SetRenderState(pg::rs::kColorWriteEnable3, 15);
    for (int i = 7; i <= 10; ++i)
        s.renderShadow[i] = 15;
    d->SetRenderState(pg::rs::kSeparateAlphaBlendEnable, 1);
}

void AttachBackBuffers(pg::Device* d)
{
    State& s = S();
    std::uint32_t k = 0;
    SpinGuard guard(s.displayLock);
    for (std::uint32_t i = 0; i < s.displayCount; ++i)
    {
        Display& display = s.displays[i];
        display.swapChain = d->GetSwapChain(s.multiHead ? i : 0);
        const std::uint32_t count = std::max(1u, display.desc.backBufferCount);
        for (std::uint32_t b = 0; b < count; ++b, ++k)
        {
            BackBuffer* e = s.backBuffers.Find(s.backBufferTable[k]);
            if (e != nullptr && display.swapChain != nullptr)
                e->surface = display.swapChain->GetBackBuffer(b);
        }
        display.current = count > 0 ? s.backBufferTable[k - count] : 0;
    }
}

void DetachBackBuffers()
{
    State& s = S();
    SpinGuard guard(s.displayLock);
    for (std::uint32_t i = 0; s.backBuffers.Started() && i < s.backBuffers.capacity; ++i)
    {
        BackBuffer& e = s.backBuffers.entries[i];
        if (e.surface != nullptr)
            e.surface->Release();
        e.surface = nullptr;
    }
    for (std::uint32_t i = 0; i < s.displayCount && s.displays != nullptr; ++i)
    {
        if (s.displays[i].swapChain != nullptr)
            s.displays[i].swapChain->Release();
        s.displays[i].swapChain = nullptr;
    }
}

void RefreshBackBuffers(std::uint32_t only)
{
    State& s = S();
    SpinGuard guard(s.displayLock);
    std::uint32_t k = 0;
    for (std::uint32_t i = 0; i < s.displayCount; ++i)
    {
        Display& display = s.displays[i];
        const std::uint32_t count = std::max(1u, display.desc.backBufferCount);
        if ((only == ~0u || only == i) && display.swapChain != nullptr)
        {
            pg::Surface* back = display.swapChain->GetBackBuffer(0);
            display.current = 0;
            for (std::uint32_t b = 0; b < count; ++b)
            {
                BackBuffer* e = s.backBuffers.Find(s.backBufferTable[k + b]);
                if (e != nullptr && e->surface == back && back != nullptr)
                    display.current = s.backBufferTable[k + b];
            }
            if (back != nullptr)
                back->Release();
        }
        k += count;
    }
}

void MarkLost()
{
    State& s = S();
    s.lost.store(true);
    s.state.store(GPU_STATE_LOST);
    if (s.config.lostCallback != nullptr)
        s.config.lostCallback();
}

std::int32_t RunReset()
{
    State& s = S();
    pg::Device* d = s.device;
    if (d == nullptr)
        return 0;
    // The device thread is idle (nothing is submitted while lost); the reset owns the device.
    OwnDevice();
    DetachBackBuffers();
    for (std::uint32_t i = 0; i < s.querySlotCount; ++i)
        if (s.querySlots[i] != nullptr)
        {
            s.querySlots[i]->Release();
            s.querySlots[i] = nullptr;
        }
    ReleaseFenceQueries();
    PrepareReset(d);
    bool quit = false;
    for (;;)
    {
        platform::window::Message message;
        bool took = false;
        while (platform::window::PeekMessage(message))
        {
            took = true;
            if (message.message == platform::window::kMessageQuit)
            {
                quit = true;
                break;
            }
            platform::window::DispatchMessage(message);
        }
        if (quit)
            break;
        if (!took)
        {
            const pg::Result level = d->TestCooperativeLevel();
            if (level == pg::kOk || level == pg::kDeviceNotReset)
                break;
        }
    }
    if (quit)
    {
        // The quit request stays for the frame loop to see.
        platform::window::PostQuitMessage(0);
        FinishReset(d, false);
        DisownDevice();
        return 0;
    }
    if (d->Reset(s.presentParameters, s.presentCount) != pg::kOk)
    {
        FinishReset(d, false);
        DisownDevice();
        return 0;
    }
    SetDefaultRenderStates(d);
    const std::uint32_t* w = s.renderShadow;
    namespace rs = pg::rs;
    d->SetRenderState(rs::kScissorTestEnable, w[1]);
    d->SetRenderState(rs::kZEnable, w[2]);
    d->SetRenderState(rs::kZWriteEnable, w[3]);
    d->SetRenderState(rs::kAlphaTestEnable, w[4]);
    d->SetRenderState(rs::kStencilEnable, w[5]);
    d->SetRenderState(rs::kTwoSidedStencilMode, w[6]);
    d->SetRenderState(rs::kColorWriteEnable, w[7]);
    d->SetRenderState(rs::kColorWriteEnable1, w[8]);
    d->SetRenderState(rs::kColorWriteEnable2, w[9]);
    d->SetRenderState(rs::kColorWriteEnable3, w[10]);
    d->SetRenderState(rs::kCullMode, w[0] != 0 ? w[12] : pg::kCullNone);
    d->SetRenderState(rs::kZFunc, w[13]);
    d->SetRenderState(rs::kAlphaFunc, w[14]);
    d->SetRenderState(rs::kAlphaRef, w[15]);
    d->SetRenderState(rs::kStencilFunc, w[16]);
    d->SetRenderState(rs::kStencilRef, w[17]);
    d->SetRenderState(rs::kStencilMask, w[18]);
    d->SetRenderState(rs::kStencilFail, w[19]);
    d->SetRenderState(rs::kStencilZFail, w[20]);
    d->SetRenderState(rs::kStencilPass, w[21]);
    d->SetRenderState(rs::kClipPlaneEnable, w[11]);
    d->SetRenderState(rs::kFillMode, w[22]);
    d->SetRenderState(rs::kSlopeScaleDepthBias, w[23]);
    d->SetRenderState(rs::kDepthBias, w[24]);
    d->SetRenderState(rs::kBlendFactor, w[25]);
    d->SetRenderState(rs::kCcwStencilFunc, w[26]);
    d->SetRenderState(rs::kCcwStencilFail, w[27]);
    d->SetRenderState(rs::kCcwStencilZFail, w[28]);
    d->SetRenderState(rs::kCcwStencilPass, w[29]);
    d->SetRenderState(rs::kMultisampleAntialias, w[30]);
    d->SetRenderState(rs::kMultisampleMask, w[31]);
    d->SetRenderState(rs::kSrgbWriteEnable, w[32]);
    AttachBackBuffers(d);
    FinishReset(d, true);
    s.lost.store(false);
    s.state.store(GPU_STATE_RUNNING);
    DisownDevice();
    CreateFenceQueries();
    if (s.config.resetCallback != nullptr)
        s.config.resetCallback();
    return 1;
}
} // namespace gpu
} // namespace vorta

using namespace vorta::gpu;

std::int32_t gpu_initialize(const gpu_config* config)
{
    State& s = S();
    s.state.store(GPU_STATE_STOPPED);
    s.failedStage = 0;
    if (config == nullptr)
        return GPU_ERR_CONFIG;
    if (g_started != 0)
        return GPU_ERR_CONFIG;
    s.config = *config;
    s.allocate = config->allocate;
    s.free = config->free;
    s.lost.store(false);
    s.serial.store(0);
    for (std::uint32_t i = 0; i < 15; ++i)
    {
        std::int32_t r = i + 1 == s.failStage ? GPU_ERR_MEMORY : kStages[i].start();
        if (r != 0)
        {
            s.failedStage = i + 1;
            s.failStage = 0;
            EndStages();
            s.state.store(GPU_STATE_STOPPED);
            return r;
        }
        g_started = i + 1;
    }
    s.failStage = 0;
    s.state.store(GPU_STATE_RUNNING);
    return 0;
}

void gpu_terminate()
{
    State& s = S();
    if (g_started == 0)
        return;
    if (g_started == 15)
    {
        gpu_wait_idle();
        const gpu_handle last = gpu_cmdbuf_create(1024);
        if (last != 0)
        {
            gpu_cmd_writer writer;
            gpu_cmdwriter_clear(&writer);
            gpu_cmdwriter_open(&writer, last);
            WriteOp(writer, GPU_OP_END);
            gpu_cmdwriter_close(&writer);
            gpu_submit(last);
            gpu_wait_idle();
            gpu_cmdbuf_release(last);
        }
        if (!s.lost.load())
            gpu_collect();
    }
    EndStages();
    s.state.store(GPU_STATE_STOPPED);
    s.lost.store(false);
}

std::int32_t gpu_change_display(const gpu_display_part* display)
{
    State& s = S();
    if (display == nullptr || display->displays == nullptr || g_started < 15)
        return 0;
    gpu_wait_idle();
    if (gpu_device_acquire() == nullptr)
        return 0;
    DetachBackBuffers();
    EndDisplays();
    StartWindows(*display);
    if (StartDisplays(*display) != 0)
    {
        gpu_device_release();
        return 0;
    }
    s.config.display = *display;
    s.presentParameters[0] = ParametersOf(s.displays[0].desc, s.windows[0], s.fullScreen);
    MarkLost();
    gpu_device_release();
    return RunReset();
}

std::uint32_t gpu_get_state()
{
    return S().state.load();
}

std::uint32_t gpu_display_width()
{
    State& s = S();
    return s.displays != nullptr && s.displayCount > 0 ? s.displays[0].desc.width : 0;
}

std::uint32_t gpu_display_height()
{
    State& s = S();
    return s.displays != nullptr && s.displayCount > 0 ? s.displays[0].desc.height : 0;
}

gpu_handle gpu_backbuffer_current()
{
    State& s = S();
    SpinGuard guard(s.displayLock);
    return s.displays != nullptr && s.displayCount > 0 ? s.displays[0].current : 0;
}

std::uint32_t gpu_failed_stage()
{
    return S().failedStage;
}

void gpu_fail_stage_for_test(std::uint32_t stage)
{
    S().failStage = stage;
}

bool gpu_query_slot_set(std::uint32_t slot, platform::gpu::Query* query)
{
    State& s = S();
    if (slot >= s.querySlotCount)
        return false;
    if (s.querySlots[slot] != nullptr)
        s.querySlots[slot]->Release();
    s.querySlots[slot] = query;
    if (query != nullptr)
        query->AddRef();
    return true;
}
