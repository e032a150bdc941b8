#include "zeb/kernel/input/Pad.h"
#include "zeb/kernel/input/PadDeviceList.h"

#include <gtest/gtest.h>

namespace hid = zeb::hid;
namespace in = platform::input;

namespace
{
hid::PadState ReadXInput(const in::XInputGamepad& gamepad, std::uint32_t index = 0)
{
    hid::impl::Pad pad(index);
    hid::impl::XInputReader::Apply(pad, gamepad);
    EXPECT_TRUE(pad.IsConnected());
    EXPECT_TRUE(pad.IsChanged());
    return pad.GetState();
}

TEST(XInputRead, Triggers)
{
    struct Case
    {
        std::uint8_t byte;
        bool pressed;
        std::int16_t value;
    };
    const Case cases[] = {{0, false, 0},  {30, false, 0},    {31, true, 0},     {76, true, 0},
                          {77, true, 93}, {128, true, 9590}, {255, true, 32767}};
    for (const Case& c : cases)
    {
        in::XInputGamepad left;
        left.leftTrigger = c.byte;
        const hid::PadState l = ReadXInput(left);
        EXPECT_EQ(l.analog[hid::kLeftTrigger], c.value) << int(c.byte);
        EXPECT_EQ(l.analog[hid::kRightTrigger], 0);
        EXPECT_EQ(l.buttons, c.pressed ? hid::kButtonLeftTrigger : 0u) << int(c.byte);
        EXPECT_EQ(l.pressures[4], c.pressed ? 128 : 0);

        in::XInputGamepad right;
        right.rightTrigger = c.byte;
        const hid::PadState r = ReadXInput(right);
        EXPECT_EQ(r.analog[hid::kRightTrigger], c.value) << int(c.byte);
        EXPECT_EQ(r.buttons, c.pressed ? hid::kButtonRightTrigger : 0u);
        EXPECT_EQ(r.pressures[5], c.pressed ? 128 : 0);
    }
}

TEST(XInputRead, Sticks)
{
    struct Case
    {
        std::int16_t lx, ly, rx, ry;
        std::int16_t expected[4];
    };
    const Case cases[] = {
        {32767, 0, 0, 0, {32767, 0, 0, 0}},
        {0, 32767, 0, 0, {0, -32767, 0, 0}}, // up reads negative
        {0, -32768, 0, 0, {0, 32767, 0, 0}}, // the length is limited to 1
        {7000, 0, 0, 0, {0, 0, 0, 0}},       // inside the left inner radius
        {0, 0, 8000, 0, {0, 0, 0, 0}},       // inside the right one, which is larger
        {8000, 0, 0, 0, {201, 0, 0, 0}},     // just outside the left one
        {0, 0, 32767, 32767, {0, 0, 23169, -23169}},
    };
    for (const Case& c : cases)
    {
        in::XInputGamepad g;
        g.thumbLX = c.lx;
        g.thumbLY = c.ly;
        g.thumbRX = c.rx;
        g.thumbRY = c.ry;
        const hid::PadState s = ReadXInput(g);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s.analog[i], c.expected[i])
                << c.lx << "," << c.ly << "," << c.rx << "," << c.ry << " axis " << i;
        EXPECT_EQ(s.buttons, 0u);
    }
}

