// Bad numbers are refused with a result and a message, change nothing, and never reach the world.
#include "Fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace physics_test;

namespace
{
std::vector<std::string> g_messages;
void Capture(const char* text)
{
    g_messages.emplace_back(text);
}

class PhysicsBadInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_messages.clear();
        pp::SetLogFunction(Capture);
    }
    void TearDown() override { pp::SetLogFunction(nullptr); }
};

const float kNan = std::nanf("");
const float kInf = INFINITY;

bool AllFinite(pp::Body* b)
{
    const pp::Vector3 p = b->GetPosition();
    const pp::Quaternion q = b->GetRotation();
    const pp::Vector3 v = b->GetLinearVelocity();
    const pp::Vector3 w = b->GetAngularVelocity();
    for (const float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z})
        if (!std::isfinite(f))
            return false;
    return true;
}
} // namespace

TEST_F(PhysicsBadInput, NanAndFarPositionsAndRotationsAreRefused)
{
    Scene scene;
    scene.Ground();
    pp::Body* ball = scene.Ball({1.0f, 0.1f, 2.0f});
    EXPECT_EQ(ball->SetStartPosition(kNan, 0.0f, 0.0f), pp::Result::kNotFinite);
    EXPECT_EQ(ball->SetStartPosition(0.0f, kInf, 0.0f), pp::Result::kNotFinite);
    EXPECT_EQ(ball->SetStartPosition(0.0f, 0.0f, 2.0e6f), pp::Result::kInvalidArgument);
    EXPECT_EQ(ball->SetTargetPosition({kNan, 1.0f, 1.0f}), pp::Result::kNotFinite);
    EXPECT_EQ(ball->SetTargetPosition({kNan, 1.0f, 1.0f}, true), pp::Result::kNotFinite);
    EXPECT_EQ(ball->SetStartRotation(0.0f, 0.0f, 0.0f, 0.0f), pp::Result::kInvalidArgument);
    EXPECT_EQ(ball->SetStartRotation(kNan, 0.0f, 0.0f, 1.0f), pp::Result::kNotFinite);
    EXPECT_EQ(ball->SetTargetRotation({0.0f, kInf, 0.0f, 1.0f}), pp::Result::kNotFinite);
    EXPECT_EQ(ball->SetLinearVelocity({kNan, 0.0f, 0.0f}), pp::Result::kNotFinite);
    EXPECT_EQ(ball->SetAngularVelocity({0.0f, 0.0f, kInf}), pp::Result::kNotFinite);
    EXPECT_EQ(ball->GetPosition().x, 1.0f);
    EXPECT_EQ(ball->GetPosition().z, 2.0f);
    EXPECT_EQ(ball->GetRotation().w, 1.0f);
    // A quaternion that is merely not unit is normalised.
    EXPECT_EQ(ball->SetStartRotation(0.0f, 0.0f, 0.0f, 3.0f), pp::Result::kOk);
    EXPECT_EQ(ball->GetRotation().w, 1.0f);
    scene.Step(60);
    EXPECT_TRUE(AllFinite(ball));
    EXPECT_NEAR(ball->GetPosition().y, 0.1f, 1e-4f);
    EXPECT_FALSE(g_messages.empty());
}

