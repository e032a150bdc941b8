#include "vorta/game/input/GameInput.h"
#include "vorta/system/base/ServiceStart.h"
#include "vorta/timetick/TimeTick.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace
{
namespace vg = vorta::game;
namespace hid = vorta::hid;
namespace result = vorta::result;
using vorta::RefPtr;

// A device whose buttons the test presses directly.
class FakeDevice final : public vg::Device
{
public:
    explicit FakeDevice(std::uint16_t count) : count(count), bits((count + 31) / 32 + 1, 0u) {}

    void Refresh() override { ++refreshes; }
    const std::uint16_t* GetButtonCountAddress() override { return &count; }
    const std::uint32_t* GetButtonBits() override { return bits.data(); }
    bool HasState() override { return hasState; }

    void Hold(std::uint32_t button, bool down)
    {
        if (down)
            bits[button / 32] |= 1u << (button % 32);
        else
            bits[button / 32] &= ~(1u << (button % 32));
    }
    void Resize(std::uint16_t newCount)
    {
        count = newCount;
        bits.resize((newCount + 31) / 32 + 1, 0u);
    }

    std::uint16_t count;
    std::vector<std::uint32_t> bits;
    bool hasState = true;
    int refreshes = 0;
};

RefPtr<FakeDevice> MakeDevice(std::uint16_t count)
{
    return RefPtr<FakeDevice>(new FakeDevice(count));
}

// One input update followed by a tracker update.
void Step(vg::ButtonTracker& tracker)
{
    vg::AdvanceInputUpdateCount();
    tracker.Update();
}

TEST(ButtonTracker, PressAndReleaseEdgesAreSeenOnlyAtUpdates)
{
    auto device = MakeDevice(40);
    vg::ButtonTracker tracker(device.Get());
    ASSERT_EQ(tracker.Allocate(), result::kOk);
    EXPECT_EQ(tracker.GetButtonCount(), 40u);

    device->Hold(3, true);
    device->Hold(35, true);
    Step(tracker);
    EXPECT_TRUE(tracker.IsPressed(3));
    EXPECT_TRUE(tracker.IsPressed(35)) << "second word";
    EXPECT_FALSE(tracker.IsReleased(3));

    Step(tracker);
    EXPECT_FALSE(tracker.IsPressed(3)) << "held, not pressed again";

    device->Hold(3, false);
    Step(tracker);
    EXPECT_TRUE(tracker.IsReleased(3));
    EXPECT_FALSE(tracker.IsReleased(35));
    EXPECT_EQ(tracker.GetHoldTime(3), 0.0f);

    // Pressed and let go between two updates: neither edge.
    device->Hold(7, true);
    device->Hold(7, false);
    Step(tracker);
    EXPECT_FALSE(tracker.IsPressed(7));
    EXPECT_FALSE(tracker.IsReleased(7));
}

TEST(ButtonTracker, HeldButtonRepeatsOnPressThenAfterDelayThenEveryInterval)
{
    auto device = MakeDevice(8);
    vg::ButtonTracker tracker(device.Get());
    ASSERT_EQ(tracker.Allocate(), result::kOk);
    device->Hold(1, true);

    std::vector<int> repeats;
    for (int update = 0; update < 80; ++update)
    {
        Step(tracker);
        if (tracker.IsRepeated(1))
            repeats.push_back(update);
    }
    // After 42 steps of 1/60 the single-precision timer holds 0.69999999, short of 0.7.
    EXPECT_EQ(repeats, (std::vector<int>{0, 43, 55, 67, 79}));
}

TEST(ButtonTracker, SecondUpdateInOneInputUpdateChangesNothing)
{
    auto device = MakeDevice(8);
    vg::ButtonTracker tracker(device.Get());
    ASSERT_EQ(tracker.Allocate(), result::kOk);
    device->Hold(2, true);
    Step(tracker);
    ASSERT_TRUE(tracker.IsPressed(2));
    const float held = tracker.GetHoldTime(2);
    const int refreshes = device->refreshes;

    tracker.Reset();
    EXPECT_FALSE(tracker.WasUpdated());
    tracker.Update();
    EXPECT_TRUE(tracker.WasUpdated());
    EXPECT_TRUE(tracker.IsPressed(2)) << "the edges of this update stay";
    EXPECT_EQ(tracker.GetHoldTime(2), held);
    EXPECT_EQ(device->refreshes, refreshes);
}

TEST(ButtonTracker, ResetAfterANewInputUpdateForgetsEverything)
{
    auto device = MakeDevice(8);
    vg::ButtonTracker tracker(device.Get());
    ASSERT_EQ(tracker.Allocate(), result::kOk);
    device->Hold(2, true);
    Step(tracker);
    vg::AdvanceInputUpdateCount();
    tracker.Reset();
    EXPECT_FALSE(tracker.IsPressed(2));
    EXPECT_EQ(tracker.GetHoldTime(2), 0.0f);
}

TEST(ButtonTracker, ChangedButtonCountGivesAFreshBufferWithEveryHeldButtonPressed)
{
    auto device = MakeDevice(8);
    vg::ButtonTracker tracker(device.Get());
    ASSERT_EQ(tracker.Allocate(), result::kOk);
    device->Hold(0, true);
    device->Hold(5, true);
    Step(tracker);
    Step(tracker);
    ASSERT_FALSE(tracker.IsPressed(0));

    device->Resize(70);
    device->Hold(66, true);
    Step(tracker);
    EXPECT_EQ(tracker.GetButtonCount(), 70u);
    EXPECT_TRUE(tracker.IsPressed(0));
    EXPECT_TRUE(tracker.IsPressed(5));
    EXPECT_TRUE(tracker.IsPressed(66));
    EXPECT_TRUE(tracker.IsRepeated(0)) << "the timers start again";
}

TEST(ButtonTracker, DeviceWithoutStateOrDisabledTrackerClearsOnce)
{
    auto device = MakeDevice(8);
    vg::ButtonTracker tracker(device.Get());
    ASSERT_EQ(tracker.Allocate(), result::kOk);
    device->Hold(4, true);
    Step(tracker);
    ASSERT_TRUE(tracker.HasState());

    device->hasState = false;
    Step(tracker);
    EXPECT_FALSE(tracker.HasState());
    EXPECT_FALSE(tracker.IsPressed(4));
    EXPECT_EQ(tracker.GetHoldTime(4), 0.0f);

    // Back again: the held button is a new press.
    device->hasState = true;
    Step(tracker);
    EXPECT_TRUE(tracker.IsPressed(4));

    tracker.SetDisabled(true);
    Step(tracker);
    EXPECT_FALSE(tracker.HasState());
    EXPECT_FALSE(tracker.IsPressed(4));
}

class Extra final : public vorta::I
{
public:
    explicit Extra(std::atomic<int>* gone) : m_gone(gone) {}
    ~Extra() override { m_gone->fetch_add(1); }

private:
    std::atomic<int>* m_gone;
};

TEST(ButtonTracker, HoldsItsDeviceAndExtraObjectForItsLifetime)
{
    auto device = MakeDevice(0);
    std::atomic<int> gone{0};
    {
        vg::ButtonTracker tracker(device.Get());
        EXPECT_EQ(device->RefCount(), 1) << "test holder and tracker";
        tracker.SetExtra(new Extra(&gone));
        ASSERT_EQ(tracker.Allocate(), result::kOk);
        Step(tracker); // no buttons: nothing to do, nothing to crash on
        EXPECT_EQ(tracker.GetButtonCount(), 0u);
    }
    EXPECT_EQ(device->RefCount(), 0);
    EXPECT_EQ(gone.load(), 1);
}

// ---- the game input manager and the input library ----

class FakeGameManager final : public vg::HidMan
{
public:
    vg::Pad* PadAt(const std::uint32_t* index) override
    {
        lastPadIndex = *index;
        return *index < 4 ? reinterpret_cast<vg::Pad*>(&pads[*index]) : nullptr;
    }
    vg::Device* DeviceAt(std::uint32_t index) override { return index == 0 ? keyboard.Get() : nullptr; }
    vg::Device* SharedKeyboard() override { return keyboard.Get(); }
    void StorePadMask(std::uint32_t mask) override { padMask = mask; }
    std::uint32_t LoadPadMask() override { return padMask; }

    int pads[4] = {};
    std::uint32_t lastPadIndex = 0;
    std::uint32_t padMask = 0;
    RefPtr<FakeDevice> keyboard = MakeDevice(104);
};

class FakeFrameworkManager final : public hid::HidMan
{
};

class FakeSource final : public hid::DeviceSource
{
};

class FakeModule final : public hid::DeviceModule
{
public:
    hid::DeviceSource* GetDeviceSource() override { return source.Get(); }
    RefPtr<FakeSource> source{new FakeSource};
};

struct LayerLog
{
    static inline int frameworkMade = 0;
    static inline int devicesStopped = 0;
    static inline vorta::Result initResult = result::kOk;
    static inline bool failAllocation = false;
};

hid::seam::InputLayer FakeLayer()
{
    hid::seam::InputLayer layer;
    layer.createManager = [](hid::DeviceSource*, RefPtr<hid::HidMan>* holder) -> vorta::Result
    {
        ++LayerLog::frameworkMade;
        *holder = RefPtr<hid::HidMan>(new FakeFrameworkManager);
        return result::kOk;
    };
    layer.allocateGameManager = []() -> vg::HidMan*
    { return LayerLog::failAllocation ? nullptr : new FakeGameManager; };
    layer.initializeGameManager = [](vg::HidMan*) -> vorta::Result
    {
        if (LayerLog::initResult != result::kOk)
            return LayerLog::initResult;
        RefPtr<hid::HidMan> framework;
        return hid::GetHidMan(&framework);
    };
    layer.stopDevices = [] { ++LayerLog::devicesStopped; };
    return layer;
}

class InputLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LayerLog::frameworkMade = 0;
        LayerLog::devicesStopped = 0;
        LayerLog::initResult = result::kOk;
        LayerLog::failAllocation = false;
        hid::seam::SetInputLayer(FakeLayer());
    }
    void TearDown() override { hid::seam::SetInputLayer({}); }
};

