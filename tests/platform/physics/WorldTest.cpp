// The world's free bodies: bounces that follow restitution, rolling that stops, nothing tunnelling.
#include "Fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace physics_test;

namespace
{
// The highest centre height the ball reaches after its first touch of the ground.
float PeakAfterFirstTouch(Scene& scene, pp::Body* ball, Reports& reports, int steps)
{
    float peak = -1.0f;
    for (int i = 0; i < steps; ++i)
    {
        scene.Step();
        if (!reports.list.empty())
            peak = std::fmax(peak, ball->GetPosition().y);
    }
    return peak;
}
} // namespace

TEST(PhysicsWorld, BallDroppedOnTheGroundBouncesToRestitutionSquaredTimesTheDrop)
{
    // Ball resting height: ground top -0.01 plus radius 0.11 = 0.10. Dropped from 2.0, it falls
    // 1.9 m; restitution 0.8 x 0.8 = 0.64 sends it back up 0.64^2 x 1.9 = 0.77824 m, to 0.87824.
    Scene scene;
    Reports reports;
    scene.Ground();
    pp::Body* ball = scene.Ball({0.0f, 2.0f, 0.0f}, &reports);
    const float peak = PeakAfterFirstTouch(scene, ball, reports, 90);
    EXPECT_NEAR(peak, 0.87824f, 0.003f);
}

TEST(PhysicsWorld, ABallRestingOnTheGroundIsReportedOnce)
{
    Scene scene;
    Reports reports;
    scene.Ground();
    scene.Ball({0.0f, 0.10f, 0.0f}, &reports);
    scene.Step(300);
    ASSERT_EQ(reports.list.size(), 1u);
    EXPECT_NEAR(reports.list[0].normal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(reports.list[0].distance, 0.0f, 0.002f);
}
