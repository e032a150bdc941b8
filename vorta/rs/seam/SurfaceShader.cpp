#include "vorta/rs/seam/SurfaceShader.h"

#include "vorta/rs/Log.h"
#include "vorta/rs/NamedTextures.h"
#include "vorta/rs/ResourceManager.h"
#include "vorta/rs/ShaderGenerator.h"
#include "vorta/rs/XmlText.h"

#include <algorithm>
#include <string>

namespace vorta
{
namespace rs
{
namespace
{
const StringPoolGuard g_strings;

const char* const kTechniqueNames[kTechniqueCount] = {"Forward",     "Geometry", "TransparentGeometry",
                                                      "ShadowMap",   "PlanerShadow", "RSM",
                                                      "DrawBack"};

bool IsSurfaceShaderRoot(const TiXmlElement* root)
{
    return root != nullptr && EqualsNoCase(root->Value(), "surfaceShader");
}

// An integer attribute: false when absent or not an integer.
bool QueryInt(const TiXmlElement& element, const char* name, int& out)
{
    return element.QueryIntAttribute(name, &out) == TIXML_SUCCESS;
}

float QueryReal(const TiXmlElement& element, const char* name)
{
    double value = 0.0;
    return element.QueryDoubleAttribute(name, &value) == TIXML_SUCCESS ? static_cast<float>(value) : 0.0f;
}

// The file's bytes: a memory block, or the opened source after its read.
Result SourceBytes(ResourceLoadContext& context, const void*& data, std::uint64_t& size)
{
    if (context.fromMemory != 0)
    {
        data = context.data;
        size = context.size;
        return result::kOk;
    }
    if (!context.source)
        return result::kRenderInvalidArgument;
    context.source->Wait();
    if (const std::int32_t r = context.source->GetResult(); r != 0)
        return static_cast<Result>(r);
    data = context.source->GetData();
    size = context.source->GetSize();
    return result::kOk;
}
} // namespace

String SurfaceShaderPath(std::string_view name)
{
    std::string path(kSurfaceShaderFolder);
    path += '/';
    path += name;
    path += ".xml";
    return String(path);
}

VORTA_RS_DEFINE_TYPE(SurfaceShaderResource)
VORTA_RS_DEFINE_TYPE(SurfaceShader)

SurfaceShaderResource::SurfaceShaderResource(const ResourceCreationContext& context) : Resource(context)
{
    std::fill(std::begin(m_techniques), std::end(m_techniques), -1);
}

Result SurfaceShaderResource::Prepare(std::vector<DependencyRecord>& dependencies, ResourceLoadContext& context)
{
    if (context.fromMemory != 0)
        return result::kOk;
    vorta::OpenFile(context.source, GetKey().GetName());
    if (!context.source)
        return result::kRenderFileMissing;
    context.source->Wait();
    if (const std::int32_t r = context.source->GetResult(); r != 0)
        return static_cast<Result>(r);
    TiXmlDocument document;
    if (!ParseXml(document, context.source->GetData(), context.source->GetSize()))
        return result::kRenderFileMissing;
    if (!IsSurfaceShaderRoot(document.RootElement()))
        return result::kRenderInvalidArgument;
    for (const TiXmlElement* sampler = document.RootElement()->FirstChildElement("sampler"); sampler != nullptr;
         sampler = sampler->NextSiblingElement("sampler"))
    {
        const char* value = sampler->Attribute("defaultValue");
        if (value != nullptr && std::string_view(value).size() > 1 && value[0] != '%')
            dependencies.push_back({TextureResource::StaticTypeId(), String(value)});
    }
    return result::kOk;
}

Result SurfaceShaderResource::Load(ResourceLoadContext& context)
{
    if (context.fromMemory != 0)
        return result::kOk;
    if (!context.source)
        vorta::OpenFile(context.source, GetKey().GetName());
    return result::kOk;
}

Result SurfaceShaderResource::Setup(ResourceLoadContext& context)
{
    const void* data = nullptr;
    std::uint64_t size = 0;
    if (const Result r = SourceBytes(context, data, size); r != result::kOk)
        return r;
    if (data == nullptr || size == 0)
        return result::kRenderInvalidArgument;
    TiXmlDocument document;
    if (!ParseXml(document, data, size))
        return result::kRenderFileMissing;
    const TiXmlElement* root = document.RootElement();
    if (!IsSurfaceShaderRoot(root) || root->Attribute("name") == nullptr)
        return result::kRenderInvalidArgument;
    m_name = String(root->Attribute("name"));
    Result r = result::kOk;
    for (const TiXmlElement* e = root->FirstChildElement("technique"); e != nullptr; e = e->NextSiblingElement("technique"))
        r = r != result::kOk ? r : ReadTechnique(*e);
    for (const TiXmlElement* e = root->FirstChildElement("sampler"); e != nullptr; e = e->NextSiblingElement("sampler"))
        r = r != result::kOk ? r : ReadSampler(*e);
    for (const TiXmlElement* e = root->FirstChildElement("parameter"); e != nullptr; e = e->NextSiblingElement("parameter"))
        r = r != result::kOk ? r : ReadParameter(*e);
    if (r != result::kOk)
    {
        Log("surface shader \"%s\": a technique, sampler or parameter is malformed",
            std::string(GetKey().GetName().View()).c_str());
        return r;
    }
    SetLoadState(LoadState::Ready);
    return result::kOk;
}

Result SurfaceShaderResource::ReadTechnique(const TiXmlElement& element)
{
    const char* name = element.Attribute("name");
    const char* pass = element.Attribute("pass");
    if (name == nullptr || pass == nullptr)
        return result::kRenderInvalidArgument;
    std::int32_t technique = -1;
    for (std::uint32_t t = 0; t < kTechniqueCount; ++t)
        if (EqualsNoCase(name, kTechniqueNames[t]))
            technique = static_cast<std::int32_t>(t);
    if (technique < 0 || m_techniques[technique] != -1)
        return result::kRenderInvalidArgument;
    std::int32_t passIndex = 0;
    const std::uint32_t passes = ShaderGenerator::GetPassCount();
    for (std::uint32_t i = 0; i < passes; ++i)
    {
        if (EqualsNoCase(pass, ShaderGenerator::GetPassName(i)))
        {
            passIndex = static_cast<std::int32_t>(i);
            break;
        }
    }
    m_techniques[technique] = passIndex;
    return result::kOk;
}

Result SurfaceShaderResource::ReadSampler(const TiXmlElement& element)
{
    const char* name = element.Attribute("name");
    int index = 0;
    if (name == nullptr || !QueryInt(element, "index", index))
        return result::kRenderInvalidArgument;
    int mask = -1;
    QueryInt(element, "techniqueMask", mask);
    int srgb = 0;
    QueryInt(element, "srgb", srgb);
    SamplerInfo sampler;
    sampler.name = String(name);
    sampler.index = index;
    sampler.techniqueMask = static_cast<std::uint32_t>(mask);
    if (const char* value = element.Attribute("defaultValue"))
    {
        zeb::SharedPtr<Texture> texture;
        CreateTexture(texture, String(value));
        if (texture && texture->IsReady())
        {
            texture->SetFilter(1, 1, 1);
            texture->SetAddressMode(2, 2, 2);
            texture->SetFlags(srgb != 0 ? Texture::kFlagSrgb : 0);
            sampler.texture = texture;
            sampler.defaultTexture = texture;
        }
    }
    m_samplers.push_back(std::move(sampler));
    return result::kOk;
}

Result SurfaceShaderResource::ReadParameter(const TiXmlElement& element)
{
    const char* name = element.Attribute("name");
    int index = 0;
    if (name == nullptr || !QueryInt(element, "index", index))
        return result::kRenderInvalidArgument;
    int techniqueMask = -1;
    QueryInt(element, "techniqueMask", techniqueMask);
    int shaderMask = -1;
    QueryInt(element, "shaderMask", shaderMask);
    ParameterInfo parameter;
    parameter.name = String(name);
    parameter.index = index;
    parameter.techniqueMask = static_cast<std::uint32_t>(techniqueMask);
    parameter.shaderMask = static_cast<std::uint32_t>(shaderMask);
    parameter.value = {QueryReal(element, "x"), QueryReal(element, "y"), QueryReal(element, "z"),
                       QueryReal(element, "w")};
    m_parameters.push_back(std::move(parameter));
    return result::kOk;
}

// ---- Instances ------------------------------------------------------------------------------------

SurfaceShader::SurfaceShader(const SurfaceShaderCreationContext& context)
{
    std::fill(std::begin(m_techniques), std::end(m_techniques), -1);
    if (context.resource)
    {
        m_resource = context.resource;
        WaitUntilLoaded(m_resource.Get());
        std::copy(m_resource->GetTechniques(), m_resource->GetTechniques() + kTechniqueCount, m_techniques);
        m_samplers = m_resource->GetSamplers();
        m_parameters = m_resource->GetParameters();
    }
    else if (context.source != nullptr)
    {
        m_resource = context.source->m_resource;
        m_quality = context.source->m_quality;
        std::copy(std::begin(context.source->m_techniques), std::end(context.source->m_techniques), m_techniques);
        m_samplers = context.source->m_samplers;
        m_parameters = context.source->m_parameters;
        m_shaderOption = context.source->m_shaderOption;
    }
    SetLoadState(LoadState::Ready);
}

const String& SurfaceShader::GetName() const
{
    return m_resource ? m_resource->GetName() : String::Empty();
}

void SurfaceShader::SetParameter(const String& name, const Vector4& value)
{
    const std::int32_t index = FindParameter(name);
    if (index >= 0)
        m_parameters[static_cast<std::size_t>(index)].value = value;
}

void SurfaceShader::SetParameterAt(std::int32_t index, const Vector4& value)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_parameters.size())
        m_parameters[static_cast<std::size_t>(index)].value = value;
}

