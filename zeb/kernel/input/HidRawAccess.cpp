#include "zeb/kernel/input/HidRawAccess.h"

#include "zeb/input/HidListener.h"

#include "zeb/kernel/input/HidThread.h"
#include "zeb/kernel/input/InputDevices.h"
#include "zeb/kernel/input/PadSet.h"

#include <new>

namespace zeb
{
namespace
{
hid::HidThread* g_thread = nullptr;
bool g_started = false;
} // namespace

bool StartHidRawAccess(const hid::RawInputSettings& settings)
{
    // A second bring-up would pull the devices and pads from under the running thread.
    if (g_thread != nullptr)
        return false;
    std::uint32_t flags = 0;
    hid::OpenDirectInput(settings.moduleInstance, settings.window);
    g_started = true;
    if (hid::RegisterRawInput(settings))
    {
        if (settings.keyboard != 0)
            flags |= hid::kHidKeyboard;
        if (settings.mouse != 0)
            flags |= hid::kHidMouse;
    }
    if (settings.padCount != 0)
    {
        hid::CreatePads(settings.padCount);
        flags |= hid::kHidPadsCreated;
    }
    // The engine's listeners read what the thread below publishes; without them the bring-up fails
    // and undoes what it started.
    const bool listeners =
        CreatePadListeners(settings) && CreateMouseListener(settings) && CreateKeyboardListener(settings);
    g_thread = listeners ? new (std::nothrow) hid::HidThread(flags) : nullptr;
    if (g_thread == nullptr)
    {
        EndHidRawAccess();
        return false;
    }
    std::int32_t result = 0;
    return g_thread->Start(result) >= 0;
}

void EndHidRawAccess()
{
    if (g_thread != nullptr)
    {
        g_thread->Stop();
        delete g_thread;
        g_thread = nullptr;
    }
    if (!g_started)
        return;
    hid::DestroyPads();
    hid::ReleaseRawInputReader();
    hid::EndDirectInput();
    g_started = false;
}

hid::HidThread* GetHidRawAccessThread()
{
    return g_thread;
}
} // namespace zeb
