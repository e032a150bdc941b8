// The camera record: defaults, projections, frustum planes and corners, focus range, and both
// visibility tests.
#include "vorta/rs/ViewProjection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
namespace rs = vorta::rs;

constexpr float kPi = 3.14159265358979323846f;

zeb::SharedPtr<rs::Shape> Ball(float x, float y, float z, float r)
{
    return zeb::SharedPtr<rs::Shape>(new rs::Sphere({x, y, z, 0.0f}, r));
}

zeb::SharedPtr<rs::Shape> Box(rs::Vector4 lo, rs::Vector4 hi)
{
    return zeb::SharedPtr<rs::Shape>(new rs::Aabb(lo, hi));
}
} // namespace

TEST(ViewProjectionTest, ResetGivesA45DegreeWideFrustumFromTheOrigin)
{
    rs::ViewProjection view;
    EXPECT_EQ(view.GetCameraMatrix(), rs::Matrix44::Identity());
    EXPECT_EQ(view.GetViewMatrix(), rs::Matrix44::Identity());
    EXPECT_FLOAT_EQ(view.GetFieldOfView(), 45.0f * kPi / 180.0f);
    EXPECT_FLOAT_EQ(view.GetAspect(), 1.7777778f);
    EXPECT_FLOAT_EQ(view.GetNear(), 0.01f);
    EXPECT_FLOAT_EQ(view.GetFar(), 1000.0f);
    EXPECT_FLOAT_EQ(view.GetSettings()[3], 2.0f * std::atan2(13.768f, 24.0f));
    EXPECT_FLOAT_EQ(view.GetDepthOfFieldParameters()[0], 2.8f);
    EXPECT_FLOAT_EQ(view.GetFocusNear(), 0.01f);
    EXPECT_FLOAT_EQ(view.GetFocusFar(), 1000.0f);
    // Near (0, 0, -1, -n), far (0, 0, 1, f).
    EXPECT_FLOAT_EQ(view.GetPlane(rs::ViewProjection::kNear).w, -0.01f);
    EXPECT_FLOAT_EQ(view.GetPlane(rs::ViewProjection::kFar).w, 1000.0f);
    // The far top-left corner sits on the frustum's edge.
    const float h = 2.0f * std::tan(45.0f * kPi / 360.0f);
    const rs::Vector4 c = view.GetCorner(4);
    EXPECT_NEAR(c.x, -h * 1.7777778f / 2.0f * 1000.0f, 1e-2);
    EXPECT_NEAR(c.y, h / 2.0f * 1000.0f, 1e-2);
    EXPECT_FLOAT_EQ(c.z, -1000.0f);

    EXPECT_TRUE(view.IsVisible(Ball(0, 0, -5, 1).Get()));
    EXPECT_FALSE(view.IsVisible(Ball(0, 0, 5, 1).Get()));
    EXPECT_TRUE(view.IsVisible(nullptr));
    const rs::OtherShape unknown(1);
    EXPECT_TRUE(view.IsVisible(&unknown));
}

TEST(ViewProjectionTest, TheStrictNearPlaneRejectsASphereReachingInFrontOfIt)
{
    rs::ViewProjection view;
    const auto ball = Ball(0, 0, -0.5f, 1.0f);
    EXPECT_TRUE(view.IsVisible(ball.Get()));
    view.SetNearPlaneMode(1);
    EXPECT_FALSE(view.IsVisible(ball.Get()));
}

TEST(ViewProjectionTest, LookAtPlacesTheEyeAndFacesTheTarget)
{
    rs::ViewProjection view;
    view.LookAt({10, 2, 0, 0}, {0, 2, 0, 0}, {0, 1, 0, 0});
    const rs::Vector4 eye = view.GetEye();
    EXPECT_NEAR(eye.x, 10.0f, 1e-5);
    EXPECT_NEAR(eye.y, 2.0f, 1e-5);
    // The target lies straight ahead at depth -10 in view space.
    const rs::Vector4 t = rs::TransformPoint({0, 2, 0, 0}, view.GetViewMatrix());
    EXPECT_NEAR(t.x, 0.0f, 1e-5);
    EXPECT_NEAR(t.y, 0.0f, 1e-5);
    EXPECT_NEAR(t.z, -10.0f, 1e-5);
    const rs::Matrix44 round = rs::Multiply(view.GetViewMatrix(), view.GetCameraMatrix());
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(round.m[i][j], i == j ? 1.0f : 0.0f, 1e-5);
    EXPECT_TRUE(view.IsVisible(Ball(0, 2, 0, 0.5f).Get()));
    EXPECT_FALSE(view.IsVisible(Ball(20, 2, 0, 0.5f).Get()));
}

