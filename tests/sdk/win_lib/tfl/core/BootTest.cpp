// Player start, control commands and end.
#include "sdk/win_lib/tfl/TflTestSupport.h"

#include "sdk/win_lib/ozv2/ozv-boot.h"

#include <cstring>

namespace
{
using tfltest::PlayerTest;

TEST_F(PlayerTest, BootPublishesVersionAndEnvironmentNodes)
{
    const char* version = nullptr;
    EXPECT_EQ(tfl_do(TFL_DO_GET_VERSION, &version), 0);
    EXPECT_STREQ(version, "2.14.0");
    struct
    {
        const char* path;
        const char* text;
    } nodes[] = {{"/env/tfl/version", "2.14.0"},
                 {"/env/tfl/revision", "r2529"},
                 {"/env/tfl/platform", "WINXP"},
                 {"/env/tfl/build", "2014-06-11 13:34:59+9"}};
    for (const auto& node : nodes)
    {
        char text[64] = {};
        EXPECT_GT(ozv_env_get(node.path, text, sizeof text), 0) << node.path;
        EXPECT_STREQ(text, node.text) << node.path;
    }
}

TEST_F(PlayerTest, ValidDataVersionsAreStoredForTheHost)
{
    struct
    {
        std::uint32_t dtype, vtype, value;
    } cases[] = {{0x1100, 0x1300, 0x10000}, {0x1100, 0x1301, 0x102FF}, {0x1101, 0x1300, 0x10000}, {0x1101, 0x1301, 0x106FF}};
    for (const auto& c : cases)
    {
        std::uint32_t value = 7;
        EXPECT_EQ(tfl_do(TFL_DO_GET_VALID_DATA_VERSION, c.dtype, c.vtype, &value), 0);
        EXPECT_EQ(value, c.value);
    }
    std::uint32_t value = 7;
    tfl_do(TFL_DO_GET_VALID_DATA_VERSION, 0x1102u, 0x1300u, &value);
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(Logged("tfl_do_get_valid_data_version unknown dtype=0x1102, vtype=0x1300"));

    EXPECT_EQ(tfl_do(TFL_DO_SET_VALID_DATA_VERSION, 0x1101u, 0x1301u, 0x10801u), 0);
    tfl_do(TFL_DO_GET_VALID_DATA_VERSION, 0x1101u, 0x1301u, &value);
    EXPECT_EQ(value, 0x10801u);
    EXPECT_EQ(tfl_do(TFL_DO_SET_VALID_DATA_VERSION, 0x1200u, 0x1301u, 5u), 0);
    EXPECT_TRUE(Logged("tfl_do_set_valid_data_version unknown dtype=0x1200"));
}

TEST_F(PlayerTest, UnknownCommandIsReportedAndRefused)
{
    EXPECT_EQ(tfl_do(42), TFL_ERR_NOT_FOUND);
    EXPECT_TRUE(Logged("XCd229cc000086(42) unknown command"));
}

TEST_F(PlayerTest, VerboseStateOfAllLayersChangesTheLogMask)
{
    EXPECT_EQ(tfl_do(TFL_DO_SET_VERBOSE_STATE, TFL_ALL_LAYERS, 0u, 0x2000u), 0);
    EXPECT_EQ(tfl_log_mask(), 0xC0u | 0x2000u);
    EXPECT_EQ(tfl_log_effective_mask(), 0xC0u | 0x2000u);
}

TEST_F(PlayerTest, VerboseStateOfAStaleLayerIdIsRefused)
{
    std::uint32_t stream = StreamOf(tfltest::kEmptyMovie);
    std::int32_t first = tfl_layer_create(stream, "a", nullptr, nullptr);
    ASSERT_GT(first, 0);
    tfl_layer_destroy(TFL_KIND_LAYER, static_cast<std::uint32_t>(first), 0);
    std::int32_t second = tfl_layer_create(stream, "b", nullptr, nullptr);
    ASSERT_EQ(TFL_ID_SLOT(second), TFL_ID_SLOT(first));
    EXPECT_EQ(tfl_do(TFL_DO_SET_VERBOSE_STATE, static_cast<std::uint32_t>(first), 0u, 0x40u), TFL_ERR_INVALID_ID);
    EXPECT_TRUE(Logged("\"tfl_layer_set_verbose_state\" layer ID"));
    EXPECT_EQ(tfl_do(TFL_DO_SET_VERBOSE_STATE, static_cast<std::uint32_t>(second), 0u, 0x40u), 0);
    tfl_layer_destroy(TFL_KIND_LAYER, static_cast<std::uint32_t>(second), 0);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
}

TEST_F(PlayerTest, XmlControllerDefaultReachesEveryLayer)
{
    std::uint32_t stream = StreamOf(tfltest::kEmptyMovie);
    std::int32_t layer = tfl_layer_create(stream, nullptr, nullptr, nullptr);
    tfl_do(TFL_DO_SET_XML_CONTROLLER, static_cast<std::uint32_t>(layer), 0);
    tfl_movie_work* work = tfl_layer_from_id(static_cast<std::uint32_t>(layer));
    ASSERT_NE(work->xml_controller, nullptr);
    EXPECT_EQ(*static_cast<std::uint8_t*>(work->xml_controller), 0);
    tfl_do(TFL_DO_SET_XML_CONTROLLER, TFL_ALL_LAYERS, 2);
    EXPECT_EQ(tfl_sys.xml_controller_default, 1);
    EXPECT_EQ(*static_cast<std::uint8_t*>(work->xml_controller), 1);
    // A dead id changes nothing and says nothing.
    std::size_t before = Host().Log().size();
    tfl_do(TFL_DO_SET_XML_CONTROLLER, 0x08070005u, 0);
    EXPECT_EQ(Host().Log().size(), before);
    tfl_layer_destroy(TFL_KIND_LAYER, static_cast<std::uint32_t>(layer), 0);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
}

TEST_F(PlayerTest, ShutdownReportsAndFreesWhatWasLeft)
{
    std::uint32_t stream = StreamOf(tfltest::kEmptyMovie, "menu");
    std::int32_t layer = tfl_layer_create(stream, "top", nullptr, nullptr);
    ASSERT_GT(layer, 0);
    EXPECT_EQ(Shutdown(), 0);
    EXPECT_EQ(CountLogged("remain tfl layer entry."), 1u);
    EXPECT_TRUE(Logged("remain tfl layer [id=0x8010000:top]."));
    EXPECT_TRUE(Logged("remain tfl stream entry."));
    EXPECT_TRUE(Logged("remain tfl stream [id=0x18000000:menu]."));
}

TEST_F(PlayerTest, WarningsRememberedBeforeShutdownAreForgotten)
{
    tfl_report_warning("tfl-test", "remembered before the shutdown");
    ASSERT_NE(tfl_log_remembered(0), nullptr);
    EXPECT_EQ(Shutdown(), 0);
    EXPECT_FALSE(Logged("log warning remain"));
}

TEST_F(PlayerTest, FrameCounterSkipsZeroWhenItWraps)
{
    std::uint32_t stream = StreamOf(tfltest::kEmptyMovie);
    tfl_sys.frame_counter = 0xFFFE;
    tfl_update(0.01f, TFL_KIND_GLOBAL, 0);
    EXPECT_EQ(tfl_sys.frame_counter, 0xFFFF);
    tfl_update(0.01f, TFL_KIND_GLOBAL, 0);
    EXPECT_EQ(tfl_sys.frame_counter, 1);
    tfl_update(0.0f, TFL_KIND_GLOBAL, 0);
    tfl_update(-1.0f, TFL_KIND_GLOBAL, 0);
    EXPECT_EQ(tfl_sys.frame_counter, 1);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
}

TEST_F(PlayerTest, PlayerBootsAgainAfterShutdown)
{
    EXPECT_EQ(Shutdown(), 0);
    EXPECT_EQ(Host().LiveBlocks(), 0u);
    Host().Boot();
    std::uint32_t stream = StreamOf(tfltest::kEmptyMovie);
    EXPECT_EQ(stream, 0x18000000u);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
    EXPECT_EQ(Shutdown(), 0);
}
} // namespace
