#pragma once
// The situation the data system last published: the setting (restart, score, clock, who takes
// part), the ball's start and each player's place, facing and route. The situation callbacks write
// it at the start of a tick; readers keep a copy and compare the counters to see what changed.
// Key "SITUATION", category "INFO", Pointer block.
#include "Game/match/math/MatchMath.h"
#include "Game/match/registry/MoveRoute.h"
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct SituationInfo
{
    struct Player
    {
        std::int32_t animeKind = 0;
        std::int32_t updateCount = 0;
        math::Vector3 position; // as published (not mirrored)
        float facing = 0.0f;    // degrees
        MoveRoute route;        // reset at construction
    };

    // Bumped by nothing in the situation data; the observer distinguishes a change of A alone from
    // one of A and B together.
    std::int32_t changeCountA = 0;
    std::int32_t changeCountB = 0;
    std::int32_t settingCount = 0;
    std::uint8_t mode = 0;
    std::uint8_t homeScore = 0;
    std::uint8_t awayScore = 0;
    float matchTime = 0.0f; // sixtieths of a second
    float lossTime = 0.0f;
    std::int32_t restartSlot[2] = {255, 255};
    std::int32_t restartKind = 0;
    std::int32_t restartSide = 0;
    math::Vector3 restartPosition;
    std::uint8_t entry[22] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The compact index of each taking-part slot, 255 for slots left out.
    std::uint8_t entryIndex[22] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                   11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    std::int32_t halfKind = 0;
    std::int32_t playState = 0;
    std::int32_t ballCount = 0;
    math::Vector3 ballPosition;
    math::Vector3 ballVelocity;
    // Slot = side × 11 + member slot.
    Player players[22];
};

class SituationInfoRef : public ReferencePointer<SituationInfo>
{
public:
    const char* GetName() const override { return "SITUATION"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