TEST_F(InputLibrary, StartNeedsExactlyOneModuleAndCanBeRetried)
{
    FakeModule a, b;
    EXPECT_EQ(hid::StartLibrary({}), result::kInputBadArgument);
    EXPECT_EQ(hid::StartLibrary({&a, &b}), result::kInputBadArgument);
    EXPECT_EQ(hid::StartLibrary({nullptr}), result::kInputBadArgument);
    EXPECT_EQ(hid::EndLibrary(), result::kNotStarted) << "failed starts leave nothing to end";

    ASSERT_EQ(hid::StartLibrary({&a}), result::kOk);
    EXPECT_NE(vorta::timetick::GetFactory(), nullptr) << "the timer library runs";
    EXPECT_EQ(hid::StartLibrary({&b}), result::kAlreadyStarted);

    RefPtr<hid::HidMan> first, second;
    EXPECT_EQ(hid::GetHidMan(nullptr), result::kInputBadArgument);
    ASSERT_EQ(hid::GetHidMan(&first), result::kOk);
    ASSERT_EQ(hid::GetHidMan(&second), result::kOk);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(LayerLog::frameworkMade, 1);
    first = nullptr;
    second = nullptr;

    EXPECT_EQ(hid::EndLibrary(), result::kOk);
    EXPECT_EQ(LayerLog::devicesStopped, 0);
    EXPECT_EQ(hid::EndLibrary(), result::kOk);
    EXPECT_EQ(LayerLog::devicesStopped, 1);
    RefPtr<hid::HidMan> none;
    EXPECT_EQ(hid::GetHidMan(&none), result::kInputNoDeviceModule) << "the module was forgotten";
    EXPECT_FALSE(none);
}

