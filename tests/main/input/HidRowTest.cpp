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
#include <thread>

namespace
{
constexpr std::uint16_t kXboxVendor = 0x045E;
constexpr std::uint16_t kXboxProduct = 0x028E;
constexpr std::uint32_t kOtherSlots[] = {1, 2, 3, 31, 0xFFFFFFFFu};

class HidRowTest : public ::testing::Test
{
protected:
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
    main::rows::HidBoot();
    ASSERT_NE(main::rows::GetGameInputManager(), nullptr);
    ASSERT_TRUE(TickUntil([] { return input::IsPadConnected(1); }));
    EXPECT_TRUE(input::PadExists(0));
    EXPECT_TRUE(input::IsPadConnected(0));
    EXPECT_TRUE(input::PadExists(1));
    EXPECT_FALSE(input::PadExists(2));

    // The first pad reaches slot 0 through its buttons.
    first.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(TickUntil(AnyDownInFirstSlot));

    // Both go mid-game, the first with its button still held.
    second.Detach();
    first.Detach();
    EXPECT_TRUE(TickUntil([] { return !input::PadExists(1) && !AnyDownInFirstSlot(); }));
    EXPECT_FALSE(input::IsPadConnected(1));
    EXPECT_FALSE(input::PadExists(1));
    EXPECT_FALSE(AnyDownInFirstSlot());
    // More ticks over the emptied slots must not reach anything the removal freed.
    Tick(4);
    ExpectNoPadsFrom(1);
}

TEST_F(HidRowTest, PadsHotPluggedAfterBootComeBackAfterRemoval)
{
    main::rows::HidBoot();
    ASSERT_NE(main::rows::GetGameInputManager(), nullptr);
    Tick(2);
    ExpectNoPadsFrom(1);
    for (int round = 0; round < 2; ++round)
    {
        svtest::VirtualPad first(kXboxVendor, kXboxProduct);
        svtest::VirtualPad second(kXboxVendor, kXboxProduct);
        ASSERT_TRUE(first.IsAttached());
        ASSERT_TRUE(second.IsAttached());
        first.SetButton(SDL_CONTROLLER_BUTTON_B, true);
        EXPECT_TRUE(TickUntil([] { return input::IsPadConnected(1) && AnyDownInFirstSlot(); })) << round;
        second.Detach();
        first.Detach();
        EXPECT_TRUE(TickUntil([] { return !input::PadExists(1) && !AnyDownInFirstSlot(); })) << round;
        EXPECT_FALSE(input::IsPadConnected(1)) << round;
    }
}

TEST_F(HidRowTest, ShutdownWithPadsStillAttached)
{
    svtest::VirtualPad first(kXboxVendor, kXboxProduct);
    svtest::VirtualPad second(kXboxVendor, kXboxProduct);
    main::rows::HidBoot();
    EXPECT_TRUE(TickUntil([] { return input::IsPadConnected(1); }));
    // The row ends while the pads are plugged in; they go after it.
    main::rows::HidShutdown();
    EXPECT_EQ(main::rows::GetGameInputManager(), nullptr);
    Tick(2);
    ExpectNoPadsFrom(0);
}
} // namespace
