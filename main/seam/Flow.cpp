#include "main/seam/Flow.h"

#include "main/spine/Notice.h"
#include "vorta/movie/PendingMovieModule.h"

#include <atomic>

namespace flow
{
namespace
{
std::atomic<bool> g_noticed{false};
} // namespace

vorta::game::Listener* CreateFlowListener()
{
    main::NoticeOnce(g_noticed, "flow", "the screen flow is not built yet; no flow or fade listeners");
    return nullptr;
}

vorta::movie::impl::MovieModule* CreateMovieModule(const MovieModuleSettings&)
{
    return vorta::movie::CreatePendingMovieModule();
}
} // namespace flow

namespace fade
{
vorta::game::Listener* CreateFadeListener()
{
    main::NoticeOnce(flow::g_noticed, "flow", "the screen flow is not built yet; no flow or fade listeners");
    return nullptr;
}
} // namespace fade
