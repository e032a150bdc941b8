#pragma once
// The game's one top-level window, owned by the main thread from the "platform" boot until the
// process ends, with its window procedure and the per-frame message pump.
#include <cstdint>

#include "platform/Window.h"

namespace main
{
constexpr char kWindowClassName[] = "Strikevale 2015";
constexpr char kWindowTitle[] = "Strikevale 2015";
constexpr char kWindowIconName[] = "VIK_ICON";

// The "platform" row's boot: runs the start-up system check (a refusal ends the process with exit
// code 0), then creates the window from the status record's size and full-screen flag: full
// screen is a borderless window of exactly that size at (0, 0); windowed play has caption,
// system menu and maximise box, cannot be resized by dragging, and is shown, activated and
// focused. Failures to register or create are ignored. Returns the store platform's start result.
bool CreateMainWindow();
// The "platform" row's shutdown: ends the store platform. The window stays until the process ends.
void PlatformShutdown();

// The window procedure: no input-method composition for this window, quit when it is destroyed,
// neither Alt nor F10 opens the system menu, Alt+Space is swallowed, the screen saver and
// monitor power-off are refused, and system commands are reported to the status record.
std::int32_t WindowProc(platform::window::WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                        std::int32_t lParam);

// The last step of every frame: handles every pending message, updates the cursor, runs the
// store platform's callbacks and tells the status record. False when the process should end
// (a quit message, or the store platform asking the game to end).
bool PumpMessages();

// Hides the cursor while it is strictly inside the client area and shows it again outside,
// driving the display count across its threshold once per change whatever else moved it.
void UpdateCursorVisibility();

// The window (0 before CreateMainWindow or when creation failed).
platform::window::WindowHandle GetMainWindow();
// The cursor-shown flag: true while the cursor counts as shown.
bool IsCursorShown();
// Forgets the window and sets the cursor-shown flag again, as at process start.
void ResetMainWindowState();
} // namespace main