TEST_F(PhysicsBadInput, ShapesWithoutSizeAreRefusedAndTheBodyStaysOutOfTheWorld)
{
    struct Case
    {
        const char* name;
        pp::Result (*shape)(pp::Body&);
        pp::Result expected;
    };
    const Case cases[] = {
        {"sphere 0", [](pp::Body& b) { return b.SetSphere(0.0f, 0.0f); }, pp::Result::kBadSize},
        {"sphere -1", [](pp::Body& b) { return b.SetSphere(-1.0f, 0.0f); }, pp::Result::kBadSize},
        {"sphere NaN", [](pp::Body& b) { return b.SetSphere(kNan, 0.0f); }, pp::Result::kNotFinite},
        {"sphere huge", [](pp::Body& b) { return b.SetSphere(1.0e5f, 0.0f); }, pp::Result::kBadSize},
        {"sphere NaN mass", [](pp::Body& b) { return b.SetSphere(0.1f, kNan); }, pp::Result::kNotFinite},
        {"capsule radius 0",
         [](pp::Body& b) { return b.SetCapsule({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f); },
         pp::Result::kBadSize},
        {"capsule NaN end",
         [](pp::Body& b) { return b.SetCapsule({0.0f, kNan, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.1f, 0.0f); },
         pp::Result::kNotFinite},
        {"box flat", [](pp::Body& b) { return b.SetBox({1.0f, 0.0f, 1.0f}, 0.0f); }, pp::Result::kBadSize},
        {"box negative", [](pp::Body& b) { return b.SetBox({1.0f, 1.0f, -1.0f}, 0.0f); }, pp::Result::kBadSize},
        {"box infinite", [](pp::Body& b) { return b.SetBox({kInf, 1.0f, 1.0f}, 0.0f); }, pp::Result::kNotFinite},
        {"mesh empty", [](pp::Body& b) { return b.SetMesh(pp::MeshData{}); }, pp::Result::kMalformed},
    };
    for (const Case& c : cases)
    {
        Scene scene;
        int user = 0;
        pp::Body* body = scene.Add(&user, 1, 0, pp::kMotionSwitchable, {0.0f, 1.0f, 0.0f});
        EXPECT_EQ(c.shape(*body), c.expected) << c.name;
        EXPECT_EQ(body->GetShapeKind(), pp::ShapeKind::kNone) << c.name;
        EXPECT_FALSE(body->InWorld()) << c.name;
        EXPECT_EQ(scene.World().BodyCount(), 0u) << c.name;
        scene.Step();
        EXPECT_EQ(body->GetPosition().y, 1.0f) << c.name;
        // A good shape afterwards takes.
        EXPECT_EQ(body->SetSphere(0.1f, 0.0f), pp::Result::kOk) << c.name;
        EXPECT_TRUE(body->InWorld()) << c.name;
    }
    // A capsule whose ends meet is a sphere, not a fault.
    Scene scene;
    int user = 0;
    pp::Body* dot = scene.Add(&user, 1, 0, pp::kMotionSwitchable, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(dot->SetCapsule({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.1f, 0.0f), pp::Result::kOk);
    scene.Step(30);
    EXPECT_TRUE(AllFinite(dot));
}

TEST_F(PhysicsBadInput, BadBodiesAndStepsAreRefused)
{
    pp::PhysicsWorld world;
    EXPECT_EQ(pp::Body::Create(world, nullptr, 32, 0, 0), nullptr);
    EXPECT_EQ(pp::Body::Create(world, nullptr, 1, 0, 3), nullptr);
    for (const float dt : {0.0f, -kDt, kNan, kInf, 2.0f})
        world.Step(dt);
    EXPECT_EQ(world.StepCount(), 0u);
    world.SetGravity({kNan, 0.0f, 0.0f});
    EXPECT_EQ(world.Gravity().y, -9.81f);
    pp::WorldTuning silly;
    silly.contactMargin = kNan;
    silly.touchTolerance = -1.0f;
    silly.velocityIterations = 100000;
    world.SetTuning(silly);
    EXPECT_EQ(world.Tuning().contactMargin, pp::WorldTuning{}.contactMargin);
    EXPECT_EQ(world.Tuning().touchTolerance, pp::WorldTuning{}.touchTolerance);
    EXPECT_EQ(world.Tuning().velocityIterations, 100);
    pp::Body* b = pp::Body::Create(world, nullptr, 1, 0, 1);
    b->SetMaterial({kNan, -3.0f, 7.0f});
    EXPECT_EQ(b->GetMaterial().restitution, pp::Material{}.restitution);
    EXPECT_EQ(b->GetMaterial().friction, 0.0f);
    EXPECT_EQ(b->GetMaterial().rolling, 1.0f);
    pp::Body::Destroy(b);
    EXPECT_FALSE(g_messages.empty());
}

TEST_F(PhysicsBadInput, AFlightOfExtremeSpeedsStaysFinite)
{
    // Velocities at the float limit are held to the world's top speed; nothing overflows.
    Scene scene;
    scene.Ground();
    pp::Body* ball = scene.Ball({0.0f, 1.0f, 0.0f});
    ball->SetLinearVelocity({3.0e38f, -3.0e38f, 3.0e38f});
    ball->SetAngularVelocity({3.0e38f, 3.0e38f, -3.0e38f});
    int user = 0;
    pp::Body* box = scene.Add(&user, 2, 0, pp::kMotionSwitchable, {0.0f, 2.0f, 0.0f});
    box->SetBox({0.2f, 0.2f, 0.2f}, 1.0e-30f);
    box->SetLinearVelocity({0.0f, -1.0e30f, 0.0f});
    scene.Step(120);
    EXPECT_TRUE(AllFinite(ball));
    EXPECT_TRUE(AllFinite(box));
    EXPECT_LE(std::fabs(ball->GetLinearVelocity().x), pp::WorldTuning{}.maxLinearSpeed);
}

TEST_F(PhysicsBadInput, RepeatedFaultsAreLoggedAFewTimesOnly)
{
    Scene scene;
    pp::Body* ball = scene.Ball({0.0f, 1.0f, 0.0f});
    for (int i = 0; i < 100; ++i)
        ball->SetTargetPosition({kNan, 0.0f, 0.0f});
    EXPECT_LE(g_messages.size(), 10u);
    EXPECT_NE(g_messages.back().find("not shown"), std::string::npos);
}
