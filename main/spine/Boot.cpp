#include "main/spine/Boot.h"

#include "main/seam/Assets.h"
#include "main/seam/Flow.h"
#include "main/seam/GameServices.h"
#include "main/seam/Network.h"
#include "main/seam/Overlay.h"
#include "main/seam/Renderer.h"
#include "main/seam/Sound.h"
#include "main/spine/Frame.h"
#include "main/spine/Members.h"
#include "main/spine/ModuleTable.h"
#include "main/spine/Rows.h"
#include "main/status/GameStatus.h"
#include "vorta/game/util/Game.h"
#include "vorta/system/base/Base.h"
#include "vorta/system/base/Info.h"

namespace main
{
namespace
{
// Every framework member of the game loop is registered and removed with these bits.
constexpr std::uint32_t kFrameworkBits = 0x1000000;

std::int32_t g_flowEndState = 0;
vorta::game::Listener* g_quitListener = nullptr;

vorta::game::Dispatcher* GameDispatcher()
{
    vorta::game::util::Game* game = vorta::game::util::GetGame();
    return game != nullptr ? game->GetDispatcher() : nullptr;
}

void AddJob(vorta::game::Job* job, const char* phase)
{
    if (job == nullptr)
        return;
    if (vorta::game::Dispatcher* dispatcher = GameDispatcher())
        dispatcher->AddJob(job, vorta::game::TextRef(phase));
    else
        vorta::game::Delete(job);
}

// False (and the listener destroyed) when there is no game loop to take it.
bool AddListener(vorta::game::Listener* listener, const char* category)
{
    if (listener == nullptr)
        return false;
    if (vorta::game::Dispatcher* dispatcher = GameDispatcher())
    {
        dispatcher->AddListener(listener, vorta::game::TextRef(category), kFrameworkBits);
        return true;
    }
    vorta::game::Delete(listener);
    return false;
}
// One pass while the game flow ends: nothing is rendered and no message is pumped.
void ShutdownPassStep()
{
    net::UpdateIo();
    sys::FrameStep();
    GameUpdate();
    MovieUpdate();
    sound::Update();
    DispatcherUpdate();
}
} // namespace

void Boot(std::int32_t argc, char** argv)
{
    const vorta::base::StartRecord record{};
    (void)vorta::base::Initialize(&record);
    if (argv != nullptr)
        vorta::info::SetCommandLine(argc, argv);
    GetModuleWalker().BootAll();
    if (vorta::core::GameDriver* driver = GetGameDriverHolder().Get())
        (void)driver->Start();
    RegisterSystemJobs();
}

void RegisterSystemJobs()
{
    AddJob(members::CreateJobSystemStart(), "START");
    AddJob(members::CreateJobSystemEnd(), "LAST");
    AddListener(sys::CreateTaskManager(), "system_task");
    AddListener(sys::CreateResetListener(), "basic");
    AddJob(members::CreateMovieJob(sound::IsOutputMuted()), "START");
    AddListener(fade::CreateFadeListener(), "match_end");
}

void RegisterFlowListeners()
{
    AddListener(flow::CreateFlowListener(), "flow");
    AddListener(game_mode::CreateMatchListener(), "exec");
}

bool WaitGameFlowEnd()
{
    switch (g_flowEndState)
    {
    case 0:
        (void)members::RequestInitListenerStop();
        if (vorta::game::Job* padWatch = members::TakePadWatchJob())
        {
            if (vorta::game::Dispatcher* dispatcher = GameDispatcher())
                dispatcher->RemoveJobFrom(padWatch, vorta::game::TextRef("LAST"));
        }
        {
            vorta::game::Listener* quit = members::CreateQuitListener();
            g_quitListener = AddListener(quit, "match_begin") ? quit : nullptr;
        }
        g_flowEndState = 1;
        return false;
    case 1:
        // Without a quit listener there is no game flow left to wait for.
        if (g_quitListener == nullptr || members::HasQuitListenerFinished(g_quitListener))
            g_flowEndState = 2;
        return false;
    default:
        if (g_quitListener != nullptr)
        {
            if (vorta::game::Dispatcher* dispatcher = GameDispatcher())
                dispatcher->RemoveListener(g_quitListener, kFrameworkBits);
            g_quitListener = nullptr;
        }
        return true;
    }
}

void ResetGameFlowEndWait()
{
    g_flowEndState = 0;
    g_quitListener = nullptr;
}

void StopGameThread()
{
    vorta::RefPtr<vorta::core::GameDriver>& driver = GetGameDriverHolder();
    if (driver)
    {
        driver->RequestStop();
        while (!driver->HasEnded())
        {
            GameUpdate();
            MovieUpdate();
            DispatcherUpdate();
        }
        driver = nullptr;
    }
    if (assets::HasDrawListManager())
    {
        assets::UnloadDrawList(14, false);
        assets::DestroyDrawListManager();
    }
    vorta::game::util::DestroyGame();
    (void)vorta::game::Finalize();
}

std::int32_t RunShutdownPasses(bool (*flowEnded)(), void (*askStop)(), void (*step)())
{
    std::int32_t pass = 0;
    for (; !flowEnded(); ++pass)
    {
        if (pass >= kFileThreadStopPass)
            askStop();
        step();
    }
    return pass;
}

void Shutdown()
{
    if (sys::GameStatus* status = sys::GetGameStatus())
        status->shuttingDown.store(1, std::memory_order_release);
    (void)RunShutdownPasses(
        WaitGameFlowEnd, [] { sys::FileThreadsStop(false); }, ShutdownPassStep);
    sys::FileThreadsStop(true);
    StopGameThread();
    if (vorta::core::Dispatcher* dispatcher = GetCoreDispatcherHolder().Get())
    {
        dispatcher->RequestStop();
        dispatcher->Drain();
    }
    while (renderer::HasPendingWork())
    {
        if (renderer::BeginFrame() == 0)
            renderer::Advance(0.016666668f);
        renderer::EndFrameAndPresent();
    }
}
} // namespace main
