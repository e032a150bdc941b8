// Contact reports: both bodies, lower id first, normals negated, once per new touch; the group
// filter, the response table and the no-response properties; the process-wide world.
#include "Fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace physics_test;

namespace
{
// Reports of several bodies in the order they were made.
struct Sequence
{
    std::vector<pp::ContactReport> list;
    static void Collect(const pp::ContactReport& report, void* context)
    {
        static_cast<Sequence*>(context)->list.push_back(report);
    }
};

float LowestY(Scene& scene, pp::Body* body, int steps)
{
    return std::fmin(body->GetPosition().y, scene.Lowest(steps, [body]() { return body->GetPosition().y; }));
}
} // namespace

TEST(PhysicsReports, BothBodiesAreToldLowerIdFirstWithTheNormalNegated)
{
    Scene scene;
    Sequence seq;
    int groundUser = 0;
    pp::Body* ground = scene.Ground();
    ground->SetContactReport(Sequence::Collect, &seq);
    pp::Body* ball = scene.Ball({0.0f, 1.0f, 0.0f});
    ball->SetContactReport(Sequence::Collect, &seq);
    (void)groundUser;
    scene.Step(40);
    ASSERT_EQ(seq.list.size(), 2u);
    const pp::ContactReport& first = seq.list[0];
    const pp::ContactReport& second = seq.list[1];
    EXPECT_EQ(first.self, ground->UserObject());
    EXPECT_EQ(first.other, ball->UserObject());
    EXPECT_EQ(second.self, ball->UserObject());
    EXPECT_EQ(second.other, ground->UserObject());
    EXPECT_NEAR(first.normal.y, -1.0f, 1e-6f); // the ground is pushed down, away from the ball
    EXPECT_EQ(second.normal.y, -first.normal.y);
    EXPECT_EQ(second.point.y, first.point.y);
    // The ball struck at sqrt(2 g 0.9) = 4.2021 m/s; the ground stood still.
    EXPECT_NEAR(second.selfVelocity.y, -4.2021f, 0.01f);
    EXPECT_EQ(second.otherVelocity.y, 0.0f);
    EXPECT_EQ(first.selfVelocity.y, 0.0f);
    EXPECT_EQ(first.otherVelocity.y, second.selfVelocity.y);
}

TEST(PhysicsReports, ResponseClassesAndSecondValuesTravelWithTheReport)
{
    Scene scene;
    Reports reports;
    pp::Body* ground = scene.Ground();
    ground->SetProperty(pp::kPropertyResponseClass, 9);
    ground->SetProperty(pp::kPropertySecond, 0x10);
    pp::Body* ball = scene.Ball({0.0f, 0.1f, 0.0f}, &reports);
    ball->SetProperty(pp::kPropertyResponseClass, 4);
    ball->SetProperty(pp::kPropertySecond, 7);
    scene.Step(30);
    ASSERT_EQ(reports.list.size(), 1u);
    EXPECT_EQ(reports.list[0].selfResponseClass, 4);
    EXPECT_EQ(reports.list[0].otherResponseClass, 9);
    EXPECT_EQ(reports.list[0].selfSecond, 7);
    EXPECT_EQ(reports.list[0].otherSecond, 0x10);
    EXPECT_EQ(ball->GetProperty(99), 0); // keys beyond the table read 0
}

TEST(PhysicsReports, ABallBouncingThreeTimesIsReportedThreeTimes)
{
    // Restitution 0.35 x 1.0 from a 1.9 m drop: bounces reach 0.233 and 0.0285 m (both clear the
    // 0.01 separation margin), the third only 0.0035 m, after which the ball rests in touch.
    Scene scene;
    Reports reports;
    pp::Body* ground = scene.Ground();
    ground->SetMaterial({1.0f, 0.5f, 0.05f});
    pp::Body* ball = scene.Ball({0.0f, 2.0f, 0.0f}, &reports);
    ball->SetMaterial({0.35f, 0.5f, 0.05f});
    scene.Step(600);
    EXPECT_EQ(reports.list.size(), 3u);
    EXPECT_NEAR(ball->GetPosition().y, 0.1f, 1e-4f);
}

