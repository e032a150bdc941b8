#include "vorta/rs/Model.h"

namespace vorta
{
namespace rs
{
VORTA_RS_DEFINE_TYPE(ModelResource)
VORTA_RS_DEFINE_TYPE(Model)
VORTA_RS_DEFINE_TYPE(InstancedModel)
VORTA_RS_DEFINE_TYPE(ClothModel)

zeb::SharedPtr<Model> Model::Create(const ModelCreationContext& context)
{
    return CreateAs<Model>(StaticType(), context);
}

zeb::SharedPtr<InstancedModel> InstancedModel::Create(const InstancedModelCreationContext& context)
{
    return CreateAs<InstancedModel>(StaticType(), context);
}

zeb::SharedPtr<ClothModel> ClothModel::Create(const ClothModelCreationContext& context)
{
    return CreateAs<ClothModel>(StaticType(), context);
}

std::uint32_t Model::GetBoneCount()
{
    if (!HasSkeletonInfo())
        return 0;
    Skeleton* skeleton = GetSkeleton();
    return skeleton != nullptr ? skeleton->GetBoneCount() : 0;
}

const char* Model::GetBoneName(std::uint32_t index)
{
    if (!HasSkeletonInfo())
        return nullptr;
    Skeleton* skeleton = GetSkeleton();
    if (skeleton == nullptr || index >= skeleton->GetBoneCount())
        return nullptr;
    return skeleton->GetBoneName(index);
}

void AsyncCreateModelJob::SetupStage()
{
    if (!m_model || !m_resource || !m_materialSet)
        return;
    zeb::SharedPtr<RenderEntity> model = m_model->Lock();
    zeb::SharedPtr<RenderEntity> resource = m_resource->Lock();
    zeb::SharedPtr<RenderEntity> set = m_materialSet->Lock();
    if (model && resource && set)
        static_cast<Model*>(model.Get())->SetupFromResources();
}

void AsyncSetupModelJob::SetupStage()
{
    if (!m_model)
        return;
    if (zeb::SharedPtr<RenderEntity> model = m_model->Lock())
        static_cast<Model*>(model.Get())->SetupFromResources();
}

RenderEntityPtr<ModelResource> LoadModel(const String& path, std::uint32_t flags)
{
    ResourceManager* manager = ResourceManager::GetInstance();
    if (manager == nullptr)
        return RenderEntityPtr<ModelResource>();
    return StaticCast<ModelResource>(manager->Load(ModelResource::StaticTypeId(), path, flags));
}

String MaterialSetPathFor(const String& modelPath)
{
    const std::string_view path = modelPath.View();
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    std::string out(hasExtension ? path.substr(0, dot) : path);
    out += ".mtl";
    return String(out);
}

zeb::SharedPtr<Model> CreateModel(const RenderEntityPtr<ModelResource>& model,
                                  const RenderEntityPtr<MaterialResource>& materialSet)
{
    if (!model || !materialSet)
        return zeb::SharedPtr<Model>();
    WaitUntilLoaded(model.Get());
    WaitUntilLoaded(materialSet.Get());
    return Model::Create(ModelCreationContext(0, model, materialSet));
}

zeb::SharedPtr<InstancedModel> CreateInstancedModel(const RenderEntityPtr<ModelResource>& model,
                                                    const RenderEntityPtr<MaterialResource>& materialSet)
{
    zeb::SharedPtr<Model> base = CreateModel(model, materialSet);
    if (!base)
        return zeb::SharedPtr<InstancedModel>();
    return InstancedModel::Create(InstancedModelCreationContext(base));
}

zeb::SharedPtr<ClothModel> CreateClothModel(const RenderEntityPtr<ModelResource>& model,
                                            const RenderEntityPtr<MaterialResource>& materialSet)
{
    zeb::SharedPtr<Model> base = CreateModel(model, materialSet);
    if (!base)
        return zeb::SharedPtr<ClothModel>();
    return ClothModel::Create(ClothModelCreationContext(0, base));
}

zeb::SharedPtr<Model> LoadModelSync(const String& path, const String& materialSetPath)
{
    const String setPath = materialSetPath.IsEmpty() ? MaterialSetPathFor(path) : materialSetPath;
    RenderEntityPtr<ModelResource> resource = LoadModel(path, 0);
    RenderEntityPtr<MaterialResource> set;
    if (resource && resource->IsReady())
        set = LoadMaterialSet(setPath, 0);
    return Model::Create(ModelCreationContext(0, resource, set));
}

zeb::SharedPtr<Model> LoadModelAsync(const String& path, const String& materialSetPath)
{
    const String setPath = materialSetPath.IsEmpty() ? MaterialSetPathFor(path) : materialSetPath;
    RenderEntityPtr<ModelResource> resource = LoadModel(path, ResourceManager::kNoWait);
    RenderEntityPtr<MaterialResource> set = LoadMaterialSet(setPath, ResourceManager::kNoWait);
    zeb::SharedPtr<Model> model = Model::Create(ModelCreationContext(1, resource, set));
    ResourceManager* manager = ResourceManager::GetInstance();
    if (model && model->GetLastError() == 0 && manager != nullptr && resource && set)
        manager->Enqueue(new AsyncCreateModelJob(model->GetHandle(), resource->GetHandle(), set->GetHandle()), 0);
    return model;
}

zeb::SharedPtr<Model> LoadModelAsync(const String& path)
{
    return LoadModelAsync(path, String());
}

zeb::SharedPtr<ClothModel> LoadClothModelAsync(const String& path, const String& materialSetPath)
{
    zeb::SharedPtr<Model> base = LoadModelAsync(path, materialSetPath);
    if (!base)
        return zeb::SharedPtr<ClothModel>();
    zeb::SharedPtr<ClothModel> cloth = ClothModel::Create(ClothModelCreationContext(1, base));
    if (cloth)
        if (ResourceManager* manager = ResourceManager::GetInstance())
            manager->Enqueue(new AsyncSetupModelJob(cloth->GetHandle()), 0);
    return cloth;
}

void SetRenderObjectsShaderOption(RenderObjectContainer& container, std::uint32_t value)
{
    const std::uint32_t count = container.GetRenderObjectCount();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        zeb::SharedPtr<RenderObject> object = container.GetRenderObject(i);
        if (object && object->GetMaterial() != nullptr)
            object->GetMaterial()->SetShaderOption(value);
    }
}
} // namespace rs
} // namespace vorta
