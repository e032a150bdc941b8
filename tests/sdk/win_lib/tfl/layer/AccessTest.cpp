// Movie-clip references: paths, names, traversal of the movie-clip view, creation and the load and
// attach calls, each inside the access frame that restores the current layer.
#include "sdk/win_lib/tfl/TflTestSupport.h"

namespace
{
using tfltest::PlayerTest;

class AccessTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        stream_ = StreamOf(kMovie, "menu");
        layer_ = static_cast<std::uint32_t>(tfl_layer_create(stream_, "top", nullptr, nullptr));
        root_ = static_cast<tfl_mc_id>(tfl_layer_mc_refer(layer_, ""));
    }
    void TearDown() override
    {
        tfl_layer_destroy(TFL_KIND_ALL, 0, 0);
        tfl_stream_destroy(TFL_KIND_ALL, 0, 0);
        PlayerTest::TearDown();
    }
    tfl_mc_id Create(tfl_mc_id parent, const char* path, std::int32_t depth = -1)
    {
        std::int32_t id = tfl_mc_create(parent, path, depth);
        EXPECT_GT(id, 0) << path;
        return static_cast<tfl_mc_id>(id);
    }
    // An unnamed container: a clip whose name is taken away.
    tfl_mc_id Container(tfl_mc_id parent)
    {
        tfl_mc_id id = Create(parent, "container");
        tfl_play_work_set_name(tfl_play_work_from_id(id), nullptr, 0);
        return id;
    }

    static constexpr const char* kMovie = R"(movie menu
stage 640 480
shape 2
sprite 3
  frames 4
end
export 3 button
export 2 plate
frame
)";
    std::uint32_t stream_ = 0;
    std::uint32_t layer_ = 0;
    tfl_mc_id root_ = 0;
};

TEST_F(AccessTest, RootIsTheLevelZeroClip)
{
    ASSERT_GT(static_cast<std::int32_t>(root_), 0);
    EXPECT_EQ(TFL_ID_KIND(root_), 4u);
    EXPECT_EQ(tfl_mc_refer(root_, "/"), static_cast<std::int32_t>(root_));
    EXPECT_EQ(tfl_check_id(TFL_KIND_MOVIE_CLIP, root_), 0);
    EXPECT_EQ(tfl_layer_mc_refer(layer_, nullptr), TFL_ERR_INVALID_ID);
    EXPECT_EQ(tfl_layer_mc_refer(0x08090000u, ""), TFL_ERR_INVALID_ID);
    EXPECT_EQ(tfl_sys.current_layer_id, 0u);
}

TEST_F(AccessTest, PathsNameOnlyNamedClips)
{
    tfl_mc_id b = Create(root_, "b");
    tfl_mc_id a_in_b = Create(b, "a");
    tfl_mc_id box = Container(root_);
    tfl_mc_id a_in_box = Create(box, "a");
    tfl_mc_id wrapper = Create(root_, "vud_dummy");
    tfl_mc_id c = Create(wrapper, "c");
    EXPECT_EQ(tfl_mc_refer(root_, "a"), static_cast<std::int32_t>(a_in_box));
    EXPECT_EQ(tfl_mc_refer(root_, "b/a"), static_cast<std::int32_t>(a_in_b));
    EXPECT_EQ(tfl_mc_refer(root_, "/b/a/"), static_cast<std::int32_t>(a_in_b));
    EXPECT_EQ(tfl_mc_refer(root_, "c"), static_cast<std::int32_t>(c));
    EXPECT_EQ(tfl_mc_refer(root_, "//b"), TFL_ERR_NOT_FOUND);
    EXPECT_EQ(tfl_mc_refer(root_, "nothing"), TFL_ERR_NOT_FOUND);
    EXPECT_EQ(tfl_mc_refer(root_, nullptr), TFL_ERR_INVALID_ID);
    // A direct child wins over a deeper one.
    tfl_mc_id a_direct = Create(root_, "a");
    EXPECT_EQ(tfl_mc_refer(root_, "a"), static_cast<std::int32_t>(a_direct));
    // A component longer than 127 characters is cut and the rest dropped.
    std::string longName(127, 'x');
    tfl_mc_id x = Create(root_, longName.c_str());
    std::string longer = longName + "yyyy/zzz";
    EXPECT_EQ(tfl_mc_refer(root_, longer.c_str()), static_cast<std::int32_t>(x));
}

