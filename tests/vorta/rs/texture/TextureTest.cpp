// Textures over the recording back end: creation from data and image sets, the system textures and
// named aliases, lookups by path (immediate and through the fence job).
#include "vorta/rs/RenderTestSupport.h"

#include "vorta/rs/NamedTextures.h"
#include "vorta/rs/Texture.h"
#include "vorta/texlib/Texlib.h"

#include <cstring>

namespace
{
using namespace rendertest;
namespace img = vorta::texlib;

rec::RecordingTexture* Rec(const zeb::SharedPtr<rs::Texture>& t)
{
    return static_cast<rec::RecordingTexture*>(t.Get());
}

// An uncompressed A8R8G8B8 DDS of one colour (bytes in memory order blue, green, red, alpha).
std::string SolidDds(std::uint32_t width, std::uint32_t height, const std::uint8_t bgra[4])
{
    std::string out(128, '\0');
    auto put = [&](std::size_t at, std::uint32_t v) { std::memcpy(&out[at], &v, 4); };
    put(0, 0x20534444);
    put(4, 124);
    put(8, 0x1007);
    put(12, height);
    put(16, width);
    put(76, 32);
    put(80, 0x41);
    put(88, 32);
    put(92, 0x00FF0000);
    put(96, 0x0000FF00);
    put(100, 0x000000FF);
    put(104, 0xFF000000);
    put(108, 0x1000);
    for (std::uint32_t i = 0; i < width * height; ++i)
        out.append(reinterpret_cast<const char*>(bgra), 4);
    return out;
}

class TextureTest : public RendererFixture
{
};
} // namespace

TEST_F(TextureTest, SystemTexturesExistFromTheStartWithTheirPixels)
{
    struct Row
    {
        const char* name;
        std::uint8_t pixel[4];
    };
    const Row rows[] = {{"SYS_WHITE", {0xFF, 0xFF, 0xFF, 0xFF}}, {"SYS_BLACK", {0, 0, 0, 0xFF}},
                        {"SYS_RED", {0, 0, 0xFF, 0xFF}},         {"SYS_ZERO", {0, 0, 0, 0}},
                        {"SYS_UNIT_NORMAL", {0x80, 0x80, 0x80, 0x80}}};
    for (const Row& row : rows)
    {
        rs::Texture* texture = rs::GetSystemTexture(row.name);
        ASSERT_NE(texture, nullptr) << row.name;
        EXPECT_TRUE(texture->IsReady());
        auto* resource = static_cast<rec::RecordingTextureResource*>(static_cast<rec::RecordingTexture*>(texture)->resource.Get());
        EXPECT_EQ(resource->width, 4u);
        EXPECT_EQ(resource->format, rs::kTextureFormatA8R8G8B8);
        ASSERT_EQ(resource->firstPixel.size(), 4u);
        EXPECT_EQ(std::memcmp(resource->firstPixel.data(), row.pixel, 4), 0) << row.name;
    }
    rs::Texture* cube = rs::GetSystemTexture("SYS_ENVMAP");
    auto* cubeResource = static_cast<rec::RecordingTextureResource*>(static_cast<rec::RecordingTexture*>(cube)->resource.Get());
    EXPECT_TRUE(cubeResource->cube);
    EXPECT_EQ(cubeResource->width, 8u);
    EXPECT_EQ(cubeResource->imageCount, 6u); // the six faces
    zeb::SharedPtr<rs::Texture> st;
    rs::GetNamedTexture(st, vorta::String("ST_ENVMAP"));
    EXPECT_EQ(Rec(st)->Resolve(), cube);
}

TEST_F(TextureTest, ANewNameStandsForZeroUntilBoundAndRebindingChangesEveryHolder)
{
    zeb::SharedPtr<rs::Texture> alias;
    rs::GetNamedTexture(alias, vorta::String("stadium_light"));
    ASSERT_TRUE(alias);
    EXPECT_EQ(Rec(alias)->Resolve(), rs::GetSystemTexture("SYS_ZERO"));

    zeb::SharedPtr<rs::Texture> white;
    rs::CreateTexture(white, vorta::String("%SYS_WHITE"));
    EXPECT_EQ(Rec(white)->Resolve(), rs::GetSystemTexture("SYS_WHITE"));

    img::TextureSet set;
    set.SetKind(img::TextureSet::kTwoD);
    set.SetFormat(img::kFormatA8R8G8B8);
    set.SetSize(2, 2, 1);
    img::RawImagePtr image(new img::RawImage());
    const std::uint8_t pixels[16] = {};
    image->SetData(img::kFormatA8R8G8B8, 2, 2, 8, pixels, 16, 1, 0, false);
    set.SetImage(0, image);
    zeb::SharedPtr<rs::Texture> real;
    rs::CreateTextureFromImageSet(real, set);
    ASSERT_TRUE(real && real->IsReady());
    EXPECT_EQ(rs::RegisterNamedTexture("stadium_light", real), 0u);
    EXPECT_EQ(Rec(alias)->Resolve(), real.Get()); // the same alias now stands for the new texture

    zeb::SharedPtr<rs::Texture> loading(new rec::RecordingTexture(rs::TextureCreationContext(0, {})));
    loading->SetLoadState(rs::LoadState::Loading);
    EXPECT_EQ(rs::RegisterNamedTexture("stadium_light", loading), 0x8000005u);
    EXPECT_EQ(Rec(alias)->Resolve(), real.Get());
    EXPECT_EQ(rs::RegisterNamedTexture("", real), 0x8000005u);
    EXPECT_EQ(rs::RegisterNamedTexture(nullptr, real), 0x8000005u);
    EXPECT_EQ(rs::RegisterNamedTexture("stadium_light", zeb::SharedPtr<rs::Texture>()), 0u);
    EXPECT_EQ(Rec(alias)->Resolve(), rs::GetSystemTexture("SYS_ZERO"));
}

