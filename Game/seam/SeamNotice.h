#pragma once
// One log line, once per process, for a neighbouring subsystem of the match that has nothing
// behind it yet.
#include <atomic>

namespace game_seam
{
// Writes "<subsystem>: <text>" to standard error the first time `flag` is seen clear, and sets it.
void NoticeOnce(std::atomic<bool>& flag, const char* subsystem, const char* text);
} // namespace game_seam
