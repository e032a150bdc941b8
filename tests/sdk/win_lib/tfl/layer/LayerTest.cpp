// Layers: ids, the host's setters and getters, destruction and the current-layer operations.
#include "sdk/win_lib/tfl/TflTestSupport.h"

#include "sdk/win_lib/ozv2/ozv-property.h"

namespace
{
using tfltest::PlayerTest;

class LayerTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        stream_ = StreamOf("movie m\nstage 320 240\nrate 30\nbackground 0x80402010\nframes 10\n", "m");
    }
    void TearDown() override
    {
        tfl_layer_destroy(TFL_KIND_ALL, 0, 0);
        tfl_stream_destroy(TFL_KIND_ALL, 0, 0);
        PlayerTest::TearDown();
    }
    std::uint32_t Layer(const char* name = nullptr)
    {
        std::int32_t id = tfl_layer_create(stream_, name, nullptr, nullptr);
        EXPECT_GT(id, 0);
        return static_cast<std::uint32_t>(id);
    }
    std::uint32_t stream_ = 0;
};

TEST_F(LayerTest, FirstLayerAfterAFirstStreamHasTheExpectedId)
{
    EXPECT_EQ(stream_, 0x18000000u);
    std::uint32_t layer = Layer("top");
    EXPECT_EQ(layer, 0x08010000u);
    tfl_layer_info info;
    ASSERT_EQ(tfl_layer_get_info(layer, &info), 0);
    EXPECT_EQ(info.stream_id, stream_);
    EXPECT_EQ(info.state, 0x1000001Fu);
    EXPECT_FLOAT_EQ(info.speed, 1.0f);
    EXPECT_EQ(info.stage_width, 320);
    EXPECT_EQ(info.frame_count, 10);
    EXPECT_FLOAT_EQ(info.frame_rate, 30.0f);
    EXPECT_FLOAT_EQ(info.matrix[0], 1.0f);
    EXPECT_EQ(tfl_layer_from_id(layer)->background, 0x80402010u);
    EXPECT_EQ(tfl_check_id(TFL_KIND_LAYER, layer), 0);
    EXPECT_EQ(tfl_check_id(9, layer), TFL_ERR_INVALID);
    EXPECT_TRUE(Logged("XCd229cc000015 unknown type(9)"));
}

TEST_F(LayerTest, InvalidIdsAreReportedWithTheCallersTag)
{
    EXPECT_EQ(tfl_layer_set_priority(0x08070003u, 2), TFL_ERR_INVALID_ID);
    EXPECT_TRUE(Logged("\"XCd229cc000033\" layer ID 0x8070003 is not layer ID."));
    tfl_layer_info info;
    EXPECT_EQ(tfl_layer_get_info(0x08070003u, &info), TFL_ERR_INVALID_ID);
    EXPECT_FLOAT_EQ(info.matrix[3], 1.0f);
    EXPECT_EQ(tfl_layer_create(0x28000000u, nullptr, nullptr, nullptr), TFL_ERR_INVALID_ID);
    EXPECT_EQ(tfl_layer_create(0x18050000u, nullptr, nullptr, nullptr), TFL_ERR_INVALID_ID);
    EXPECT_TRUE(Logged("\"XCd229cc00001e\" stream ID 0x18050000 is invalid."));
}

TEST_F(LayerTest, SettersChangeTheRecord)
{
    std::uint32_t layer = Layer();
    tfl_movie_work* work = tfl_layer_from_id(layer);
    tfl_layer_set_clip_rect(layer, 10, 20, 100, 50);
    EXPECT_FLOAT_EQ(work->clip_rect[0], 10);
    EXPECT_FLOAT_EQ(work->clip_rect[1], 110);
    EXPECT_FLOAT_EQ(work->clip_rect[2], 20);
    EXPECT_FLOAT_EQ(work->clip_rect[3], 70);
    EXPECT_TRUE(work->state & 0x800);
    EXPECT_TRUE(work->render_flags & 0x1);
    tfl_layer_set_state(layer, 0x820, 0);
    EXPECT_FALSE(work->render_flags & 0x1);
    const float m6[6] = {2, 0, 0, 3, 5, 6};
    tfl_layer_set_matrix(layer, m6);
    EXPECT_FLOAT_EQ(work->matrix[5], 3);
    EXPECT_FLOAT_EQ(work->matrix[13], 6);
    tfl_layer_set_position(layer, 7, 8);
    EXPECT_FLOAT_EQ(work->matrix[12], 7);
    float m16[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 4, 1};
    tfl_layer_set_matrix44(layer, m16);
    EXPECT_TRUE(work->flags & TFL_LAYER_3D);
    float out[16];
    EXPECT_EQ(tfl_layer_get_matrix44(layer, out), 0);
    EXPECT_FLOAT_EQ(out[14], 4);
    EXPECT_EQ(tfl_layer_get_matrix44(layer, nullptr), TFL_ERR_INVALID_ID);
    EXPECT_TRUE(Logged("XCd229cc000080 mat=NULL."));
    tfl_layer_set_color_mul(layer, 1, 1, 1, 1);
    EXPECT_FALSE(work->render_flags & 0x2);
    tfl_layer_set_color_mul(layer, 1, 0.5f, 1, 1);
    EXPECT_TRUE(work->render_flags & 0x2);
    tfl_layer_set_color_add(layer, 0, 0, 0.1f, 0);
    EXPECT_TRUE(work->render_flags & 0x4);
    work->flags |= TFL_LAYER_STOPPED;
    tfl_layer_set_speed(layer, 2);
    EXPECT_FALSE(work->flags & TFL_LAYER_STOPPED);
    tfl_layer_set_group(layer, 4);
    EXPECT_EQ(work->group, 4);
}

