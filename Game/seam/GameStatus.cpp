#include "Game/seam/GameStatus.h"

#include "Game/seam/GameServices.h"

namespace sys
{
namespace
{
std::int32_t g_localPacing = 2;
std::atomic<std::uint8_t> g_localChanged{0};
std::atomic<std::int32_t*> g_pacing{&g_localPacing};
std::atomic<std::atomic<std::uint8_t>*> g_changed{&g_localChanged};
} // namespace

void ConnectPacing(std::int32_t* mode, std::atomic<std::uint8_t>* changed)
{
    g_pacing.store(mode != nullptr ? mode : &g_localPacing, std::memory_order_release);
    g_changed.store(changed != nullptr ? changed : &g_localChanged, std::memory_order_release);
}

std::uint32_t GetCurrentGameMode()
{
    GameStatusView status;
    return ReadGameStatus(status) ? status.gameModeId : 0;
}

std::uint32_t GetModeCategory()
{
    GameStatusView status;
    return ReadGameStatus(status) ? status.modeCategory : 0;
}

std::int32_t GetPacingMode()
{
    return *g_pacing.load(std::memory_order_acquire);
}

void SetPacingMode(std::int32_t mode)
{
    std::int32_t* pacing = g_pacing.load(std::memory_order_acquire);
    if (*pacing == mode)
        return;
    *pacing = mode;
    g_changed.load(std::memory_order_acquire)->store(1, std::memory_order_release);
}
} // namespace sys
