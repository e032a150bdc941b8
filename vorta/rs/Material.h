#pragma once
// Materials and material sets. A material names the surface shader a mesh is drawn with, that
// shader's vector parameters and textures, and a few fixed render states. Material sets are XML files
// (root "materialset", one "material" element each) loaded as resources: the prepare step names the
// surface shaders and textures the set needs so that they load first, and the set-up step builds one
// prototype per material. Meshes receive their own copy of a prototype.
#include "vorta/rs/RenderMath.h"
#include "vorta/rs/Resource.h"
#include "vorta/rs/Texture.h"
#include "vorta/rs/seam/SurfaceShader.h"

#include <cstdint>
#include <functional>
#include <map>

namespace vorta
{
namespace rs
{
class Material : public RenderEntity
{
    VORTA_RS_DECLARE_TYPE(Material)
public:
    enum StateFlags : std::uint32_t
    {
        kDepthTest = 0x1,
        kDepthWrite = 0x2,
        kAlphaTest = 0x4,
        kAlphaBlend = 0x8,
        kTwoSided = 0x10,
    };
    enum OverrideBits : std::uint32_t
    {
        kPlanarShadowCaster = 0x2,
        kShadowCaster = 0x4,
        kAmbientOcclusion = 0x800,
        kHair = 0x2000,
        kTurf = 0x4000,
    };

    // Depth test and write on, everything else 0 or empty.
    static zeb::SharedPtr<Material> Create(const String& name);
    explicit Material(const String& name);

    const String& GetName() const { return m_name; }
    SurfaceShader* GetSurfaceShader() const { return m_shader.Get(); }
    // Loads "shader/surfaceShaders/<name>.xml" (waiting) unless the shader already has that name; a
    // missing or failed shader leaves the old one.
    void SetSurfaceShader(const String& name);
    // The same from XML text in memory under that path.
    void SetSurfaceShaderFromMemory(const String& name, const void* text, std::uint64_t length);
    void SetSurfaceShaderInstance(const zeb::SharedPtr<SurfaceShader>& shader) { m_shader = shader; }

    // Forwarded to the surface shader; without one they do nothing and answer empty values.
    void SetVector(const String& name, const Vector4& value);
    void SetVectorAt(std::int32_t index, const Vector4& value);
    std::int32_t FindVector(const String& name) const;
    bool HasVector(const String& name) const;
    Vector4 GetVector(const String& name) const;
    void SetTexture(const String& name, const zeb::SharedPtr<Texture>& texture);
    bool HasTexture(const String& name) const;
    zeb::SharedPtr<Texture> GetTexture(const String& name) const;
    void SetShaderOption(std::uint32_t value);

    std::uint32_t GetStateFlags() const { return m_stateFlags; }
    void SetStateFlags(std::uint32_t flags) { m_stateFlags = flags; }
    std::uint32_t GetAlphaReference() const { return m_alphaReference; }
    void SetAlphaReference(std::uint32_t value) { m_alphaReference = value & 0xFFu; }
    std::uint32_t GetBlendMode() const { return m_blendMode; }
    void SetBlendMode(std::uint32_t mode) { m_blendMode = mode; }
    std::uint32_t GetOverrideMask() const { return m_overrideMask; }
    std::uint32_t GetOverrideValues() const { return m_overrideValues; }
    void SetOverrides(std::uint32_t mask, std::uint32_t values)
    {
        m_overrideMask = mask;
        m_overrideValues = values;
    }

private:
    String m_name;
    zeb::SharedPtr<SurfaceShader> m_shader;
    std::uint32_t m_stateFlags = kDepthTest | kDepthWrite;
    std::uint32_t m_alphaReference = 0;
    std::uint32_t m_blendMode = 0;
    std::uint32_t m_overrideMask = 0;
    std::uint32_t m_overrideValues = 0;
};

class MaterialResource : public Resource
{
    VORTA_RS_DECLARE_TYPE(MaterialResource)
public:
    explicit MaterialResource(const ResourceCreationContext& context);

    // Names every material's surface shader and every sampler's texture file (not "%" names).
    Result Prepare(std::vector<DependencyRecord>& dependencies, ResourceLoadContext& context) override;
    Result Load(ResourceLoadContext& context) override;
    // One prototype per material; a material without a name or shader, or with a name already in the
    // set, is skipped.
    Result Setup(ResourceLoadContext& context) override;

    // A copy of the named prototype (its own surface shader instance); with createDefault a material
    // of the "Default" shader with an empty "DiffuseMap" when the set has no such prototype; else
    // empty. Only once the set is ready.
    zeb::SharedPtr<Material> GetMaterial(const String& name, bool createDefault) const;
    std::size_t GetMaterialCount() const { return m_materials.size(); }
    // Prototypes in the set's order (by interned name).
    const Material* FindPrototype(const String& name) const;

    // A sampler path as the set reads it: a leading "./" becomes the set file's folder and "/" when
    // the set has a file; anything else stays as written.
    static std::string ResolveSamplerPath(std::string_view path, std::string_view setPath, bool fromFile);

private:
    struct ByRecord
    {
        bool operator()(const String& a, const String& b) const
        {
            return std::less<const StringRecord*>()(a.GetRecord(), b.GetRecord());
        }
    };
    std::map<String, zeb::SharedPtr<Material>, ByRecord> m_materials;
};

// The material-set type's loader (the scene's front end): Load under the MaterialResource type.
RenderEntityPtr<MaterialResource> LoadMaterialSet(const String& path, std::uint32_t flags);
} // namespace rs
} // namespace vorta