TEST(XInputRead, Buttons)
{
    const std::pair<std::uint16_t, std::uint32_t> cases[] = {
        {in::kXInputX, 0},
        {in::kXInputA, 1},
        {in::kXInputB, 2},
        {in::kXInputY, 3},
        {in::kXInputLeftShoulder, 6},
        {in::kXInputRightShoulder, 7},
        {in::kXInputStart, 8},
        {in::kXInputBack, 9},
        {in::kXInputLeftThumb, 10},
        {in::kXInputRightThumb, 11},
        {in::kXInputDpadUp, 12},
        {in::kXInputDpadDown, 13},
        {in::kXInputDpadLeft, 14},
        {in::kXInputDpadRight, 15},
    };
    for (const auto& [mask, button] : cases)
    {
        in::XInputGamepad g;
        g.buttons = mask;
        const hid::PadState s = ReadXInput(g);
        EXPECT_EQ(s.buttons, 1u << button) << mask;
        EXPECT_EQ(s.pressures[button], 128);
    }

    in::XInputGamepad all;
    all.buttons = 0xF3FF; // every published mask
    const hid::PadState s = ReadXInput(all);
    EXPECT_EQ(s.buttons, 0xFFCFu);
    for (std::uint32_t i = 0; i < hid::kPadButtonCount; ++i)
        EXPECT_EQ(s.pressures[i], (i == 4 || i == 5) ? 0 : 128) << i;

    // Bits without an engine button are ignored.
    in::XInputGamepad guide;
    guide.buttons = 0x0C00;
    EXPECT_EQ(ReadXInput(guide).buttons, 0u);
}

TEST(XInputRead, EachReadStartsFromACleanState)
{
    hid::impl::Pad pad(0);
    in::XInputGamepad g;
    g.buttons = in::kXInputA;
    g.leftTrigger = 255;
    hid::impl::XInputReader::Apply(pad, g);
    EXPECT_NE(pad.GetState().readTime, 0u);
    hid::impl::XInputReader::Apply(pad, in::XInputGamepad{});
    EXPECT_EQ(pad.GetState().buttons, 0u);
    EXPECT_EQ(pad.GetState().analog[hid::kLeftTrigger], 0);
    EXPECT_EQ(pad.GetState().pressures[1], 0);
}

TEST(XInputRead, NothingAnsweringLeavesThePadDisconnectedAndClear)
{
    // The device layer is not started here: every slot is empty; slots above 3 do not exist.
    for (std::uint32_t index : {0u, 3u, 4u, 15u})
    {
        hid::impl::Pad pad(index);
        EXPECT_TRUE(pad.UsesXInput());
        hid::impl::XInputReader::Apply(pad, in::XInputGamepad{}); // connected and changed first
        pad.GetState().buttons = 0xFF;
        const std::uint32_t result = pad.Update();
        EXPECT_EQ(result, index < 4 ? in::kXInputDeviceNotConnected : in::kXInputBadArguments);
        EXPECT_FALSE(pad.IsConnected());
        EXPECT_FALSE(pad.IsChanged());
        EXPECT_EQ(pad.GetState().buttons, 0u);
        EXPECT_EQ(pad.GetState().readTime, 0u);
    }
}

TEST(DirectInputRead, ButtonsHatAndSticks)
{
    hid::impl::Pad pad(0);
    in::JoystickState js;
    for (std::int32_t& axis : js.axes)
        axis = 32768;
    for (std::uint32_t& hat : js.hats)
        hat = in::kHatCentred;
    js.buttons[0] = 0x80;
    js.buttons[11] = 0x80;
    js.axes[0] = 65535; // left stick full right
    js.axes[5] = 0;     // right stick full up
    hid::impl::DirectInputReader::Apply(pad, js);
    EXPECT_TRUE(pad.IsConnected());
    EXPECT_EQ(pad.GetState().buttons, (1u << 0) | (1u << 11));
    EXPECT_EQ(pad.GetState().pressures[0], 0x80);
    EXPECT_EQ(pad.GetState().analog[hid::kLeftStickX], 32767);
    EXPECT_EQ(pad.GetState().analog[hid::kLeftStickY], 0);
    EXPECT_EQ(pad.GetState().analog[hid::kRightStickX], 0);
    EXPECT_EQ(pad.GetState().analog[hid::kRightStickY], -32768);
    const std::pair<std::uint32_t, std::uint32_t> hats[] = {
        {0, hid::kButtonUp},       {4500, hid::kButtonUp | hid::kButtonRight},
        {9000, hid::kButtonRight}, {13500, hid::kButtonRight | hid::kButtonDown},
        {18000, hid::kButtonDown}, {22500, hid::kButtonDown | hid::kButtonLeft},
        {27000, hid::kButtonLeft}, {31500, hid::kButtonLeft | hid::kButtonUp},
        {36000, hid::kButtonUp},   {in::kHatCentred, 0},
        {0x1234FFFF, 0}, // a centred low word
    };
    for (const auto& [hat, buttons] : hats)
    {
        in::JoystickState h = js;
        h.buttons[0] = h.buttons[11] = 0;
        h.hats[0] = hat;
        hid::impl::DirectInputReader::Apply(pad, h);
        EXPECT_EQ(pad.GetState().buttons, buttons) << hat;
    }
}