Vector4 SurfaceShader::GetParameter(const String& name) const
{
    const std::int32_t index = FindParameter(name);
    return index >= 0 ? m_parameters[static_cast<std::size_t>(index)].value : Vector4{};
}

std::int32_t SurfaceShader::FindParameter(const String& name) const
{
    for (std::size_t i = 0; i < m_parameters.size(); ++i)
        if (m_parameters[i].name.GetRecord() == name.GetRecord())
            return static_cast<std::int32_t>(i);
    return -1;
}

bool SurfaceShader::HasSampler(const String& name) const
{
    for (const SurfaceShaderResource::SamplerInfo& sampler : m_samplers)
        if (sampler.name.GetRecord() == name.GetRecord())
            return true;
    return false;
}

void SurfaceShader::SetTexture(const String& name, const zeb::SharedPtr<Texture>& texture)
{
    for (SurfaceShaderResource::SamplerInfo& sampler : m_samplers)
    {
        if (sampler.name.GetRecord() == name.GetRecord())
        {
            sampler.texture = texture ? texture : sampler.defaultTexture;
            return;
        }
    }
}

zeb::SharedPtr<Texture> SurfaceShader::GetTexture(const String& name) const
{
    for (const SurfaceShaderResource::SamplerInfo& sampler : m_samplers)
        if (sampler.name.GetRecord() == name.GetRecord())
            return sampler.texture;
    return zeb::SharedPtr<Texture>();
}

