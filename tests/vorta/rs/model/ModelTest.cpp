// Models from a model resource and the material set beside it, created at once or by fence jobs, and
// the render jobs and render targets created by type.
#include "vorta/rs/RenderTestSupport.h"

#include "vorta/rs/Model.h"
#include "vorta/rs/RenderJob.h"
#include "vorta/rs/ShaderGenerator.h"

namespace
{
using namespace rendertest;

class ModelTest : public RendererFixture
{
protected:
    rs::FileFactory* Factory() override { return &data; }
    void SetUp() override
    {
        data.memory.Put("material/player.mdl", "geometry");
        RendererFixture::SetUp();
        ASSERT_TRUE(rs::ShaderGenerator::Load("shader_bin/spack.bin", nullptr, 0));
    }
    RenderDataFiles data;
};
} // namespace

TEST(MaterialSetPathTest, TheLastComponentsExtensionBecomesMtl)
{
    EXPECT_EQ(rs::MaterialSetPathFor(vorta::String("model/kit/body.mdl")).View(), "model/kit/body.mtl");
    EXPECT_EQ(rs::MaterialSetPathFor(vorta::String("model/kit/body")).View(), "model/kit/body.mtl");
    EXPECT_EQ(rs::MaterialSetPathFor(vorta::String("model/kit.v2/body")).View(), "model/kit.v2/body.mtl");
    EXPECT_EQ(rs::MaterialSetPathFor(vorta::String("body.tar.mdl")).View(), "body.tar.mtl");
}

TEST_F(ModelTest, ASynchronousLoadGivesAReadyModelWithTheSetsMaterial)
{
    zeb::SharedPtr<rs::Model> model = rs::LoadModelSync(vorta::String("material/player.mdl"), vorta::String());
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->IsReady());
    ASSERT_EQ(model->GetRenderObjectCount(), 1u);
    zeb::SharedPtr<rs::RenderObject> mesh = model->GetRenderObject(0);
    ASSERT_NE(mesh->GetMaterial(), nullptr);
    EXPECT_EQ(mesh->GetMaterial()->GetOverrideMask(), 0x2004u); // the set's "Body"
    EXPECT_EQ(model->GetBoneCount(), 0u); // no skeleton
    EXPECT_EQ(model->GetBoneName(0), nullptr);
    rs::SetRenderObjectsShaderOption(*model, 7);
    EXPECT_EQ(mesh->GetMaterial()->GetSurfaceShader()->GetShaderOption(), 7u);
}

TEST_F(ModelTest, AnAsynchronousLoadReturnsAtOnceAndTheFenceSetsItUp)
{
    zeb::SharedPtr<rs::Model> model = rs::LoadModelAsync(vorta::String("material/player.mdl"));
    ASSERT_TRUE(model);
    rs::ResourceManager::GetInstance()->WaitIdle();
    EXPECT_TRUE(model->IsReady());

    zeb::SharedPtr<rs::ClothModel> cloth =
        rs::LoadClothModelAsync(vorta::String("material/player.mdl"), vorta::String("material/player.mtl"));
    ASSERT_TRUE(cloth);
    rs::ResourceManager::GetInstance()->WaitIdle();
    EXPECT_TRUE(cloth->IsReady());
}

TEST_F(ModelTest, AModelReleasedBeforeItsFenceIsLeftAlone)
{
    rec::ClearLog();
    zeb::SharedPtr<rs::Model> model = rs::LoadModelAsync(vorta::String("material/player.mdl"));
    zeb::SharedPtr<rs::RenderEntityHandleT> handle = model->GetHandle();
    model = nullptr;
    rs::ResourceManager::GetInstance()->WaitIdle();
    EXPECT_FALSE(handle->Lock());
    EXPECT_TRUE(Matching(rec::TakeLog(), "model setup").empty());
}

TEST_F(ModelTest, EmptyResourcesMakeNoModelAndAMissingFileFailsIt)
{
    EXPECT_FALSE(rs::CreateModel(rs::RenderEntityPtr<rs::ModelResource>(), rs::RenderEntityPtr<rs::MaterialResource>()));
    rs::RenderEntityPtr<rs::ModelResource> resource = rs::LoadModel(vorta::String("material/player.mdl"), 0);
    EXPECT_FALSE(rs::CreateModel(resource, rs::RenderEntityPtr<rs::MaterialResource>()));
    EXPECT_FALSE(rs::CreateInstancedModel(rs::RenderEntityPtr<rs::ModelResource>(), {}));
    rs::RenderEntityPtr<rs::MaterialResource> set = rs::LoadMaterialSet(vorta::String("material/player.mtl"), 0);
    zeb::SharedPtr<rs::InstancedModel> instanced = rs::CreateInstancedModel(resource, set);
    ASSERT_TRUE(instanced);
    EXPECT_TRUE(instanced->IsReady());
    EXPECT_EQ(instanced->GetRenderObjectCount(), 1u);

    zeb::SharedPtr<rs::Model> missing = rs::LoadModelSync(vorta::String("material/none.mdl"), vorta::String());
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->GetLoadState(), rs::LoadState::Failed);
}

