#include "vorta/rs/NamedTextures.h"

#include "vorta/rs/Renderer.h"
#include "vorta/system/thread/CriticalSection.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace vorta
{
namespace rs
{
namespace
{
const StringPoolGuard g_namedTexturesStrings;

struct Registry
{
    CriticalSection* lock = nullptr;
    std::map<std::string, zeb::SharedPtr<Texture>> aliases;
    zeb::SharedPtr<Texture> white, black, red, zero, unitNormal, envmap;
};
Registry g_named;

std::uint32_t MapFormat(std::uint32_t setFormat)
{
    switch (setFormat)
    {
    case 2:
        return 4;
    case 5:
        return 15;
    case 6:
        return 16;
    case 7:
        return 17;
    case 12:
        return 9;
    case 13:
        return 10;
    default:
        return 0;
    }
}

// An alias: a texture of mode 1 without a resource, bound later.
zeb::SharedPtr<Texture> MakeAlias()
{
    return Texture::Create(TextureCreationContext(1, RenderEntityPtr<TextureResource>()));
}

void Bind(Texture* alias, Texture* target)
{
    if (alias != nullptr)
        alias->SetAliasTarget(target != nullptr ? target : g_named.zero.Get());
}

zeb::SharedPtr<Texture> MakeSolid(texlib::TextureSet& set, texlib::RawImage& image, std::int32_t size,
                                  const std::uint8_t pixel[4])
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        std::memcpy(&pixels[i], pixel, 4);
    image.SetData(texlib::kFormatA8R8G8B8, size, size, size * 4, pixels.data(), static_cast<std::uint32_t>(pixels.size()),
                  1, 0, false);
    zeb::SharedPtr<Texture> out;
    CreateTextureFromImageSet(out, set);
    return out;
}
} // namespace

zeb::SharedPtr<Texture>& CreateTextureFromImageSet(zeb::SharedPtr<Texture>& out, const texlib::TextureSet& set)
{
    const std::uint32_t format = MapFormat(static_cast<std::uint32_t>(set.format()));
    if (format == 0)
    {
        out = Texture::Create(TextureCreationContext(0, RenderEntityPtr<TextureResource>()));
        return out;
    }
    TextureParameter parameter;
    parameter.width = static_cast<std::uint32_t>(set.width());
    parameter.height = static_cast<std::uint32_t>(set.height());
    parameter.mipCount = static_cast<std::uint32_t>(set.maxMipLevel()) + 1;
    parameter.format = format;
    if (set.kind() == texlib::TextureSet::kTwoD)
        parameter.cube = false;
    else if (set.kind() == texlib::TextureSet::kCube)
        parameter.cube = true;
    else
    {
        out.Reset(nullptr);
        return out;
    }
    std::vector<std::uint32_t> keys;
    set.SurfaceKeys(keys);
    for (std::uint32_t key : keys)
    {
        const texlib::RawImagePtr image = set.GetImage(key);
        if (!image)
            break;
        parameter.images.push_back({image->GetData(), static_cast<std::uint32_t>(image->GetWidth()),
                                    static_cast<std::uint32_t>(image->GetHeight()),
                                    static_cast<std::uint32_t>(image->GetPitch())});
    }
    out = CreateTextureFromData(parameter);
    return out;
}

void CreateSystemTextures()
{
    texlib::RawImagePtr image(new texlib::RawImage());
    texlib::TextureSet set;
    set.SetKind(texlib::TextureSet::kTwoD);
    set.SetFormat(texlib::kFormatA8R8G8B8);
    set.SetMaxMipLevel(0);
    set.SetSize(4, 4, 1);
    set.SetImage(texlib::SurfaceKey(0, 0, 0), image);
    static const std::uint8_t kWhite[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    static const std::uint8_t kBlack[4] = {0x00, 0x00, 0x00, 0xFF};
    static const std::uint8_t kRed[4] = {0x00, 0x00, 0xFF, 0xFF};
    static const std::uint8_t kZero[4] = {0x00, 0x00, 0x00, 0x00};
    static const std::uint8_t kUnitNormal[4] = {0x80, 0x80, 0x80, 0x80};
    g_named.white = MakeSolid(set, *image, 4, kWhite);
    g_named.black = MakeSolid(set, *image, 4, kBlack);
    g_named.red = MakeSolid(set, *image, 4, kRed);
    g_named.zero = MakeSolid(set, *image, 4, kZero);
    g_named.unitNormal = MakeSolid(set, *image, 4, kUnitNormal);

    // The environment cube: one 8 x 8 image as each of the six faces (and still under key 0).
    set.SetKind(texlib::TextureSet::kCube);
    set.SetSize(8, 8, 1);
    for (std::uint32_t face = 1; face <= 6; ++face)
        set.SetImage(texlib::SurfaceKey(face, 0, 0), image);
    g_named.envmap = MakeSolid(set, *image, 8, kBlack);

    if (g_named.lock == nullptr)
        g_named.lock = new (AllocateRender(sizeof(CriticalSection))) CriticalSection();
    RegisterNamedTexture("SYS_WHITE", g_named.white);
    RegisterNamedTexture("SYS_BLACK", g_named.black);
    RegisterNamedTexture("SYS_RED", g_named.red);
    RegisterNamedTexture("SYS_ZERO", g_named.zero);
    RegisterNamedTexture("SYS_UNIT_NORMAL", g_named.unitNormal);
    RegisterNamedTexture("SYS_ENVMAP", g_named.envmap);
    RegisterNamedTexture("ST_ENVMAP", g_named.envmap);
}

void DestroyNamedTextures()
{
    g_named.white.Reset(nullptr);
    g_named.black.Reset(nullptr);
    g_named.red.Reset(nullptr);
    g_named.zero.Reset(nullptr);
    g_named.unitNormal.Reset(nullptr);
    g_named.envmap.Reset(nullptr);
    if (g_named.lock != nullptr)
    {
        g_named.lock->Lock();
        g_named.aliases.clear();
        g_named.lock->Unlock();
        g_named.lock->~CriticalSection();
        FreeRender(g_named.lock);
        g_named.lock = nullptr;
    }
    g_named.aliases.clear();
}

Result RegisterNamedTexture(const char* name, const zeb::SharedPtr<Texture>& texture)
{
    // Lock 2 is the rendering step: a rebinding never lands in the middle of a frame's drawing.
    const bool ordered = LockRenderer(2) == result::kOk;
    ScopedLock hold(g_named.lock);
    Result r = result::kOk;
    if (name == nullptr || name[0] == '\0' || (texture && !texture->IsReady()))
        r = result::kRenderInvalidArgument;
    else
    {
        auto it = g_named.aliases.find(name);
        if (it == g_named.aliases.end())
            it = g_named.aliases.emplace(name, MakeAlias()).first;
        Bind(it->second.Get(), texture.Get());
    }
    if (ordered)
        UnlockRenderer(2);
    return r;
}

zeb::SharedPtr<Texture>& GetNamedTexture(zeb::SharedPtr<Texture>& out, const String& name)
{
    ScopedLock hold(g_named.lock);
    const std::string key(name.View());
    auto it = g_named.aliases.find(key);
    if (it == g_named.aliases.end())
    {
        it = g_named.aliases.emplace(key, MakeAlias()).first;
        Bind(it->second.Get(), nullptr);
    }
    out = it->second;
    return out;
}

namespace
{
// Steps 1 and 2 of the lookups by path: the named alias, or a texture of the path's resource.
bool TextureOfPath(zeb::SharedPtr<Texture>& out, const String& path, std::uint32_t flags,
                   RenderEntityPtr<TextureResource>& resource)
{
    if (path.GetLength() > 1 && path.GetText()[0] == '%')
    {
        GetNamedTexture(out, GetSystemTextureName(path));
        return false;
    }
    if (ResourceManager* manager = ResourceManager::GetInstance())
        resource = StaticCast<TextureResource>(manager->Load(TextureResource::StaticTypeId(), path, flags));
    out = Texture::Create(TextureCreationContext(0, resource));
    return true;
}
} // namespace

zeb::SharedPtr<Texture>& CreateTexture(zeb::SharedPtr<Texture>& out, const String& path)
{
    RenderEntityPtr<TextureResource> resource;
    if (TextureOfPath(out, path, 0, resource) && out && resource && resource->IsReady())
        out->SetupFromResource();
    return out;
}

zeb::SharedPtr<Texture>& CreateTextureEntity(zeb::SharedPtr<Texture>& out, const String& path)
{
    RenderEntityPtr<TextureResource> resource;
    if (!TextureOfPath(out, path, ResourceManager::kNoWait, resource) || !out)
        return out;
    if (ResourceManager* manager = ResourceManager::GetInstance())
        manager->Enqueue(new AsyncCreateTextureJob(out->GetHandle()), 0);
    return out;
}

Texture* GetSystemTexture(const char* name)
{
    const std::string n = name != nullptr ? name : "";
    if (n == "SYS_WHITE")
        return g_named.white.Get();
    if (n == "SYS_BLACK")
        return g_named.black.Get();
    if (n == "SYS_RED")
        return g_named.red.Get();
    if (n == "SYS_ZERO")
        return g_named.zero.Get();
    if (n == "SYS_UNIT_NORMAL")
        return g_named.unitNormal.Get();
    if (n == "SYS_ENVMAP" || n == "ST_ENVMAP")
        return g_named.envmap.Get();
    return nullptr;
}
} // namespace rs
} // namespace vorta
