// The booted environment: the standard tree, the property read dispatch and its error record,
// and the time service.
#include "sdk/win_lib/ozv2/ozv-boot.h"
#include "sdk/win_lib/ozv2/ozv-property.h"
#include "sdk/win_lib/ozv2/ozv-time.h"

#include "sdk/win_lib/ozv2/OzvTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace
{

TEST(StandardTree, HoldsTheVersionAndTakesNewTexts)
{
    char text[64];
    EXPECT_GT(ozv_std_get_text("/env/ozv2/version", text, sizeof text), 0);
    EXPECT_STREQ(text, "2.17.0");
    ozv_std_get_text("/env/ozv2/revision", text, sizeof text);
    EXPECT_STREQ(text, "r7654");
    ozv_std_get_text("/env/ozv2/build", text, sizeof text);
    EXPECT_STREQ(text, "2014-06-11 10:00:54+9");
    ozv_std_get_text("/env/ozv2/platform", text, sizeof text);
    EXPECT_STREQ(text, "WINXP");
    EXPECT_GE(ozv_std_set_text("/env/game/title", "Strikevale"), 0);
    EXPECT_GT(ozv_env_get("/env/game/title", text, sizeof text), 0);
    EXPECT_STREQ(text, "Strikevale");
    EXPECT_LT(ozv_std_get_text("/env/none", text, sizeof text), 0);
    EXPECT_EQ(ozv_std_set_text("/env/bad name", "x"), -1);
}

struct Source
{
    std::string bytes;
    size_t at = 0;
};

int32_t ReadSource(void* context, void* buffer, int32_t size)
{
    auto* s = static_cast<Source*>(context);
    size_t n = std::min(static_cast<size_t>(size), s->bytes.size() - s->at);
    std::memcpy(buffer, s->bytes.data() + s->at, n);
    s->at += n;
    return static_cast<int32_t>(n);
}

TEST(PropertyRead, DetectsTheFormInOrder)
{
    std::vector<uint64_t> buffer(4096);
    property* tree = property_create(0x17, buffer.data(), static_cast<uint32_t>(buffer.size() * 8));
    property_error error{};
    Source neither{"plain text"};
    EXPECT_EQ(property_read_into(&error, tree, nullptr, ReadSource, &neither, 0, nullptr),
              static_cast<int32_t>(0x80092182));
    EXPECT_EQ(property_get_error(tree), static_cast<int32_t>(0x80092182));
    error = {};
    Source xml{"<a>1</a>"};
    EXPECT_EQ(property_read_into(&error, tree, nullptr, ReadSource, &xml, 1, nullptr),
              static_cast<int32_t>(0x800922C0));
    // The read replaces a node only where reads are allowed: never into an attribute.
    EXPECT_EQ(property_read(nullptr, nullptr, ReadSource, &xml), static_cast<int32_t>(0x80090009));
    EXPECT_EQ(property_read(tree, nullptr, nullptr, &xml), static_cast<int32_t>(0x80090016));
}

TEST(PropertyRead, ErrorRecordCapturesArgumentsByKind)
{
    property_error error{};
    EXPECT_EQ(property_set_error(&error, 0x2043, "/a/b"), static_cast<int32_t>(0x80092043));
    EXPECT_EQ(error.code, static_cast<int32_t>(0x80092043));
    EXPECT_STREQ(reinterpret_cast<const char*>(error.args.words[0]), "/a/b");
    std::string long_text(60, 'x');
    property_set_error(&error, static_cast<int32_t>(0x80092209), long_text.c_str(), 60);
    EXPECT_EQ(std::string(error.args.text), std::string(39, 'x'));
    property_set_error(&error, static_cast<int32_t>(0x80092003), 5, 6);
    EXPECT_EQ(error.args.words[0], 5u);
    EXPECT_EQ(error.args.words[1], 6u);
    EXPECT_EQ(property_set_error(&error, 0), 0);
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(property_set_error(nullptr, 0x2080), static_cast<int32_t>(0x80092080));
}

TEST(Time, ClocksAndOffsets)
{
    // The default clock follows the tick: the local offset moves it by exactly its seconds.
    uint64_t t1 = ozv_time_get_tick();
    uint64_t a = clock_get(2);
    EXPECT_GT(a, 1400000000000ull);
    EXPECT_EQ(ozv_time_ctrl(OZV_TIME_SET_LOCAL_OFFSET, -3600), 0);
    uint64_t shifted = clock_get(2);
    uint64_t t2 = ozv_time_get_tick();
    ozv_time_ctrl(OZV_TIME_SET_LOCAL_OFFSET, 0);
    uint64_t advance = shifted + 3600000ull - a;
    EXPECT_LE(advance, t2 - t1);

    int32_t gmt = ozv_time_ctrl(OZV_TIME_GET_GMT_OFFSET);
    EXPECT_EQ(ozv_time_ctrl(OZV_TIME_SET_GMT_OFFSET, 86400), gmt);
    EXPECT_EQ(ozv_time_ctrl(OZV_TIME_GET_GMT_OFFSET), gmt);
    ozv_time_ctrl(OZV_TIME_SET_GMT_OFFSET, 86399);
    EXPECT_EQ(ozv_time_ctrl(OZV_TIME_GET_GMT_OFFSET), 86399);
    ozv_time_ctrl(OZV_TIME_SET_GMT_OFFSET, gmt);

    uint64_t rtc = 0;
    EXPECT_EQ(ozv_time_ctrl(OZV_TIME_GET_RAW_RTC, &rtc), 0);
    EXPECT_GT(rtc, 1400000000000ull);
    EXPECT_EQ(ozv_time_ctrl(OZV_TIME_GET_RTC, nullptr), static_cast<int32_t>(0x80010016));
    EXPECT_EQ(ozv_time_ctrl(12), static_cast<int32_t>(0x80010016));
    EXPECT_EQ(set_clock_func(3, nullptr), 0);
    EXPECT_EQ(clock_get(3), 0u);
    EXPECT_TRUE(ozvtest::LogCapture::Get().Contains("set_clock_func: unknown `from': 3."));
}

uint64_t FixedClock()
{
    return 123456789ull;
}

TEST(Time, ClocksCanBeReplaced)
{
    ASSERT_EQ(set_clock_func(1, FixedClock), 1);
    EXPECT_EQ(clock_get(1), 123456789ull);
    set_clock_func(1, nullptr);
    EXPECT_NE(clock_get(1), 123456789ull);
}

std::atomic<uint64_t> g_counter{0};
uint64_t ReadCounter()
{
    return g_counter.load();
}

TEST(Time, NarrowCountersAreExtendedPastTheirWrap)
{
    // A 12-bit millisecond counter wraps every 4,096 ms.
    g_counter = 100;
    time_source source;
    time_source_init(&source, "test", 1000, ReadCounter, 1000, 12, 0);
    g_counter = 4000;
    EXPECT_EQ(source.read(&source), 3900u);
    g_counter = 50;
    EXPECT_EQ(source.read(&source), 4096u + 50u - 100u);
    g_counter = 60;
    EXPECT_EQ(source.read(&source), 4096u + 60u - 100u);
    source.stop(&source);

    uint64_t mult;
    uint32_t shift, kind;
    time_source_ratio(1000, 10000000, &mult, &shift, &kind);
    EXPECT_EQ(kind, 2u);
    EXPECT_EQ(time_source_convert(10000000ull * 5, mult, shift, kind), 5000u);
    time_source_ratio(1000, 1000, &mult, &shift, &kind);
    EXPECT_EQ(kind, 0u);
    time_source_ratio(1000000, 1000000000, &mult, &shift, &kind);
    EXPECT_EQ(time_source_convert(1234567890123ull, mult, shift, kind), 1234567890u);
}

} // namespace