namespace
{
const rs::RenderEntityCreationContext* g_lastContext = nullptr;
std::uint32_t g_lastRectangle[4] = {9, 9, 9, 9};

class CapturingJob final : public rs::ScreenBlurEndJob
{
public:
    explicit CapturingJob(const rs::RenderEntityCreationContext& context) { g_lastContext = &context; }
    bool IsFinished() override { return true; }
};

class CapturingShot final : public rs::ScreenShotJob
{
public:
    explicit CapturingShot(const rs::ScreenShotCreationContext& context)
    {
        std::copy(std::begin(context.rectangle), std::end(context.rectangle), g_lastRectangle);
    }
};
} // namespace

TEST_F(ModelTest, JobsAreCreatedByTypeFromTheirBlocks)
{
    // The back end's jobs; the texture merge job keeps its own factory.
    zeb::SharedPtr<rs::ScreenBlurBeginJob> begin = rs::ScreenBlurBeginJob::Create(1024, 512);
    ASSERT_TRUE(begin);
    EXPECT_EQ(begin->GetTypeId(), rs::ScreenBlurBeginJob::StaticTypeId());
    zeb::SharedPtr<rs::TextureMergeJob> merge = rs::TextureMergeJob::Create(5);
    ASSERT_TRUE(merge);
    EXPECT_EQ(merge->value, 5u);
    EXPECT_TRUE(merge->IsFinished());
    zeb::SharedPtr<rs::RenderTarget> target = rs::RenderTarget::Create(256, 128, 0, 2);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->parameters[3], 2u);

    // Jobs of a context run and finish.
    rs::RenderContext* context = renderer->CreateRenderContext("jobs", 8, 8, 0);
    context->GetJobQueue().Push(zeb::SharedPtr<rs::RenderJob>(begin.Get()));
    context->GetJobQueue().Push(zeb::SharedPtr<rs::RenderJob>(merge.Get()));
    rec::ClearLog();
    Frame();
    const auto log = rec::TakeLog();
    EXPECT_TRUE(Contains(log, "ScreenBlurBeginJob.Create(jobs)"));
    EXPECT_TRUE(Contains(log, "ScreenBlurBeginJob.Execute(jobs)"));
    EXPECT_TRUE(Contains(log, "ScreenBlurBeginJob.Release"));
    EXPECT_EQ(merge->GetCount(), 2);

    // With factories that see their blocks: the shared empty block, and a rectangle of zeros.
    rs::RenderEntityType::SetFactory(rs::ScreenBlurEndJob::StaticType(), &rs::MakeEntity<CapturingJob, rs::RenderEntityCreationContext>);
    rs::RenderEntityType::SetFactory(rs::ScreenShotJob::StaticType(), &rs::MakeEntity<CapturingShot, rs::ScreenShotCreationContext>);
    ASSERT_TRUE(rs::ScreenBlurEndJob::Create());
    const rs::RenderEntityCreationContext* first = g_lastContext;
    ASSERT_TRUE(rs::ScreenBlurEndJob::Create());
    EXPECT_EQ(g_lastContext, first);
    EXPECT_EQ(first, &rs::GetEmptyCreationContext());
    ASSERT_TRUE(rs::ScreenShotJob::Create(nullptr, 1, 2));
    EXPECT_EQ(g_lastRectangle[0] | g_lastRectangle[1] | g_lastRectangle[2] | g_lastRectangle[3], 0u);
    const std::uint32_t rectangle[4] = {1, 2, 3, 4};
    ASSERT_TRUE(rs::ScreenShotJob::Create(nullptr, 1, 2, rectangle));
    EXPECT_EQ(g_lastRectangle[3], 4u);
    // Without a factory: empty.
    rs::RenderEntityType::SetFactory(rs::SceneRenderJob::StaticType(), nullptr);
    EXPECT_FALSE(rs::SceneRenderJob::Create(zeb::SharedPtr<rs::RenderEntity>()));
}
