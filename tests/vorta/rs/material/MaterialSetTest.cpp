// Material sets from the compiled sample data: dependencies loaded first on the resource pools,
// prototypes with their states, samplers and vectors, copies, and a table of malformed sets.
#include "vorta/rs/RenderTestSupport.h"

#include "vorta/rs/Material.h"
#include "vorta/rs/NamedTextures.h"
#include "vorta/rs/ShaderGenerator.h"

namespace
{
using namespace rendertest;

class MaterialSetTest : public RendererFixture
{
protected:
    rs::FileFactory* Factory() override { return &data; }
    void SetUp() override
    {
        RendererFixture::SetUp();
        // The surface shaders look their techniques' passes up in the pack.
        ASSERT_TRUE(rs::ShaderGenerator::Load("shader_bin/spack.bin", nullptr, 0));
    }
    rs::RenderEntityPtr<rs::MaterialResource> Load(const char* path)
    {
        return rs::LoadMaterialSet(vorta::String(path), 0);
    }
    static rec::RecordingTexture* Rec(const zeb::SharedPtr<rs::Texture>& t)
    {
        return static_cast<rec::RecordingTexture*>(t.Get());
    }
    RenderDataFiles data;
};
} // namespace

TEST_F(MaterialSetTest, TheSampleSetLoadsWithItsShadersAndTexturesFirst)
{
    rs::RenderEntityPtr<rs::MaterialResource> set = Load("material/player.mtl");
    ASSERT_TRUE(set);
    ASSERT_TRUE(set->IsReady()) << std::hex << set->GetLastError();
    EXPECT_EQ(set->GetMaterialCount(), 3u);
    rs::ResourceManager* manager = rs::ResourceManager::GetInstance();
    // Everything the prepare step named is cached and ready; "%" names are no dependency.
    for (const char* path : {"shader/surfaceShaders/Skin.xml", "shader/surfaceShaders/Default.xml",
                             "material/player_body.dds", "material/player_face.dds", "material/player_hair.dds",
                             "texture/checker.dds"})
    {
        rs::RenderEntityPtr<rs::Resource> dependency = manager->Find(rs::ResourceKey::Named(vorta::String(path)));
        ASSERT_TRUE(dependency) << path;
        EXPECT_TRUE(dependency->IsReady()) << path;
    }
    EXPECT_FALSE(manager->Find(rs::ResourceKey::Named(vorta::String("%SYS_UNIT_NORMAL"))));
    // A second load is the same set.
    EXPECT_EQ(Load("material/player.mtl").Get(), set.Get());
}

