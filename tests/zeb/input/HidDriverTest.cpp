#include "zeb/input/HidDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace hid = zeb::hid;
using zeb::PadListener;
using zeb::ScriptValue;

namespace
{
using Args = std::vector<ScriptValue>;

class HidDriverTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { zeb::TimeCounter::Initialize(); }
    void SetUp() override
    {
        zeb::HidListeners::Reset();
        hid::RawInputSettings settings;
        settings.padCount = 2;
        ASSERT_TRUE(zeb::CreatePadListeners(settings));
        pad = zeb::HidDefaultListeners<PadListener>::Get().GetDefault(0);
        ASSERT_TRUE(zeb::NamePadListener("p1", pad));
        ASSERT_TRUE(zeb::CreateHidDriver());
        driver = zeb::GetHidDriver();
        ASSERT_NE(driver, nullptr);
    }
    void TearDown() override
    {
        zeb::DestroyHidDriver();
        zeb::DestroyPadListeners();
        zeb::HidListeners::Reset();
    }

    static void Call(const char* function, Args args)
    {
        EXPECT_TRUE(zeb::CallHidDriverLibrary(function, args)) << function;
    }
    static void Pad(const char* function) { Call(function, {ScriptValue::Of("pad"), ScriptValue::Of("p1")}); }
    static void Press(const char* buttons, double hold)
    {
        Call("Input", {ScriptValue::Of("pad"), ScriptValue::Of("p1"), ScriptValue::Of("buttons"),
                       ScriptValue::Of(buttons), ScriptValue::Of(hold)});
    }
    static void Unpress(const char* buttons)
    {
        Call("Input", {ScriptValue::Of("pad"), ScriptValue::Of("p1"), ScriptValue::Of("rbuttons"),
                       ScriptValue::Of(buttons)});
    }
    static void Frames(double n)
    {
        Call("Frame", {ScriptValue::Of("pad"), ScriptValue::Of("p1"), ScriptValue::Of(n)});
    }

    // One engine frame: the driver, then the listener.
    std::uint32_t Step()
    {
        driver->RunFrame();
        pad->Update();
        return pad->GetButtons() & 0xFFFF;
    }

    // Takes the pad over; on return the override is in place.
    void TakeOver()
    {
        Pad("Override");
        Step();
        ASSERT_TRUE(pad->IsOverridden());
    }

    PadListener* pad = nullptr;
    zeb::impl::HidDriver* driver = nullptr;
};

TEST_F(HidDriverTest, ButtonNames)
{
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"A,START", 0x102}, {"LT,RB,L3", 0x490}, {"U,D,L,R", 0xF000}, {"a", 0}, {"A, B", 0x2}, {"", 0},
        {"X,,Y", 0x9},      {"SELECT", 0x200},   {"R3,R2,R1", 0x8A0}};
    for (const auto& [text, bits] : cases)
        EXPECT_EQ(zeb::ParseHidDriverButtons(text), bits) << text;
}

TEST_F(HidDriverTest, PressHoldsForItsLength)
{
    TakeOver();
    const std::uint32_t f = driver->GetFrame();
    Press("A,START", 1);
    EXPECT_EQ(Step(), 0x102u); // f + 1
    EXPECT_EQ(driver->GetFrame(), f + 1);
    EXPECT_NE(pad->GetPressed() & 0x2, 0u);
    EXPECT_EQ(Step(), 0u); // f + 2
    EXPECT_EQ(pad->GetReleased() & 0x102, 0x102u);

    Press("B", 3);
    EXPECT_EQ(Step(), 0x4u);
    EXPECT_EQ(Step(), 0x4u);
    EXPECT_EQ(pad->GetPressed(), 0u); // one press, however long the hold
    EXPECT_EQ(Step(), 0x4u);
    EXPECT_EQ(Step(), 0u);

    // A hold in the past: the release is missed and the button stays down until let go.
    Press("X", -2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Step(), 0x1u);
    Unpress("X,bogus");
    EXPECT_EQ(Step(), 0u);

    // A list naming no known button lets go of everything.
    Press("Y,L1", 100);
    EXPECT_EQ(Step(), 0x48u);
    Press("nothing", 1);
    EXPECT_EQ(Step(), 0u);
}

