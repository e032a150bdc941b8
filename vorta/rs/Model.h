#pragma once
// Models: a drawable model is made from a model resource (the geometry file) and a material set whose
// materials its meshes use by name. The API-neutral layer defines the entities and how they are
// created, synchronously or in the background; the graphics back end implements them. Instanced
// and cloth models are made from an existing model.
#include "vorta/rs/Material.h"
#include "vorta/rs/Resource.h"
#include "vorta/rs/ResourceManager.h"
#include "vorta/rs/seam/RenderObjects.h"

#include <cstdint>

namespace vorta
{
namespace rs
{
class ModelCreationContext;
class InstancedModelCreationContext;
class ClothModelCreationContext;

class ModelResource : public Resource
{
    VORTA_RS_DECLARE_TYPE(ModelResource)
public:
    using Resource::Resource;
};

class RenderObjectContainer
{
public:
    virtual ~RenderObjectContainer() = default;
    virtual std::uint32_t GetRenderObjectCount() = 0;
    virtual zeb::SharedPtr<RenderObject> GetRenderObject(std::uint32_t index) = 0;
};

class Model : public RenderEntity, public RenderObjectContainer
{
    VORTA_RS_DECLARE_TYPE(Model)
public:
    // Whether the skeleton may be read yet.
    virtual bool HasSkeletonInfo() = 0;
    virtual Skeleton* GetSkeleton() = 0;
    // Builds the model from its model resource and material set (the fence jobs call it).
    virtual Result SetupFromResources() = 0;

    static zeb::SharedPtr<Model> Create(const ModelCreationContext& context);
    // 0 without skeleton information or skeleton.
    std::uint32_t GetBoneCount();
    // Null in the same cases and past the bone count.
    const char* GetBoneName(std::uint32_t index);
};

class InstancedModel : public Model
{
    VORTA_RS_DECLARE_TYPE(InstancedModel)
public:
    static zeb::SharedPtr<InstancedModel> Create(const InstancedModelCreationContext& context);
};

class ClothModel : public Model
{
    VORTA_RS_DECLARE_TYPE(ClothModel)
public:
    static zeb::SharedPtr<ClothModel> Create(const ClothModelCreationContext& context);
};

// Mode 0 synchronous, 1 asynchronous.
class ModelCreationContext : public RenderEntityCreationContext
{
public:
    ModelCreationContext(std::uint32_t mode, RenderEntityPtr<ModelResource> model, RenderEntityPtr<MaterialResource> set)
        : mode(mode), modelResource(std::move(model)), materialSet(std::move(set))
    {
    }
    std::uint32_t mode;
    RenderEntityPtr<ModelResource> modelResource;
    RenderEntityPtr<MaterialResource> materialSet;
};

class InstancedModelCreationContext : public RenderEntityCreationContext
{
public:
    explicit InstancedModelCreationContext(zeb::SharedPtr<Model> model) : model(std::move(model)) {}
    std::uint32_t mode = 0;
    zeb::SharedPtr<Model> model;
};

class ClothModelCreationContext : public RenderEntityCreationContext
{
public:
    ClothModelCreationContext(std::uint32_t mode, zeb::SharedPtr<Model> model) : mode(mode), model(std::move(model)) {}
    std::uint32_t mode;
    zeb::SharedPtr<Model> model;
};

// Fence jobs: their set-up step runs after the set-up of every resource requested before them.
class AsyncCreateModelJob final : public ResourceLoaderFence
{
public:
    AsyncCreateModelJob(const zeb::SharedPtr<RenderEntityHandleT>& model, const zeb::SharedPtr<RenderEntityHandleT>& resource,
                        const zeb::SharedPtr<RenderEntityHandleT>& materialSet)
        : m_model(model), m_resource(resource), m_materialSet(materialSet)
    {
    }
    void SetupStage() override;

private:
    zeb::SharedPtr<RenderEntityHandleT> m_model;
    zeb::SharedPtr<RenderEntityHandleT> m_resource;
    zeb::SharedPtr<RenderEntityHandleT> m_materialSet;
};

class AsyncSetupModelJob final : public ResourceLoaderFence
{
public:
    explicit AsyncSetupModelJob(const zeb::SharedPtr<RenderEntityHandleT>& model) : m_model(model) {}
    void SetupStage() override;

private:
    zeb::SharedPtr<RenderEntityHandleT> m_model;
};

// The manager's Load under the ModelResource type.
RenderEntityPtr<ModelResource> LoadModel(const String& path, std::uint32_t flags);
// The model path without the extension of its last component, followed by ".mtl".
String MaterialSetPathFor(const String& modelPath);
// Empty when either is empty; otherwise waits until both have loaded, then a model of them.
zeb::SharedPtr<Model> CreateModel(const RenderEntityPtr<ModelResource>& model,
                                  const RenderEntityPtr<MaterialResource>& materialSet);
zeb::SharedPtr<InstancedModel> CreateInstancedModel(const RenderEntityPtr<ModelResource>& model,
                                                    const RenderEntityPtr<MaterialResource>& materialSet);
zeb::SharedPtr<ClothModel> CreateClothModel(const RenderEntityPtr<ModelResource>& model,
                                            const RenderEntityPtr<MaterialResource>& materialSet);
// Loads and waits; an empty material set path is derived from the model's.
zeb::SharedPtr<Model> LoadModelSync(const String& path, const String& materialSetPath);
// Returns at once; a fence job sets the model up once its resources are loaded.
zeb::SharedPtr<Model> LoadModelAsync(const String& path, const String& materialSetPath);
zeb::SharedPtr<Model> LoadModelAsync(const String& path);
zeb::SharedPtr<ClothModel> LoadClothModelAsync(const String& path, const String& materialSetPath);
// Passes the value to the material of every render object of the container, in index order.
void SetRenderObjectsShaderOption(RenderObjectContainer& container, std::uint32_t value);
} // namespace rs
} // namespace vorta
