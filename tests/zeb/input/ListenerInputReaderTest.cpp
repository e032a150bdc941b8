#include "zeb/input/ListenerInputReader.h"
#include "zeb/input/HidListener.h"
#include "zeb/kernel/input/HidRawAccess.h"

#include "platform/input/SdlVirtualPad.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace hid = zeb::hid;

namespace
{
class ListenerInputReaderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        svtest::UseHeadlessSdl();
        zeb::TimeCounter::Initialize();
    }
    void TearDown() override
    {
        // The thread goes first: it reads the listeners.
        zeb::EndHidRawAccess();
        zeb::DestroyKeyboardListeners();
        zeb::DestroyMouseListeners();
        svtest::FlushSdlEvents();
    }

    template <class Condition> static bool WaitFor(Condition condition)
    {
        for (int i = 0; i < 3000 && !condition(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            zeb::UpdateHidListeners();
        }
        return condition();
    }
};

TEST_F(ListenerInputReaderTest, KeysAndMouseReachTheListeners)
{
    hid::RawInputSettings settings;
    settings.keyboard = 1;
    settings.mouse = 1;
    ASSERT_TRUE(zeb::CreateKeyboardListener(settings));
    ASSERT_TRUE(zeb::CreateMouseListener(settings));
    auto* keyboard = zeb::HidDefaultListeners<zeb::KeyboardListener>::Get().GetDefault(0);
    auto* mouse = zeb::HidDefaultListeners<zeb::MouseListener>::Get().GetDefault(0);
    ASSERT_NE(keyboard, nullptr);
    ASSERT_NE(mouse, nullptr);
    mouse->SetScreenSize(640.0f, 480.0f);
    ASSERT_TRUE(zeb::StartHidRawAccess(settings));
    ASSERT_TRUE(zeb::InstallListenerInputReader());

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
    const std::uint8_t engineKeyA = hid::GetEngineKey(0x41);
    ASSERT_NE(engineKeyA, 0);
    EXPECT_TRUE(WaitFor([&] { return keyboard->IsHeld(engineKeyA); }));
    EXPECT_TRUE(WaitFor([&] { return keyboard->GetText() == "a"; }));

    key.type = SDL_KEYUP;
    key.key.state = SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    EXPECT_TRUE(WaitFor([&] { return !keyboard->IsHeld(engineKeyA); }));

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 30;
    motion.motion.yrel = 20;
    ASSERT_EQ(SDL_PushEvent(&motion), 1);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.state = SDL_PRESSED;
    ASSERT_EQ(SDL_PushEvent(&button), 1);
    EXPECT_TRUE(WaitFor([&] { return mouse->GetRawX() == 30 && mouse->GetButtons() == 0x1; }));
    EXPECT_EQ(mouse->GetRawY(), 20);
    EXPECT_FLOAT_EQ(mouse->GetX(), 30.0f);
}

TEST_F(ListenerInputReaderTest, Characters)
{
    const std::pair<std::uint8_t, std::int32_t> cases[] = {
        {0x41, 'a'}, {0x5a, 'z'}, {0x30, '0'}, {0x20, ' '}, {0x0d, -1}};
    for (const auto& [vk, c] : cases)
        EXPECT_EQ(zeb::ListenerInputReader::CharacterOf(vk), c) << int(vk);
}
} // namespace
