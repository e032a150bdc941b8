#pragma once
// Stand-in for the renderer's visibility set, part of the half of the renderer framework that is not
// built yet: three view slots that the scene passes register their camera and mesh entries in.
// Culling (which fills a view's bucket with the visible objects) belongs to that half; until it
// exists no view becomes active, so contexts draw from their own buckets. The first registration
// says so once in the log.
#include "vorta/rs/RenderBucket.h"

#include <cstdint>

namespace vorta
{
namespace rs
{
class ViewProjection;

class VisibilitySet : public RenderAllocated
{
public:
    static constexpr std::uint32_t kViewCount = 3;

    struct View
    {
        const ViewProjection* camera = nullptr;
        const RenderBucket::Entry* first = nullptr;
        const RenderBucket::Entry* end = nullptr;
        std::uint32_t flags = 0;
        bool registered = false;
    };

    // A slot of 3 or more means slot 0.
    void SetView(std::uint32_t slot, const ViewProjection* camera, const RenderBucket::Entry* first,
                 const RenderBucket::Entry* end, std::uint32_t flags);
    const View& GetView(std::uint32_t slot) const { return m_views[slot >= kViewCount ? 0 : slot]; }
    // The bucket of a slot's culled view; null while no view has been culled.
    RenderBucket* GetViewBucket(std::uint32_t slot);
    // Forgets every registration (the start of a frame).
    void ResetViews();

private:
    View m_views[kViewCount];
};
} // namespace rs
} // namespace vorta
