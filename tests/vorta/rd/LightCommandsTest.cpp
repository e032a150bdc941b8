// The light command handler over the render driver stand-in and the recording renderer: keys, sets,
// lights and their parameters by command, the environment values of the main context, and packets
// that are skipped, short or name what does not exist.
#include "vorta/rs/RenderTestSupport.h"

#include "vorta/rd/LightCommands.h"
#include "vorta/rd/seam/RenderDriver.h"

namespace
{
using namespace rendertest;
namespace rd = vorta::rd;

class LightCommandsTest : public RendererFixture
{
protected:
    void BeforeStartup() override
    {
        driver = new rd::RenderDriver();
        ASSERT_EQ(rs::AddDriver(0, driver), 0u);
    }
    rs::LightManager& Manager() { return *renderer->GetLightManager(); }
    void Run(rd::LightCommandPacket& packet) { driver->DispatchPacket(rd::RenderDriver::kGroupLights, packet); }
    rd::RenderDriver* driver = nullptr;
};
} // namespace

TEST_F(LightCommandsTest, TheDriverMakesItsContextsAndTheSceneKey)
{
    EXPECT_EQ(rd::RenderDriver::GetInstance(), driver);
    const char* names[] = {"Main", "Menu0", "Menu1", "Fade", "Menu2", "Menu3"};
    for (std::uint32_t i = 0; i < rd::RenderDriver::kContextCount; ++i)
    {
        ASSERT_NE(driver->GetContext(i), nullptr);
        EXPECT_EQ(driver->GetContext(i)->GetName().View(), names[i]);
        EXPECT_EQ(driver->GetContext(i)->GetOrder(), i);
        EXPECT_EQ(driver->GetContext(i)->GetWidth(), 1280u);
    }
    ASSERT_NE(driver->GetSceneKey(), nullptr);
    EXPECT_TRUE(driver->GetSceneKey()->HasName("scene"));
    EXPECT_EQ(driver->GetContext(0)->GetLightKey(), driver->GetSceneKey());
    EXPECT_EQ(driver->GetContext(0)->GetLuminanceGrid(), driver->GetLuminanceGrid());
    EXPECT_EQ(rd::GetLightKey(0), driver->GetSceneKey());
}

TEST_F(LightCommandsTest, KeysAreNamedInHexadecimalAndMadeOnce)
{
    rd::LightCommandPacket packet;
    packet.Add(0);
    packet.Word(0x1A);
    packet.Add(0);
    packet.Word(0x1A);
    packet.Add(0);
    packet.Word(0); // the scene key is never made by command
    Run(packet);
    rs::LightMatchKey* key = rd::GetLightKey(0x1A);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->HasName("1a"));
    EXPECT_EQ(Manager().GetKeys().size(), 2u); // "scene" and "1a"
    rd::LightCommandPacket remove;
    remove.Add(1);
    remove.Word(0x1A);
    Run(remove);
    EXPECT_EQ(rd::GetLightKey(0x1A), nullptr);
    EXPECT_EQ(Manager().GetKeys().size(), 1u);
}

TEST_F(LightCommandsTest, LightsGoIntoSetsUnderKeysAndTakeTheirParameters)
{
    rd::LightCommandPacket packet;
    packet.Add(6); // a parallel light, id 100
    packet.Word(1);
    packet.Word(100);
    packet.Add(9); // enabled
    packet.Word(100);
    packet.Word(1);
    packet.Add(12); // direction
    packet.Word(100);
    packet.Float(0);
    packet.Float(-2);
    packet.Float(0);
    packet.Add(3); // the scene key's parallel set
    packet.Word(0);
    packet.Word(1);
    packet.Add(5); // slot 0 of it
    packet.Word(0);
    packet.Word(1);
    packet.Word(0);
    packet.Word(100);
    Run(packet);
    rs::Light* light = rd::FindLight(100);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetKind(), rs::kParallelLight);
    EXPECT_TRUE(light->IsEnabled());
    EXPECT_EQ(light->GetP(1), (rs::Vector4{0, -1, 0, 0}));
    rs::LightMatchKey* scene = driver->GetSceneKey();
    rs::LightSet* set = Manager().GetLightSet(1, &scene);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetLight(0), light);
    EXPECT_EQ(light->GetCount(), 2); // the table's and the slot's

    // Command 4 gives the command side's hold back; command 7 releases the light.
    const std::int32_t held = set->GetCount();
    rd::LightCommandPacket release;
    release.Add(4);
    release.Word(0);
    release.Word(1);
    release.Add(7);
    release.Word(100);
    Run(release);
    EXPECT_EQ(set->GetCount(), held - 1);
    EXPECT_EQ(rd::FindLight(100), nullptr);
    EXPECT_EQ(light->GetCount(), 1); // the slot still holds it
}