TEST_F(MaterialSetTest, PrototypesCarryTheirStatesSamplersAndVectors)
{
    rs::RenderEntityPtr<rs::MaterialResource> set = Load("material/player.mtl");
    ASSERT_TRUE(set && set->IsReady());

    const rs::Material* body = set->FindPrototype(vorta::String("Body"));
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->GetSurfaceShader(), nullptr);
    EXPECT_EQ(body->GetSurfaceShader()->GetName().View(), "Skin"); // the first "Body" is kept
    EXPECT_EQ(body->GetStateFlags(), 3u);
    EXPECT_EQ(body->GetOverrideMask(), 0x2004u);
    EXPECT_EQ(body->GetOverrideValues(), 0x4u);
    zeb::SharedPtr<rs::Texture> diffuse = body->GetTexture(vorta::String("DiffuseMap"));
    ASSERT_TRUE(diffuse);
    EXPECT_TRUE(diffuse->IsReady());
    EXPECT_EQ(Rec(diffuse)->GetFlags() & rs::Texture::kFlagSrgb, rs::Texture::kFlagSrgb);
    EXPECT_EQ(Rec(diffuse)->filter[0], 1u);
    EXPECT_EQ(Rec(diffuse)->filter[1], 1u); // an anisotropic magnification filter becomes linear
    EXPECT_EQ(Rec(diffuse)->filter[2], 1u); // absent: linear
    EXPECT_EQ(Rec(diffuse)->address[0], 2u);
    EXPECT_EQ(Rec(diffuse)->address[1], 1u);
    EXPECT_EQ(Rec(diffuse)->address[2], 3u);
    EXPECT_EQ(Rec(diffuse)->anisotropy, 4u);
    zeb::SharedPtr<rs::Texture> normal = body->GetTexture(vorta::String("NormalMap"));
    ASSERT_TRUE(normal);
    EXPECT_EQ(Rec(normal)->Resolve(), rs::GetSystemTexture("SYS_UNIT_NORMAL"));
    const rs::Vector4 specular = body->GetVector(vorta::String("SpecularParams"));
    EXPECT_EQ(specular, (rs::Vector4{0.5f, 16.0f, 0.0f, 0.0f}));
    EXPECT_EQ(body->GetVector(vorta::String("RimColor")), (rs::Vector4{}));

    const rs::Material* face = set->FindPrototype(vorta::String("Face"));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetOverrideMask(), 0x802u);
    EXPECT_EQ(face->GetOverrideValues(), 0x2u);
    EXPECT_FLOAT_EQ(face->GetVector(vorta::String("RimColor")).z, 0.4f);

    const rs::Material* hair = set->FindPrototype(vorta::String("Hair"));
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(hair->GetStateFlags(), rs::Material::kDepthTest | rs::Material::kAlphaTest | rs::Material::kTwoSided);
    EXPECT_EQ(hair->GetAlphaReference(), 128u);
    EXPECT_EQ(hair->GetBlendMode(), 5u);
    EXPECT_EQ(hair->GetOverrideMask(), 0x4000u); // hair set twice, the later 2 unsets it
    EXPECT_EQ(hair->GetOverrideValues(), 0x4000u);
    zeb::SharedPtr<rs::Texture> hairMap = hair->GetTexture(vorta::String("DiffuseMap"));
    EXPECT_EQ(Rec(hairMap)->filter[2], 1u); // "point" is no filter name: the default
    EXPECT_EQ(Rec(hairMap)->GetFlags() & rs::Texture::kFlagSrgb, 0u);
}

TEST_F(MaterialSetTest, CopiesAreIndependentAndUnknownNamesGiveTheDefaultOnRequest)
{
    rs::RenderEntityPtr<rs::MaterialResource> set = Load("material/player.mtl");
    ASSERT_TRUE(set && set->IsReady());
    zeb::SharedPtr<rs::Material> copy = set->GetMaterial(vorta::String("Body"), false);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetOverrideMask(), 0x2004u);
    ASSERT_NE(copy->GetSurfaceShader(), nullptr);
    EXPECT_NE(copy->GetSurfaceShader(), set->FindPrototype(vorta::String("Body"))->GetSurfaceShader());
    copy->SetVector(vorta::String("SpecularParams"), {1, 2, 3, 4});
    EXPECT_EQ(copy->GetVector(vorta::String("SpecularParams")), (rs::Vector4{1, 2, 3, 4}));
    EXPECT_EQ(set->FindPrototype(vorta::String("Body"))->GetVector(vorta::String("SpecularParams")),
              (rs::Vector4{0.5f, 16.0f, 0.0f, 0.0f}));

    EXPECT_FALSE(set->GetMaterial(vorta::String("Gloves"), false));
    zeb::SharedPtr<rs::Material> fallback = set->GetMaterial(vorta::String("Gloves"), true);
    ASSERT_TRUE(fallback);
    ASSERT_NE(fallback->GetSurfaceShader(), nullptr);
    EXPECT_EQ(fallback->GetSurfaceShader()->GetName().View(), "Default");
    // An empty binding falls back to the sampler's own default texture.
    zeb::SharedPtr<rs::Texture> diffuse = fallback->GetTexture(vorta::String("DiffuseMap"));
    ASSERT_TRUE(diffuse);
    EXPECT_EQ(Rec(diffuse)->Resolve(), rs::GetSystemTexture("SYS_WHITE"));
}

