#include "Game/match/control/GoalNet.h"
#include "Game/match/registry/FieldInfo.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/support/MatchTestSupport.h"
#include "Game/seam/TeamConcepts.h"

#include <gtest/gtest.h>

namespace
{
using match::GoalNet;
using match::GoalnetBall;
using math::Vector3;

constexpr float kGravityStep = 9.80665f / 48.0f;

class GoalNetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        match_test::InstallMatchHeaps();
        match::ResetLogicFrameRate();
        nets[0] = GoalNet::Create(0, &field);
        nets[1] = GoalNet::Create(1, &field);
        ASSERT_NE(nets[0], nullptr);
        ASSERT_NE(nets[1], nullptr);
    }
    void TearDown() override
    {
        GoalNet::Destroy(nets[0]);
        GoalNet::Destroy(nets[1]);
        EXPECT_EQ(match::GoalnetFilmSheafIn::GetUserCount(), 0u) << "the last sheaf frees the films";
        EXPECT_EQ(match::GoalnetFilmSheafOut::GetUserCount(), 0u);
    }

    // One tick of flight: the ball moves by its velocity, then the net of its end works on it.
    bool Step(GoalnetBall& ball, std::uint32_t kind)
    {
        ball.position.x += ball.velocity.x / 48.0f;
        ball.position.y += ball.velocity.y / 48.0f;
        ball.position.z += ball.velocity.z / 48.0f;
        return nets[ball.position.x < 0.0f ? 1 : 0]->Collide(ball, kind);
    }

    match::registry::FieldInfo field;
    GoalNet* nets[2] = {};
};

TEST_F(GoalNetTest, NetsShareTheirFilmsBuiltFromTheGoalOfTheFirstNet)
{
    const match::GoalnetDimensions& g = match::GetGoalnetDimensions();
    EXPECT_FLOAT_EQ(g.halfWidth, field.dimensions.goalHalfWidth + 0.046875f);
    EXPECT_FLOAT_EQ(g.frontX, field.dimensions.halfLength - 0.1f);
    EXPECT_EQ(match::GoalnetFilmSheafIn::GetUserCount(), 2u);
    EXPECT_EQ(nets[0]->GetInner()->GetData(), nets[1]->GetInner()->GetData());
    ASSERT_EQ(nets[0]->GetInner()->GetData()->GetCount(), 48u);
    ASSERT_EQ(nets[0]->GetOuter()->GetData()->GetCount(), 32u);

    // Every corner lies on the net box of the goal at +x; inner normals point into the goal.
    const Vector3 centre{(g.frontX + g.backTopX) / 2.0f, g.height / 2.0f, 0.0f};
    for (const match::GoalnetFilm* film : nets[0]->GetInner()->GetData()->GetList())
    {
        for (const Vector3& p : {film->a, film->b, film->c})
        {
            EXPECT_GE(p.x, g.frontX - 1e-4f);
            EXPECT_LE(p.x, g.backBottomX + 1e-4f);
            EXPECT_LE(std::abs(p.z), g.halfWidth + 1e-4f);
            EXPECT_GE(p.y, -1e-4f);
            EXPECT_LE(p.y, g.height + 1e-4f);
        }
        const Vector3 toCentre{centre.x - film->a.x, centre.y - film->a.y, centre.z - film->a.z};
        EXPECT_GT(match::Dot(film->normal, toCentre), 0.0f);
    }
}

TEST_F(GoalNetTest, KindZeroChangesNothing)
{
    GoalnetBall ball{{53.0f, 1.0f, 0.5f}, {3.0f, -2.0f, 1.0f}, {0.1f, 0.2f, 0.3f}};
    const GoalnetBall before = ball;
    EXPECT_FALSE(nets[0]->Collide(ball, 0));
    EXPECT_FALSE(nets[0]->Collide(ball, 7));
    EXPECT_EQ(ball.position, before.position);
    EXPECT_EQ(ball.velocity, before.velocity);
    EXPECT_EQ(ball.spin, before.spin);
}

TEST_F(GoalNetTest, BallAtTheReferencePointStillFallsAndBounces)
{
    const match::GoalnetDimensions& g = match::GetGoalnetDimensions();
    GoalnetBall ball{{(g.backTopX + g.frontX) / 2.0f, g.height / 2.0f, 0.0f}, {1.0f, 0.5f, 0.0f}, {}};
    EXPECT_FALSE(nets[0]->Collide(ball, 1));
    EXPECT_FLOAT_EQ(ball.velocity.y, 0.5f - kGravityStep);
    EXPECT_FLOAT_EQ(ball.velocity.x, 1.0f);

    // On the ground, falling: each tick bounces it up at 0.7 of its speed after gravity.
    GoalnetBall low{{53.5f, 0.11f, 0.0f}, {0.0f, -2.0f, 0.0f}, {}};
    nets[0]->Collide(low, 1);
    EXPECT_FLOAT_EQ(low.velocity.y, 0.7f * (2.0f + kGravityStep));
    GoalnetBall above{{53.5f, 0.2f, 0.0f}, {0.0f, -2.0f, 0.0f}, {}};
    nets[0]->Collide(above, 1);
    EXPECT_FLOAT_EQ(above.velocity.y, -2.0f - kGravityStep) << "above the contact height it only falls";
}

