#include "zeb/kernel/input/PadSet.h"
#include "zeb/kernel/input/HidThread.h"
#include "zeb/kernel/input/InputDevices.h"
#include "zeb/kernel/input/PadDeviceList.h"

#include "platform/input/SdlVirtualPad.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace hid = zeb::hid;
using svtest::VirtualPad;

namespace
{
class PadSetTest : public ::testing::Test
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
        // The test's own start lets virtual pads exist before and after the device layer's.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override
    {
        hid::DestroyPads();
        hid::EndDirectInput();
        EXPECT_EQ(hid::GetPadDeviceCount(), 0u);
        svtest::FlushSdlEvents();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    static hid::PadState Latest(std::uint32_t index, std::uint32_t* count = nullptr)
    {
        hid::PadState state;
        EXPECT_TRUE(zeb::HidListeners::GetLatest(index, state, count));
        return state;
    }
};

TEST_F(PadSetTest, PadCountIsKeptBetweenOneAndSixteen)
{
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 1}, {1, 1}, {3, 3}, {16, 16}, {20, 16}};
    for (const auto& [asked, made] : cases)
    {
        EXPECT_EQ(hid::CreatePads(asked), made) << asked;
        ASSERT_EQ(hid::GetPadCount(), made);
        for (std::uint32_t i = 0; i < made; ++i)
        {
            ASSERT_NE(hid::GetPad(i), nullptr);
            EXPECT_EQ(hid::GetPad(i)->GetIndex(), i);
            EXPECT_EQ(hid::GetPad(i)->GetKind(), hid::DeviceKind::Pad);
            EXPECT_TRUE(hid::GetPad(i)->UsesXInput()); // no devices collected
            EXPECT_FALSE(hid::GetPad(i)->IsConnected());
        }
        EXPECT_EQ(hid::GetPad(made), nullptr);
    }
    hid::DestroyPads();
    EXPECT_EQ(hid::GetPadCount(), 0u);
    EXPECT_EQ(hid::GetPad(0), nullptr);
    hid::UpdatePads(); // no pads: nothing to do
}

TEST_F(PadSetTest, NoControllersMeansDisconnectedPads)
{
    hid::OpenDirectInput(nullptr, nullptr);
    ASSERT_TRUE(hid::IsDirectInputStarted());
    EXPECT_EQ(hid::GetPadDeviceCount(), 0u);
    ASSERT_EQ(hid::CreatePads(4), 4u);
    hid::UpdatePads();
    EXPECT_EQ(zeb::HidListeners::GetConnectedMask(), 0u);
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        std::uint32_t count = 99;
        Latest(i, &count);
        EXPECT_EQ(count, 0u) << i; // nothing changed, nothing handed over
        EXPECT_FALSE(hid::GetPad(i)->IsConnected());
    }
}

