// Movie data format: the header check, the index built over a block, and bad blocks, which are
// refused with a report and never read outside the block.
#include "sdk/win_lib/tfl/MovieFixtures.h"
#include "sdk/win_lib/tfl/TflTestSupport.h"
#include "sdk/win_lib/tfl/libcore/tfl-geom.h"

#include <cstring>

namespace
{
using tfltest::PlayerTest;

void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST_F(PlayerTest, HandWrittenBlockIsIndexedInPlace)
{
    std::uint32_t stream = Stream(tfltest::kPlaceAndAction, "m");
    tfl_stream_info info;
    ASSERT_EQ(tfl_stream_get_info(stream, &info), 0);
    EXPECT_EQ(info.data_version, 0);
    EXPECT_EQ(info.format_version, 0x200);
    EXPECT_EQ(info.header_word, 156u);
    EXPECT_EQ(info.stage_width, 64);
    EXPECT_EQ(info.stage_height, 32);
    EXPECT_FLOAT_EQ(info.frame_rate, 30.0f);
    EXPECT_EQ(info.frame_count, 1);
    tfl_data* ctx = tfl_stream_get_data(stream, "test");
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(ctx->tags.count, 2u);
    EXPECT_EQ(TFL_TAG_CODE(&ctx->tags.tags[0]), 127);
    EXPECT_EQ(TFL_TAG_LENGTH(&ctx->tags.tags[0]), 20u);
    EXPECT_EQ(ctx->tags.tags[0].data, ctx->raw + 104);
    EXPECT_EQ(TFL_TAG_CODE(&ctx->tags.tags[1]), 122);
    EXPECT_EQ(TFL_TAG_LENGTH(&ctx->tags.tags[1]), 12u);
    EXPECT_EQ(ctx->tags.tags[1].data, ctx->raw + 128);
    EXPECT_STREQ(tfl_data_string_coded(ctx, 0x0C), "hi");
    EXPECT_STREQ(tfl_stream_get_name(stream), "m");
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
}

TEST_F(PlayerTest, LongRecordsCarryTheirLengthInASecondWord)
{
    std::uint32_t stream = Stream(tfltest::kLongRemove);
    tfl_data* ctx = tfl_stream_get_data(stream, "test");
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(ctx->tags.count, 1u);
    EXPECT_EQ(TFL_TAG_CODE(&ctx->tags.tags[0]), 128);
    EXPECT_EQ(TFL_TAG_LENGTH(&ctx->tags.tags[0]), 4u);
    EXPECT_EQ(ctx->tags.tags[0].data, ctx->raw + 108);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);

    // A long record of 6 bytes is followed by the next record 8 bytes after its data start.
    std::vector<std::uint8_t> bytes = tfltest::Compile("movie m\ntag 129 000003000000\nframe\nremove 4\n", {.longTags = true});
    stream = Stream(bytes);
    ctx = tfl_stream_get_data(stream, "test");
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(ctx->tags.count, 2u);
    EXPECT_EQ(ctx->tags.tags[1].data, ctx->tags.tags[0].data + 8 + 8);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
}

TEST_F(PlayerTest, FixedPointFrameRate)
{
    std::uint32_t stream = StreamOf("movie m\nrate 30 fixed\nframe\n");
    tfl_data* ctx = tfl_stream_get_data(stream, "test");
    ASSERT_NE(ctx, nullptr);
    EXPECT_FLOAT_EQ(ctx->frame_rate, 30.0f);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
}

