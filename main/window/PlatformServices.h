#pragma once
// What the window's boot and pump need of services that are not written yet: the start-up system
// check and the store platform. Each is one function pointer with a stand-in that lets the game
// run without it and says so once on standard error. The owners install theirs at start-up;
// tests install their own.
#include <cstdint>

namespace main
{
struct PlatformServices
{
    // The start-up system check with the window title: false ends the process. It sets
    // *rightToLeft when the user's language is written right to left.
    bool (*systemCheck)(const char* title, bool* rightToLeft) = nullptr;
    // Installs the crash handler and starts the store platform.
    bool (*storeStart)() = nullptr;
    // Runs the store platform's callbacks; false when the store platform asks the game to end.
    bool (*storeRunCallbacks)() = nullptr;
    // Ends the store platform and restores the previous crash handler.
    void (*storeEnd)() = nullptr;
};

// The stand-ins: the check passes left to right, the store platform starts, never asks to end
// and ends quietly.
PlatformServices StandInPlatformServices();
// Installs services; a null member keeps its stand-in.
void SetPlatformServices(const PlatformServices& services);
const PlatformServices& GetPlatformServices();
} // namespace main
