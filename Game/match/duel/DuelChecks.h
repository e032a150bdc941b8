#pragma once
// Whether a pair of opposing players close to the ball may start a duel of a given kind. The pair
// manager picks the pair and the kind and hands over the blocks it read this tick; the checks only
// read them. A is the first player of the pair, B the second (indices 0..21).
#include "Game/match/math/MatchMath.h"

#include <cstdint>

namespace constant
{
struct PairAnimeBase;
struct Vik15TestBase;
} // namespace constant

namespace match
{
namespace registry
{
struct AnalyzeInfo;
struct AnimeInfo;
struct BallInfo;
struct MatchInfo;
struct PlayerInfo;
struct PlayerMove;
struct TeamAIInfo;
} // namespace registry

// The pair manager's record of a running duel: its counter (below 0 while none runs) and, per
// player of the pair, the animation chosen and the heading it plays towards.
struct DuelRecord
{
    struct Entry
    {
        std::uint32_t player = 255;
        std::uint8_t animeKind = 0;
        float heading = 0.0f;
    };
    std::int32_t counter = -1;
    Entry entries[2];
};

// The animation layer's paired-animation test for (B, A): non-zero when it has a paired
// animation for them.
using PairedAnimationTest = std::int32_t (*)(std::uint32_t b, std::uint32_t a);
std::int32_t NoPairedAnimation(std::uint32_t b, std::uint32_t a);

// The blocks the pair manager hands over. A check asked about a player whose block is missing
// answers that the duel may not start.
struct DuelContext
{
    const registry::PlayerMove* moves[22] = {};
    const registry::AnimeInfo* animes[22] = {};
    const registry::PlayerInfo* infos[22] = {};
    const registry::TeamAIInfo* teams[2] = {};
    const registry::BallInfo* ball = nullptr;
    const registry::MatchInfo* matchInfo = nullptr;
    const registry::AnalyzeInfo* analysis = nullptr;
    const constant::PairAnimeBase* pairAnime = nullptr;
    const constant::Vik15TestBase* test = nullptr;
    PairedAnimationTest pairedAnimation = NoPairedAnimation;
    // The match tick, for the duration's wobble.
    std::int32_t tick = 0;
};

// 0 outside (a, d), 1 on [b, c], ramps between.
float Trapezoid(float x, float a, float b, float c, float d);
// 0 at or below walking pace, 1 at or above jogging pace, linear between.
float DuelSpeedRamp(float moveLength);

// A stop duel: A runs at B, who has the ball coming to his feet along the ground.
bool DuelCheckKind0(const DuelContext& context, std::uint32_t a, std::uint32_t b, std::int32_t& outTicks);
// A move duel: the paired-animation result (0: may not start), with a duration in ticks.
std::int32_t DuelCheckKind1(const DuelContext& context, const DuelRecord& record, std::uint32_t a, std::uint32_t b,
                            std::int32_t& outTicks);
// Whether A turns away from the duel: from his heading to where he is going (or to the heading of
// the duel animation he plays), against the way to B (strict) or towards the goal he attacks.
bool DuelTurnCheck(const DuelContext& context, const DuelRecord& record, std::uint32_t a, std::uint32_t b,
                   bool strict);
bool DuelCheckKind2(const DuelContext& context, std::uint32_t a, std::uint32_t b, std::int32_t& outTicks);
bool DuelCheckKind3(const DuelContext& context, std::uint32_t a, std::uint32_t b);
// For the side's chosen players A and B, B waiting at the end of his route for a ball that comes
// to him: whether it arrives above the reach of either (less a margin). The pair manager then
// picks a high-ball duel.
bool DuelBallAboveReach(const DuelContext& context, std::uint32_t a, std::uint32_t b);
} // namespace match
