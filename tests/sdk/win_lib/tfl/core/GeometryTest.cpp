// Matrices, colour transforms, cameras and the record helpers.
#include "sdk/win_lib/tfl/TflTestSupport.h"
#include "sdk/win_lib/tfl/libcore/tfl-geom.h"

#include <cmath>

namespace
{
using tfltest::PlayerTest;

struct DecomposeCase
{
    tfl_matrix m;
    float sx, sy, angle;
};

TEST(TflGeometryTest, DecomposeGivesTheNegativeScaleToOneAxis)
{
    const DecomposeCase cases[] = {
        {{-1, 0, 0, 1, 0, 0}, -1, 1, 0},
        {{0, 2, 3, 0, 0, 0}, 2, -3, 1.5707964f},
        {{1, 0, 0, -1, 0, 0}, 1, -1, 0},
        {{2, 0, 0, 3, 5, 6}, 2, 3, 0},
        {{0, 0, 0, 0, 0, 0}, 0, 0, 0},
    };
    for (const DecomposeCase& c : cases)
    {
        tfl_point scale;
        float angle = 99;
        tfl_matrix_decompose(&c.m, &scale, &angle);
        EXPECT_FLOAT_EQ(scale.x, c.sx);
        EXPECT_FLOAT_EQ(scale.y, c.sy);
        EXPECT_NEAR(angle, c.angle, 1e-6);
    }
}

TEST(TflGeometryTest, SingularInverseNegatesTheTranslation)
{
    tfl_matrix m = {0, 0, 0, 0, 5, 7}, out;
    EXPECT_EQ(tfl_matrix_invert(&out, &m), 0);
    EXPECT_FLOAT_EQ(out.a, 1);
    EXPECT_FLOAT_EQ(out.d, 1);
    EXPECT_FLOAT_EQ(out.tx, -5);
    EXPECT_FLOAT_EQ(out.ty, -7);
    tfl_point p = {1, 1}, q;
    EXPECT_EQ(tfl_matrix_inverse_transform_point(&q, &m, &p), TFL_ERR_SINGULAR);
    EXPECT_FLOAT_EQ(q.x, 0);
    tfl_matrix r = {2, 0, 0, 4, 10, 20};
    tfl_point r1 = {14, 28}, back;
    EXPECT_EQ(tfl_matrix_inverse_transform_point(&back, &r, &r1), 0);
    EXPECT_FLOAT_EQ(back.x, 2);
    EXPECT_FLOAT_EQ(back.y, 2);
}

TEST(TflGeometryTest, ConcatenationAppliesTheSecondMatrixFirst)
{
    tfl_matrix scale = {2, 0, 0, 2, 0, 0}, move = {1, 0, 0, 1, 10, 0}, out;
    tfl_matrix_concat(&out, &move, &scale);
    tfl_point p = {1, 1}, q;
    tfl_matrix_transform_point(&q, &out, &p);
    EXPECT_FLOAT_EQ(q.x, 12);
    EXPECT_FLOAT_EQ(q.y, 2);
    tfl_matrix44 a, b, c;
    tfl_matrix_to_matrix44(&a, &move);
    tfl_matrix_to_matrix44(&b, &scale);
    tfl_matrix44_concat(&c, &a, &b);
    tfl_matrix back;
    tfl_matrix44_to_matrix(&c, &back);
    EXPECT_FLOAT_EQ(back.a, 2);
    EXPECT_FLOAT_EQ(back.tx, 10);
    tfl_matrix44 inv;
    EXPECT_EQ(tfl_matrix44_invert(&inv, &c), 0);
    tfl_matrix44 zero{};
    EXPECT_EQ(tfl_matrix44_invert(&inv, &zero), TFL_ERR_INVALID);
}

TEST(TflGeometryTest, ThreeDimensionalMatricesAreRecognised)
{
    tfl_matrix44 m;
    tfl_matrix44_identity(&m);
    EXPECT_FALSE(tfl_matrix44_is_3d(&m));
    EXPECT_TRUE(tfl_matrix44_is_identity_2d(&m));
    m.m[14] = 3;
    EXPECT_TRUE(tfl_matrix44_is_3d(&m));
    EXPECT_FALSE(tfl_matrix44_is_3d(nullptr));
    float e[3];
    tfl_matrix44 r;
    tfl_matrix44_identity(&r);
    tfl_matrix44_from_euler(&r, &r, 0.25f, -0.5f, 0.75f);
    tfl_matrix44_to_euler(e, &r);
    EXPECT_NEAR(e[0], 0.25f, 1e-5);
    EXPECT_NEAR(e[1], -0.5f, 1e-5);
    EXPECT_NEAR(e[2], 0.75f, 1e-5);
}

TEST(TflGeometryTest, ColourHelpers)
{
    std::uint8_t out[4];
    tfl_color_lerp(out, 0x00000000u, 0xFFFFFFFFu, 0.5f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], 0x80);
    tfl_color_transform ct;
    tfl_color_transform_identity(&ct);
    EXPECT_TRUE(tfl_color_transform_is_identity(&ct));
    EXPECT_FALSE(tfl_color_transform_check_unit(&ct));
    EXPECT_FALSE(tfl_color_transform_has_offset(&ct));
    ct.add[0] = -0.0f;
    EXPECT_FALSE(tfl_color_transform_is_identity(&ct));
    EXPECT_FALSE(tfl_color_transform_has_offset(&ct));
    tfl_color_transform a = {{0.5f, 1, 1, 1}, {0.1f, 0, 0, 0}}, b = {{0.5f, 1, 1, 1}, {0.2f, 0, 0, 0}}, c;
    tfl_color_transform_concat(&c, &a, &b);
    EXPECT_FLOAT_EQ(c.mul[0], 0.25f);
    EXPECT_FLOAT_EQ(c.add[0], 0.2f);
}

TEST(TflGeometryTest, DefaultCameraHasAFiftyFiveDegreeView)
{
    tfl_perspective cam{};
    tfl_perspective_init_default(&cam);
    EXPECT_FLOAT_EQ(cam.center_x, 250);
    EXPECT_NEAR(cam.focal, 480.2f, 0.05f);
    float focal = cam.focal;
    tfl_perspective_update_fov(&cam);
    tfl_perspective_update_focal(&cam);
    EXPECT_NEAR(cam.focal, focal, 1e-2);
}

TEST(TflGeometryTest, PointWithoutOutputFailsTheAssertion)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(tfl_point_setXY(nullptr, 1, 2), "");
}

TEST_F(PlayerTest, ShapeAndBitmapRecordsComeFromTheirPools)
{
    tfl_shape* shape = tfl_shape_new();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->host_id, -1);
    tfl_bitmap* bitmap = tfl_bitmap_new();
    bitmap->name = tfl_strdup("logo");
    bitmap->hold = 1;
    tfl_bitmap_release(bitmap);
    EXPECT_EQ(bitmap->hold, 0);
    tfl_bitmap copy;
    tfl_bitmap_copy(&copy, bitmap);
    EXPECT_STREQ(copy.name, "logo");
    EXPECT_NE(copy.name, bitmap->name);
    tfl_free(copy.name);
    tfl_bitmap_release(bitmap);
    tfl_shape_release(shape);
}
} // namespace
