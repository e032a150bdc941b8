// Calendar time: seconds to broken-down time and back, and the date texts and their readers.
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-time.h"
#include "sdk/win_lib/ozv2/ozv-tm.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The tests set the gmt offset directly; before the time service starts it reads 0.
struct OffsetGuard
{
    explicit OffsetGuard(int32_t seconds) { previous = ozv_time_ctrl(OZV_TIME_SET_GMT_OFFSET, seconds); }
    ~OffsetGuard() { ozv_time_ctrl(OZV_TIME_SET_GMT_OFFSET, previous); }
    int32_t previous;
};

TEST(Calendar, BreaksDownSeconds)
{
    ozv_tm tm;
    ozv_gmtime(&tm, 0);
    EXPECT_EQ(tm.year, 70);
    EXPECT_EQ(tm.mon, 0);
    EXPECT_EQ(tm.mday, 1);
    EXPECT_EQ(tm.wday, 4);
    EXPECT_EQ(tm.yday, 0);
    EXPECT_EQ(tm.hour + tm.min + tm.sec, 0);
    ozv_gmtime(&tm, 951782400u);
    EXPECT_EQ(tm.year, 100);
    EXPECT_EQ(tm.mon, 1);
    EXPECT_EQ(tm.mday, 29);
    EXPECT_EQ(tm.yday, 59);
}

TEST(Calendar, RoundTripsEveryDayUpToFebruary2100)
{
    ozv_tm tm{};
    tm.year = 101;
    tm.mon = 8;
    tm.mday = 9;
    tm.hour = 1;
    tm.min = 46;
    tm.sec = 40;
    EXPECT_EQ(ozv_timegm(&tm), 1000000000u);
    const uint32_t last = 4107542399u; // 2100-02-28 23:59:59
    for (uint64_t s = 0; s <= last; s += 86400u - 1u)
    {
        ozv_gmtime(&tm, static_cast<uint32_t>(s));
        ASSERT_EQ(ozv_timegm(&tm), s);
    }
}

TEST(Calendar, LocalTimeAppliesTheGmtOffset)
{
    OffsetGuard guard(9 * 3600);
    ozv_tm tm;
    EXPECT_EQ(ozv_localtime(&tm, 1000000000u), 9 * 3600);
    EXPECT_EQ(tm.hour, 10);
    EXPECT_EQ(tm.gmtoff, 9 * 3600);
    EXPECT_EQ(ozv_mktime(&tm), 1000000000u);
}

TEST(DateText, IsoForms)
{
    char text[32];
    {
        OffsetGuard guard(9 * 3600);
        EXPECT_EQ(ozv_format_iso8601(text, sizeof text, 1000000000u, 0), 1);
        EXPECT_STREQ(text, "2001-09-09 10:46:40+9");
    }
    {
        OffsetGuard guard(5 * 3600 + 30 * 60);
        ozv_format_iso8601(text, sizeof text, 1000000000u, 0);
        EXPECT_EQ(std::string(text).substr(19), "+05:30");
    }
    {
        OffsetGuard guard(-(3 * 3600 + 30 * 60));
        ozv_format_iso8601(text, sizeof text, 1000000000u, 0);
        EXPECT_EQ(std::string(text).substr(19), "-03:30");
    }
    ozv_format_iso8601(text, sizeof text, 1000000000u, 1);
    EXPECT_STREQ(text, "2001-09-09 01:46:40+0");
    EXPECT_EQ(ozv_format_iso8601(text, 10, 1000000000u, 1), 0);
}

TEST(DateText, HttpFormAndStamp)
{
    char text[32];
    EXPECT_EQ(ozv_format_rfc1123(text, sizeof text, 784111777u), 29);
    EXPECT_STREQ(text, "Sun, 06 Nov 1994 08:49:37 GMT");
    OffsetGuard guard(0);
    EXPECT_EQ(ozv_format_timestamp(text, 15, 784111777u), 1);
    EXPECT_STREQ(text, "19941106084937");
    EXPECT_EQ(ozv_format_timestamp(text, 14, 784111777u), 0);
}

TEST(DateText, Readers)
{
    ozv_tm tm{};
    EXPECT_EQ(ozv_parse_rfc1123(&tm, "sun, 06 nov 1994 08:49:37 GMT"), 1);
    EXPECT_EQ(ozv_timegm(&tm), 784111777u);
    EXPECT_EQ(ozv_parse_rfc1123(&tm, "Sun, 06 Nov 1994 08:49:37 gmt"), 0);
    EXPECT_EQ(ozv_parse_asctime(&tm, "Sun Nov  6 08:49:37 1994"), 1);
    EXPECT_EQ(ozv_timegm(&tm), 784111777u);
    EXPECT_EQ(ozv_parse_rfc850(&tm, "Sunday, 06-Nov-94 08:49:37 GMT"), 1);
    EXPECT_EQ(tm.year, 94);
    int32_t offset = 0;
    EXPECT_EQ(ozv_parse_iso8601(&tm, "2001/09/09 01:46:40-05:00", &offset), 1);
    EXPECT_EQ(offset, -18000);
    EXPECT_EQ(ozv_timegm(&tm), 1000000000u);
    EXPECT_EQ(ozv_parse_iso8601(&tm, "2001-09/09 01:46:40", &offset), 0);
    EXPECT_EQ(ozv_parse_iso8601(&tm, "2001-13-09 01:46:40", &offset), 0);
    EXPECT_EQ(ozv_parse_asctime(&tm, "Sun Nov  6 08:49:37 1994 trailing"), 1);
    EXPECT_EQ(ozv_parse_asctime(&tm, "Sun Nov  6 08:49:37 1994x"), 0);
    for (ozv_date_reader reader : ozv_date_readers)
        EXPECT_EQ(reader(&tm, ""), 0);
}

TEST(DateText, Conversions)
{
    OffsetGuard guard(3600);
    char text[64];
    ozv_snprintf(text, sizeof text, "%{gmttime}|%{localtime}", 1000000000, 1000000000);
    EXPECT_STREQ(text, "2001-09-09 01:46:40+0|2001-09-09 02:46:40+1");
    ozv_snprintf(text, sizeof text, "%{rfc1123}|%{timestamp}", 784111777, 784111777);
    EXPECT_STREQ(text, "Sun, 06 Nov 1994 08:49:37 GMT|19941106094937");
    ozv_snprintf(text, sizeof text, "[%-24{gmttime}]", 0);
    EXPECT_STREQ(text, "[1970-01-01 00:00:00+0   ]");
}

} // namespace