TEST_F(LightCommandsTest, KindCodesSwapTheCubeMapAndTheFog)
{
    rd::LightCommandPacket packet;
    packet.Add(6);
    packet.Word(6);
    packet.Word(1);
    packet.Add(6);
    packet.Word(7);
    packet.Word(2);
    packet.Add(6);
    packet.Word(12); // no class: nothing
    packet.Word(3);
    packet.Add(3);
    packet.Word(0);
    packet.Word(6);
    Run(packet);
    ASSERT_NE(rd::FindLight(1), nullptr);
    EXPECT_EQ(rd::FindLight(1)->GetKind(), rs::kCubemapLight);
    EXPECT_EQ(rd::FindLight(2)->GetKind(), rs::kExponentialFog);
    EXPECT_EQ(rd::FindLight(3), nullptr);
    rs::LightMatchKey* scene = driver->GetSceneKey();
    EXPECT_NE(Manager().GetLightSet(rs::kCubemapLight, &scene), nullptr);
    EXPECT_EQ(rd::LightKindFromCode(6), rs::kCubemapLight);
    EXPECT_EQ(rd::LightKindFromCode(7), rs::kExponentialFog);
    EXPECT_EQ(rd::LightKindFromCode(11), 0u);
}

TEST_F(LightCommandsTest, ACommandOnTheWrongKindConsumesItsWordsAndChangesNothing)
{
    rd::LightCommandPacket packet;
    packet.Add(6);
    packet.Word(6); // cube map
    packet.Word(5);
    packet.Add(11); // P0 is not set on a cube-map light
    packet.Word(5);
    for (int i = 0; i < 4; ++i)
        packet.Float(9.0f);
    packet.Add(18); // P1.x is
    packet.Word(5);
    packet.Float(33.0f);
    packet.Add(11); // a light that does not exist
    packet.Word(77);
    for (int i = 0; i < 4; ++i)
        packet.Float(1.0f);
    packet.Add(27); // the next command reads the right words
    packet.Float(2.5f);
    Run(packet);
    rs::Light* cube = rd::FindLight(5);
    EXPECT_EQ(cube->GetP(0), (rs::Vector4{0, 10, 0, 0}));
    EXPECT_FLOAT_EQ(cube->GetP(1).x, 33.0f);
    EXPECT_FLOAT_EQ(driver->GetContext(0)->GetAccessor().GetScale(), 2.5f);
}

TEST_F(LightCommandsTest, CommandTwoOnTheSceneGivesAFreshEmptyKey)
{
    rd::LightCommandPacket first;
    first.Add(3);
    first.Word(0);
    first.Word(1);
    first.Add(26);
    first.Word(1);
    first.Float(1);
    first.Float(2);
    first.Float(3);
    Run(first);
    rs::Accessor& accessor = driver->GetContext(0)->GetAccessor();
    EXPECT_TRUE(accessor.IsIndexedVectorValid(1));
    rd::LightCommandPacket renew;
    renew.Add(2);
    renew.Word(0);
    Run(renew);
    rs::LightMatchKey* scene = driver->GetSceneKey();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(driver->GetContext(0)->GetLightKey(), scene);
    EXPECT_EQ(Manager().GetLightSet(1, &scene), nullptr);
    EXPECT_FALSE(accessor.IsIndexedVectorValid(1));
}

