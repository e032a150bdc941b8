#pragma once
// Runs a child process to its end, optionally on a thread of its own and with its standard
// output and standard error handed to callbacks as zero-terminated text.
#include <cstdint>

namespace zeb
{
// Output and error callbacks receive the text (char*); the exit callback receives the user value.
using ProcessCallback = std::int32_t (*)(void* value);

enum RunProcessFlags : std::uint32_t
{
    kRunProcessOnNewThread = 1,
    kRunProcessCallExitCallback = 2,
    kRunProcessNoWindow = 4, // there is no console window to hide here; accepted and ignored
    kRunProcessCaptureOutput = 8,
};

// Without kRunProcessOnNewThread: the child's exit code, or -1 when it cannot be started.
// With it: 0 when the runner thread started, -1 otherwise; the callbacks then run on that thread.
// The command line is split like a Windows one (quotes group, no shell); the program is looked
// up on PATH when it has no slash.
std::int32_t RunProcess(const char* commandLine, std::uint32_t flags, ProcessCallback output,
                        ProcessCallback error, ProcessCallback exit, void* userValue);
} // namespace zeb
