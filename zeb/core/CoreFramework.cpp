#include "zeb/core/CoreFramework.h"

#include "zeb/core/Actor.h"
#include "zeb/fs/script/CollectStep.h"
#include "zeb/kernel/frame/FrameThread.h"
#include "zeb/kernel/input/HidRawAccess.h"
#include "zeb/kernel/module/EngineLog.h"
#include "zeb/kernel/module/KernelModule.h"
#include "zeb/script/LuaConvert.h"
#include "zeb/script/LuaState.h"

#include <lua.hpp>

namespace zeb
{
namespace
{
std::atomic<CoreFramework*> g_framework{nullptr};
} // namespace

double NowSeconds()
{
    return TimeCounter::ToSeconds(TimeCounter::Now());
}

double SecondsSince(Tick tick)
{
    return TimeCounter::ToSeconds(TickDifference(TimeCounter::Now(), tick));
}

// ---- Collector thread --------------------------------------------------------------------------

namespace impl
{
namespace
{
ThreadSettings CollectorSettings()
{
    ThreadSettings settings;
    settings.name = "CoreFramework_GC";
    return settings;
}

fs::CollectorCounters g_counters;
} // namespace

GcFramework::GcFramework(CoreFramework* framework)
    : Thread(CollectorSettings()), m_wake(false, false), m_framework(framework)
{
}

GcFramework::~GcFramework()
{
    m_wake.Close();
}

ErrorCode GcFramework::Start()
{
    {
        ScriptScope scope(false, true);
        const std::int32_t used = scope.GetState() != nullptr ? lua_gc(scope.GetState(), LUA_GCCOUNT, 0) : 0;
        m_memoryThreshold.store(used > 0 ? static_cast<std::int32_t>(used * 1.75) : -1, std::memory_order_release);
    }
    m_timeBudget = m_framework != nullptr ? m_framework->GetFrameTimer().period / 60.0 : 0.0;
    ErrorCode result;
    return Thread::Start(result);
}

void GcFramework::Stop()
{
    m_running = 0;
    m_wake.Signal();
    ErrorCode result;
    Join(result);
    delete this;
}

void GcFramework::Wake()
{
    m_wake.Signal();
}

void GcFramework::Run()
{
    while (m_running != 0)
    {
        if (m_wake.Wait(kInfiniteTimeout) != kSuccess)
            continue;
        const Tick start = TimeCounter::Now();
        std::int32_t result = 0;
        {
            ScriptScope scope(false, false);
            if (lua_State* state = scope.GetState())
            {
                result = fs::CollectStep(state, g_counters, m_timeBudget, GetMemoryThreshold(), &NowSeconds);
                m_memoryAfter.store(lua_gc(state, LUA_GCCOUNT, 0), std::memory_order_release);
            }
        }
        m_urgent.store((result & fs::kCollectUnderPressure) != 0 ? 1 : 0, std::memory_order_release);
        m_lastDuration = SecondsSince(start);
        m_passes.fetch_add(1, std::memory_order_acq_rel);
        ErrorCode ignored;
        Thread::Yield(ignored);
    }
}
} // namespace impl

// ---- Framework ---------------------------------------------------------------------------------

CoreFramework::CoreFramework(const char* name, float frameRate, std::uint32_t parameter)
    : Framework(name), m_frameTimer(parameter, frameRate)
{
    RequireModule(KernelModule::kName);
    RequireModule("Fio");
    RequireModule("Fs");
    RequireModule("ZebCore");
    g_framework.store(this, std::memory_order_release);
}

CoreFramework::~CoreFramework()
{
    CoreFramework* self = this;
    g_framework.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    if (m_collector != nullptr)
    {
        m_collector->Stop();
        m_collector = nullptr;
    }
    m_jobPool.Reset(nullptr);
    m_gameTime.Reset(nullptr);
}

CoreFramework* CoreFramework::GetInstance()
{
    return g_framework.load(std::memory_order_acquire);
}

const char* CoreFramework::GetFrameworkName()
{
    const CoreFramework* framework = GetInstance();
    return framework != nullptr ? framework->GetName().GetText() : "";
}

const char* CoreFramework::GetSecondName()
{
    return GetFrameworkName();
}

void CoreFramework::CreateGameTime()
{
    // The game-time entity belongs to the standard entity library, which is not built yet.
    static std::atomic<bool> noticed{false};
    if (!noticed.exchange(true))
        EngineLog("CoreFramework: the game-time entity is not built yet (standard entity library).\n");
}

bool CoreFramework::StartInput()
{
    hid::RawInputSettings settings;
    settings.padCount = 4;
    settings.mouse = 1;
    settings.keyboard = 1;
    settings.screenWidth = 1280;
    settings.screenHeight = 720;
    (void)StartHidRawAccess(settings);
    return true;
}

bool CoreFramework::StartServices()
{
    m_jobPool.Reset(GetKernelJobPool());
    m_jobPoolPlain = m_jobPool.Get();
    if (m_collector == nullptr)
    {
        m_collector = new impl::GcFramework(this);
        m_collector->Start();
    }
    return true;
}

void CoreFramework::StopServices()
{
    if (m_collector != nullptr)
    {
        m_collector->Stop();
        m_collector = nullptr;
    }
    FrameThreadInfo::Unregister("__game_main");
    m_gameTime.Reset(nullptr);
    if (const Application* application = Application::GetInstance())
        EngineLog("CoreFramework: application \"%s\" updated %llu times, %u games, %u scenes\n",
                  application->GetName().CStr(), static_cast<unsigned long long>(application->GetTickCount()),
                  application->GetGames().Size(), application->GetScenes().Size());
    Application::ClearInstance();
    ReleaseKeptEntities();
    m_jobPool.Reset(nullptr);
    m_jobPoolPlain = nullptr;
}

void CoreFramework::StopInput()
{
    EndHidRawAccess();
}

void CoreFramework::WakeCollector()
{
    if (m_collector != nullptr)
        m_collector->Wake();
}
} // namespace zeb