TEST(DirectInputRead, ButtonTablesPressuresDeadZonesAndTriggersByMaker)
{
    in::JoystickState rest;
    for (std::int32_t& axis : rest.axes)
        axis = 32768;
    for (std::uint32_t& hat : rest.hats)
        hat = in::kHatCentred;

    // Buttons 0 to 15, each with its own state byte as pressure, through each maker's table.
    struct Case
    {
        std::uint16_t vendor;
        std::uint8_t engineOf[16];
    } cases[] = {
        {0x054C, {3, 2, 1, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {0x0925, {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 13, 14}},
        {0x1234, {0, 1, 2, 3, 6, 7, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Case& c : cases)
    {
        hid::impl::Pad pad(0);
        pad.SetDeviceIds(c.vendor, 1);
        for (std::uint32_t i = 0; i < 16; ++i)
        {
            in::JoystickState js = rest;
            js.buttons[i] = static_cast<std::uint8_t>(0x80 | i);
            hid::impl::DirectInputReader::Apply(pad, js);
            EXPECT_EQ(pad.GetState().buttons, 1u << c.engineOf[i]) << c.vendor << " button " << i;
            EXPECT_EQ(pad.GetState().pressures[c.engineOf[i]], 0x80 | i) << c.vendor << " button " << i;
        }
    }

    // The 8192 band of the axes that are not stick pairs, the stick box judged on the pair.
    hid::impl::Pad other(0);
    other.SetDeviceIds(0x1234, 1);
    in::JoystickState js = rest;
    js.axes[0] = 32768 + 8000; // inside the box while Y is centred
    hid::impl::DirectInputReader::Apply(other, js);
    EXPECT_EQ(other.GetState().analog[hid::kLeftStickX], 0);
    js.axes[1] = 32768 + 9000; // Y leaves the box: X counts again, undead-zoned
    hid::impl::DirectInputReader::Apply(other, js);
    EXPECT_EQ(other.GetState().analog[hid::kLeftStickX], 8000);
    // Other makers' triggers are buttons (DirectInput 6 and 7): a press is a full pull.
    js = rest;
    js.buttons[6] = 0x80;
    hid::impl::DirectInputReader::Apply(other, js);
    EXPECT_EQ(other.GetState().buttons, hid::kButtonLeftTrigger);
    EXPECT_EQ(other.GetState().analog[hid::kLeftTrigger], 32767);
    EXPECT_EQ(other.GetState().analog[hid::kRightTrigger], 0);

    // Sony's triggers are the X and Y rotations, at rest at the top.
    hid::impl::Pad sony(0);
    sony.SetDeviceIds(0x054C, 0x0268);
    js = rest;
    js.axes[3] = 65535;
    js.axes[4] = 0;
    hid::impl::DirectInputReader::Apply(sony, js);
    EXPECT_EQ(sony.GetState().analog[hid::kLeftTrigger], 0);
    EXPECT_EQ(sony.GetState().analog[hid::kRightTrigger], 32767);
}

TEST(PadDeviceList, UnknownInstancesAreSkippedAndTheCallbackGoesOn)
{
    in::PadInstance instance;
    instance.instanceId = 12345;
    EXPECT_EQ(hid::OnPadDeviceFound(&instance, nullptr), 1);
    EXPECT_EQ(hid::OnPadDeviceFound(nullptr, nullptr), 1);
    EXPECT_EQ(hid::GetPadDeviceCount(), 0u);
    EXPECT_EQ(hid::GetPadDevice(0), nullptr);
    EXPECT_EQ(hid::GetPadDevice(1000), nullptr);
}
} // namespace
