// Timeline control of movie clips by the host: play and stop, go to frames and labels, steps and
// the deep variants, on movies made by the movie compiler; and the label lookups behind them.
#include "sdk/win_lib/tfl/TflTestSupport.h"

namespace
{
class McControl : public tfltest::MovieLayerTest
{
protected:
    static tfl_play_work* Work(tfl_mc_id id) { return tfl_play_work_from_id(id); }
    static int Frame(tfl_mc_id id) { return Work(id)->current_frame; }
    static bool Stopped(tfl_mc_id id) { return (Work(id)->flags & TFL_PW_STOPPED) != 0; }
};

// A five-frame animation with labels, a two-frame child symbol and a one-frame symbol.
constexpr const char* kMenu = R"(movie menu
sprite 1
  frame
  frame
  label INTRO
  frame
  frame
  label outro
  frame
  label a7
end
sprite 2
  frame
  frame
end
sprite 3
  frame
end
sprite 4
  frame
  frame
  label shown
end
export 1 anim
export 2 pair
export 3 still
export 4 wrapped
frame
)";

TEST_F(McControl, PlayStopAndFrames)
{
    Load(kMenu);
    tfl_mc_id anim = Attach(root_, "anim", "anim");
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_STOP), 0);
    EXPECT_TRUE(Stopped(anim));
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_PLAY), 0);
    EXPECT_FALSE(Stopped(anim));
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_GOTO_STOP, 3u), 0);
    EXPECT_EQ(Frame(anim), 3);
    EXPECT_TRUE(Stopped(anim));
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_GOTO_PLAY, 10u), 0);
    EXPECT_EQ(Frame(anim), 4);
    EXPECT_FALSE(Stopped(anim));
    EXPECT_TRUE(Logged("tfl_mc_goto_play frame no error[10/5]"));
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_GOTO_STOP, static_cast<std::uint32_t>(-1)), 0);
    EXPECT_EQ(Frame(anim), 4) << "negative frames count as large";
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_PREV_FRAME), 0);
    EXPECT_EQ(Frame(anim), 3);
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_NEXT_FRAME), 0);
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_NEXT_FRAME), 0);
    EXPECT_EQ(Frame(anim), 4) << "the last frame only stops";
    EXPECT_TRUE(Stopped(anim));
    // A clip without a timeline has one frame.
    tfl_mc_id empty = static_cast<tfl_mc_id>(tfl_mc_create(root_, "empty", -1));
    EXPECT_EQ(tfl_mc_op(empty, TFL_MC_OP_GOTO_STOP, 1u), 0);
    EXPECT_TRUE(Logged("tfl_mc_goto_stop frame no error[1/1]"));
    EXPECT_EQ(Frame(empty), 0);
}

TEST_F(McControl, LabelsAndTheirErrors)
{
    Load(kMenu);
    tfl_mc_id anim = Attach(root_, "anim", "anim");
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_GOTO_STOP_LABEL, "Intro"), 0);
    EXPECT_EQ(Frame(anim), 1) << "ActionScript 1/2 labels ignore case";
    EXPECT_TRUE(Stopped(anim));
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_GOTO_PLAY_LABEL, "OUTRO"), 0);
    EXPECT_EQ(Frame(anim), 3);
    EXPECT_FALSE(Stopped(anim));
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_GOTO_STOP_LABEL, "a7"), 0);
    EXPECT_EQ(Frame(anim), 4) << "a label mixing digits and letters is looked up";
    for (const char* numeric : {"7", "0123", ""})
    {
        EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_GOTO_PLAY_LABEL, numeric), 0);
        EXPECT_TRUE(Logged(std::string("tfl_mc_goto_play_label label is Numeric[") + numeric + "]."));
    }
    EXPECT_EQ(Frame(anim), 4);
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_GOTO_PLAY_LABEL, static_cast<const char*>(nullptr)), 0);
    EXPECT_TRUE(Logged("tfl_mc_goto_play_label label is NULL"));
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_DEEP_GOTO_STOP_LABEL, "nowhere"), 0);
    EXPECT_TRUE(Logged("tfl_mc_deep_goto_stop_label no label[nowhere]"));
    std::uint16_t counter = tfl_sys.frame_counter;
    EXPECT_EQ(tfl_mc_op(anim, 0xF10), TFL_ERR_UNSUPPORTED);
    EXPECT_TRUE(Logged("tfl_mc_op op[0xf10] is not supported now."));
    EXPECT_NE(tfl_sys.frame_counter, counter);
    EXPECT_EQ(tfl_mc_op(0x04090000u, TFL_MC_OP_PLAY), TFL_ERR_NOT_FOUND);
    EXPECT_EQ(tfl_sys.current_layer_id, 0u) << "the access frame puts the current layer back";
}

