// The renderer library over the recording back end: start and end, the type ids, the frame calls with
// their drivers and locks, render contexts and their job queues.
#include "vorta/rs/RenderTestSupport.h"

#include "vorta/rs/Material.h"
#include "vorta/rs/Model.h"
#include "vorta/rs/Plugins.h"
#include "vorta/rs/RenderJob.h"

#include <thread>

namespace
{
using namespace rendertest;

class CountingDriver final : public rs::Driver
{
public:
    explicit CountingDriver(const char* name) : m_name(name) {}
    vorta::Result Start() override
    {
        rec::Note(m_name + " Start");
        return startResult;
    }
    void Stop() override { rec::Note(m_name + " Stop"); }
    void Delete() override { rec::Note(m_name + " Delete"); }
    void OnBeginFrame() override { rec::Note(m_name + " begin"); }
    void OnUpdate(float) override
    {
        rec::Note(m_name + " update, lock mask " + std::to_string(rs::GetRendererLockMask()));
    }
    void OnEndFrame() override { rec::Note(m_name + " end"); }
    bool IsReady() override { return ready; }
    bool HasPendingWork() override { return pending; }

    vorta::Result startResult = 0;
    bool ready = true;
    bool pending = false;

private:
    std::string m_name;
};

// A job that finishes after a set number of runs.
class CountingJob final : public rs::RenderJob
{
public:
    explicit CountingJob(int runs, vorta::Result create = 0) : m_left(runs), m_create(create) {}
    vorta::Result Create(rs::RenderContext&) override
    {
        ++creates;
        return m_create;
    }
    void ReleaseJob() override { ++releases; }
    void Execute(rs::RenderContext&) override
    {
        ++executes;
        --m_left;
    }
    bool IsFinished() override { return m_left <= 0; }
    int creates = 0, executes = 0, releases = 0;

private:
    int m_left;
    vorta::Result m_create;
};

class RendererLibraryTest : public RendererFixture
{
protected:
    void BeforeStartup() override
    {
        ASSERT_EQ(rs::AddDriver(2, &second), 0u);
        ASSERT_EQ(rs::AddDriver(1, &first), 0u);
    }
    CountingDriver first{"driver1"};
    CountingDriver second{"driver2"};
};
} // namespace

TEST(RendererLibraryOutsideTest, FrameCallsBeforeStartupAndStartErrors)
{
    EXPECT_EQ(rs::BeginFrame(), 0x8000004u);
    const std::uint64_t frames = rs::GetFrameCount();
    rs::EndFrame();
    EXPECT_EQ(rs::GetFrameCount(), frames);
    EXPECT_EQ(rs::Shutdown(), 0x8000004u);
    EXPECT_EQ(rs::Renderer::SetInstance(nullptr), 0x8000005u);
    EXPECT_EQ(rs::Startup(), 0x8000005u); // no renderer
    EXPECT_EQ(rs::AddDriver(1, nullptr), 0x8000005u);
    EXPECT_EQ(rs::LockRenderer(3), 0x8000005u);
    EXPECT_EQ(rs::LockRenderer(0), 0x8000006u); // no locks before a start
    rs::ReleaseFileFactory();
}

TEST_F(RendererLibraryTest, StartupRegistersTheTypesInTheirFixedOrder)
{
    struct Row
    {
        std::uint32_t id;
        const char* name;
    };
    const Row rows[] = {{1, "RenderEntity"},        {2, "Resource"},         {9, "MaterialResource"},
                        {12, "SurfaceShaderResource"}, {17, "ClothModel"},    {20, "RenderContext"},
                        {25, "Mesh"},               {29, "TextureMergeJob"}, {35, "RenderPlugin"},
                        {36, "PluginRoot"},         {44, "PluginShadowmap"}, {53, "PluginLightEffect"},
                        {54, "PluginResolve"},      {55, "RecRenderContext"}};
    for (const Row& row : rows)
    {
        const rs::RenderEntityType* record = rs::RenderEntityType::FindType(row.id);
        ASSERT_NE(record, nullptr) << row.name;
        EXPECT_STREQ(record->name, row.name);
    }
    EXPECT_TRUE(rs::RenderEntityType::IsKindOf(&rs::ClothModel::StaticType(), rs::Model::StaticTypeId()));
    EXPECT_TRUE(rs::RenderEntityType::IsKindOf(&rs::ClothModel::StaticType(), rs::RenderEntity::StaticTypeId()));
    EXPECT_FALSE(rs::RenderEntityType::IsKindOf(&rs::ClothModel::StaticType(), rs::Resource::StaticTypeId()));
    EXPECT_EQ(rs::Renderer::SetInstance(renderer), 0x8000002u); // installed and started
    EXPECT_EQ(rs::AddDriver(7, &first), 0x8000002u);
}

