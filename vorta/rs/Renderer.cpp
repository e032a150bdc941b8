#include "vorta/rs/Renderer.h"

#include "vorta/rs/FileFactory.h"
#include "vorta/rs/NamedTextures.h"
#include "vorta/rs/PluginFileReader.h"
#include "vorta/rs/ResourceManager.h"
#include "vorta/rs/seam/VisibilitySet.h"
#include "vorta/texlib/Texlib.h"
#include "zeb/kernel/thread/Thread.h"

#include <map>
#include <vector>

namespace vorta
{
namespace rs
{
namespace
{
constexpr std::uint32_t kLockCount = 3;

struct Library
{
    Renderer* renderer = nullptr;
    CriticalSection* locks[kLockCount] = {};
    std::map<std::uint32_t, Driver*>* drivers = nullptr;
    bool started = false;
    std::uint64_t frames = 0;
};

Library g_library;
thread_local std::uint32_t t_lockMask = 0;

template <class Call> void ForEachDriver(Call call)
{
    if (g_library.drivers == nullptr)
        return;
    for (auto& [key, driver] : *g_library.drivers)
        call(*driver);
}
} // namespace

// ---- Renderer -------------------------------------------------------------------------------------

Renderer::Renderer()
{
    m_visibility = new VisibilitySet();
    if (GetPluginFileReader() == nullptr)
        SetPluginFileReader(Dx9PluginFileReader::Create());
}

Renderer::~Renderer()
{
    DeleteRender(m_visibility);
    m_visibility = nullptr;
    if (PluginFileReader* reader = GetPluginFileReader())
    {
        SetPluginFileReader(nullptr);
        heap::ScopedHeap scope(heap::kDefaultHeap);
        delete reader;
    }
    m_contexts.clear();
}

Result Renderer::SetInstance(Renderer* renderer)
{
    if (renderer == nullptr)
        return result::kRenderInvalidArgument;
    if (g_library.renderer != nullptr || g_library.started)
        return result::kRenderWrongState;
    g_library.renderer = renderer;
    return result::kOk;
}

Renderer* Renderer::GetInstance()
{
    return g_library.renderer;
}

void Renderer::Delete()
{
    DeleteRender(this);
}

RenderContext* Renderer::CreateRenderContext(const char* name, std::uint32_t width, std::uint32_t height,
                                             std::uint32_t order)
{
    if (width == 0 || height == 0)
        return nullptr;
    std::uint32_t screenWidth = 0;
    std::uint32_t screenHeight = 0;
    GetScreenSize(screenWidth, screenHeight);
    auto resolve = [](std::uint32_t value, std::uint32_t screen) -> std::uint32_t
    {
        switch (value)
        {
        case 0x80000000u:
            return screen;
        case 0x80000001u:
            return screen / 2 < 1 ? 1 : screen / 2;
        case 0x80000002u:
            return screen / 4 < 1 ? 1 : screen / 4;
        default:
            return value;
        }
    };
    zeb::SharedPtr<RenderContext> context =
        RenderContext::Create(name, resolve(width, screenWidth), resolve(height, screenHeight), order);
    if (!context)
        return nullptr;
    auto at = m_contexts.begin();
    while (at != m_contexts.end() && (*at)->GetOrder() < order)
        ++at;
    m_contexts.insert(at, context);
    return context.Get();
}

void Renderer::RemoveRenderContext(RenderContext* context)
{
    for (auto it = m_contexts.begin(); it != m_contexts.end(); ++it)
    {
        if (it->Get() == context)
        {
            m_contexts.erase(it);
            return;
        }
    }
}

void Renderer::RunContexts()
{
    // The list is held for the run: a job may remove a context from the list meanwhile.
    const std::vector<zeb::SharedPtr<RenderContext>> contexts = m_contexts;
    for (const zeb::SharedPtr<RenderContext>& context : contexts)
    {
        if (context->GetLoadState() != LoadState::Ready)
            context->Setup();
        context->Prepare();
    }
    for (const zeb::SharedPtr<RenderContext>& context : contexts)
    {
        ResetParameterMapper();
        context->RunJobs();
        context->DrawPasses();
        context->RunLateJobs();
    }
}

// ---- Library --------------------------------------------------------------------------------------

Result AddDriver(std::uint32_t key, Driver* driver)
{
    if (driver == nullptr)
        return result::kRenderInvalidArgument;
    if (g_library.started)
        return result::kRenderWrongState;
    if (g_library.drivers == nullptr)
    {
        g_library.drivers = new (std::nothrow) std::map<std::uint32_t, Driver*>();
        if (g_library.drivers == nullptr)
            return result::kRenderStartFailed;
    }
    if (!g_library.drivers->emplace(key, driver).second)
        return result::kRenderDriverKeyPresent;
    return result::kOk;
}

std::uint32_t GetRendererLockMask()
{
    return t_lockMask;
}

Result LockRenderer(std::uint32_t index)
{
    if (index >= kLockCount)
        return result::kRenderInvalidArgument;
    CriticalSection* lock = g_library.locks[index];
    if (lock == nullptr)
        return result::kRenderDependencyFailed;
    // A lock with a higher index held: taking this one now could deadlock against the main thread.
    if ((t_lockMask >> (index + 1)) != 0)
        return result::kRenderInvalidArgument;
    t_lockMask |= 1u << index;
    return lock->Lock();
}

Result UnlockRenderer(std::uint32_t index)
{
    if (index >= kLockCount)
        return result::kRenderInvalidArgument;
    CriticalSection* lock = g_library.locks[index];
    if (lock == nullptr)
        return result::kRenderDependencyFailed;
    t_lockMask &= ~(1u << index);
    return lock->Unlock();
}

Result Startup()
{
    if (g_library.started)
        return result::kRenderWrongState;
    EnsureFileFactory();
    Renderer* renderer = g_library.renderer;
    if (renderer == nullptr)
        return result::kRenderInvalidArgument;
    for (CriticalSection*& lock : g_library.locks)
    {
        if (lock == nullptr)
            lock = new (AllocateRender(sizeof(CriticalSection))) CriticalSection();
    }
    texlib::Start();
    registry::Initialize();
    RenderEntityType::CreateTypeRegistry();
    RegisterTypes();
    ResourceManager::Create();
    // A failed start undoes what it started, so that a later start begins from nothing.
    auto endServices = []
    {
        ResourceManager::Destroy();
        RenderEntityType::DestroyTypeRegistry();
        registry::Finalize();
        texlib::End();
    };
    if (renderer->Initialize() != result::kOk)
    {
        endServices();
        return result::kRenderStartFailed;
    }
    CreateSystemTextures();
    std::vector<Driver*> running;
    bool failed = false;
    ForEachDriver(
        [&](Driver& driver)
        {
            if (failed)
                return;
            if (driver.Start() == result::kOk)
                running.push_back(&driver);
            else
                failed = true;
        });
    if (failed)
    {
        for (Driver* driver : running)
            driver->Stop();
        DestroyNamedTextures();
        if (ResourceManager* manager = ResourceManager::GetInstance())
            manager->ProcessReleases();
        renderer->Finalize();
        endServices();
        return result::kRenderStartFailed;
    }
    g_library.started = true;
    return result::kOk;
}

Result Shutdown()
{
    if (!g_library.started)
        return result::kRenderNotCreated;
    {
        zeb::ErrorCode ignored;
        zeb::Thread::Sleep(ignored, 1);
    }
    while (ResourceManager::GetInstance() != nullptr && ResourceManager::GetInstance()->IsBusy())
    {
        if (BeginFrame() == result::kOk)
            UpdateFrame(1.0f / 60.0f);
        EndFrame();
    }
    ForEachDriver(
        [](Driver& driver)
        {
            driver.Stop();
            driver.Delete();
        });
    if (g_library.drivers != nullptr)
        g_library.drivers->clear();
    DestroyNamedTextures();
    if (ResourceManager* manager = ResourceManager::GetInstance())
        manager->ProcessReleases();
    if (Renderer* renderer = g_library.renderer)
    {
        renderer->Finalize();
        g_library.renderer = nullptr;
        renderer->Delete();
    }
    ResourceManager::Destroy();
    RenderEntityType::DestroyTypeRegistry();
    for (CriticalSection*& lock : g_library.locks)
    {
        if (lock != nullptr)
        {
            lock->~CriticalSection();
            FreeRender(lock);
            lock = nullptr;
        }
    }
    ReleaseFileFactory();
    registry::Finalize();
    texlib::End();
    delete g_library.drivers;
    g_library.drivers = nullptr;
    g_library.started = false;
    return result::kOk;
}

Result BeginFrame()
{
    if (!g_library.started)
        return result::kRenderNotCreated;
    ForEachDriver([](Driver& driver) { driver.OnBeginFrame(); });
    if (const Result r = g_library.renderer->BeginFrame(); r != result::kOk)
        return r;
    if ((t_lockMask & ~1u) == 0 && g_library.locks[0] != nullptr)
    {
        t_lockMask |= 1u;
        g_library.locks[0]->Lock();
    }
    return result::kOk;
}

void UpdateFrame(float step)
{
    if (LockRenderer(1) != result::kOk)
        return;
    RendererLockGuard guard(1);
    if (!g_library.started || g_library.drivers == nullptr)
        return;
    ForEachDriver([step](Driver& driver) { driver.OnUpdate(step); });
}

void EndFrame()
{
    if (!g_library.started)
        return;
    if (LockRenderer(2) == result::kOk)
    {
        RendererLockGuard guard(2);
        g_library.renderer->RenderContexts();
        g_library.renderer->EndFrame();
    }
    ForEachDriver([](Driver& driver) { driver.OnEndFrame(); });
    if (ResourceManager* manager = ResourceManager::GetInstance())
        manager->Update();
    if ((t_lockMask & 1u) != 0 && g_library.locks[0] != nullptr)
    {
        t_lockMask &= ~1u;
        g_library.locks[0]->Unlock();
    }
    ++g_library.frames;
}

bool IsReady()
{
    if (g_library.renderer == nullptr || g_library.renderer->IsReady() <= 0)
        return false;
    bool ready = true;
    ForEachDriver([&](Driver& driver) { ready = ready && driver.IsReady(); });
    return ready;
}

bool HasPendingWork()
{
    if (ResourceManager* manager = ResourceManager::GetInstance(); manager != nullptr && manager->IsBusy())
        return true;
    bool pending = false;
    ForEachDriver([&](Driver& driver) { pending = pending || driver.HasPendingWork(); });
    return pending;
}

bool IsStarted()
{
    return g_library.started;
}

std::uint64_t GetFrameCount()
{
    return g_library.frames;
}
} // namespace rs
} // namespace vorta
