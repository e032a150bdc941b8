// The shadow-map pass's light camera: the light it picks, the receiver box from the shadow focus or
// the visible casters, and the three fits.
#include "vorta/rs/RenderTestSupport.h"

#include "vorta/rs/LightManager.h"
#include "vorta/rs/RenderBucket.h"
#include "vorta/rs/Shadowmap.h"
#include "vorta/rs/seam/RenderObjects.h"

#include <cmath>

namespace
{
using namespace rendertest;

class ShadowmapTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        context = renderer->CreateRenderContext("Main", 64, 64, 0);
        context->SetView(&camera);
        context->SetBucket(&bucket);
        pass = rs::PluginShadowmap::Create();
        ASSERT_TRUE(pass);
        key = renderer->GetLightManager()->FindOrCreateKey("scene");
        context->SetLightKey(key);
        camera.LookAt({0, 1.7f, 30, 0}, {0, 1.7f, 0, 0}, {0, 1, 0, 0});
    }
    void TearDown() override
    {
        for (rs::LightSet* set : held)
            set->Release();
        for (rs::Light* light : lights)
            light->Release();
        context->SetView(nullptr);
        context->SetBucket(nullptr);
        context->SetLightKey(nullptr);
        bucket.Clear();
        pass = nullptr;
        RendererFixture::TearDown();
    }
    // A light of the kind in slot 0 of the scene key's set.
    template <class L> L* AddLight(std::uint32_t kind)
    {
        rs::LightSet* set = renderer->GetLightManager()->GetOrCreateSet(kind, &key);
        held.push_back(set);
        L* light = L::Create(static_cast<std::uint32_t>(lights.size()));
        light->SetEnabled();
        set->SetLight(0, light);
        lights.push_back(light);
        return light;
    }
    zeb::SharedPtr<rs::Mesh> AddCaster(float x, float z, std::uint32_t flags = rs::Mesh::kCastsShadow)
    {
        zeb::SharedPtr<rs::Mesh> mesh = rs::CreateAs<rs::Mesh>(rs::Mesh::StaticType(), rs::GetEmptyCreationContext());
        rs::Matrix44 world = rs::Matrix44::Identity();
        world.SetRow(3, {x, 0, z, 1});
        mesh->SetWorldMatrix(world);
        mesh->SetRenderFlags(flags);
        bucket.AddLasting(zeb::SharedPtr<rs::RenderEntity>(mesh.Get()));
        return mesh;
    }
    static bool Finite(const rs::Matrix44& m)
    {
        for (auto& row : m.m)
            for (float v : row)
                if (!std::isfinite(v))
                    return false;
        return true;
    }

    rs::RenderContext* context = nullptr;
    rs::ViewProjection camera;
    rs::RenderBucket bucket;
    zeb::SharedPtr<rs::PluginShadowmap> pass;
    rs::LightMatchKey* key = nullptr;
    std::vector<rs::LightSet*> held;
    std::vector<rs::Light*> lights;
};
} // namespace

TEST_F(ShadowmapTest, TheCurrentPassIsTheLastOneMade)
{
    EXPECT_EQ(rs::PluginShadowmap::GetCurrent(), pass.Get());
    {
        zeb::SharedPtr<rs::PluginShadowmap> other = rs::PluginShadowmap::Create();
        EXPECT_EQ(rs::PluginShadowmap::GetCurrent(), other.Get());
    }
    EXPECT_EQ(rs::PluginShadowmap::GetCurrent(), nullptr);
}

TEST_F(ShadowmapTest, NothingIsDrawnWithoutACameraALightOrACaster)
{
    context->SetView(nullptr);
    EXPECT_FALSE(pass->UpdateLightCamera(*context));
    context->SetView(&camera);
    EXPECT_FALSE(pass->UpdateLightCamera(*context)); // no light, no override
    AddLight<rs::ParallelLight>(rs::kParallelLight)->SetP1Direction(0, -1, 0);
    EXPECT_FALSE(pass->UpdateLightCamera(*context)); // no visible caster, no shadow focus
    AddCaster(0, 100); // behind the camera
    EXPECT_FALSE(pass->UpdateLightCamera(*context));
    AddCaster(2, 0, rs::Mesh::kCastsShadow | rs::Mesh::kNoShadowSearch);
    AddCaster(3, 0, 0);
    EXPECT_FALSE(pass->UpdateLightCamera(*context));
    AddCaster(0, 0);
    EXPECT_TRUE(pass->UpdateLightCamera(*context));
}

TEST_F(ShadowmapTest, ALightFromAboveSeenFromTheSideUsesThePerspectiveWarp)
{
    AddLight<rs::ParallelLight>(rs::kParallelLight)->SetP1Direction(0, -1, 0);
    camera.SetShadowFocus(0, 0, 0, 20);
    ASSERT_TRUE(pass->UpdateLightCamera(*context));
    EXPECT_EQ(pass->GetLightDirection(), (rs::Vector4{0, -1, 0, 0}));
    const rs::Matrix44& projection = pass->GetLightProjectionMatrix();
    EXPECT_TRUE(Finite(projection));
    EXPECT_TRUE(Finite(pass->GetLightViewMatrix()));
    // The warp is a perspective: its w depends on the position.
    EXPECT_NE(projection.m[1][3], 0.0f);
}