TEST_F(RendererLibraryTest, AFrameRunsTheDriversInKeyOrderAroundTheContexts)
{
    rec::ClearLog();
    Frame();
    const auto log = rec::TakeLog();
    const std::vector<std::string> expected = {
        "driver1 begin", "driver2 begin", "renderer BeginFrame", "driver1 update, lock mask 3",
        "driver2 update, lock mask 3", "state groups invalidated", "renderer EndFrame", "driver1 end", "driver2 end"};
    std::vector<std::string> seen;
    for (const std::string& line : log)
        if (std::find(expected.begin(), expected.end(), line) != expected.end())
            seen.push_back(line);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(rs::GetRendererLockMask(), 0u); // lock 0 left at the frame's end
}

TEST_F(RendererLibraryTest, ADeviceFailureSkipsTheFrameWithoutTakingLockZero)
{
    renderer->FailNextBeginFrame(0x8000008);
    EXPECT_EQ(rs::BeginFrame(), 0x8000008u);
    EXPECT_EQ(rs::GetRendererLockMask(), 0u);
    const std::uint64_t frames = rs::GetFrameCount();
    rs::EndFrame();
    EXPECT_EQ(rs::GetFrameCount(), frames + 1);
    EXPECT_EQ(rs::GetRendererLockMask(), 0u);
}

TEST_F(RendererLibraryTest, ReadinessAndPendingWorkAskEveryDriver)
{
    EXPECT_TRUE(rs::IsReady());
    second.ready = false;
    EXPECT_FALSE(rs::IsReady());
    second.ready = true;
    renderer->SetReady(false);
    EXPECT_FALSE(rs::IsReady());
    renderer->SetReady(true);
    EXPECT_FALSE(rs::HasPendingWork());
    first.pending = true;
    EXPECT_TRUE(rs::HasPendingWork());
    first.pending = false;
}

TEST_F(RendererLibraryTest, LocksAreTakenInAscendingOrderOnly)
{
    std::thread other(
        [&]
        {
            ASSERT_EQ(rs::LockRenderer(2), 0u);
            EXPECT_EQ(rs::LockRenderer(1), 0x8000005u); // a lower lock under a higher one
            EXPECT_EQ(rs::GetRendererLockMask(), 4u);
            EXPECT_EQ(rs::UnlockRenderer(2), 0u);
            ASSERT_EQ(rs::LockRenderer(1), 0u);
            EXPECT_EQ(rs::LockRenderer(2), 0u);
            EXPECT_EQ(rs::GetRendererLockMask(), 6u);
            rs::UnlockRenderer(2);
            rs::UnlockRenderer(1);
            EXPECT_EQ(rs::GetRendererLockMask(), 0u);
        });
    other.join();
}

TEST_F(RendererLibraryTest, ContextSizesResolveAgainstTheScreenAndEqualOrdersPutTheNewestFirst)
{
    renderer->SetScreenSize(2, 720, false);
    EXPECT_EQ(renderer->CreateRenderContext("zero", 0, 10, 0), nullptr);
    rs::RenderContext* quarter = renderer->CreateRenderContext("quarter", 0x80000002u, 0x80000001u, 3);
    ASSERT_NE(quarter, nullptr);
    EXPECT_EQ(quarter->GetWidth(), 1u);
    EXPECT_EQ(quarter->GetHeight(), 360u);
    rs::RenderContext* full = renderer->CreateRenderContext("full", 0x80000000u, 100, 3);
    rs::RenderContext* first = renderer->CreateRenderContext("first", 64, 64, 0);
    EXPECT_EQ(full->GetWidth(), 2u);
    const auto& contexts = renderer->GetContexts();
    ASSERT_EQ(contexts.size(), 3u);
    EXPECT_EQ(contexts[0].Get(), first);
    EXPECT_EQ(contexts[1].Get(), full);
    EXPECT_EQ(contexts[2].Get(), quarter);
    EXPECT_EQ(full->GetLoadState(), rs::LoadState::Requested);
    Frame();
    EXPECT_TRUE(full->IsReady()); // the back end's Setup ran
    renderer->RemoveRenderContext(full);
    renderer->RemoveRenderContext(full); // not in the list: ignored
    EXPECT_EQ(renderer->GetContexts().size(), 2u);
}

TEST_F(RendererLibraryTest, SetClearStoresOnlyTheFlaggedValues)
{
    rs::RenderContext* context = renderer->CreateRenderContext("c", 8, 8, 0);
    EXPECT_EQ(context->GetClearFlags(), 0x0FFFFFFFu);
    EXPECT_FLOAT_EQ(context->GetClearDepth(), 1.0f);
    context->SetClear(4, 0xFF00FF00u, 0.5f, 7);
    EXPECT_EQ(context->GetClearFlags(), 4u);
    EXPECT_EQ(context->GetClearStencil(), 7u);
    EXPECT_EQ(context->GetClearColor(), 0u);
    EXPECT_FLOAT_EQ(context->GetClearDepth(), 1.0f);
    context->SetClear(3, 0xFF00FF00u, 0.5f, 9);
    EXPECT_EQ(context->GetClearColor(), 0xFF00FF00u);
    EXPECT_FLOAT_EQ(context->GetClearDepth(), 0.5f);
    EXPECT_EQ(context->GetClearStencil(), 7u);
}

