// Streams: ids, the slot table, names, shares and destruction.
#include "sdk/win_lib/tfl/TflTestSupport.h"

namespace
{
using tfltest::PlayerTest;

TEST_F(PlayerTest, StreamIdsCarryKindSerialAndSlot)
{
    std::vector<std::uint8_t> movie = tfltest::Compile(tfltest::kEmptyMovie);
    std::uint32_t first = Stream(movie);
    std::uint32_t second = Stream(movie);
    EXPECT_EQ(first, 0x18000000u);
    EXPECT_EQ(second, 0x18010001u);
    EXPECT_EQ(tfl_stream_destroy(TFL_KIND_STREAM, first, 0), 0);
    std::uint32_t third = Stream(movie);
    EXPECT_EQ(TFL_ID_SLOT(third), 0u);
    EXPECT_NE(third, first);
    EXPECT_EQ(tfl_stream_check_id(first, nullptr), TFL_ERR_INVALID_ID);
    EXPECT_EQ(tfl_check_id(TFL_KIND_STREAM, third), 0);
    EXPECT_EQ(tfl_get_data_version(first), 0);
    EXPECT_TRUE(Logged("\"tfl_get_data_version\" stream ID 0x18000000 is invalid."));
    // Kinds 5 and 6 are refused without a report.
    std::size_t before = Host().Log().size();
    EXPECT_EQ(tfl_stream_get_data(0x28000000u, "quiet"), nullptr);
    EXPECT_EQ(Host().Log().size(), before);
    tfl_stream_destroy(TFL_KIND_ALL, 0, 0);
}

TEST_F(PlayerTest, TableGrowsByEightAndShrinksInTheSweep)
{
    std::vector<std::uint8_t> movie = tfltest::Compile(tfltest::kEmptyMovie);
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 8; ++i)
        ids.push_back(Stream(movie));
    EXPECT_EQ(tfl_sys.stream_count, 8);
    std::uint32_t ninth = Stream(movie);
    EXPECT_EQ(tfl_sys.stream_count, 16);
    tfl_stream_destroy(TFL_KIND_STREAM, ninth, 0);
    EXPECT_EQ(tfl_sys.stream_count, 8);
    tfl_stream_destroy(TFL_KIND_ALL, 0, 0);
}

TEST_F(PlayerTest, SharedStreamIsDestroyedByTheSecondCall)
{
    std::uint32_t stream = StreamOf(tfltest::kEmptyMovie);
    EXPECT_EQ(tfl_stream_share(stream), 0);
    EXPECT_EQ(tfl_stream_destroy(TFL_KIND_STREAM, stream, 0), 0);
    EXPECT_EQ(tfl_stream_check_id(stream, nullptr), 0);
    EXPECT_FALSE(Logged("is deleted twice"));
    EXPECT_EQ(tfl_stream_destroy(TFL_KIND_STREAM, stream, 0), 0);
    EXPECT_TRUE(Logged("delete stream id=0x18000000 is deleted twice."));
    EXPECT_EQ(tfl_stream_destroy(TFL_KIND_STREAM, stream, 0), TFL_ERR_INVALID_ID);
    EXPECT_TRUE(Logged("\"XCd229cc00001b\" stream ID 0x18000000 is invalid."));
}

TEST_F(PlayerTest, StreamsFetchedByNameAreMarkedForRemoval)
{
    std::vector<std::uint8_t> movie = tfltest::Compile(tfltest::kEmptyMovie);
    std::uint32_t stream = tfl_stream_create_share(movie.data());
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
    EXPECT_TRUE(Logged("is deleted twice."));
    EXPECT_EQ(tfl_stream_check_id(stream, nullptr), TFL_ERR_INVALID_ID);

    Host().Log().clear();
    stream = tfl_stream_create_share(movie.data());
    tfl_stream_destroy(TFL_KIND_GROUP_EQUAL, 0, 0);
    EXPECT_FALSE(Logged("is deleted twice."));
    EXPECT_EQ(tfl_stream_check_id(stream, nullptr), TFL_ERR_INVALID_ID);
}

TEST_F(PlayerTest, DeferredStreamNeverBuiltIsSweptByTheNextFrame)
{
    std::uint32_t stream = Stream(tfltest::Compile(tfltest::kEmptyMovie), nullptr, 1);
    EXPECT_EQ(tfl_stream_slot_of(stream)->ctx, nullptr);
    EXPECT_EQ(tfl_stream_destroy(TFL_KIND_STREAM, stream, 1), 0);
    EXPECT_EQ(tfl_stream_slot_of(stream)->ctx, nullptr);
    tfl_update(0.01f, TFL_KIND_GLOBAL, 0);
    EXPECT_EQ(tfl_stream_check_id(stream, nullptr), TFL_ERR_INVALID_ID);
}

TEST_F(PlayerTest, NamesAreFoundByTheirBarePart)
{
    std::uint32_t menu = StreamOf(tfltest::kEmptyMovie, "menu");
    std::uint32_t pathed = StreamOf(tfltest::kEmptyMovie, "dir/other.2lt");
    EXPECT_EQ(tfl_stream_find_by_name("a/b\\c/menu.2lt"), static_cast<std::int32_t>(menu));
    EXPECT_EQ(tfl_stream_find_by_name("other"), TFL_ERR_NOT_FOUND);
    EXPECT_EQ(tfl_stream_find_by_name(nullptr), TFL_ERR_NOT_FOUND);
    EXPECT_STREQ(tfl_stream_get_name(pathed), "dir/other.2lt");
    tfl_stream_set_name(menu, "menu2", 0);
    EXPECT_TRUE(Logged("stream name changed from menu to menu2"));
    tfl_stream_destroy(TFL_KIND_ALL, 0, 0);
}

TEST_F(PlayerTest, StreamPlayedByALayerIsKept)
{
    std::uint32_t stream = StreamOf(tfltest::kEmptyMovie, "menu");
    std::int32_t layer = tfl_layer_create(stream, "top", nullptr, nullptr);
    EXPECT_EQ(tfl_stream_destroy(TFL_KIND_STREAM, stream, 0), 0);
    EXPECT_TRUE(Logged("XCd229cc00001b can not execute because stream[0x18000000:menu] is still referenced at "
                       "layer[0x8010000:top]"));
    EXPECT_EQ(tfl_stream_check_id(stream, nullptr), 0);
    tfl_layer_destroy(TFL_KIND_LAYER, static_cast<std::uint32_t>(layer), 0);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
    EXPECT_EQ(tfl_stream_check_id(stream, nullptr), TFL_ERR_INVALID_ID);
}

TEST_F(PlayerTest, DeferredDestructionWaitsForTheShareCount)
{
    std::uint32_t stream = StreamOf(tfltest::kEmptyMovie);
    tfl_stream_share(stream);
    tfl_stream_share(stream);
    for (int run = 0; run < 2; ++run)
    {
        tfl_stream_destroy(TFL_KIND_STREAM, stream, 1);
        tfl_update(0.01f, TFL_KIND_GLOBAL, 0);
        EXPECT_EQ(tfl_stream_check_id(stream, nullptr), 0) << run;
    }
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 1);
    tfl_update(0.01f, TFL_KIND_GLOBAL, 0);
    EXPECT_EQ(tfl_stream_check_id(stream, nullptr), TFL_ERR_INVALID_ID);
}

TEST_F(PlayerTest, StreamInfoNeedsARecord)
{
    std::uint32_t stream = StreamOf(tfltest::kEmptyMovie);
    EXPECT_EQ(tfl_stream_get_info(stream, nullptr), 0);
    EXPECT_TRUE(Logged("info work error."));
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
}
} // namespace
