#include "main/boot/OtherStage.h"

#include "main/boot/OtherListeners.h"
#include "main/data/DataLog.h"
#include "vorta/game/dispatcher/Allocation.h"
#include "vorta/game/util/Game.h"

namespace main
{
namespace
{
std::int32_t g_counter = 0;
other::ListenerInit* g_init = nullptr;
vorta::game::Job* g_padWatch = nullptr;

vorta::game::Dispatcher* GameDispatcher()
{
    vorta::game::util::Game* game = vorta::game::util::GetGame();
    return game != nullptr ? game->GetDispatcher() : nullptr;
}
} // namespace

bool OtherStage()
{
    switch (g_counter)
    {
    case 0:
    {
        vorta::game::Dispatcher* dispatcher = GameDispatcher();
        auto* init = vorta::game::impl::NewOnHeap<other::ListenerInit>(kBootHeap);
        if (dispatcher == nullptr || init == nullptr)
        {
            // Waiting for a listener that cannot run would hold every later row for ever.
            vorta::game::Delete(init);
            data::Log("main", "no game loop takes the first-boot listener; the menus are not brought up");
            g_counter = 3;
            return true;
        }
        dispatcher->AddListener(init, vorta::game::TextRef("match_begin"),
                                vorta::game::kFrameworkMessageBits);
        g_init = init;
        if (auto* padWatch = vorta::game::impl::NewOnHeap<other::ListenerMain>(kBootHeap))
        {
            dispatcher->AddJob(padWatch, vorta::game::TextRef("LAST"));
            g_padWatch = padWatch;
        }
        g_counter = 1;
        return false;
    }
    case 1:
        if (g_init != nullptr && g_init->IsDone())
            g_counter = 2;
        return false;
    case 2:
        if (vorta::game::Dispatcher* dispatcher = GameDispatcher())
            dispatcher->RemoveListener(g_init, vorta::game::kFrameworkMessageBits);
        g_init = nullptr;
        g_counter = 3;
        return true;
    default:
        return true;
    }
}

other::ListenerInit* GetInitListener()
{
    return g_init;
}

bool RequestInitListenerStop()
{
    if (g_init == nullptr)
        return false;
    g_init->RequestStop();
    return true;
}

vorta::game::Job* TakePadWatchJob()
{
    vorta::game::Job* job = g_padWatch;
    g_padWatch = nullptr;
    return job;
}

std::int32_t GetOtherStageCounter()
{
    return g_counter;
}

void ResetOtherStage()
{
    g_counter = 0;
    g_init = nullptr;
    g_padWatch = nullptr;
}
} // namespace main
