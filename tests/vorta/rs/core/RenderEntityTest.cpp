// Render entities: counts in steps of 2, load states, weak handles, and the type registry with
// creation by type.
#include "vorta/rs/RenderEntity.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
namespace rs = vorta::rs;

std::atomic<int> g_live{0};

class Probe : public rs::RenderEntity
{
    VORTA_RS_DECLARE_TYPE(Probe)
public:
    Probe() { g_live.fetch_add(1); }
    ~Probe() override { g_live.fetch_sub(1); }
};
VORTA_RS_DEFINE_TYPE(Probe)

struct ProbeContext : rs::RenderEntityCreationContext
{
    int value = 0;
};

class Counted : public rs::RenderEntity
{
    VORTA_RS_DECLARE_TYPE(Counted)
public:
    explicit Counted(const ProbeContext& context) : value(context.value) { g_live.fetch_add(1); }
    ~Counted() override { g_live.fetch_sub(1); }
    int value;
};
VORTA_RS_DEFINE_TYPE(Counted)

class TypeRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { rs::RenderEntityType::CreateTypeRegistry(); }
    void TearDown() override
    {
        rs::RenderEntityType::DestroyTypeRegistry();
        EXPECT_EQ(g_live.load(), 0);
    }
};
} // namespace

TEST(RenderEntityTest, CountsInStepsOfTwoAndTheLastReleaseDestroys)
{
    zeb::SharedPtr<Probe> a(new Probe());
    EXPECT_EQ(a->GetCount(), 2);
    zeb::SharedPtr<Probe> b = a;
    EXPECT_EQ(a->GetCount(), 4);
    b = nullptr;
    EXPECT_EQ(g_live.load(), 1);
    a = nullptr;
    EXPECT_EQ(g_live.load(), 0);
}

TEST(RenderEntityTest, LoadStatesAndTheLastError)
{
    zeb::SharedPtr<Probe> p(new Probe());
    struct Case
    {
        std::int32_t state;
        bool loading;
        bool ready;
    };
    const Case cases[] = {{0, false, false}, {1, true, false}, {3, true, false},
                          {4, true, false},  {5, false, true}, {6, false, false}};
    for (const Case& c : cases)
    {
        EXPECT_TRUE(p->SetLoadState(c.state));
        EXPECT_EQ(p->GetLoadState(), c.state);
        EXPECT_EQ(p->IsLoading(), c.loading) << c.state;
        EXPECT_EQ(p->IsReady(), c.ready) << c.state;
    }
    p->SetLastError(0x8000005);
    p->SetLastError(0);
    EXPECT_EQ(p->GetLastError(), 0x8000005u);
}

TEST(RenderEntityTest, TheHandleLocksWhileTheEntityLivesAndIsEmptyAfter)
{
    zeb::SharedPtr<Probe> p(new Probe());
    zeb::SharedPtr<rs::RenderEntityHandleT> handle = p->GetHandle();
    {
        zeb::SharedPtr<rs::RenderEntity> locked = handle->Lock();
        ASSERT_EQ(locked.Get(), p.Get());
        EXPECT_EQ(p->GetCount(), 4);
    }
    p = nullptr;
    EXPECT_EQ(g_live.load(), 0);
    EXPECT_FALSE(handle->Lock());
}

TEST(RenderEntityTest, LocksRacingTheLastReleaseNeverResurrect)
{
    for (int round = 0; round < 200; ++round)
    {
        zeb::SharedPtr<Probe> p(new Probe());
        zeb::SharedPtr<rs::RenderEntityHandleT> handle = p->GetHandle();
        std::thread locker(
            [&]
            {
                for (int i = 0; i < 50; ++i)
                    (void)handle->Lock();
            });
        p = nullptr;
        locker.join();
        EXPECT_FALSE(handle->Lock());
    }
    EXPECT_EQ(g_live.load(), 0);
}

TEST(RenderEntityTest, WaitForLoadRefusesAnUnrequestedEntityAndReturnsOnceLoaded)
{
    zeb::SharedPtr<Probe> p(new Probe());
    EXPECT_EQ(rs::WaitForLoad(p.Get()), 0x8000006u);
    p->SetLoadState(rs::LoadState::Ready);
    EXPECT_EQ(rs::WaitForLoad(p.Get()), 0u);
    p->SetLoadState(rs::LoadState::Failed);
    EXPECT_EQ(rs::WaitForLoad(p.Get()), 0u);
    p->SetLoadState(rs::LoadState::Loading);
    std::thread finisher([&] { p->SetLoadState(rs::LoadState::Ready); });
    EXPECT_EQ(rs::WaitForLoad(p.Get()), 0u);
    finisher.join();
}