TEST_F(McControl, AsThreeLabelsMatchExactly)
{
    Load(R"(movie menu
script as3
sprite 1
  frame
  frame
  label INTRO
end
export 1 anim
frame
)");
    tfl_mc_id anim = Attach(root_, "anim", "anim");
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_GOTO_STOP_LABEL, "Intro"), 0);
    EXPECT_TRUE(Logged("tfl_mc_goto_stop_label no label[Intro]"));
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_GOTO_STOP_LABEL, "INTRO"), 0);
    EXPECT_EQ(Frame(anim), 1);
}

TEST_F(McControl, WrapperTakesTheLabels)
{
    Load(kMenu);
    tfl_mc_id holder = static_cast<tfl_mc_id>(tfl_mc_create(root_, "holder", -1));
    tfl_mc_id wrapper = Attach(holder, "vud_dummy", "wrapped");
    EXPECT_EQ(tfl_mc_op(holder, TFL_MC_OP_GOTO_STOP_LABEL, "shown"), 0);
    EXPECT_EQ(Frame(wrapper), 1);
    EXPECT_TRUE(Stopped(wrapper));
    // A wrapper that is not the first child is ignored.
    tfl_mc_id other = static_cast<tfl_mc_id>(tfl_mc_create(root_, "other", -1));
    tfl_mc_create(other, "first", -1);
    Attach(other, "vud_dummy", "wrapped");
    EXPECT_EQ(tfl_mc_op(other, TFL_MC_OP_GOTO_STOP_LABEL, "shown"), 0);
    EXPECT_TRUE(Logged("tfl_mc_goto_stop_label no label[shown]"));
}

TEST_F(McControl, DeepOperationsKeepChildrenInStep)
{
    Load(kMenu);
    tfl_mc_id anim = Attach(root_, "anim", "anim");
    tfl_mc_id pair = Attach(anim, "pair", "pair");
    tfl_mc_id still = Attach(anim, "still", "still");
    tfl_mc_op(pair, TFL_MC_OP_STOP);
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_DEEP_GOTO_STOP, 3u), 0);
    EXPECT_EQ(Frame(anim), 3);
    EXPECT_EQ(Frame(pair), 1) << "frame 3 of the parent is frame 1 of a two-frame child placed at 0";
    EXPECT_TRUE(Stopped(pair));
    EXPECT_TRUE(Stopped(still));
    EXPECT_NE(Work(still)->flags2 & TFL_PW2_ONE_FRAME, 0u);
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_DEEP_PLAY), 0);
    EXPECT_FALSE(Stopped(anim));
    EXPECT_FALSE(Stopped(pair)) << "deep play resumes clips stopped on their own";
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_DEEP_GOTO_PLAY_LABEL, "intro"), 0);
    EXPECT_EQ(Frame(anim), 1);
    EXPECT_EQ(Frame(pair), 1);
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_DEEP_STOP), 0);
    EXPECT_TRUE(Stopped(pair));
    EXPECT_EQ(tfl_mc_op(anim, TFL_MC_OP_NEXT_FRAME_DEEP), 0);
    EXPECT_EQ(Frame(anim), 2);
    EXPECT_EQ(Frame(pair), 0);
}

TEST_F(McControl, LabelLookups)
{
    Load(kMenu);
    tfl_mc_id anim = Attach(root_, "anim", "anim");
    tfl_play_work* w = Work(anim);
    tfl_data* ctx = tfl_stream_get_data(stream_, "test");
    const tfl_tag_table* table = tfl_play_work_get_tags(w);
    ASSERT_NE(table, nullptr);
    const char* name = nullptr;
    std::int32_t frame = -1;
    // Labels by index count in frame order (three labels: a sorted copy is cached).
    const char* order[] = {"INTRO", "outro", "a7"};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(tfl_get_label_by_index(&name, &frame, ctx, table, i), 0);
        EXPECT_STREQ(name, order[i]);
    }
    EXPECT_EQ(tfl_get_label_by_index(&name, &frame, ctx, table, 3), TFL_ERR_NOT_FOUND);
    EXPECT_EQ(tfl_get_script_label_by_index(&name, &frame, ctx, table, 0), TFL_ERR_NOT_FOUND);
    tfl_label_result label{};
    EXPECT_EQ(tfl_get_label_at_frame(ctx, table, 2, &label), 0);
    EXPECT_STREQ(label.name, "INTRO");
    EXPECT_EQ(tfl_get_label_at_frame(ctx, table, 0, &label), TFL_ERR_NOT_FOUND);
    EXPECT_EQ(label.name, nullptr);
    EXPECT_EQ(tfl_get_frame_label(ctx, table, 3, &label), 0);
    EXPECT_STREQ(label.name, "outro");
    EXPECT_EQ(label.id, 1) << "not a constant string";
    EXPECT_EQ(tfl_get_frame_label(ctx, table, 2, &label), TFL_ERR_NOT_FOUND);
    EXPECT_STREQ(tfl_get_tag_name_by_index(ctx, 0), "anim");
    EXPECT_EQ(tfl_get_tag_name_by_index(ctx, 4), nullptr);
    EXPECT_TRUE(Logged("tfl_get_tag_name_by_index index overflow(ver=0x200|4>=4)"));
}

} // namespace