TEST_F(PadSetTest, VirtualControllersReachTheListenersAndLeaveCleanly)
{
    auto xbox = std::make_unique<VirtualPad>(0x045E, 0x028E, "xbox");
    auto other = std::make_unique<VirtualPad>(0x054C, 0x05C4, "other");
    ASSERT_TRUE(xbox->IsAttached());
    ASSERT_TRUE(other->IsAttached());

    hid::OpenDirectInput(nullptr, nullptr);
    ASSERT_EQ(hid::GetPadDeviceCount(), 2u);
    ASSERT_EQ(hid::CreatePads(4), 4u);
    hid::impl::Pad* pad0 = hid::GetPad(0);
    hid::impl::Pad* pad1 = hid::GetPad(1);
    EXPECT_EQ(pad0->GetVendorId(), 0x045E);
    EXPECT_EQ(pad0->GetProductId(), 0x028E);
    EXPECT_TRUE(pad0->UsesXInput()); // Microsoft's own pads read through XInput
    EXPECT_EQ(pad1->GetVendorId(), 0x054C);
    EXPECT_FALSE(pad1->UsesXInput());
    EXPECT_EQ(hid::GetPad(2)->GetDirectInputDevice(), nullptr);

    xbox->SetButton(SDL_CONTROLLER_BUTTON_A, true);
    xbox->SetButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    xbox->SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    xbox->SetAxis(SDL_CONTROLLER_AXIS_RIGHTY, -32768); // right stick up
    xbox->SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    other->SetButton(0, true);
    other->SetAxis(0, -32768);
    other->SetHat(SDL_HAT_UP);
    hid::UpdatePads();

    EXPECT_EQ(zeb::HidListeners::GetConnectedMask(), 0x3u);
    std::uint32_t count = 0;
    hid::PadState s = Latest(0, &count);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(s.buttons, (1u << 1) | hid::kButtonLeft | hid::kButtonRightTrigger);
    EXPECT_EQ(s.pressures[1], 128);
    EXPECT_EQ(s.analog[hid::kLeftStickX], 32767);
    EXPECT_EQ(s.analog[hid::kLeftStickY], 0);
    EXPECT_EQ(s.analog[hid::kRightStickY], -32767);
    EXPECT_EQ(s.analog[hid::kRightTrigger], 32767);
    EXPECT_EQ(s.analog[hid::kLeftTrigger], 0);
    EXPECT_NE(s.readTime, 0u);

    s = Latest(1, &count);
    EXPECT_EQ(count, 1u);
    // Sony's button table puts its button 0 at engine button 3.
    EXPECT_EQ(s.buttons, (1u << 3) | hid::kButtonUp);
    EXPECT_EQ(s.analog[hid::kLeftStickX], -32768);

    // Values move with the controller from frame to frame.
    xbox->SetButton(SDL_CONTROLLER_BUTTON_A, false);
    hid::UpdatePads();
    s = Latest(0, &count);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(s.buttons & (1u << 1), 0u);

    // Pulled out: the pads read disconnected with nothing left of their last state.
    xbox->Detach();
    other->Detach();
    hid::UpdatePads();
    EXPECT_EQ(zeb::HidListeners::GetConnectedMask(), 0u);
    for (hid::impl::Pad* pad : {pad0, pad1})
    {
        EXPECT_FALSE(pad->IsConnected());
        EXPECT_FALSE(pad->IsChanged());
        EXPECT_EQ(pad->GetState().buttons, 0u);
        EXPECT_EQ(pad->GetState().analog[hid::kLeftStickX], 0);
    }

    // An Xbox pad plugged in later is found through its slot by the next frame.
    xbox = std::make_unique<VirtualPad>(0x045E, 0x02EA, "xbox again");
    xbox->SetButton(SDL_CONTROLLER_BUTTON_START, true);
    hid::UpdatePads();
    EXPECT_EQ(zeb::HidListeners::GetConnectedMask(), 0x1u);
    EXPECT_EQ(Latest(0).buttons, 1u << 8);
    EXPECT_FALSE(pad1->IsConnected()); // the other vendor's pad was collected at start only
}

TEST_F(PadSetTest, TheDeviceListHoldsThirtyTwoControllers)
{
    std::vector<std::unique_ptr<VirtualPad>> pads;
    for (int i = 0; i < 34; ++i)
    {
        pads.push_back(std::make_unique<VirtualPad>(0x054C, static_cast<std::uint16_t>(i)));
        ASSERT_TRUE(pads.back()->IsAttached()) << i;
    }
    hid::OpenDirectInput(nullptr, nullptr);
    EXPECT_EQ(hid::GetPadDeviceCount(), hid::kPadDeviceListSize);
    for (std::uint32_t i = 0; i < hid::kPadDeviceListSize; ++i)
        EXPECT_NE(hid::GetPadDevice(i), nullptr) << i;
    // A second start gives the first one's devices back before collecting again.
    hid::OpenDirectInput(nullptr, nullptr);
    EXPECT_EQ(hid::GetPadDeviceCount(), hid::kPadDeviceListSize);
    hid::EndDirectInput();
    EXPECT_EQ(hid::GetPadDeviceCount(), 0u);
    EXPECT_EQ(hid::GetPadDevice(0), nullptr);
    EXPECT_FALSE(hid::IsDirectInputStarted());
}