TEST_F(TypeRegistryTest, IdsFollowRegistrationAndKindOfWalksTheParents)
{
    rs::RenderEntityType root, model, cloth, resource;
    rs::RegisterClassType(root, "RenderEntity", 24, 0);
    rs::RegisterClassType(resource, "Resource", 64, root.id);
    rs::RegisterClassType(model, "Model", 32, root.id);
    rs::RegisterClassType(cloth, "ClothModel", 40, model.id);
    EXPECT_EQ(root.id, 1u);
    EXPECT_EQ(cloth.id, 4u);
    EXPECT_EQ(rs::RenderEntityType::FindType(3), &model);
    EXPECT_EQ(rs::RenderEntityType::FindType(99), nullptr);
    EXPECT_TRUE(rs::RenderEntityType::IsKindOf(&cloth, cloth.id));
    EXPECT_TRUE(rs::RenderEntityType::IsKindOf(&cloth, model.id));
    EXPECT_TRUE(rs::RenderEntityType::IsKindOf(&cloth, root.id));
    EXPECT_FALSE(rs::RenderEntityType::IsKindOf(&cloth, resource.id));
    EXPECT_FALSE(rs::RenderEntityType::IsKindOf(nullptr, root.id));

    // A record is never its own parent; an id nobody registered is stored as given.
    rs::RenderEntityType::SetParent(model, model.id);
    EXPECT_EQ(model.parentId, root.id);
    rs::RenderEntityType::SetParent(model, 77);
    EXPECT_EQ(model.parentId, 77u);
    EXPECT_FALSE(rs::RenderEntityType::IsKindOf(&cloth, root.id)); // the chain now breaks at 77
}

TEST_F(TypeRegistryTest, CreationByTypeUsesTheFactoryOrYieldsEmpty)
{
    rs::RegisterClassType(rs::RenderEntity::StaticType(), "RenderEntity", sizeof(rs::RenderEntity), 0);
    rs::RegisterClassType(Counted::StaticType(), "Counted", sizeof(Counted), rs::RenderEntity::StaticTypeId());
    rs::RegisterClassType(Probe::StaticType(), "Probe", sizeof(Probe), rs::RenderEntity::StaticTypeId());

    ProbeContext context;
    context.value = 42;
    // No factory: empty, and nothing else happens.
    EXPECT_FALSE(rs::CreateAs<Counted>(Counted::StaticType(), context));
    EXPECT_FALSE(rs::CreateByType(nullptr, context));

    rs::RenderEntityType::SetFactory(Counted::StaticType(), &rs::MakeEntity<Counted, ProbeContext>);
    zeb::SharedPtr<Counted> made = rs::CreateAs<Counted>(Counted::StaticType(), context);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->value, 42);
    EXPECT_EQ(made->GetCount(), 2);
    EXPECT_EQ(made->GetTypeId(), Counted::StaticTypeId());
    EXPECT_TRUE(made->IsKindOf(rs::RenderEntity::StaticTypeId()));
    EXPECT_FALSE(made->IsKindOf(Probe::StaticTypeId()));
}

TEST_F(TypeRegistryTest, AnImplementationTakesTheNeutralRecordsFactoryAndKeepsItsOwnId)
{
    class Impl : public Probe
    {
    };
    static rs::RenderEntityType implRecord;
    rs::RegisterClassType(rs::RenderEntity::StaticType(), "RenderEntity", sizeof(rs::RenderEntity), 0);
    rs::RegisterClassType(Probe::StaticType(), "Probe", sizeof(Probe), rs::RenderEntity::StaticTypeId());
    rs::RegisterImplementation(implRecord, "ImplProbe", sizeof(Impl), Probe::StaticType(), &rs::MakeEntity<Impl>);
    EXPECT_EQ(implRecord.id, 3u);
    EXPECT_EQ(implRecord.factory, nullptr);
    EXPECT_EQ(implRecord.parentId, 0u);
    zeb::SharedPtr<Probe> made = rs::CreateAs<Probe>(Probe::StaticType(), rs::GetEmptyCreationContext());
    ASSERT_TRUE(made);
    EXPECT_NE(dynamic_cast<Impl*>(made.Get()), nullptr);
    EXPECT_EQ(made->GetTypeId(), Probe::StaticTypeId());
    EXPECT_FALSE(rs::CreateByType(&implRecord, rs::GetEmptyCreationContext()));
}
