#pragma once
// The recording back end: what the API-neutral renderer calls of a graphics back end, with every
// call written to a log and fake objects handed out. It stands in for the device-backed renderer
// until that is built, and lets tests and benchmarks run render contexts, plug-in trees, resources,
// textures, materials and models without a device.
//
// RecordingRenderer::Initialize registers the recording implementation of every API-neutral class
// the back end implements (contexts, textures and texture resources, model resources and models,
// surface shaders, meshes, 2D objects, render targets, jobs and the passes), each installing its
// factory into the API-neutral record as a device back end does.
#include "vorta/rs/LightManager.h"
#include "vorta/rs/Luminance.h"
#include "vorta/rs/Material.h"
#include "vorta/rs/Model.h"
#include "vorta/rs/Plugins.h"
#include "vorta/rs/RenderContext.h"
#include "vorta/rs/Renderer.h"
#include "vorta/rs/ShaderGenerator.h"
#include "vorta/rs/Shadowmap.h"
#include "vorta/rs/Texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorta
{
namespace rs
{
namespace recording
{
// The process-wide call log.
void Note(const std::string& line);
std::vector<std::string> TakeLog();
std::vector<std::string> PeekLog();
void ClearLog();
// Stops or resumes logging (benchmarks run without it).
void SetLogging(bool on);

class RecordingRenderer final : public Renderer
{
public:
    RecordingRenderer(std::uint32_t width = 1280, std::uint32_t height = 720);
    ~RecordingRenderer() override;

    Result Initialize() override;
    Result Finalize() override;
    void SetVideoMode(std::int32_t mode) override { m_videoMode = mode; }
    std::int32_t GetVideoMode() override { return m_videoMode; }
    std::int32_t IsReady() override { return m_ready ? 1 : -1; }
    void UpdateLoading() override;
    Result BeginFrame() override;
    void RenderContexts() override;
    void EndFrame() override;
    void FlushDeferred() override;
    std::uint64_t GetUsedVideoMemory() override { return 0; }
    Result SetScreenSize(std::uint32_t width, std::uint32_t height, bool fullScreen) override;
    void GetScreenSize(std::uint32_t& width, std::uint32_t& height) override;
    bool IsFullScreen() override { return m_fullScreen; }
    zeb::SharedPtr<Material> GetDefaultMaterial() override { return m_defaultMaterial; }
    LightManager* GetLightManager() override { return m_lights; }
    void RequestScreenShot(ScreenShotCallback callback, void* user) override;
    std::uint32_t GetPrimitiveMiscCaps() override { return m_caps; }
    bool IsFeatureEnabled() override { return m_feature; }

    // Test controls.
    void SetReady(bool ready) { m_ready = ready; }
    void SetCaps(std::uint32_t caps) { m_caps = caps; }
    void SetFeatureEnabled(bool on) { m_feature = on; }
    // The next BeginFrame answers this code once (the device lost, for example).
    void FailNextBeginFrame(Result code) { m_failBegin = code; }
    // Shader objects for every entry of the loaded shader pack, in cache 0 under the entry's key.
    std::size_t LoadPackShaders();

protected:
    void ResetParameterMapper() override;

private:
    std::uint32_t m_width;
    std::uint32_t m_height;
    bool m_fullScreen = false;
    std::int32_t m_videoMode = 0;
    bool m_ready = true;
    std::uint32_t m_caps = 0;
    bool m_feature = false;
    Result m_failBegin = 0;
    LightManager* m_lights = nullptr;
    zeb::SharedPtr<Material> m_defaultMaterial;
};

// A shader object of the recording back end: the pack entry it was made from.
class RecordingShader final : public ShaderObject
{
public:
    explicit RecordingShader(std::uint32_t entry) : entry(entry) {}
    void Release() override { delete this; }
    std::uint32_t entry;
};

// The recording texture, so that tests can see what the framework set on it.
class RecordingTexture final : public Texture
{
public:
    explicit RecordingTexture(const TextureCreationContext& context);
    bool IsSamplingLocked() override { return samplingLocked; }
    std::uint32_t GetWidth() override { return IsReady() ? width : 0; }
    std::uint32_t GetHeight() override { return IsReady() ? height : 0; }
    void SetFlags(std::uint32_t value) override { flags = value; }
    void AddFlags(std::uint32_t value) override { flags |= value; }
    void RemoveFlags(std::uint32_t value) override { flags &= ~value; }
    std::uint32_t GetFlags() override { return flags; }
    void SetFilter(std::uint32_t min, std::uint32_t mag, std::uint32_t mip) override;
    void SetAddressMode(std::uint32_t u, std::uint32_t v, std::uint32_t w) override;
    void SetMaxAnisotropy(std::uint32_t value) override { anisotropy = value; }
    Result SetupFromResource() override;
    void SetAliasTarget(Texture* target) override;
    // What an alias stands for now (itself when it is no alias).
    Texture* Resolve();

    std::uint32_t mode;
    RenderEntityPtr<TextureResource> resource;
    zeb::SharedPtr<Texture> aliasTarget;
    bool samplingLocked = false;
    std::uint32_t width = 0, height = 0, flags = 0, anisotropy = 0;
    std::uint32_t filter[3] = {};
    std::uint32_t address[3] = {};
};

// The recording texture resource: ready at once when made from a TextureParameter; otherwise it
// reads its file through the renderer's file access. The size of what it holds is kept.
class RecordingTextureResource final : public TextureResource
{
public:
    explicit RecordingTextureResource(const ResourceCreationContext& context);
    Result Load(ResourceLoadContext& context) override;
    Result Setup(ResourceLoadContext& context) override;
    Result Reload() override;

    std::uint32_t width = 0, height = 0, format = 0, imageCount = 0;
    bool cube = false;
    std::uint64_t bytes = 0;
    std::vector<std::uint8_t> firstPixel;
};

class RecordingModelResource final : public ModelResource
{
public:
    explicit RecordingModelResource(const ResourceCreationContext& context) : ModelResource(context) {}
    Result Load(ResourceLoadContext& context) override;
    Result Setup(ResourceLoadContext& context) override;
    std::uint64_t bytes = 0;
};

// Models whose meshes are one per material of their set (or one default mesh), without skeleton.
class RecordingModel final : public Model
{
public:
    explicit RecordingModel(const ModelCreationContext& context);
    std::uint32_t GetRenderObjectCount() override { return static_cast<std::uint32_t>(meshes.size()); }
    zeb::SharedPtr<RenderObject> GetRenderObject(std::uint32_t index) override;
    bool HasSkeletonInfo() override { return IsReady(); }
    Skeleton* GetSkeleton() override { return nullptr; }
    Result SetupFromResources() override;

    RenderEntityPtr<ModelResource> modelResource;
    RenderEntityPtr<MaterialResource> materialSet;
    std::vector<zeb::SharedPtr<RenderObject>> meshes;
};
} // namespace recording
} // namespace rs
} // namespace vorta