TEST(ViewProjectionTest, OrthographicKeepsTheFieldOfViewAndAspect)
{
    rs::ViewProjection view;
    view.SetOrthographic(1280, 720, 1, 100);
    EXPECT_FLOAT_EQ(view.GetFieldOfView(), 45.0f * kPi / 180.0f);
    EXPECT_FLOAT_EQ(view.GetAspect(), 1.7777778f);
    EXPECT_FLOAT_EQ(view.GetProjectionMatrix().m[0][0], 2.0f / 1280.0f);
    EXPECT_FLOAT_EQ(view.GetProjectionMatrix().m[1][1], 2.0f / 720.0f);
    EXPECT_FLOAT_EQ(view.GetProjectionMatrix().m[2][2], -1.0f / 99.0f);
    EXPECT_FLOAT_EQ(view.GetProjectionMatrix().m[3][2], -1.0f / 99.0f);
    // A point on the near plane projects to depth 0, one on the far plane to 1.
    EXPECT_NEAR(rs::TransformPoint({0, 0, -1, 0}, view.GetProjectionMatrix()).z, 0.0f, 1e-6);
    EXPECT_NEAR(rs::TransformPoint({0, 0, -100, 0}, view.GetProjectionMatrix()).z, 1.0f, 1e-6);
    EXPECT_TRUE(view.IsVisible(Ball(630, 0, -50, 1).Get()));
    EXPECT_FALSE(view.IsVisible(Ball(650, 0, -50, 1).Get()));
}

TEST(ViewProjectionTest, PerspectiveDepthRunsFromZeroAtNearToOneAtFar)
{
    rs::ViewProjection view;
    view.SetPerspective(1.0f, 1.0f, 2.0f, 50.0f);
    const auto depth = [&](float z)
    {
        const rs::Vector4 p = rs::TransformPoint({0, 0, z, 0}, view.GetProjectionMatrix());
        return p.z / p.w;
    };
    EXPECT_NEAR(depth(-2.0f), 0.0f, 1e-6);
    EXPECT_NEAR(depth(-50.0f), 1.0f, 1e-6);
}

TEST(ViewProjectionTest, TheFocusRangeFollowsTheTargetOnlyWithDepthOfField)
{
    rs::ViewProjection view;
    view.LookAt({0, 0, 3, 0}, {0, 0, 0, 0}, {0, 1, 0, 0});
    view.UpdateFocusRange();
    EXPECT_FLOAT_EQ(view.GetFocusFar(), 1000.0f); // off: unchanged
    view.SetDepthOfFieldEnabled(1);
    view.UpdateFocusRange();
    EXPECT_FLOAT_EQ(view.GetFocusNear(), 0.01f);
    EXPECT_NEAR(view.GetFocusFar(), 11.0f, 1e-5);
}

TEST(ViewProjectionTest, BoxesAroundTheCameraAreVisibleByBothTests)
{
    rs::ViewProjection view;
    view.LookAt({5, 1, 5, 0}, {0, 1, 0, 0}, {0, 1, 0, 0});
    const auto around = Box({4, 0, 4, 0}, {6, 2, 6, 0});
    EXPECT_TRUE(view.IsVisible(around.Get()));
    EXPECT_TRUE(view.IsVisibleExact(around.Get(), true));
    const auto behind = Box({9, 0, 9, 0}, {11, 2, 11, 0});
    EXPECT_FALSE(view.IsVisible(behind.Get()));
    EXPECT_FALSE(view.IsVisibleExact(behind.Get(), false));
}

TEST(ViewProjectionTest, TheExactTestRejectsABoxOutsideTheFrustumThatEveryPlaneAccepts)
{
    // A narrow frustum looking diagonally from the origin; the box lies beside the eye, outside the
    // frustum, yet each plane has one of its corners on the inner side.
    rs::ViewProjection view;
    view.SetPerspective(0.6f, 1.0f, 1.0f, 100.0f);
    view.LookAt({0, 0, 0, 0}, {10, 3, 10, 0}, {0, 1, 0, 0});
    const auto beside = Box({-5, -2, -2, 0}, {-1, 2, 2, 0});
    EXPECT_TRUE(view.IsVisible(beside.Get()));
    EXPECT_FALSE(view.IsVisibleExact(beside.Get(), true));
    rs::BoxPoints points;
    for (int k = 0; k < 8; ++k)
        points.points[k] = {(k & 1) ? -1.0f : -5.0f, (k & 2) ? 2.0f : -2.0f, (k & 4) ? 2.0f : -2.0f, 0.0f};
    EXPECT_TRUE(view.IsVisible(&points));
    const auto ahead = Box({20, 4, 20, 0}, {22, 6, 22, 0});
    EXPECT_TRUE(view.IsVisibleExact(ahead.Get(), false));
    // A sphere goes to the plane test.
    EXPECT_TRUE(view.IsVisibleExact(Ball(20, 6, 20, 1).Get(), false));
    EXPECT_TRUE(view.IsVisibleExact(nullptr, false));
}

TEST(ViewProjectionTest, AssignCopiesEverything)
{
    rs::ViewProjection a;
    a.LookAt({1, 2, 3, 0}, {0, 0, 0, 0}, {0, 1, 0, 0});
    a.SetShadowFocus(1, 2, 3, 20);
    a.SetDepthOfFieldEnabled(1);
    a.SetNearPlaneMode(1);
    rs::ViewProjection b;
    b.Assign(a);
    EXPECT_EQ(b.GetViewMatrix(), a.GetViewMatrix());
    EXPECT_EQ(b.GetShadowFocusRadius(), 20.0f);
    EXPECT_EQ(b.IsDepthOfFieldEnabled(), 1);
    EXPECT_EQ(b.GetNearPlaneMode(), 1);
    EXPECT_EQ(b.GetTarget(), a.GetTarget());
}