TEST_F(HidDriverTest, TriggersSticksAndClear)
{
    TakeOver();
    Press("L2,R2", 2);
    EXPECT_EQ(Step(), 0x30u);
    EXPECT_EQ(pad->GetAnalog(hid::kLeftTrigger), 0x7FFF);
    EXPECT_EQ(pad->GetAnalog(hid::kRightTrigger), 0x7FFF);
    Unpress("R2");
    EXPECT_EQ(Step(), 0x10u);
    EXPECT_EQ(pad->GetAnalog(hid::kRightTrigger), 0);
    EXPECT_EQ(Step(), 0u); // the hold ends
    EXPECT_EQ(pad->GetAnalog(hid::kLeftTrigger), 0);

    auto Analog = [](const char* kind, std::vector<double> values)
    {
        Args args = {ScriptValue::Of("pad"), ScriptValue::Of("p1"), ScriptValue::Of(kind)};
        for (double v : values)
            args.push_back(ScriptValue::Of(v));
        Call("Input", args);
    };
    Analog("leftstick", {2.0, 0.0});                  // magnitude clamped to 1
    Analog("rightstick", {0.5, std::acos(-1.0) / 2}); // straight up is negative y
    Analog("lefttrigger", {0.5});
    Analog("righttrigger", {-1.0});
    Step();
    EXPECT_EQ(pad->GetAnalog(hid::kLeftStickX), 32767);
    EXPECT_EQ(pad->GetAnalog(hid::kLeftStickY), 0);
    EXPECT_EQ(pad->GetAnalog(hid::kRightStickX), 0);
    EXPECT_EQ(pad->GetAnalog(hid::kRightStickY), -16383);
    EXPECT_EQ(pad->GetAnalog(hid::kLeftTrigger), 16383);
    EXPECT_EQ(pad->GetButtons() & 0x30, 0x10u);

    Pad("Clear");
    EXPECT_EQ(Step(), 0u);
    EXPECT_EQ(pad->GetAnalog(hid::kLeftStickX), 0);
}

TEST_F(HidDriverTest, FrameDelays)
{
    TakeOver();
    Frames(0);
    Press("A", 1);
    EXPECT_EQ(Step(), 0x2u); // no delay
    Step();

    Frames(3);
    Press("B", 1);
    EXPECT_EQ(Step(), 0u);
    EXPECT_EQ(Step(), 0u);
    EXPECT_EQ(Step(), 0u);
    EXPECT_EQ(Step(), 0x4u);
    EXPECT_EQ(Step(), 0u);

    // Moved into the past: dropped.
    Frames(-5);
    Press("Y", 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Step(), 0u);
    EXPECT_EQ(driver->FindUnit("p1")->operations.size(), 0u);
}