TEST_F(LayerTest, CompletionActions)
{
    std::uint32_t layer = Layer();
    tfl_movie_work* work = tfl_layer_from_id(layer);
    tfl_set_complete(layer, 0, "play");
    EXPECT_TRUE(work->state & 0x80000000u);
    EXPECT_FALSE(work->flags & (TFL_LAYER_STOPPED | TFL_LAYER_ERASED));
    tfl_set_complete(layer, 0, "erase");
    EXPECT_EQ(work->flags & (TFL_LAYER_STOPPED | TFL_LAYER_ERASED), TFL_LAYER_STOPPED | TFL_LAYER_ERASED);
    tfl_set_complete(layer, 0, "jump");
    EXPECT_TRUE(Logged("tfl_set_complete unknown level[0x1:???]"));
    tfl_set_complete(0x08090000u, 0, "stop");
}

TEST_F(LayerTest, DestroyShrinksTheTableToWholeGroups)
{
    std::uint32_t only = Layer();
    EXPECT_EQ(tfl_sys.layer_count, 8);
    tfl_layer_destroy(TFL_KIND_LAYER, only, 0);
    EXPECT_EQ(tfl_sys.layer_count, 0);
    std::vector<std::uint32_t> layers;
    for (int i = 0; i < 13; ++i)
        layers.push_back(Layer());
    EXPECT_EQ(tfl_sys.layer_count, 16);
    for (int i = 12; i >= 4; --i)
        tfl_layer_destroy(TFL_KIND_LAYER, layers[i], 0);
    EXPECT_EQ(tfl_sys.layer_count, 8);
    EXPECT_EQ(tfl_layer_destroy(TFL_KIND_LAYER, layers[12], 0), TFL_ERR_INVALID_ID);
}

TEST_F(LayerTest, DeferredDestroyWaitsForTheFrame)
{
    std::uint32_t layer = Layer();
    EXPECT_EQ(tfl_layer_destroy(TFL_KIND_LAYER, layer, 1), 0);
    EXPECT_EQ(tfl_layer_check_id(layer, nullptr), 0);
    tfl_update(0.01f, TFL_KIND_GLOBAL, 0);
    EXPECT_EQ(tfl_layer_check_id(layer, nullptr), TFL_ERR_INVALID_ID);
    EXPECT_EQ(tfl_sys.layer_count, 0);
}

TEST_F(LayerTest, GroupDestroyComparesTheStreamGroup)
{
    std::uint32_t low = Layer();
    tfl_sys.new_group = 3;
    std::uint32_t high = Layer();
    tfl_layer_destroy(TFL_KIND_GROUP_AT_LEAST, 2, 0);
    EXPECT_EQ(tfl_layer_check_id(low, nullptr), 0);
    EXPECT_EQ(tfl_layer_check_id(high, nullptr), TFL_ERR_INVALID_ID);
    tfl_layer_destroy(TFL_KIND_GROUP_EQUAL, 0, 0);
    EXPECT_EQ(tfl_layer_check_id(low, nullptr), TFL_ERR_INVALID_ID);
    tfl_sys.new_group = 0;
    tfl_layer_destroy(12, 0, 0);
    EXPECT_TRUE(Logged("XCd229cc000020 unknown type(12)"));
}

TEST_F(LayerTest, RandomGeneratorStepsFromItsSeed)
{
    std::uint32_t layer = Layer();
    tfl_set_current_layer(layer);
    std::uint32_t seed = 0x58AF230Du * 574745649u + 932334431u;
    EXPECT_FLOAT_EQ(tfl_layer_random(), static_cast<float>(seed >> 16) / 65536.0f);
    tfl_set_current_layer(0);
    EXPECT_FLOAT_EQ(tfl_layer_random(), 0.5f);
}

TEST_F(LayerTest, LevelsAreLinkedInOrder)
{
    std::uint32_t layer = Layer();
    tfl_set_current_layer_and_stream(layer);
    tfl_movie_work* work = tfl_layer_from_id(layer);
    tfl_play_work* five = tfl_layer_make_level(5);
    ASSERT_NE(five, nullptr);
    tfl_play_work* three = tfl_layer_make_level(3);
    EXPECT_EQ(work->root->next_sibling, three);
    EXPECT_EQ(three->next_sibling, five);
    tfl_play_work* again = tfl_layer_make_level(5);
    EXPECT_TRUE(Logged("_level5 already exist"));
    EXPECT_EQ(five->next_sibling, again);
    EXPECT_EQ(tfl_layer_make_level(0), nullptr);
    EXPECT_TRUE(Logged("??? _level0 can not make"));
    EXPECT_EQ(tfl_layer_detach_root(three), TFL_ERR_NOT_FOUND);
    EXPECT_TRUE(Logged("tfl_layer_detach_root"));
    EXPECT_EQ(tfl_layer_play_work_count(), 4);
    tfl_set_current_layer(0);
}

