#pragma once
// Bring-up and end of the engine's raw input: the controller devices, the raw keyboard and mouse
// registration, the pads and the "HID Raw Access" frame thread that reads them.
#include "zeb/kernel/input/RawInput.h"

namespace zeb
{
namespace hid
{
class HidThread;
}

// Starts the device layer, registers raw input, creates the pads and starts the raw-input thread.
// Whether the thread started. Refused (false, nothing changes) while a raw-input thread exists.
bool StartHidRawAccess(const hid::RawInputSettings& settings);
// Stops and destroys the raw-input thread, then destroys the pads, releases the raw-input reader
// and ends the device layer. Does nothing when nothing was started.
void EndHidRawAccess();
// The process-wide raw-input thread; null when not started.
hid::HidThread* GetHidRawAccessThread();
} // namespace zeb
