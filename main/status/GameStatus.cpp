#include "main/status/GameStatus.h"

#include "Game/seam/GameServices.h"

#include "platform/Time.h"

namespace sys
{
namespace
{
GameStatus* g_status = nullptr;

// The match reads the record through the game library's view of it.
bool ReadForMatch(GameStatusView& out)
{
    if (g_status == nullptr)
        return false;
    out.frameRate = g_status->displayFrameRate;
    out.gameModeId = g_status->gameModeId;
    out.modeCategory = g_status->GetModeCategory();
    return true;
}
} // namespace

void GameStatus::OnSystemCommand()
{
    m_lastSystemCommandTime = platform::time::Milliseconds();
}

void GameStatus::OnMessagesPumped()
{
    if (!m_moveStarted)
        return;
    m_lastMoveEndTime = platform::time::Milliseconds();
    m_moveStarted = false;
}

GameStatus* CreateGameStatus()
{
    if (g_status == nullptr)
        g_status = new GameStatus();
    SetGameStatusReader(&ReadForMatch);
    return g_status;
}

GameStatus* GetGameStatus()
{
    return g_status;
}

void DestroyGameStatus()
{
    delete g_status;
    g_status = nullptr;
}
} // namespace sys