TEST_F(PlayerTest, FrameRatesBeyondAnyMovieAreReportedAndBounded)
{
    struct RateCase
    {
        std::uint32_t bits;
        float taken;
    };
    const RateCase cases[] = {
        {0x7FC00000u, 0.0f},    // not a number
        {0xC1F00000u, 0.0f},    // -30
        {0x7F800000u, 1000.0f}, // infinity
        {0x49742400u, 1000.0f}, // 1e6
    };
    for (const RateCase& c : cases)
    {
        std::vector<std::uint8_t> bytes = tfltest::kPlaceAndAction;
        Put32(bytes, 24, c.bits);
        Host().Log().clear();
        std::uint32_t stream = Stream(bytes);
        tfl_data* ctx = tfl_stream_get_data(stream, "test");
        ASSERT_NE(ctx, nullptr) << std::hex << c.bits;
        EXPECT_EQ(ctx->frame_rate, c.taken) << std::hex << c.bits;
        EXPECT_TRUE(Logged("frame rate out of range")) << std::hex << c.bits;
        tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
    }
}

struct MagicCase
{
    std::uint8_t bytes[4];
    const char* report;
    bool data;
};

TEST_F(PlayerTest, OnlyVersionTwoDataIsAccepted)
{
    const MagicCase cases[] = {
        {{'L', 'F', 'T', 0}, "tfl data vaersion 0x1 is not supported", false},
        {{0xCC, 0xC6, 0xD4, 0}, "tfl data vaersion 0x1 is not supported", false},
        {{0xCC, 'F', 'T', 0}, "This is not tfl data.", false},
        {{'F', 'W', 'S', 9}, "swf data is not supported.", false},
        {{'C', 'W', 'S', 9}, "swf data is not supported.", false},
        {{0x07, 0xB2, 0xCC, 0xD4}, nullptr, true},
        {{0x07, 0xB2, 'L', 'T'}, nullptr, false},
    };
    for (const MagicCase& c : cases)
    {
        std::vector<std::uint8_t> bytes = tfltest::kPlaceAndAction;
        std::memcpy(bytes.data(), c.bytes, 4);
        Host().Log().clear();
        std::uint32_t stream = Stream(bytes);
        EXPECT_NE(stream, 0u);
        tfl_stream_info info;
        EXPECT_EQ(tfl_stream_get_info(stream, &info) == 0, c.data) << int(c.bytes[0]);
        if (c.data)
            EXPECT_EQ(info.data_version, 7);
        if (c.report != nullptr)
            EXPECT_TRUE(Logged(c.report)) << c.report;
        tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
    }
}

TEST_F(PlayerTest, UnknownVersionsAreRefused)
{
    for (std::uint32_t version : {0x300u, 0x0u})
    {
        std::vector<std::uint8_t> bytes = tfltest::kPlaceAndAction;
        Put16(bytes, 8, version);
        Host().Params().data_version = 0xFFFFFFFF;
        std::uint32_t stream = Stream(bytes);
        EXPECT_EQ(tfl_stream_get_data(stream, "test"), nullptr);
        tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
    }
    EXPECT_TRUE(Logged("unknown tfl data vaersion 0x300"));
    EXPECT_TRUE(Logged("this is not tfl data."));
    Host().Params().data_version = 0x200;
}

struct BadCase
{
    const char* what;
    std::size_t at;
    std::uint32_t value;
    int width;
    const char* report;
};

TEST_F(PlayerTest, BadBlocksAreRefusedWithAReport)
{
    const BadCase cases[] = {
        {"block size beyond the data", 4, 0x1000, 4, "block size out of range"},
        {"block size below the header", 4, 20, 4, "header out of range"},
        {"top block beyond", 36, 0x900, 4, "tag block out of range"},
        {"top block unaligned", 36, 0x39, 4, "tag block out of range"},
        {"string buffer beyond", 52, 0x100, 4, "string buffer out of range"},
        {"export count beyond", 32, 40, 2, "export table out of range"},
        {"negative export count", 32, 0x8000, 2, "export count out of range"},
        {"import count beyond", 34, 3, 2, "import assets out of range"},
        {"frame count beyond", 56 + 4, 1000, 4, "frame table out of range"},
        {"record count beyond", 56 + 8, 0x7FFFFFFF, 4, "tag count out of range"},
        {"more records than the block holds", 56 + 8, 4, 4, "tag length out of range"},
        {"label count beyond", 56 + 2, 30, 2, "label table out of range"},
        {"record length beyond", 100, (127u << 22) | 0x400, 4, "tag length out of range"},
        {"short place record", 100, (127u << 22) | 2, 4, nullptr},
        {"short sprite", 100, (121u << 22) | 2, 4, "tag data out of range"},
    };
    for (const BadCase& c : cases)
    {
        std::vector<std::uint8_t> bytes = tfltest::kPlaceAndAction;
        if (c.width == 2)
            Put16(bytes, c.at, c.value);
        else
            Put32(bytes, c.at, c.value);
        Host().Log().clear();
        std::uint32_t stream = Stream(bytes);
        tfl_data* ctx = tfl_stream_get_data(stream, "test");
        if (c.report != nullptr)
        {
            EXPECT_EQ(ctx, nullptr) << c.what;
            EXPECT_TRUE(Logged(c.report)) << c.what;
        }
        tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
    }
}

