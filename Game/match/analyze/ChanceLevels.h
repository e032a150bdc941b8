#pragma once
// How dangerous each side's attack is, every analysis tick: the holder evaluation counts attackers
// around the ball keeper and defenders in his shot window, the chance record turns the counts into
// a level (0 nothing .. 3 a big chance), and the tension evaluator moves each side's tension (0 to
// 100) towards the level's target (0, 20, 60, 80) along a curve, keeps how long a level lasts and
// raises the reports the commentary reads. The records live in the analysis block.
#include "Game/match/math/MatchMath.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct AnalyzeInfo;
} // namespace registry

namespace analyze
{
struct Context;

struct HolderEvaluation
{
    void Invalidate() { *this = HolderEvaluation(); }

    std::uint8_t valid = 0;
    std::int32_t side = 2;
    std::int32_t tick = 0;
    std::int32_t zoneCount = 0;
    std::int32_t windowCount = 0;
    float narrowing = 0.0f;
};

struct ChanceEntry
{
    std::int32_t level = 0;
    std::int32_t levelHold = 0;
    std::int32_t previousLevel = 0;
    std::int32_t peakLevel = 0;
};

struct ChanceRecord
{
    // Side above 1: entry 0.
    ChanceEntry& Entry(std::uint32_t side) { return entries[side < 2 ? side : 0]; }
    const ChanceEntry& Entry(std::uint32_t side) const { return entries[side < 2 ? side : 0]; }

    ChanceEntry entries[2];
};

// Every field 0 at the start of a match.
struct TensionRecord
{
    struct Duration
    {
        // 0 none, 1 rising, 2 cleared.
        std::int32_t state = 0;
        std::int32_t peakLevel = 0;
        std::int32_t ticks = 0;
        std::int32_t fallTicks = 0;
    };
    struct Report
    {
        std::int32_t kind = 0;
        std::int32_t band = 0;
        std::uint8_t reported = 0;
    };
    struct Flags
    {
        std::uint8_t goalPoint = 0;
        std::uint8_t goalPointDue = 0;
        std::uint8_t holder = 0;
        std::uint8_t mark = 0;
        std::uint8_t kind3 = 0;
        std::uint8_t behind = 0;
        std::uint8_t receiver = 0;
        std::uint8_t run = 0;
        std::uint8_t wide = 0;
        std::uint8_t support = 0;
    };

    float value[2] = {};
    float previousValue[2] = {};
    Duration durations[2];
    Report reports[2];
    // 0 linear, 1 quadratic.
    std::int32_t mode[2] = {};
    float target[2] = {};
    float step[2] = {};
    float a[2] = {};
    float b[2] = {};
    float t[2] = {};
    float runReference = 0.0f;
    std::int32_t ticksLeft[2] = {};
    std::int32_t reportCounter = 0;
    std::int32_t levelNow[2] = {};
    std::int32_t levelBefore[2] = {};
    Flags flags;
};

// The level table: a attackers in the zone (the player included), k defenders in the window.
std::int32_t LevelOf(std::int32_t a, std::int32_t k);
// 1 for 0 < v <= 20, 2 up to 60, 3 above, 0 otherwise.
std::int32_t TensionBand(float value);

// The analysis calls these once per analysis tick, in this order.
std::int32_t EvaluateHolder(const Context& context, registry::AnalyzeInfo& analysis);
void UpdateChanceRecord(const Context& context, registry::AnalyzeInfo& analysis);
void EvaluateTick(const Context& context, registry::AnalyzeInfo& analysis);

// The chance level of the attacking side, or 4, which leaves the chance record as it is.
std::int32_t ChanceLevel(const Context& context, const registry::AnalyzeInfo& analysis);
// The side's active players in the attacking zone of the player (about the point, or his position).
std::int32_t AttackersInZone(const Context& context, const registry::AnalyzeInfo& analysis, std::uint32_t side,
                             std::uint32_t player, const math::Vector3* point);
// The opponents in the player's shot window (from the point, or from his position with the
// analysis's goal tables).
std::int32_t DefendersInWindow(const Context& context, const registry::AnalyzeInfo& analysis, std::uint32_t side,
                               std::uint32_t player, const math::Vector3* point);

// The steps of EvaluateTick.
void EvaluateFlags(const Context& context, registry::AnalyzeInfo& analysis);
void EvaluateLevels(const Context& context, registry::AnalyzeInfo& analysis);
void ChooseCurve(const Context& context, registry::AnalyzeInfo& analysis);
void AdvanceCurves(registry::AnalyzeInfo& analysis);
void UpdateDurations(registry::AnalyzeInfo& analysis);
void Report(const Context& context, registry::AnalyzeInfo& analysis);
// Side 0, 1, or 2 for both.
void StartTransition(registry::AnalyzeInfo& analysis, std::uint32_t side, float scale);
} // namespace analyze
} // namespace match
