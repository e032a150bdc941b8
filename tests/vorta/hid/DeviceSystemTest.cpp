#include "vorta/hid/DeviceSystem.h"

#include "platform/Input.h"
#include "platform/input/SdlVirtualPad.h"
#include "vorta/hid/Readers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <thread>

namespace
{
namespace ds = vorta::me::hid::impl::di8;
namespace mh = vorta::me::hid;
using vorta::RefPtr;

constexpr std::uint16_t kOtherVendor = 0x1234;

class DeviceSystemTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { svtest::UseHeadlessSdl(); }
    void SetUp() override
    {
        // Held across the test so virtual pads can be attached before the system starts.
        ASSERT_TRUE(platform::input::Initialize());
        svtest::FlushSdlEvents();
    }
    void TearDown() override
    {
        while (ds::IsStarted() > 0)
            ds::Stop();
        platform::input::Shutdown();
    }
    static void Start(bool xinputMode = false, void* window = nullptr)
    {
        ds::StartOptions options;
        options.window = window;
        options.xinputMode = xinputMode;
        options.joysticksAllowed = !xinputMode;
        options.runUpdater = false;
        ASSERT_EQ(ds::Start(options), 0u);
    }
    // One game frame as the framework runs it.
    static void Frame()
    {
        ds::BeginFrame();
        ds::FrameUpdate();
        ds::EndFrame();
    }
    static RefPtr<mh::Pad> Pad(std::uint32_t index)
    {
        RefPtr<mh::Pad> pad;
        ds::GetPad(index, pad);
        return pad;
    }
};

TEST_F(DeviceSystemTest, NoDeviceMeansNoPadsAndNoError)
{
    Start();
    ds::Counts counts;
    ASSERT_TRUE(ds::GetCounts(counts));
    EXPECT_EQ(counts.family, 1);
    EXPECT_EQ(counts.pads, 32);
    for (int i = 0; i < 3; ++i)
        Frame();
    RefPtr<mh::Pad> pad;
    EXPECT_EQ(ds::GetPad(0, pad), mh::kHidNone);
    EXPECT_FALSE(pad);
    EXPECT_EQ(ds::GetPad(32, pad), mh::kHidBadArgument);
    RefPtr<mh::Mouse> mouse;
    EXPECT_EQ(ds::GetMouse(1, mouse), mh::kHidBadArgument);
    EXPECT_EQ(ds::GetMouse(0, mouse), mh::kHidOk);
    EXPECT_TRUE(mouse);
    RefPtr<mh::Hid> panel;
    EXPECT_EQ(ds::GetTouchPanel(0, panel), 0u);
    EXPECT_FALSE(panel);
    EXPECT_EQ(ds::GetOpenDeviceCount(), 2u); // keyboard and mouse
}

TEST_F(DeviceSystemTest, AStopWhileAnotherThreadRunsFramesWaitsForTheFrame)
{
    svtest::VirtualPad xbox(0x045E, 0x028E);
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::thread framer(
        [&]
        {
            while (!stop.load())
            {
                ds::BeginFrame();
                ds::FrameUpdate();
                ds::Counts counts;
                (void)ds::GetCounts(counts);
                RefPtr<mh::Pad> pad;
                (void)ds::GetPad(0, pad);
                ds::EndFrame();
                (void)ds::TakeDevicesChanged();
                (void)ds::GetFreePadCount();
                frames.fetch_add(1);
            }
        });
    for (int round = 0; round < 40; ++round)
    {
        ds::StartOptions options;
        options.runUpdater = false;
        ASSERT_EQ(ds::Start(options), vorta::result::kOk);
        const int seen = frames.load();
        while (frames.load() < seen + 2)
            std::this_thread::yield();
        ASSERT_EQ(ds::Stop(), vorta::result::kOk);
    }
    stop.store(true);
    framer.join();
    EXPECT_EQ(ds::IsStarted(), 0u);
}

TEST_F(DeviceSystemTest, StartsAreCounted)
{
    Start();
    ds::StartOptions options;
    EXPECT_EQ(ds::Start(options), vorta::result::kAlreadyStarted);
    EXPECT_EQ(ds::Stop(), 0u);
    EXPECT_EQ(ds::IsStarted(), 1u);
    ds::Counts counts;
    EXPECT_TRUE(ds::GetCounts(counts));
    EXPECT_EQ(ds::Stop(), 0u);
    EXPECT_FALSE(ds::GetCounts(counts));
    EXPECT_EQ(ds::Stop(), vorta::result::kNotStarted);
}

