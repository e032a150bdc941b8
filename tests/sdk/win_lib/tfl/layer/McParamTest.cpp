// Clip parameters by code: reads, writes and copies on clips of compiled movies, the timeline
// switches and frame facts, and the refusals of codes without a read or write.
#include "sdk/win_lib/tfl/TflTestSupport.h"

#include <cmath>
#include <cstring>

namespace
{

constexpr const char* kMovie = R"(movie menu
rate 24
sprite 1
  frame
  label first
  frame
  frame
  label last
end
export 1 anim
frame
)";

class McParam : public tfltest::MovieLayerTest
{
protected:
    void SetUp() override
    {
        MovieLayerTest::SetUp();
        Load(kMovie);
        a_ = Attach(root_, "a", "anim");
        b_ = Attach(root_, "b", "anim");
    }
    tfl_mc_id a_ = 0, b_ = 0;
};

TEST_F(McParam, TransformsReadBackAndCopy)
{
    const float position[2] = {12.5f, -4.0f};
    ASSERT_EQ(tfl_mc_set_param(a_, TFL_MC_PARAM_POSITION, position), 0);
    float out[4] = {};
    ASSERT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_POSITION, out), 0);
    EXPECT_EQ(out[0], 12.5f);
    EXPECT_EQ(out[1], -4.0f);
    tfl_play_work* w = tfl_play_work_from_id(a_);
    EXPECT_NE(w->flags & TFL_PW_PROGRAM_TRANSFORM, 0u);
    EXPECT_NE(w->work_flags & TFL_PW_MARK_POSITION, 0);

    // Rotations are normalised into [-pi, pi].
    struct
    {
        double angle;
        float expected;
    } rotations[] = {{1.0, 1.0f}, {7.0, 7.0f - 6.2831855f}, {-4.0, -4.0f + 6.2831855f}, {3.5, 3.5f - 6.2831855f}};
    for (const auto& r : rotations)
    {
        ASSERT_EQ(tfl_mc_set_param(a_, TFL_MC_PARAM_ROTATION, r.angle), 0);
        float angle = 0;
        tfl_mc_get_param(a_, TFL_MC_PARAM_ROTATION, &angle);
        EXPECT_NEAR(angle, r.expected, 1e-5f) << r.angle;
    }
    const float scale[2] = {2.0f, 0.5f};
    ASSERT_EQ(tfl_mc_set_param(a_, TFL_MC_PARAM_SCALE, scale), 0);
    tfl_mc_get_param(a_, TFL_MC_PARAM_SCALE, out);
    EXPECT_FLOAT_EQ(out[0], 2.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);

    const float mul[4] = {1.0f, 0.5f, 0.25f, 0.75f};
    const float add[4] = {0.1f, 0.2f, 0.3f, 0.0f};
    EXPECT_EQ(tfl_mc_set_param(a_, TFL_MC_PARAM_COLOR_MUL, mul), 0);
    EXPECT_EQ(tfl_mc_set_param(a_, TFL_MC_PARAM_COLOR_ADD, add), 0);
    EXPECT_EQ(tfl_mc_set_param(a_, TFL_MC_PARAM_BLEND_MODE, 0x103), 0);
    EXPECT_EQ(tfl_mc_set_param(a_, TFL_MC_PARAM_VISIBLE, 0), 0);
    const float pivot[2] = {3.0f, 4.0f};
    EXPECT_EQ(tfl_mc_set_param(a_, TFL_MC_PARAM_PIVOT, pivot), 0);

    // Every copyable code carries the value to the other clip.
    for (std::int32_t code : {TFL_MC_PARAM_POSITION, TFL_MC_PARAM_ROTATION, TFL_MC_PARAM_SCALE, TFL_MC_PARAM_COLOR_MUL,
                              TFL_MC_PARAM_COLOR_ADD, TFL_MC_PARAM_BLEND_MODE, TFL_MC_PARAM_VISIBLE,
                              TFL_MC_PARAM_UPDATE_ENABLED, TFL_MC_PARAM_PIVOT})
        EXPECT_EQ(tfl_mc_copy_param(b_, a_, code), 0) << std::hex << code;
    tfl_play_work* c = tfl_play_work_from_id(b_);
    EXPECT_EQ(std::memcmp(c->matrix, w->matrix, sizeof w->matrix), 0);
    EXPECT_EQ(std::memcmp(c->color_transform, w->color_transform, sizeof w->color_transform), 0);
    std::int32_t blend = 0;
    tfl_mc_get_param(b_, TFL_MC_PARAM_BLEND_MODE, &blend);
    EXPECT_EQ(blend, 3) << "the low byte";
    std::uint8_t visible = 1;
    tfl_mc_get_param(b_, TFL_MC_PARAM_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    tfl_mc_get_param(b_, TFL_MC_PARAM_PIVOT, out);
    EXPECT_EQ(out[0], 3.0f);
    EXPECT_EQ(tfl_mc_copy_param(b_, a_, TFL_MC_PARAM_MATRIX), TFL_ERR_NO_OUTPUT);
    EXPECT_EQ(tfl_sys.current_layer_id, 0u);
}

