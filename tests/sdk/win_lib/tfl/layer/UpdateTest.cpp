// Frame update and drawing: frame timing by rate and speed, the global frame, and the host calls
// of a draw pass (priority order, clip rectangles and frame masks).
#include "sdk/win_lib/tfl/TflTestSupport.h"

#include <algorithm>

namespace
{
using tfltest::PlayerTest;

class UpdateTest : public PlayerTest
{
protected:
    void TearDown() override
    {
        tfl_layer_destroy(TFL_KIND_ALL, 0, 0);
        tfl_stream_destroy(TFL_KIND_ALL, 0, 0);
        PlayerTest::TearDown();
    }
    std::uint32_t Layer(const char* source)
    {
        std::uint32_t stream = StreamOf(source);
        std::int32_t id = tfl_layer_create(stream, nullptr, nullptr, nullptr);
        EXPECT_GT(id, 0);
        return static_cast<std::uint32_t>(id);
    }
    std::uint16_t Frame(std::uint32_t layer) { return tfl_layer_from_id(layer)->root->current_frame; }
    std::vector<std::string> DrawCalls()
    {
        Host().Calls().clear();
        tfl_draw(TFL_KIND_ALL, 0);
        std::vector<std::string> calls;
        for (const std::string& c : Host().Calls())
            if (c.rfind("load_matrix", 0) != 0)
                calls.push_back(c);
        return calls;
    }
};

const char* kThirty = "movie m\nstage 100 50\nrate 30\nframes 100\n";
const char* kSixty = "movie m\nstage 100 50\nrate 60\nframes 100\n";

TEST_F(UpdateTest, AFrameIsDueEveryFrameTime)
{
    std::uint32_t layer = Layer(kThirty);
    tfl_update(1.0f / 60.0f, TFL_KIND_GLOBAL, 0);
    EXPECT_EQ(Frame(layer), 0);
    tfl_update(1.0f / 60.0f, TFL_KIND_GLOBAL, 0);
    EXPECT_EQ(Frame(layer), 1);
    tfl_update(1.0f, TFL_KIND_GLOBAL, 0);
    EXPECT_EQ(Frame(layer), 31);
    EXPECT_EQ(tfl_layer_from_id(layer)->absolute_frame, 31);
}

TEST_F(UpdateTest, LongStepsAdvanceOneFramePerPass)
{
    std::uint32_t layer = Layer(kSixty);
    tfl_update(1.0f / 30.0f, TFL_KIND_GLOBAL, 0);
    EXPECT_EQ(Frame(layer), 2);
    EXPECT_EQ(tfl_update_layers_updated(), 1);
}

TEST_F(UpdateTest, NegativeSpeedStepsNoFrames)
{
    std::uint32_t layer = Layer(kThirty);
    tfl_layer_set_speed(layer, -1.0f);
    tfl_update(0.5f, TFL_KIND_GLOBAL, 0);
    EXPECT_EQ(Frame(layer), 0);
    EXPECT_EQ(tfl_layer_from_id(layer)->step_direction, -1);
}

TEST_F(UpdateTest, PausedAndStoppedLayersDoNotAdvance)
{
    std::uint32_t paused = Layer(kThirty);
    std::uint32_t stopped = Layer(kThirty);
    tfl_layer_set_state(paused, 0x40, 0x40);
    tfl_layer_from_id(stopped)->flags |= TFL_LAYER_STOPPED;
    tfl_update(0.5f, TFL_KIND_GLOBAL, 0);
    EXPECT_EQ(Frame(paused), 0);
    EXPECT_EQ(Frame(stopped), 0);
    tfl_update(0.5f, TFL_KIND_LAYER, stopped);
    EXPECT_EQ(Frame(stopped), 0);
}

TEST_F(UpdateTest, UpdateByGroupAndLayer)
{
    std::uint32_t a = Layer(kThirty);
    std::uint32_t b = Layer(kThirty);
    tfl_layer_set_group(b, 2);
    tfl_update(0.1f, TFL_KIND_GROUP, 2);
    EXPECT_EQ(Frame(a), 0);
    EXPECT_EQ(Frame(b), 3);
    tfl_update(0.1f, TFL_KIND_LAYER, a);
    EXPECT_EQ(Frame(a), 3);
    tfl_update(0.1f, TFL_KIND_LAYER, 0x08090000u);
    EXPECT_TRUE(Logged("\"XCd229cc00000e\" layer ID 0x8090000 is not layer ID."));
    tfl_update(0.1f, 9, 0);
    EXPECT_TRUE(Logged("XCd229cc00000e unknown type(9)"));
}

TEST_F(UpdateTest, RootLoopsUnlessTheLayerHoldsIt)
{
    std::uint32_t layer = Layer("movie m\nrate 10\nframes 3\n");
    tfl_update(0.3f, TFL_KIND_GLOBAL, 0);
    EXPECT_EQ(Frame(layer), 0);
    EXPECT_TRUE(tfl_layer_from_id(layer)->state & TFL_LAYER_STATE_LOOPED);
    tfl_layer_set_state(layer, 0x200, 0x200);
    tfl_update(0.5f, TFL_KIND_GLOBAL, 0);
    EXPECT_EQ(Frame(layer), 2);
}

TEST_F(UpdateTest, LayersAreDrawnInPriorityOrder)
{
    std::vector<std::uint32_t> layers;
    for (int i = 0; i < 65; ++i)
    {
        layers.push_back(Layer(kThirty));
        tfl_layer_set_priority(layers.back(), static_cast<std::uint16_t>((i * 37) % 65));
    }
    std::vector<std::string> calls = DrawCalls();
    ASSERT_GE(calls.size(), 67u);
    EXPECT_EQ(calls.front(), "init_frame");
    EXPECT_EQ(calls.back(), "finish_frame");
    std::vector<int> priorities;
    for (const std::string& c : calls)
        if (c.rfind("set_priority ", 0) == 0)
            priorities.push_back(std::stoi(c.substr(13)));
    ASSERT_EQ(priorities.size(), 65u);
    EXPECT_TRUE(std::is_sorted(priorities.begin(), priorities.end()));
}

TEST_F(UpdateTest, OnlyLiveDisplayableLayersAreDrawn)
{
    std::uint32_t shown = Layer(kThirty);
    std::uint32_t hidden = Layer(kThirty);
    std::uint32_t erased = Layer(kThirty);
    tfl_layer_set_priority(shown, 1);
    tfl_layer_set_state(hidden, 0x1, 0);
    tfl_set_complete(erased, 0, "erase");
    std::vector<std::string> calls = DrawCalls();
    EXPECT_EQ(calls, (std::vector<std::string>{"init_frame", "set_priority 1", "finish_frame"}));
    Host().Calls().clear();
    tfl_draw(TFL_KIND_LAYER, hidden);
    EXPECT_TRUE(Host().Calls().empty());
    tfl_draw(7, 0);
    EXPECT_TRUE(Logged("XCd229cc000011 unknown type(7)"));
}

TEST_F(UpdateTest, ClipRectangleIsAMaskAroundTheLayer)
{
    std::uint32_t layer = Layer(kThirty);
    tfl_layer_set_clip_rect(layer, 10, 20, 100, 50);
    EXPECT_EQ(DrawCalls(), (std::vector<std::string>{"init_frame", "set_priority 0", "set_mask 1 1 10 20 100 50",
                                                      "set_mask 2 1 10 20 100 50", "finish_frame"}));
    // With option 0x1 the mask area is written first, filled with the background colour.
    tfl_set_option(0x1, 0x1);
    std::vector<std::string> calls = DrawCalls();
    ASSERT_GE(calls.size(), 7u);
    EXPECT_EQ(calls[2], "set_mask 0 1 10 20 100 50");
    EXPECT_EQ(calls[3], "set_draw_rect 10,110,20,70");
    EXPECT_EQ(calls[4].rfind("set_blend_func 0", 0), 0u);
    EXPECT_EQ(calls[5].rfind("draw_primitive kind=5 count=4 flags=0x1", 0), 0u);
    EXPECT_NE(calls[5].find("xy=10,20,110,20,10,70,110,70"), std::string::npos);
    EXPECT_EQ(calls[6], "set_mask 1 1 10 20 100 50");
    tfl_set_option(0x1, 0);
}

TEST_F(UpdateTest, FrameMaskCoversTheStageThroughTheLayerMatrix)
{
    std::uint32_t layer = Layer(kThirty);
    const float m6[6] = {2, 0, 0, 2, 5, 6};
    tfl_layer_set_matrix(layer, m6);
    tfl_layer_set_state(layer, 0x100, 0x100);
    EXPECT_EQ(DrawCalls(), (std::vector<std::string>{"init_frame", "set_priority 0", "set_mask 1 1 5 6 200 100",
                                                      "set_mask 2 1 5 6 200 100", "finish_frame"}));
    tfl_layer_set_clip_rect(layer, 0, 0, 100, 100);
    std::vector<std::string> calls = DrawCalls();
    EXPECT_EQ(calls[3], "set_mask 1 2 5 6 95 94");
    tfl_layer_set_state(layer, 0x1000, 0x1000);
    DrawCalls();
    EXPECT_TRUE(Logged("frame mask and unmask both set."));
}

TEST_F(UpdateTest, BackgroundFillsTheStage)
{
    std::uint32_t layer = Layer("movie m\nstage 100 50\nbackground 0xFF0000FF\nframe\n");
    tfl_layer_set_state(layer, 0x20, 0x20);
    std::vector<std::string> calls = DrawCalls();
    bool filled = false;
    for (const std::string& c : calls)
        if (c.rfind("draw_primitive kind=5", 0) == 0 && c.find("mul=1,0,0,1") != std::string::npos)
            filled = true;
    EXPECT_TRUE(filled);
}

TEST_F(UpdateTest, GlobalMouseReachesLayersWithMouseInput)
{
    std::uint32_t layer = Layer(kThirty);
    tfl_sys.mouse_x = 12;
    tfl_sys.mouse_y = 34;
    tfl_sys.mouse_buttons = 1;
    tfl_sys.mouse_wheel = 2;
    tfl_update(0.01f, TFL_KIND_GLOBAL, 0);
    tfl_movie_work* work = tfl_layer_from_id(layer);
    EXPECT_EQ(work->mouse_x, 12);
    EXPECT_EQ(work->prev_mouse_x, 12);
    EXPECT_EQ(work->mouse_buttons, 1);
    EXPECT_EQ(work->mouse_wheel, 0);
    EXPECT_EQ(tfl_sys.mouse_wheel, 0);
    tfl_layer_set_state(layer, 0x80, 0x80);
    tfl_update(0.01f, TFL_KIND_GLOBAL, 0);
    EXPECT_EQ(work->mouse_buttons, 0);
}
} // namespace
