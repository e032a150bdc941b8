#include "vorta/game/input/manager/GameHidMan.h"

#include "FakeManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

namespace
{
namespace vg = vorta::game;
namespace vh = vorta::hid;
namespace bm = vorta::game::buttonmap;
using hidtest::FakeHid;
using hidtest::FakeMan;
using vorta::RefPtr;

// XInput pad buttons as the framework numbers them.
constexpr std::uint32_t kXUp = 0, kXStart = 4, kXA = 12, kXB = 13;

bool QueryAsXbox360(const vh::Hid&, bm::PadInfo& out)
{
    out.vendorProduct = 0x028E045E;
    out.axesPresent = 0x3f;
    return true;
}

class GameHidManTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_fake = RefPtr<FakeMan>(new FakeMan(4));
        m_man = RefPtr<vg::impl::HidMan>(new vg::impl::HidMan());
        ASSERT_EQ(m_man->Initialize(m_fake), 0u);
    }
    void TearDown() override { bm::SetPadInfoQuery(nullptr); }
    void Ticks(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            m_man->Update();
    }

    RefPtr<FakeMan> m_fake;
    RefPtr<vg::impl::HidMan> m_man;
};

TEST(ButtonMapTest, ParsesTokensAndRejectsBadMaps)
{
    std::vector<bm::MapPair> pairs;
    ASSERT_TRUE(bm::ParsePairs("B0K28 & B1 B2tP3 X0x1", pairs));
    ASSERT_EQ(pairs.size(), 4u);
    EXPECT_EQ(pairs[0].layer, bm::kLayerKeyboard);
    EXPECT_EQ(pairs[0].entry.sourceIndex, 28);
    EXPECT_EQ(pairs[1].entry.destKind, vh::kControlCondition);
    EXPECT_EQ(pairs[2].layer, bm::kLayerTouch);
    EXPECT_EQ(pairs[2].entry.sourceKind, vh::kControlAxisPos);
    EXPECT_EQ(pairs[3].entry.sourceKind, vh::kControlAxisInv);
    for (const char* bad : {"B0K", "K1B0", "B0Q1", "B0tK1", "B0", "B0B-1", "B0B256", "tT1B0", "B0 B1 B2"})
        EXPECT_FALSE(bm::ParsePairs(bad, pairs)) << bad;

    struct Case
    {
        const char* map;
        std::uint32_t layers;
        std::uint16_t buttons;
        std::uint8_t analogs, axes, directions;
    };
    for (const Case& c : {Case{"", 1, 18, 18, 6, 0},
                          {"@XInput", 1, 18, 18, 6, 0},
                          {"B0K28", 2, 1, 0, 0, 0},
                          {"B3B1A2T0X1M0V4U0&B0", 5, 4, 3, 2, 5},
                          {"B0tB1", 8, 1, 0, 0, 0},
                          {"B0K", 0, 0, 0, 0, 0}})
    {
        const bm::MapShape shape = bm::ShapeOf(c.map);
        EXPECT_EQ(shape.layers, c.layers) << c.map;
        EXPECT_EQ(shape.counts.buttons, c.buttons) << c.map;
        EXPECT_EQ(shape.counts.analogs, c.analogs) << c.map;
        EXPECT_EQ(shape.counts.axes, c.axes) << c.map;
        EXPECT_EQ(shape.counts.directions, c.directions) << c.map;
    }
}

TEST(ButtonMapTest, AxisOrderPutsPresentAxesFirst)
{
    std::uint8_t order[8];
    bm::AxisOrder(0xff, order);
    EXPECT_EQ(std::vector<int>(order, order + 8), (std::vector<int>{0, 1, 3, 4, 6, 7, 2, 5}));
    bm::AxisOrder(0x0f, order); // X Y Z Rx
    EXPECT_EQ(std::vector<int>(order, order + 8), (std::vector<int>{0, 1, 3, 2, 5, 5, 5, 5}));
}

