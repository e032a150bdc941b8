#include "main/seam/Renderer.h"

#include "main/spine/Notice.h"

#include <atomic>

namespace renderer
{
namespace
{
std::atomic<bool> g_noticed{false};
std::atomic<bool> g_shaderPackLoaded{false};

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
    return kResultNoRenderer;
}

void Advance(float) {}
void EndFrameAndPresent() {}
void SetFrameInterval(std::int32_t) {}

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