TEST_F(GoalNetTest, ShotIntoTheBackNetIsCaughtAndSettlesBack)
{
    const match::GoalnetDimensions& g = match::GetGoalnetDimensions();
    GoalnetBall ball{{g.frontX + 0.2f, 1.0f, 0.8f}, {25.0f, 0.0f, 0.0f}, {}};
    float deepest = ball.position.x;
    bool crossed = false;
    std::uint32_t ticks = 0;
    for (; ticks < 240; ++ticks)
    {
        crossed = Step(ball, 1) || crossed;
        deepest = std::max(deepest, ball.position.x);
        if (ball.velocity.x < 0.0f && ball.position.x < g.backBottomX)
            break;
    }
    EXPECT_TRUE(crossed);
    EXPECT_LT(ticks, 240u) << "the net lets the ball back into the goal";
    EXPECT_LT(deepest, g.backBottomX + 1.0f) << "it gives no more than a metre";
    EXPECT_NE(ball.spin, Vector3{}) << "a changed velocity spins the ball";
}

TEST_F(GoalNetTest, BallThroughTheOuterNetIsPushedBackOut)
{
    const match::GoalnetDimensions& g = match::GetGoalnetDimensions();
    // Just inside the back net after coming from behind the goal.
    GoalnetBall ball{{g.backTopX - 0.1f, 1.0f, 0.3f}, {-5.0f, 0.0f, 0.0f}, {}};
    EXPECT_TRUE(nets[0]->Collide(ball, 2));
    EXPECT_GT(ball.velocity.x, -5.0f);
}

TEST_F(GoalNetTest, NetAtMinusXIsTheMirrorImage)
{
    const match::GoalnetDimensions& g = match::GetGoalnetDimensions();
    for (std::uint32_t kind : {1u, 2u})
    {
        GoalnetBall plus{{g.backTopX + 0.05f, 0.9f, 1.5f}, {12.0f, 3.0f, 2.0f}, {0.5f, 0.25f, -1.0f}};
        GoalnetBall minus{{-plus.position.x, plus.position.y, -plus.position.z},
                          {-plus.velocity.x, plus.velocity.y, -plus.velocity.z},
                          {-plus.spin.x, plus.spin.y, -plus.spin.z}};
        const bool a = nets[0]->Collide(plus, kind);
        const bool b = nets[1]->Collide(minus, kind);
        EXPECT_EQ(a, b) << kind;
        EXPECT_EQ(minus.velocity, (Vector3{-plus.velocity.x, plus.velocity.y, -plus.velocity.z})) << kind;
        EXPECT_EQ(minus.spin, (Vector3{-plus.spin.x, plus.spin.y, -plus.spin.z})) << kind;
        EXPECT_EQ(minus.position, (Vector3{-plus.position.x, plus.position.y, -plus.position.z}));
    }
}

TEST(GoalNetGeometry, TriangleTestsRejectEdgesAndCountOnlyCrossingsBeforeTheBall)
{
    const match::Triangle film({1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, -1.0f}, {1.0f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(std::abs(film.normal.x), 1.0f);
    float t = -1.0f;
    EXPECT_TRUE(film.IntersectRay(match::Ray({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}), t));
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_TRUE(film.IntersectRay(match::Ray({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}), t));
    EXPECT_FLOAT_EQ(t, 1.0f) << "the ball lies exactly on the film";
    EXPECT_FALSE(film.IntersectRay(match::Ray({0.0f, 5.0f, 0.0f}, {2.0f, 5.0f, 0.0f}), t)) << "outside";
    EXPECT_FALSE(film.IntersectRay(match::Ray({0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}), t)) << "parallel";
    EXPECT_TRUE(film.Contains({1.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(film.Contains({1.0f, 1.0f, -1.0f})) << "a corner is not strictly inside";

    // A sheaf of that one film: t = 1 does not count, t = 0.5 does.
    struct OneFilmSheaf : match::GoalnetFilmSheaf
    {
        explicit OneFilmSheaf(const match::GoalnetFilmData* data) { m_data = data; }
    };
    const match::GoalnetFilmTemplate record{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {}, {1, 1, 1}, 0};
    match::GoalnetFilmTemplateTable table{1, [](const Vector3&) { return Vector3{}; }, 0, &record};
    match::GoalnetFilmData data(table);
    const_cast<match::GoalnetFilm&>(data.GetFilm(0)) = [&]
    {
        match::GoalnetFilm f;
        static_cast<match::Triangle&>(f) = film;
        return f;
    }();
    OneFilmSheaf sheaf(&data);
    match::GoalnetHit hits[4];
    EXPECT_EQ(sheaf.Intersect(match::Ray({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}), hits, 4), 1u);
    EXPECT_EQ(sheaf.Intersect(match::Ray({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}), hits, 4), 0u);

    // The segment test samples the ground from a fifth of the way on.
    const match::Triangle ground({0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 4.0f});
    EXPECT_TRUE(ground.CrossesSegment({-4.0f, 3.0f, 1.0f}, {6.0f, 3.0f, 1.0f}));
    EXPECT_FALSE(ground.CrossesSegment({-9.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(match::NormalizedCopy({0.0f, 0.0f, 0.0f}), Vector3{});
    EXPECT_FALSE(match::VectorsDiffer({1, 2, 3}, {1, 2, 3}));
    EXPECT_TRUE(match::VectorsDiffer({1, 2, 3}, {1, 2, 4}));
}
} // namespace
