// The resource manager on its three real worker pools: caching by key, staged requests with
// dependencies set up first, deferred releases, failures and eviction, anonymous keys.
#include "vorta/rs/RenderTestSupport.h"
#include "vorta/rs/ResourceManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace rs = vorta::rs;

using vorta::rs::recording::Note;
using vorta::rs::recording::TakeLog;
std::atomic<int> g_live{0};

// Behaviour by path: "dep:<a>,<b>" names dependencies of this type, "badtype" names one of an
// unknown type, "loadfail" and "setupfail" fail those steps.
class TestResource : public rs::Resource
{
    VORTA_RS_DECLARE_TYPE(TestResource)
public:
    explicit TestResource(const rs::ResourceCreationContext& context) : Resource(context) { g_live.fetch_add(1); }
    ~TestResource() override { g_live.fetch_sub(1); }

    std::string Path() const { return std::string(GetKey().GetName().View()); }

    vorta::Result Prepare(std::vector<rs::DependencyRecord>& deps, rs::ResourceLoadContext&) override
    {
        Note("prepare " + Path());
        const std::string path = Path();
        const std::size_t at = path.find("dep:");
        if (at != std::string::npos)
        {
            std::string rest = path.substr(at + 4);
            std::size_t start = 0;
            while (start < rest.size())
            {
                std::size_t comma = rest.find(',', start);
                if (comma == std::string::npos)
                    comma = rest.size();
                deps.push_back({StaticTypeId(), vorta::String(rest.substr(start, comma - start))});
                start = comma + 1;
            }
        }
        if (path.find("badtype") != std::string::npos)
            deps.push_back({9999, vorta::String("other")});
        return 0;
    }
    vorta::Result Load(rs::ResourceLoadContext& context) override
    {
        Note("load " + Path());
        if (context.fromMemory != 0)
            return context.size == 0 ? 0x8000005 : 0;
        return Path().find("loadfail") != std::string::npos ? 0x800000B : 0;
    }
    vorta::Result Setup(rs::ResourceLoadContext&) override
    {
        Note("setup " + Path());
        if (Path().find("setupfail") != std::string::npos)
            return 0x8000005;
        SetLoadState(rs::LoadState::Ready);
        return 0;
    }
    vorta::Result Reload() override
    {
        Note("reload " + Path());
        return 0;
    }
};
VORTA_RS_DEFINE_TYPE(TestResource)

class FenceJob final : public rs::ResourceLoaderFence
{
public:
    explicit FenceJob(rs::Resource* watched) : m_watched(watched) {}
    void PrepareStage() override { Note("fence prepare"); }
    void LoadStage() override { Note("fence load"); }
    void SetupStage() override
    {
        Note(std::string("fence setup, resource ") + (m_watched->IsReady() ? "ready" : "not ready"));
    }

private:
    rs::RenderEntityPtr<rs::Resource> m_watched;
};

class StampFactory final : public rs::FileFactory
{
public:
    zeb::SharedPtr<rs::File>& Open(zeb::SharedPtr<rs::File>& out, const vorta::String&) override
    {
        out.Reset(nullptr);
        return out;
    }
    zeb::SharedPtr<rs::Stat>& Stat(zeb::SharedPtr<rs::Stat>& out, const vorta::String&) override
    {
        out.Reset(new rendertest::MemoryStat(0, stamp.load()));
        return out;
    }
    std::atomic<std::uint64_t> stamp{100};
};