TEST_F(TextureTest, ImageSetsOfOtherFormatsOrTypes)
{
    img::TextureSet set;
    set.SetKind(img::TextureSet::kTwoD);
    set.SetFormat(3); // no renderer format
    zeb::SharedPtr<rs::Texture> empty;
    rs::CreateTextureFromImageSet(empty, set);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(Rec(empty)->resource);
    set.SetFormat(img::kFormatA8R8G8B8);
    set.SetKind(img::TextureSet::kVolume);
    zeb::SharedPtr<rs::Texture> none;
    rs::CreateTextureFromImageSet(none, set);
    EXPECT_FALSE(none);
}

TEST_F(TextureTest, SystemNamesOfPaths)
{
    EXPECT_TRUE(rs::GetSystemTextureName(vorta::String("%")).IsEmpty());
    EXPECT_TRUE(rs::GetSystemTextureName(vorta::String("")).IsEmpty());
    EXPECT_TRUE(rs::GetSystemTextureName(vorta::String("a%b")).IsEmpty());
    EXPECT_EQ(rs::GetSystemTextureName(vorta::String("%SYS_WHITE")).View(), "SYS_WHITE");
    // A lone "%" is a path: its texture comes from a resource of that name.
    zeb::SharedPtr<rs::Texture> percent;
    rs::CreateTexture(percent, vorta::String("%"));
    ASSERT_TRUE(percent);
    EXPECT_TRUE(Rec(percent)->resource);
}

TEST_F(TextureTest, ByPathAtOnceOrThroughTheFenceJob)
{
    const std::uint8_t blue[4] = {0xFF, 0, 0, 0xFF};
    files.Put("texture/a.dds", SolidDds(4, 4, blue));
    zeb::SharedPtr<rs::Texture> now;
    rs::CreateTexture(now, vorta::String("texture/a.dds"));
    ASSERT_TRUE(now);
    EXPECT_TRUE(now->IsReady());

    zeb::SharedPtr<rs::Texture> later;
    rs::CreateTextureEntity(later, vorta::String("texture/a.dds"));
    ASSERT_TRUE(later);
    rs::ResourceManager::GetInstance()->WaitIdle();
    EXPECT_TRUE(later->IsReady());

    // A missing file: the resource fails and so does the texture set up from it.
    zeb::SharedPtr<rs::Texture> missing;
    rs::CreateTextureEntity(missing, vorta::String("texture/none.dds"));
    rs::ResourceManager::GetInstance()->WaitIdle();
    EXPECT_EQ(missing->GetLoadState(), rs::LoadState::Failed);
}

TEST_F(TextureTest, ATextureReleasedBeforeItsFenceIsNeverSetUp)
{
    files.Put("texture/b.dds", "bytes");
    zeb::SharedPtr<rs::Texture> texture;
    rs::CreateTextureEntity(texture, vorta::String("texture/b.dds"));
    zeb::SharedPtr<rs::RenderEntityHandleT> handle = texture->GetHandle();
    texture = nullptr;
    rs::ResourceManager::GetInstance()->WaitIdle();
    EXPECT_FALSE(handle->Lock());
}

TEST_F(TextureTest, DdsBytesBecomeATexture)
{
    const std::uint8_t red[4] = {0, 0, 0xFF, 0xFF};
    const std::string dds = SolidDds(8, 4, red);
    zeb::SharedPtr<rs::Texture> texture;
    rs::CreateTextureFromDds(texture, dds.data(), dds.size());
    ASSERT_TRUE(texture && texture->IsReady());
    auto* resource = static_cast<rec::RecordingTextureResource*>(Rec(texture)->resource.Get());
    EXPECT_EQ(resource->width, 8u);
    EXPECT_EQ(resource->height, 4u);
    ASSERT_EQ(resource->firstPixel.size(), 4u);
    EXPECT_EQ(resource->firstPixel[2], 0xFF);
    // Bytes the reader refuses still give a texture, without images.
    zeb::SharedPtr<rs::Texture> bad;
    rs::CreateTextureFromDds(bad, "DDS ", 4);
    ASSERT_TRUE(bad);
    EXPECT_EQ(static_cast<rec::RecordingTextureResource*>(Rec(bad)->resource.Get())->imageCount, 0u);
}
