#pragma once
// The ball's present state and its predicted flight for the coming ticks. The ball simulation fills
// it every tick (the prediction table, the top and drop points, the contact fields); the players,
// team AI, animation and analysis ask of the prediction through the operations here.
// Key "BALL", category "INFO", Copy block.
#include "Game/match/math/MatchMath.h"
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct BallInfo
{
    static constexpr std::uint32_t kSteps = 200;
    static constexpr float kBallRadius = 0.108685933f;

    // One predicted step: the position at its start, the velocity and the height above the ground.
    struct Step
    {
        math::Vector3 position;
        math::Vector3 velocity;
        float height = 0.0f;
    };

    // The ball simulation's own record, reset by it.
    struct Simulation
    {
        float values[16] = {};
        void Reset() { *this = Simulation(); }
    };

    struct Contact
    {
        // The player index 0..21 holding the ball, and a further player; 255 none.
        std::uint32_t holder = 255;
        std::uint32_t secondPlayer = 255;
        std::uint8_t byteA = 0;
        std::uint32_t flags = 0;
        std::int32_t words[2] = {};
        std::uint8_t byteB = 0;
    };

    BallInfo();

    // Top point, drop points and ticks, slow ticks and the simulation record reset; the landed
    // flag is kept.
    void ResetPrediction();
    // ResetPrediction, then the flags byte 255.
    void ResetPredictionAndFlags();
    // Holder and second player 255, the bytes and words after them 0; the flag set is kept.
    void ResetContactFields();
    // The simulation's drop points reset: the three after the top point (0, -1, 0), their ticks 0.
    void ResetDropPoints();

    // Step 0: the velocity over one tick; step n: position n minus position n - 1. Steps above 199
    // read step 199.
    math::Vector3 GetStepVelocity(std::uint32_t step) const;
    // Step 0: the speed over one tick; steps 1..198 the ground distance from n to n + 1; 199 and
    // above the last pair's.
    float GetStepDistance(std::uint32_t step) const;
    // The first step strictly below the height; 199 when none (a height that is not a number is
    // never reached).
    std::uint32_t FindStepBelowHeight(float height) const;
    // The first step whose distance is strictly below the speed (km/h) over one tick; 199 when none.
    std::uint32_t FindStepBelowSpeed(float kmh) const;
    // The predicted step that many frames ahead; 200 and above give step 199.
    const Step& GetFutureData(std::uint32_t frame) const { return steps[frame < kSteps ? frame : kSteps - 1]; }
    // The first prediction step at which the ball is at least as far from its starting point as the
    // point is; 0 for a point behind the ball's travel (more than 160 degrees off) or a ball at rest.
    std::uint32_t FindTrajectoryStepNear(const math::Vector3& point) const;
    std::uint8_t GetStatusByte() const { return status; }
    bool HasStateBit2() const { return (contact.flags & (1u << 2)) != 0; }
    bool HasStateBit4() const { return (contact.flags & (1u << 4)) != 0; }
    float GetTravelHeading() const { return further.travelHeading; }

    math::Vector3 topPoint{0.0f, -1.0f, 0.0f};
    math::Vector3 dropPoints[3] = {{0.0f, -1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    std::int32_t dropTicks[3] = {};
    std::uint8_t landed = 0;
    std::int32_t slowTicks = 0;
    Step steps[kSteps];
    // The number of valid steps in the table.
    std::int32_t validSteps = 0;
    std::uint8_t flagsByte = 255;
    std::uint8_t kindByte = 5;
    math::Vector3 position{0.0f, kBallRadius, 0.0f};
    // Per second.
    math::Vector3 velocity;
    struct Further
    {
        // The heading of the ball's travel.
        float travelHeading = 0.0f;
        float values[9] = {};
        // A negative y means none.
        math::Vector3 target;
        float tail[6] = {};
    } further;
    Simulation simulation;
    Contact contact;
    std::uint8_t status = 1;
};

// Words 2..4 of a position record taken as (x, y, z) minus the point.
math::Vector3 PositionDelta(const std::uint32_t* record, const math::Vector3& point);

class BallInfoRef : public ReferenceCopy<BallInfo>
{
public:
    const char* GetName() const override { return "BALL"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
