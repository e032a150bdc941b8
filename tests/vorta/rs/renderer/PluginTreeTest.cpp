// The plug-in tree of a render context: the state machine that initialises, re-initialises and
// releases plug-ins, the three walks of a frame, and the API-neutral plug-in classes with the back
// end's passes bound to them.
#include "vorta/rs/RenderTestSupport.h"

#include "vorta/rs/Luminance.h"
#include "vorta/rs/Plugins.h"
#include "vorta/rs/RenderBucket.h"
#include "vorta/rs/Shadowmap.h"
#include "vorta/rs/ViewProjection.h"
#include "vorta/rs/seam/RenderObjects.h"
#include "vorta/rs/seam/VisibilitySet.h"

namespace
{
using namespace rendertest;

class TestPass final : public rs::RenderPlugin
{
public:
    TestPass(std::string name, std::uint32_t mode) : RenderPlugin(mode), m_name(std::move(name)) {}
    vorta::Result Initialize(rs::RenderContext&) override
    {
        rec::Note(m_name + " init");
        return initResult;
    }
    vorta::Result Finalize(rs::RenderContext&) override
    {
        rec::Note(m_name + " finalize");
        return 0;
    }
    void Prepare(rs::RenderContext&) override { rec::Note(m_name + " prepare"); }
    void Render(rs::RenderContext&) override { rec::Note(m_name + " render"); }
    void Finish(rs::RenderContext&) override { rec::Note(m_name + " finish"); }

    vorta::Result initResult = 0;

private:
    std::string m_name;
};

zeb::SharedPtr<TestPass> Pass(const char* name, std::uint32_t mode = 0)
{
    return zeb::SharedPtr<TestPass>(new TestPass(name, mode));
}

class PluginTreeTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        context = renderer->CreateRenderContext("ctx", 64, 64, 0);
        ASSERT_NE(context, nullptr);
        Frame();
    }
    // A few frames, for trees whose plug-ins are not all ready at once.
    void Settle()
    {
        for (int i = 0; i < 6; ++i)
            Frame();
    }
    void Add(rs::RenderPlugin& parent, std::uint32_t order, const zeb::SharedPtr<TestPass>& child)
    {
        ASSERT_EQ(parent.AddChild(order, child.Get()), 0u);
    }
    void Add(std::uint32_t order, const zeb::SharedPtr<TestPass>& child)
    {
        ASSERT_EQ(context->AddPlugin(order, "test", zeb::SharedPtr<rs::RenderPlugin>(child.Get())), 0u);
    }
    std::vector<std::string> FrameLog(const std::string& part)
    {
        rec::ClearLog();
        Frame();
        return Matching(rec::TakeLog(), part);
    }
    rs::RenderContext* context = nullptr;
};
} // namespace

TEST_F(PluginTreeTest, PluginsInitialiseThenBecomeReadyWithTheirChildren)
{
    auto group = Pass("group", 1);
    auto a = Pass("a");
    auto b = Pass("b");
    Add(0, group);
    Add(*group, 0, a);
    Add(*group, 1, b);
    b->initResult = 0x800000A; // not yet
    Frame();
    // The whole tree initialises within one update; b asks to be asked again.
    EXPECT_EQ(a->GetLoadState(), rs::LoadState::Ready);
    EXPECT_EQ(b->GetLoadState(), rs::LoadState::Requested);
    EXPECT_EQ(group->GetLoadState(), rs::LoadState::Waiting);
    EXPECT_EQ(context->GetPluginRoot()->GetLoadState(), rs::LoadState::Waiting);
    b->initResult = 0;
    Frame();
    EXPECT_EQ(b->GetLoadState(), rs::LoadState::Ready);
    EXPECT_EQ(group->GetLoadState(), rs::LoadState::Ready);
    EXPECT_EQ(context->GetPluginRoot()->GetLoadState(), rs::LoadState::Ready);
}

TEST_F(PluginTreeTest, AModeZeroChildAfterAChildNotReadyWaitsAModeOneChildDoesNot)
{
    auto slow = Pass("slow");
    auto after = Pass("after");
    auto always = Pass("always", 1);
    Add(0, slow);
    Add(1, after);
    Add(2, always);
    slow->initResult = 0x800000A;
    const auto log = FrameLog(" init");
    EXPECT_EQ(log, (std::vector<std::string>{"slow init", "always init"}));
    EXPECT_EQ(after->GetLoadState(), rs::LoadState::Requested);
}