TEST_F(RendererLibraryTest, AnUnfinishedJobRunsEverySecondFrameUntilItFinishes)
{
    rs::RenderContext* context = renderer->CreateRenderContext("jobs", 8, 8, 0);
    zeb::SharedPtr<CountingJob> slow(new CountingJob(3));
    zeb::SharedPtr<CountingJob> failing(new CountingJob(1, 0x8000009));
    zeb::SharedPtr<CountingJob> late(new CountingJob(1));
    context->GetJobQueue().Push(zeb::SharedPtr<rs::RenderJob>(slow.Get()));
    context->GetJobQueue().Push(zeb::SharedPtr<rs::RenderJob>(failing.Get()));
    context->PushLateJob(zeb::SharedPtr<rs::RenderJob>(late.Get()));
    std::vector<int> runs;
    for (int frame = 0; frame < 7; ++frame)
    {
        Frame();
        runs.push_back(slow->executes);
    }
    EXPECT_EQ(runs, (std::vector<int>{1, 1, 2, 2, 3, 3, 3}));
    EXPECT_EQ(slow->creates, 1);
    EXPECT_EQ(slow->releases, 1);
    EXPECT_EQ(failing->creates, 1);
    EXPECT_EQ(failing->executes, 0); // dropped at its failed creation
    EXPECT_EQ(late->executes, 1);
    EXPECT_EQ(slow->GetCount(), 2); // the queue let go
    EXPECT_EQ(context->GetJobQueue().GetPendingCount(), 0u);
}

TEST_F(RendererLibraryTest, JobsPushedFromOtherThreadsAllRun)
{
    rs::RenderContext* context = renderer->CreateRenderContext("threads", 8, 8, 0);
    std::vector<zeb::SharedPtr<CountingJob>> jobs;
    for (int i = 0; i < 400; ++i)
        jobs.emplace_back(new CountingJob(1));
    std::thread pusher(
        [&]
        {
            for (auto& job : jobs)
                context->GetJobQueue().Push(zeb::SharedPtr<rs::RenderJob>(job.Get()));
        });
    for (int frame = 0; frame < 20; ++frame)
        Frame();
    pusher.join();
    Frame();
    Frame();
    for (auto& job : jobs)
        EXPECT_EQ(job->executes, 1);
}

TEST_F(RendererLibraryTest, ShutdownStopsAndDeletesTheDriversInKeyOrder)
{
    rec::ClearLog();
    BeforeShutdown();
    EXPECT_EQ(rs::Shutdown(), 0u);
    const auto log = rec::TakeLog();
    const auto drivers = Matching(log, "driver");
    EXPECT_EQ(drivers, (std::vector<std::string>{"driver1 Stop", "driver1 Delete", "driver2 Stop", "driver2 Delete"}));
    EXPECT_TRUE(Contains(log, "renderer Finalize"));
    EXPECT_EQ(rs::Renderer::GetInstance(), nullptr);
    // Started again for TearDown.
    renderer = new rec::RecordingRenderer();
    ASSERT_EQ(rs::Renderer::SetInstance(renderer), 0u);
    ASSERT_EQ(rs::Startup(), 0u);
}

TEST(RendererStartFailureTest, AFailingDriverLeavesTheLibraryStoppedAndStartable)
{
    rendertest::MemoryFiles files;
    rs::InstallFileFactory(&files);
    CountingDriver failing("failing");
    failing.startResult = 0x8000009;
    auto* renderer = new rec::RecordingRenderer();
    ASSERT_EQ(rs::Renderer::SetInstance(renderer), 0u);
    ASSERT_EQ(rs::AddDriver(1, &failing), 0u);
    EXPECT_EQ(rs::Startup(), 0x8000001u);
    EXPECT_FALSE(rs::IsStarted());
    EXPECT_EQ(rs::BeginFrame(), 0x8000004u);
    failing.startResult = 0;
    EXPECT_EQ(rs::Startup(), 0u);
    EXPECT_EQ(rs::Shutdown(), 0u);
    rs::ReleaseFileFactory();
}

TEST_F(RendererLibraryTest, TheEnvironmentsCapabilityAndTheFeatureSwitchAskTheRenderer)
{
    renderer->SetCaps(rs::kCapsMrtIndependentBitDepths);
    renderer->SetEnvMode(2);
    EXPECT_EQ(renderer->GetEnv().GetCapability(), 256);
    renderer->SetEnvMode(0);
    EXPECT_EQ(renderer->GetEnv().GetCapability(), 1);
    renderer->SetCaps(0);
    renderer->SetEnvMode(0);
    EXPECT_EQ(renderer->GetEnv().GetCapability(), 0);

    rs::Accessor accessor;
    accessor.SetFeatureSwitch(5);
    EXPECT_EQ(accessor.GetFeatureSwitch(), 0);
    renderer->SetFeatureEnabled(true);
    accessor.SetFeatureSwitch(5);
    EXPECT_EQ(accessor.GetFeatureSwitch(), 5);
}
