#pragma once
// What the match core needs of the game services' status record, and no more: the current game
// mode with its mode category, and the game thread's pacing mode with its change flag. The game
// services are not built: no game mode is chosen (mode 0, category 0) unless a caller sets one,
// and the pacing mode lives here until the spine connects the process-wide status record, whose
// frame then passes changes on to the game driver. This moves to the game services, under the same
// names, when they are written.
#include <atomic>
#include <cstdint>

namespace sys
{
// The status record's pacing fields, connected by the spine's "status" boot.
void ConnectPacing(std::int32_t* mode, std::atomic<std::uint8_t>* changed);

// 0 to 70.
std::int32_t GetCurrentGameMode();
// 0 to 25; categories 10 and 13 are the team-change modes.
std::uint32_t GetModeCategory();
void SetCurrentGameMode(std::int32_t mode, std::uint32_t category);

// 2 by default, 0 for online pacing.
std::int32_t GetPacingMode();
// Raises the change flag only when the value changes.
void SetPacingMode(std::int32_t mode);
} // namespace sys
