#include "vorta/rs/Texture.h"

#include "vorta/rs/NamedTextures.h"
#include "vorta/texlib/Readers.h"

namespace vorta
{
namespace rs
{
VORTA_RS_DEFINE_TYPE(TextureResource)
VORTA_RS_DEFINE_TYPE(Texture)

RenderEntityPtr<TextureResource> TextureResource::CreateAnonymous(const TextureParameter& data)
{
    ResourceManager* manager = ResourceManager::GetInstance();
    if (manager == nullptr)
        return RenderEntityPtr<TextureResource>();
    return StaticCast<TextureResource>(manager->CreateAnonymous(StaticTypeId(), &data));
}

zeb::SharedPtr<Texture> Texture::Create(const TextureCreationContext& context)
{
    return CreateAs<Texture>(StaticType(), context);
}

zeb::SharedPtr<Texture> CreateTextureFromData(const TextureParameter& data)
{
    RenderEntityPtr<TextureResource> resource = TextureResource::CreateAnonymous(data);
    zeb::SharedPtr<Texture> texture = Texture::Create(TextureCreationContext(0, resource));
    // A new texture is never ready before its set-up; the resource must be.
    if (texture && resource && resource->IsReady())
        texture->SetupFromResource();
    return texture;
}

String GetSystemTextureName(const String& path)
{
    if (path.GetLength() > 1 && path.GetText()[0] == '%')
        return String(path.GetText() + 1, path.GetLength() - 1);
    return String();
}

void AsyncCreateTextureJob::SetupStage()
{
    if (!m_texture)
        return;
    zeb::SharedPtr<RenderEntity> texture = m_texture->Lock();
    if (texture)
        static_cast<Texture*>(texture.Get())->SetupFromResource();
}

zeb::SharedPtr<Texture>& CreateTextureFromDds(zeb::SharedPtr<Texture>& out, const void* data, std::uint64_t size)
{
    texlib::TextureSet set;
    set.SetKind(texlib::TextureSet::kTwoD);
    set.SetFormat(texlib::kFormatA8R8G8B8);
    set.SetMaxMipLevel(0);
    texlib::DdsTextureReader reader;
    // A file the reader refuses leaves the preset set: a texture without images.
    reader.Read(&set, data, size);
    return CreateTextureFromImageSet(out, set);
}
} // namespace rs
} // namespace vorta
