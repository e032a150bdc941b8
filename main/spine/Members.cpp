#include "main/spine/Members.h"

#include "main/spine/Notice.h"

#include <atomic>

namespace main
{
namespace members
{
namespace
{
std::atomic<bool> g_noticed{false};

void Notice()
{
    NoticeOnce(g_noticed, "main",
               "the system jobs and boot listeners are not built yet; the game loop runs without them");
}
} // namespace

vorta::game::Job* CreateJobSystemStart()
{
    Notice();
    return nullptr;
}

vorta::game::Job* CreateJobSystemEnd()
{
    return nullptr;
}

vorta::game::Job* CreateMovieJob(bool)
{
    return nullptr;
}

bool OtherStage()
{
    Notice();
    return true;
}

bool RequestInitListenerStop()
{
    return false;
}

vorta::game::Job* TakePadWatchJob()
{
    return nullptr;
}

vorta::game::Listener* CreateQuitListener()
{
    return nullptr;
}

bool HasQuitListenerFinished(const vorta::game::Listener*)
{
    return true;
}
} // namespace members
} // namespace main
