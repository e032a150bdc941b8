// Render-target contexts: the table under its lock, the camera record, view options, objects,
// closing and releasing.
#include "vorta/rs/RenderTestSupport.h"

#include "vorta/rd/TargetContexts.h"
#include "vorta/rs/RenderJob.h"

#include <cstring>

namespace
{
using namespace rendertest;
namespace rd = vorta::rd;

class TargetContextsTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        rd::CreateTargetContextLock();
    }
    void TearDown() override
    {
        rd::ReleaseTargetContexts();
        RendererFixture::TearDown();
    }
    rd::RenderTargetContext* Make(std::uint32_t id)
    {
        zeb::SharedPtr<rs::RenderTarget> target = rs::RenderTarget::Create(256, 256, 0, 2);
        renderer_ = zeb::SharedPtr<rd::SceneRenderer>(new rd::SceneRenderer());
        auto* context = new rd::RenderTargetContext(target, renderer_,
                                                    zeb::SharedPtr<rs::RenderJob>(rs::SceneRenderJob::Create({}).Get()),
                                                    new rs::RenderBucket());
        EXPECT_TRUE(rd::AddTargetContext(id, context));
        return context;
    }
    zeb::SharedPtr<rd::SceneRenderer> renderer_;
};
} // namespace

TEST_F(TargetContextsTest, TheTableFindsContextsByIdAndRemovesThem)
{
    rd::RenderTargetContext* a = Make(0xFFFFFFF0u);
    Make(3);
    EXPECT_EQ(rd::FindTargetContext(0xFFFFFFF0u), a);
    EXPECT_EQ(rd::FindTargetContext(4), nullptr);
    zeb::SharedPtr<rs::RenderTarget> target;
    rd::GetTargetContextTarget(target, 3);
    EXPECT_TRUE(target);
    rd::GetTargetContextTarget(target, 99);
    EXPECT_FALSE(target);
    rd::RemoveTargetContext(99); // not there: nothing
    EXPECT_EQ(rd::GetTargetContextCount(), 2u);
    rd::RemoveTargetContext(3);
    EXPECT_EQ(rd::GetTargetContextCount(), 1u);
    // An id taken keeps its context.
    auto* extra = new rd::RenderTargetContext({}, {}, {}, nullptr);
    EXPECT_FALSE(rd::AddTargetContext(0xFFFFFFF0u, extra));
    EXPECT_EQ(rd::FindTargetContext(0xFFFFFFF0u), a);
}

TEST_F(TargetContextsTest, TheCameraRecordSetsAnOrthographicProjection)
{
    rd::RenderTargetContext* context = Make(1);
    rd::CameraRecord record;
    record.eye[2] = 10.0f;
    record.up[1] = 1.0f;
    record.nearDistance = 1.0f;
    record.farDistance = 50.0f;
    record.orthographic = 1;
    record.a = 1280.0f;
    record.b = 720.0f;
    record.shadowFocus[3] = 15.0f;
    record.depthOfField = 1;
    record.depthOfFieldParameters[0] = 4.0f;
    std::uint8_t bytes[rd::CameraRecord::kSize];
    record.Write(bytes);
    EXPECT_EQ(bytes[73], 1);
    rd::CameraRecord read;
    ASSERT_TRUE(read.Read(bytes, sizeof(bytes)));
    EXPECT_FALSE(read.Read(bytes, 91));
    context->SetCamera(read);
    const rs::ViewProjection& camera = context->GetCamera();
    EXPECT_FLOAT_EQ(camera.GetProjectionMatrix().m[0][0], 2.0f / 1280.0f);
    EXPECT_FLOAT_EQ(camera.GetProjectionMatrix().m[1][1], 2.0f / 720.0f);
    EXPECT_FLOAT_EQ(camera.GetNear(), 1.0f);
    EXPECT_FLOAT_EQ(camera.GetFar(), 50.0f);
    EXPECT_FLOAT_EQ(camera.GetShadowFocusRadius(), 15.0f);
    EXPECT_EQ(camera.IsDepthOfFieldEnabled(), 1);
    EXPECT_FLOAT_EQ(camera.GetDepthOfFieldParameters()[0], 4.0f);
    EXPECT_NEAR(camera.GetEye().z, 10.0f, 1e-5);
}