class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TakeLog();
        rs::InstallFileFactory(&files);
        rs::RenderEntityType::CreateTypeRegistry();
        rs::RegisterClassType(rs::RenderEntity::StaticType(), "RenderEntity", sizeof(rs::RenderEntity), 0);
        rs::RegisterClassType(rs::Resource::StaticType(), "Resource", sizeof(rs::Resource),
                              rs::RenderEntity::StaticTypeId());
        rs::RegisterClassType(TestResource::StaticType(), "TestResource", sizeof(TestResource),
                              rs::Resource::StaticTypeId(), &rs::MakeEntity<TestResource, rs::ResourceCreationContext>);
        ASSERT_EQ(rs::ResourceManager::Create(), 0u);
        manager = rs::ResourceManager::GetInstance();
    }
    void TearDown() override
    {
        manager->WaitIdle();
        manager->Update();
        EXPECT_EQ(rs::ResourceManager::Destroy(), 0u);
        rs::RenderEntityType::DestroyTypeRegistry();
        rs::ReleaseFileFactory();
    }
    rs::RenderEntityPtr<rs::Resource> Load(const char* path, std::uint32_t flags = 0)
    {
        return manager->Load(TestResource::StaticTypeId(), vorta::String(path), flags);
    }
    static int Count(const std::vector<std::string>& log, const std::string& line)
    {
        int n = 0;
        for (const std::string& l : log)
            n += l == line ? 1 : 0;
        return n;
    }
    static int Position(const std::vector<std::string>& log, const std::string& line)
    {
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i] == line)
                return static_cast<int>(i);
        return -1;
    }

    StampFactory files;
    rs::ResourceManager* manager = nullptr;
};
} // namespace

TEST_F(ResourceManagerTest, TheSamePathIsOneResourcePreparedOnce)
{
    rs::RenderEntityPtr<rs::Resource> a = Load("a.bin");
    rs::RenderEntityPtr<rs::Resource> b = Load("a.bin");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_TRUE(a->IsReady());
    manager->WaitIdle();
    const auto log = TakeLog();
    EXPECT_EQ(Count(log, "prepare a.bin"), 1);
    EXPECT_EQ(Count(log, "setup a.bin"), 1);
    EXPECT_EQ(manager->GetCacheSize(), 1u);
}

TEST_F(ResourceManagerTest, LoadsFromManyThreadsShareOneResource)
{
    std::vector<std::thread> threads;
    std::vector<rs::Resource*> seen(8, nullptr);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] { seen[t] = Load("shared.bin").Get(); });
    for (std::thread& t : threads)
        t.join();
    for (rs::Resource* r : seen)
        EXPECT_EQ(r, seen[0]);
    manager->WaitIdle();
    EXPECT_EQ(Count(TakeLog(), "setup shared.bin"), 1);
}

TEST_F(ResourceManagerTest, DependenciesAreSetUpBeforeTheResourceThatNamedThem)
{
    rs::RenderEntityPtr<rs::Resource> top = Load("top dep:mid dep:leaf,side");
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->IsReady());
    manager->WaitIdle();
    const auto log = TakeLog();
    const int top_ = Position(log, "setup top dep:mid dep:leaf,side");
    ASSERT_GE(top_, 0);
    for (const char* dep : {"setup mid dep:leaf", "setup leaf", "setup side"})
    {
        EXPECT_GE(Position(log, dep), 0) << dep;
        EXPECT_LT(Position(log, dep), top_) << dep;
    }
    EXPECT_LT(Position(log, "setup leaf"), Position(log, "setup mid dep:leaf"));
    // Every dependency is cached and can be found by its path.
    EXPECT_TRUE(manager->Find(rs::ResourceKey::Named(vorta::String("leaf"))));
    EXPECT_EQ(manager->GetCacheSize(), 4u);
}

TEST_F(ResourceManagerTest, ADependencyOfAnUnknownTypeFailsItsParent)
{
    rs::RenderEntityPtr<rs::Resource> r = Load("parent badtype");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetLoadState(), rs::LoadState::Failed);
    EXPECT_EQ(r->GetLastError(), 0x8000006u);
}

TEST_F(ResourceManagerTest, AFailedResourceIsReturnedUnlessResidentWhichIsLoadedAfresh)
{
    rs::RenderEntityPtr<rs::Resource> failed = Load("x loadfail");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->GetLoadState(), rs::LoadState::Failed);
    EXPECT_EQ(failed->GetLastError(), 0x800000Bu);
    EXPECT_EQ(Load("x loadfail").Get(), failed.Get());

    rs::RenderEntityPtr<rs::Resource> resident = Load("y setupfail", rs::ResourceManager::kResident);
    ASSERT_TRUE(resident);
    EXPECT_EQ(resident->GetLastError(), 0x8000005u);
    rs::RenderEntityPtr<rs::Resource> again = Load("y setupfail", rs::ResourceManager::kResident);
    ASSERT_TRUE(again);
    EXPECT_NE(again.Get(), resident.Get());
    EXPECT_EQ(resident->GetLastError(), 0x800000Eu); // evicted
    EXPECT_NE(resident->GetFlags() & rs::Resource::kEvicted, 0u);
    EXPECT_EQ(manager->GetDeadCount(), 1u);
    // A dead resource goes only when the dead list holds its last reference; a resident one keeps
    // its run-long hold, so it stays listed.
    const int before = g_live.load();
    resident = nullptr;
    manager->Update();
    EXPECT_EQ(manager->GetDeadCount(), 1u);
    EXPECT_EQ(g_live.load(), before);
}

