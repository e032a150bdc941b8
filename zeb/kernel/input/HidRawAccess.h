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

// Starts the device layer, registers raw input, creates the pads and the engine's pad listeners (and
// the keyboard and mouse listeners when they are on; defaults that exist are kept), then starts the
// raw-input thread. Whether the thread started; false, with what it started ended again, when a
// listener cannot be made. Refused (false, nothing changes) while a raw-input thread exists.
bool StartHidRawAccess(const hid::RawInputSettings& settings);
// Stops and destroys the raw-input thread, then destroys the pads, releases the raw-input reader
// and ends the device layer. Does nothing when nothing was started.
void EndHidRawAccess();
// The process-wide raw-input thread; null when not started.
hid::HidThread* GetHidRawAccessThread();
} // namespace zeb
