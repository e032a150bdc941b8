#include "platform/Input.h"
#include "platform/input/SdlVirtualPad.h"

#include <gtest/gtest.h>

#include <vector>

namespace in = platform::input;

namespace
{
class InputTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { svtest::UseHeadlessSdl(); }

    void SetUp() override { ASSERT_TRUE(in::Initialize()); }
    void TearDown() override
    {
        svtest::FlushSdlEvents();
        in::Shutdown();
        EXPECT_FALSE(in::IsInitialized());
    }

    static std::vector<in::PadInstance> Pads()
    {
        std::vector<in::PadInstance> found;
        in::EnumeratePads(
            [](const in::PadInstance& instance, void* user)
            {
                static_cast<std::vector<in::PadInstance>*>(user)->push_back(instance);
                return true;
            },
            &found);
        return found;
    }
};

void PushKey(SDL_Scancode scancode, bool down)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void PushMotion(int dx, int dy)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void PushButton(int button, bool down)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = static_cast<std::uint8_t>(button);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void PushWheel(int y, bool flipped)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

bool RegisterBoth()
{
    const in::RawInputDevice devices[2] = {{in::kUsagePageGeneric, in::kUsageMouse, 0, nullptr},
                                           {in::kUsagePageGeneric, in::kUsageKeyboard, 0, nullptr}};
    return in::RegisterRawInputDevices(devices, 2);
}

TEST_F(InputTest, NoDeviceMeansNoPadsNotAnError)
{
    EXPECT_TRUE(Pads().empty());
    in::RefreshPads();
    for (std::uint32_t slot = 0; slot < in::kXInputSlotCount; ++slot)
    {
        in::XInputGamepad gamepad;
        gamepad.buttons = 0xFFFF;
        EXPECT_EQ(in::GetXInputState(slot, gamepad), in::kXInputDeviceNotConnected);
        EXPECT_EQ(gamepad.buttons, 0);
    }
    in::XInputGamepad gamepad;
    EXPECT_EQ(in::GetXInputState(4, gamepad), in::kXInputBadArguments);
    EXPECT_EQ(in::OpenPadDevice(0), nullptr);
    in::JoystickState state;
    EXPECT_FALSE(in::ReadJoystickState(nullptr, state));
    EXPECT_EQ(state.axes[0], 32768);
    EXPECT_EQ(state.hats[0], in::kHatCentred);
}

TEST_F(InputTest, StartsAreCounted)
{
    ASSERT_TRUE(in::Initialize());
    in::Shutdown();
    EXPECT_TRUE(in::IsInitialized());
    EXPECT_TRUE(RegisterBoth());
}

TEST_F(InputTest, XboxPadReadsThroughItsSlotUntilDetached)
{
    auto pad = std::make_unique<svtest::VirtualPad>(0x045E, 0x028E);
    ASSERT_TRUE(pad->IsAttached());
    const std::vector<in::PadInstance> pads = Pads();
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(pads[0].vendorId, 0x045E);
    EXPECT_EQ(pads[0].productId, 0x028E);
    EXPECT_EQ(pads[0].instanceId, pad->Instance());
    EXPECT_STREQ(pads[0].name, "Virtual pad");

    pad->SetButton(SDL_CONTROLLER_BUTTON_A, true);
    pad->SetButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pad->SetButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    pad->SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768); // SDL: up is negative
    pad->SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, 12345);
    pad->SetAxis(SDL_CONTROLLER_AXIS_RIGHTY, 32767);
    pad->SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    in::RefreshPads();

    in::XInputGamepad gamepad;
    std::uint32_t packet = 0;
    ASSERT_EQ(in::GetXInputState(0, gamepad, &packet), in::kXInputSuccess);
    EXPECT_EQ(gamepad.buttons, in::kXInputA | in::kXInputDpadUp | in::kXInputRightShoulder);
    EXPECT_EQ(gamepad.thumbLX, 0);
    EXPECT_EQ(gamepad.thumbLY, 32767); // XInput: up is positive
    EXPECT_EQ(gamepad.thumbRX, 12345);
    EXPECT_EQ(gamepad.thumbRY, -32767);
    EXPECT_EQ(gamepad.leftTrigger, 255);
    EXPECT_EQ(gamepad.rightTrigger, 0);
    EXPECT_EQ(in::GetXInputState(1, gamepad), in::kXInputDeviceNotConnected);

    // The packet number moves only when the state does.
    std::uint32_t again = 0;
    ASSERT_EQ(in::GetXInputState(0, gamepad, &again), in::kXInputSuccess);
    EXPECT_EQ(again, packet);
    pad->SetButton(SDL_CONTROLLER_BUTTON_A, false);
    in::RefreshPads();
    ASSERT_EQ(in::GetXInputState(0, gamepad, &again), in::kXInputSuccess);
    EXPECT_NE(again, packet);

    pad->Detach();
    in::RefreshPads();
    gamepad.buttons = 0xFFFF;
    EXPECT_EQ(in::GetXInputState(0, gamepad), in::kXInputDeviceNotConnected);
    EXPECT_EQ(gamepad.buttons, 0);
    EXPECT_TRUE(Pads().empty());

    // Plugged in again: found by the next read.
    pad = std::make_unique<svtest::VirtualPad>(0x045E, 0x02EA);
    pad->SetButton(SDL_CONTROLLER_BUTTON_Y, true);
    in::RefreshPads();
    ASSERT_EQ(in::GetXInputState(0, gamepad), in::kXInputSuccess);
    EXPECT_EQ(gamepad.buttons, in::kXInputY);
}