TEST_F(McParam, StagePositionAndMatrices)
{
    const float at[2] = {100.0f, 50.0f};
    ASSERT_EQ(tfl_mc_set_param(a_, TFL_MC_PARAM_GLOBAL_POSITION, at), 0);
    float out[2] = {};
    ASSERT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_GLOBAL_POSITION, out), 0);
    EXPECT_NEAR(out[0], 100.0f, 1e-3f);
    EXPECT_NEAR(out[1], 50.0f, 1e-3f);
    const tfl_matrix m{2, 0, 0, 3, 7, 9};
    ASSERT_EQ(tfl_mc_set_param(a_, TFL_MC_PARAM_MATRIX, &m), 0);
    tfl_matrix back{};
    ASSERT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_MATRIX, &back), 0);
    EXPECT_FLOAT_EQ(back.a, 2);
    EXPECT_FLOAT_EQ(back.d, 3);
    EXPECT_FLOAT_EQ(back.tx, 7);
    float scale[2] = {};
    tfl_mc_get_param(a_, TFL_MC_PARAM_SCALE, scale);
    EXPECT_FLOAT_EQ(scale[0], 2);
    EXPECT_FLOAT_EQ(scale[1], 3);
    tfl_matrix44 m44{};
    ASSERT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_MATRIX44, &m44), 0);
    EXPECT_FLOAT_EQ(m44.m[12], 7);
}

TEST_F(McParam, FramesLabelsAndSwitches)
{
    std::int32_t n = -1;
    EXPECT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_FRAME_COUNT, &n), 0);
    EXPECT_EQ(n, 3);
    tfl_mc_op(a_, TFL_MC_OP_GOTO_STOP, 2u);
    EXPECT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_CURRENT_FRAME, &n), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_LABEL_FRAME, "LAST", &n), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_LABEL_FRAME, "none", &n), TFL_ERR_NOT_FOUND);
    EXPECT_TRUE(Logged("tfl_mc_get_label_frame no label[none]"));
    EXPECT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_LABEL_FRAME, static_cast<const char*>(nullptr), &n), TFL_ERR_NO_OUTPUT);
    EXPECT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_LABEL_COUNT, &n), 0);
    EXPECT_EQ(n, 2);
    const char* name = nullptr;
    std::int32_t frame = -1;
    EXPECT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_LABEL, 1, &name, &frame), 0);
    EXPECT_STREQ(name, "last");
    EXPECT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_LABEL, 5, &name, &frame), TFL_ERR_NOT_FOUND);
    EXPECT_TRUE(Logged("pw_get_label_name 5 failed"));
    EXPECT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_SCRIPT_LABEL_COUNT, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_CURRENT_LABEL, &name), 0);
    EXPECT_STREQ(name, "last");
    tfl_mc_op(a_, TFL_MC_OP_GOTO_STOP, 1u);
    tfl_mc_get_param(a_, TFL_MC_PARAM_CURRENT_LABEL, &name);
    EXPECT_STREQ(name, "first");
    std::uint8_t flag = 9;
    tfl_mc_get_param(a_, TFL_MC_PARAM_PLAYING, &flag);
    EXPECT_EQ(flag, 0);
    tfl_mc_op(a_, TFL_MC_OP_PLAY);
    tfl_mc_get_param(a_, TFL_MC_PARAM_PLAYING, &flag);
    EXPECT_EQ(flag, 1);
    float rate = 0;
    tfl_mc_get_param(a_, TFL_MC_PARAM_FRAME_RATE, &rate);
    EXPECT_EQ(rate, 24.0f);
    EXPECT_EQ(tfl_mc_get_param(root_, TFL_MC_PARAM_CHILD_COUNT, &n), 0);
    EXPECT_EQ(n, 2);
    for (std::int32_t code : {TFL_MC_PARAM_HOLD_AT_END, TFL_MC_PARAM_PLAY_ONCE, TFL_MC_PARAM_FORCE_LOOP,
                              TFL_MC_PARAM_UPDATE_ENABLED, TFL_MC_PARAM_TIMELINE_TRANSFORM})
    {
        for (int on : {1, 0})
        {
            EXPECT_EQ(tfl_mc_set_param(a_, code, on), 0);
            tfl_mc_get_param(a_, code, &flag);
            EXPECT_EQ(flag, on) << std::hex << code;
        }
    }
    tfl_mc_set_param(a_, TFL_MC_PARAM_PLAY_ONCE, 1);
    EXPECT_NE(tfl_play_work_from_id(a_)->flags2 & TFL_PW2_PLAY_ONCE, 0u);
}

