#pragma once
// The renderer library: the one installed renderer, three ordered library locks, the render drivers
// and the frame calls. The frame loop drives it from the main thread: Startup once, then per drawn
// frame BeginFrame, UpdateFrame (1/60 s) and EndFrame, and Shutdown at the end.
//
// Library locks 0, 1 and 2 (frame span, update step, rendering step) are taken in ascending order: a
// per-thread mask refuses a lock while a higher one is held.
#include "vorta/rs/Environment.h"
#include "vorta/rs/RenderContext.h"
#include "vorta/rs/RenderEntity.h"
#include "vorta/system/Result.h"

#include <cstdint>
#include <vector>

namespace vorta
{
namespace rs
{
class LightManager;
class Material;
class VisibilitySet;

// A source of render commands for the contexts; the render driver is the one implementation.
class Driver
{
public:
    virtual ~Driver() = default;
    virtual Result Start() = 0;
    virtual void Stop() = 0;
    // Deletes the driver object.
    virtual void Delete() = 0;
    virtual bool IsReady() { return true; }
    virtual bool HasPendingWork() { return true; }
    virtual void OnBeginFrame() {}
    virtual void OnUpdate(float step) = 0;
    virtual void OnEndFrame() {}
};

using ScreenShotCallback = void (*)(void* user, const void* pixels, std::uint32_t width, std::uint32_t height);

// The abstract renderer; the graphics back end implements it. It owns the render contexts, sorted by
// their order, the visibility set and the environment settings.
class Renderer : public RenderAllocated
{
public:
    // Installs the back end's plug-in file reader when none is installed.
    Renderer();
    // Deletes the installed plug-in file reader and releases every context.
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // 0x8000005 for null; 0x8000002 when one is installed or the library is started.
    static Result SetInstance(Renderer* renderer);
    static Renderer* GetInstance();

    virtual Result Initialize() = 0;
    virtual Result Finalize() = 0;
    // Deletes the renderer with heap 1 current.
    virtual void Delete();
    virtual void OnStatusChanged() {}
    virtual void SetVideoMode(std::int32_t mode) = 0;
    virtual std::int32_t GetVideoMode() = 0;
    // 1 ready, -1 not ready.
    virtual std::int32_t IsReady() = 0;
    virtual void UpdateLoading() = 0;
    virtual Result BeginFrame() = 0;
    // Runs every render context once; back ends call RunContexts for the steps every context takes.
    virtual void RenderContexts() = 0;
    virtual void EndFrame() = 0;
    virtual void FlushDeferred() = 0;
    virtual std::uint64_t GetUsedVideoMemory() = 0;
    virtual Result SetScreenSize(std::uint32_t width, std::uint32_t height, bool fullScreen) = 0;
    virtual void GetScreenSize(std::uint32_t& width, std::uint32_t& height) = 0;
    virtual bool IsFullScreen() = 0;
    virtual zeb::SharedPtr<Material> GetDefaultMaterial() = 0;
    virtual LightManager* GetLightManager() = 0;
    virtual void RequestScreenShot(ScreenShotCallback callback, void* user) = 0;

    // What the API-neutral layer asks of the device: the primitive miscellaneous caps
    // (D3DPMISCCAPS_*), read by Env::SetMode.
    virtual std::uint32_t GetPrimitiveMiscCaps() { return 0; }
    // The renderer configuration's feature switch, read by Accessor::SetFeatureSwitch.
    virtual bool IsFeatureEnabled() { return false; }

    // Null for a width or height of 0 or when the context cannot be created. 0x80000000 means the
    // screen size, 0x80000001 half of it and 0x80000002 a quarter (at least 1). A new context goes
    // before older contexts of equal order; the list holds its reference.
    RenderContext* CreateRenderContext(const char* name, std::uint32_t width, std::uint32_t height,
                                       std::uint32_t order);
    // A context not in the list is ignored.
    void RemoveRenderContext(RenderContext* context);
    void SetEnvMode(std::int32_t mode) { m_env.SetMode(mode); }
    Env& GetEnv() { return m_env; }
    VisibilitySet* GetVisibilitySet() { return m_visibility; }
    const std::vector<zeb::SharedPtr<RenderContext>>& GetContexts() const { return m_contexts; }
    std::int32_t GetBackEndState() const { return m_backEndState; }
    void SetBackEndState(std::int32_t state) { m_backEndState = state; }

protected:
    // The steps every back end runs for its contexts once per frame under library lock 2: each
    // context not ready runs its Setup, then each Prepare; then for each context the parameter mapper
    // is reset and the context runs its jobs, its passes and its late jobs.
    void RunContexts();
    // The back end's parameter mapper, reset before each context runs.
    virtual void ResetParameterMapper() {}

private:
    std::int32_t m_backEndState = 0;
    std::vector<zeb::SharedPtr<RenderContext>> m_contexts;
    VisibilitySet* m_visibility = nullptr;
    Env m_env;
};

// Library calls.
// 0x8000005 for null; 0x8000002 when started; 0x8000001 when the map cannot be made; 0x8000007 when
// the key is present.
Result AddDriver(std::uint32_t key, Driver* driver);
Result Startup();
Result Shutdown();
Result BeginFrame();
void UpdateFrame(float step);
void EndFrame();
bool IsReady();
bool HasPendingWork();
bool IsStarted();
std::uint64_t GetFrameCount();

// 0x8000005 for an index of 3 or more and for a lock-order violation (nothing taken); 0x8000006
// when the lock does not exist.
Result LockRenderer(std::uint32_t index);
Result UnlockRenderer(std::uint32_t index);
// The calling thread's lock mask: bit i while it holds library lock i.
std::uint32_t GetRendererLockMask();

class RendererLockGuard
{
public:
    explicit RendererLockGuard(std::uint32_t index) : m_index(index) {}
    ~RendererLockGuard() { UnlockRenderer(m_index); }
    RendererLockGuard(const RendererLockGuard&) = delete;
    RendererLockGuard& operator=(const RendererLockGuard&) = delete;

private:
    std::uint32_t m_index;
};

// Registers the API-neutral render-entity classes in their fixed order (ids 1 to 54).
void RegisterTypes();
// The two base records: "RenderEntity" (no parent) and "RenderPlugin" (parent "RenderEntity").
void RegisterRenderEntityType();
void RegisterRenderPluginType();
} // namespace rs
} // namespace vorta
