#include "main/spine/Members.h"

#include "main/boot/OtherListeners.h"
#include "main/boot/OtherStage.h"
#include "main/boot/SystemJobs.h"
#include "main/spine/Rows.h"
#include "vorta/game/dispatcher/Allocation.h"

namespace main
{
namespace members
{
namespace
{
constexpr vorta::heap::HeapId kBootHeap{10};
}

vorta::game::Job* CreateJobSystemStart()
{
    return vorta::game::impl::NewOnHeap<JobSystemStart>(kBootHeap);
}

vorta::game::Job* CreateJobSystemEnd()
{
    return vorta::game::impl::NewOnHeap<JobSystemEnd>(kBootHeap);
}

vorta::game::Job* CreateMovieJob(bool muted)
{
    return vorta::game::impl::NewOnHeap<sys::MovieJob>(kBootHeap, muted);
}

bool OtherStage()
{
    return main::OtherStage();
}

bool RequestInitListenerStop()
{
    return main::RequestInitListenerStop();
}

vorta::game::Job* TakePadWatchJob()
{
    return main::TakePadWatchJob();
}

vorta::game::Listener* CreateQuitListener()
{
    return vorta::game::impl::NewOnHeap<other::ListenerQuit>(kBootHeap);
}

bool HasQuitListenerFinished(const vorta::game::Listener* listener)
{
    if (listener == nullptr)
        return true;
    // Without a running game thread nobody will tick the listener to its end.
    vorta::core::GameDriver* driver = GetGameDriverHolder().Get();
    if (driver == nullptr || driver->HasEnded())
        return true;
    return static_cast<const other::ListenerQuit*>(listener)->IsDone();
}
} // namespace members
} // namespace main
