#include "Game/seam/BallPhysics.h"

#include "Game/seam/SeamNotice.h"

#include <atomic>

namespace match
{
namespace
{
std::atomic<bool> g_noticed{false};
} // namespace

void BallState::Reset()
{
    const math::Matrix44 identity;
    SetFromMatrices(identity, identity, 5);
}

void BallState::SetFromMatrices(const math::Matrix44& a, const math::Matrix44& b, std::int32_t modeValue)
{
    position = {0.0f, 0.10868593f, 0.0f};
    velocity = {};
    heading = 0.0f;
    spin = {};
    for (float& m : motion)
        m = 0.0f;
    value = 0;
    mode = modeValue;
    factor = 1.0f;
    matrixA = a;
    matrixB = b;
}

const math::Matrix44& GetStandardBallMatrix(std::uint32_t)
{
    static const math::Matrix44 identity;
    return identity;
}

void PredictBallFlight(const BallState&, BallPrediction& out)
{
    out = BallPrediction();
}

void BallBody::Start()
{
    game_seam::NoticeOnce(g_noticed, "ball", "ball physics is not built; the ball stays where it is put");
}

void BallBody::Simulate(float, bool) {}

void BallBody::Reset()
{
    m_touch = 0;
    m_velocity = {};
    m_spin = {};
}

void BallBody::SetContactValues(const std::int32_t (&values)[6])
{
    for (int i = 0; i < 6; ++i)
        m_contactValues[i] = values[i];
}
} // namespace match