TEST_F(HidDriverTest, SleepHoldsLaterOperations)
{
    TakeOver();
    const auto called = std::chrono::steady_clock::now();
    Call("Sleep", {ScriptValue::Of("pad"), ScriptValue::Of("p1"), ScriptValue::Of(0.05)});
    Press("A", 1);
    std::uint32_t buttons = 0;
    int frames = 0;
    for (; frames < 2000 && buttons == 0; ++frames)
    {
        buttons = Step();
        if (buttons == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(buttons, 0x2u);
    EXPECT_GE(std::chrono::steady_clock::now() - called, std::chrono::milliseconds(50));
    EXPECT_GT(frames, 1);
    EXPECT_EQ(Step(), 0u); // the press still lasts its one frame
}

TEST_F(HidDriverTest, ReleaseAndImmediateRelease)
{
    TakeOver();
    Press("A", 50);
    Step();
    Pad("Release");
    Step();
    EXPECT_FALSE(pad->IsOverridden());

    // The unit outlives the release: a new override is accepted.
    TakeOver();
    Frames(10);
    Press("B", 1);
    Pad("IRelease");
    Press("X", 1); // queued behind it in the same frame: discarded too
    Step();
    EXPECT_FALSE(pad->IsOverridden());
    EXPECT_EQ(driver->FindUnit("p1")->operations.size(), 0u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Step(), 0u);
}

TEST_F(HidDriverTest, CallsThatDoNotFitQueueNothing)
{
    // Before the first override: dropped when moved out of the queue.
    Press("A", 1);
    Step();
    EXPECT_EQ(driver->FindUnit("p1"), nullptr);

    TakeOver();
    const Args bad[] = {
        {ScriptValue::Of("mouse"), ScriptValue::Of("p1"), ScriptValue::Of("buttons"), ScriptValue::Of("A")},
        {ScriptValue::Of("pad"), ScriptValue::Of("p1"), ScriptValue::Of("buttons")},
        {ScriptValue::Of("pad"), ScriptValue::Of("p1"), ScriptValue::Of("wheel"), ScriptValue::Of("A")},
        {ScriptValue::Of("pad"), ScriptValue::Of("p1"), ScriptValue::Of("leftstick"), ScriptValue::Of(1.0)},
        {ScriptValue::Of("pad"), ScriptValue::Of("p1"), ScriptValue::Of("buttons"), ScriptValue::Of("A"),
         ScriptValue::Of(1.0), ScriptValue::Of(2.0)},
        {ScriptValue::Of("pad"), ScriptValue::Of("p1"), ScriptValue::Of("lefttrigger"), ScriptValue::Of("x")},
        {ScriptValue::Of("pad"), ScriptValue::Of("p1"), ScriptValue::Of("buttons"), ScriptValue::Of(NAN)},
    };
    for (const Args& args : bad)
        Call("Input", args);
    Call("Sleep", {ScriptValue::Of("pad"), ScriptValue::Of("p1"), ScriptValue::Of(0.0)});
    Call("Sleep", {ScriptValue::Of("pad"), ScriptValue::Of("p1"), ScriptValue::Of(-1.0)});
    Call("Frame", {ScriptValue::Of("pad"), ScriptValue::Of("p1")});
    Call("SetPadSensibility", {ScriptValue::Of("stick"), ScriptValue::Of(1.0)});
    EXPECT_FALSE(zeb::CallHidDriverLibrary("Shake", {ScriptValue::Of("pad"), ScriptValue::Of("p1")}));
    EXPECT_EQ(Step(), 0u);
    EXPECT_EQ(driver->FindUnit("p1")->operations.size(), 0u);

    // A name without a listener: its operations are dropped.
    Call("Override", {ScriptValue::Of("pad"), ScriptValue::Of("ghost")});
    Call("Input", {ScriptValue::Of("pad"), ScriptValue::Of("ghost"), ScriptValue::Of("buttons"),
                   ScriptValue::Of("A")});
    Step();
    Step();
    ASSERT_NE(driver->FindUnit("ghost"), nullptr);
    EXPECT_EQ(driver->FindUnit("ghost")->operations.size(), 0u);
}

TEST_F(HidDriverTest, ScriptPlaysTheSameEveryRun)
{
    auto Play = [this]
    {
        TakeOver();
        Press("A,START", 3);
        Frames(2);
        Press("B", 2);
        Call("Input", {ScriptValue::Of("pad"), ScriptValue::Of("p1"), ScriptValue::Of("leftstick"),
                       ScriptValue::Of(0.7), ScriptValue::Of(1.0)});
        Frames(1);
        Unpress("START");
        Pad("Release");
        std::vector<std::pair<std::uint32_t, std::int16_t>> frames;
        for (int i = 0; i < 10; ++i)
        {
            const std::uint32_t buttons = Step();
            frames.emplace_back(buttons, pad->GetAnalog(hid::kLeftStickX));
        }
        return frames;
    };
    const auto first = Play();
    const auto second = Play();
    EXPECT_EQ(first, second);
    // Frame(2) puts B and the stick two frames on, while A and START are still held; Frame(1) puts the
    // hand-back on the frame A and START end, so B is never seen alone.
    const std::vector<std::pair<std::uint32_t, std::int16_t>> expected = {
        {0x102, 0}, {0x102, 0}, {0x106, 12392}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    EXPECT_EQ(first, expected);
}

TEST_F(HidDriverTest, ListenerRemovedMidScript)
{
    TakeOver();
    Press("A", 5);
    Step();
    // The listener goes away while its operations are queued: they are dropped, nothing dangles.
    zeb::HidDefaultListeners<PadListener>::Get().Destroy(pad);
    EXPECT_EQ(zeb::FindPadListener("p1"), nullptr);
    for (int i = 0; i < 8; ++i)
        driver->RunFrame();
    EXPECT_EQ(driver->FindUnit("p1")->operations.size(), 0u);
    pad = nullptr;
}

TEST_F(HidDriverTest, TasksFromManyThreads)
{
    TakeOver();
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            []
            {
                for (int n = 0; n < kEach; ++n)
                    Frames(0);
            });
    }
    for (int frame = 0; frame < 50; ++frame)
        driver->RunFrame();
    for (std::thread& thread : threads)
        thread.join();
    driver->RunFrame();
    driver->RunFrame();
    EXPECT_EQ(driver->FindUnit("p1")->operations.size(), 0u);
}
} // namespace
