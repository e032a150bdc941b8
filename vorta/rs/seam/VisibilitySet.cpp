#include "vorta/rs/seam/VisibilitySet.h"

#include "vorta/rs/Log.h"

#include <atomic>

namespace vorta
{
namespace rs
{
namespace
{
std::atomic<bool> g_noticed{false};
}

void VisibilitySet::SetView(std::uint32_t slot, const ViewProjection* camera, const RenderBucket::Entry* first,
                            const RenderBucket::Entry* end, std::uint32_t flags)
{
    LogOnce(g_noticed, "view culling is not built yet; passes draw every entry of their context's bucket");
    View& view = m_views[slot >= kViewCount ? 0 : slot];
    view.camera = camera;
    view.first = first;
    view.end = end;
    view.flags = flags;
    view.registered = true;
}

RenderBucket* VisibilitySet::GetViewBucket(std::uint32_t)
{
    return nullptr;
}

void VisibilitySet::ResetViews()
{
    for (View& view : m_views)
        view = View();
}
} // namespace rs
} // namespace vorta
