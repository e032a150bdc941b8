#include "main/status/GameStatus.h"

#include "platform/Time.h"

namespace sys
{
namespace
{
GameStatus* g_status = nullptr;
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