TEST_F(PlayerTest, TruncatedBlocksAreNeverReadPastTheirEnd)
{
    for (std::size_t size = 1; size < tfltest::kPlaceAndAction.size(); ++size)
    {
        // A buffer of exactly this size, so any read past it is caught by the sanitizer build.
        std::vector<std::uint8_t> bytes(tfltest::kPlaceAndAction.begin(), tfltest::kPlaceAndAction.begin() + size);
        std::uint32_t stream = Stream(bytes);
        EXPECT_EQ(tfl_stream_get_data(stream, "test"), nullptr) << size;
        tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
    }
}

TEST_F(PlayerTest, SpriteBlocksOutsideTheDataAreRefused)
{
    // Offsets only reach forward: pointing a sprite back at the top-level block lands far beyond.
    std::vector<std::uint8_t> bytes = tfltest::Compile("movie m\nsprite 5\n  frame\nend\nframe\n");
    std::uint32_t top = bytes[36] | (bytes[37] << 8);
    std::uint32_t first = top + (bytes[top + 20] | (bytes[top + 21] << 8));
    std::uint32_t data = first + 4;
    Put32(bytes, data + 4, static_cast<std::uint32_t>(top - data));
    std::uint32_t stream = Stream(bytes);
    EXPECT_EQ(tfl_stream_get_data(stream, "test"), nullptr);
    EXPECT_TRUE(Logged("out of range"));
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
}

TEST_F(PlayerTest, IdIndexTakesTheSmallerForm)
{
    // Ids 1 and 2: a direct table of 4 entries is not smaller than 2 pairs.
    std::uint32_t stream = StreamOf("movie m\nshape 1\nshape 2\nframe\n");
    tfl_data* ctx = tfl_stream_get_data(stream, "test");
    ASSERT_NE(ctx, nullptr);
    EXPECT_NE(ctx->id_pairs, nullptr);
    EXPECT_EQ(ctx->id_direct, nullptr);
    EXPECT_EQ(ctx->id_count, 2);
    EXPECT_EQ(tfl_find_tag_by_id(ctx, 2), &ctx->tags.tags[1]);
    EXPECT_EQ(tfl_find_tag_by_id(ctx, 3), nullptr);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);

    stream = StreamOf("movie m\nshape 1\nshape 2\nshape 3\nframe\n");
    ctx = tfl_stream_get_data(stream, "test");
    ASSERT_NE(ctx, nullptr);
    EXPECT_NE(ctx->id_direct, nullptr);
    EXPECT_EQ(tfl_find_tag_by_id(ctx, 3), &ctx->tags.tags[2]);
    EXPECT_EQ(tfl_find_tag_by_id(ctx, 0), nullptr) << "an id no tag has finds nothing";
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
}