TEST_F(PadSetTest, DeviceCreationChecksFormatAndCooperativeLevel)
{
    VirtualPad pad(0x054C, 0x05C4);
    EXPECT_EQ(hid::CreateDirectInputDevice(pad.Instance(), 9, hid::DataFormat::Joystick),
              nullptr); // not started
    hid::OpenDirectInput(nullptr, nullptr);
    const std::uint32_t bad[] = {0, 1, 8, 3 | 8, 1 | 4 | 8, 0x10 | 9};
    for (std::uint32_t flags : bad)
        EXPECT_EQ(hid::CreateDirectInputDevice(pad.Instance(), flags, hid::DataFormat::Joystick), nullptr)
            << flags;
    EXPECT_EQ(hid::CreateDirectInputDevice(pad.Instance(), 6, hid::DataFormat::Mouse), nullptr);
    for (std::uint32_t flags : {5u, 6u, 9u, 10u})
    {
        platform::input::PadDevice* device =
            hid::CreateDirectInputDevice(pad.Instance(), flags, hid::DataFormat::Joystick);
        EXPECT_NE(device, nullptr) << flags;
        platform::input::ClosePadDevice(device);
    }
}

TEST_F(PadSetTest, ListenersIgnoreIndicesBeyondTheirCount)
{
    hid::PadState state;
    state.buttons = 7;
    zeb::HidListeners::Publish(zeb::HidListeners::kListenerCount, state, true, true);
    zeb::HidListeners::Publish(40, state, true, true);
    EXPECT_EQ(zeb::HidListeners::GetConnectedMask(), 0u);
    EXPECT_FALSE(zeb::HidListeners::GetLatest(zeb::HidListeners::kListenerCount, state));

    zeb::HidListeners::Publish(5, state, false, true);
    EXPECT_EQ(zeb::HidListeners::GetConnectedMask(), 1u << 5);
    std::uint32_t count = 0;
    EXPECT_EQ(Latest(5, &count).buttons, 0u); // not changed: the state is not handed over
    EXPECT_EQ(count, 0u);
}

class CountingReader : public hid::RawInputReader
{
public:
    void Update() override { updates.fetch_add(1); }
    void Release() override {}
    std::atomic<int> updates{0};
};

template <class Predicate> bool WaitFor(Predicate done)
{
    for (int i = 0; i < 3000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

TEST_F(PadSetTest, TheRawInputThreadUpdatesPadsAndTheReader)
{
    VirtualPad xbox(0x045E, 0x028E);
    xbox.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    hid::OpenDirectInput(nullptr, nullptr);
    ASSERT_EQ(hid::CreatePads(2), 2u);
    CountingReader reader;
    hid::SetRawInputReader(&reader);
    {
        hid::HidThread thread(hid::kHidPadsCreated | hid::kHidKeyboard);
        ASSERT_NE(thread.GetInfo(), nullptr);
        EXPECT_EQ(thread.GetInfo()->GetName(), "HID Raw Access");
        EXPECT_FLOAT_EQ(thread.GetRate(), 59.94006f);
        std::int32_t result = 0;
        ASSERT_EQ(thread.Start(result), 0);
        EXPECT_TRUE(WaitFor([&] { return thread.GetFrameCount() >= 3; }));
        thread.Stop();
        EXPECT_GE(reader.updates.load(), 3);
        std::uint32_t count = 0;
        EXPECT_EQ(Latest(0, &count).buttons, 1u << 2);
        EXPECT_GE(count, 3u);
        EXPECT_EQ(zeb::HidListeners::GetConnectedMask(), 1u);
    }
    // Without pads or raw input the frames do nothing.
    zeb::HidListeners::Reset();
    reader.updates = 0;
    {
        hid::HidThread thread(0);
        std::int32_t result = 0;
        ASSERT_EQ(thread.Start(result), 0);
        EXPECT_TRUE(WaitFor([&] { return thread.GetFrameCount() >= 2; }));
    }
    EXPECT_EQ(reader.updates.load(), 0);
    std::uint32_t count = 0;
    Latest(0, &count);
    EXPECT_EQ(count, 0u);
    hid::SetRawInputReader(nullptr);
}
} // namespace
