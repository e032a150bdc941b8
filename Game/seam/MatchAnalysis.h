#pragma once
// What the match's queries use of the match analysis, which is not built yet: the linear
// prediction of a moving character and its speed.
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/PlayerMove.h"

namespace match
{
struct MovingObject
{
    // position + velocity x frames.
    static math::Vector3 PredictLinearPosition(const registry::PlayerMove& move, float frames)
    {
        return {move.position.x + move.velocity.x * frames, move.position.y + move.velocity.y * frames,
                move.position.z + move.velocity.z * frames};
    }
    // The length of the per-tick velocity in km/h.
    static float GetSpeedKmh(const registry::PlayerMove& move)
    {
        return math::Length3(move.velocity) * GetFramesPerSecond() * 3.6f;
    }
};
} // namespace match

#include "Game/match/math/Random.h"

#include <cstdint>

namespace match
{
// The match's demo director as the shoot-out's demo choice sees it. The director proper (its step
// script, its own search, turning demo codes into parts and playing them) belongs to the match
// analysis and is not built: here it is the record the choice reads and writes, a queue that
// keeps what it is given, and a search that finds nothing.
class DemoDirector
{
public:
    static constexpr std::uint32_t kQueueCapacity = 32;
    static constexpr std::uint32_t kHumans = 25;

    // A queued part: its code and, for the parts that carry one, its participant.
    struct Part
    {
        std::uint32_t code = 0;
        std::uint8_t side = 2;
        std::uint8_t slot = 255;
    };

    // Appends a part; false when the queue is full.
    bool Queue(std::uint32_t code);
    // Hands the queue on to be played (nothing plays it yet).
    void HandOver() { ++handOvers; }
    // The director's own search for the shoot-out's end step; false: nothing found.
    bool Search(std::int32_t& found) const;

    std::uint32_t currentCode = 0;
    std::uint32_t demoCounter = 0;
    std::uint32_t decidedKick = 0;
    std::uint32_t lastKick = 0;
    std::uint8_t kickFlag = 1;
    std::int32_t searchResult = -1;
    math::Random random;
    Part queue[kQueueCapacity];
    std::uint32_t queueCount = 0;
    std::uint32_t handOvers = 0;
    // The humans taking part in the demo.
    std::uint8_t takingPart[kHumans] = {};
    std::uint8_t flags[3] = {};
};
} // namespace match

namespace math
{
// The width from heading b round to heading a: a wrapped once, minus b, plus 360 when negative.
inline float HeadingDifference(float a, float b)
{
    const float difference = WrapHeading(a) - b;
    return difference < 0.0f ? difference + 360.0f : difference;
}
} // namespace math