TEST_F(LightCommandsTest, DataBlocksAreReleasedInEveryCase)
{
    rd::LightCommandPacket packet;
    const std::uint8_t coefficients[16] = {1, 2, 3, 4};
    packet.Add(6);
    packet.Word(8); // irradiance volume
    packet.Word(9);
    packet.Add(23);
    packet.Word(9);
    packet.Block(coefficients, sizeof(coefficients));
    packet.Add(23); // a light that does not exist
    packet.Word(1234);
    packet.Block(coefficients, sizeof(coefficients));
    zeb::SharedPtr<rd::DataBlock> watched = packet.blocks[1];
    EXPECT_EQ(watched->GetCount(), 4);
    Run(packet);
    EXPECT_EQ(watched->GetCount(), 2); // only ours is left
    auto* irv = static_cast<rs::IrvLight*>(rd::FindLight(9));
    ASSERT_NE(irv, nullptr);
    EXPECT_EQ(irv->GetCoefficientLength(), 16u);
    EXPECT_EQ(irv->GetCoefficients()[3], 4);
}

TEST_F(LightCommandsTest, SkippedAndShortPacketsChangeNothingBeyondWhatTheyHold)
{
    rd::LightCommandPacket skipped;
    skipped.skip = 1;
    skipped.Add(6);
    skipped.Word(1);
    skipped.Word(1);
    Run(skipped);
    EXPECT_EQ(rd::GetLightCount(), 0u);

    rd::LightCommandPacket shortPacket;
    shortPacket.Add(6);
    shortPacket.Word(2);
    shortPacket.Word(40);
    shortPacket.Add(11); // its words are missing
    shortPacket.Word(40);
    shortPacket.Add(6); // never reached
    shortPacket.Add(99);
    Run(shortPacket);
    EXPECT_EQ(rd::GetLightCount(), 1u);
    EXPECT_EQ(rd::FindLight(40)->GetChangeCount(), 0u);

    rd::LightCommandPacket unknown;
    unknown.Add(30); // takes no words
    unknown.Add(27);
    unknown.Float(4.0f);
    Run(unknown);
    EXPECT_FLOAT_EQ(driver->GetContext(0)->GetAccessor().GetScale(), 4.0f);
}

TEST_F(LightCommandsTest, TheEnvironmentCommandsWriteTheMainAccessor)
{
    rd::LightCommandPacket packet;
    packet.Add(24);
    packet.Float(1);
    packet.Float(2);
    packet.Float(3);
    packet.Add(25);
    packet.Float(0);
    packet.Float(-1);
    packet.Float(0);
    packet.Add(28);
    packet.Float(2.0f);
    Run(packet);
    rs::Accessor& accessor = driver->GetContext(0)->GetAccessor();
    EXPECT_TRUE(accessor.IsVectorAValid());
    EXPECT_EQ(accessor.GetVectorA(), (rs::Vector4{1, 2, 3, 0}));
    EXPECT_EQ(accessor.GetVectorB(), (rs::Vector4{0, -1, 0, 0}));
    EXPECT_FLOAT_EQ(accessor.GetInverse(), 0.5f);
}

TEST_F(LightCommandsTest, ACubeMapTakesOnlyAReadyTextureOfItsHandle)
{
    zeb::SharedPtr<rs::Texture> ready(new rec::RecordingTexture(rs::TextureCreationContext(0, {})));
    ready->SetLoadState(rs::LoadState::Ready);
    zeb::SharedPtr<rs::Texture> loading(new rec::RecordingTexture(rs::TextureCreationContext(0, {})));
    loading->SetLoadState(rs::LoadState::Loading);
    driver->SetTexture(11, ready);
    driver->SetTexture(12, loading);
    rd::LightCommandPacket packet;
    packet.Add(6);
    packet.Word(6);
    packet.Word(1);
    packet.Add(17);
    packet.Word(1);
    packet.Word(11);
    Run(packet);
    auto* cube = static_cast<rs::CubemapLight*>(rd::FindLight(1));
    EXPECT_EQ(cube->GetTexture(), ready.Get());
    rd::LightCommandPacket again;
    again.Add(17);
    again.Word(1);
    again.Word(12);
    Run(again);
    EXPECT_EQ(cube->GetTexture(), nullptr);
}
