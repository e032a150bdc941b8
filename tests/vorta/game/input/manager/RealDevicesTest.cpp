// The game input manager over the platform's own framework manager and a virtual controller.
#include "vorta/game/input/manager/GameHidMan.h"

#include "platform/Input.h"
#include "platform/input/SdlVirtualPad.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{
namespace vg = vorta::game;
namespace vh = vorta::hid;
using vorta::RefPtr;

TEST(GameHidManRealDevices, XInputPadThroughTheAutoMap)
{
    svtest::UseHeadlessSdl();
    ASSERT_TRUE(platform::input::Initialize());
    svtest::FlushSdlEvents();
    {
        svtest::VirtualPad xbox(0x045E, 0x028E);
        ASSERT_TRUE(xbox.IsAttached());
        RefPtr<vh::impl::Factory> factory(new vh::impl::Factory(nullptr, true, false, false));
        RefPtr<vh::impl::Man> framework(new vh::impl::Man(factory.Get()));
        ASSERT_EQ(framework->Initialize(), 0u);
        RefPtr<vg::impl::HidMan> man(new vg::impl::HidMan());
        ASSERT_EQ(man->Initialize(framework), 0u);
        for (int i = 0; i < 4; ++i)
            man->Update();
        vg::Pad* pad = man->GetPad(0);
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->GetButtonCount(), 18u);
        EXPECT_EQ(man->GetPad(1), nullptr);

        xbox.SetButton(SDL_CONTROLLER_BUTTON_B, true);
        xbox.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
        for (int i = 0; i < 2; ++i)
            man->Update();
        EXPECT_TRUE(pad->IsDown(2));
        EXPECT_TRUE(pad->IsDown(16));
        EXPECT_TRUE(pad->IsDown(4));
        EXPECT_GT(pad->GetAxis(4), 0.9f);

        xbox.Detach();
        for (int i = 0; i < 4; ++i)
            man->Update();
        EXPECT_EQ(man->GetPad(0), nullptr);
        man = nullptr;
        framework = nullptr;
        factory->Shutdown();
    }
    platform::input::Shutdown();
}
} // namespace
