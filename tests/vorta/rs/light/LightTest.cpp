// Light records, their derived values, light sets and the light manager with its keys.
#include "vorta/rs/LightManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
namespace rs = vorta::rs;
constexpr float kPi = 3.14159265358979323846f;

const std::uint32_t kTen[rs::kLightKindCount] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10};

class LightManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { manager = rs::CreateLightManager(kTen); }
    void TearDown() override { rs::DestroyLightManager(manager); }
    rs::LightManager* manager = nullptr;
};
} // namespace

TEST(LightTest, TheConstructorsDefaults)
{
    rs::SpotLight* spot = rs::SpotLight::Create(7);
    EXPECT_EQ(spot->GetKind(), rs::kSpotLight);
    EXPECT_EQ(spot->GetCreationValue(), 7u);
    EXPECT_EQ(spot->GetCount(), 1);
    EXPECT_EQ(spot->GetP(2), (rs::Vector4{0, -1, 0, 0}));
    EXPECT_FLOAT_EQ(spot->GetCone()[0], -1.0f);
    EXPECT_FLOAT_EQ(spot->GetCone()[1], 0.5f);
    EXPECT_FLOAT_EQ(spot->GetFalloff().z, 0.0016f);
    EXPECT_FLOAT_EQ(spot->GetConeBRaw()[1], 45.0f * kPi / 180.0f);
    EXPECT_FLOAT_EQ(spot->GetConeBSpot().x, std::cos(45.0f * kPi / 180.0f));
    // The cone record the defaults give is the one SetConeAngles computes for (0, 2π).
    float cone[2];
    rs::Light::ConeRecord(0.0f, 2.0f * kPi, cone);
    EXPECT_FLOAT_EQ(cone[0], -1.0f);
    EXPECT_FLOAT_EQ(cone[1], 0.5f);
    spot->Release();

    rs::CubemapLight* cube = rs::CubemapLight::Create(1);
    EXPECT_EQ(cube->GetKind(), rs::kCubemapLight);
    EXPECT_EQ(cube->GetP(0), (rs::Vector4{0, 10, 0, 0}));
    EXPECT_FLOAT_EQ(cube->GetP(1).x, 80.0f);
    cube->Release();
    rs::ExponentialFog* fog = rs::ExponentialFog::Create(2);
    EXPECT_EQ(fog->GetKind(), rs::kExponentialFog);
    fog->Release();
    rs::SHLight* sh = rs::SHLight::Create(3);
    EXPECT_EQ(sh->GetP(0), (rs::Vector4{1, 1, 1, 1}));
    sh->Release();
    rs::HalfLambertLight* half = rs::HalfLambertLight::Create(4);
    EXPECT_FLOAT_EQ(half->GetP(3).y, 2.0f * kPi);
    EXPECT_FLOAT_EQ(half->GetP(3).w, 0.5f);
    half->Release();
}

