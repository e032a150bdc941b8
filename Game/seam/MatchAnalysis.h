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
