#include "zeb/kernel/input/RawInput.h"
#include "zeb/kernel/input/InputDevices.h"

#include "platform/Input.h"
#include "platform/input/SdlVirtualPad.h"

#include <gtest/gtest.h>

namespace hid = zeb::hid;
namespace in = platform::input;

namespace
{
class RawInputTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { svtest::UseHeadlessSdl(); }
    void TearDown() override
    {
        svtest::FlushSdlEvents();
        hid::EndDirectInput();
    }
};

TEST_F(RawInputTest, KeyTable)
{
    hid::RegisterRawInput(hid::RawInputSettings{});
    const std::pair<int, int> cases[] = {
        {0x41, 68}, {0x5a, 93}, {0x70, 30}, {0x7b, 41}, {0x1b, 1},  {0x0d, 2},  {0xa0, 3},
        {0xa5, 8},  {0x10, 9},  {0x08, 15}, {0x2e, 16}, {0x90, 25}, {0x25, 26}, {0x28, 29},
        {0x60, 42}, {0x69, 51}, {0x6b, 52}, {0x6a, 57}, {0x30, 58}, {0x39, 67}, {0x1d, 94},
        {0x15, 97}, {0x00, 0},  {0x2c, 0},  {0x7c, 0},  {0xff, 0},
    };
    for (const auto& [vk, key] : cases)
        EXPECT_EQ(hid::GetEngineKey(static_cast<std::uint8_t>(vk)), key) << std::hex << vk;

    // Every listed key maps back to itself, and no code serves two keys.
    int mapped = 0;
    for (int vk = 0; vk < 256; ++vk)
    {
        const std::uint8_t key = hid::GetEngineKey(static_cast<std::uint8_t>(vk));
        if (key == 0)
            continue;
        ++mapped;
        EXPECT_EQ(hid::GetVirtualKey(key), vk);
    }
    EXPECT_EQ(mapped, 97);
    EXPECT_EQ(hid::GetVirtualKey(0), 0);
    EXPECT_EQ(hid::GetVirtualKey(98), 0);
}

TEST_F(RawInputTest, RegistrationNeedsTheDeviceLayerAndAWindowForBackgroundInput)
{
    hid::RawInputSettings settings;
    EXPECT_FALSE(hid::RegisterRawInput(settings)); // nothing started
    EXPECT_EQ(hid::GetEngineKey(0x41), 68);        // the table is built all the same

    hid::OpenDirectInput(nullptr, nullptr);
    ASSERT_TRUE(hid::IsDirectInputStarted());
    EXPECT_TRUE(hid::RegisterRawInput(settings));
    EXPECT_TRUE(in::IsMouseRegistered());
    EXPECT_TRUE(in::IsKeyboardRegistered());
    EXPECT_EQ(hid::GetClientWidth(), 0.0f);
    EXPECT_EQ(hid::GetClientHeight(), 0.0f);

    // Background input asks for the sink, which needs a target window.
    in::ResetRawInput();
    settings.flags = hid::kRawInputBackground;
    EXPECT_FALSE(hid::RegisterRawInput(settings));
    EXPECT_FALSE(in::IsKeyboardRegistered());
}

TEST_F(RawInputTest, ClientSizeOfAWindow)
{
    hid::OpenDirectInput(nullptr, nullptr);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("raw input", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    hid::RawInputSettings settings;
    settings.window = window;
    settings.flags = hid::kRawInputBackground;
    EXPECT_TRUE(hid::RegisterRawInput(settings));
    EXPECT_EQ(hid::GetClientWidth(), 320.0f);
    EXPECT_EQ(hid::GetClientHeight(), 200.0f);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

class CountingReader : public hid::RawInputReader
{
public:
    void Update() override { ++updates; }
    void Release() override { ++releases; }
    int updates = 0;
    int releases = 0;
};

TEST_F(RawInputTest, ReleaseRawInputReader)
{
    hid::ReleaseRawInputReader(); // none: nothing happens
    CountingReader reader;
    hid::SetRawInputReader(&reader);
    hid::ReleaseRawInputReader();
    EXPECT_EQ(reader.releases, 1);
    EXPECT_EQ(hid::GetRawInputReader(), nullptr);
    hid::ReleaseRawInputReader();
    EXPECT_EQ(reader.releases, 1);
}
} // namespace