TEST(MaterialSamplerPathTest, OnlyALeadingDotSlashOfAFileBasedSetIsRewritten)
{
    EXPECT_EQ(rs::MaterialResource::ResolveSamplerPath("./a.dds", "model/kit/set.mtl", true), "model/kit/a.dds");
    EXPECT_EQ(rs::MaterialResource::ResolveSamplerPath("../a.dds", "model/kit/set.mtl", true), "../a.dds");
    EXPECT_EQ(rs::MaterialResource::ResolveSamplerPath("./a.dds", "set.mtl", true), "/a.dds");
    EXPECT_EQ(rs::MaterialResource::ResolveSamplerPath("./a.dds", "model/set.mtl", false), "./a.dds");
    EXPECT_EQ(rs::MaterialResource::ResolveSamplerPath("%SYS_WHITE", "model/set.mtl", true), "%SYS_WHITE");
}

TEST_F(MaterialSetTest, ASetFromMemoryRewritesNoPath)
{
    data.memory.Put("material/mem/tex.dds", "not read");
    const std::string text = "<materialset><material name=\"M\" shader=\"Default\">"
                             "<sampler name=\"DiffuseMap\" path=\"./tex.dds\"/></material></materialset>";
    rs::RenderEntityPtr<rs::Resource> set = rs::ResourceManager::GetInstance()->LoadFromMemory(
        rs::MaterialResource::StaticTypeId(), rs::ResourceKey::Named(vorta::String("material/mem/set.mtl")), text.data(),
        text.size(), 0);
    ASSERT_TRUE(set);
    const rs::Material* m = static_cast<rs::MaterialResource*>(set.Get())->FindPrototype(vorta::String("M"));
    ASSERT_NE(m, nullptr);
    // "./tex.dds" names no file: the sampler keeps the shader's default.
    EXPECT_EQ(Rec(m->GetTexture(vorta::String("DiffuseMap")))->Resolve(), rs::GetSystemTexture("SYS_WHITE"));
}

TEST_F(MaterialSetTest, MalformedSetsFailWithTheirCodesAndNothingCrashes)
{
    struct Case
    {
        const char* name;
        const char* text; // null: no such file
        std::uint32_t state;
        vorta::Result error;
    };
    const Case cases[] = {
        {"missing file", nullptr, rs::LoadState::Failed, 0x4000015},
        {"empty file", "", rs::LoadState::Failed, 0x800000B},
        {"not XML", "material Body shader Skin", rs::LoadState::Failed, 0x800000B},
        {"unclosed root", "<materialset><material name=\"A\" shader=\"Default\">", rs::LoadState::Failed, 0x800000B},
        {"wrong root", "<materials><material name=\"A\" shader=\"Default\"/></materials>", rs::LoadState::Failed,
         0x8000005},
        {"binary", "\x01\x02\x03<\xff\xfe", rs::LoadState::Failed, 0x800000B},
        {"no materials", "<materialset/>", rs::LoadState::Ready, 0},
        {"attributes missing", "<materialset><material/><material name=\"x\"/></materialset>", rs::LoadState::Ready, 0},
        {"unknown shader", "<materialset><material name=\"A\" shader=\"Nothing\"/></materialset>",
         rs::LoadState::Failed, 0x4000015},
        {"odd values",
         "<materialset><material name=\"A\" shader=\"Default\"><state name=\"alpharef\" value=\"x\"/>"
         "<state name=\"ztest\"/><sampler/><vector x=\"1\"/><sampler name=\"DiffuseMap\" maxaniso=\"many\" "
         "path=\"%\"/></material></materialset>",
         rs::LoadState::Ready, 0},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        const std::string path = "material/case" + std::to_string(n++) + ".mtl";
        if (c.text != nullptr)
            data.memory.Put(path, c.text);
        rs::RenderEntityPtr<rs::MaterialResource> set = Load(path.c_str());
        ASSERT_TRUE(set) << c.name;
        EXPECT_EQ(set->GetLoadState(), static_cast<std::int32_t>(c.state)) << c.name;
        EXPECT_EQ(set->GetLastError(), c.error) << c.name;
    }
}
