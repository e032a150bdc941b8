#pragma once
// Surface shaders, from the half of the renderer framework that is not built yet, as far as
// materials need them: the resource read from its XML file ("shader/surfaceShaders/<name>.xml",
// root "surfaceShader" with technique, sampler and parameter children) and the instance each
// material holds, a copy of the resource's tables whose textures and constant values the material
// changes by parameter name. Technique pass names are looked up in the shader pack's pass list.
#include "vorta/rs/RenderMath.h"
#include "vorta/rs/Resource.h"
#include "vorta/rs/Texture.h"
#include "vorta/system/string/String.h"

#include <cstdint>
#include <vector>

class TiXmlElement;

namespace vorta
{
namespace rs
{
constexpr const char* kSurfaceShaderFolder = "shader/surfaceShaders";
constexpr std::uint32_t kTechniqueCount = 7;

// "shader/surfaceShaders/" + name + ".xml".
String SurfaceShaderPath(std::string_view name);

class SurfaceShaderResource : public Resource
{
    VORTA_RS_DECLARE_TYPE(SurfaceShaderResource)
public:
    struct SamplerInfo
    {
        String name;
        std::int32_t index = -1;
        std::uint32_t techniqueMask = 0;
        zeb::SharedPtr<Texture> texture;
        zeb::SharedPtr<Texture> defaultTexture;
    };
    struct ParameterInfo
    {
        String name;
        std::int32_t index = 0;
        std::uint32_t techniqueMask = 0;
        std::uint32_t shaderMask = 0;
        Vector4 value;
    };

    explicit SurfaceShaderResource(const ResourceCreationContext& context);

    // Names the texture resources of the samplers' default textures.
    Result Prepare(std::vector<DependencyRecord>& dependencies, ResourceLoadContext& context) override;
    Result Load(ResourceLoadContext& context) override;
    // Reads the file: the first malformed element fails it with 0x8000005.
    Result Setup(ResourceLoadContext& context) override;

    const String& GetName() const { return m_name; }
    const std::int32_t* GetTechniques() const { return m_techniques; }
    const std::vector<SamplerInfo>& GetSamplers() const { return m_samplers; }
    const std::vector<ParameterInfo>& GetParameters() const { return m_parameters; }

private:
    Result ReadTechnique(const ::TiXmlElement& element);
    Result ReadSampler(const ::TiXmlElement& element);
    Result ReadParameter(const ::TiXmlElement& element);

    std::int32_t m_techniques[kTechniqueCount];
    std::vector<SamplerInfo> m_samplers;
    std::vector<ParameterInfo> m_parameters;
    String m_name;
};

class SurfaceShader;

// With a resource: an instance of it; without one: a copy of the source instance.
class SurfaceShaderCreationContext : public RenderEntityCreationContext
{
public:
    RenderEntityPtr<SurfaceShaderResource> resource;
    const SurfaceShader* source = nullptr;
};

class SurfaceShader : public RenderEntity
{
    VORTA_RS_DECLARE_TYPE(SurfaceShader)
public:
    // Waits for the resource to finish loading and copies its tables (a failed resource gives empty
    // tables), or copies the source instance. Always ready.
    explicit SurfaceShader(const SurfaceShaderCreationContext& context);

    const String& GetName() const;
    SurfaceShaderResource* GetResource() const { return m_resource.Get(); }
    void SetQuality(std::int32_t quality) { m_quality = quality; }
    std::int32_t GetQuality() const { return m_quality; }
    std::int32_t GetTechnique(std::uint32_t technique) const
    {
        return technique < kTechniqueCount ? m_techniques[technique] : -1;
    }

    // Unknown names change nothing.
    void SetParameter(const String& name, const Vector4& value);
    // Indexes beyond the count are ignored.
    void SetParameterAt(std::int32_t index, const Vector4& value);
    // Zero when absent.
    Vector4 GetParameter(const String& name) const;
    std::int32_t FindParameter(const String& name) const;
    bool HasParameter(const String& name) const { return FindParameter(name) >= 0; }
    bool HasSampler(const String& name) const;
    // An empty holder restores the sampler's default texture; an unknown name changes nothing.
    void SetTexture(const String& name, const zeb::SharedPtr<Texture>& texture);
    zeb::SharedPtr<Texture> GetTexture(const String& name) const;
    void SetShaderOption(std::uint32_t value) { m_shaderOption = value; }
    std::uint32_t GetShaderOption() const { return m_shaderOption; }

    std::size_t GetParameterCount() const { return m_parameters.size(); }
    std::size_t GetSamplerCount() const { return m_samplers.size(); }

private:
    RenderEntityPtr<SurfaceShaderResource> m_resource;
    std::int32_t m_quality = 1;
    std::int32_t m_techniques[kTechniqueCount];
    std::vector<SurfaceShaderResource::SamplerInfo> m_samplers;
    std::vector<SurfaceShaderResource::ParameterInfo> m_parameters;
    std::uint32_t m_shaderOption = 0;
};

// The resource of the path (loaded, waiting) and an instance of it; empty without a resource or a
// bound factory.
zeb::SharedPtr<SurfaceShader> CreateSurfaceShader(const String& path);
// The same, with the resource read from the XML text in memory under that path.
zeb::SharedPtr<SurfaceShader> CreateSurfaceShaderFromMemory(const String& path, const void* text,
                                                            std::uint64_t length);
// A new instance carrying a copy of the source's values.
zeb::SharedPtr<SurfaceShader> CloneSurfaceShader(const SurfaceShader& source);
} // namespace rs
} // namespace vorta
