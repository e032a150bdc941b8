#include "vorta/rs/recording/RecordingBackEnd.h"

#include "vorta/rs/PluginFileReader.h"
#include "vorta/rs/RenderJob.h"
#include "vorta/rs/seam/RenderObjects.h"
#include "vorta/rs/seam/SurfaceShader.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace vorta
{
namespace rs
{
namespace recording
{
namespace
{
std::mutex g_logLock;
std::vector<std::string> g_log;
std::atomic<bool> g_logging{true};

std::string NameOf(const RenderContext& context)
{
    return std::string(context.GetName().View());
}

// A pass of the recording back end over an API-neutral pass class: every hook is logged with the
// pass's class name and the context's name.
template <class Base> class RecordingPass final : public Base
{
public:
    explicit RecordingPass(const RenderEntityCreationContext& = GetEmptyCreationContext()) {}

    static RenderEntityType& OwnType()
    {
        static RenderEntityType record;
        return record;
    }
    static void Register(const char* name)
    {
        RegisterImplementation(OwnType(), name, sizeof(RecordingPass), Base::StaticType(),
                               &MakeEntity<RecordingPass, RenderEntityCreationContext>);
    }

    void Prepare(RenderContext& context) override
    {
        Note(Label() + ".Prepare(" + NameOf(context) + ")");
        Base::Prepare(context);
    }
    void Render(RenderContext& context) override
    {
        Note(Label() + ".Render(" + NameOf(context) + ")");
        if constexpr (std::is_base_of_v<PluginShadowmap, Base>)
            Note(std::string("shadow map ") + (this->UpdateLightCamera(context) ? "drawn" : "skipped"));
    }
    void Finish(RenderContext& context) override { Note(Label() + ".Finish(" + NameOf(context) + ")"); }
    Result Initialize(RenderContext& context) override
    {
        Note(Label() + ".Initialize(" + NameOf(context) + ")");
        return Base::Initialize(context);
    }
    Result Finalize(RenderContext& context) override
    {
        Note(Label() + ".Finalize(" + NameOf(context) + ")");
        return Base::Finalize(context);
    }

private:
    static std::string Label() { return Base::StaticType().name != nullptr ? Base::StaticType().name : "?"; }
};

class RecordingContext final : public RenderContext
{
public:
    explicit RecordingContext(const RenderContextParameter& parameter) : RenderContext(parameter) {}
    Result Setup() override
    {
        Note("context " + NameOf(*this) + ".Setup");
        SetLoadState(LoadState::Ready);
        return 0;
    }
    std::int32_t GetBackEndWord() override { return 0; }
};

class RecordingMesh final : public Mesh
{
};

class RecordingRender2D final : public Render2D
{
};

class RecordingSurfaceShader final : public SurfaceShader
{
public:
    explicit RecordingSurfaceShader(const SurfaceShaderCreationContext& context) : SurfaceShader(context) {}
};

class RecordingInstancedModel final : public InstancedModel
{
public:
    explicit RecordingInstancedModel(const InstancedModelCreationContext& context) : model(context.model)
    {
        if (model && model->IsReady())
            SetLoadState(LoadState::Ready);
    }
    std::uint32_t GetRenderObjectCount() override { return model ? model->GetRenderObjectCount() : 0; }
    zeb::SharedPtr<RenderObject> GetRenderObject(std::uint32_t i) override
    {
        return model ? model->GetRenderObject(i) : zeb::SharedPtr<RenderObject>();
    }
    bool HasSkeletonInfo() override { return false; }
    Skeleton* GetSkeleton() override { return nullptr; }
    Result SetupFromResources() override { return 0; }
    zeb::SharedPtr<Model> model;
};

class RecordingClothModel final : public ClothModel
{
public:
    explicit RecordingClothModel(const ClothModelCreationContext& context) : model(context.model)
    {
        if (context.mode == 0)
            SetupFromResources();
    }
    std::uint32_t GetRenderObjectCount() override { return model ? model->GetRenderObjectCount() : 0; }
    zeb::SharedPtr<RenderObject> GetRenderObject(std::uint32_t i) override
    {
        return model ? model->GetRenderObject(i) : zeb::SharedPtr<RenderObject>();
    }
    bool HasSkeletonInfo() override { return false; }
    Skeleton* GetSkeleton() override { return nullptr; }
    Result SetupFromResources() override
    {
        Note("cloth model setup");
        SetLoadState(model && model->IsReady() ? LoadState::Ready : LoadState::Failed);
        return 0;
    }
    zeb::SharedPtr<Model> model;
};

class RecordingRenderTarget final : public RenderTarget
{
public:
    explicit RecordingRenderTarget(const RenderTargetCreationContext& context)
    {
        std::memcpy(parameters, context.parameters, sizeof(parameters));
        SetLoadState(LoadState::Ready);
    }
    Result ReleaseSurfaces() override
    {
        Note("render target released");
        return 0;
    }
};

// Jobs that log each run and finish after their first.
template <class Base, class Context> class RecordingJob final : public Base
{
public:
    explicit RecordingJob(const Context&) {}
    static RenderEntityType& OwnType()
    {
        static RenderEntityType record;
        return record;
    }
    static void Register(const char* name)
    {
        RegisterImplementation(OwnType(), name, sizeof(RecordingJob), Base::StaticType(),
                               &MakeEntity<RecordingJob, Context>);
    }
    Result Create(RenderContext& context) override
    {
        Note(Label() + ".Create(" + NameOf(context) + ")");
        return 0;
    }
    void ReleaseJob() override { Note(Label() + ".Release"); }
    void Execute(RenderContext& context) override
    {
        Note(Label() + ".Execute(" + NameOf(context) + ")");
        m_done = true;
    }
    bool IsFinished() override { return m_done; }

private:
    static std::string Label() { return Base::StaticType().name; }
    bool m_done = false;
};

// A recording resource's load: the size of its memory block, or of its file read through the
// renderer's file access (whose read result fails the load).
Result MeasureSource(const Resource& resource, ResourceLoadContext& context, std::uint64_t& bytes)
{
    if (context.fromMemory != 0)
    {
        bytes = context.size;
        return 0;
    }
    zeb::SharedPtr<File> file;
    vorta::OpenFile(file, resource.GetKey().GetName());
    if (!file)
        return result::kRenderFileMissing;
    file->Wait();
    if (const std::int32_t r = file->GetResult(); r != 0)
        return static_cast<Result>(r);
    bytes = file->GetSize();
    return 0;
}

template <class T, class Context> void Implement(RenderEntityType& own, const char* name, RenderEntityType& neutral)
{
    RegisterImplementation(own, name, sizeof(T), neutral, &MakeEntity<T, Context>);
}
} // namespace

void Note(const std::string& line)
{
    if (!g_logging.load(std::memory_order_relaxed))
        return;
    std::lock_guard<std::mutex> hold(g_logLock);
    g_log.push_back(line);
}

std::vector<std::string> TakeLog()
{
    std::lock_guard<std::mutex> hold(g_logLock);
    std::vector<std::string> out;
    out.swap(g_log);
    return out;
}

std::vector<std::string> PeekLog()
{
    std::lock_guard<std::mutex> hold(g_logLock);
    return g_log;
}

void ClearLog()
{
    std::lock_guard<std::mutex> hold(g_logLock);
    g_log.clear();
}

void SetLogging(bool on)
{
    g_logging.store(on, std::memory_order_relaxed);
}

// ---- Textures -------------------------------------------------------------------------------------

RecordingTexture::RecordingTexture(const TextureCreationContext& context) : mode(context.mode), resource(context.resource) {}

void RecordingTexture::SetFilter(std::uint32_t min, std::uint32_t mag, std::uint32_t mip)
{
    filter[0] = min;
    filter[1] = mag;
    filter[2] = mip;
}

void RecordingTexture::SetAddressMode(std::uint32_t u, std::uint32_t v, std::uint32_t w)
{
    address[0] = u;
    address[1] = v;
    address[2] = w;
}

Result RecordingTexture::SetupFromResource()
{
    RecordingTextureResource* from = static_cast<RecordingTextureResource*>(resource.Get());
    if (from == nullptr || !from->IsReady())
    {
        SetLoadState(LoadState::Failed);
        SetLastError(result::kRenderInvalidArgument);
        return result::kRenderInvalidArgument;
    }
    width = from->width;
    height = from->height;
    SetLoadState(LoadState::Ready);
    return 0;
}

void RecordingTexture::SetAliasTarget(Texture* target)
{
    aliasTarget.Reset(target);
    // An alias is usable as soon as it stands for something.
    SetLoadState(LoadState::Ready);
}

Texture* RecordingTexture::Resolve()
{
    Texture* at = this;
    for (int depth = 0; depth < 8; ++depth)
    {
        RecordingTexture* recording = static_cast<RecordingTexture*>(at);
        if (!recording->aliasTarget)
            return at;
        at = recording->aliasTarget.Get();
    }
    return at;
}

RecordingTextureResource::RecordingTextureResource(const ResourceCreationContext& context) : TextureResource(context)
{
    if (const TextureParameter* data = static_cast<const TextureParameter*>(context.data))
    {
        width = data->width;
        height = data->height;
        format = data->format;
        cube = data->cube;
        imageCount = static_cast<std::uint32_t>(data->images.size());
        // The records' pixels live only during the creation call: what the texture needs is copied.
        if (!data->images.empty() && data->images[0].pixels != nullptr)
        {
            const std::uint8_t* p = static_cast<const std::uint8_t*>(data->images[0].pixels);
            firstPixel.assign(p, p + 4);
        }
        SetLoadState(LoadState::Ready);
    }
}

Result RecordingTextureResource::Load(ResourceLoadContext& context)
{
    return MeasureSource(*this, context, bytes);
}

Result RecordingTextureResource::Setup(ResourceLoadContext&)
{
    Note("texture resource " + std::string(GetKey().GetName().View()) + " set up");
    width = width == 0 ? 4 : width;
    height = height == 0 ? 4 : height;
    SetLoadState(LoadState::Ready);
    return 0;
}

Result RecordingTextureResource::Reload()
{
    Note("texture resource " + std::string(GetKey().GetName().View()) + " reloaded");
    NotifyObservers();
    return 0;
}

Result RecordingModelResource::Load(ResourceLoadContext& context)
{
    return MeasureSource(*this, context, bytes);
}

Result RecordingModelResource::Setup(ResourceLoadContext&)
{
    Note("model resource " + std::string(GetKey().GetName().View()) + " set up");
    SetLoadState(LoadState::Ready);
    return 0;
}

RecordingModel::RecordingModel(const ModelCreationContext& context)
    : modelResource(context.modelResource), materialSet(context.materialSet)
{
    if (context.mode == 0)
        SetupFromResources();
}

zeb::SharedPtr<RenderObject> RecordingModel::GetRenderObject(std::uint32_t index)
{
    return index < meshes.size() ? meshes[index] : zeb::SharedPtr<RenderObject>();
}

Result RecordingModel::SetupFromResources()
{
    Note("model setup");
    if (!modelResource || !modelResource->IsReady())
    {
        SetLoadState(LoadState::Failed);
        SetLastError(result::kRenderDependencyFailed);
        return result::kRenderDependencyFailed;
    }
    zeb::SharedPtr<Mesh> mesh = CreateAs<Mesh>(Mesh::StaticType(), GetEmptyCreationContext());
    if (mesh)
    {
        // The meshes draw with the set's first material, or the default one when the set failed.
        zeb::SharedPtr<Material> material;
        if (materialSet && materialSet->IsReady())
            material = materialSet->GetMaterial(String("Body"), true);
        mesh->SetMaterial(material);
        meshes.push_back(zeb::SharedPtr<RenderObject>(mesh.Get()));
    }
    SetLoadState(LoadState::Ready);
    return 0;
}

// ---- The renderer ---------------------------------------------------------------------------------

RecordingRenderer::RecordingRenderer(std::uint32_t width, std::uint32_t height) : m_width(width), m_height(height) {}

RecordingRenderer::~RecordingRenderer()
{
    DestroyLightManager(m_lights);
    m_lights = nullptr;
}

Result RecordingRenderer::Initialize()
{
    Note("renderer Initialize");
    static RenderEntityType contextRecord, textureRecord, textureResourceRecord, modelResourceRecord, modelRecord,
        instancedRecord, clothRecord, surfaceShaderRecord, meshRecord, render2DRecord, targetRecord;
    Implement<RecordingContext, RenderContextParameter>(contextRecord, "RecRenderContext", RenderContext::StaticType());
    Implement<RecordingTexture, TextureCreationContext>(textureRecord, "RecTexture", Texture::StaticType());
    Implement<RecordingTextureResource, ResourceCreationContext>(textureResourceRecord, "RecTextureResource",
                                                                 TextureResource::StaticType());
    Implement<RecordingModelResource, ResourceCreationContext>(modelResourceRecord, "RecModelResource",
                                                               ModelResource::StaticType());
    Implement<RecordingModel, ModelCreationContext>(modelRecord, "RecModel", Model::StaticType());
    Implement<RecordingInstancedModel, InstancedModelCreationContext>(instancedRecord, "RecInstancedModel",
                                                                      InstancedModel::StaticType());
    Implement<RecordingClothModel, ClothModelCreationContext>(clothRecord, "RecClothModel", ClothModel::StaticType());
    Implement<RecordingSurfaceShader, SurfaceShaderCreationContext>(surfaceShaderRecord, "RecSurfaceShader",
                                                                    SurfaceShader::StaticType());
    RegisterImplementation(meshRecord, "RecMesh", sizeof(RecordingMesh), Mesh::StaticType(), &MakeEntity<RecordingMesh>);
    RegisterImplementation(render2DRecord, "RecRender2D", sizeof(RecordingRender2D), Render2D::StaticType(),
                           &MakeEntity<RecordingRender2D>);
    Implement<RecordingRenderTarget, RenderTargetCreationContext>(targetRecord, "RecRenderTarget",
                                                                  RenderTarget::StaticType());
    RecordingJob<ScreenBlurBeginJob, ScreenBlurBeginCreationContext>::Register("RecScreenBlurBeginJob");
    RecordingJob<ScreenBlurEndJob, RenderEntityCreationContext>::Register("RecScreenBlurEndJob");
    RecordingJob<SceneRenderJob, SceneRenderCreationContext>::Register("RecSceneRenderJob");
    RecordingJob<ScreenShotJob, ScreenShotCreationContext>::Register("RecScreenShotJob");
    RecordingPass<PluginAudience>::Register("RecPluginAudience");
    RecordingPass<PluginBootstrap>::Register("RecPluginBootstrap");
    RecordingPass<PluginDepthOfField>::Register("RecPluginDepthOfField");
    RecordingPass<PluginModelShadow>::Register("RecPluginModelShadow");
    RecordingPass<PluginPrimitive>::Register("RecPluginPrimitive");
    RecordingPass<PluginSceneResolve>::Register("RecPluginSceneResolve");
    RecordingPass<PluginShadowmap>::Register("RecPluginShadowmap");
    RecordingPass<PluginTurf>::Register("RecPluginTurf");
    RecordingPass<PluginPlaneTurf>::Register("RecPluginPlaneTurf");
    RecordingPass<PluginMirror>::Register("RecPluginMirror");
    RecordingPass<PluginLightEffect>::Register("RecPluginLightEffect");
    RecordingPass<PluginDownsample>::Register("RecPluginDownsample");
    RecordingPass<PluginRender2D>::Register("RecPluginRender2D");
    RecordingPass<PluginSceneForward>::Register("RecPluginSceneForward");
    RecordingPass<PluginAverageLuminance>::Register("RecPluginAverageLuminance");

    const std::uint32_t capacities[kLightKindCount] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
    m_lights = CreateLightManager(capacities);
    m_defaultMaterial = Material::Create(String("Default"));
    return m_lights != nullptr ? result::kOk : result::kRenderStartFailed;
}

Result RecordingRenderer::Finalize()
{
    Note("renderer Finalize");
    m_defaultMaterial.Reset(nullptr);
    DestroyLightManager(m_lights);
    m_lights = nullptr;
    ShaderGenerator::Release();
    return result::kOk;
}

void RecordingRenderer::UpdateLoading()
{
    Note("renderer UpdateLoading");
}

Result RecordingRenderer::BeginFrame()
{
    if (m_failBegin != 0)
    {
        const Result r = m_failBegin;
        m_failBegin = 0;
        Note("renderer BeginFrame failed");
        return r;
    }
    Note("renderer BeginFrame");
    if (PluginFileReader* reader = GetPluginFileReader())
        reader->Update();
    return result::kOk;
}

void RecordingRenderer::RenderContexts()
{
    Note("state groups invalidated");
    if (IsReady() <= 0)
        Note("clear");
    RunContexts();
}

void RecordingRenderer::EndFrame()
{
    Note("renderer EndFrame");
}

void RecordingRenderer::FlushDeferred()
{
    Note("renderer FlushDeferred");
}

Result RecordingRenderer::SetScreenSize(std::uint32_t width, std::uint32_t height, bool fullScreen)
{
    m_width = width;
    m_height = height;
    m_fullScreen = fullScreen;
    return result::kOk;
}

void RecordingRenderer::GetScreenSize(std::uint32_t& width, std::uint32_t& height)
{
    width = m_width;
    height = m_height;
}

void RecordingRenderer::RequestScreenShot(ScreenShotCallback callback, void* user)
{
    Note("screenshot requested");
    if (callback != nullptr)
        callback(user, nullptr, 0, 0);
}

void RecordingRenderer::ResetParameterMapper()
{
    Note("parameter mapper reset");
}

std::size_t RecordingRenderer::LoadPackShaders()
{
    const ShaderPack* pack = ShaderGenerator::GetPack();
    if (pack == nullptr)
        return 0;
    std::size_t added = 0;
    const std::vector<ShaderPack::Entry>& entries = pack->GetEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        ShaderGenerator::Parameter key;
        for (std::size_t k = 0; k < entries[i].key.size() && k < ShaderGenerator::kParameterCount; ++k)
            key.Set(static_cast<std::uint32_t>(k), entries[i].key[k]);
        const std::uint32_t entry = static_cast<std::uint32_t>(i);
        if (ShaderGenerator::AddShader(0, key, new RecordingShader(entry), new RecordingShader(entry)))
            ++added;
    }
    return added;
}
} // namespace recording
} // namespace rs
} // namespace vorta
