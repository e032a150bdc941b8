#pragma once
// Textures: a TextureResource is the cached data of one image file (or of one image made in
// memory); a Texture is the drawable texture made from it, and several textures may share one
// resource. Both classes are abstract: the graphics back end registers the implementations and does
// the loading, decoding and device work.
#include "vorta/rs/Resource.h"
#include "vorta/rs/ResourceManager.h"
#include "vorta/system/string/String.h"

#include <cstdint>
#include <vector>

namespace vorta
{
namespace rs
{
// The creation data of anonymous texture resources: size, mip count, renderer format, cube flag and
// one record per image, with an optional pixel buffer that the parameter owns.
class TextureParameter
{
public:
    struct Image
    {
        const void* pixels = nullptr;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t pitch = 0;
    };

    TextureParameter() = default;
    ~TextureParameter() { FreeRender(ownedPixels); }
    TextureParameter(const TextureParameter&) = delete;
    TextureParameter& operator=(const TextureParameter&) = delete;

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t mipCount = 0;
    std::uint32_t format = 0;
    bool cube = false;
    std::vector<Image> images;
    void* ownedPixels = nullptr;
};

// Renderer texture formats made from image sets.
constexpr std::uint32_t kTextureFormatA8R8G8B8 = 4;

class TextureResource : public Resource
{
    VORTA_RS_DECLARE_TYPE(TextureResource)
public:
    using Resource::Resource;
    // An anonymous resource from a TextureParameter; the back end's constructor decides whether it
    // is ready at once.
    static RenderEntityPtr<TextureResource> CreateAnonymous(const TextureParameter& data);
};

class Texture;

// Mode 0: a texture made from the resource.
class TextureCreationContext : public RenderEntityCreationContext
{
public:
    TextureCreationContext(std::uint32_t mode, RenderEntityPtr<TextureResource> resource)
        : mode(mode), resource(std::move(resource))
    {
    }
    std::uint32_t mode;
    RenderEntityPtr<TextureResource> resource;
};

class Texture : public RenderEntity
{
    VORTA_RS_DECLARE_TYPE(Texture)
public:
    // sRGB reading.
    static constexpr std::uint32_t kFlagSrgb = 0x10000;
    // Filters: 1 linear, 2 anisotropic, 0 otherwise. Address modes: 0 wrap, 1 mirror, 2 clamp,
    // 3 border.

    // Creation by type; empty when no back end is bound.
    static zeb::SharedPtr<Texture> Create(const TextureCreationContext& context);

    // While true, material sets leave the sampling attributes alone.
    virtual bool IsSamplingLocked() = 0;
    // 0 while the texture is not ready.
    virtual std::uint32_t GetWidth() = 0;
    virtual std::uint32_t GetHeight() = 0;
    virtual void SetFlags(std::uint32_t flags) = 0;
    virtual void AddFlags(std::uint32_t flags) = 0;
    virtual void RemoveFlags(std::uint32_t flags) = 0;
    virtual std::uint32_t GetFlags() = 0;
    virtual void SetFilter(std::uint32_t min, std::uint32_t mag, std::uint32_t mip) = 0;
    virtual void SetAddressMode(std::uint32_t u, std::uint32_t v, std::uint32_t w) = 0;
    virtual void SetMaxAnisotropy(std::uint32_t) {}
    virtual void SetLodBias(float) {}
    virtual std::uint32_t GetBackEndHandle() { return 0; }
    virtual void Invalidate() {}
    // Builds the device texture from the texture's resource: state Ready, or Failed with the result
    // as last error.
    virtual Result SetupFromResource() = 0;
    // Makes an alias texture stand for another one.
    virtual void SetAliasTarget(Texture* target) = 0;
};

// An anonymous resource from the data, a texture of it, set up at once when both are ready.
zeb::SharedPtr<Texture> CreateTextureFromData(const TextureParameter& data);
// The rest of a path longer than one character that starts with "%"; the empty string otherwise.
String GetSystemTextureName(const String& path);

// Sets a texture up from its resource on the set-up pool once every resource queued before it is set
// up; a texture released meanwhile is left alone.
class AsyncCreateTextureJob final : public ResourceLoaderFence
{
public:
    explicit AsyncCreateTextureJob(const zeb::SharedPtr<RenderEntityHandleT>& texture) : m_texture(texture) {}
    void SetupStage() override;

private:
    zeb::SharedPtr<RenderEntityHandleT> m_texture;
};

// A texture from DDS bytes (as the passes get them from the plug-in file reader).
zeb::SharedPtr<Texture>& CreateTextureFromDds(zeb::SharedPtr<Texture>& out, const void* data, std::uint64_t size);
} // namespace rs
} // namespace vorta