namespace
{
zeb::SharedPtr<SurfaceShader> InstanceOf(RenderEntityPtr<Resource> resource)
{
    if (!resource)
        return zeb::SharedPtr<SurfaceShader>();
    SurfaceShaderCreationContext context;
    context.resource = StaticCast<SurfaceShaderResource>(resource);
    return CreateAs<SurfaceShader>(SurfaceShader::StaticType(), context);
}
} // namespace

zeb::SharedPtr<SurfaceShader> CreateSurfaceShader(const String& path)
{
    ResourceManager* manager = ResourceManager::GetInstance();
    if (manager == nullptr)
        return zeb::SharedPtr<SurfaceShader>();
    return InstanceOf(manager->Load(SurfaceShaderResource::StaticTypeId(), path, 0));
}

zeb::SharedPtr<SurfaceShader> CreateSurfaceShaderFromMemory(const String& path, const void* text,
                                                            std::uint64_t length)
{
    ResourceManager* manager = ResourceManager::GetInstance();
    if (manager == nullptr)
        return zeb::SharedPtr<SurfaceShader>();
    return InstanceOf(manager->LoadFromMemory(SurfaceShaderResource::StaticTypeId(), ResourceKey::Named(path),
                                              text, length, 0));
}

zeb::SharedPtr<SurfaceShader> CloneSurfaceShader(const SurfaceShader& source)
{
    SurfaceShaderCreationContext context;
    context.source = &source;
    return CreateAs<SurfaceShader>(SurfaceShader::StaticType(), context);
}
} // namespace rs
} // namespace vorta
