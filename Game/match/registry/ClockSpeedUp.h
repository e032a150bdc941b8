#pragma once
// The multiplier of match control's second clock counter, which runs faster than the match clock
// in some stretches of play (a side's pair duel under way, some set-play waits).
#include <cstdint>

namespace match
{
// 0 without the match block or both TEAMAI blocks.
std::uint16_t GetClockSpeedUp();
} // namespace match