TEST_F(TargetContextsTest, ViewOptionsReachTheSceneRendererAndObjectsHoldTheirUses)
{
    rd::RenderTargetContext* context = Make(1);
    context->SetViewOptions(5, 1, 0, 1, 0, 0.5f, 9);
    EXPECT_EQ(renderer_->viewport.value, 5u);
    EXPECT_EQ(renderer_->viewport.switches[2], 1);
    EXPECT_EQ(renderer_->viewport.last, 9u);
    zeb::SharedPtr<rs::RenderObject> object(rs::CreateAs<rs::RenderObject>(rs::Mesh::StaticType(), rs::GetEmptyCreationContext()).Get());
    context->AddObject(object.Get());
    EXPECT_EQ(object->GetUses(), 1);
    EXPECT_EQ(object->GetCount(), 4);
    context->RemoveObject(object.Get());
    context->RemoveObject(object.Get()); // no longer there
    EXPECT_EQ(object->GetUses(), 0);
    EXPECT_EQ(object->GetCount(), 2);
    zeb::SharedPtr<rs::Texture> texture = rs::Texture::Create(rs::TextureCreationContext(0, {}));
    context->SetTexture(texture);
    EXPECT_EQ(context->GetTexture(), texture.Get());
    context->AssignSceneRendererTexture(texture);
    EXPECT_EQ(renderer_->texture.Get(), texture.Get());
}

TEST_F(TargetContextsTest, CloseReleasesOnceAndFreezesTheContext)
{
    rd::RenderTargetContext* context = Make(1);
    zeb::SharedPtr<rs::RenderObject> object(rs::CreateAs<rs::RenderObject>(rs::Mesh::StaticType(), rs::GetEmptyCreationContext()).Get());
    context->AddObject(object.Get());
    rec::ClearLog();
    EXPECT_EQ(context->Close(), 0u);
    EXPECT_TRUE(context->IsClosed());
    EXPECT_EQ(context->GetBucket(), nullptr);
    EXPECT_EQ(context->GetJob(), nullptr);
    EXPECT_EQ(context->GetObjectCount(), 0u);
    EXPECT_EQ(object->GetUses(), 0);
    EXPECT_EQ(Matching(rec::TakeLog(), "render target released").size(), 1u);
    EXPECT_EQ(context->Close(), 0u);
    EXPECT_TRUE(Matching(rec::TakeLog(), "render target released").empty());
    const rs::Matrix44 before = context->GetCamera().GetViewMatrix();
    rd::CameraRecord record;
    record.eye[0] = 5.0f;
    record.up[1] = 1.0f;
    record.a = 1.0f;
    record.b = 1.0f;
    record.nearDistance = 1.0f;
    record.farDistance = 2.0f;
    context->SetCamera(record);
    EXPECT_EQ(context->GetCamera().GetViewMatrix(), before);
    context->SetViewOptions(7, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(context->GetViewOptions().value, 0u);
}

TEST_F(TargetContextsTest, ReleasingTheTableLeavesNoContextAndNoLock)
{
    Make(1);
    Make(2);
    rd::AddTargetCallbackJob(new rd::TargetCallbackJob());
    rd::ReleaseTargetContexts();
    EXPECT_FALSE(rd::HasTargetContextLock());
    EXPECT_EQ(rd::GetTargetContextCount(), 0u);
    EXPECT_EQ(rd::FindTargetContext(1), nullptr);
    EXPECT_FALSE(rd::AddTargetContext(5, new rd::RenderTargetContext({}, {}, {}, nullptr)));
    rd::CreateTargetContextLock();
    EXPECT_TRUE(rd::HasTargetContextLock());
}
