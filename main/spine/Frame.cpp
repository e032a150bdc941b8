#include "main/spine/Frame.h"

#include "main/seam/GameServices.h"
#include "main/seam/Network.h"
#include "main/seam/Renderer.h"
#include "main/seam/Sound.h"
#include "main/spine/ModuleTable.h"
#include "main/spine/Rows.h"
#include "main/status/GameStatus.h"
#include "main/window/MainWindow.h"
#include "platform/Time.h"
#include "vorta/movie/Movie.h"

namespace main
{
namespace
{
// Renderer frames advance by a fixed 1/60 s whatever the frame rate.
constexpr float kRenderStep = 0.016666668f;

double CurrentFramePeriod()
{
    const sys::GameStatus* status = sys::GetGameStatus();
    return status != nullptr ? FramePeriod(status->videoMode, status->frameSkip) : FramePeriod(0, 0);
}
} // namespace

double FramePeriod(std::int32_t videoMode, std::int32_t frameSkip)
{
    const double rate = videoMode == 4 ? 50.0 : 60.0;
    double divisor = 1.0;
    if (frameSkip >= 1 && frameSkip <= 3)
        divisor = static_cast<double>(frameSkip + 1);
    return 1000000.0 / (rate / divisor);
}

std::int32_t FrameIntervalForSkip(std::int32_t frameSkip)
{
    return frameSkip >= 0 && frameSkip <= 5 ? frameSkip : 0;
}

std::uint32_t FrameSleepMilliseconds(std::int32_t word)
{
    const std::uint32_t value = static_cast<std::uint32_t>(word);
    return value == 0xFFFFFFFFu ? 0xFFFFFFFEu : value;
}

void GameUpdate()
{
    sys::GameStatus* status = sys::GetGameStatus();
    vorta::core::GameDriver* driver = GetGameDriverHolder().Get();
    if (status != nullptr && driver != nullptr)
    {
        if (status->tickRateChanged.load(std::memory_order_acquire) != 0)
        {
            driver->SetTickRate(status->requestedTickRate);
            status->tickRateChanged.store(0, std::memory_order_release);
        }
        if (status->pacingModeChanged.load(std::memory_order_acquire) != 0)
        {
            driver->SetPacingMode(status->requestedPacingMode);
            status->pacingModeChanged.store(0, std::memory_order_release);
        }
    }
    if (driver != nullptr)
        (void)driver->SetFramePeriod(CurrentFramePeriod());
    renderer::UpdateResidentDrawResources();
}

void DispatcherUpdate()
{
    if (vorta::core::Dispatcher* dispatcher = GetCoreDispatcherHolder().Get())
        (void)dispatcher->Update(CurrentFramePeriod());
}

bool RenderBegin()
{
    if (sys::GameStatus* status = sys::GetGameStatus();
        status != nullptr && status->displayChanged.load(std::memory_order_acquire) != 0)
    {
        renderer::SetFrameInterval(FrameIntervalForSkip(status->frameSkip));
        status->displayChanged.store(0, std::memory_order_release);
    }
    return renderer::BeginFrame() >= 0;
}

void MovieUpdate()
{
    if (GetMovieReadyFlag() == 1)
        (void)vorta::movie::CallModule();
}

void RenderEnd()
{
    renderer::Advance(kRenderStep);
    renderer::EndFrameAndPresent();
}

bool Frame()
{
    StageModules();
    net::UpdateIo();
    sys::FrameStep();
    GameUpdate();
    sound::Update();
    DispatcherUpdate();
    // The team and player database holder does not exist yet, so there are no requests to serve.
    const bool draws = RenderBegin();
    MovieUpdate();
    if (const std::int32_t sleep = sys::GetFrameSleep(); sleep != 0)
        platform::time::Sleep(FrameSleepMilliseconds(sleep));
    if (draws)
        RenderEnd();
    if (!PumpMessages())
        return false;
    const sys::GameStatus* status = sys::GetGameStatus();
    return status == nullptr || status->quit.load(std::memory_order_acquire) == 0;
}
} // namespace main
