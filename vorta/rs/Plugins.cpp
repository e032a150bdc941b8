#include "vorta/rs/Plugins.h"

#include "vorta/rs/RenderBucket.h"
#include "vorta/rs/RenderContext.h"
#include "vorta/rs/Renderer.h"
#include "vorta/rs/seam/VisibilitySet.h"

namespace vorta
{
namespace rs
{
namespace
{
void HandMeshesToView(RenderContext& context, std::uint32_t slot, std::uint32_t flags)
{
    Renderer* renderer = Renderer::GetInstance();
    if (renderer == nullptr || renderer->GetVisibilitySet() == nullptr)
        return;
    const RenderBucket::Entry* first = nullptr;
    const RenderBucket::Entry* end = nullptr;
    if (RenderBucket* bucket = context.GetOwnBucket())
    {
        RenderBucket::Entries* entries = nullptr;
        RenderBucket::Entry* cursor = nullptr;
        bucket->GetMeshes(entries, cursor);
        if (entries != nullptr)
        {
            first = cursor;
            end = entries->data() + entries->size();
        }
    }
    renderer->GetVisibilitySet()->SetView(slot, context.GetView(), first, end, flags);
}
} // namespace

void PluginModelShadow::Prepare(RenderContext& context)
{
    HandMeshesToView(context, 2, context.GetUserValue() == 0 ? 2u : 0u);
}

void PluginSceneForward::Prepare(RenderContext& context)
{
    HandMeshesToView(context, 0, 0);
}
} // namespace rs
} // namespace vorta
