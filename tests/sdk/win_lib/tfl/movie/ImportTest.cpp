// Imported assets: sources found by name or loaded through the host, chains of imports, the
// reserved library names and the indirect search.
#include "sdk/win_lib/tfl/TflTestSupport.h"

namespace
{
using tfltest::PlayerTest;

TEST_F(PlayerTest, ImportsResolveThroughAChainOfMovies)
{
    Host().sources["c"] = tfltest::Compile("movie c\nshape 9\nexport 9 btn\nframe\n");
    Host().sources["b"] = tfltest::Compile("movie b\nimport c\n  asset 5 btn\nframe\n");
    std::uint32_t a = StreamOf("movie a\nimport b\n  asset 7 btn\nframe\n", "a");
    tfl_data* ctx = tfl_stream_get_data(a, "test");
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(ctx->import_assets, 1);
    std::int32_t b = tfl_stream_find_by_name("b");
    std::int32_t c = tfl_stream_find_by_name("c");
    ASSERT_GT(b, 0);
    ASSERT_GT(c, 0);
    EXPECT_EQ(ctx->source_ids[0], b);
    EXPECT_EQ(ctx->imports[0].stream_id, b);
    EXPECT_EQ(ctx->imports[0].local_id, 7);
    EXPECT_EQ(TFL_TAG_CODE(&ctx->imports[0].tag), 132);
    EXPECT_TRUE(ctx->imports[0].tag.word & TFL_TAG_IN_USE);
    const tfl_tag* through_id = tfl_find_tag_by_id(ctx, 7);
    EXPECT_EQ(through_id, &ctx->imports[0].tag);
    // Destroying a drops its holds on b, and b's on c.
    tfl_stream_destroy(TFL_KIND_STREAM, a, 0);
    EXPECT_EQ(tfl_stream_check_id(static_cast<std::uint32_t>(b), nullptr), TFL_ERR_INVALID_ID);
    EXPECT_EQ(tfl_stream_check_id(static_cast<std::uint32_t>(c), nullptr), TFL_ERR_INVALID_ID);
}

TEST_F(PlayerTest, ReservedLibrariesAreNeverLoaded)
{
    std::uint32_t a = StreamOf("movie a\nimport tfllib\n  asset 3 thing\nframe\n");
    tfl_data* ctx = tfl_stream_get_data(a, "test");
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->imports[0].stream_id, TFL_ERR_NOT_FOUND);
    EXPECT_EQ(Host().CountCalls("get_tfl_source"), 0u);
    tfl_stream_destroy(TFL_KIND_STREAM, a, 0);
    // In ActionScript 3 data the same name is an ordinary movie.
    a = StreamOf("movie a\nscript as3\nimport tfllib\n  asset 3 thing\nframe\n");
    EXPECT_EQ(Host().CountCalls("get_tfl_source tfllib"), 1u);
    EXPECT_TRUE(Logged("can not get flash data(tfllib)"));
    tfl_stream_destroy(TFL_KIND_STREAM, a, 0);
}

TEST_F(PlayerTest, RecheckFindsAnAssetIndirectly)
{
    Host().sources["c"] = tfltest::Compile("movie c\nshape 9\nexport 9 btn\nframe\n");
    Host().sources["b"] = tfltest::Compile("movie b\nimport c\n  asset 5 other\nframe\n");
    std::uint32_t a = StreamOf("movie a\nimport b\n  asset 7 btn\nframe\n", "a");
    tfl_data* ctx = tfl_stream_get_data(a, "test");
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(TFL_TAG_CODE(&ctx->imports[0].tag), 0);
    EXPECT_EQ(tfl_recheck_import_asset(a, &ctx->imports[0].tag), 0);
    EXPECT_TRUE(Logged("import assets appoint indirectly[b][btn]->[c][btn]"));
    EXPECT_EQ(TFL_TAG_CODE(&ctx->imports[0].tag), 132);
    EXPECT_EQ(ctx->imports[0].stream_id, tfl_stream_find_by_name("c"));
    tfl_stream_destroy(TFL_KIND_STREAM, a, 0);
}

TEST_F(PlayerTest, MoviesThatImportEachOtherAreLoadedOnce)
{
    Host().sources["b"] = tfltest::Compile("movie b\nshape 2\nexport 2 x\nimport a\n  asset 8 y\nframe\n");
    Host().sources["a"] = tfltest::Compile("movie a\nshape 1\nexport 1 y\nimport b\n  asset 9 x\nframe\n");
    std::uint32_t a = tfl_stream_load_by_name("a", 2);
    ASSERT_NE(a, 0u);
    tfl_data* ctx = tfl_stream_get_data(a, "test");
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(TFL_TAG_CODE(&ctx->imports[0].tag), 132);
    EXPECT_EQ(Host().CountCalls("get_tfl_source a"), 1u);
    EXPECT_EQ(Host().CountCalls("get_tfl_source b"), 1u);
    const tfl_tag* x = nullptr;
    std::uint32_t where = 0;
    EXPECT_EQ(tfl_import_assets_search_tag(a, "x", &x, &where), 0);
    EXPECT_EQ(where, static_cast<std::uint32_t>(tfl_stream_find_by_name("b")));
    tfl_stream_destroy(TFL_KIND_ALL, 0, 0);
}
} // namespace
