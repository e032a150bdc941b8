#pragma once
// A player's move route: a smooth curve through up to 20 control points, flattened into up to 20
// route points on the ground plane, with the point being run at, a speed class and a movement
// style per control point, and the per-frame controller that keeps following, advances, rebuilds
// towards a moved destination or drops the route. Positions are metres on the ground plane (y is
// forced to 0 on the route); headings are degrees in [0, 360).
#include "Game/match/math/Geometry.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct PlayerMove;
} // namespace registry

class MoveRoute
{
public:
    static constexpr std::uint8_t kMaxPoints = 20;

    // Speed classes 0 walk, 1 jog, 2 run, 3 dash, 4 not set; movement styles 0 dribble, 1 free
    // movement, 2 step movement.
    struct PointParameter
    {
        std::int32_t value = 0;
        std::int32_t speedClass = 4;
        std::int32_t style = 1;
    };

    // What the per-frame controller reads of the player and his command.
    struct Input
    {
        std::uint8_t commandKind = 0;
        std::int32_t commandAnimeKind = 0;
        // Position and velocity are read; the heading is turned towards the destination when a
        // standing player is sent off again.
        registry::PlayerMove* move = nullptr;
        math::Vector3 offset;
        math::Vector3 destination;
        bool offsetBeforeLastSegmentOnly = false;
        bool controlsBall = false;
        bool stop = false;
    };

    enum Decision : std::int32_t
    {
        kKeep = 0,
        kTakeOver = 1,
        kRebuild = 2,
        kDrop = 3,
    };

    MoveRoute() { Reset(); }

    // Counts, target, length, curve count and length, start speed, next control index and the
    // control-to-route map zeroed; the points and parameters stay.
    std::int32_t Clear();
    // Everything to its initial state: points and target zero, the curve reset, every parameter
    // {0, 4, 1}, start position zero, then Clear.
    MoveRoute* Reset();
    // Appends a control point at (x, 0, z) with its speed class 2; ignored when the curve holds
    // 20. The index of the last control point.
    std::int32_t AddPoint(const math::Vector3& position, float heading, std::uint8_t corner);
    // Flattens the curve into route points; the target.
    math::Vector3* Build();
    // The arrival test at the point being run at, advancing the index; true only when the last
    // point is reached.
    bool Advance(const Input& input, const math::Vector3& position, const math::Vector3& destination,
                 const math::Vector3& velocity, const math::Vector3& offset);
    // The per-frame controller; the decision it applied.
    Decision Update(const Input& input);
    // Where a runner starting at `start` and running the route at `speed` per frame is after that
    // many frames.
    math::Vector3& PositionAfter(math::Vector3& out, std::int32_t frames, const math::Vector3& start, float speed,
                                 bool keepAtEnd) const;
    // The ground distances from the point to each route point from the current one to the last,
    // summed; 0 when the route is run.
    float DistanceToRest(const math::Vector3& point) const;

    void SetPointSpeed(std::uint32_t control, std::int32_t speedClass);
    std::int32_t GetPointSpeed(std::uint32_t control) const;
    std::int32_t GetPointStyle(std::uint32_t control) const;
    void SetCurrentSpeed(std::int32_t speedClass);
    std::int32_t GetCurrentSpeed() const;
    std::int32_t GetCurrentStyle() const;
    // The style of the next control point from an animation kind: dribble, else step movement,
    // else free movement.
    void SetCurrentStyleFromAnime(std::int32_t animeKind);

    bool HasRoute() const { return pointCount > 0; }
    bool IsOnLastSegment() const { return pointCount > 0 && currentIndex + 1 == pointCount; }

    std::uint8_t flags[2] = {};
    // Wanted take-overs suppressed while the player controls the ball (at most 4).
    std::uint8_t retryCount = 0;
    std::uint8_t currentIndex = 0;
    std::uint8_t pointCount = 0;
    math::Vector3 target;
    float length = 0.0f;
    math::Vector3 points[kMaxPoints];
    std::uint8_t nextControl = 0;
    std::uint8_t controlToRoute[kMaxPoints] = {};
    math::PathCurve curve;
    PointParameter parameters[kMaxPoints];
    float startSpeed = 0.0f;
    math::Vector3 startPosition;

private:
    const PointParameter* ControlParameter(std::uint32_t control) const;
};

namespace registry
{
// The route as the situation and team blocks hold it.
using MoveRoute = match::MoveRoute;
} // namespace registry
} // namespace match