TEST_F(InputTest, OtherVendorsHaveNoXInputSlotButOpenAsJoysticks)
{
    svtest::VirtualPad pad(0x054C, 0x05C4);
    ASSERT_TRUE(pad.IsAttached());
    in::RefreshPads();
    in::XInputGamepad gamepad;
    EXPECT_EQ(in::GetXInputState(0, gamepad), in::kXInputDeviceNotConnected);

    in::PadDevice* device = in::OpenPadDevice(pad.Instance());
    ASSERT_NE(device, nullptr);
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    ASSERT_TRUE(in::GetPadDeviceIds(device, vendor, product));
    EXPECT_EQ(vendor, 0x054C);
    EXPECT_EQ(product, 0x05C4);

    pad.SetAxis(0, -32768);
    pad.SetAxis(1, 32767);
    pad.SetButton(3, true);
    pad.SetHat(SDL_HAT_LEFTDOWN);
    in::RefreshPads();
    in::JoystickState state;
    ASSERT_TRUE(in::ReadJoystickState(device, state));
    EXPECT_EQ(state.axes[0], 0);
    EXPECT_EQ(state.axes[1], 65535);
    EXPECT_EQ(state.axes[2], 32768);
    EXPECT_EQ(state.axes[6], 32768); // an axis the device lacks reads centred
    EXPECT_EQ(state.buttons[3], 0x80);
    EXPECT_EQ(state.buttons[2], 0);
    EXPECT_EQ(state.hats[0], 22500u);
    EXPECT_EQ(state.hats[1], in::kHatCentred);

    pad.Detach();
    in::RefreshPads();
    EXPECT_FALSE(in::ReadJoystickState(device, state));
    EXPECT_EQ(state.buttons[3], 0);
    in::ClosePadDevice(device);
}