TEST_F(ResourceManagerTest, ReleasesOfCachedResourcesWaitForTheUpdate)
{
    rs::RenderEntityPtr<rs::Resource> r = Load("late.bin");
    // The set-up request holds the resource until its worker has deleted it.
    manager->WaitIdle();
    rs::Resource* raw = r.Get();
    const int live = g_live.load();
    r = nullptr;
    EXPECT_EQ(g_live.load(), live); // still cached
    // Found again before the update: reused, and it stays.
    rs::RenderEntityPtr<rs::Resource> back = Load("late.bin");
    EXPECT_EQ(back.Get(), raw);
    manager->Update();
    EXPECT_EQ(manager->GetCacheSize(), 1u);
    EXPECT_EQ(Count(TakeLog(), "prepare late.bin"), 1);

    back = nullptr;
    manager->Update();
    EXPECT_EQ(g_live.load(), live - 1);
    EXPECT_EQ(manager->GetCacheSize(), 0u);
    // The next load makes a new one.
    EXPECT_TRUE(Load("late.bin"));
}

TEST_F(ResourceManagerTest, ManyThreadsReleasingAndUpdatingLoseNoReference)
{
    rs::RenderEntityPtr<rs::Resource> r = Load("busy.bin");
    manager->WaitIdle();
    const int live = g_live.load();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    rs::RenderEntityPtr<rs::Resource> copy = r;
                    copy = nullptr;
                }
            });
    for (int i = 0; i < 200; ++i)
        manager->Update();
    for (std::thread& t : threads)
        t.join();
    manager->Update();
    EXPECT_EQ(g_live.load(), live);
    EXPECT_EQ(r->GetCount() & ~1, 4); // ours and the cache's
    r = nullptr;
    manager->Update();
    EXPECT_EQ(g_live.load(), live - 1);
}

TEST_F(ResourceManagerTest, NoWaitReturnsAtOnceAndAFenceRunsAfterEarlierSetups)
{
    rs::RenderEntityPtr<rs::Resource> r = Load("async dep:a1,a2", rs::ResourceManager::kNoWait);
    ASSERT_TRUE(r);
    manager->Enqueue(new FenceJob(r.Get()), 0);
    manager->WaitIdle();
    const auto log = TakeLog();
    const int fence = Position(log, "fence setup, resource ready");
    ASSERT_GE(fence, 0);
    EXPECT_LT(Position(log, "setup async dep:a1,a2"), fence);
    EXPECT_LT(Position(log, "fence prepare"), Position(log, "fence load"));
    EXPECT_FALSE(manager->IsBusy());
}

TEST_F(ResourceManagerTest, JobsForPoolsOutsideTheThreeAreIgnored)
{
    FenceJob* job = new FenceJob(nullptr);
    manager->Enqueue(job, 3);
    manager->Enqueue(nullptr, 0);
    manager->WaitIdle();
    EXPECT_TRUE(TakeLog().empty());
    rs::DeleteRender(job);
}

TEST_F(ResourceManagerTest, MemoryLoadsAreSynchronousAndFailuresLeaveNothingCached)
{
    const char bytes[] = "data";
    const rs::ResourceKey key = rs::ResourceKey::MakeAnonymous();
    rs::RenderEntityPtr<rs::Resource> r =
        manager->LoadFromMemory(TestResource::StaticTypeId(), key, bytes, sizeof(bytes), 0);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->IsReady());
    EXPECT_EQ(manager->Find(key).Get(), r.Get());
    for (const std::string& line : TakeLog())
        EXPECT_NE(line.rfind("prepare", 0), 0u) << line; // no prepare step

    const rs::ResourceKey other = rs::ResourceKey::MakeAnonymous();
    EXPECT_FALSE(manager->LoadFromMemory(TestResource::StaticTypeId(), other, bytes, 0, 0));
    EXPECT_FALSE(manager->Find(other));
    EXPECT_FALSE(manager->LoadFromMemory(12345, other, bytes, 4, 0));
}

