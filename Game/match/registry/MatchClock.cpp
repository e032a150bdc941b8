#include "Game/match/registry/MatchClock.h"

#include "Game/match/registry/MatchInfo.h"

#include <atomic>

namespace match
{
namespace
{
// Relaxed atomics: readers on other threads see one value or the other, never a torn one.
std::atomic<std::uint32_t> g_rate{48};
std::atomic<float> g_framesPerSecond{48.0f};
} // namespace

void SetLogicFrameRate(std::uint32_t rate)
{
    g_rate.store(rate, std::memory_order_relaxed);
    g_framesPerSecond.store(static_cast<float>(rate), std::memory_order_relaxed);
}

void ResetLogicFrameRate()
{
    SetLogicFrameRate(48);
}

std::uint32_t GetLogicFrameRate()
{
    return g_rate.load(std::memory_order_relaxed);
}

float GetFramesPerSecond()
{
    return g_framesPerSecond.load(std::memory_order_relaxed);
}

std::uint32_t SecondsToFrames(float seconds)
{
    const float frames = static_cast<float>(GetLogicFrameRate()) * seconds + 0.5f;
    return frames > 0.0f ? static_cast<std::uint32_t>(frames) : 0u;
}

std::uint32_t TicksFor5Seconds()
{
    return 5 * GetLogicFrameRate();
}

std::uint32_t TicksFor15Seconds()
{
    return 15 * GetLogicFrameRate();
}

const float kStartupMoveProjection = 0.6944444f / GetFramesPerSecond();

const ClockDisplay kNoClock{};

ClockDisplay& GetStaticClockDisplay()
{
    static ClockDisplay display;
    return display;
}

std::uint32_t ClockDisplay::Differs(const ClockDisplay& other) const
{
    return period == other.period && minutes == other.minutes && seconds == other.seconds ? 0u : 1u;
}

std::uint32_t ClockDisplay::GetTotalMinutes() const
{
    switch (period)
    {
    case 1:
        return minutes + 45;
    case 2:
        return minutes + 90;
    case 3:
        return minutes + 105;
    case 4:
        return minutes + 120;
    default:
        return minutes;
    }
}

float GetHalfLength(bool extraTime)
{
    return extraTime ? 54000.0f : 162000.0f;
}

float ClockStep(const registry::MatchEnv& env)
{
    const float secondsPerFrame = 60.0f / GetFramesPerSecond();
    const float scaled = env.clockScale * secondsPerFrame;
    const float frames = env.realMinutes / scaled;
    const float perScale = frames / env.clockScale2;
    return 90.0f / perScale;
}

void AdvanceClock(float& clock, const registry::MatchEnv& env)
{
    clock += ClockStep(env);
}

void AdvanceClockBy(float& clock, const registry::MatchEnv& env, std::uint16_t count)
{
    clock += ClockStep(env) * static_cast<float>(count);
}

std::uint32_t ClockToFrames(float amount, const registry::MatchEnv& env)
{
    const float frames = amount / ClockStep(env);
    // Truncated toward zero; amounts below one step, or negative ones, need no frame.
    return frames >= 1.0f && frames < 4294967296.0f ? static_cast<std::uint32_t>(frames) : 0u;
}

bool IsHalfOver(float clock, float halfStart, bool extraTime)
{
    return clock >= halfStart + GetHalfLength(extraTime);
}

bool IsClockRunning(std::uint32_t state)
{
    return state == 1;
}

void ClampToTimerLimit(float& value)
{
    const float limit = static_cast<float>(GetLogicFrameRate() * 360);
    if (value > limit)
        value = limit;
}

namespace
{
// The clock as whole sixtieths: truncated, never below 0, never past what 32 bits hold.
std::uint32_t Sixtieths(float clock)
{
    if (!(clock > 0.0f))
        return 0;
    return clock < 4294967296.0f ? static_cast<std::uint32_t>(clock) : 0xFFFFFFFFu;
}
} // namespace

std::uint32_t FormatClock(float clock, std::uint32_t& minutes, std::uint32_t& seconds)
{
    minutes = ClockToMinutes(clock);
    seconds = ClockSeconds(clock);
    return minutes;
}

std::uint32_t ClockToMinutes(float clock)
{
    return Sixtieths(clock) / 3600;
}

std::uint32_t ClockSeconds(float clock)
{
    return Sixtieths(clock) / 60 % 60;
}

float MakeClock(std::uint32_t minutes, std::uint32_t seconds)
{
    return static_cast<float>(minutes * 3600u) + static_cast<float>(seconds * 60u);
}

ClockDisplay& MakeClockDisplay(ClockDisplay& out, float clock, std::int32_t phase)
{
    std::uint32_t period = 5;
    switch (phase)
    {
    case 0:
    case 1:
        period = 0;
        break;
    case 3:
    case 4:
        period = 1;
        break;
    case 5:
        period = 2;
        break;
    case 6:
        period = 3;
        break;
    case 7:
    case 8:
        period = 4;
        break;
    case 9:
        out = kNoClock;
        return out;
    default:
        period = 5;
        break;
    }
    out.period = period;
    FormatClock(clock, out.minutes, out.seconds);
    return out;
}
ClockDisplay& MakeClockDisplayFromMatch(ClockDisplay& out, const registry::MatchInfo* info)
{
    if (info == nullptr)
    {
        out = kNoClock;
        return out;
    }
    return MakeClockDisplay(out, info->clock, static_cast<std::int32_t>(info->phase));
}
} // namespace match