TEST_F(InputTest, DevicesStillOpenAtTheLastEndReadAsDetached)
{
    // Holds its own start so the virtual pad outlives the layer's end.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
    {
        svtest::VirtualPad pad(0x054C, 0x05C4);
        in::PadDevice* device = in::OpenPadDevice(pad.Instance());
        ASSERT_NE(device, nullptr);
        in::Shutdown();
        in::JoystickState state;
        EXPECT_FALSE(in::ReadJoystickState(device, state));
        in::ClosePadDevice(device);
        ASSERT_TRUE(in::Initialize());
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST_F(InputTest, RegistrationIsCheckedAsAWhole)
{
    int window = 0; // any non-null target will do for the checks
    struct Case
    {
        in::RawInputDevice device;
        bool ok;
    };
    const Case cases[] = {
        {{in::kUsagePageGeneric, in::kUsageMouse, 0, nullptr}, true},
        {{in::kUsagePageGeneric, in::kUsageKeyboard, in::kRawInputSink, &window}, true},
        {{in::kUsagePageGeneric, in::kUsageKeyboard, in::kRawInputSink, nullptr}, false},
        {{in::kUsagePageGeneric, 5, 0, nullptr}, false},
        {{2, in::kUsageMouse, 0, nullptr}, false},
        {{in::kUsagePageGeneric, in::kUsageMouse, 0x4, nullptr}, false},
        {{in::kUsagePageGeneric, in::kUsageMouse, in::kRawInputRemove, &window}, false},
        {{in::kUsagePageGeneric, in::kUsageMouse, in::kRawInputRemove, nullptr}, true},
    };
    for (const Case& c : cases)
    {
        in::ResetRawInput();
        EXPECT_EQ(in::RegisterRawInputDevices(&c.device, 1), c.ok)
            << c.device.usagePage << "/" << c.device.usage << " flags " << c.device.flags;
    }
    EXPECT_FALSE(in::RegisterRawInputDevices(nullptr, 1));
    const in::RawInputDevice good{in::kUsagePageGeneric, in::kUsageMouse, 0, nullptr};
    EXPECT_FALSE(in::RegisterRawInputDevices(&good, 0));

    // One bad record refuses the whole list.
    in::ResetRawInput();
    const in::RawInputDevice mixed[2] = {good, {in::kUsagePageGeneric, 9, 0, nullptr}};
    EXPECT_FALSE(in::RegisterRawInputDevices(mixed, 2));
    EXPECT_FALSE(in::IsMouseRegistered());

    in::Shutdown();
    EXPECT_FALSE(in::RegisterRawInputDevices(&good, 1)); // not started
    ASSERT_TRUE(in::Initialize());
}

TEST_F(InputTest, KeyboardStateFollowsKeyEventsOnceRegistered)
{
    PushKey(SDL_SCANCODE_A, true);
    EXPECT_FALSE(in::IsKeyDown(0x41)); // nothing registered yet

    ASSERT_TRUE(RegisterBoth());
    PushKey(SDL_SCANCODE_A, true);
    PushKey(SDL_SCANCODE_LSHIFT, true);
    EXPECT_TRUE(in::IsKeyDown(0x41));
    EXPECT_TRUE(in::IsKeyDown(0xa0));
    EXPECT_TRUE(in::IsKeyDown(0x10)); // the side-less Shift
    EXPECT_FALSE(in::IsKeyDown(0xa1));
    EXPECT_FALSE(in::IsKeyDown(0x11));

    // Two keys share the Return code: it stays held until both are up.
    PushKey(SDL_SCANCODE_RETURN, true);
    PushKey(SDL_SCANCODE_KP_ENTER, true);
    PushKey(SDL_SCANCODE_RETURN, false);
    EXPECT_TRUE(in::IsKeyDown(0x0d));
    PushKey(SDL_SCANCODE_KP_ENTER, false);
    EXPECT_FALSE(in::IsKeyDown(0x0d));

    PushKey(SDL_SCANCODE_A, false);
    std::uint8_t keys[256];
    in::GetKeyboardState(keys);
    EXPECT_EQ(keys[0x41], 0);
    EXPECT_EQ(keys[0xa0], 0x80);

    // Removing the keyboard forgets its keys and ignores what follows.
    const in::RawInputDevice remove{in::kUsagePageGeneric, in::kUsageKeyboard, in::kRawInputRemove, nullptr};
    ASSERT_TRUE(in::RegisterRawInputDevices(&remove, 1));
    EXPECT_FALSE(in::IsKeyDown(0xa0));
    PushKey(SDL_SCANCODE_B, true);
    EXPECT_FALSE(in::IsKeyDown(0x42));
    EXPECT_TRUE(in::IsMouseRegistered());
}

TEST_F(InputTest, MouseDeltasGatherUntilTaken)
{
    ASSERT_TRUE(RegisterBoth());
    PushMotion(3, -4);
    PushMotion(10, 1);
    PushButton(SDL_BUTTON_LEFT, true);
    PushButton(SDL_BUTTON_X2, true);
    PushWheel(2, false);
    PushWheel(1, true);
    in::MouseDelta delta = in::TakeMouseDelta();
    EXPECT_EQ(delta.dx, 13);
    EXPECT_EQ(delta.dy, -3);
    EXPECT_EQ(delta.wheel, 120);
    EXPECT_EQ(delta.buttons, 0x11u);

    PushButton(SDL_BUTTON_LEFT, false);
    delta = in::TakeMouseDelta();
    EXPECT_EQ(delta.dx, 0);
    EXPECT_EQ(delta.dy, 0);
    EXPECT_EQ(delta.wheel, 0);
    EXPECT_EQ(delta.buttons, 0x10u);

    SDL_Event touch;
    SDL_zero(touch);
    touch.type = SDL_MOUSEMOTION;
    touch.motion.which = SDL_TOUCH_MOUSEID;
    touch.motion.xrel = 50;
    SDL_PushEvent(&touch);
    EXPECT_EQ(in::TakeMouseDelta().dx, 0); // touches are not the mouse
}

TEST(InputTables, VirtualKeysOfScancodes)
{
    const std::pair<int, int> cases[] = {
        {SDL_SCANCODE_A, 0x41},     {SDL_SCANCODE_Z, 0x5a},
        {SDL_SCANCODE_0, 0x30},     {SDL_SCANCODE_1, 0x31},
        {SDL_SCANCODE_9, 0x39},     {SDL_SCANCODE_F1, 0x70},
        {SDL_SCANCODE_F12, 0x7b},   {SDL_SCANCODE_KP_0, 0x60},
        {SDL_SCANCODE_KP_9, 0x69},  {SDL_SCANCODE_ESCAPE, 0x1b},
        {SDL_SCANCODE_RCTRL, 0xa3}, {SDL_SCANCODE_UP, 0x26},
        {SDL_SCANCODE_PAUSE, 0x13}, {SDL_SCANCODE_KP_PLUS, 0x6b},
        {SDL_SCANCODE_UNKNOWN, 0},  {-1, 0},
        {SDL_NUM_SCANCODES, 0},
    };
    for (const auto& [scancode, vk] : cases)
        EXPECT_EQ(in::VirtualKeyFromScancode(scancode), vk) << scancode;
}

TEST(InputTables, TriggerBytes)
{
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0}, {64, 0}, {65, 1}, {16384, 128}, {32767, 255}};
    for (const auto& [value, byte] : cases)
        EXPECT_EQ(in::TriggerByteFromAxis(static_cast<std::int16_t>(value)), byte) << value;
}

TEST(InputTables, ClientSizeOfNoWindowIsZero)
{
    std::int32_t width = 7;
    std::int32_t height = 7;
    EXPECT_FALSE(in::GetClientSize(nullptr, width, height));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}
} // namespace