TEST_F(LayerTest, FrameTrackingCountsLoops)
{
    std::uint32_t layer = Layer();
    tfl_movie_work* work = tfl_layer_from_id(layer);
    work->absolute_frame = 19;
    tfl_layer_track_frame(work, 0);
    EXPECT_EQ(work->absolute_frame, 20);
    EXPECT_TRUE(work->state & TFL_LAYER_STATE_LOOPED);
    EXPECT_EQ(work->frame_changes, 1);
    tfl_layer_track_frame(work, 0);
    EXPECT_EQ(work->frame_changes, 1);
    tfl_layer_track_frame(work, 3);
    EXPECT_EQ(work->absolute_frame, 23);
    EXPECT_EQ(tfl_layer_set_frame_end(layer), 10);
}

TEST_F(LayerTest, MouseQueries)
{
    std::uint32_t layer = Layer();
    tfl_movie_work* work = tfl_layer_from_id(layer);
    tfl_set_current_layer(layer);
    work->prev_mouse_x = 30;
    work->prev_mouse_y = 40;
    work->prev_mouse_buttons = 1;
    std::int32_t x = 0, y = 0, buttons = 9;
    EXPECT_EQ(tfl_layer_get_mouse(&x, &y, &buttons), 0);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    work->mouse_buttons = 3;
    std::int32_t pressed = 0, released = 0;
    tfl_layer_get_mouse_change(nullptr, nullptr, &pressed, &released, nullptr);
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(released, 0);
    work->mouse_x = 320;
    work->mouse_y = 240;
    EXPECT_TRUE(tfl_layer_is_mouse_in_stage());
    work->mouse_x = 321;
    EXPECT_FALSE(tfl_layer_is_mouse_in_stage());
    const float m6[6] = {2, 0, 0, 2, 10, 10};
    tfl_layer_set_matrix(layer, m6);
    work->mouse_x = 30;
    work->mouse_y = 50;
    tfl_point local;
    tfl_layer_get_mouse_local(&local);
    EXPECT_FLOAT_EQ(local.x, 10);
    EXPECT_FLOAT_EQ(local.y, 20);
    tfl_set_current_layer(0);
}

TEST_F(LayerTest, ClassObjectsAreMadeOncePerClass)
{
    std::uint32_t layer = Layer();
    tfl_set_current_layer(layer);
    EXPECT_EQ(tfl_layer_get_class_object(359, 2, 1), nullptr);
    void* first = tfl_layer_get_class_object(200, 2, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(tfl_layer_get_class_object(200, 2, 1), first);
    EXPECT_NE(tfl_layer_get_global_object(1), nullptr);
    EXPECT_NE(tfl_layer_get_text_work(), nullptr);
    EXPECT_NE(tfl_layer_get_emanager(1), nullptr);
    tfl_set_current_layer(0);
}

TEST_F(LayerTest, PropertyRootIsTheTreesRoot)
{
    std::vector<std::uint64_t> memory(1024);
    property* tree = property_create(0x17, memory.data(), static_cast<std::uint32_t>(memory.size() * 8));
    ASSERT_NE(property_node_create(tree, nullptr, PROPERTY_TYPE_VOID, "/root"), nullptr);
    std::int32_t layer = tfl_layer_create(stream_, nullptr, tree, nullptr);
    property* out_tree = nullptr;
    property_node* root = nullptr;
    EXPECT_EQ(tfl_layer_get_property(static_cast<std::uint32_t>(layer), &out_tree, &root), 0);
    EXPECT_EQ(out_tree, tree);
    EXPECT_NE(root, nullptr);
    EXPECT_EQ(root, property_search(tree, nullptr, "/"));
    EXPECT_FALSE(Logged("property have not root node."));
    EXPECT_EQ(tfl_layer_get_property(0x08090000u, nullptr, nullptr), TFL_ERR_NOT_FOUND);
}

// A tree without nodes has no root: the layer says so and answers a null root.
TEST_F(LayerTest, EmptyTreeHasNoPropertyRoot)
{
    std::vector<std::uint64_t> memory(1024);
    property* tree = property_create(0x17, memory.data(), static_cast<std::uint32_t>(memory.size() * 8));
    std::int32_t layer = tfl_layer_create(stream_, nullptr, tree, nullptr);
    property* out_tree = nullptr;
    property_node* root = reinterpret_cast<property_node*>(&memory);
    EXPECT_EQ(tfl_layer_get_property(static_cast<std::uint32_t>(layer), &out_tree, &root), 0);
    EXPECT_EQ(out_tree, tree);
    EXPECT_EQ(root, nullptr);
    EXPECT_TRUE(Logged("tfl_layer_get_property property have not root node."));
}
} // namespace
