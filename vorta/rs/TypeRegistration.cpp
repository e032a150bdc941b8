#include "vorta/rs/Luminance.h"
#include "vorta/rs/Material.h"
#include "vorta/rs/Model.h"
#include "vorta/rs/Plugins.h"
#include "vorta/rs/RenderContext.h"
#include "vorta/rs/RenderJob.h"
#include "vorta/rs/Renderer.h"
#include "vorta/rs/Shadowmap.h"
#include "vorta/rs/Texture.h"
#include "vorta/rs/seam/RenderObjects.h"
#include "vorta/rs/seam/SurfaceShader.h"

namespace vorta
{
namespace rs
{
namespace
{
template <class T> void Neutral(const char* name, std::uint32_t parentId, RenderEntityFactory factory = nullptr)
{
    RegisterClassType(T::StaticType(), name, sizeof(T), parentId, factory);
}
} // namespace

void RegisterRenderEntityType()
{
    RenderEntity::StaticType() = RenderEntityType();
    RegisterClassType(RenderEntity::StaticType(), "RenderEntity", sizeof(RenderEntity), 0);
}

void RegisterRenderPluginType()
{
    RegisterClassType(RenderPlugin::StaticType(), "RenderPlugin", sizeof(RenderPlugin), RenderEntity::StaticTypeId());
}

void RegisterTypes()
{
    const std::uint32_t entity = (RegisterRenderEntityType(), RenderEntity::StaticTypeId());
    Neutral<Resource>("Resource", entity);
    Neutral<RenderJob>("RenderJob", entity);
    const std::uint32_t resource = Resource::StaticTypeId();
    const std::uint32_t job = RenderJob::StaticTypeId();
    // The API-neutral layer's own factory for the skeleton resource belongs to the half of the framework
    // not built yet, so the record has none.
    Neutral<SkeletonResource>("SkeletonResource", resource);
    Neutral<Skeleton>("Skeleton", entity);
    Neutral<TextureResource>("TextureResource", resource);
    Neutral<Texture>("Texture", entity);
    Neutral<RenderTarget>("RenderTarget", entity);
    Neutral<MaterialResource>("MaterialResource", resource, &MakeEntity<MaterialResource, ResourceCreationContext>);
    Neutral<Material>("Material", entity);
    Neutral<Shader>("Shader", entity);
    Neutral<SurfaceShaderResource>("SurfaceShaderResource", resource,
                                   &MakeEntity<SurfaceShaderResource, ResourceCreationContext>);
    Neutral<SurfaceShader>("SurfaceShader", entity);
    Neutral<ModelResource>("ModelResource", resource);
    Neutral<Model>("Model", entity);
    Neutral<InstancedModel>("InstancedModel", Model::StaticTypeId());
    Neutral<ClothModel>("ClothModel", Model::StaticTypeId());
    Neutral<DynamicVertexBuffer>("DynamicVertexBuffer", entity);
    Neutral<DynamicIndexBuffer>("DynamicIndexBuffer", entity);
    Neutral<RenderContext>("RenderContext", entity);
    Neutral<RenderObject>("RenderObject", entity);
    const std::uint32_t object = RenderObject::StaticTypeId();
    Neutral<Turf>("Turf", object);
    Neutral<Audience>("Audience", object);
    Neutral<Primitive>("Primitive", object);
    Neutral<Mesh>("Mesh", object);
    Neutral<Render2D>("Render2D", object);
    Neutral<BakeAudienceLightJob>("BakeAudienceLightJob", job);
    Neutral<CaptureLightProbeJob>("CaptureLightProbeJob", job);
    Neutral<TextureMergeJob>("TextureMergeJob", job, &TextureMergeJob::Factory);
    Neutral<ScreenShotJob>("ScreenShotJob", job);
    Neutral<ScreenBlurBeginJob>("ScreenBlurBeginJob", job);
    Neutral<ScreenBlurEndJob>("ScreenBlurEndJob", job);
    Neutral<SceneRenderJob>("SceneRenderJob", job);
    Neutral<PreRenderMeshJob>("PreRenderMeshJob", job);
    RegisterRenderPluginType();
    PluginRoot::Register("PluginRoot");
    PluginGroup::Register("PluginGroup");
    PluginTurf::Register("PluginTurf");
    PluginPlaneTurf::Register("PluginPlaneTurf");
    PluginMirror::Register("PluginMirror");
    PluginAudience::Register("PluginAudience");
    PluginBootstrap::Register("PluginBootstrap");
    PluginModelShadow::Register("PluginModelShadow");
    PluginShadowmap::Register("PluginShadowmap");
    PluginRender2D::Register("PluginRender2D");
    PluginSceneForward::Register("PluginSceneForward");
    PluginAverageLuminance::Register("PluginAverageLuminance");
    PluginDepthOfField::Register("PluginDepthOfField");
    PluginSceneResolve::Register("PluginSceneResolve");
    PluginDownsample::Register("PluginDownsample");
    PluginPostFx::Register("PluginPostFx");
    PluginPrimitive::Register("PluginPrimitive");
    PluginLightEffect::Register("PluginLightEffect");
    PluginResolve::Register("PluginResolve");
}
} // namespace rs
} // namespace vorta
