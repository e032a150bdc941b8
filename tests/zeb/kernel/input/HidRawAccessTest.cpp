#include "zeb/kernel/input/HidRawAccess.h"

#include "zeb/input/HidListener.h"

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
        zeb::DestroyPadListeners();
        zeb::DestroyKeyboardListeners();
        zeb::DestroyMouseListeners();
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

    // The bring-up made the engine's listeners: one pad listener per pad, the keyboard listener, and
    // no mouse listener (the mouse is off); the first pad listener sees the pad's button.
    auto& pads = zeb::HidDefaultListeners<zeb::PadListener>::Get();
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_NE(pads.GetDefault(i), nullptr) << i;
    EXPECT_EQ(pads.GetDefault(4), nullptr);
    EXPECT_NE(zeb::HidDefaultListeners<zeb::KeyboardListener>::Get().GetDefault(0), nullptr);
    EXPECT_EQ(zeb::HidDefaultListeners<zeb::MouseListener>::Get().GetDefault(0), nullptr);
    zeb::PadListener* first = pads.GetDefault(0);
    for (int i = 0; i < 3000 && (first->GetButtons() & 0x1) == 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        zeb::UpdateHidListeners();
    }
    EXPECT_EQ(first->GetButtons() & 0x1, 0x1u);
    EXPECT_EQ(thread->GetThread().GetSettings().name, "HID Raw Access");
    EXPECT_FLOAT_EQ(thread->GetRate(), 59.94006f);
    EXPECT_GT(thread->GetFrameCount(), 0u);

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
    EXPECT_NE(zeb::HidDefaultListeners<zeb::MouseListener>::Get().GetDefault(0), nullptr);
    zeb::EndHidRawAccess();

    // Listeners made beforehand stay the defaults a second bring-up finds.
    zeb::PadListener* made = zeb::HidDefaultListeners<zeb::PadListener>::Get().GetDefault(1);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(zeb::StartHidRawAccess(settings));
    EXPECT_EQ(zeb::HidDefaultListeners<zeb::PadListener>::Get().GetDefault(1), made);
    EXPECT_TRUE(made->IsActive());
}
} // namespace
