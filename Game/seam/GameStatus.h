#pragma once
// What the match core needs of the game services' status record besides what sys::ReadGameStatus
// reads (GameServices.h): the game thread's pacing mode with its change flag. The pacing mode lives
// here until the spine connects the process-wide status record, whose frame then passes changes on
// to the game driver. This moves to the game services, under the same names, when they are
// written.
#include <atomic>
#include <cstdint>

namespace sys
{
// The status record's pacing fields, connected by the spine's "status" boot.
void ConnectPacing(std::int32_t* mode, std::atomic<std::uint8_t>* changed);

// The current game mode (0 to 70) and its category (0 to 25; 10 and 13 are the team-change modes),
// both 0 without a status record.
std::uint32_t GetCurrentGameMode();
std::uint32_t GetModeCategory();

// 2 by default, 0 for online pacing.
std::int32_t GetPacingMode();
// Raises the change flag only when the value changes.
void SetPacingMode(std::int32_t mode);
} // namespace sys
