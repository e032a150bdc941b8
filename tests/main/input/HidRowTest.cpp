// The "hid" row booted headless: the game input manager it makes, the per-tick step over it, and
// pads that come and go while the game runs. The keyboard drives the first pad slot by default, so
// slot 0 answers while a keyboard is listed; a pad of its own shows in slot 0 only through its
// buttons, and a second pad gets slot 1 to itself.
#include "main/input/InputTick.h"
#include "main/spine/Rows.h"
#include "vorta/game/input/manager/GameHidMan.h"

#include "platform/Input.h"
#include "platform/input/SdlVirtualPad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace
{
constexpr std::uint16_t kXboxVendor = 0x045E;
constexpr std::uint16_t kXboxProduct = 0x028E;
constexpr std::uint32_t kOtherSlots[] = {1, 2, 3, 31, 0xFFFFFFFFu};

class HidRowTest : public ::testing::Test
{
public:
    // The platform row keeps the input layer up around the "hid" row, so a pad can be plugged in
    // before the row boots and outlive its end.
    void SetUp() override
    {
        svtest::UseHeadlessSdl();
        ASSERT_TRUE(platform::input::Initialize());
        svtest::FlushSdlEvents();
    }
    void TearDown() override
    {
        // The row must be down again whatever the test did, so the next test boots afresh.
        main::rows::HidShutdown();
        EXPECT_EQ(main::rows::GetGameInputManager(), nullptr);
        platform::input::Shutdown();
    }

    static void Tick(int count)
    {
        for (int i = 0; i < count; ++i)
            input::TickInputManager(true);
    }

    static void ExpectNoPadsFrom(std::uint32_t first)
    {
        if (first == 0)
        {
            EXPECT_FALSE(input::PadExists(0));
            EXPECT_FALSE(input::IsPadConnected(0));
        }
        for (const std::uint32_t slot : kOtherSlots)
        {
            EXPECT_FALSE(input::PadExists(slot)) << slot;
            EXPECT_FALSE(input::IsPadConnected(slot)) << slot;
        }
    }

    // The device layer's updater thread notices pads coming and going on its own schedule, so the
    // game ticks until it has (a generous bound; a pass takes a few milliseconds).
    template <typename Condition> static bool TickUntil(Condition condition)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < limit)
        {
            input::TickInputManager(true);
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Pads "attached before boot" are those the platform layer already serves in its first slots.
    static bool PlatformServes(std::uint32_t pads)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < limit)
        {
            platform::input::RefreshPads();
            std::uint32_t served = 0;
            for (std::uint32_t i = 0; i < pads; ++i)
            {
                platform::input::XInputGamepad gamepad;
                if (platform::input::GetXInputState(i, gamepad) == platform::input::kXInputSuccess)
                    ++served;
            }
            if (served == pads)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    static bool KeyboardListed()
    {
        vorta::game::impl::HidMan* manager = main::rows::GetGameInputManager();
        return manager != nullptr && manager->GetCounts().keyboards > 0;
    }

    // Any button of slot 0 held this tick.
    static bool AnyDownInFirstSlot()
    {
        vorta::game::impl::HidMan* manager = main::rows::GetGameInputManager();
        vorta::game::Pad* pad = manager != nullptr ? manager->GetPad(0) : nullptr;
        if (pad == nullptr)
            return false;
        for (std::uint32_t b = 0; b < pad->GetButtonCount(); ++b)
            if (pad->IsDown(b))
                return true;
        return false;
    }
};

TEST_F(HidRowTest, AnswersWithoutAManagerOrADevice)
{
    // Before the boot the tick and the queries have nothing to read.
    ASSERT_EQ(main::rows::GetGameInputManager(), nullptr);
    Tick(2);
    ExpectNoPadsFrom(0);

    main::rows::HidBoot();
    ASSERT_NE(main::rows::GetGameInputManager(), nullptr);
    Tick(4);
    // Only the keyboard's slot may answer; no pad slot does.
    EXPECT_EQ(input::PadExists(0), KeyboardListed());
    EXPECT_EQ(input::IsPadConnected(0), KeyboardListed());
    EXPECT_FALSE(AnyDownInFirstSlot());
    ExpectNoPadsFrom(1);
    main::rows::HidShutdown();

    // After the end, the same as before the boot: no manager and no stale pad.
    EXPECT_EQ(main::rows::GetGameInputManager(), nullptr);
    Tick(2);
    ExpectNoPadsFrom(0);
}

TEST_F(HidRowTest, PadsAttachedBeforeBootThenRemovedMidGame)
{
    svtest::VirtualPad first(kXboxVendor, kXboxProduct);
    svtest::VirtualPad second(kXboxVendor, kXboxProduct);
    ASSERT_TRUE(first.IsAttached());
    ASSERT_TRUE(second.IsAttached());
    ASSERT_TRUE(PlatformServes(2));
    main::rows::HidBoot();
    ASSERT_NE(main::rows::GetGameInputManager(), nullptr);
    ASSERT_TRUE(TickUntil([] { return input::IsPadConnected(1); }));
    EXPECT_TRUE(input::PadExists(0));
    EXPECT_TRUE(input::IsPadConnected(0));
    EXPECT_TRUE(input::PadExists(1));
    EXPECT_FALSE(input::PadExists(2));

    // The pad in slot 0 reaches it through its buttons.
    first.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    second.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(TickUntil(AnyDownInFirstSlot));

    // Both go mid-game with their buttons still held.
    second.Detach();
    first.Detach();
    EXPECT_TRUE(TickUntil([] { return !input::PadExists(1) && !AnyDownInFirstSlot(); }));
    EXPECT_FALSE(input::IsPadConnected(1));
    EXPECT_FALSE(input::PadExists(1));
    EXPECT_FALSE(AnyDownInFirstSlot());
    // More ticks over the emptied slots must not reach anything the removal freed.
    Tick(4);
    ExpectNoPadsFrom(1);
    // The keyboard still feeds slot 0, so its player keeps the slot with the pads gone.
    EXPECT_EQ(input::PadExists(0), KeyboardListed());
    EXPECT_EQ(input::IsPadConnected(0), KeyboardListed());
}

// Plugs two pads in, holds a button on both, and takes them out again; false at the first step
// the game did not see.
bool PlugCycle(std::string& failure)
{
    svtest::VirtualPad first(kXboxVendor, kXboxProduct);
    svtest::VirtualPad second(kXboxVendor, kXboxProduct);
    if (!first.IsAttached() || !second.IsAttached())
        return (failure = "virtual pads not attached"), false;
    // Which of the two takes slot 0 depends on the order the device layer notices them.
    first.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    second.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    if (!HidRowTest::TickUntil([] { return input::IsPadConnected(1); }))
        return (failure = "second pad never reached slot 1"), false;
    if (!HidRowTest::TickUntil(HidRowTest::AnyDownInFirstSlot))
        return (failure = "held button never reached slot 0"), false;
    second.Detach();
    first.Detach();
    if (!HidRowTest::TickUntil([] { return !input::PadExists(1) && !HidRowTest::AnyDownInFirstSlot(); }))
        return (failure = "removed pads still answer"), false;
    if (input::IsPadConnected(1))
        return (failure = "slot 1 still connected"), false;
    return true;
}

// The platform may begin serving a pad plugged in during play only after the device layer has
// noticed it arrive; the pad must still be taken up, every time.
TEST_F(HidRowTest, PadsHotPluggedAfterBootAreTakenUpEveryTime)
{
    main::rows::HidBoot();
    ASSERT_NE(main::rows::GetGameInputManager(), nullptr);
    for (int round = 0; round < 3; ++round)
    {
        std::string failure;
        EXPECT_TRUE(PlugCycle(failure)) << "round " << round << ": " << failure;
    }
}

TEST_F(HidRowTest, ShutdownWithPadsStillAttached)
{
    svtest::VirtualPad first(kXboxVendor, kXboxProduct);
    svtest::VirtualPad second(kXboxVendor, kXboxProduct);
    ASSERT_TRUE(PlatformServes(2));
    main::rows::HidBoot();
    EXPECT_TRUE(TickUntil([] { return input::IsPadConnected(1); }));
    // The row ends while the pads are plugged in; they go after it.
    main::rows::HidShutdown();
    EXPECT_EQ(main::rows::GetGameInputManager(), nullptr);
    Tick(2);
    ExpectNoPadsFrom(0);
}
} // namespace
