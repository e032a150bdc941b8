#include "vorta/rs/Material.h"

#include "vorta/rs/Log.h"
#include "vorta/rs/NamedTextures.h"
#include "vorta/rs/ResourceManager.h"
#include "vorta/rs/XmlText.h"

#include <cstring>
#include <string>

namespace vorta
{
namespace rs
{
namespace
{
const StringPoolGuard g_materialStrings;

bool IsMaterialSetRoot(const TiXmlElement* root)
{
    return root != nullptr && EqualsNoCase(root->Value(), "materialset");
}

std::uint32_t FilterOf(const char* text, std::uint32_t fallback)
{
    if (text == nullptr)
        return fallback;
    if (std::strcmp(text, "linear") == 0)
        return 1;
    if (std::strcmp(text, "anisotropic") == 0)
        return 2;
    return fallback;
}

std::uint32_t AddressOf(const char* text)
{
    if (text == nullptr)
        return 0;
    if (std::strcmp(text, "mirror") == 0)
        return 1;
    if (std::strcmp(text, "clamp") == 0)
        return 2;
    if (std::strcmp(text, "border") == 0)
        return 3;
    return 0;
}

// The "state" elements of one material, the later of a repeated name winning.
struct States
{
    int ztest = 1;
    int zwrite = 1;
    int alphatest = 0;
    int alpharef = 0;
    int alphablend = 0;
    int blendmode = 0;
    int twosided = 0;
    // 2 is unset.
    int overrides[5] = {2, 2, 2, 2, 2};

    static constexpr const char* kOverrideNames[5] = {"planershadowcaster", "shadowcaster", "ambientocclusion",
                                                      "hair", "turf"};
    static constexpr std::uint32_t kOverrideBits[5] = {Material::kPlanarShadowCaster, Material::kShadowCaster,
                                                       Material::kAmbientOcclusion, Material::kHair,
                                                       Material::kTurf};

    void Read(const TiXmlElement& state)
    {
        const char* name = state.Attribute("name");
        if (name == nullptr)
            return;
        int* slot = nullptr;
        if (std::strcmp(name, "ztest") == 0)
            slot = &ztest;
        else if (std::strcmp(name, "zwrite") == 0)
            slot = &zwrite;
        else if (std::strcmp(name, "alphatest") == 0)
            slot = &alphatest;
        else if (std::strcmp(name, "alpharef") == 0)
            slot = &alpharef;
        else if (std::strcmp(name, "alphablend") == 0)
            slot = &alphablend;
        else if (std::strcmp(name, "blendmode") == 0)
            slot = &blendmode;
        else if (std::strcmp(name, "twosided") == 0)
            slot = &twosided;
        for (int i = 0; i < 5 && slot == nullptr; ++i)
            if (std::strcmp(name, kOverrideNames[i]) == 0)
                slot = &overrides[i];
        if (slot != nullptr)
            state.QueryIntAttribute("value", slot); // absent: the value stays as it was
    }

