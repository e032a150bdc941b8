#include "vorta/rs/RenderPlugin.h"

#include "vorta/rs/Renderer.h"

#include <algorithm>

namespace vorta
{
namespace rs
{
VORTA_RS_DEFINE_TYPE(RenderPlugin)

std::int32_t GetRendererReadiness()
{
    Renderer* renderer = Renderer::GetInstance();
    return renderer != nullptr ? renderer->IsReady() : -1;
}

RenderPlugin::RenderPlugin(std::uint32_t updateMode) : m_updateMode(updateMode > 1 ? 0 : updateMode)
{
    SetLoadState(LoadState::Requested);
}

RenderPlugin::~RenderPlugin()
{
    m_children.clear();
    m_parent.Reset(nullptr);
}

Result RenderPlugin::BindParameters(RenderContext&)
{
    return 0;
}

Result RenderPlugin::ReleaseParameters(RenderContext&)
{
    return 0;
}

void RenderPlugin::Prepare(RenderContext&) {}
void RenderPlugin::Render(RenderContext&) {}
void RenderPlugin::Finish(RenderContext&) {}

Result RenderPlugin::AddChild(std::uint32_t order, RenderPlugin* child)
{
    if (child == nullptr)
        return result::kRenderInvalidArgument;
    if (child->m_parent)
        return result::kRenderAlreadyPresent;
    if ((child->m_updateMode == 1 && m_updateMode != 1) || child->GetLoadState() != LoadState::Requested)
        return result::kRenderInvalidArgument;
    child->m_parent.Reset(this);
    child->m_order = order;
    // After every child whose order is not greater: the newest of equal orders comes last, and
    // order 0xFFFFFFFF after all others.
    const auto at = std::upper_bound(m_children.begin(), m_children.end(), order,
                                     [](std::uint32_t o, const zeb::SharedPtr<RenderPlugin>& c)
                                     { return o < c->m_order; });
    m_children.insert(at, zeb::SharedPtr<RenderPlugin>(child));
    return result::kOk;
}

Result RenderPlugin::RunInitialize(RenderContext& context)
{
    if (GetLoadState() != LoadState::Requested)
        return result::kRenderWrongState;
    const Result r = Initialize(context);
    if (r == result::kRenderNotYet)
        return r;
    if (r == result::kOk)
        SetLoadState(LoadState::Waiting);
    else
    {
        SetLoadState(LoadState::Failed);
        SetLastError(r);
    }
    return r;
}

Result RenderPlugin::Update(RenderContext& context)
{
    if (m_updateMode != 1 && GetRendererReadiness() < 0)
        return result::kOk;
    const std::int32_t state = GetLoadState();
    if (state == kPluginReleaseState)
    {
        Release(context, 0);
        return result::kOk;
    }
    if (m_reinitialize != 0)
    {
        Release(context, kFromParent | kKeepChildren);
        m_reinitialize = 0;
    }
    // The steps follow each other in one update: a plug-in that initialises here goes on to update
    // its children, so a whole tree (or a reset one) initialises within one frame.
    if (GetLoadState() == LoadState::Requested)
        RunInitialize(context);
    const std::int32_t now = GetLoadState();
    if (now == LoadState::Waiting || now == LoadState::Ready)
        UpdateChildren(context);
    return result::kOk;
}

void RenderPlugin::UpdateChildren(RenderContext& context)
{
    // Children marked for release are released once and dropped; failed children are dropped.
    for (auto it = m_children.begin(); it != m_children.end();)
    {
        zeb::SharedPtr<RenderPlugin> child = *it;
        const std::int32_t state = child->GetLoadState();
        if (state == kPluginReleaseState)
        {
            child->Update(context);
            it = m_children.erase(it);
        }
        else if (state == LoadState::Failed)
            it = m_children.erase(it);
        else
            ++it;
    }
    bool notReady = false;
    // A child of mode 0 runs only while every child before it is ready.
    const std::vector<zeb::SharedPtr<RenderPlugin>> round = m_children;
    for (const zeb::SharedPtr<RenderPlugin>& child : round)
    {
        if (child->m_updateMode == 1 || !notReady)
        {
            child->Update(context);
            if (!child->IsReady())
                notReady = true;
        }
    }
    for (const zeb::SharedPtr<RenderPlugin>& child : m_children)
        notReady = notReady || !child->IsReady();
    SetLoadState(notReady ? LoadState::Waiting : LoadState::Ready);
}

Result RenderPlugin::Release(RenderContext& context, std::uint32_t flags)
{
    if ((flags & kFromParent) == 0 && GetLoadState() != kPluginReleaseState)
        return result::kRenderDependencyFailed;
    // The walk works on a copy: a child's release drops its own link to this plug-in.
    const std::vector<zeb::SharedPtr<RenderPlugin>> children = m_children;
    for (const zeb::SharedPtr<RenderPlugin>& child : children)
    {
        if (child->GetLoadState() != LoadState::Failed)
            child->Release(context, flags | kFromParent);
    }
    if ((flags & kKeepChildren) == 0)
        m_children.clear();
    Result r = result::kOk;
    if (GetLoadState() != LoadState::Requested)
    {
        r = Finalize(context);
        if (r != result::kOk)
        {
            SetLoadState(LoadState::Failed);
            SetLastError(r);
        }
    }
    if ((flags & kKeepChildren) != 0)
    {
        SetLoadState(LoadState::Requested);
        return r;
    }
    m_parent.Reset(nullptr);
    return r;
}

void RenderPlugin::PrepareTree(RenderContext& context)
{
    WalkTree(context, Walk::kPrepare);
}

void RenderPlugin::RenderTree(RenderContext& context)
{
    WalkTree(context, Walk::kRender);
}

void RenderPlugin::FinishTree(RenderContext& context)
{
    WalkTree(context, Walk::kFinish);
}

void RenderPlugin::WalkTree(RenderContext& context, Walk walk)
{
    const bool ready = IsReady();
    if (m_disabled != 0 || (!ready && m_updateMode != 1 && GetRendererReadiness() < 0))
        return;
    if (walk == Walk::kPrepare)
        Prepare(context);
    else if (walk == Walk::kRender)
        Render(context);
    for (std::size_t i = 0; i < m_children.size(); ++i)
    {
        // Each child is held for its walk.
        const zeb::SharedPtr<RenderPlugin> child = m_children[i];
        if (ready || child->m_updateMode == 1)
            child->WalkTree(context, walk);
    }
    if (walk == Walk::kFinish)
        Finish(context);
}
} // namespace rs
} // namespace vorta
