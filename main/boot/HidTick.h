#pragma once
// The game thread's input step at the start of every tick.
namespace main
{
// The game input manager's tick with the status record's pad-input flag, then the game registry's
// commit.
void HidTick();
} // namespace main