TEST_F(AccessTest, OldStyleVudPathsStartOneLevelLower)
{
    tfl_mc_id first = Create(root_, "first", 0);
    tfl_mc_id inner = Create(first, "inner");
    EXPECT_EQ(tfl_mc_refer(root_, "vud:inner"), static_cast<std::int32_t>(inner));
    EXPECT_EQ(tfl_mc_refer(root_, "vud:"), static_cast<std::int32_t>(first));
}

TEST_F(AccessTest, SearchFindsNamesAtAnyDepth)
{
    tfl_mc_id b = Create(root_, "b");
    tfl_mc_id deep = Create(b, "deep");
    EXPECT_EQ(tfl_mc_search(root_, "deep"), static_cast<std::int32_t>(deep));
    EXPECT_EQ(tfl_mc_search(b, "b/ignored"), static_cast<std::int32_t>(b));
    EXPECT_EQ(tfl_mc_search(root_, "none"), TFL_ERR_NOT_FOUND);
    EXPECT_EQ(tfl_mc_search(root_, nullptr), TFL_ERR_INVALID_ID);
}

TEST_F(AccessTest, TraversalWalksTheMovieClipView)
{
    tfl_mc_id named = Create(root_, "p", 0);
    tfl_mc_id box = Container(root_);
    tfl_mc_id in_box = Create(box, "q");
    tfl_mc_id last = Create(root_, "r");
    tfl_mc_id child = Create(named, "s");
    EXPECT_EQ(tfl_mc_traversal(root_, TFL_MC_TRAVERSAL_PARENT), TFL_ERR_NOT_FOUND);
    EXPECT_EQ(tfl_mc_traversal(root_, TFL_MC_TRAVERSAL_FIRST), static_cast<std::int32_t>(root_));
    EXPECT_EQ(tfl_mc_traversal(root_, TFL_MC_TRAVERSAL_LAST), static_cast<std::int32_t>(root_));
    EXPECT_EQ(tfl_mc_traversal(root_, TFL_MC_TRAVERSAL_FIRST_CHILD), static_cast<std::int32_t>(named));
    EXPECT_EQ(tfl_mc_traversal(named, TFL_MC_TRAVERSAL_NEXT), static_cast<std::int32_t>(in_box));
    EXPECT_EQ(tfl_mc_traversal(in_box, TFL_MC_TRAVERSAL_NEXT), static_cast<std::int32_t>(last));
    EXPECT_EQ(tfl_mc_traversal(last, TFL_MC_TRAVERSAL_PREV), static_cast<std::int32_t>(in_box));
    EXPECT_EQ(tfl_mc_traversal(in_box, TFL_MC_TRAVERSAL_PARENT), static_cast<std::int32_t>(root_));
    EXPECT_EQ(tfl_mc_traversal(child, TFL_MC_TRAVERSAL_NEXT), TFL_ERR_NOT_FOUND);
    EXPECT_EQ(tfl_mc_traversal(in_box, TFL_MC_TRAVERSAL_LAST), static_cast<std::int32_t>(last));
    EXPECT_EQ(tfl_mc_traversal(last, TFL_MC_TRAVERSAL_FIRST), static_cast<std::int32_t>(named));
    EXPECT_EQ(tfl_mc_traversal(root_, 8), TFL_ERR_UNSUPPORTED);
    EXPECT_TRUE(Logged("tfl_mc_traversal direct[0x8] is not supported now."));
}

TEST_F(AccessTest, TraversalBySameName)
{
    tfl_mc_id one = Create(root_, "item", 1);
    Create(root_, "other", 2);
    tfl_mc_id box = Container(root_);
    tfl_mc_id two = Create(box, "item");
    EXPECT_EQ(tfl_mc_traversal(one, TFL_MC_TRAVERSAL_NEXT_SAME_NAME), static_cast<std::int32_t>(two));
    EXPECT_EQ(tfl_mc_traversal(two, TFL_MC_TRAVERSAL_PREV_SAME_NAME), static_cast<std::int32_t>(one));
    EXPECT_EQ(tfl_mc_traversal(root_, TFL_MC_TRAVERSAL_NEXT_SAME_NAME), TFL_ERR_NOT_FOUND);
}

