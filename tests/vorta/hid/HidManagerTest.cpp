#include "vorta/hid/HidManager.h"

#include "platform/Input.h"
#include "platform/input/SdlVirtualPad.h"
#include "vorta/game/input/manager/ButtonMap.h"
#include "vorta/game/input/manager/GameHidMan.h"
#include "vorta/hid/DeviceSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
namespace vh = vorta::hid;
namespace vg = vorta::game;
namespace ds = vorta::me::hid::impl::di8;
using vorta::RefPtr;

constexpr std::uint16_t kOtherVendor = 0x1234;

class HidManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { svtest::UseHeadlessSdl(); }
    void SetUp() override
    {
        ASSERT_TRUE(platform::input::Initialize());
        svtest::FlushSdlEvents();
    }
    void TearDown() override
    {
        m_man = nullptr;
        m_factory = nullptr;
        EXPECT_EQ(ds::IsStarted(), 0u);
        platform::input::Shutdown();
    }
    void Make(bool xinputMode = false)
    {
        m_factory = RefPtr<vh::impl::Factory>(new vh::impl::Factory(nullptr, xinputMode, !xinputMode, false));
        ASSERT_TRUE(m_factory->IsRunning());
        m_man = RefPtr<vh::impl::Man>(new vh::impl::Man(m_factory.Get()));
        ASSERT_EQ(m_man->Initialize(), 0u);
    }
    bool Pressed(std::uint32_t pad, std::uint32_t button)
    {
        RefPtr<vh::Hid> device = m_man->GetPad(pad);
        return device && (device->GetState()->buttons[button / 32] >> (button % 32) & 1u) != 0;
    }

    RefPtr<vh::impl::Factory> m_factory;
    RefPtr<vh::impl::Man> m_man;
};

TEST_F(HidManagerTest, ListsEveryKindAndNumbersPadsByConnection)
{
    svtest::VirtualPad first(kOtherVendor, 1);
    svtest::VirtualPad second(kOtherVendor, 2);
    Make();
    vh::HidCounts counts;
    m_man->GetCounts(counts);
    EXPECT_EQ(counts.pads, 32);
    EXPECT_EQ(counts.mice, 1);
    EXPECT_EQ(counts.keyboards, 1);
    EXPECT_EQ(counts.touchPanels, 0);
    EXPECT_FALSE(m_man->GetTouchPanel(0));
    EXPECT_FALSE(m_man->GetPad(32));
    ASSERT_TRUE(m_man->GetMouse(0));
    ASSERT_TRUE(m_man->GetKeyboard(0));
    EXPECT_EQ(m_man->GetKeyboard(0)->GetDescriptor()->deviceClass, vh::kClassKeyboard);
    EXPECT_EQ(m_man->GetMouse(0)->GetDescriptor()->deviceClass, vh::kClassMouse);

    m_man->Update(); // the factory finds the pads
    m_man->Update(); // and the manager lists them
    RefPtr<vh::Hid> pad0 = m_man->GetPad(0);
    ASSERT_TRUE(pad0);
    ASSERT_TRUE(m_man->GetPad(1));
    EXPECT_FALSE(m_man->GetPad(2));
    const vh::HidDescriptor* d = pad0->GetDescriptor();
    EXPECT_EQ(d->deviceClass, vh::kClassPad);
    EXPECT_EQ(d->variant, 1);
    EXPECT_EQ(d->buttons, SDL_CONTROLLER_BUTTON_MAX);
    EXPECT_EQ(d->axes, SDL_CONTROLLER_AXIS_MAX);
    EXPECT_EQ(d->directions, 1);
    EXPECT_EQ(pad0->GetOutputInfo(0), nullptr);

    second.SetButton(5, true);
    second.SetAxis(0, 32767);
    second.SetHat(SDL_HAT_RIGHT);
    m_man->Update();
    EXPECT_FALSE(Pressed(0, 5));
    EXPECT_TRUE(Pressed(1, 5));
    const vh::HidState* state = m_man->GetPad(1)->GetState();
    EXPECT_FLOAT_EQ(state->axes[0], 1.0f);
    EXPECT_FLOAT_EQ(state->rawAxes[0], 1.0f);
    EXPECT_FLOAT_EQ(state->directions[0], 0.0f);
    EXPECT_FLOAT_EQ(pad0->GetState()->directions[0], vorta::me::hid::kCentred);
}

TEST_F(HidManagerTest, FreedPadNumberGoesToTheNextPadFound)
{
    auto first = std::make_unique<svtest::VirtualPad>(kOtherVendor, 1);
    svtest::VirtualPad second(kOtherVendor, 2);
    Make();
    m_man->Update();
    m_man->Update();
    ASSERT_TRUE(m_man->GetPad(0) && m_man->GetPad(1));

    first.reset();
    m_man->Update();
    m_man->Update();
    EXPECT_FALSE(m_man->GetPad(0));
    ASSERT_TRUE(m_man->GetPad(1));

    svtest::VirtualPad third(kOtherVendor, 3);
    third.SetButton(7, true);
    for (int i = 0; i < 3; ++i)
        m_man->Update();
    ASSERT_TRUE(m_man->GetPad(0));
    EXPECT_TRUE(Pressed(0, 7));
    EXPECT_FALSE(Pressed(1, 7));
}