TEST(PhysicsReports, ABallRestingOrRollingIsReportedOnce)
{
    Scene scene;
    Reports resting;
    Reports rolling;
    scene.Ground();
    scene.Ball({0.0f, 0.10f, 0.0f}, &resting);
    pp::Body* roller = scene.Ball({0.0f, 0.10f, 5.0f}, &rolling);
    roller->SetLinearVelocity({3.0f, 0.0f, 0.0f});
    roller->SetAngularVelocity({0.0f, 0.0f, -3.0f / 0.11f});
    scene.Step(300);
    ASSERT_EQ(resting.list.size(), 1u);
    EXPECT_NEAR(resting.list[0].normal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(resting.list[0].distance, 0.0f, 0.002f);
    EXPECT_EQ(rolling.list.size(), 1u);
}

TEST(PhysicsReports, LayersTheFilterSeparatesNeitherTouchNorReport)
{
    Scene scene;
    Reports reports;
    scene.Ground();
    pp::Body* ball = scene.Ball({0.0f, 0.5f, 0.0f}, &reports);
    // Layer 1 (ball) against layer 8 (ground); not in force until re-applied.
    scene.World().DisableCollisions(1u << 1, 1u << 8);
    EXPECT_TRUE(scene.World().Collides(1, 0, 8, 1));
    scene.World().ReapplyFilter();
    EXPECT_FALSE(scene.World().Collides(1, 0, 8, 1));
    EXPECT_LT(LowestY(scene, ball, 60), -1.0f);
    EXPECT_TRUE(reports.list.empty());
}

TEST(PhysicsReports, AFilterChangeWaitsForReapply)
{
    Scene scene;
    Reports reports;
    scene.Ground();
    pp::Body* ball = scene.Ball({0.0f, 0.1f, 0.0f}, &reports);
    scene.World().DisableCollisions(1u << 1, 1u << 8);
    EXPECT_NEAR(LowestY(scene, ball, 60), 0.1f, 0.01f);
    EXPECT_EQ(reports.list.size(), 1u);
}

TEST(PhysicsReports, BodiesOfOneSystemGroupNeverMeet)
{
    Scene scene;
    Reports reports;
    int user = 0;
    pp::Body* floor = scene.Add(&user, 3, 5, pp::kMotionFixed, {0.0f, -0.5f, 0.0f});
    floor->SetBox({5.0f, 0.5f, 5.0f}, 0.0f);
    pp::Body* ball = scene.Add(&user, 3, 5, pp::kMotionSwitchable, {0.0f, 0.5f, 0.0f}, &reports);
    ball->SetSphere(0.11f, 0.43f);
    EXPECT_LT(LowestY(scene, ball, 60), -1.0f);
    EXPECT_TRUE(reports.list.empty());
}

TEST(PhysicsReports, ClearedResponsePairsAndNoResponseBodiesAreReportedButPassThrough)
{
    struct Setup
    {
        const char* name;
        int ballClass;
        int groundClass;
        bool clear;
        int ballNoResponse;
        int ballMutual;
        int groundMutual;
        bool passes;
    };
    const Setup setups[] = {
        {"cleared pair", 4, 9, true, 0, 0, 0, true},
        {"cleared pair, other classes", 4, 8, true, 0, 0, 0, false},
        {"no-response ball", 0, 0, false, 1, 0, 0, true},
        {"second property on one", 0, 0, false, 0, 1, 0, false},
        {"second property on both", 0, 0, false, 0, 1, 1, true},
    };
    for (const Setup& s : setups)
    {
        Scene scene;
        Reports reports;
        pp::Body* ground = scene.Ground();
        ground->SetProperty(pp::kPropertyResponseClass, s.groundClass);
        ground->SetProperty(pp::kPropertyNoMutualResponse, s.groundMutual);
        // Resting on the ground: it stays, or sinks through after one report.
        pp::Body* ball = scene.Ball({0.0f, 0.1f, 0.0f}, &reports);
        ball->SetProperty(pp::kPropertyResponseClass, s.ballClass);
        ball->SetProperty(pp::kPropertyNoResponse, s.ballNoResponse);
        ball->SetProperty(pp::kPropertyNoMutualResponse, s.ballMutual);
        if (s.clear)
            scene.World().ClearResponsePair(9, 4);
        const float lowest = LowestY(scene, ball, 90);
        EXPECT_EQ(reports.list.size(), 1u) << s.name;
        if (s.passes)
            EXPECT_LT(lowest, -1.0f) << s.name;
        else
            EXPECT_NEAR(lowest, 0.1f, 0.01f) << s.name;
    }
}

TEST(PhysicsReports, FilterAndResponseTablesFollowTheirBitRules)
{
    pp::PhysicsWorld world;
    EXPECT_EQ(world.LayerMask(3), 0xFFFFFFFFu);
    world.DisableCollisions(0x6, 0x8); // layers 1 and 2 against layer 3
    EXPECT_EQ(world.LayerMask(1), 0xFFFFFFF7u);
    EXPECT_EQ(world.LayerMask(2), 0xFFFFFFF7u);
    EXPECT_EQ(world.LayerMask(3), 0xFFFFFFF9u);
    EXPECT_EQ(world.LayerMask(4), 0xFFFFFFFFu);
    world.EnableCollisions(0x2, 0x8);
    EXPECT_EQ(world.LayerMask(1), 0xFFFFFFFFu);
    EXPECT_EQ(world.LayerMask(3), 0xFFFFFFFBu);
    EXPECT_EQ(world.LayerMask(32), 0u);
    world.ReapplyFilter();
    EXPECT_TRUE(world.Collides(1, 0, 3, 0));
    EXPECT_FALSE(world.Collides(2, 0, 3, 0));
    EXPECT_FALSE(world.Collides(4, 7, 5, 7)); // one system group
    EXPECT_TRUE(world.Collides(4, 0, 5, 0));  // group 0 is no group
    EXPECT_EQ(world.ReserveSystemGroup(), 1);
    EXPECT_EQ(world.ReserveSystemGroup(), 2);

    world.ClearResponsePair(4, 3);
    EXPECT_FALSE(world.HasResponse(4, 3));
    EXPECT_FALSE(world.HasResponse(3, 4));
    EXPECT_TRUE(world.HasResponse(4, 4));
    world.ClearResponsePair(10, 3); // above 9: ignored
    EXPECT_TRUE(world.HasResponse(3, 3));
    EXPECT_TRUE(world.HasResponse(12, 3));
}

TEST(PhysicsReports, DrivenBodiesReportTouchesAndFixedOnesNeverMeetEachOther)
{
    Scene scene;
    Reports driven;
    Reports fixedA;
    int u1 = 0;
    int u2 = 0;
    int u3 = 0;
    pp::Body* a = scene.Add(&u1, 4, 0, pp::kMotionFixed, {0.0f, 0.0f, 0.0f}, &fixedA);
    a->SetBox({1.0f, 1.0f, 1.0f}, 0.0f);
    pp::Body* b = scene.Add(&u2, 4, 0, pp::kMotionFixed, {1.5f, 0.0f, 0.0f});
    b->SetBox({1.0f, 1.0f, 1.0f}, 0.0f);
    pp::Body* hand = scene.Add(&u3, 5, 0, pp::kMotionDriven, {-3.0f, 0.0f, 0.0f}, &driven);
    hand->SetSphere(0.2f, 0.0f);
    scene.Step(2);
    EXPECT_TRUE(fixedA.list.empty());
    hand->SetTargetPosition({-1.1f, 0.0f, 0.0f});
    scene.Step();
    EXPECT_NEAR(hand->GetPosition().x, -1.1f, 1e-6f);
    ASSERT_EQ(driven.list.size(), 1u);
    EXPECT_EQ(driven.list[0].other, &u1);
    EXPECT_NEAR(driven.list[0].distance, -0.1f, 1e-5f);
    // It came at (1.9 m per step) x 60.
    EXPECT_NEAR(driven.list[0].selfVelocity.x, 114.0f, 0.01f);
    ASSERT_EQ(fixedA.list.size(), 1u);
    scene.Step(5);
    EXPECT_EQ(driven.list.size(), 1u);
}

namespace
{
struct Destroyer
{
    pp::Body* victim = nullptr;
    int calls = 0;
    static void Report(const pp::ContactReport&, void* context)
    {
        auto* d = static_cast<Destroyer*>(context);
        ++d->calls;
        pp::Body::Destroy(d->victim);
        d->victim = nullptr;
    }
};
} // namespace

TEST(PhysicsReports, ABodyDestroyedFromAReportLeavesWhenTheStepEnds)
{
    pp::PhysicsWorld world;
    Destroyer destroyer;
    pp::Body* ground = pp::Body::Create(world, nullptr, 8, 0, pp::kMotionFixed);
    ground->SetStartPosition(0.0f, -1.01f, 0.0f);
    ground->SetBox({200.0f, 1.0f, 200.0f}, 0.0f);
    pp::Body* ball = pp::Body::Create(world, nullptr, 1, 0, pp::kMotionSwitchable);
    ball->SetStartPosition(0.0f, 0.1f, 0.0f);
    ball->SetSphere(0.11f, 0.43f);
    destroyer.victim = ball;
    ground->SetContactReport(Destroyer::Report, &destroyer);
    ball->SetContactReport(Destroyer::Report, &destroyer);
    world.Step(kDt);
    EXPECT_EQ(destroyer.calls, 1); // the ball, destroyed by the ground's report, hears nothing
    EXPECT_EQ(world.BodyCount(), 1u);
    world.Step(kDt);
    pp::Body::Destroy(ground);
    EXPECT_EQ(world.BodyCount(), 0u);
}

TEST(PhysicsReports, TheProcessWideWorldAndItsOperationsWithoutOne)
{
    ASSERT_EQ(pp::PhysicsWorld::Instance(), nullptr);
    // Without a world everything does nothing.
    pp::DisableCollisions(0x2, 0x4);
    pp::EnableCollisions(0x2, 0x4);
    pp::ReapplyFilter();
    pp::ClearResponsePair(1, 2);
    pp::StepWorld(kDt);
    EXPECT_EQ(pp::ReserveSystemGroup(), 0);
    EXPECT_EQ(pp::Body::Create(nullptr, 1, 0, 0), nullptr);

    ASSERT_TRUE(pp::PhysicsWorld::Create());
    pp::PhysicsWorld* world = pp::PhysicsWorld::Instance();
    ASSERT_NE(world, nullptr);
    EXPECT_TRUE(pp::PhysicsWorld::Create());
    EXPECT_EQ(pp::PhysicsWorld::Instance(), world);
    EXPECT_EQ(pp::ReserveSystemGroup(), 1);
    pp::DisableCollisions(0x2, 0x4);
    EXPECT_EQ(world->LayerMask(1), 0xFFFFFFFBu);
    pp::ClearResponsePair(1, 2);
    EXPECT_FALSE(world->HasResponse(2, 1));
    pp::Body* body = pp::Body::Create(nullptr, 1, 0, 2);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->SetSphere(1.0f, 0.0f), pp::Result::kOk);
    pp::StepWorld(kDt);
    EXPECT_EQ(world->StepCount(), 1u);

    // The world goes first: the body's operations then do nothing and it can still be freed.
    pp::PhysicsWorld::Destroy();
    EXPECT_EQ(pp::PhysicsWorld::Instance(), nullptr);
    EXPECT_EQ(body->SetTargetPosition({1.0f, 2.0f, 3.0f}), pp::Result::kNoWorld);
    EXPECT_EQ(body->SetBox({1.0f, 1.0f, 1.0f}, 0.0f), pp::Result::kNoWorld);
    EXPECT_FALSE(body->InWorld());
    pp::Body::Destroy(body);
    pp::PhysicsWorld::Destroy();
}

