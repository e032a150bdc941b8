#include "zeb/kernel/input/HidRawAccess.h"

#include "zeb/kernel/input/HidThread.h"
#include "zeb/kernel/input/InputDevices.h"
#include "zeb/kernel/input/PadSet.h"

#include "platform/input/SdlVirtualPad.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace hid = zeb::hid;

namespace
{
class HidRawAccessTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        svtest::UseHeadlessSdl();
        zeb::TimeCounter::Initialize();
    }
    void SetUp() override
    {
        zeb::HidListeners::Reset();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override
    {
        zeb::EndHidRawAccess();
        svtest::FlushSdlEvents();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
};

class Reader : public hid::RawInputReader
{
public:
    void Update() override {}
    void Release() override { released = true; }
    bool released = false;
};

TEST_F(HidRawAccessTest, BringUpAndEnd)
{
    svtest::VirtualPad xbox(0x045E, 0x028E);
    xbox.SetButton(SDL_CONTROLLER_BUTTON_X, true);
    hid::RawInputSettings settings;
    settings.padCount = 4;
    settings.keyboard = 1;
    settings.screenWidth = 1280;
    settings.screenHeight = 720;
    ASSERT_TRUE(zeb::StartHidRawAccess(settings));
    hid::HidThread* thread = zeb::GetHidRawAccessThread();
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->GetFlags(), hid::kHidPadsCreated | hid::kHidKeyboard);
    EXPECT_EQ(hid::GetPadCount(), 4u);
    EXPECT_FALSE(zeb::StartHidRawAccess(settings)); // already running
    EXPECT_EQ(zeb::GetHidRawAccessThread(), thread);

    for (int i = 0; i < 3000 && zeb::HidListeners::GetConnectedMask() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(zeb::HidListeners::GetConnectedMask(), 1u);
    hid::PadState state;
    ASSERT_TRUE(zeb::HidListeners::GetLatest(0, state));
    EXPECT_EQ(state.buttons, 1u);

    Reader reader;
    hid::SetRawInputReader(&reader);
    zeb::EndHidRawAccess();
    EXPECT_TRUE(reader.released);
    EXPECT_EQ(zeb::GetHidRawAccessThread(), nullptr);
    EXPECT_EQ(hid::GetPadCount(), 0u);
    EXPECT_FALSE(hid::IsDirectInputStarted());
    zeb::EndHidRawAccess(); // nothing left: nothing happens
}

TEST_F(HidRawAccessTest, FlagsFollowWhatWasAskedAndWhatWorked)
{
    hid::RawInputSettings settings; // no pads, mouse and keyboard off
    ASSERT_TRUE(zeb::StartHidRawAccess(settings));
    EXPECT_EQ(zeb::GetHidRawAccessThread()->GetFlags(), 0u);
    EXPECT_EQ(hid::GetPadCount(), 0u);
    zeb::EndHidRawAccess();

    // Background input without a window cannot register: the pads still run.
    settings.mouse = 1;
    settings.keyboard = 1;
    settings.padCount = 2;
    settings.flags = hid::kRawInputBackground;
    ASSERT_TRUE(zeb::StartHidRawAccess(settings));
    EXPECT_EQ(zeb::GetHidRawAccessThread()->GetFlags(), hid::kHidPadsCreated);
    zeb::EndHidRawAccess();

    settings.flags = 0;
    ASSERT_TRUE(zeb::StartHidRawAccess(settings));
    EXPECT_EQ(zeb::GetHidRawAccessThread()->GetFlags(),
              hid::kHidPadsCreated | hid::kHidMouse | hid::kHidKeyboard);
}
} // namespace
