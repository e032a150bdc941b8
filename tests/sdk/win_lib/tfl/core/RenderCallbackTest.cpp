// The host callback table: stubs for missing members and the data version check.
#include "sdk/win_lib/tfl/TflTestSupport.h"

namespace
{
using tfltest::PlayerTest;

TEST_F(PlayerTest, MissingCallbacksReportAtEachCallAndAnswerNothing)
{
    tfl_render_params params = Host().Params();
    params.draw_primitive = nullptr;
    params.get_tfl_source = nullptr;
    params.sound_check_calling = nullptr;
    params.get_bitmap_info = nullptr;
    tfl_render_set_params(&params);
    tfl_set_option(0x1, 0x1);
    std::uint32_t stream = StreamOf("movie m\nstage 10 10\nframe\n");
    std::int32_t layer = tfl_layer_create(stream, nullptr, nullptr, nullptr);
    tfl_layer_set_clip_rect(static_cast<std::uint32_t>(layer), 0, 0, 5, 5);
    tfl_draw(TFL_KIND_ALL, 0);
    tfl_do(TFL_DO_MEMORY_COMPACT);
    tfl_draw(TFL_KIND_ALL, 0);
    EXPECT_TRUE(Logged("render-cb: draw_primitive in tfl_render_params is not defined"));
    EXPECT_EQ(tfl_render_cb.get_tfl_source("x"), nullptr);
    EXPECT_TRUE(Logged("get_tfl_source in tfl_render_params is not defined"));
    std::uint8_t info[16];
    EXPECT_EQ(tfl_render_get_bitmap_info(info, "a/b/name.png", 0), 0);
    EXPECT_TRUE(Logged("get_bitmap_info in tfl_render_params is not defined"));
    EXPECT_EQ(tfl_render_sound_check_calling("x"), 0);
    std::size_t before = Host().Log().size();
    EXPECT_EQ(tfl_render_sound_check_calling(nullptr), 0);
    EXPECT_EQ(Host().Log().size(), before);
    tfl_layer_destroy(TFL_KIND_LAYER, static_cast<std::uint32_t>(layer), 0);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
    tfl_set_option(0x1, 0);
    tfl_render_set_params(&Host().Params());
}

TEST_F(PlayerTest, BitmapsAreAskedByTheirBareName)
{
    std::array<std::uint8_t, 16> info{};
    info[0] = 9;
    Host().bitmaps["name"] = info;
    Host().bitmaps["bg-main"] = info;
    std::uint8_t out[16] = {};
    EXPECT_EQ(tfl_render_get_bitmap_info(out, "a/b\\c/name.png", 0), 1);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(tfl_render_get_bitmap_info(out, "bg_main", 1), 1);
    tfl_set_option(0x40, 0x40);
    EXPECT_EQ(tfl_render_get_bitmap_info(out, "bg_main", 1), 0);
    tfl_set_option(0x40, 0);
}

struct VersionCase
{
    std::uint32_t accepted;
    std::uint32_t version;
    std::int32_t result;
};

TEST_F(PlayerTest, DataVersionCheckFollowsTheHostsTable)
{
    const VersionCase cases[] = {
        {0x1, 1, 0},           {0x1, 0x100, -8},        {0x100, 0x100, 0},       {0x100, 0x200, -8},
        {0x200, 0x200, 0},     {0x200, 0x100, -8},      {0x80010100, 1, 0},      {0x80010100, 0x100, 0},
        {0x80010100, 0x200, -8}, {0x81000200, 1, -8},   {0x81000200, 0x100, 0},  {0x81000200, 0x200, 0},
        {0xFFFFFFFF, 0x333, 0}, {0x12345678, 0x200, 0},
    };
    for (const VersionCase& c : cases)
    {
        Host().Params().data_version = c.accepted;
        EXPECT_EQ(tfl_render_check_data_version(c.version), c.result) << std::hex << c.accepted << " " << c.version;
    }
    EXPECT_TRUE(Logged("unknown data_version specify 0x12345678"));
    EXPECT_TRUE(Logged("This is old data!!! Please re-convert data at new data version."));
    Host().Params().data_version = 0x200;
}

TEST_F(PlayerTest, RefusedVersionsAreNotMovieData)
{
    Host().Params().data_version = 0x100;
    std::uint32_t stream = StreamOf(tfltest::kEmptyMovie);
    tfl_stream_info info;
    // The version is refused by the host's table, but the set-up goes on.
    EXPECT_EQ(tfl_stream_get_info(stream, &info), 0);
    EXPECT_TRUE(Logged("tfl data version 0x000200 can not used."));
    Host().Params().data_version = 0x200;
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
}
} // namespace
