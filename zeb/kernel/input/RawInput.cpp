#include "zeb/kernel/input/RawInput.h"

#include "platform/Input.h"
#include "zeb/kernel/input/InputDevices.h"

#include <algorithm>
#include <iterator>

namespace zeb
{
namespace hid
{
namespace
{
// Virtual-key code of each engine key; 0 for none.
// clang-format off
constexpr std::uint8_t kKeyList[kEngineKeyCount] = {
    0x00,
    0x1b, 0x0d, 0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5,             // Escape, Return, Shift L/R, Control L/R, Alt L/R
    0x10, 0x11, 0x12, 0x20, 0x09, 0x14, 0x08,                   // Shift, Control, Alt, Space, Tab, Caps, Backspace
    0x2e, 0x24, 0x23, 0x2d, 0x13, 0x21, 0x22, 0x2a, 0x91, 0x90, // Delete .. Num Lock
    0x25, 0x27, 0x26, 0x28,                                     // Left, Right, Up, Down
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x7b, // F1 .. F12
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, // numeric pad 0 .. 9
    0x6b, 0x6c, 0x6d, 0x6e, 0x6f, 0x6a,                         // numeric pad Add, Sep., Sub., Dec., Div., Mul.
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, // digits 0 .. 9
    0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x4b, 0x4c, 0x4d, // A .. M
    0x4e, 0x4f, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, // N .. Z
    0x1d, 0x1c, 0x19, 0x15,                                     // Non-convert, Convert, Kanji, Kana
};
// clang-format on

std::uint8_t g_keyTable[256] = {};
platform::input::RawInputDevice g_rawDevices[2] = {};
float g_clientWidth = 0.0f;
float g_clientHeight = 0.0f;
} // namespace

bool RegisterRawInput(const RawInputSettings& settings)
{
    std::fill(std::begin(g_keyTable), std::end(g_keyTable), std::uint8_t{0});
    for (std::uint32_t n = 1; n < kEngineKeyCount; ++n)
    {
        if (kKeyList[n] != 0)
            g_keyTable[kKeyList[n]] = static_cast<std::uint8_t>(n);
    }

    for (platform::input::RawInputDevice& device : g_rawDevices)
        device = platform::input::RawInputDevice{};

    std::int32_t width = 0;
    std::int32_t height = 0;
    platform::input::GetClientSize(settings.window, width, height);
    g_clientWidth = static_cast<float>(width);
    g_clientHeight = static_cast<float>(height);

    const std::uint32_t flags =
        (settings.flags & kRawInputBackground) != 0 ? platform::input::kRawInputSink : 0;
    g_rawDevices[0] = {platform::input::kUsagePageGeneric, platform::input::kUsageMouse, flags, settings.window};
    g_rawDevices[1] = {platform::input::kUsagePageGeneric, platform::input::kUsageKeyboard, flags,
                    settings.window};
    return platform::input::RegisterRawInputDevices(g_rawDevices, 2);
}

std::uint8_t GetEngineKey(std::uint8_t virtualKey)
{
    return g_keyTable[virtualKey];
}

std::uint8_t GetVirtualKey(std::uint32_t engineKey)
{
    return engineKey < kEngineKeyCount ? kKeyList[engineKey] : 0;
}

float GetClientWidth()
{
    return g_clientWidth;
}

float GetClientHeight()
{
    return g_clientHeight;
}

void ReleaseRawInputReader()
{
    if (RawInputReader* reader = GetRawInputReader())
    {
        SetRawInputReader(nullptr);
        reader->Release();
    }
}
} // namespace hid
} // namespace zeb
