#pragma once
// The movement of a character (22 players and 3 referees): where he is, which way he faces, where
// he is going and along which route. Written by the player logic, read by the AI and the actions.
// Category "MOVE", Copy block; the key is formatted by its owner and passed to Attach.
#include "Game/match/math/MatchMath.h"
#include "Game/match/registry/MoveRoute.h"
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct PlayerMove
{
    // A partner record of the movement (a player and two timers).
    struct LinkRecord
    {
        std::int32_t player = 255;
        std::int32_t timerA = 20;
        std::int32_t timerB = 20;
        std::int32_t value = 0;
        float weight = 0.0f;
    };

    // The reset values are the members' initial values.
    void Reset() { *this = PlayerMove(); }

    // The move vector, unless the mode is 1, or 5 with a move vector shorter than x on the ground:
    // then a vector of length x along the heading (or zero, for the OrZero form).
    math::Vector3 GetMoveVector(float x) const;
    math::Vector3 GetMoveVectorOrZero(float x) const;
    // The move vector averaged, one after the other, with its four earlier values (weights 1/16,
    // 1/16, 1/8, 1/4, 1/2 from the move vector to the last earlier one).
    math::Vector3 GetSmoothedMoveVector() const;
    math::Vector3 GetSmoothedMoveVectorOrZero(float x) const;
    math::Vector3 GetSmoothedMoveVectorOrHeading(float x) const;
    void SetModeValue(std::int32_t value)
    {
        previousModeValue = modeValue;
        modeValue = value;
    }
    void SetSpeedFactor(float value) { speedFactor = value; }
    void SetSetting1(std::int32_t value) { setting1 = value; }
    void SetSetting2(std::int32_t value) { setting2 = value; }

    MoveRoute route;
    float heading = 0.0f;
    // The kind of movement the action layer runs (54 a keeper's positioning move).
    std::int32_t moveKind = 0;
    math::Vector3 position;
    // Per logic frame.
    math::Vector3 velocity;
    // The movement wanted now, on the ground plane, and its four earlier values.
    math::Vector3 moveVector;
    math::Vector3 vectorHistory[4];
    // 1 and 5 stand still; 5 keeps a wanted movement of at least the asked length.
    std::int32_t moveMode = 0;
    std::int32_t actionKind = 0;
    float speedFactor = 1.0f;
    std::int32_t modeValue = 0;
    std::int32_t previousModeValue = 0;
    std::int32_t setting1 = 5;
    std::int32_t setting2 = 5;
    std::int32_t enabled = 1;
    LinkRecord links[2];
};

class PlayerMoveRef : public ReferenceCopy<PlayerMove>
{
public:
    const char* GetCategory() const override { return "MOVE"; }
};
} // namespace registry
} // namespace match
