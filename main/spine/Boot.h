#pragma once
// Start-up before the first frame, the framework's registrations with the game loop, and the
// orderly end of the running system.
#include <cstdint>

namespace main
{
// Starts the framework base, keeps the command line, boots every row, starts the game thread and
// registers the system jobs.
void Boot(std::int32_t argc, char** argv);
void RegisterSystemJobs();
// Polled by Shutdown: stops the boot listeners, adds the quit listener and waits for it to finish.
bool WaitGameFlowEnd();
// Back to the first step (a process runs one shutdown; tests run several).
void ResetGameFlowEndWait();
// Ends the game flow, the file threads, the game thread and the core dispatcher, then presents
// until the renderer has nothing pending.
void Shutdown();
void StopGameThread();

// Shutdown passes from which on the file threads are asked to stop (the 121st pass on).
constexpr std::int32_t kFileThreadStopPass = 120;
// The pass loop of Shutdown: until `flowEnded` answers true, each pass first calls `askStop` when
// its index is kFileThreadStopPass or more, then `step`. Returns the number of passes run.
std::int32_t RunShutdownPasses(bool (*flowEnded)(), void (*askStop)(), void (*step)());
} // namespace main