TEST_F(ResourceManagerTest, AnonymousResourcesAreCachedInStateRequested)
{
    rs::RenderEntityPtr<rs::Resource> r = manager->CreateAnonymous(TestResource::StaticTypeId(), nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetLoadState(), rs::LoadState::Requested);
    EXPECT_FALSE(r->GetKey().IsNamed());
    EXPECT_TRUE(r->GetKey().GetName().IsEmpty());
    EXPECT_EQ(manager->Find(r->GetKey()).Get(), r.Get());
    EXPECT_FALSE(manager->CreateAnonymous(rs::Resource::StaticTypeId(), nullptr)); // no factory
}

TEST_F(ResourceManagerTest, AChangedFileIsReloadedAtTheUpdateAfterACheckIsAsked)
{
    rs::RenderEntityPtr<rs::Resource> r = Load("watched.bin");
    EXPECT_EQ(r->GetTimeStamp(), 100u);
    manager->RequestChangeCheck(r.Get());
    manager->Update();
    EXPECT_EQ(Count(TakeLog(), "reload watched.bin"), 0); // unchanged
    files.stamp = 200;
    manager->Update();
    EXPECT_EQ(Count(TakeLog(), "reload watched.bin"), 0); // no check asked
    manager->RequestChangeCheck(r.Get());
    manager->Update();
    EXPECT_EQ(Count(TakeLog(), "reload watched.bin"), 1);
    EXPECT_EQ(r->GetTimeStamp(), 200u);
    EXPECT_EQ(r->GetFlags() & rs::Resource::kCheckPending, 0u);
}

TEST_F(ResourceManagerTest, WaitUntilLoadedRefusesAResourceNeverRequested)
{
    rs::RenderEntityPtr<rs::Resource> r = manager->CreateAnonymous(TestResource::StaticTypeId(), nullptr);
    r->SetLoadState(rs::LoadState::None);
    EXPECT_EQ(rs::WaitUntilLoaded(r.Get()), 0x8000006u);
    r->SetLoadState(rs::LoadState::Ready);
    EXPECT_EQ(rs::WaitUntilLoaded(r.Get()), 0u);
}

TEST(ResourceKeyTest, AnonymousKeysStayUniqueAcrossTheCountersWrap)
{
    rs::ResourceKey::SetAnonymousCounter(0xFFFFFFFEu, 0);
    const rs::ResourceKey a = rs::ResourceKey::MakeAnonymous();
    const rs::ResourceKey b = rs::ResourceKey::MakeAnonymous();
    const rs::ResourceKey c = rs::ResourceKey::MakeAnonymous();
    EXPECT_EQ(a.GetSerial(), 0x80000000FFFFFFFFull);
    EXPECT_EQ(b.GetSerial(), 0x8000000100000000ull);
    EXPECT_EQ(c.GetSerial(), 0x8000000100000001ull);
    EXPECT_TRUE(a < b && b < c);
    EXPECT_FALSE(a.IsNamed());

    const rs::ResourceKey named = rs::ResourceKey::Named(vorta::String("p"));
    EXPECT_TRUE(named.IsNamed());
    EXPECT_TRUE(c < named);
    EXPECT_FALSE(named < c);
    const rs::ResourceKey same = rs::ResourceKey::Named(vorta::String("p"));
    EXPECT_FALSE(named < same);
    EXPECT_FALSE(same < named);
    rs::ResourceKey::SetAnonymousCounter(0, 0);
}

TEST(ResourceManagerLifetimeTest, CreateTwiceAndDestroyWithoutOne)
{
    EXPECT_EQ(rs::ResourceManager::Destroy(), 0x8000004u);
    ASSERT_EQ(rs::ResourceManager::Create(), 0u);
    EXPECT_EQ(rs::ResourceManager::Create(), 0x8000002u);
    EXPECT_EQ(rs::ResourceManager::Destroy(), 0u);
}