TEST_F(PlayerTest, DuplicateIdsKeepTheFirstTag)
{
    std::vector<std::uint8_t> bytes = tfltest::Compile("movie m\nshape 1\nshape 2\nframe\n");
    // The second shape record's id (data + 2) becomes 1.
    std::uint32_t top = bytes[36] | (bytes[37] << 8);
    std::uint32_t first = top + (bytes[top + 20] | (bytes[top + 21] << 8));
    Put16(bytes, first + 8 + 6, 1);
    std::uint32_t stream = Stream(bytes);
    tfl_data* ctx = tfl_stream_get_data(stream, "test");
    ASSERT_NE(ctx, nullptr);
    EXPECT_TRUE(Logged("??? tag id (1) multi entried"));
    EXPECT_TRUE(Logged("??? tag id nr(1) not match(2)"));
    EXPECT_EQ(tfl_find_tag_by_id(ctx, 1), &ctx->tags.tags[0]);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
}

TEST_F(PlayerTest, ScalingGridAttachesToItsSprite)
{
    std::uint32_t stream = StreamOf("movie m\nsprite 4\n  frame\nend\ntag 137 0400\ntag 137 0900\nframe\n");
    tfl_data* ctx = tfl_stream_get_data(stream, "test");
    ASSERT_NE(ctx, nullptr);
    const tfl_tag* sprite = tfl_find_tag_by_id(ctx, 4);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(static_cast<const tfl_sprite_work*>(sprite->work)->grid, ctx->tags.tags[1].data);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
}

TEST_F(PlayerTest, RefusedTagCodesKeepTheirSlot)
{
    std::uint32_t stream = StreamOf("movie m\ntag 102 0000\ntag 7 0000\nshape 3\nframe\n");
    tfl_data* ctx = tfl_stream_get_data(stream, "test");
    ASSERT_NE(ctx, nullptr);
    EXPECT_TRUE(Logged("Unknown tag(102:TFL_SOUND_STREAM_BLOCK) at initialize"));
    EXPECT_TRUE(Logged("Unknown tag(7:DEFINE_BUTTON) at initialize"));
    EXPECT_EQ(ctx->tags.count, 3u);
    EXPECT_EQ(tfl_find_tag_by_id(ctx, 3), &ctx->tags.tags[2]);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
}

TEST_F(PlayerTest, ImagesAndShapesAreAskedOfTheHostByName)
{
    std::array<std::uint8_t, 16> info{5, 0, 0, 0, 64, 0, 32, 0, 0, 0, 128, 0, 0, 0, 64, 0};
    Host().bitmaps["bg-main"] = info;
    Host().bitmaps["SWFA-bg-main"] = info;
    Host().shapes["menu_shape12"] = {77u, {0, 10, 0, 20}};
    std::uint32_t stream = StreamOf("movie menu\nscript as3\nimage 3 bg_main alpha\nshape 12\nframe\n");
    tfl_data* ctx = tfl_stream_get_data(stream, "test");
    ASSERT_NE(ctx, nullptr);
    const auto* bitmap = static_cast<const tfl_bitmap*>(tfl_find_tag_by_id(ctx, 3)->work);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->texture, 5u);
    EXPECT_EQ(bitmap->width, 64);
    EXPECT_EQ(bitmap->flags & 0x2, 0x2);
    EXPECT_STREQ(bitmap->name, "bg_main");
    const auto* shape = static_cast<const tfl_shape*>(tfl_find_tag_by_id(ctx, 12)->work);
    EXPECT_EQ(shape->host_id, 77);
    EXPECT_FLOAT_EQ(shape->bounds[3], 20.0f);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
}

TEST_F(PlayerTest, KnownStringsOfTheBufferGetTheirIds)
{
    std::uint32_t stream = StreamOf("movie mv\nframe\nlabel vud_dummy\nlabel other\n");
    tfl_data* ctx = tfl_stream_get_data(stream, "test");
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(ctx->known_count, 1);
    EXPECT_EQ(ctx->known[0].id, 615);
    EXPECT_STREQ(tfl_data_string_coded(ctx, ctx->known[0].ref), "vud_dummy");
    EXPECT_EQ(tfl_data_known_id(ctx, 4), 1);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
}
} // namespace
