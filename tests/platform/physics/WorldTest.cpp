// The world's free bodies: bounces that follow restitution, rolling that stops, nothing tunnelling.
#include "Fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace physics_test;

namespace
{
// The highest centre height the ball reaches after its first touch.
float PeakAfterFirstTouch(Scene& scene, pp::Body* ball, Reports& reports, int steps)
{
    return scene.Highest(steps, [&]() { return reports.list.empty() ? NAN : ball->GetPosition().y; });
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

TEST(PhysicsWorld, BallDroppedOnTheCrossbarBouncesToRestitutionSquaredTimesTheDrop)
{
    // The bar: a capsule of radius 0.06 along z at height 2.5 (top at 2.56). The ball's centre
    // falls from 4.0 to 2.56 + 0.11 = 2.67 (1.33 m) and comes back up 0.64^2 x 1.33 = 0.544768.
    Scene scene;
    Reports reports;
    int bar = 0;
    pp::Body* crossbar = scene.Add(&bar, 10, 1, pp::kMotionFixed, {0.0f, 2.5f, 0.0f});
    crossbar->SetCapsule({0.0f, 0.0f, 3.72f}, {0.0f, 0.0f, -3.72f}, 0.06f, 0.0f);
    pp::Body* ball = scene.Ball({0.0f, 4.0f, 0.5f}, &reports);
    const float peak = PeakAfterFirstTouch(scene, ball, reports, 60);
    ASSERT_EQ(reports.list.size(), 1u);
    EXPECT_NEAR(peak, 2.67f + 0.544768f, 0.003f);
    EXPECT_NEAR(reports.list[0].normal.y, 1.0f, 1e-5f);
    EXPECT_NEAR(reports.list[0].point.y, 2.56f, 1e-3f);
}

TEST(PhysicsWorld, ARollingBallComesToRestUnderRollingResistance)
{
    // Rolling resistance 0.05 on a solid ball: it slows at 0.05 g / (1 + 2/5) = 0.35036 m/s^2, so
    // from 5 m/s it stops after 14.27 s and 35.68 m.
    Scene scene;
    scene.Ground();
    pp::Body* ball = scene.Ball({0.0f, 0.1f, 0.0f});
    ball->SetLinearVelocity({5.0f, 0.0f, 0.0f});
    ball->SetAngularVelocity({0.0f, 0.0f, -5.0f / 0.11f});
    scene.Step(60 * 16);
    const pp::Vector3 at = ball->GetPosition();
    EXPECT_NEAR(at.x, 35.68f, 1.0f);
    EXPECT_NEAR(at.y, 0.1f, 1e-4f);
    EXPECT_LT(std::fabs(ball->GetLinearVelocity().x), 1e-4f);
    scene.Step(60);
    EXPECT_NEAR(ball->GetPosition().x, at.x, 1e-4f);
}

TEST(PhysicsWorld, ASlidingBallStartsRollingAndStillStops)
{
    // Thrown flat without spin: friction turns sliding into rolling, then rolling resistance ends it.
    // Friction has no moment about the contact point, rolling resistance takes 0.05 m g r each
    // second, so once rolling (I = 2/5 m r^2) v(t) = (8 - 0.05 g t) / 1.4: 5.36393 at one second.
    Scene scene;
    scene.Ground();
    pp::Body* ball = scene.Ball({0.0f, 0.1f, 0.0f});
    ball->SetLinearVelocity({0.0f, 0.0f, 8.0f});
    scene.Step(60);
    const pp::Vector3 v = ball->GetLinearVelocity();
    const pp::Vector3 w = ball->GetAngularVelocity();
    EXPECT_NEAR(v.z, w.x * 0.11f, 0.002f); // rolling: v = w x r
    EXPECT_NEAR(v.z, 5.36393f, 0.003f);
    scene.Step(60 * 20);
    EXPECT_LT(std::fabs(ball->GetLinearVelocity().z), 1e-4f);
}

TEST(PhysicsWorld, AShotAtFortyMetresASecondDoesNotPassThroughAPostOrAThinWall)
{
    struct Target
    {
        const char* name;
        void (*shape)(pp::Body&);
    };
    const Target targets[] = {
        {"post", [](pp::Body& b) { b.SetCapsule({0.0f, 2.44f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.06f, 0.0f); }},
        {"thin wall", [](pp::Body& b) { b.SetBox({0.005f, 2.0f, 2.0f}, 0.0f); }},
    };
    for (const Target& t : targets)
        for (int start = 0; start < 4; ++start)
        {
            // Different distances put the post at every part of a step's 0.667 m of flight.
            Scene scene;
            Reports reports;
            scene.World().SetGravity({0.0f, 0.0f, 0.0f});
            int user = 0;
            pp::Body* post = scene.Add(&user, 10, 1, pp::kMotionFixed, {52.5f, 0.0f, 3.72f});
            t.shape(*post);
            pp::Body* ball = scene.Ball({47.0f + 0.17f * start, 1.0f, 3.72f}, &reports);
            ball->SetLinearVelocity({40.0f, 0.0f, 0.0f});
            const float farthest = scene.Highest(30, [ball]() { return ball->GetPosition().x; });
            EXPECT_LT(farthest, 52.5f) << t.name << " " << start;
            EXPECT_LT(ball->GetLinearVelocity().x, -20.0f) << t.name << " " << start;
            EXPECT_EQ(reports.list.size(), 1u) << t.name << " " << start;
        }
}

TEST(PhysicsWorld, AShotPassingCloseBesideAPostKeepsItsLine)
{
    // Surfaces 3 cm apart at the closest: no touch, no deflection.
    Scene scene;
    Reports reports;
    scene.World().SetGravity({0.0f, 0.0f, 0.0f});
    int user = 0;
    pp::Body* post = scene.Add(&user, 10, 1, pp::kMotionFixed, {52.5f, 0.0f, 3.72f});
    post->SetCapsule({0.0f, 2.44f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.06f, 0.0f);
    pp::Body* ball = scene.Ball({47.0f, 1.0f, 3.72f - 0.06f - 0.11f - 0.03f}, &reports);
    ball->SetLinearVelocity({40.0f, 0.0f, 0.0f});
    scene.Step(30);
    EXPECT_TRUE(reports.list.empty());
    EXPECT_EQ(ball->GetLinearVelocity().x, 40.0f);
    EXPECT_EQ(ball->GetLinearVelocity().z, 0.0f);
    EXPECT_GT(ball->GetPosition().x, 60.0f);
}

TEST(PhysicsWorld, DrivenBodiesReachTheirTargetsHeldOnesStayTeleportsCarryNoVelocity)
{
    Scene scene;
    int user = 0;
    pp::Body* hand = scene.Add(&user, 4, 0, pp::kMotionDriven, {0.0f, 1.0f, 0.0f});
    hand->SetSphere(0.05f, 0.0f);
    const pp::Quaternion quarter{0.0f, 0.38268343f, 0.0f, 0.92387953f}; // 45 degrees about y
    hand->SetTargetPosition({0.5f, 1.2f, -0.3f});
    hand->SetTargetRotation(quarter);
    scene.Step();
    EXPECT_NEAR(hand->GetPosition().x, 0.5f, 1e-6f);
    EXPECT_NEAR(hand->GetPosition().y, 1.2f, 1e-6f);
    EXPECT_NEAR(hand->GetPosition().z, -0.3f, 1e-6f);
    EXPECT_NEAR(hand->GetRotation().y, quarter.y, 1e-6f);
    EXPECT_NEAR(hand->GetLinearVelocity().x, 30.0f, 1e-3f);

    hand->SetHold(true);
    hand->SetTargetPosition({2.0f, 2.0f, 2.0f});
    scene.Step(3);
    EXPECT_NEAR(hand->GetPosition().x, 0.5f, 1e-6f);
    EXPECT_EQ(hand->GetLinearVelocity().x, 0.0f);
    hand->SetHold(false);
    scene.Step();
    EXPECT_NEAR(hand->GetPosition().x, 2.0f, 1e-6f);

    hand->SetTargetPosition({-4.0f, 0.0f, 0.0f}, true);
    EXPECT_EQ(hand->GetPosition().x, -4.0f);
    EXPECT_EQ(hand->GetLinearVelocity().x, 0.0f);
    scene.Step();
    EXPECT_EQ(hand->GetPosition().x, -4.0f);

    // A fixed body moves by teleport only.
    pp::Body* flag = scene.Add(&user, 11, 1, pp::kMotionFixed, {52.5f, 0.0f, 34.0f});
    flag->SetCapsule({0.0f, 1.558f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.015f, 0.0f);
    flag->SetTargetPosition({0.0f, 0.0f, 0.0f});
    scene.Step();
    EXPECT_EQ(flag->GetPosition().x, 52.5f);
    flag->SetTargetPosition({-52.5f, 0.0f, 34.0f}, true);
    EXPECT_EQ(flag->GetPosition().x, -52.5f);
}

TEST(PhysicsWorld, ADrivenFootKicksAFreeBall)
{
    // The foot sweeps through the ball's place at 10 m/s within one step; the ball leaves at
    // (1 + 0.64) x 10 = 16.4 m/s along the foot's path.
    Scene scene;
    Reports reports;
    scene.Ground();
    pp::Body* ball = scene.Ball({0.0f, 0.1f, 0.0f}, &reports);
    int foot = 0;
    pp::Body* boot = scene.Add(&foot, 4, 2, pp::kMotionDriven, {-0.4f, 0.1f, 0.0f});
    boot->SetCapsule({0.0f, 0.0f, 0.06f}, {0.0f, 0.0f, -0.06f}, 0.05f, 0.0f);
    scene.Step();
    for (int i = 1; i <= 3; ++i)
    {
        boot->SetTargetPosition({-0.4f + 10.0f * kDt * static_cast<float>(i), 0.1f, 0.0f});
        scene.Step();
    }
    EXPECT_NEAR(ball->GetLinearVelocity().x, 16.4f, 0.2f);
    bool kicked = false;
    for (const pp::ContactReport& r : reports.list)
        kicked = kicked || (r.other == &foot && r.otherVelocity.x > 9.99f);
    EXPECT_TRUE(kicked);
}

TEST(PhysicsWorld, ASwitchableBodyIsDrivenWhenTakenAndKeepsItsVelocityWhenLetGo)
{
    Scene scene;
    scene.Ground();
    pp::Body* ball = scene.Ball({0.0f, 1.5f, 0.0f});
    EXPECT_TRUE(ball->IsFree());
    ball->SetFree(false);
    EXPECT_FALSE(ball->IsFree());
    scene.Step(10);
    EXPECT_EQ(ball->GetPosition().y, 1.5f); // driven to where it was taken
    ball->SetTargetPosition({0.0f, 1.5f, 0.1f});
    scene.Step();
    EXPECT_NEAR(ball->GetLinearVelocity().z, 6.0f, 1e-4f);
    ball->SetFree(true);
    scene.Step();
    EXPECT_NEAR(ball->GetLinearVelocity().z, 6.0f, 1e-4f);
    EXPECT_LT(ball->GetLinearVelocity().y, 0.0f);
    // Only switchable bodies switch.
    int user = 0;
    pp::Body* driven = scene.Add(&user, 4, 0, pp::kMotionDriven, {0.0f, 1.0f, 3.0f});
    driven->SetSphere(0.1f, 0.0f);
    driven->SetFree(true);
    EXPECT_FALSE(driven->IsFree());
}

TEST(PhysicsWorld, ABoxDroppedFlatSettlesOnItsFace)
{
    Scene scene;
    scene.Ground();
    int user = 0;
    pp::Body* box = scene.Add(&user, 2, 0, pp::kMotionSwitchable, {0.0f, 1.0f, 0.0f});
    box->SetBox({0.3f, 0.2f, 0.4f}, 5.0f);
    scene.Step(240);
    EXPECT_NEAR(box->GetPosition().y, 0.19f, 0.003f);
    EXPECT_NEAR(box->GetRotation().w, 1.0f, 1e-4f);
    EXPECT_LT(std::fabs(box->GetLinearVelocity().y), 1e-3f);
    EXPECT_NEAR(box->GetPosition().x, 0.0f, 1e-3f);
}
