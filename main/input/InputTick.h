#pragma once
// The game thread's view of the game input manager the "hid" row made.
#include <cstdint>

namespace input
{
// The game input manager's per-tick step: input mode from the pad-input flag, then its update.
void TickInputManager(bool padInput);
bool PadExists(std::uint32_t pad);
bool IsPadConnected(std::uint32_t pad);
} // namespace input