    void Apply(Material& material) const
    {
        std::uint32_t flags = 0;
        flags |= ztest != 0 ? std::uint32_t{Material::kDepthTest} : 0u;
        flags |= zwrite != 0 ? std::uint32_t{Material::kDepthWrite} : 0u;
        flags |= alphatest != 0 ? std::uint32_t{Material::kAlphaTest} : 0u;
        flags |= alphablend != 0 ? std::uint32_t{Material::kAlphaBlend} : 0u;
        flags |= twosided != 0 ? std::uint32_t{Material::kTwoSided} : 0u;
        material.SetStateFlags(flags);
        material.SetAlphaReference(static_cast<std::uint32_t>(alpharef));
        material.SetBlendMode(static_cast<std::uint32_t>(blendmode));
        std::uint32_t mask = 0;
        std::uint32_t values = 0;
        for (int i = 0; i < 5; ++i)
        {
            if (overrides[i] == 2)
                continue;
            mask |= kOverrideBits[i];
            if (overrides[i] != 0)
                values |= kOverrideBits[i];
        }
        material.SetOverrides(mask, values);
    }
};

std::string SetPathOf(const Resource& resource, const ResourceLoadContext& context)
{
    return context.fromMemory != 0 ? std::string() : std::string(resource.GetKey().GetName().View());
}

void LogSet(const Resource& resource, const char* reason)
{
    Log("material set \"%s\": %s", std::string(resource.GetKey().GetName().View()).c_str(), reason);
}

// The set's document and its root; a fault is logged and answered with its code.
Result OpenSet(const Resource& set, TiXmlDocument& document, const void* data, std::uint64_t size,
               const TiXmlElement*& root)
{
    if (!ParseXml(document, data, size))
    {
        LogSet(set, "not well-formed XML");
        return result::kRenderFileMissing;
    }
    root = document.RootElement();
    if (!IsMaterialSetRoot(root))
    {
        LogSet(set, "the root element is not \"materialset\"");
        return result::kRenderInvalidArgument;
    }
    return result::kOk;
}
} // namespace

// ---- Material -------------------------------------------------------------------------------------

VORTA_RS_DEFINE_TYPE(Material)
VORTA_RS_DEFINE_TYPE(MaterialResource)

Material::Material(const String& name) : m_name(name) {}

zeb::SharedPtr<Material> Material::Create(const String& name)
{
    return zeb::SharedPtr<Material>(new Material(name));
}

void Material::SetSurfaceShader(const String& name)
{
    if (m_shader && m_shader->GetName() == name)
        return;
    zeb::SharedPtr<SurfaceShader> shader = CreateSurfaceShader(SurfaceShaderPath(name.View()));
    if (shader && shader->IsReady() && shader->GetResource() != nullptr && shader->GetResource()->IsReady())
        m_shader = shader;
}

void Material::SetSurfaceShaderFromMemory(const String& name, const void* text, std::uint64_t length)
{
    if (m_shader && m_shader->GetName() == name)
        return;
    zeb::SharedPtr<SurfaceShader> shader = CreateSurfaceShaderFromMemory(SurfaceShaderPath(name.View()), text, length);
    if (shader && shader->IsReady() && shader->GetResource() != nullptr && shader->GetResource()->IsReady())
        m_shader = shader;
}

void Material::SetVector(const String& name, const Vector4& value)
{
    if (m_shader)
        m_shader->SetParameter(name, value);
}

void Material::SetVectorAt(std::int32_t index, const Vector4& value)
{
    if (m_shader)
        m_shader->SetParameterAt(index, value);
}

std::int32_t Material::FindVector(const String& name) const
{
    return m_shader ? m_shader->FindParameter(name) : -1;
}

bool Material::HasVector(const String& name) const
{
    return m_shader && m_shader->HasParameter(name);
}

Vector4 Material::GetVector(const String& name) const
{
    return m_shader ? m_shader->GetParameter(name) : Vector4{};
}

void Material::SetTexture(const String& name, const zeb::SharedPtr<Texture>& texture)
{
    if (m_shader)
        m_shader->SetTexture(name, texture);
}

bool Material::HasTexture(const String& name) const
{
    return m_shader && m_shader->HasSampler(name);
}

zeb::SharedPtr<Texture> Material::GetTexture(const String& name) const
{
    return m_shader ? m_shader->GetTexture(name) : zeb::SharedPtr<Texture>();
}

void Material::SetShaderOption(std::uint32_t value)
{
    if (m_shader)
        m_shader->SetShaderOption(value);
}

// ---- Material sets --------------------------------------------------------------------------------

MaterialResource::MaterialResource(const ResourceCreationContext& context) : Resource(context) {}

std::string MaterialResource::ResolveSamplerPath(std::string_view path, std::string_view setPath, bool fromFile)
{
    if (fromFile && path.size() >= 2 && path[0] == '.' && path[1] == '/')
    {
        const std::size_t slash = setPath.rfind('/');
        const std::string_view folder = slash == std::string_view::npos ? std::string_view() : setPath.substr(0, slash);
        std::string out(folder);
        out += '/';
        out += path.substr(2);
        return out;
    }
    return std::string(path);
}

Result MaterialResource::Prepare(std::vector<DependencyRecord>& dependencies, ResourceLoadContext& context)
{
    if (context.fromMemory != 0)
        return result::kOk;
    vorta::OpenFile(context.source, GetKey().GetName());
    if (!context.source)
    {
        LogSet(*this, "the file cannot be opened");
        return result::kRenderFileMissing;
    }
    context.source->Wait();
    if (const std::int32_t r = context.source->GetResult(); r != 0)
    {
        LogSet(*this, "the file cannot be read");
        return static_cast<Result>(r);
    }
    TiXmlDocument document;
    const TiXmlElement* root = nullptr;
    if (const Result r = OpenSet(*this, document, context.source->GetData(), context.source->GetSize(), root); r != 0)
        return r;
    const std::string setPath = SetPathOf(*this, context);
    for (const TiXmlElement* material = root->FirstChildElement("material"); material != nullptr;
         material = material->NextSiblingElement("material"))
    {
        const char* name = material->Attribute("name");
        const char* shader = material->Attribute("shader");
        if (name == nullptr || shader == nullptr)
            continue;
        dependencies.push_back({SurfaceShaderResource::StaticTypeId(), SurfaceShaderPath(shader)});
        for (const TiXmlElement* sampler = material->FirstChildElement("sampler"); sampler != nullptr;
             sampler = sampler->NextSiblingElement("sampler"))
        {
            const char* path = sampler->Attribute("path");
            if (path == nullptr)
                continue;
            const std::string resolved = ResolveSamplerPath(path, setPath, true);
            if (resolved.size() > 1 && resolved[0] != '%')
                dependencies.push_back({TextureResource::StaticTypeId(), String(resolved)});
        }
    }
    return result::kOk;
}

Result MaterialResource::Load(ResourceLoadContext& context)
{
    if (context.fromMemory != 0 || context.source)
        return result::kOk;
    return result::kRenderInvalidArgument;
}

Result MaterialResource::Setup(ResourceLoadContext& context)
{
    const void* data = nullptr;
    std::uint64_t size = 0;
    if (context.fromMemory != 0)
    {
        data = context.data;
        size = context.size;
    }
    else if (context.source)
    {
        context.source->Wait();
        if (const std::int32_t r = context.source->GetResult(); r != 0)
            return static_cast<Result>(r);
        data = context.source->GetData();
        size = context.source->GetSize();
    }
    if (data == nullptr || size == 0)
    {
        LogSet(*this, "no data");
        return result::kRenderInvalidArgument;
    }
    TiXmlDocument document;
    const TiXmlElement* root = nullptr;
    if (const Result r = OpenSet(*this, document, data, size, root); r != 0)
        return r;
    const std::string setPath = SetPathOf(*this, context);
    const bool fromFile = context.fromMemory == 0;
    for (const TiXmlElement* element = root->FirstChildElement("material"); element != nullptr;
         element = element->NextSiblingElement("material"))
    {
        const char* nameText = element->Attribute("name");
        const char* shader = element->Attribute("shader");
        if (nameText == nullptr || shader == nullptr)
            continue;
        const String name(nameText);
        if (m_materials.count(name) != 0)
            continue;
        zeb::SharedPtr<Material> material = Material::Create(name);
        if (!material)
            continue;
        material->SetSurfaceShader(String(shader));

        States states;
        for (const TiXmlElement* state = element->FirstChildElement("state"); state != nullptr;
             state = state->NextSiblingElement("state"))
            states.Read(*state);
        states.Apply(*material);

        for (const TiXmlElement* sampler = element->FirstChildElement("sampler"); sampler != nullptr;
             sampler = sampler->NextSiblingElement("sampler"))
        {
            const char* parameter = sampler->Attribute("name");
            if (parameter == nullptr)
                continue;
            zeb::SharedPtr<Texture> texture;
            if (const char* path = sampler->Attribute("path"))
                CreateTexture(texture, String(ResolveSamplerPath(path, setPath, fromFile)));
            if (texture && texture->IsReady())
            {
                if (!texture->IsSamplingLocked())
                {
                    const char* srgb = sampler->Attribute("srgb");
                    if (srgb != nullptr && std::strcmp(srgb, "1") == 0)
                        texture->AddFlags(Texture::kFlagSrgb);
                    else
                        texture->RemoveFlags(Texture::kFlagSrgb);
                    texture->SetAddressMode(AddressOf(sampler->Attribute("uaddr")),
                                            AddressOf(sampler->Attribute("vaddr")),
                                            AddressOf(sampler->Attribute("waddr")));
                    std::uint32_t mag = FilterOf(sampler->Attribute("magfilter"), 0);
                    if (mag == 2)
                        mag = 1;
                    texture->SetFilter(FilterOf(sampler->Attribute("minfilter"), 0), mag,
                                       FilterOf(sampler->Attribute("mipfilter"), 1));
                    int anisotropy = 1;
                    if (sampler->QueryIntAttribute("maxaniso", &anisotropy) != TIXML_SUCCESS)
                        anisotropy = 1;
                    texture->SetMaxAnisotropy(static_cast<std::uint32_t>(anisotropy));
                }
                material->SetTexture(String(parameter), texture);
            }
            else
                material->SetTexture(String(parameter), zeb::SharedPtr<Texture>());
        }

        for (const TiXmlElement* vector = element->FirstChildElement("vector"); vector != nullptr;
             vector = vector->NextSiblingElement("vector"))
        {
            const char* parameter = vector->Attribute("name");
            if (parameter == nullptr)
                continue;
            double v[4] = {0.0, 0.0, 0.0, 0.0};
            vector->QueryDoubleAttribute("x", &v[0]);
            vector->QueryDoubleAttribute("y", &v[1]);
            vector->QueryDoubleAttribute("z", &v[2]);
            vector->QueryDoubleAttribute("w", &v[3]);
            material->SetVector(String(parameter), {static_cast<float>(v[0]), static_cast<float>(v[1]),
                                                    static_cast<float>(v[2]), static_cast<float>(v[3])});
        }
        m_materials.emplace(name, std::move(material));
    }
    SetLoadState(LoadState::Ready);
    return result::kOk;
}

const Material* MaterialResource::FindPrototype(const String& name) const
{
    const auto it = m_materials.find(name);
    return it != m_materials.end() ? it->second.Get() : nullptr;
}

zeb::SharedPtr<Material> MaterialResource::GetMaterial(const String& name, bool createDefault) const
{
    if (const Material* prototype = FindPrototype(name))
    {
        zeb::SharedPtr<Material> copy = Material::Create(name);
        if (!copy)
            return copy;
        if (prototype->GetSurfaceShader() != nullptr)
            copy->SetSurfaceShaderInstance(CloneSurfaceShader(*prototype->GetSurfaceShader()));
        copy->SetStateFlags(prototype->GetStateFlags());
        copy->SetAlphaReference(prototype->GetAlphaReference());
        copy->SetBlendMode(prototype->GetBlendMode());
        copy->SetOverrides(prototype->GetOverrideMask(), prototype->GetOverrideValues());
        return copy;
    }
    if (!createDefault)
        return zeb::SharedPtr<Material>();
    zeb::SharedPtr<Material> material = Material::Create(name);
    if (material)
    {
        material->SetSurfaceShader(String("Default"));
        material->SetTexture(String("DiffuseMap"), zeb::SharedPtr<Texture>());
    }
    return material;
}

RenderEntityPtr<MaterialResource> LoadMaterialSet(const String& path, std::uint32_t flags)
{
    ResourceManager* manager = ResourceManager::GetInstance();
    if (manager == nullptr)
        return RenderEntityPtr<MaterialResource>();
    return StaticCast<MaterialResource>(manager->Load(MaterialResource::StaticTypeId(), path, flags));
}
} // namespace rs
} // namespace vorta