TEST_F(PluginTreeTest, AFailedChildIsDroppedAndAChildMarkedForReleaseIsReleasedOnce)
{
    auto bad = Pass("bad");
    auto gone = Pass("gone");
    auto stays = Pass("stays");
    Add(0, bad);
    Add(1, gone);
    Add(2, stays);
    bad->initResult = 0x8000009;
    Frame();
    EXPECT_EQ(bad->GetLoadState(), rs::LoadState::Failed);
    EXPECT_EQ(bad->GetLastError(), 0x8000009u);
    Frame();
    const auto& children = context->GetPluginRoot()->GetChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].Get(), gone.Get());
    gone->SetLoadState(rs::kPluginReleaseState);
    const auto log = FrameLog(" finalize");
    EXPECT_EQ(log, (std::vector<std::string>{"gone finalize"}));
    ASSERT_EQ(context->GetPluginRoot()->GetChildren().size(), 1u);
    EXPECT_FALSE(gone->GetParent());
}

TEST_F(PluginTreeTest, AddChildRefusesWhatCannotJoin)
{
    rs::RenderPlugin& root = *context->GetPluginRoot();
    auto a = Pass("a");
    EXPECT_EQ(root.AddChild(0, nullptr), 0x8000005u);
    ASSERT_EQ(root.AddChild(0, a.Get()), 0u);
    EXPECT_EQ(root.AddChild(1, a.Get()), 0x8000003u); // already has a parent
    auto modeZero = Pass("zero", 0);
    auto modeOne = Pass("one", 1);
    Add(5, modeZero);
    EXPECT_EQ(modeZero->AddChild(0, modeOne.Get()), 0x8000005u);
    auto ready = Pass("ready");
    ready->SetLoadState(rs::LoadState::Ready);
    EXPECT_EQ(root.AddChild(0, ready.Get()), 0x8000005u);
    EXPECT_EQ(root.GetChildren().size(), 2u);
}

TEST_F(PluginTreeTest, ChildrenRunByOrderWithTheNewestOfEqualOrdersLast)
{
    auto two = Pass("two");
    auto firstOne = Pass("one-first");
    auto secondOne = Pass("one-second");
    auto last = Pass("last");
    Add(0xFFFFFFFFu, last);
    Add(2, two);
    Add(1, firstOne);
    Add(1, secondOne);
    Settle();
    const auto log = FrameLog(" render");
    EXPECT_EQ(log, (std::vector<std::string>{"one-first render", "one-second render", "two render", "last render"}));
}

TEST_F(PluginTreeTest, FinishRunsTheChildrenBeforeTheParent)
{
    auto group = Pass("group", 1);
    auto child = Pass("child");
    Add(0, group);
    Add(*group, 0, child);
    Settle();
    const auto log = FrameLog(" finish");
    EXPECT_EQ(log, (std::vector<std::string>{"child finish", "group finish"}));
    const auto prepare = FrameLog(" prepare");
    EXPECT_EQ(prepare, (std::vector<std::string>{"group prepare", "child prepare"}));
}

TEST_F(PluginTreeTest, ADisabledGroupHidesEveryChildFromTheWalks)
{
    auto group = Pass("group", 1);
    auto child = Pass("child", 1);
    Add(0, group);
    Add(*group, 0, child);
    Settle();
    group->SetDisabled();
    EXPECT_TRUE(FrameLog("child").empty());
    group->SetEnabled();
    EXPECT_FALSE(FrameLog("child").empty());
}

TEST_F(PluginTreeTest, AParentNotReadyWalksOnlyItsModeOneChildrenAndTheRenderersReadinessGates)
{
    auto slow = Pass("slow", 1);
    auto plain = Pass("plain", 0);
    auto always = Pass("always", 1);
    Add(0, slow);
    Add(*slow, 0, plain);
    Add(*slow, 1, always);
    slow->initResult = 0x800000A; // stays not ready
    Settle();
    auto log = FrameLog(" render");
    EXPECT_EQ(log, (std::vector<std::string>{"slow render", "always render"}));

    // A plug-in of mode 0 that is not ready is walked only while the renderer is not negative; its
    // ready children of mode 0 are not walked.
    auto lone = Pass("lone", 0);
    auto readyChild = Pass("ready-child", 0);
    ASSERT_EQ(lone->AddChild(0, readyChild.Get()), 0u);
    readyChild->SetLoadState(rs::LoadState::Ready);
    renderer->SetReady(false);
    rec::ClearLog();
    lone->RenderTree(*context);
    EXPECT_TRUE(rec::TakeLog().empty());
    renderer->SetReady(true);
    lone->RenderTree(*context);
    EXPECT_EQ(rec::TakeLog(), (std::vector<std::string>{"lone render"}));
    lone->Release(*context, rs::RenderPlugin::kFromParent);
}