TEST_F(McParam, Refusals)
{
    float out[2];
    EXPECT_EQ(tfl_mc_get_param(a_, 0x0FFF, out), TFL_ERR_UNSUPPORTED);
    EXPECT_TRUE(Logged("XCd229cc000072 mode[0xfff] is not supported now."));
    EXPECT_EQ(tfl_mc_set_param(a_, 0x1034, out), TFL_ERR_UNSUPPORTED);
    EXPECT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_TEXT, out, 8), TFL_ERR_UNSUPPORTED) << "text fields are not built";
    EXPECT_TRUE(Logged("tfl_mc_set_param mode[0x1034] is not supported now."));
    EXPECT_EQ(tfl_mc_set_param(a_, TFL_MC_PARAM_CURRENT_FRAME, out), TFL_ERR_NO_OUTPUT) << "no write";
    EXPECT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_POSITION, nullptr), TFL_ERR_NO_OUTPUT);
    EXPECT_EQ(tfl_mc_set_param(a_, TFL_MC_PARAM_SCALE, nullptr), TFL_ERR_NO_OUTPUT);
    EXPECT_EQ(tfl_mc_get_param(0x04090000u, TFL_MC_PARAM_POSITION, out), TFL_ERR_NOT_FOUND);
    EXPECT_EQ(tfl_mc_copy_param(a_, 0x04090000u, TFL_MC_PARAM_POSITION), TFL_ERR_NOT_FOUND);
}

} // namespace

namespace
{
class McDepthName : public McParam
{
};

TEST_F(McDepthName, DepthsSwapAndNamesReadBack)
{
    std::int32_t depth = -1;
    ASSERT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_DEPTH, &depth), 0);
    std::int32_t b_depth = -1;
    tfl_mc_get_param(b_, TFL_MC_PARAM_DEPTH, &b_depth);
    EXPECT_EQ(tfl_play_work_from_id(a_)->depth, depth + 16384);
    EXPECT_EQ(tfl_mc_set_param(a_, TFL_MC_PARAM_DEPTH, 7), 0);
    tfl_mc_get_param(a_, TFL_MC_PARAM_DEPTH, &depth);
    EXPECT_EQ(depth, 7);
    EXPECT_EQ(tfl_mc_set_param(a_, TFL_MC_PARAM_DEPTH, b_depth), 0);
    std::int32_t swapped = -1;
    tfl_mc_get_param(b_, TFL_MC_PARAM_DEPTH, &swapped);
    EXPECT_EQ(swapped, 7) << "the sibling takes the old depth";
    tfl_mc_get_param(a_, TFL_MC_PARAM_DEPTH, &depth);
    EXPECT_EQ(depth, b_depth);
    EXPECT_EQ(tfl_mc_copy_param(a_, b_, TFL_MC_PARAM_DEPTH), -18);
    EXPECT_TRUE(Logged("tfl_mc_copy_param two mc have same parent."));

    char name[16];
    EXPECT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_NAME, name, 16), 1);
    EXPECT_STREQ(name, "a");
    EXPECT_EQ(tfl_mc_set_param(a_, TFL_MC_PARAM_NAME, "hello"), 0);
    EXPECT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_NAME, name, 4), 4);
    EXPECT_STREQ(name, "hel");
    EXPECT_EQ(tfl_mc_refer(root_, "hello"), static_cast<std::int32_t>(a_)) << "the name key follows";
    EXPECT_EQ(tfl_mc_get_param(a_, TFL_MC_PARAM_NAME, static_cast<char*>(nullptr), 4), TFL_ERR_NO_OUTPUT);
    EXPECT_EQ(tfl_mc_set_param(a_, TFL_MC_PARAM_NAME, static_cast<const char*>(nullptr)), TFL_ERR_NO_OUTPUT);
}
} // namespace