TEST_F(InputLibrary, GameManagerIsOneSharedObjectAndForwardsToIt)
{
    EXPECT_EQ(vg::HidMan::GetPadMask(), 0u) << "no game input manager";
    EXPECT_EQ(vg::HidMan::GetPad(0), nullptr);
    EXPECT_EQ(vg::HidMan::GetKeyboard(), nullptr);
    vg::HidMan::SetPadMask(5); // nothing to do it on

    FakeModule module;
    ASSERT_EQ(hid::StartLibrary({&module}), result::kOk);
    EXPECT_EQ(vg::CreateHidMan(nullptr), result::kGameNullHolder);
    RefPtr<vg::HidMan> manager, again;
    ASSERT_EQ(vg::CreateHidMan(&manager), result::kOk);
    ASSERT_EQ(vg::CreateHidMan(&again), result::kOk);
    EXPECT_EQ(manager.Get(), again.Get());
    EXPECT_EQ(manager->RefCount(), 1);

    auto* fake = static_cast<FakeGameManager*>(manager.Get());
    vg::HidMan::SetPadMask(0x0F);
    EXPECT_EQ(vg::HidMan::GetPadMask(), 0x0Fu);
    EXPECT_EQ(vg::HidMan::GetPad(2), reinterpret_cast<vg::Pad*>(&fake->pads[2]));
    EXPECT_EQ(fake->lastPadIndex, 2u);
    EXPECT_EQ(vg::HidMan::GetPad(9), nullptr);
    EXPECT_EQ(vg::HidMan::GetDevice(0), fake->keyboard.Get());
    EXPECT_EQ(vg::HidMan::GetKeyboard(), fake->keyboard.Get());

    manager = nullptr;
    again = nullptr;
    EXPECT_EQ(vg::HidMan::GetPadMask(), 0u) << "the last holder took the manager away";
    EXPECT_EQ(hid::EndLibrary(), result::kOk);
}

TEST_F(InputLibrary, GameManagerFailuresLeaveNoManager)
{
    FakeModule module;
    RefPtr<vg::HidMan> manager;

    // Without a registered module the framework manager cannot be had.
    EXPECT_EQ(vg::CreateHidMan(&manager), result::kInputNoDeviceModule);
    EXPECT_FALSE(manager);

    ASSERT_EQ(hid::StartLibrary({&module}), result::kOk);
    LayerLog::failAllocation = true;
    EXPECT_EQ(vg::CreateHidMan(&manager), result::kGameOutOfMemory);
    LayerLog::failAllocation = false;
    LayerLog::initResult = result::kInputOutOfMemory;
    EXPECT_EQ(vg::CreateHidMan(&manager), result::kInputOutOfMemory);
    EXPECT_FALSE(manager);
    EXPECT_EQ(vg::HidMan::GetKeyboard(), nullptr);
    EXPECT_EQ(hid::EndLibrary(), result::kOk);

    // No input layer at all.
    hid::seam::SetInputLayer({});
    EXPECT_EQ(vg::CreateHidMan(&manager), result::kInputNoDeviceModule);
}
} // namespace
