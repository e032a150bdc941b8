#include "main/seam/Renderer.h"

#include "main/spine/Notice.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace renderer
{
namespace
{
std::atomic<bool> g_noticed{false};
std::atomic<bool> g_shaderPackLoaded{false};
std::atomic<std::int32_t> g_frameInterval{1};

// The null display's refresh: presents land on its vertical blanks.
constexpr std::chrono::nanoseconds kRefreshPeriod{16'666'667};
// Only the main thread presents.
std::chrono::steady_clock::time_point g_nextBlank{};

void Notice()
{
    main::NoticeOnce(g_noticed, "render", "the renderer is not built yet; frames are not drawn");
}
} // namespace

void CreateRenderDriver(const RenderDriverSettings&)
{
    Notice();
}

std::uint32_t SetPluginFloatParameter(std::int32_t, const char*, const char*, float)
{
    return kResultNoParameter;
}

bool StartRenderSystem(const RendererSettings&)
{
    Notice();
    return false;
}

void EndRenderSystem() {}

std::int32_t BeginFrame()
{
    Notice();
    return 0;
}

void Advance(float) {}
void EndFrameAndPresent()
{
    const auto now = std::chrono::steady_clock::now();
    const auto step = kRefreshPeriod * g_frameInterval.load(std::memory_order_relaxed);
    // A frame that missed its blank takes the next one from now rather than catching up.
    if (g_nextBlank < now)
        g_nextBlank = now;
    g_nextBlank += step;
    std::this_thread::sleep_until(g_nextBlank);
}

void SetFrameInterval(std::int32_t interval)
{
    g_frameInterval.store(interval < 1 ? 1 : (interval > 4 ? 4 : interval), std::memory_order_relaxed);
}

bool HasPendingWork()
{
    return false;
}

bool IsReady()
{
    return true;
}

bool LoadResource(std::int32_t, const void* data, std::uint64_t size)
{
    return data != nullptr && size != 0;
}

bool NeedsShaderPack()
{
    return false;
}

void MarkShaderPackLoaded()
{
    g_shaderPackLoaded.store(true, std::memory_order_release);
}

bool IsShaderPackLoaded()
{
    return g_shaderPackLoaded.load(std::memory_order_acquire);
}

void CreateResidentDrawResources() {}
void UpdateResidentDrawResources() {}
void DestroyResidentDrawResources() {}
void DrawStartupStep(std::int32_t) {}
void DrawEndStep(std::int32_t) {}
} // namespace renderer
