#include "Game/match/math/Geometry.h"
#include "Game/match/math/Matrix44.h"
#include "Game/match/math/Random.h"
#include "Game/match/registry/MatchClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace match_test
{
namespace
{
using math::Vector3;

std::uint32_t Bits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

TEST(Headings, FollowTheMatchsConventions)
{
    const Vector3 origin{0, 0, 0};
    EXPECT_FLOAT_EQ(math::HeadingDegXZ(origin, {1, 0, 0}), 90.0f);
    EXPECT_NEAR(math::HeadingDegXZ(origin, {0, 0, -1}), 180.0f, 1e-4f);
    EXPECT_EQ(math::HeadingDegXZ({1, 5, 2}, {1, -3, 2}), 0.0f) << "equal ground points, whatever their height";
    float out = -1;
    EXPECT_NEAR(math::DirectionDegXZ(out, origin, {-1, 0, 0}), 270.0f, 1e-4f);

    struct Case
    {
        float from, to, delta;
    };
    for (const Case& c : {Case{350, 10, 20}, Case{10, 350, -20}, Case{-30, 30, 60}, Case{0, 180, 180}, Case{90, 270, 180}})
        EXPECT_FLOAT_EQ(math::DeltaAngleDeg(c.from, c.to), c.delta) << c.from << " -> " << c.to;
    EXPECT_FLOAT_EQ(math::AbsDeltaAngleDeg(10, 350), 20.0f);
    EXPECT_FLOAT_EQ(math::SignedAngleDiff(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(math::AbsAngleDiffWrapped(10, 370), 0.0f);

    math::Angle angle;
    angle.Set(-30);
    EXPECT_FLOAT_EQ(angle.degrees, 330.0f);
    angle.Set(725);
    EXPECT_FLOAT_EQ(angle.degrees, 365.0f) << "one wrap only";
    angle.Set(350);
    angle.Add(20);
    EXPECT_FLOAT_EQ(angle.degrees, 10.0f);

    EXPECT_FLOAT_EQ(math::TurnTowards(350, 10, 5), 355.0f);
    EXPECT_FLOAT_EQ(math::TurnTowards(10, 350, 30), 350.0f);
    float turned = 0;
    EXPECT_FLOAT_EQ(math::angle::TurnBy(turned, 10, 20, -5), 5.0f) << "the long way round";
    EXPECT_FLOAT_EQ(math::angle::TurnBy(turned, 10, 20, 50), 20.0f) << "never past the target";
    EXPECT_TRUE(math::IsNearXAxis(268, 5));
    EXPECT_FALSE(math::IsNearXAxis(45, 5));
    EXPECT_TRUE(math::IsNearZAxis(358, 5));
    EXPECT_EQ(math::Sign(-0.0f), 1.0f);
}

TEST(SmallFunctions, RatiosBandsAndIndexesGiveTheirWorkedValues)
{
    EXPECT_EQ(math::InverseLerpClamped(5, 5, 10), 0.0f);
    EXPECT_EQ(math::InverseLerpClamped(10, 5, 10), 1.0f);
    EXPECT_FLOAT_EQ(math::InverseLerpClamped(7.5f, 5, 10), 0.5f);
    EXPECT_EQ(math::OutsideBandWeight(50, 3, 45, 55, 97), 0.0f);
    EXPECT_EQ(math::OutsideBandWeight(3, 3, 45, 55, 97), 1.0f);
    EXPECT_EQ(math::OutsideBandWeight(97, 3, 45, 55, 97), 1.0f);
    EXPECT_FLOAT_EQ(math::OutsideBandWeight(24, 3, 45, 55, 97), 0.5f);
    EXPECT_FLOAT_EQ(math::OutsideBandWeight(76, 3, 45, 55, 97), 0.5f);
    match::ResetLogicFrameRate();
    EXPECT_FLOAT_EQ(math::PercentPerFrame(2), 1.0416666f);
    EXPECT_TRUE(match::IsNotSecondTeamSlot(-1));
    EXPECT_TRUE(match::IsNotSecondTeamSlot(22));
    EXPECT_FALSE(match::IsNotSecondTeamSlot(11));
    EXPECT_EQ(match::PlayerIndexToSlot(15), 4u);
    EXPECT_EQ(match::PlayerIndexToSlot(30), 0u);
    EXPECT_FLOAT_EQ(match::SpeedToKmh(0.1f), 17.28f);
    EXPECT_EQ(math::Clamp(5, 0, 3), 3.0f);
    EXPECT_EQ(math::LinearStep(0.5f, 0, 1), 0.5f);
}

TEST(TableFunctions, SineLogarithmAndArctangentMatchTheirTables)
{
    EXPECT_EQ(math::SinDeg(90, 1), 1.0f);
    EXPECT_EQ(math::SinDeg(-90, 2), -2.0f);
    EXPECT_EQ(math::SinDeg(360, 1), 0.0f);
    EXPECT_NEAR(math::SinDeg(30, 1), 0.5f, 1e-3f);
    EXPECT_NEAR(math::SinDeg(180 + 90, 1), -1.0f, 1e-6f);
    EXPECT_EQ(math::LnTable(1.0f), 0.0f);
    EXPECT_EQ(math::LnTable(0.5f), -2839.0f / 4096.0f);
    EXPECT_EQ(math::Atan2(0, 0), -1.5707964f);
    EXPECT_EQ(math::Atan2(1, 0), 1.5707964f);
    EXPECT_NEAR(math::Atan2(1, 1), 0.7853982f, 1e-6f);
    EXPECT_NEAR(math::Atan2(1, -1), 2.3561945f, 1e-6f);
    EXPECT_NEAR(math::Atan2(-1, -1), -2.3561945f, 1e-6f);
    // The series stays within a few thousandths of a radian of the true arctangent.
    for (float x = -20.0f; x <= 20.0f; x += 0.0625f)
        EXPECT_NEAR(math::Atan(x), std::atan(x), 0.005f) << x;
}

// A fingerprint of the table functions over a sweep of inputs: the same bits on every run and
// build (the value was recorded once; a change here means the match would play differently).
TEST(TableFunctions, GiveTheSameBitsOnEveryBuild)
{
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](float value)
    {
        hash ^= Bits(value);
        hash *= 1099511628211ull;
    };
    for (int i = -4000; i <= 4000; ++i)
    {
        const float x = static_cast<float>(i) * 0.37f;
        mix(math::SinDeg(x, 1.5f));
        mix(math::Atan2(x, 3.0f - static_cast<float>(i % 7)));
        mix(math::LnTable(static_cast<float>(i + 4000) / 8000.0f));
        Vector3 p{x, 0, -x};
        math::MoveByAngle(p, x, 2.0f);
        mix(p.x);
        mix(p.z);
        mix(math::HeadingDegXZ({0, 0, 0}, {x, 0, 7.0f}));
    }
    math::Random random;
    for (int i = 0; i < 2000; ++i)
        mix(static_cast<float>(random.GaussianPercent(2.5f, 0.1f)));
    EXPECT_EQ(hash, 2364323704492536782ull) << hash;
}

TEST(Vectors, DistancesMovesRotationsAndNormals)
{
    EXPECT_EQ(math::DistanceXZ({0, 5, 0}, {3, -2, 4}), 5.0f);
    EXPECT_EQ(math::DistanceSqXZ({0, 5, 0}, {3, -2, 4}), 25.0f);
    EXPECT_NEAR(math::Distance3({0, 0, 0}, {1, 2, 2}), 3.0f, 1e-6f);
    Vector3 p{1, 0, 1};
    math::MoveByAngle(p, 90, 2);
    EXPECT_NEAR(p.x, 3.0f, 1e-6f);
    EXPECT_NEAR(p.z, 1.0f, 1e-6f);
    Vector3 v{0, 1, 0};
    math::RotateAroundX(v, 90);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v.z, 1.0f, 1e-6f);
    Vector3 h{0, 0, 1};
    math::RotateAroundY(h, 90);
    EXPECT_NEAR(math::HeadingDegXZ({0, 0, 0}, h), 90.0f, 1e-3f) << "turning adds to the heading";
    EXPECT_EQ(math::Normalized3({0, 0, 0}), Vector3(0, 0, 0));
    EXPECT_NEAR(math::Length3(math::Normalized3({3, 4, 12})), 1.0f, 1e-6f);
    const Vector3 mid = math::Lerp3({0, 0, 0}, {2, 4, 6}, 0.5f);
    EXPECT_EQ(mid, Vector3(1, 2, 3));
    EXPECT_EQ(math::ProjectedDifference({1, 0, 1}, {1, 0, 1}, 0), 0.0f);
    EXPECT_NEAR(math::ProjectedDifference({0, 0, 0}, {3, 0, 4}, 0), 4.0f, 1e-3f);
}

TEST(Quaternions, SlerpRotationAndShortestArc)
{
    const math::Quaternion a{0, 0, 0, 1};
    const math::Quaternion b{0, 0.7071068f, 0, 0.7071068f};
    EXPECT_EQ(math::Slerp(a, b, 0), a);
    const math::Quaternion half = math::Slerp(a, b, 0.5f);
    EXPECT_NEAR(half.y, 0.3826834f, 1e-5f);
    // With a = -b the short way is towards -b: the weights of b are negated, no long arc.
    const math::Quaternion negated{0, -0.7071068f, 0, -0.7071068f};
    const math::Quaternion towards = math::Slerp(b, negated, 0.5f);
    EXPECT_NEAR(towards.y, 0.7071068f, 1e-5f);
    EXPECT_NEAR(towards.w, 0.7071068f, 1e-5f);
    const Vector3 turned = math::RotateByQuaternion(b, {0, 0, 1});
    EXPECT_NEAR(turned.x, 1.0f, 1e-6f) << "a quarter turn about y";
    const math::Quaternion same = math::QuaternionFromTo({0, 0, 2}, {0, 0, 1});
    EXPECT_EQ(same, (math::Quaternion{0, 0, 0, 1}));
    const math::Quaternion q = math::QuaternionFromTo({0, 0, 1}, {1, 0, 0});
    const Vector3 moved = math::RotateByQuaternion(q, {0, 0, 1});
    EXPECT_NEAR(moved.x, 1.0f, 1e-5f);
}

TEST(RandomDeviates, ChannelsGaussianPercentagesAndSkillSpread)
{
    math::Random random;
    EXPECT_EQ(random.NextInChannel(0), (13u * 21 + 7) % 100);
    EXPECT_EQ(random.NextInChannel(1), (13u * 21 + 7) % 5000);
    EXPECT_EQ(random.NextInChannel(2), 280u);
    for (int i = 0; i < 3000; ++i)
    {
        const std::uint32_t before = random.state[2];
        const std::int32_t p = random.GaussianPercent(1.0f, 0.0f);
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 99);
        // Whole attempts only: an even number of channel-2 draws.
        std::uint32_t s = before;
        bool found = false;
        for (int draws = 2; draws <= 40 && !found; draws += 2)
        {
            s = (s * 441 + 154) % 32768;
            found = s == random.state[2];
        }
        EXPECT_TRUE(found);
    }
    // A centre no attempt can reach ends at the nearest end instead of drawing for ever.
    EXPECT_EQ(random.GaussianPercent(0.0f, 5.0f), 99);
    EXPECT_EQ(random.GaussianPercent(0.0f, -5.0f), 0);

    math::Random skill;
    match::SetSkillDeviationMask(0xFF);
    EXPECT_EQ(match::SkillDeviation(skill, 8, 50, 0.0f), 1.0f) << "kinds 8 and up have no spread";
    match::SetSkillDeviationMask(0xFE);
    EXPECT_EQ(match::SkillDeviation(skill, 0, 50, 0.0f), 1.0f);
    match::SetSkillDeviationMask(0xFF);
    const std::uint32_t state = skill.state[2];
    const float weight = match::SkillDeviation(skill, 0, 99, 0.0f);
    EXPECT_GE(weight, 0.0f);
    EXPECT_LE(weight, 1.0f);
    EXPECT_NE(skill.state[2], state);
    // Over many draws a top player misses by less than a novice.
    float top = 0, novice = 0;
    for (int i = 0; i < 500; ++i)
    {
        top += match::SkillDeviation(skill, 1, 99, 0.0f);
        novice += match::SkillDeviation(skill, 1, 0, 0.0f);
    }
    EXPECT_LT(top, novice);
}

TEST(Intersections, SegmentsLinesAndQuads)
{
    EXPECT_TRUE(math::SegmentsCross({0, 0, 0}, {2, 0, 2}, {0, 0, 2}, {2, 0, 0}));
    EXPECT_FALSE(math::SegmentsCross({0, 0, 0}, {2, 0, 2}, {2, 0, 2}, {4, 0, 0})) << "a shared end point";
    EXPECT_FALSE(math::SegmentsCross({0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {6, 0, 0})) << "collinear overlap";
    Vector3 point;
    ASSERT_TRUE(math::SegmentIntersection(point, {0, 2, 0}, {2, 4, 2}, {0, 0, 2}, {2, 0, 0}));
    EXPECT_EQ(point, Vector3(1, 3, 1)) << "every component interpolated along AB";
    math::GroundIntersection(point, {0, 2, 0}, {2, 4, 2}, {0, 0, 2}, {2, 0, 0});
    EXPECT_EQ(point, Vector3(1, 0, 1));
    math::GroundIntersection(point, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1});
    EXPECT_EQ(point, Vector3(0, -1, 0));
    float s = 0, t = 0;
    ASSERT_TRUE(math::LineIntersection(s, t, {0, 0, 0}, {1, 0, 0}, {3, 0, -1}, {3, 0, 1}));
    EXPECT_FLOAT_EQ(s, 3.0f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_FALSE(math::LineIntersection(s, t, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}));
    EXPECT_TRUE(math::ParamAtX(t, {2, 0, 0}, {6, 0, 0}, 3));
    EXPECT_FLOAT_EQ(t, 0.25f);
    EXPECT_FALSE(math::ParamAtX(t, {2, 0, 0}, {2, 0, 5}, 3));
    math::ClosestOnSegment(point, {0, -1, 0}, {4, 1, 0}, {1, 0, 3});
    EXPECT_EQ(point, Vector3(1, 0, 0)) << "y raised to 0";
    math::ClosestOnSegment(point, {0, 0, 0}, {4, 0, 0}, {5, 0, 1});
    EXPECT_EQ(point, Vector3(0, -1, 0)) << "beyond B";
    math::ClosestOnSegment(point, {1, 0, 1}, {1, 5, 1}, {5, 0, 1});
    EXPECT_EQ(point, Vector3(0, -1, 0)) << "a degenerate segment";
    const Vector3 quad[4] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    EXPECT_TRUE(math::SegmentCrossesQuad({0, 0, 0}, {3, 0, 0.5f}, quad));
    EXPECT_FALSE(math::SegmentCrossesQuad({-0.5f, 0, 0}, {0.5f, 0, 0}, quad));
    // With r = 16 for this triangle the two side products are -4 P.x and -4 P.z times r.
    EXPECT_TRUE(math::TriangleSideTest({0, 0, 0}, {4, 0, 0}, {0, 0, 4}, {-1, 0, -1}));
    EXPECT_TRUE(math::TriangleSideTest({0, 0, 0}, {4, 0, 0}, {0, 0, 4}, {0, 0, 0}));
    EXPECT_FALSE(math::TriangleSideTest({0, 0, 0}, {4, 0, 0}, {0, 0, 4}, {1, 0, 1}));
    EXPECT_FALSE(math::TriangleSideTest({0, 0, 0}, {4, 0, 0}, {0, 0, 4}, {-1, 0, 1}));
}

TEST(Shapes, SpheresCirclesEllipsesAndBoxes)
{
    float t1 = 0, t2 = 0;
    EXPECT_EQ(math::SphereHits(t1, t2, {-2, 0, 0}, {2, 0, 0}, {0, 0, 0}, 1), 2);
    EXPECT_FLOAT_EQ(t1, 0.25f);
    EXPECT_FLOAT_EQ(t2, 0.75f);
    EXPECT_EQ(math::SphereHits(t1, t2, {-2, 0, 1}, {2, 0, 1}, {0, 0, 0}, 1), 1);
    EXPECT_EQ(math::SphereHits(t1, t2, {-2, 0, 3}, {2, 0, 3}, {0, 0, 0}, 1), 0);
    EXPECT_EQ(math::SphereHits(t1, t2, {0, -2, 0}, {0, 2, 0}, {0, 0, 0}, 1), 0) << "a vertical segment";

    Vector3 tangents[2];
    EXPECT_FALSE(math::CircleTangentPoints(tangents, {0, 0, 0}, {0.5f, 0, 0}, 1));
    ASSERT_TRUE(math::CircleTangentPoints(tangents, {0, 0, 0}, {1, 0, 0}, 1));
    EXPECT_EQ(tangents[0], Vector3(1, 0, 0));
    EXPECT_EQ(tangents[1], Vector3(1, 0, 0));
    ASSERT_TRUE(math::CircleTangentPoints(tangents, {0, 0, 0}, {2, 0, 0}, 1));
    // From (2, 0) the tangents touch at (0.5, ±0.866).
    EXPECT_NEAR(tangents[0].x, 0.5f, 2e-3f);
    EXPECT_NEAR(std::fabs(tangents[0].z), 0.866f, 2e-3f);
    EXPECT_NEAR(tangents[1].z, -tangents[0].z, 2e-3f);

    Vector3 out;
    ASSERT_TRUE(math::PointOnCircleAtZ(out, {0, 0, 0}, {-5, 0, 0}, 3));
    EXPECT_EQ(out, Vector3(-4, 0, 3));
    EXPECT_FALSE(math::PointOnCircleAtZ(out, {0, 0, 0}, {-5, 0, 0}, 5));
    ASSERT_TRUE(math::PointOnCircleAtX(out, {0, 0, 0}, {0, 0, 5}, 3));
    EXPECT_EQ(out, Vector3(3, 0, 4));

    math::Ellipse ellipse;
    ellipse.centre = {10, 0, 0};
    ellipse.a = 2;
    ellipse.b = 1;
    ellipse.heading = 90;
    ellipse.offset = 1;
    // Turned by 90 degrees, the ellipse's own z runs along +x, and its centre moved 1 m along +x.
    EXPECT_NEAR(ellipse.Value({12, 0, 0}), 1.0f, 1e-4f);
    EXPECT_NEAR(ellipse.Value({11, 0, 2}), 1.0f, 1e-4f);
    EXPECT_NEAR(ellipse.Value({11, 0, 0}), 0.0f, 1e-6f);
    Vector3 touching[2];
    EXPECT_FALSE(ellipse.TangentPoints(touching, {11, 0, 0.5f})) << "inside";
    ASSERT_TRUE(ellipse.TangentPoints(touching, {11, 0, 4}));
    for (const Vector3& p : touching)
        EXPECT_NEAR(ellipse.Value(p), 1.0f, 1e-3f);
    EXPECT_EQ(ellipse.SegmentHits(t1, t2, {11, 0, -4}, {11, 0, 4}), 2);
    EXPECT_NEAR(t1, 0.25f, 1e-5f);
    EXPECT_NEAR(t2, 0.75f, 1e-5f);

    EXPECT_TRUE(math::InOrientedBox({0, 0, 1}, {0, 0, 0}, 0, 1, 2, 1));
    EXPECT_FALSE(math::InOrientedBox({0, 0, 2}, {0, 0, 0}, 0, 1, 2, 1)) << "on the front edge";
    EXPECT_TRUE(math::InOrientedBox({1.5f, 0, 0}, {0, 0, 0}, 90, 1, 2, 1)) << "front along +x";
}

TEST(PathCurves, PointsTangentsSegmentsAndTheCurve)
{
    math::PathCurve path;
    path.Reset();
    EXPECT_EQ(path.points[5].heading, -1.0f);
    for (int i = 0; i < 21; ++i)
        path.AddPoint({static_cast<float>(i), 0, 0}, -1.0f, 0);
    EXPECT_EQ(path.count, 20) << "the first twenty points are kept";
    EXPECT_FLOAT_EQ(path.totalLength, 19.0f);

    math::PathCurve line;
    line.Reset();
    line.AddPoint({0, 0, 0}, -1.0f, 0);
    line.AddPoint({4, 0, 0}, -1.0f, 0);
    line.ComputeTangents();
    EXPECT_EQ(line.points[0].tangent, Vector3(1, 0, 0));
    const Vector3 middle = line.PointAt(0.5f);
    EXPECT_NEAR(middle.x, 2.0f, 1e-5f);
    EXPECT_NEAR(middle.z, 0.0f, 1e-6f);
    EXPECT_EQ(line.PointAt(0.0f), Vector3(0, 0, 0));
    EXPECT_EQ(line.PointAt(1.5f), Vector3(4, 0, 0));

    math::PathCurve bend;
    bend.Reset();
    bend.AddPoint({0, 0, 0}, 90.0f, 0);
    bend.AddPoint({10, 0, 0}, -1.0f, 0);
    bend.AddPoint({10, 0, 10}, -1.0f, 0);
    bend.ComputeTangents();
    EXPECT_NEAR(bend.points[0].tangent.x, 1.0f, 1e-6f) << "a given heading sets the tangent";
    EXPECT_NEAR(bend.points[1].tangent.x, 0.7071068f, 1e-5f);
    EXPECT_NEAR(bend.points[1].tangent.z, 0.7071068f, 1e-5f);
    float before = -1;
    EXPECT_EQ(bend.FindSegment(0.25f, before), 0);
    EXPECT_EQ(before, 0.0f);
    EXPECT_EQ(bend.FindSegment(0.75f, before), 1);
    EXPECT_EQ(before, 10.0f);
    EXPECT_EQ(bend.FindSegment(1.0f, before), 1);
    EXPECT_EQ(bend.PointAt(0.5f), Vector3(10, 0, 0)) << "the end of a segment is its point";
}

TEST(Matrix44, RotationsFromEulerAxisAndQuaternion)
{
    math::Matrix44 m;
    m.SetTranslation(1, 2, 3);
    m.SetRotationEuler(0, 0, 0);
    EXPECT_EQ(m.TransformPoint({1, 1, 1}), Vector3(2, 3, 4)) << "identity rotation keeps the translation";
    math::Matrix44 full;
    full.SetEuler(2.0f * math::kPi, 0, 0);
    math::Matrix44 zero;
    zero.SetEuler(0, 0, 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(full.m[i], zero.m[i]) << i << ": the table sine reduces 2π and 0 alike";
    math::Matrix44 yaw;
    yaw.SetEuler(0, 0, math::kHalfPi);
    const Vector3 turned = yaw.RotateVector({1, 0, 0});
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
    math::Matrix44 axis;
    axis.SetAxisAngle({0, 0, 1}, math::kHalfPi);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(axis.m[i], yaw.m[i], 1e-6f) << i;
    math::Matrix44 q;
    q.SetQuaternion({0, 0, 0, 0});
    EXPECT_EQ(q.RotateVector({1, 2, 3}), Vector3(1, 2, 3)) << "a zero quaternion is no rotation";
    q.SetQuaternion({0, 0, 0.7071068f, 0.7071068f});
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(q.m[i], yaw.m[i], 1e-5f) << i;
    math::Matrix44 product;
    math::Matrix44::Multiply(product, yaw, yaw);
    EXPECT_NEAR(product.RotateVector({1, 0, 0}).x, -1.0f, 1e-5f);
    math::Matrix44 translated;
    translated.SetTranslation(5, 5, 5);
    math::Matrix44::MultiplyRotation(product, translated, yaw);
    EXPECT_EQ(product.m[3], 0.0f) << "only the rotations are multiplied";
}
} // namespace
} // namespace match_test