TEST_F(DeviceSystemTest, PadAxesHatsAndButtons)
{
    svtest::VirtualPad device(kOtherVendor, 0x0001);
    ASSERT_TRUE(device.IsAttached());
    Start();
    Frame();
    RefPtr<mh::Pad> pad = Pad(0);
    ASSERT_TRUE(pad);
    const mh::DeviceDescriptor* d = pad->GetDescriptor();
    EXPECT_EQ(d->kind, mh::kKindDirectInputPad);
    EXPECT_EQ(d->buttons, SDL_CONTROLLER_BUTTON_MAX);
    EXPECT_EQ(d->axes, SDL_CONTROLLER_AXIS_MAX);
    EXPECT_EQ(d->directions, 1);
    ASSERT_NE(d->identity, nullptr);
    EXPECT_FLOAT_EQ(pad->GetDeadZone(0), 0.25f);

    // Axis value a (0..65535) is SDL's value + 32768.
    struct Case
    {
        std::int16_t x, y, rx, rz;
        float expectX, expectY, expectRx;
    };
    const auto raw = [](int sdl) { return static_cast<float>(sdl) / 32767.0f; };
    const Case cases[] = {
        // Both stick members inside the centre box: the stick reads 0.
        {4000, -4000, 0, 0, 0.0f, 0.0f, 0.0f},
        // One member out of the box: both keep their raw values.
        {4000, 9000, 0, 0, raw(4000), raw(9000), 0.0f},
        // A lone axis has its own dead zone and is rescaled beyond it.
        {0, 0, 8191, 0, 0.0f, 0.0f, 0.0f},
        {0, 0, 16383, 0, 0.0f, 0.0f, (49151.0f - 40960.0f) / 24575.0f},
        {0, 0, -32768, 0, 0.0f, 0.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        device.SetAxis(0, c.x);
        device.SetAxis(1, c.y);
        device.SetAxis(3, c.rx);
        device.SetAxis(5, c.rz);
        Frame();
        pad->Update();
        EXPECT_FLOAT_EQ(pad->GetAxis(0), c.expectX) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(pad->GetAxis(1), c.expectY) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(pad->GetAxis(3), c.expectRx) << c.rx;
        EXPECT_FLOAT_EQ(pad->GetAxisRaw(0), raw(c.x));
    }

    const struct
    {
        std::uint8_t hat;
        float direction;
    } hats[] = {{SDL_HAT_UP, std::numbers::pi_v<float> / 2},
                {SDL_HAT_RIGHT, 0.0f},
                {SDL_HAT_LEFT, std::numbers::pi_v<float>},
                {SDL_HAT_CENTERED, mh::kCentred}};
    for (const auto& h : hats)
    {
        device.SetHat(h.hat);
        Frame();
        pad->Update();
        EXPECT_NEAR(pad->GetDirection(0), h.direction, 1e-6) << int(h.hat);
    }

    device.SetButton(3, true);
    Frame();
    pad->Update();
    EXPECT_EQ(pad->GetButton(3), 1u);
    EXPECT_EQ(pad->GetButton(2), 0u);
    EXPECT_EQ(pad->GetButton(99), 0u);
}

TEST_F(DeviceSystemTest, StateIsLatchedOncePerFrame)
{
    svtest::VirtualPad device(kOtherVendor, 0x0001);
    Start();
    Frame();
    RefPtr<mh::Pad> pad = Pad(0);
    ASSERT_TRUE(pad);
    pad->Update();
    EXPECT_EQ(pad->GetButton(0), 0u);

    // Polls and commits between frames are not seen until the next frame latches them.
    device.SetButton(0, true);
    ds::RunRound();
    ds::RunRound();
    pad->Update();
    EXPECT_EQ(pad->GetButton(0), 0u);
    Frame();
    pad->Update();
    EXPECT_EQ(pad->GetButton(0), 1u);

    // A second Update in the same frame changes nothing, even when a newer state was committed.
    device.SetButton(0, false);
    ds::RunRound();
    pad->Update();
    EXPECT_EQ(pad->GetButton(0), 1u);
}

TEST_F(DeviceSystemTest, PadsAreNumberedInConnectionOrder)
{
    svtest::VirtualPad first(kOtherVendor, 0x0001);
    svtest::VirtualPad second(kOtherVendor, 0x0002);
    Start();
    Frame();
    EXPECT_EQ(ds::GetFreePadCount(), 2u);
    RefPtr<mh::Pad> pad0 = Pad(0);
    RefPtr<mh::Pad> pad1 = Pad(1);
    ASSERT_TRUE(pad0 && pad1);
    EXPECT_EQ(ds::GetFreePadCount(), 0u);
    EXPECT_FALSE(Pad(2));
    // The same index gives the same reader while it is connected.
    EXPECT_EQ(Pad(0).Get(), pad0.Get());

    second.SetButton(1, true);
    Frame();
    pad0->Update();
    pad1->Update();
    EXPECT_EQ(pad0->GetButton(1), 0u);
    EXPECT_EQ(pad1->GetButton(1), 1u);
}

TEST_F(DeviceSystemTest, HotPlugAndRemovalLeaveNoDanglingState)
{
    Start();
    Frame();
    EXPECT_TRUE(ds::TakeDevicesChanged());
    EXPECT_FALSE(ds::TakeDevicesChanged());
    EXPECT_FALSE(Pad(0));

    auto device = std::make_unique<svtest::VirtualPad>(kOtherVendor, 0x0001);
    Frame(); // the round inside the frame opens the arrival
    EXPECT_TRUE(ds::TakeDevicesChanged());
    RefPtr<mh::Pad> pad = Pad(0);
    ASSERT_TRUE(pad);
    device->SetButton(0, true);
    Frame();
    pad->Update();
    EXPECT_EQ(pad->GetButton(0), 1u);
    EXPECT_EQ(ds::GetOpenDeviceCount(), 3u);

    device.reset();
    Frame();
    EXPECT_EQ(ds::GetOpenDeviceCount(), 2u);
    pad->Update();
    EXPECT_FALSE(pad->IsConnected());
    EXPECT_EQ(pad->GetButton(0), 0u);
    EXPECT_EQ(pad->GetDescriptor()->identity, nullptr);
    // The slot no longer hands out the dead reader.
    RefPtr<mh::Pad> none;
    EXPECT_EQ(ds::GetPad(0, none), mh::kHidNone);
    pad = nullptr;

    // Plugged in again: found through the arrival, not through a later scan.
    device = std::make_unique<svtest::VirtualPad>(kOtherVendor, 0x0001);
    device->SetButton(2, true);
    Frame();
    Frame();
    pad = Pad(0);
    ASSERT_TRUE(pad);
    pad->Update();
    EXPECT_EQ(pad->GetButton(2), 1u);

    // Removed while the system stops: the reader outlives the system and its device safely.
    device.reset();
    ds::Stop();
    pad->Update();
    EXPECT_EQ(pad->GetButton(0), 0u);
    pad = nullptr;
}

TEST_F(DeviceSystemTest, XInputSlotsServeXboxPads)
{
    svtest::VirtualPad xbox(0x045E, 0x028E);
    ASSERT_TRUE(xbox.IsAttached());
    Start(true);
    ds::Counts counts;
    ASSERT_TRUE(ds::GetCounts(counts));
    EXPECT_EQ(counts.family, 3);
    EXPECT_EQ(counts.pads, 36);
    Frame();
    Frame();
    // Never opened as a joystick; slot 0 is the XInput user index 0.
    EXPECT_EQ(ds::GetOpenDeviceCount(), 2u);
    RefPtr<mh::Pad> none;
    EXPECT_EQ(ds::GetPad(4, none), mh::kHidNone);
    EXPECT_EQ(ds::GetPad(36, none), mh::kHidBadArgument);
    RefPtr<mh::Pad> pad = Pad(0);
    ASSERT_TRUE(pad);
    EXPECT_FALSE(Pad(1));
    EXPECT_EQ(pad->GetDescriptor()->kind, mh::kKindXInputGamepad);
    std::uint8_t info[2] = {};
    EXPECT_EQ(pad->GetOutputInfo(info, 1), mh::kHidBadArgument);
    EXPECT_EQ(pad->GetOutputInfo(info, 2), 0u);
    EXPECT_EQ(info[0], 3);
    EXPECT_EQ(info[1], 4);
    const float motors[2] = {0.5f, 0.5f};
    EXPECT_EQ(pad->SetOutputs(motors, 1), mh::kHidBadArgument);

    const float scale = 1.2f / 32767.0f;
    struct Case
    {
        std::int16_t lx, lyUp, rx, ryUp; // XInput's sense: up is positive
        std::int16_t triggerAxis;
        float expectLx, expectLy, expectRx, expectTrigger, expectRawTrigger;
    };
    const Case cases[] = {
        // The dead zone is a box on the pair: (7000, 9000) keeps both values.
        {7000, 9000, 0, 0, 0, 7000 * scale, 9000 * scale, 0.0f, 0.0f, 0.0f},
        {7000, 7000, 8000, 0, 3855, 0.0f, 0.0f, 0.0f, 0.0f, 30.0f / 255.0f},
        {0, 0, 8700, 0, 32767, 0.0f, 0.0f, 8700 * scale, 1.0f, 1.0f},
        {32767, 0, 0, 0, 0, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}, // scaled by 1.2 and clamped
    };
    for (const Case& c : cases)
    {
        xbox.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, c.lx);
        xbox.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, static_cast<std::int16_t>(-c.lyUp));
        xbox.SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, c.rx);
        xbox.SetAxis(SDL_CONTROLLER_AXIS_RIGHTY, static_cast<std::int16_t>(-c.ryUp));
        // A joystick's trigger axis runs over the full range, released at the lowest value.
        xbox.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, static_cast<std::int16_t>(c.triggerAxis * 2 - 32767));
        Frame();
        pad->Update();
        EXPECT_NEAR(pad->GetAxis(0), c.expectLx, 1e-6) << c.lx;
        EXPECT_NEAR(pad->GetAxis(1), c.expectLy, 1e-6) << c.lyUp;
        EXPECT_NEAR(pad->GetAxis(2), c.expectRx, 1e-6) << c.rx;
        EXPECT_NEAR(pad->GetAnalog(0), c.expectTrigger, 1e-6) << c.triggerAxis;
        EXPECT_NEAR(pad->GetAnalogRaw(0), c.expectRawTrigger, 1e-6) << c.triggerAxis;
    }
    xbox.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    pad->Update();
    EXPECT_EQ(pad->GetButton(12), 1u); // A is bit 12 of the XInput buttons word

    xbox.Detach();
    Frame();
    pad->Update();
    EXPECT_FALSE(pad->IsConnected());
    EXPECT_EQ(pad->GetButton(12), 0u);
    Frame();
    EXPECT_FALSE(Pad(0));
}

