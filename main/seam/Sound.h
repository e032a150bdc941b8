#pragma once
// What the spine needs of the sound system, and no more. The sound system is not built yet: its
// start succeeds with no output (the first start says so once in the log), no loader is ever busy,
// the per-frame update has nothing to mix, and the output is not muted. This moves to the sound
// system, under the same names, when it is written.
#include <cstdint>

namespace sound
{
constexpr std::uint32_t kStartRecordWords = 10;

void Start(const std::uint32_t (&record)[kStartRecordWords]);
bool IsStarted();
bool IsLoaderBusy(std::int32_t loader);
void Update();
void End();
bool IsOutputMuted();
} // namespace sound
