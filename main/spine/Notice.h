#pragma once
// One log line, once per process, for a service the spine calls that has nothing behind it yet.
#include <atomic>

namespace main
{
// Writes "<subsystem>: <text>" to the log the first time `flag` is seen clear, and sets it.
void NoticeOnce(std::atomic<bool>& flag, const char* subsystem, const char* text);
} // namespace main
