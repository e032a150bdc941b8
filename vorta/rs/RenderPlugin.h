#pragma once
// Render plug-ins: the passes of a render context, kept in a tree. Each frame the context updates
// the tree (initialising, re-initialising and releasing plug-ins through their state machine) and
// then walks it three times, prepare, render and finish.
//
// Plug-in states: 1 created or waiting for initialisation; 3 initialised with some child not ready;
// 5 initialised with every child ready; 6 failed; 2 marks a plug-in for release.
#include "vorta/rs/RenderEntity.h"

#include <cstdint>
#include <vector>

namespace vorta
{
namespace rs
{
class RenderContext;

constexpr std::int32_t kPluginReleaseState = 2;

class RenderPlugin : public RenderEntity
{
    VORTA_RS_DECLARE_TYPE(RenderPlugin)
public:
    enum ReleaseFlags : std::uint32_t
    {
        kFromParent = 0x1,
        kKeepChildren = 0x2,
    };

    // Modes above 1 become 0. Starts in state Requested.
    explicit RenderPlugin(std::uint32_t updateMode);
    // Releases the children, then the parent link.
    ~RenderPlugin() override;

    // Publishes the plug-in's parameters in the context; the default has none.
    virtual Result BindParameters(RenderContext& context);
    // Removes what BindParameters set up.
    virtual Result ReleaseParameters(RenderContext& context);
    // The per-frame hooks; the defaults do nothing.
    virtual void Prepare(RenderContext& context);
    virtual void Render(RenderContext& context);
    virtual void Finish(RenderContext& context);
    // Creates the plug-in's device resources; 0x800000A asks again next frame.
    virtual Result Initialize(RenderContext& context) = 0;
    virtual Result Finalize(RenderContext& context) = 0;

    // 0x8000005 for a null child, for a child of update mode 1 under a plug-in that is not, or a
    // child not in state 1; 0x8000003 for a child that already has a parent. Inserted after every
    // child whose order (unsigned) is not greater.
    Result AddChild(std::uint32_t order, RenderPlugin* child);
    using SharedObject::Release;
    // The per-frame state machine; always 0.
    Result Update(RenderContext& context);
    // Flags: kFromParent (otherwise only a plug-in marked for release may be released: 0x8000006),
    // kKeepChildren (back to state 1 with the children attached).
    Result Release(RenderContext& context, std::uint32_t flags);

    // The three walks of a frame, from this plug-in down.
    void PrepareTree(RenderContext& context);
    void RenderTree(RenderContext& context);
    void FinishTree(RenderContext& context);

    void SetDisabled() { m_disabled = 1; }
    void SetEnabled() { m_disabled = 0; }
    bool IsDisabled() const { return m_disabled != 0; }
    Result RequestReinitialize()
    {
        m_reinitialize = 1;
        return 0;
    }
    bool IsReinitializeRequested() const { return m_reinitialize != 0; }
    // Initialises a plug-in in state 1: 0 moves it to 3, 0x800000A leaves it, anything else fails it.
    // 0x8000002 in any other state.
    Result RunInitialize(RenderContext& context);

    std::uint32_t GetUpdateMode() const { return m_updateMode; }
    std::uint32_t GetOrder() const { return m_order; }
    // A new reference to the parent; empty while detached.
    zeb::SharedPtr<RenderEntity> GetParent() const { return m_parent; }
    const std::vector<zeb::SharedPtr<RenderPlugin>>& GetChildren() const { return m_children; }

private:
    enum class Walk
    {
        kPrepare,
        kRender,
        kFinish,
    };
    void WalkTree(RenderContext& context, Walk walk);
    void UpdateChildren(RenderContext& context);

    zeb::SharedPtr<RenderEntity> m_parent;
    std::uint32_t m_updateMode;
    std::uint32_t m_order = 0xFFFFFFFFu;
    std::uint8_t m_reinitialize = 0;
    std::uint8_t m_disabled = 0;
    std::vector<zeb::SharedPtr<RenderPlugin>> m_children;
};

// The renderer's readiness as the plug-ins see it: the installed renderer's IsReady, or -1 without
// one.
std::int32_t GetRendererReadiness();
} // namespace rs
} // namespace vorta
