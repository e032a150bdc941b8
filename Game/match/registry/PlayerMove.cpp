#include "Game/match/registry/PlayerMove.h"

namespace match
{
namespace registry
{
namespace
{
math::Vector3 AlongHeading(float heading, float length)
{
    math::Vector3 v;
    math::MoveByAngle(v, heading, length);
    return v;
}

math::Vector3 Mean(const math::Vector3& a, const math::Vector3& b)
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}
} // namespace

math::Vector3 PlayerMove::GetMoveVector(float x) const
{
    if (moveMode == 1 || (moveMode == 5 && math::LengthXZ(moveVector) < x))
        return AlongHeading(heading, x);
    return moveVector;
}

math::Vector3 PlayerMove::GetMoveVectorOrZero(float x) const
{
    if (moveMode == 1 || (moveMode == 5 && math::LengthXZ(moveVector) < x))
        return {};
    return moveVector;
}

math::Vector3 PlayerMove::GetSmoothedMoveVector() const
{
    math::Vector3 result = moveVector;
    for (const math::Vector3& earlier : vectorHistory)
        result = Mean(result, earlier);
    return result;
}

math::Vector3 PlayerMove::GetSmoothedMoveVectorOrZero(float x) const
{
    const math::Vector3 smoothed = GetSmoothedMoveVector();
    return math::LengthXZ(smoothed) < x ? math::Vector3{} : smoothed;
}

math::Vector3 PlayerMove::GetSmoothedMoveVectorOrHeading(float x) const
{
    const math::Vector3 smoothed = GetSmoothedMoveVector();
    return math::LengthXZ(smoothed) < x ? AlongHeading(heading, x) : smoothed;
}
} // namespace registry
} // namespace match
