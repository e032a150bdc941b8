#include "main/input/GamePadMapTarget.h"

#include "vorta/game/input/manager/FakeManager.h"

#include <gtest/gtest.h>

namespace
{
namespace vg = vorta::game;
using hidtest::FakeMan;
using vorta::RefPtr;

constexpr std::uint32_t kXInputX = 14; // the framework's XInput button feeding logical button 0
constexpr std::uint32_t kScanA = 30;   // the "A" key, logical button 0 in the default keyboard layout

class GamePadMapTargetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_fake = RefPtr<FakeMan>(new FakeMan(4));
        m_man = RefPtr<vg::impl::HidMan>(new vg::impl::HidMan());
        ASSERT_EQ(m_man->Initialize(m_fake), 0u);
    }
    void Build(const main::Settings& settings, std::uint8_t keyboardFlag)
    {
        main::GamePadMapTarget target(*m_man);
        main::PadButtonMapState state;
        ASSERT_TRUE(main::BuildPadButtonMaps(target, settings, keyboardFlag, state));
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            m_man->Update();
    }

    RefPtr<FakeMan> m_fake;
    RefPtr<vg::impl::HidMan> m_man;
};

TEST_F(GamePadMapTargetTest, DefaultSettingsDrivePadZeroFromPadAndKeyboard)
{
    main::Settings settings;
    settings.SetDefaults();
    Build(settings, 1);
    EXPECT_EQ(m_man->GetSlotLayers(0), 3u); // pad and keyboard
    EXPECT_EQ(m_man->GetSlotLayers(1), 1u);
    hidtest::FakeHid* pad0 = m_fake->Plug(0, 2, 16, 2, 4, 0);
    hidtest::FakeHid* pad1 = m_fake->Plug(1, 2, 16, 2, 4, 0);
    Ticks(2);
    vg::Pad* first = m_man->GetPad(0);
    vg::Pad* second = m_man->GetPad(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetButtonCount(), 52u);

    m_fake->keyboard->SetButton(kScanA, true);
    Ticks(1);
    EXPECT_TRUE(first->IsDown(0));
    EXPECT_TRUE(first->IsDown(45)); // the "any button" target
    EXPECT_FALSE(second->IsDown(0));

    m_fake->keyboard->SetButton(kScanA, false);
    pad0->SetButton(kXInputX, true);
    pad1->SetButton(kXInputX, true);
    Ticks(1);
    EXPECT_TRUE(first->IsDown(0));
    EXPECT_TRUE(second->IsDown(0));
    EXPECT_TRUE(second->IsDown(19));
}

TEST_F(GamePadMapTargetTest, StoredIdentityAssignsItsPad)
{
    main::Settings settings;
    settings.SetDefaults();
    settings.flags = 0; // own maps: the records, identities included, are read
    for (std::size_t i = 0; i < 16; ++i)
        settings.inputs[2].deviceIdentity[i] = static_cast<std::uint8_t>(60 + i); // pad 1's record
    Build(settings, 0);
    hidtest::FakeHid* pad = m_fake->Plug(0, 2, 16, 2, 4, 0);
    pad->SetIdentity(60);
    pad->SetButton(0, true); // an all-zero record maps every target from button 0
    Ticks(2);
    EXPECT_EQ(m_man->GetPad(0), nullptr);
    ASSERT_NE(m_man->GetPad(1), nullptr);
    EXPECT_TRUE(m_man->GetPad(1)->IsDown(0));
}
} // namespace