namespace
{
// The collision manager's layer table and cleared response pairs, applied as its filter modes do.
void ApplyFilterMode(int mode)
{
    static const std::uint32_t kRows[17] = {0x0,  0x16EF6, 0x2,   0xA8,  0x2,    0x46A,  0x22, 0x658A, 0x4082,
                                            0x2,  0x40A2,  0x2,   0x0,   0x182,  0xC582, 0x4000, 0x2};
    pp::DisableCollisions(0xFFFFFFFEu, 0xFFFFFFFEu);
    if (mode == 1)
    {
        for (std::uint32_t i = 1; i <= 16; ++i)
            pp::EnableCollisions(1u << i, kRows[i]);
        const std::uint32_t cleared[][2] = {{4, 3}, {4, 8}, {4, 2}, {4, 7}, {9, 5}, {9, 6}, {9, 7}, {9, 8}};
        for (const auto& pair : cleared)
            pp::ClearResponsePair(pair[0], pair[1]);
    }
    pp::ReapplyFilter();
}
} // namespace

TEST(PhysicsReports, TheCollisionManagersFilterModesThroughTheProcessWideWorld)
{
    ASSERT_TRUE(pp::PhysicsWorld::Create());
    EXPECT_EQ(pp::ReserveSystemGroup(), 1); // scenery; humans take owner + 2
    Reports ballReports;
    Reports coarseReports;
    Reports detailReports;
    int ballUser = 26;
    int groundUser = 27;
    int coarseUser = 3;
    int detailUser = 4;
    pp::Body* ground = pp::Body::Create(&groundUser, 8, 1, pp::kMotionFixed);
    ground->SetStartPosition(0.0f, -1.01f, 0.0f);
    ground->SetBox({200.0f, 1.0f, 200.0f}, 0.0f);
    ground->SetProperty(pp::kPropertyResponseClass, 9);
    pp::Body* ball = pp::Body::Create(&ballUser, 1, 0, pp::kMotionSwitchable);
    ball->SetStartPosition(0.0f, 0.10868593f, 0.0f);
    ball->SetSphere(0.10868593f, 0.43f);
    ball->SetProperty(pp::kPropertyResponseClass, 4);
    ball->SetContactReport(Reports::Collect, &ballReports);
    // A coarse body part (layer 3, no response) and a detailed one (layer 4) of player 0, beside
    // the ball and closing on it.
    pp::Body* coarse = pp::Body::Create(&coarseUser, 3, 2, pp::kMotionDriven);
    coarse->SetStartPosition(0.5f, 0.1f, 0.0f);
    coarse->SetSphere(0.1f, 0.0f);
    coarse->SetProperty(pp::kPropertyNoResponse, 1);
    coarse->SetContactReport(Reports::Collect, &coarseReports);
    pp::Body* detail = pp::Body::Create(&detailUser, 4, 2, pp::kMotionDriven);
    detail->SetStartPosition(-0.5f, 0.1f, 0.0f);
    detail->SetSphere(0.05f, 0.0f);
    detail->SetContactReport(Reports::Collect, &detailReports);

    // Mode 0: layers 1 to 31 meet nothing; the ball sinks through the ground.
    ApplyFilterMode(0);
    pp::StepWorld(kDt);
    EXPECT_LT(ball->GetPosition().y, 0.10868593f);
    EXPECT_TRUE(ballReports.list.empty());

    // Mode 1: ball and ground meet (and respond: their classes 4 and 9 keep their pair).
    ball->SetTargetPosition({0.0f, 0.10868593f - 0.01f, 0.0f}, true);
    ApplyFilterMode(1);
    for (int i = 0; i < 30; ++i)
        pp::StepWorld(kDt);
    EXPECT_NEAR(ball->GetPosition().y, 0.09868593f, 1e-4f);
    ASSERT_EQ(ballReports.list.size(), 1u);
    EXPECT_EQ(ballReports.list[0].other, &groundUser);

    // Both parts close on the ball: row 3 lacks the ball's layer, row 4 has it.
    coarse->SetTargetPosition({0.2f, 0.1f, 0.0f});
    detail->SetTargetPosition({-0.15f, 0.1f, 0.0f});
    pp::StepWorld(kDt);
    EXPECT_TRUE(coarseReports.list.empty());
    ASSERT_EQ(detailReports.list.size(), 1u);
    EXPECT_EQ(detailReports.list[0].other, &ballUser);
    EXPECT_EQ(detailReports.list[0].otherResponseClass, 4);
    EXPECT_GT(ball->GetLinearVelocity().x, 0.0f); // pushed away by the detailed part

    for (pp::Body* b : {ground, ball, coarse, detail})
        pp::Body::Destroy(b);
    pp::PhysicsWorld::Destroy();
}