TEST_F(GameHidManTest, NoDeviceAssignsNothing)
{
    m_man->SetPadMask(0xf);
    Ticks(3);
    for (std::uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(m_man->GetPad(i), nullptr);
    EXPECT_EQ(m_man->GetCombinedPad(), nullptr);
    EXPECT_EQ(m_man->GetPadMask(), 0xfu);
    EXPECT_EQ(m_man->GetCounts().pads, 4);
    EXPECT_NE(m_man->GetKeyboard(0), nullptr); // the keyboard is always there
    EXPECT_EQ(m_man->GetKeyboard(1), nullptr);
    uint32_t index = 9;
    EXPECT_EQ(m_man->PadAt(&index), nullptr);
    EXPECT_EQ(m_man->PadAt(nullptr), nullptr);
}

TEST_F(GameHidManTest, AutoMapOnXInputPadGivesTheLogicalLayout)
{
    FakeHid* raw = m_fake->Plug(0, 2, 16, 2, 4, 0);
    Ticks();
    vg::Pad* pad = m_man->GetPad(0);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetButtonCount(), 18u);
    EXPECT_EQ(pad->GetAnalogCount(), 18u);
    EXPECT_EQ(pad->GetAxisCount(), 6u);

    raw->SetButton(kXB, true);
    raw->SetButton(kXStart, true);
    raw->SetAnalog(0, 0.8f); // left trigger
    raw->SetAxis(1, 0.5f);   // stick up: the logical y runs down
    Ticks();
    EXPECT_TRUE(pad->IsDown(2));
    EXPECT_TRUE(pad->IsDown(16)); // B again
    EXPECT_TRUE(pad->IsPressed(16));
    EXPECT_TRUE(pad->IsDown(8));
    EXPECT_FALSE(pad->IsDown(1));
    EXPECT_FALSE(pad->IsDown(17));
    EXPECT_TRUE(pad->IsDown(4));
    EXPECT_FLOAT_EQ(pad->GetAnalog(4), 0.8f);
    EXPECT_FLOAT_EQ(pad->GetAxis(4), 0.8f);
    EXPECT_FLOAT_EQ(pad->GetAxis(1), -0.5f);
    EXPECT_FLOAT_EQ(pad->GetAxis(99), 0.0f);

    raw->SetButton(kXB, false);
    raw->SetButton(kXA, true);
    raw->SetButton(kXUp, true);
    Ticks();
    EXPECT_TRUE(pad->IsReleased(2));
    EXPECT_TRUE(pad->IsDown(1));
    EXPECT_TRUE(pad->IsDown(17));
    EXPECT_TRUE(pad->IsDown(12));
    EXPECT_FALSE(pad->IsPressed(8)); // still held
}

TEST_F(GameHidManTest, Xbox360ThroughDirectInputGetsItsMap)
{
    bm::SetPadInfoQuery(&QueryAsXbox360);
    FakeHid* raw = m_fake->Plug(0, 1, 10, 0, 6, 1);
    Ticks();
    vg::Pad* pad = m_man->GetPad(0);
    ASSERT_NE(pad, nullptr);
    struct Case
    {
        float axis2;
        bool b4, b5;
    };
    for (const Case c : {Case{0.3f, false, false}, {0.7f, true, false}, {-0.8f, false, true}})
    {
        raw->SetAxis(2, c.axis2);
        Ticks();
        EXPECT_EQ(pad->IsDown(4), c.b4) << c.axis2;
        EXPECT_EQ(pad->IsDown(5), c.b5) << c.axis2;
    }
    // Without the vendor a DirectInput pad is used as it is.
    bm::SetPadInfoQuery(nullptr);
    m_man->SetButtonMap(0, "@auto");
    Ticks(2);
    ASSERT_NE(m_man->GetPad(0), nullptr);
    EXPECT_EQ(m_man->GetSlotDevice(0), m_fake->pads[0].Get());
}

TEST_F(GameHidManTest, KeyboardOnlyMapIgnoresThePad)
{
    FakeHid* raw = m_fake->Plug(0, 2, 16, 2, 4, 0);
    m_man->SetButtonMap(0, "B0K28");
    EXPECT_EQ(m_man->GetSlotLayers(0), 2u);
    Ticks(2);
    vg::Pad* pad = m_man->GetPad(0);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetButtonCount(), 1u);
    raw->SetButton(0, true);
    Ticks();
    EXPECT_FALSE(pad->IsDown(0));
    m_fake->keyboard->SetButton(28, true);
    Ticks();
    EXPECT_TRUE(pad->IsDown(0));
    EXPECT_TRUE(pad->IsPressed(0));
}

TEST_F(GameHidManTest, UnusableMapLeavesTheSlotWithoutAPad)
{
    m_fake->Plug(0, 2, 16, 2, 4, 0);
    Ticks();
    ASSERT_NE(m_man->GetPad(0), nullptr);
    m_man->SetButtonMap(0, "B0K");
    EXPECT_EQ(m_man->GetSlotLayers(0), 0u);
    Ticks();
    EXPECT_EQ(m_man->GetPad(0), nullptr);
    Ticks(2);
    EXPECT_EQ(m_man->GetPad(0), nullptr);
    m_man->SetButtonMap(0, "B0B0");
    Ticks(2);
    ASSERT_NE(m_man->GetPad(0), nullptr);
    EXPECT_EQ(m_man->GetPad(0)->GetButtonCount(), 1u);
}