TEST_F(AccessTest, CreateTakesTheNextFreeScriptDepth)
{
    tfl_mc_id a = Create(root_, "a", 3);
    tfl_mc_id b = Create(root_, "b");
    EXPECT_EQ(tfl_play_work_from_id(a)->depth, 16387);
    EXPECT_EQ(tfl_play_work_from_id(b)->depth, 16388);
    tfl_mc_id empty = Create(b, "child");
    EXPECT_EQ(tfl_play_work_from_id(empty)->depth, 16384);
    EXPECT_TRUE(tfl_play_work_from_id(b)->flags & TFL_PW_DYNAMIC);
    EXPECT_EQ(tfl_play_work_from_id(b)->stream, static_cast<std::int32_t>(stream_));
    // A clip at a taken depth replaces the one there, whose id dies.
    tfl_mc_id replacing = Create(root_, "c", 3);
    EXPECT_EQ(tfl_play_work_from_id(replacing)->depth, 16387);
    EXPECT_EQ(tfl_mc_refer(a, ""), TFL_ERR_NOT_FOUND);
    EXPECT_EQ(tfl_check_id(TFL_KIND_MOVIE_CLIP, a), TFL_ERR_INVALID);
    // Paths name the parent.
    tfl_mc_id nested = Create(root_, "/b/child/leaf");
    EXPECT_EQ(tfl_mc_refer(root_, "b/child/leaf"), static_cast<std::int32_t>(nested));
    std::uint16_t counter = tfl_sys.frame_counter;
    EXPECT_EQ(tfl_mc_create(root_, "p/q/x", -1), TFL_ERR_NOT_FOUND);
    EXPECT_TRUE(Logged("tfl_mc_create path[p/q/x] parent is not exist."));
    EXPECT_NE(tfl_sys.frame_counter, counter);
    EXPECT_EQ(tfl_mc_create(root_, nullptr, -1), TFL_ERR_INVALID_ID);
}

TEST_F(AccessTest, AttachMovieShowsAnExportedSymbol)
{
    tfl_mc_id clip = Create(root_, "slot");
    EXPECT_EQ(tfl_mc_attach_movie(clip, "BUTTON"), 0);
    tfl_play_work* work = tfl_play_work_from_id(clip);
    ASSERT_NE(work->character, nullptr);
    EXPECT_EQ(TFL_TAG_CODE(work->character), 121);
    EXPECT_EQ(tfl_play_work_frame_count(work), 4);
    EXPECT_EQ(tfl_mc_attach_movie(clip, "missing"), TFL_ERR_NOT_FOUND);
    EXPECT_TRUE(Logged("tfl_mc_attach_movie no missing."));
    EXPECT_EQ(tfl_mc_attach_movie(clip, nullptr), TFL_ERR_INVALID_ID);
    EXPECT_TRUE(Logged("tfl_mc_attach_movie lib is NULL."));
    // The attached sprite's timeline runs with the layer.
    tfl_update(0.1f, TFL_KIND_GLOBAL, 0);
    EXPECT_EQ(work->current_frame, 3);
}

TEST_F(AccessTest, AttachedImportComesFromItsSourceMovie)
{
    Host().sources["library"] = tfltest::Compile("movie library\nsprite 9\n  frames 2\nend\nexport 9 knob\nframe\n");
    std::uint32_t stream = StreamOf("movie user\nimport library\n  asset 4 knob\nexport 4 knob\nframe\n", "user");
    std::int32_t layer = tfl_layer_create(stream, nullptr, nullptr, nullptr);
    tfl_mc_id root = static_cast<tfl_mc_id>(tfl_layer_mc_refer(static_cast<std::uint32_t>(layer), ""));
    tfl_mc_id clip = Create(root, "k");
    EXPECT_EQ(tfl_mc_attach_movie(clip, "knob"), 0);
    EXPECT_EQ(tfl_play_work_from_id(clip)->stream, tfl_stream_find_by_name("library"));
}