TEST_F(ShadowmapTest, LookingAlongTheLightUsesAnOrthographicFitAroundTheReceivers)
{
    AddLight<rs::ParallelLight>(rs::kParallelLight)->SetP1Direction(0, -1, 0);
    camera.LookAt({0, 50, 0.01f, 0}, {0, 0, 0, 0}, {0, 0, -1, 0});
    camera.SetShadowFocus(0, 0, 0, 20);
    ASSERT_TRUE(pass->UpdateLightCamera(*context));
    const rs::Matrix44 lightMatrix = rs::Multiply(pass->GetLightViewMatrix(), pass->GetLightProjectionMatrix());
    EXPECT_EQ(pass->GetLightProjectionMatrix().m[2][3], 0.0f); // orthographic
    EXPECT_EQ(pass->GetLightProjectionMatrix().m[3][3], 1.0f);
    // Every corner of the receiver box (-20, -0.1, -20) .. (20, 2.5, 20) lands in the map.
    for (int k = 0; k < 8; ++k)
    {
        const rs::Vector4 corner = {(k & 1) ? 20.0f : -20.0f, (k & 2) ? 2.5f : -0.1f, (k & 4) ? 20.0f : -20.0f, 0};
        const rs::Vector4 p = rs::TransformPoint(corner, lightMatrix);
        EXPECT_LE(std::fabs(p.x), 1.0f + 1e-4f);
        EXPECT_LE(std::fabs(p.y), 1.0f + 1e-4f);
        EXPECT_GE(p.z, -1e-4f);
        EXPECT_LE(p.z, 1.0f + 1e-4f);
    }
    // Straight down the light's direction the up vector becomes +z.
    const rs::Vector4 up = rs::TransformDirection({0, 0, 1, 0}, pass->GetLightViewMatrix());
    EXPECT_NEAR(up.y, 1.0f, 1e-5);
}

TEST_F(ShadowmapTest, TheOverrideStraightDownIsTiltedTowardsTheCamera)
{
    context->GetAccessor().SetVectorB({0, -1, 0, 0});
    camera.SetShadowFocus(0, 0, 0, 20);
    ASSERT_TRUE(pass->UpdateLightCamera(*context)); // no light needed with the override
    const rs::Vector4 expected = rs::Normalize3({0, 1, 0.3f, 0}) * -1.0f;
    EXPECT_NEAR(pass->GetLightDirection().x, 0.0f, 1e-6);
    EXPECT_NEAR(pass->GetLightDirection().y, expected.y, 1e-5);
    EXPECT_NEAR(pass->GetLightDirection().z, expected.z, 1e-5);
}

TEST_F(ShadowmapTest, ASpotLightFitsItsCastersAndKeepsItsFarDistance)
{
    rs::SpotLight* spot = AddLight<rs::SpotLight>(rs::kSpotLight);
    spot->SetP1Xyz(0, 10, 0);
    spot->SetP2Direction(0, -1, 0);
    spot->SetConeB(0.6f, 0.8f, 1.0f); // half-angle 0.8
    spot->SetFalloff(0, 1.0f, 40.0f, 0);
    AddCaster(0, 0);
    AddCaster(1, 1);
    ASSERT_TRUE(pass->UpdateLightCamera(*context));
    EXPECT_FLOAT_EQ(pass->GetLightCamera().GetFar(), 40.0f);
    EXPECT_LE(pass->GetLightCamera().GetFieldOfView(), 1.6f + 1e-6f);
    EXPECT_GE(pass->GetLightCamera().GetNear(), 0.1f);

    // A spot light shining along the view (its side taken from another axis) whose casters reach
    // 600 m: the fit keeps the light's far distance when it is the larger.
    bucket.Clear();
    spot->SetP1Xyz(0, 0, 0);
    spot->SetP2Direction(0, 0, -1);
    spot->SetConeB(0.6f, 1.2f, 1.0f);
    spot->SetFalloff(0, 1.0f, 900.0f, 0);
    AddCaster(0, -600);
    AddCaster(0, -100);
    ASSERT_TRUE(pass->UpdateLightCamera(*context));
    EXPECT_TRUE(Finite(pass->GetLightViewMatrix()));
    EXPECT_FLOAT_EQ(pass->GetLightCamera().GetFar(), 900.0f);
    // Casters beyond the light's reach are not in its frustum.
    spot->SetFalloff(0, 1.0f, 40.0f, 0);
    EXPECT_FALSE(pass->UpdateLightCamera(*context));
}

TEST_F(ShadowmapTest, AnInvisibleFirstLightFallsToTheNextKind)
{
    rs::ParallelLight* parallel = AddLight<rs::ParallelLight>(rs::kParallelLight);
    parallel->ClearEnabled();
    AddLight<rs::HalfLambertLight>(rs::kHalfLambertLight)->SetP1Direction(1, -1, 0);
    camera.SetShadowFocus(0, 0, 0, 10);
    ASSERT_TRUE(pass->UpdateLightCamera(*context));
    EXPECT_NEAR(pass->GetLightDirection().x, std::sqrt(0.5f), 1e-5);
}

TEST(ShadowmapMathTest, OrthoOffCenterMapsTheBoxToTheUnitVolume)
{
    const rs::Matrix44 m = rs::PluginShadowmap::OrthoOffCenter({-2, 1, 5, 0}, {6, 3, 9, 0});
    const rs::Vector4 lo = rs::TransformPoint({-2, 1, 5, 0}, m);
    const rs::Vector4 hi = rs::TransformPoint({6, 3, 9, 0}, m);
    EXPECT_FLOAT_EQ(lo.x, -1.0f);
    EXPECT_FLOAT_EQ(lo.y, -1.0f);
    EXPECT_FLOAT_EQ(lo.z, 0.0f);
    EXPECT_FLOAT_EQ(hi.x, 1.0f);
    EXPECT_FLOAT_EQ(hi.y, 1.0f);
    EXPECT_FLOAT_EQ(hi.z, 1.0f);
}