TEST(LightTest, SettersComputeTheirRecordsAndCountChanges)
{
    rs::SpotLight* light = rs::SpotLight::Create(1);
    light->SetP0Uncounted({1, 2, 3, 4});
    EXPECT_EQ(light->GetChangeCount(), 0u);
    light->SetP0({1, 2, 3, 4});
    EXPECT_EQ(light->GetChangeCount(), 1u);
    light->SetConeAngles(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(light->GetCone()[1], 65000.0f); // equal angles
    light->SetConeA(0.3f, 0.3f, 2.0f);
    EXPECT_FLOAT_EQ(light->GetConeASpot().y, 100000.0f); // 1 / 0.00001
    EXPECT_FLOAT_EQ(light->GetConeASpot().z, 2.0f);
    light->SetFalloff(2.0f, 0.1f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(light->GetFalloff().x, std::sin(std::atan(1.0f)));
    EXPECT_FLOAT_EQ(light->GetFalloff().z, 1.0f / 16.0f);
    light->SetP2Direction(0, 0, -5);
    EXPECT_FLOAT_EQ(light->GetP(2).z, -1.0f);
    EXPECT_EQ(light->GetChangeCount(), 5u);
    light->SetP1P2({1, 1, 1, 0}, {2, 2, 2, 0});
    light->SetScalarPair(1, 2);
    EXPECT_EQ(light->GetChangeCount(), 5u);
    light->SetConeAnglesP3(0.0f, 2.0f * kPi);
    EXPECT_FLOAT_EQ(light->GetP(3).z, -1.0f);
    EXPECT_FLOAT_EQ(light->GetP(3).w, 0.5f);
    light->SetEnabled();
    light->SetSwitch2();
    light->MarkDirty();
    EXPECT_EQ(light->GetFlags(), 0x7u);
    light->ClearEnabled();
    EXPECT_FALSE(light->IsEnabled());
    light->Release();
}

TEST_F(LightManagerTest, KeysAreFoundByNameUntilRemoved)
{
    rs::LightMatchKey* a = manager->FindOrCreateKey("scene");
    rs::LightMatchKey* b = manager->FindOrCreateKey("scene");
    EXPECT_EQ(a, b);
    EXPECT_EQ(manager->FindOrCreateKey(nullptr), nullptr);
    manager->RemoveKey(&b);
    EXPECT_EQ(b, nullptr);
    EXPECT_TRUE(manager->GetKeys().empty());
    rs::LightMatchKey* c = manager->FindOrCreateKey("scene");
    EXPECT_NE(c, nullptr);
    EXPECT_TRUE(c->HasName("scene"));
    manager->RemoveKey(nullptr);
}

TEST_F(LightManagerTest, SetsAreSharedPerKeyAndKindWithAReferencePerCall)
{
    rs::LightMatchKey* key = manager->FindOrCreateKey("k");
    rs::LightSet* spot = manager->GetOrCreateSet(3, &key);
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->GetKind(), 3u);
    EXPECT_EQ(spot->GetCount(), 3); // the list's, the key's, the caller's
    EXPECT_EQ(manager->GetOrCreateSet(3, &key), spot);
    EXPECT_EQ(spot->GetCount(), 4);
    EXPECT_EQ(spot->GetCapacity(), 10u);
    EXPECT_EQ(manager->GetOrCreateSet(12, &key), nullptr);
    EXPECT_EQ(manager->GetOrCreateSet(0x10000001, &key), nullptr); // no plain kind
    rs::LightSet* parallel = manager->GetOrCreateSet(1, &key);
    EXPECT_EQ(manager->GetLightSet(0x10000001, &key), parallel); // lookups use the low 16 bits
    EXPECT_EQ(manager->GetLightSet(1, nullptr), nullptr);
    spot->Release();
    spot->Release();
    parallel->Release();
}

TEST_F(LightManagerTest, ADisabledSetIsHiddenAndReplaced)
{
    rs::LightMatchKey* key = manager->FindOrCreateKey("k");
    rs::LightSet* first = manager->GetOrCreateSet(1, &key);
    first->ClearDirty();
    EXPECT_EQ(manager->GetLightSet(1, &key), nullptr);
    rs::LightSet* second = manager->GetOrCreateSet(1, &key);
    EXPECT_NE(second, first);
    EXPECT_EQ(manager->GetLightSet(1, &key), second);
    first->Release();
    second->Release();
}

TEST_F(LightManagerTest, ADestroyedSetLeavesItsKeyAndFreesItsListEntry)
{
    rs::LightMatchKey* a = manager->FindOrCreateKey("a");
    rs::LightMatchKey* b = manager->FindOrCreateKey("b");
    rs::LightSet* set = manager->GetOrCreateSet(5, &a);
    ASSERT_EQ(a->GetSet(5), set);
    // Every holder lets go (the caller, and as many releases again as the key and list hold).
    set->Release();
    set->Release();
    set->Release();
    EXPECT_EQ(a->GetSet(5), nullptr);
    ASSERT_EQ(manager->GetSets().size(), 1u);
    EXPECT_EQ(manager->GetSets()[0], nullptr);
    rs::LightSet* reused = manager->GetOrCreateSet(2, &b);
    EXPECT_EQ(manager->GetSets().size(), 1u); // the free entry is reused
    EXPECT_EQ(manager->GetSets()[0], reused);
    reused->Release();
}

TEST_F(LightManagerTest, SlotsHoldTheirLightsAndASetReleasesThemAll)
{
    rs::LightMatchKey* key = manager->FindOrCreateKey("k");
    rs::LightSet* set = manager->GetOrCreateSet(2, &key);
    rs::PointLight* a = rs::PointLight::Create(1);
    rs::PointLight* b = rs::PointLight::Create(2);
    a->SetEnabled();
    set->SetLight(0, a);
    EXPECT_EQ(a->GetCount(), 2);
    EXPECT_EQ(set->GetSlotFlags(0), rs::Light::kEnabled);
    set->SetSlotMark(0, 9);
    set->SetLight(0, b);
    EXPECT_EQ(a->GetCount(), 1);
    EXPECT_TRUE(set->IsChanged());
    EXPECT_EQ(set->GetSlotMark(0), 0u);
    set->SetLight(0, nullptr);
    EXPECT_EQ(set->GetSlotFlags(0), 0u);
    EXPECT_EQ(b->GetCount(), 1);
    set->SetLight(3, b);
    set->SetLight(99, b); // past the capacity
    EXPECT_EQ(b->GetCount(), 2);
    set->Release();
    manager->Clear(); // the key's and the list's references go: the set goes, and b's slot with it
    EXPECT_EQ(b->GetCount(), 1);
    a->Release();
    b->Release();
}

TEST(LightManagerCapacityTest, ACapacityOfZeroGivesSetsWithoutSlots)
{
    std::uint32_t capacities[rs::kLightKindCount] = {};
    rs::LightManager* manager = rs::CreateLightManager(capacities);
    rs::LightMatchKey* key = manager->FindOrCreateKey("k");
    rs::LightSet* set = manager->GetOrCreateSet(0, &key);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetCapacity(), 0u);
    EXPECT_EQ(set->GetLight(0), nullptr);
    set->Release();
    rs::DestroyLightManager(manager);
}