TEST_F(PluginTreeTest, ReleasingWithKeepChildrenReturnsToRequestedWithTheChildrenAttached)
{
    auto group = Pass("group", 1);
    auto child = Pass("child");
    Add(0, group);
    Add(*group, 0, child);
    Settle();
    ASSERT_EQ(group->GetLoadState(), rs::LoadState::Ready);
    EXPECT_EQ(group->Release(*context, 0), 0x8000006u); // not marked for release
    EXPECT_EQ(group->Release(*context, rs::RenderPlugin::kFromParent | rs::RenderPlugin::kKeepChildren), 0u);
    EXPECT_EQ(group->GetLoadState(), rs::LoadState::Requested);
    EXPECT_EQ(child->GetLoadState(), rs::LoadState::Requested);
    EXPECT_EQ(group->GetChildren().size(), 1u);
    EXPECT_EQ(group->RunInitialize(*context), 0u);
    EXPECT_EQ(group->GetLoadState(), rs::LoadState::Waiting);
    EXPECT_EQ(group->RunInitialize(*context), 0x8000002u); // wrong state: nothing called
}

TEST_F(PluginTreeTest, AResetRequestReinitialisesTheWholeTree)
{
    auto a = Pass("a");
    Add(0, a);
    Settle();
    context->RequestReset();
    const auto log = FrameLog("a ");
    EXPECT_EQ(log, (std::vector<std::string>{"a finalize", "a init", "a prepare", "a render", "a finish"}));
    EXPECT_EQ(a->GetLoadState(), rs::LoadState::Ready);
}

TEST_F(PluginTreeTest, NeutralPassesAreTheBackEndsAndKeepTheNeutralTypeId)
{
    zeb::SharedPtr<rs::PluginAudience> audience = rs::PluginAudience::Create();
    ASSERT_TRUE(audience);
    EXPECT_EQ(audience->GetTypeId(), rs::PluginAudience::StaticTypeId());
    const rs::RenderEntityType* own = nullptr;
    for (std::uint32_t id = 55; id < 120 && own == nullptr; ++id)
    {
        const rs::RenderEntityType* record = rs::RenderEntityType::FindType(id);
        if (record != nullptr && std::string(record->name) == "RecPluginAudience")
            own = record;
    }
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->factory, nullptr);
    EXPECT_FALSE(rs::CreateByType(own, rs::GetEmptyCreationContext()));
    rec::ClearLog();
    rs::RenderContext* c = context;
    audience->Initialize(*c);
    EXPECT_TRUE(Contains(rec::TakeLog(), "PluginAudience.Initialize(ctx)")); // the back end's pass

    zeb::SharedPtr<rs::PluginResolve> resolve = rs::PluginResolve::Create();
    ASSERT_TRUE(resolve);
    EXPECT_EQ(resolve->GetUpdateMode(), 1u);
    EXPECT_EQ(resolve->value, 0u);
    for (float f : resolve->factors)
        EXPECT_EQ(f, 1.0f);
    EXPECT_TRUE(rs::PluginPostFx::Create());
    struct Mode
    {
        zeb::SharedPtr<rs::RenderPlugin> plugin;
        std::uint32_t mode;
    };
    const Mode modes[] = {{rs::PluginGroup::Create(), 1},      {rs::PluginRender2D::Create(), 1},
                          {rs::PluginSceneForward::Create(), 0}, {rs::PluginShadowmap::Create(), 0},
                          {rs::PluginTurf::Create(), 0},         {rs::PluginAverageLuminance::Create(), 0}};
    for (const Mode& m : modes)
    {
        ASSERT_TRUE(m.plugin);
        EXPECT_EQ(m.plugin->GetUpdateMode(), m.mode);
        EXPECT_TRUE(m.plugin->IsKindOf(rs::RenderPlugin::StaticTypeId()));
    }
}

TEST_F(PluginTreeTest, SceneAndShadowPassesHandTheirViewsToTheVisibilitySet)
{
    rs::ViewProjection camera;
    rs::RenderBucket bucket;
    context->SetView(&camera);
    context->SetBucket(&bucket);
    for (int i = 0; i < 3; ++i)
        bucket.AddLasting(rs::CreateAs<rs::RenderEntity>(rs::Mesh::StaticType(), rs::GetEmptyCreationContext()));
    ASSERT_EQ(context->AddPlugin(0, "Scene", zeb::SharedPtr<rs::RenderPlugin>(rs::PluginSceneForward::Create().Get())), 0u);
    ASSERT_EQ(context->AddPlugin(1, "ModelShadow", zeb::SharedPtr<rs::RenderPlugin>(rs::PluginModelShadow::Create().Get())), 0u);
    Settle();
    rs::VisibilitySet& set = *renderer->GetVisibilitySet();
    const rs::VisibilitySet::View& forward = set.GetView(0);
    EXPECT_TRUE(forward.registered);
    EXPECT_EQ(forward.camera, &camera);
    EXPECT_EQ(forward.end - forward.first, 3);
    EXPECT_EQ(forward.flags, 0u);
    EXPECT_EQ(set.GetView(2).flags, 2u); // user value 0
    context->SetUserValue(1);
    Frame();
    EXPECT_EQ(set.GetView(2).flags, 0u);
    EXPECT_EQ(context->GetBucket(0), &bucket); // no culled view: the context's own bucket
    context->SetView(nullptr);
    context->SetBucket(nullptr);
}
