#pragma once
// One pass of the main thread: staged start-up, the per-frame services, playback of the game
// thread's output, rendering, the optional frame sleep, presentation and the message pump.
#include <cstdint>

namespace main
{
// False when the process should end.
bool Frame();
// Passes pending tick-rate and pacing changes and the frame period to the game driver, then
// updates the resident draw resources.
void GameUpdate();
// Plays back the game thread's packets for one frame period.
void DispatcherUpdate();
// Whether this frame draws.
bool RenderBegin();
void MovieUpdate();
void RenderEnd();

// The frame period in microseconds: 1,000,000 / (f / d), f = 50 for video mode 4 and 60 otherwise,
// d = 2, 3, 4 for frame skip 1, 2, 3 and 1 for any other value.
double FramePeriod(std::int32_t videoMode, std::int32_t frameSkip);
// What the renderer's frame interval receives for a frame-skip setting: 0 to 5 as they are, else 0.
std::int32_t FrameIntervalForSkip(std::int32_t frameSkip);
// The milliseconds actually slept for a frame-sleep word: 0xFFFFFFFF becomes 0xFFFFFFFE.
std::uint32_t FrameSleepMilliseconds(std::int32_t word);
} // namespace main