TEST_F(AccessTest, LoadStreamMakesTheClipARootOfThatMovie)
{
    std::uint32_t other = StreamOf("movie other\nframes 7\n", "other");
    tfl_mc_id clip = Create(root_, "holder");
    EXPECT_EQ(tfl_mc_load_stream(0x20000000u | 0x3FFFu, 0x18FF0000u), TFL_ERR_INVALID);
    EXPECT_TRUE(Logged("XCd229cc00006e stream_id[0x18ff0000] is invalid."));
    EXPECT_EQ(tfl_mc_load_stream(clip, other), 0);
    EXPECT_EQ(tfl_play_work_frame_count(tfl_play_work_from_id(clip)), 7);
    // The clip holds the stream: destroying it now only gives up the share.
    tfl_stream_destroy(TFL_KIND_STREAM, other, 0);
    EXPECT_EQ(tfl_stream_check_id(other, nullptr), 0);
}

TEST_F(AccessTest, AttachBitmapAsksTheHostOnce)
{
    std::array<std::uint8_t, 16> info{3, 0, 0, 0, 16, 0, 16, 0};
    Host().bitmaps["icon"] = info;
    tfl_mc_id clip = Create(root_, "pic");
    EXPECT_EQ(tfl_mc_attach_bitmap(clip, "dir/icon.png", 0), 0);
    tfl_play_work* work = tfl_play_work_from_id(clip);
    EXPECT_TRUE(work->flags & TFL_PW_HAS_BITMAP);
    EXPECT_NE(tfl_object_get_slot(work, 'Q'), nullptr);
    EXPECT_STREQ(static_cast<const char*>(tfl_object_get_slot(work, '9')), "dir/icon.png");
    EXPECT_EQ(tfl_mc_attach_bitmap(clip, "icon", 0), 0);
    EXPECT_EQ(tfl_mc_attach_bitmap(clip, "unknown", 0), TFL_ERR_NOT_FOUND);
    EXPECT_TRUE(Logged("XCd229cc000087 no unknown."));
    EXPECT_EQ(tfl_mc_attach_bitmap(clip, nullptr, 0), TFL_ERR_INVALID_ID);
    // A clip without area cannot be fitted, whatever the name.
    EXPECT_EQ(tfl_mc_attach_bitmap(clip, nullptr, 1), TFL_ERR_INVALID);
    EXPECT_TRUE(Logged("MovieClip size error(0x0)"));
}

TEST_F(AccessTest, StaleIdsAreRefusedEverywhere)
{
    tfl_mc_id clip = Create(root_, "gone");
    tfl_mc_id parent_of_gone = root_;
    Create(parent_of_gone, "gone2", tfl_play_work_from_id(clip)->depth - 16384);
    for (std::int32_t r : {tfl_mc_refer(clip, ""), tfl_mc_search(clip, "x"), tfl_mc_traversal(clip, 1),
                           tfl_mc_create(clip, "x", -1), tfl_mc_attach_movie(clip, "button"),
                           tfl_mc_attach_bitmap(clip, "x", 0)})
        EXPECT_EQ(r, TFL_ERR_NOT_FOUND);
    EXPECT_EQ(tfl_mc_from_id(clip, "caller"), nullptr);
    EXPECT_TRUE(Logged("caller tfl_mc_id["));
}

TEST_F(AccessTest, AccessFrameRestoresTheCurrentLayer)
{
    std::uint32_t other_stream = StreamOf(tfltest::kEmptyMovie);
    std::int32_t other = tfl_layer_create(other_stream, nullptr, nullptr, nullptr);
    tfl_set_current_layer_and_stream(static_cast<std::uint32_t>(other));
    Create(root_, "inside");
    EXPECT_EQ(tfl_sys.current_layer_id, static_cast<std::uint32_t>(other));
    EXPECT_EQ(tfl_sys.current_stream, other_stream);
    tfl_set_current_layer(0);
}
} // namespace

namespace
{
TEST(TflNameKeyTest, KeysCarryFirstCharacterLengthAndHash)
{
    alignas(4) const char abc[8] = "abc";
    alignas(4) const char abcd[8] = "abcd";
    alignas(4) const char empty[4] = "";
    EXPECT_EQ(tfl_name_key(abc), 0x61u | (3u << 8) | (0x6201u << 16));
    EXPECT_EQ(tfl_name_key(abcd), 0x61u | (4u << 8) | (0x0606u << 16));
    EXPECT_EQ(tfl_name_key(empty), 0xFFFF0000u);
}
} // namespace