TEST_F(DeviceSystemTest, XInputModeWithJoysticksOpensOnlyTheOthers)
{
    svtest::VirtualPad xbox(0x045E, 0x028E);
    svtest::VirtualPad other(kOtherVendor, 0x0001);
    ds::StartOptions options;
    options.xinputMode = true;
    options.joysticksAllowed = true;
    options.runUpdater = false;
    ASSERT_EQ(ds::Start(options), 0u);
    Frame();
    // The Xbox pad is served by its slot only; the other pad is DirectInput pad 0, index 4.
    EXPECT_EQ(ds::GetOpenDeviceCount(), 3u);
    RefPtr<mh::Pad> slot = Pad(0);
    RefPtr<mh::Pad> joystick = Pad(4);
    ASSERT_TRUE(slot && joystick);
    EXPECT_EQ(slot->GetDescriptor()->kind, mh::kKindXInputGamepad);
    EXPECT_EQ(joystick->GetDescriptor()->kind, mh::kKindDirectInputPad);
    EXPECT_FALSE(Pad(5));
}

void PushKey(SDL_Scancode scancode, bool down)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
}

TEST_F(DeviceSystemTest, KeyboardKeysCharactersAndAltTab)
{
    Start();
    Frame();
    RefPtr<mh::Keyboard> keyboard;
    ASSERT_EQ(ds::GetKeyboard(0, keyboard), 0u);
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(keyboard->GetDescriptor()->buttons, 256);
    EXPECT_EQ(keyboard->GetDescriptor()->kind, mh::kKindKeyboard);

    PushKey(SDL_SCANCODE_TAB, true);
    PushKey(SDL_SCANCODE_A, true);
    Frame();
    keyboard->Update();
    EXPECT_EQ(keyboard->GetButton(0x0f), 1u);
    EXPECT_EQ(keyboard->GetButton(0x1e), 1u);
    PushKey(SDL_SCANCODE_LALT, true);
    Frame();
    keyboard->Update();
    EXPECT_EQ(keyboard->GetButton(0x38), 1u);
    EXPECT_EQ(keyboard->GetButton(0x0f), 0u); // Tab with Alt held reads up
    PushKey(SDL_SCANCODE_LALT, false);
    PushKey(SDL_SCANCODE_TAB, false);
    PushKey(SDL_SCANCODE_A, false);

    SDL_Event text;
    SDL_zero(text);
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "h\xf0\x9f\x98\x80");
    SDL_PushEvent(&text);
    EXPECT_EQ(keyboard->GetChar(), static_cast<std::uint32_t>('h'));
    EXPECT_EQ(keyboard->GetChar(), 0x1f600u);
    EXPECT_EQ(keyboard->GetChar(), 0u);
}

