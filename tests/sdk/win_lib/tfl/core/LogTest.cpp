// Player logging: level hooks, the warning gate and duplicate suppression, the 255-byte cut, the
// shutdown report, and the two name tables.
#include "sdk/win_lib/tfl/TflTestSupport.h"

namespace
{
using tfltest::PlayerTest;

TEST_F(PlayerTest, RepeatedWarningIsShownOnceUntilSixteenOthersPushItOut)
{
    tfl_report_error("tfl-test", "the same text %d", 7);
    tfl_report_error("tfl-test", "the same text %d", 7);
    EXPECT_EQ(CountLogged("the same text 7"), 1u);
    for (int i = 0; i < 16; ++i)
        tfl_report_warning("tfl-test", "other %d", i);
    tfl_report_error("tfl-test", "the same text %d", 7);
    EXPECT_EQ(CountLogged("the same text 7"), 2u);
}

TEST_F(PlayerTest, ErrorModeZeroMakesErrorsFatal)
{
    tfl_set_error_mode(0);
    tfl_report_error("tfl-test", "now fatal");
    tfl_report_error("tfl-test", "now fatal");
    EXPECT_EQ(CountLogged("F tfl-test: now fatal"), 2u);
    tfl_set_error_mode(1);
}

TEST_F(PlayerTest, WarningsNeedMaskBitSix)
{
    tfl_do(TFL_DO_SET_VERBOSE_STATE, TFL_ALL_LAYERS, 0x40u, 0u);
    tfl_report_warning("tfl-test", "hidden");
    tfl_log_warning("tfl-test", "hidden too");
    EXPECT_FALSE(Logged("hidden"));
    EXPECT_EQ(tfl_log_remembered(0), nullptr);
    // A layer's verbose state can show them for that layer alone.
    std::uint32_t stream = StreamOf(tfltest::kEmptyMovie);
    std::int32_t layer = tfl_layer_create(stream, nullptr, nullptr, nullptr);
    tfl_do(TFL_DO_SET_VERBOSE_STATE, static_cast<std::uint32_t>(layer), 0u, 0x40u);
    tfl_set_current_layer(static_cast<std::uint32_t>(layer));
    tfl_report_warning("tfl-test", "shown for the layer");
    tfl_set_current_layer(0);
    tfl_report_warning("tfl-test", "hidden again");
    EXPECT_TRUE(Logged("shown for the layer"));
    EXPECT_FALSE(Logged("hidden again"));
    tfl_do(TFL_DO_SET_VERBOSE_STATE, TFL_ALL_LAYERS, 0u, 0x40u);
    tfl_layer_destroy(TFL_KIND_LAYER, static_cast<std::uint32_t>(layer), 0);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
}

TEST_F(PlayerTest, ReportsNameTheCurrentStreamAndLayer)
{
    std::uint32_t stream = StreamOf(tfltest::kEmptyMovie, "menu");
    std::int32_t layer = tfl_layer_create(stream, "top", nullptr, nullptr);
    tfl_set_current_layer_and_stream(static_cast<std::uint32_t>(layer));
    tfl_report_warning("tfl-test", "where");
    EXPECT_TRUE(Logged("W tfl-test: where in stream[0x18000000:menu] layer[0x8010000:top]"));
    tfl_set_current_layer(0);
    tfl_layer_destroy(TFL_KIND_LAYER, static_cast<std::uint32_t>(layer), 0);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
}

TEST_F(PlayerTest, LongTextsAreCutAt255BytesWithoutSplittingACharacter)
{
    std::string ascii(300, 'a');
    tfl_log_info("tfl-test", "%s", ascii.c_str());
    ASSERT_FALSE(Host().Log().empty());
    EXPECT_EQ(Host().Log().back(), "I tfl-test: " + std::string(255, 'a'));
    // A three-byte character at bytes 254..256 is dropped whole.
    std::string text(254, 'b');
    text += "\xE3\x81\x82";
    text += "tail";
    tfl_log_info("tfl-test", "%s", text.c_str());
    EXPECT_EQ(Host().Log().back(), "I tfl-test: " + std::string(254, 'b'));
}

TEST_F(PlayerTest, LogShutdownReportsRememberedWarnings)
{
    tfl_report_warning("tfl-test", "first");
    tfl_report_warning("tfl-test", "second");
    EXPECT_EQ(tfl_log_shutdown(), TFL_ERR_WARNINGS);
    EXPECT_EQ(CountLogged("log warning remain("), 2u);
    EXPECT_EQ(tfl_log_shutdown(), 0);
}

TEST_F(PlayerTest, ThrownErrorsAndTracesAlwaysReachTheHost)
{
    tfl_do(TFL_DO_SET_VERBOSE_STATE, TFL_ALL_LAYERS, 0xC0u, 0u);
    tfl_report_throw("Error: bad", "err in a\n   in b");
    tfl_trace("hello");
    tfl_trace(nullptr);
    EXPECT_TRUE(Logged("W tfl-throw: err in a"));
    EXPECT_TRUE(Logged("W tfl-throw:    in b"));
    EXPECT_TRUE(Logged("I tfl-throw: Error: bad"));
    EXPECT_TRUE(Logged("I tfl-trace: hello"));
    EXPECT_EQ(tfl_error_stack_text(), nullptr);
    tfl_do(TFL_DO_SET_VERBOSE_STATE, TFL_ALL_LAYERS, 0u, 0xC0u);
}

TEST_F(PlayerTest, ActionDataTableMarksItsPlaceholders)
{
    const tfl_action_data* add = tfl_action_data_get(6);
    EXPECT_STREQ(add->name, "ADD");
    EXPECT_EQ(add->pops, 0xFF);
    EXPECT_STREQ(tfl_action_data_get(82)->name, "FSCOMMAND2");
    EXPECT_EQ(tfl_action_data_get(47)->pops, 3);
    EXPECT_EQ(tfl_action_data_get(47)->change, -3);
    const tfl_action_data* past = tfl_action_data_get(83);
    EXPECT_EQ(past->index, 0xFFFF);
    EXPECT_STREQ(past->name, "???");
    EXPECT_STREQ(tfl_action_data_get(-1)->name, "???");
}

TEST_F(PlayerTest, TagNamesIncludeThePlayersOwnCodes)
{
    EXPECT_STREQ(tfl_tag_code_name(3), "UNKNOWN");
    EXPECT_STREQ(tfl_tag_code_name(121), "TL2_DEFINE_SPRITE");
    EXPECT_STREQ(tfl_tag_code_name(76), "SYMBOL_CLASS");
    EXPECT_STREQ(tfl_tag_code_name(137), "TL2_SCALING_GRID");
    EXPECT_STREQ(tfl_tag_code_name(135), "UNKNOWN");
}
} // namespace
