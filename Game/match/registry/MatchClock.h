#pragma once
// The logic frame rate and the match clock. The match advances in logic frames, 48 a second
// unless a set-up asks for 30; match time is a float counting sixtieths of a second (3600 a minute,
// 162000 a regular half, 54000 an extra-time half).
#include "Game/match/registry/MatchEnv.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct MatchInfo;
} // namespace registry

// The rate and its float copy, always written together; process-wide, kept between matches.
void SetLogicFrameRate(std::uint32_t rate);
void ResetLogicFrameRate();
std::uint32_t GetLogicFrameRate();
float GetFramesPerSecond();
// Frames for s seconds: rate × s + 0.5, truncated.
std::uint32_t SecondsToFrames(float seconds);
// 5 and 15 seconds of logic ticks at the current rate.
std::uint32_t TicksFor5Seconds();
std::uint32_t TicksFor15Seconds();

// 25/36 divided by the frame rate at start-up (0.014467592 at 48): the scale by which movement
// code projects a player's per-frame movement a number of frames ahead. It does not follow later
// changes of the rate.
extern const float kStartupMoveProjection;

// Periods of the clock display: 0 and 1 the halves, 2 and 3 the extra-time halves, 4 the penalty
// shoot-out, 5 none.
struct ClockDisplay
{
    std::uint32_t period = 5;
    std::uint32_t minutes = 0;
    std::uint32_t seconds = 0;

    void Reset() { *this = ClockDisplay{}; }
    // 0 when all three are equal, else 1.
    std::uint32_t Differs(const ClockDisplay& other) const;
    // Minutes plus 45, 90, 105 or 120 for periods 1 to 4.
    std::uint32_t GetTotalMinutes() const;
};

// The constant display that stands for no clock, and the start-up display.
extern const ClockDisplay kNoClock;
ClockDisplay& GetStaticClockDisplay();

float GetHalfLength(bool extraTime);
// The clock step per logic frame: 90 / ((L / (S1 × (60 / F))) / S2), each operation in float.
float ClockStep(const registry::MatchEnv& env);
void AdvanceClock(float& clock, const registry::MatchEnv& env);
void AdvanceClockBy(float& clock, const registry::MatchEnv& env, std::uint16_t count);
// Frames needed to run that much clock, truncated.
std::uint32_t ClockToFrames(float amount, const registry::MatchEnv& env);
bool IsHalfOver(float clock, float halfStart, bool extraTime);
bool IsClockRunning(std::uint32_t state);
// Limits a counter to rate × 360.
void ClampToTimerLimit(float& value);
// minutes = clock / 3600, seconds = (clock / 60) mod 60, after truncation; returns the minutes.
std::uint32_t FormatClock(float clock, std::uint32_t& minutes, std::uint32_t& seconds);
std::uint32_t ClockToMinutes(float clock);
std::uint32_t ClockSeconds(float clock);
float MakeClock(std::uint32_t minutes, std::uint32_t seconds);
// The display of a clock in a match phase (1 first half, 2 half-time, 3 second half, 4 the break
// before extra time, 5 and 6 its halves, 7 and 8 the shoot-out, 9 the constant no-clock display).
ClockDisplay& MakeClockDisplay(ClockDisplay& out, float clock, std::int32_t phase);
// The display of the match block's clock in its phase; the no-clock display without a block.
ClockDisplay& MakeClockDisplayFromMatch(ClockDisplay& out, const registry::MatchInfo* info);
} // namespace match