TEST_F(GameHidManTest, PadsFollowConnectionOrderAndAnUnpluggedPadLeavesNothingBehind)
{
    FakeHid* first = m_fake->Plug(0, 2, 16, 2, 4, 0);
    m_fake->Plug(1, 2, 16, 2, 4, 0);
    Ticks();
    ASSERT_NE(m_man->GetPad(0), nullptr);
    ASSERT_NE(m_man->GetPad(1), nullptr);
    RefPtr<FakeHid> device(m_fake->pads[0]);
    RefPtr<vg::Pad> held = m_man->GetPadRef(0); // a reader that keeps its pad past the unplugging
    first->SetButton(kXB, true);
    Ticks();
    EXPECT_TRUE(held->IsDown(2));

    first->connected = false;
    Ticks();
    EXPECT_EQ(m_man->GetPad(0), nullptr);
    EXPECT_EQ(m_man->GetSlotDevice(0), nullptr);
    EXPECT_NE(m_man->GetPad(1), nullptr);
    EXPECT_FALSE(held->IsConnected());
    EXPECT_FALSE(held->IsDown(2));
    held = nullptr;
    EXPECT_EQ(device->RefCount(), 0); // nothing but the test holds the unplugged device

    FakeHid* again = m_fake->Plug(0, 2, 16, 2, 4, 0);
    again->SetButton(kXA, true);
    Ticks(2);
    ASSERT_NE(m_man->GetPad(0), nullptr);
    EXPECT_TRUE(m_man->GetPad(0)->IsDown(1));
}

TEST_F(GameHidManTest, CombinedPadMergesTheMaskedSlots)
{
    FakeHid* a = m_fake->Plug(0, 2, 16, 2, 4, 0);
    FakeHid* b = m_fake->Plug(1, 2, 16, 2, 4, 0);
    FakeHid* c = m_fake->Plug(2, 2, 16, 2, 4, 0);
    m_man->SetPadMask(0x3);
    EXPECT_EQ(m_man->GetPadMask(), 0u); // taken at the next update
    Ticks(3);
    EXPECT_EQ(m_man->GetPadMask(), 3u);
    vg::Pad* combined = m_man->GetCombinedPad();
    ASSERT_NE(combined, nullptr);
    a->SetButton(kXA, true);
    b->SetButton(kXB, true);
    c->SetButton(kXStart, true);
    a->SetAxis(0, 0.25f);
    b->SetAxis(0, 0.5f);
    Ticks();
    EXPECT_TRUE(combined->IsDown(1));
    EXPECT_TRUE(combined->IsDown(2));
    EXPECT_FALSE(combined->IsDown(8)); // slot 2 is not masked
    EXPECT_FLOAT_EQ(combined->GetAxis(0), 0.75f);

    a->connected = false;
    Ticks(3);
    combined = m_man->GetCombinedPad();
    ASSERT_NE(combined, nullptr);
    EXPECT_FALSE(combined->IsDown(1));
    EXPECT_TRUE(combined->IsDown(2));

    b->connected = false;
    Ticks(3);
    EXPECT_EQ(m_man->GetCombinedPad(), nullptr);

    m_fake->Plug(1, 2, 16, 2, 4, 0)->SetButton(kXStart, true);
    Ticks(4);
    ASSERT_NE(m_man->GetCombinedPad(), nullptr);
    EXPECT_TRUE(m_man->GetCombinedPad()->IsDown(8));
}

TEST_F(GameHidManTest, DeviceTableFollowsStoredIdentity)
{
    m_man->UseDeviceTable();
    std::uint8_t id[16];
    for (int i = 0; i < 16; ++i)
        id[i] = static_cast<std::uint8_t>(40 + i);
    m_man->SetDeviceIdentity(1, id);
    FakeHid* other = m_fake->Plug(0, 2, 16, 2, 4, 0);
    other->SetIdentity(1);
    FakeHid* mine = m_fake->Plug(2, 2, 16, 2, 4, 0);
    mine->SetIdentity(40);
    Ticks(2);
    EXPECT_EQ(m_man->GetMatchedDevice(1), 2);
    EXPECT_EQ(m_man->GetPad(0), nullptr); // index 0 holds a pad no slot asked for
    EXPECT_EQ(m_man->GetPad(2), nullptr);
    ASSERT_NE(m_man->GetPad(1), nullptr);
    mine->SetButton(kXA, true);
    Ticks();
    EXPECT_TRUE(m_man->GetPad(1)->IsDown(1));

    // Replugged at another index, slot 1 still follows it.
    mine->connected = false;
    Ticks(2);
    EXPECT_EQ(m_man->GetPad(1), nullptr);
    EXPECT_EQ(m_man->GetMatchedDevice(1), -1);
    FakeHid* back = m_fake->Plug(3, 2, 16, 2, 4, 0);
    back->SetIdentity(40);
    back->SetButton(kXB, true);
    Ticks(2);
    EXPECT_EQ(m_man->GetMatchedDevice(1), 3);
    ASSERT_NE(m_man->GetPad(1), nullptr);
    EXPECT_TRUE(m_man->GetPad(1)->IsDown(2));

    // An identity stored after its pad was found still takes it.
    std::uint8_t otherId[16];
    for (int i = 0; i < 16; ++i)
        otherId[i] = static_cast<std::uint8_t>(1 + i);
    m_man->SetDeviceIdentity(0, otherId);
    Ticks(2);
    EXPECT_EQ(m_man->GetMatchedDevice(0), 0);
    EXPECT_NE(m_man->GetPad(0), nullptr);
}