TEST_F(DeviceSystemTest, MouseMotionAddsUpBetweenFrames)
{
    Start();
    Frame();
    RefPtr<mh::Mouse> mouse;
    ASSERT_EQ(ds::GetMouse(0, mouse), 0u);
    EXPECT_EQ(mouse->GetDescriptor()->kind, mh::kKindMouse);
    SDL_Event motion;
    SDL_zero(motion);
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 5;
    motion.motion.yrel = -3;
    SDL_PushEvent(&motion);
    ds::RunRound();
    SDL_PushEvent(&motion);
    SDL_Event button;
    SDL_zero(button);
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&button);
    Frame();
    mouse->Update();
    EXPECT_FLOAT_EQ(mouse->GetAxis(0), 10.0f);
    EXPECT_FLOAT_EQ(mouse->GetAxis(1), -6.0f);
    EXPECT_EQ(mouse->GetButton(1), 1u);
    EXPECT_EQ(mouse->GetButton(0), 0u);
    Frame();
    mouse->Update();
    EXPECT_FLOAT_EQ(mouse->GetAxis(0), 0.0f);
    EXPECT_EQ(mouse->GetButton(1), 1u);
    button.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&button);
}

TEST_F(DeviceSystemTest, UnfocusedWindowReadsNothing)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "no video driver";
    SDL_Window* window = SDL_CreateWindow("hid", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    Start(false, window);
    auto focus = [&](bool gained)
    {
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_WINDOWEVENT;
        event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        event.window.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&event);
    };
    RefPtr<mh::Keyboard> keyboard;
    RefPtr<mh::Mouse> mouse;
    ASSERT_EQ(ds::GetKeyboard(0, keyboard), 0u);
    ASSERT_EQ(ds::GetMouse(0, mouse), 0u);
    focus(true);
    PushKey(SDL_SCANCODE_SPACE, true);
    SDL_Event click;
    SDL_zero(click);
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&click);
    Frame();
    keyboard->Update();
    mouse->Update();
    EXPECT_EQ(keyboard->GetButton(0x39), 1u);
    EXPECT_EQ(mouse->GetButton(0), 1u);

    focus(false);
    Frame();
    keyboard->Update();
    mouse->Update();
    EXPECT_EQ(keyboard->GetButton(0x39), 0u);
    EXPECT_EQ(mouse->GetButton(0), 0u);
    PushKey(SDL_SCANCODE_SPACE, false);
    click.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&click);

    keyboard = nullptr;
    mouse = nullptr;
    ds::Stop();
    SDL_DestroyWindow(window);
    svtest::FlushSdlEvents();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(DeviceSystemTest, UpdaterThreadPollsWhileFramesRun)
{
    ds::StartOptions options;
    options.runUpdater = true;
    ASSERT_EQ(ds::Start(options), 0u);
    auto device = std::make_unique<svtest::VirtualPad>(kOtherVendor, 0x0001);
    device->SetButton(4, true);
    RefPtr<mh::Pad> pad;
    bool pressed = false;
    // Bounded: at most two seconds of frames.
    for (int i = 0; i < 400 && !pressed; ++i)
    {
        Frame();
        if (!pad)
            pad = Pad(0);
        if (pad)
        {
            pad->Update();
            pressed = pad->GetButton(4) == 1u;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(pressed);

    device.reset();
    bool gone = false;
    for (int i = 0; i < 400 && !gone; ++i)
    {
        Frame();
        pad->Update();
        gone = !pad->IsConnected();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(gone);
    EXPECT_EQ(ds::Stop(), 0u);
}
} // namespace
