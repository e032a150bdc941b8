#pragma once
// Raw keyboard and mouse registration for the game window and the table from Windows virtual-key
// codes to the engine's key numbers.
#include <cstdint>

namespace zeb
{
namespace hid
{
constexpr std::uint32_t kRawInputBackground = 0x1; // settings flag: also while not in the foreground

// What the raw-input bring-up receives.
struct RawInputSettings
{
    void* moduleInstance = nullptr;
    void* window = nullptr; // an SDL_Window*, or null
    std::uint32_t padCount = 0;
    std::uint8_t mouse = 0;
    std::uint8_t keyboard = 0;
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    std::uint32_t flags = 0;
};

constexpr std::uint32_t kEngineKeyCount = 98;

// Builds the key table, reads the window's client size and registers the mouse and then the
// keyboard for the window. Whether the registration worked.
bool RegisterRawInput(const RawInputSettings& settings);

// The engine key of a virtual-key code (0 = none), as the last RegisterRawInput built it.
std::uint8_t GetEngineKey(std::uint8_t virtualKey);
// The virtual-key code of an engine key (0 = none or out of range).
std::uint8_t GetVirtualKey(std::uint32_t engineKey);

// Client size taken by the last registration (0 by 0 without a window).
float GetClientWidth();
float GetClientHeight();

// Releases the raw-input reader when there is one and forgets it.
void ReleaseRawInputReader();
} // namespace hid
} // namespace zeb