TEST_F(GameHidManTest, DisabledInputClearsEdgesAndMasksReads)
{
    FakeHid* raw = m_fake->Plug(0, 2, 16, 2, 4, 0);
    Ticks();
    raw->SetButton(kXA, true);
    m_man->Disable();
    Ticks();
    vg::Pad* pad = m_man->GetPad(0);
    ASSERT_NE(pad, nullptr);
    EXPECT_FALSE(pad->IsDown(1));
    EXPECT_FALSE(pad->IsPressed(1));
    m_man->Enable();
    Ticks();
    EXPECT_TRUE(pad->IsDown(1));
}

TEST_F(GameHidManTest, LoadPadAssignAndThresholds)
{
    const std::map<std::string, std::string> settings = {
        {"pad_assign", "2"}, {"pad_assign0", "B0P0"}, {"pad_assign1", "B0K1"}, {"pad_assign2", "B0K2"}};
    m_man->LoadPadAssign(
        [&](const std::string& name, std::string& value)
        {
            auto it = settings.find(name);
            if (it == settings.end())
                return false;
            value = it->second;
            return true;
        });
    EXPECT_EQ(m_man->GetButtonMap(0), "B0P0");
    EXPECT_EQ(m_man->GetButtonMap(1), "B0K1");
    EXPECT_EQ(m_man->GetButtonMap(2), ""); // past the count
    FakeHid* raw = m_fake->Plug(0, 1, 4, 0, 2, 0);
    raw->SetAxis(0, 0.4f);
    Ticks(2);
    ASSERT_NE(m_man->GetPad(0), nullptr);
    EXPECT_FALSE(m_man->GetPad(0)->IsDown(0));
    m_man->SetThreshold(0, 0.3f);
    m_man->SetButtonMap(0, "B0P0"); // thresholds apply when the slot is built again
    Ticks(3);
    ASSERT_NE(m_man->GetPad(0), nullptr);
    EXPECT_TRUE(m_man->GetPad(0)->IsDown(0));

    m_man->SetFeedbackLevel(0.25f);
    EXPECT_FLOAT_EQ(m_man->GetFeedbackLevel(), 0.25f);
}

TEST_F(GameHidManTest, InstalledIntoTheSeam)
{
    vorta::hid::seam::InputLayer saved = vorta::hid::seam::GetInputLayer();
    vg::InstallGameInputManager();
    const vorta::hid::seam::InputLayer& layer = vorta::hid::seam::GetInputLayer();
    ASSERT_NE(layer.allocateGameManager, nullptr);
    vg::HidMan* made = layer.allocateGameManager();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<vg::impl::HidMan*>(made), nullptr);
    // Without a registered device module the framework manager's error comes back.
    EXPECT_EQ(layer.initializeGameManager(made), vh::kHidNoFactory);
    made->Release();
    vorta::hid::seam::SetInputLayer(saved);
}
} // namespace

namespace
{
TEST_F(GameHidManTest, MapsAndMasksSetFromAnotherThreadWhileUpdating)
{
    m_fake->Plug(0, 2, 16, 2, 4, 0);
    m_fake->Plug(1, 2, 16, 2, 4, 0);
    std::atomic<bool> stop{false};
    std::thread setter(
        [&]
        {
            static const char* const kMaps[] = {"", "B0K28", "B0B0X0X0", "B0K", "@XInput"};
            for (std::uint32_t i = 0; i < 400 && !stop.load(); ++i)
            {
                m_man->SetButtonMap(i % 2, kMaps[i % 5]);
                m_man->SetPadMask(i % 4);
                m_man->SetThreshold(i % 2, (i % 3) * 0.25f);
            }
        });
    for (int i = 0; i < 400; ++i)
    {
        m_man->Update();
        if (vg::Pad* pad = m_man->GetCombinedPad())
            (void)pad->IsDown(0);
    }
    stop = true;
    setter.join();
    m_man->SetButtonMapAll("");
    m_man->SetPadMask(3);
    Ticks(4);
    EXPECT_NE(m_man->GetPad(0), nullptr);
    EXPECT_NE(m_man->GetPad(1), nullptr);
    EXPECT_NE(m_man->GetCombinedPad(), nullptr);
}
} // namespace