TEST_F(HidManagerTest, XInputPadOutputsAndMixedNumbering)
{
    svtest::VirtualPad xbox(0x045E, 0x028E);
    Make(true);
    for (int i = 0; i < 3; ++i)
        m_man->Update();
    RefPtr<vh::Hid> pad = m_man->GetPad(0);
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->GetDescriptor()->variant, 2);
    EXPECT_EQ(pad->GetDescriptor()->analogs, 2);
    EXPECT_EQ(pad->GetOutputInfo(1), nullptr);
    const std::uint8_t* info = pad->GetOutputInfo(2);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info[0], 3);
    EXPECT_EQ(info[1], 4);
    const float motors[2] = {0.25f, 0.75f};
    pad->SetOutputs(motors, 2); // a virtual pad cannot rumble; nothing breaks
    xbox.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    m_man->Update();
    EXPECT_FLOAT_EQ(pad->GetState()->analogs[1], 1.0f);
    EXPECT_FLOAT_EQ(pad->GetState()->rawAnalogs[1], 1.0f);
}

TEST_F(HidManagerTest, AnXbox360PadOpenedThroughDirectInputGetsItsAutoMap)
{
    // The input layer the program installs answers the button maps' question about the pad.
    vh::InstallInputLayer();
    svtest::VirtualPad xbox(0x045E, 0x028E);
    Make(false); // DirectInput pads: the Xbox pad is a plain joystick here
    vg::impl::HidMan game;
    ASSERT_EQ(game.Initialize(m_man), 0u);
    game.SetButtonMap(0, "@auto");
    for (int i = 0; i < 3; ++i)
        game.Update();
    vg::Pad* pad = game.GetPad(0);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(game.GetSlotDevice(0)->GetDescriptor()->buttons, 18); // the Xbox 360 map's layout
    // Its B4 is the positive half of DirectInput axis 2 (the left trigger) beyond 0.5.
    struct Case
    {
        std::int16_t axis2;
        bool b4;
    };
    for (const Case c : {Case{8000, false}, Case{30000, true}, Case{0, false}})
    {
        xbox.SetAxis(2, c.axis2);
        game.Update();
        game.Update();
        EXPECT_EQ(pad->IsDown(4), c.b4) << c.axis2;
    }
    vorta::game::buttonmap::SetPadInfoQuery(nullptr);
}

TEST_F(HidManagerTest, XInputPadsCarryTheKindOfTheirSubType)
{
    // XInput sub-types 2 (wheel) and 3 (arcade stick) give kind codes 0x1000003 and 0x1000004,
    // which the framework shows as variants 3 and 4; a gamepad is variant 2.
    struct Case
    {
        SDL_JoystickType type;
        int variant;
    } cases[] = {{SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2}, {SDL_JOYSTICK_TYPE_WHEEL, 3},
                 {SDL_JOYSTICK_TYPE_ARCADE_STICK, 4}};
    for (const Case& c : cases)
    {
        svtest::VirtualPad pad(0x045E, 0x028E, "Virtual pad", c.type);
        Make(true);
        for (int i = 0; i < 3; ++i)
            m_man->Update();
        RefPtr<vh::Hid> device = m_man->GetPad(0);
        ASSERT_TRUE(device) << c.variant;
        EXPECT_EQ(device->GetDescriptor()->variant, c.variant);
        device = nullptr;
        m_man = nullptr;
        m_factory = nullptr;
        pad.Detach();
        svtest::FlushSdlEvents();
    }
}

TEST_F(HidManagerTest, KeyboardCarriesTypedCharactersOnlyFromItsListing)
{
    Make();
    RefPtr<vh::Hid> keyboard = m_man->GetKeyboard(0);
    ASSERT_TRUE(keyboard);
    auto type = [](const char* text)
    {
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        SDL_PushEvent(&event);
    };
    type("abcdef");
    m_man->Update();
    const vh::HidState* state = keyboard->GetState();
    ASSERT_EQ(state->charCount, 4u);
    EXPECT_EQ(state->chars[0], static_cast<std::uint32_t>('a'));
    EXPECT_EQ(state->chars[3], static_cast<std::uint32_t>('d'));
    m_man->Update();
    ASSERT_EQ(state->charCount, 2u);
    EXPECT_EQ(state->chars[1], static_cast<std::uint32_t>('f'));
    m_man->Update();
    EXPECT_EQ(state->charCount, 0u);
}

class TestModules
{
public:
    explicit TestModules(vh::ModMeHid* module) : list{module} {}
    vh::DeviceModules list;
};

TEST_F(HidManagerTest, TheSeamMakesOneManagerOverTheModule)
{
    vh::InstallInputLayer();
    vh::ModMeHid module(nullptr, false);
    TestModules modules(&module);
    ASSERT_EQ(vh::RegisterDeviceModule(modules.list), 0u);
    RefPtr<vh::HidMan> a;
    RefPtr<vh::HidMan> b;
    ASSERT_EQ(vh::GetHidMan(&a), 0u);
    ASSERT_EQ(vh::GetHidMan(&b), 0u);
    EXPECT_EQ(a.Get(), b.Get());
    auto* man = dynamic_cast<vh::impl::HidManImpl*>(a.Get());
    ASSERT_NE(man, nullptr);
    man->Update();
    EXPECT_TRUE(man->GetKeyboard(0));
    EXPECT_EQ(ds::IsStarted(), 1u);
    a = nullptr;
    b = nullptr;
    // The library's end: stop the devices, forget the module and the manager.
    vh::seam::GetInputLayer().stopDevices();
    vh::seam::Unregister();
    EXPECT_EQ(ds::IsStarted(), 0u);
    RefPtr<vh::HidMan> none;
    EXPECT_EQ(vh::GetHidMan(&none), vorta::result::kInputNoDeviceModule);
}
} // namespace
