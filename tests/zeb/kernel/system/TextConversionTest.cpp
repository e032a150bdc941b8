#include "zeb/kernel/system/TextConversion.h"

#include "zeb/kernel/ErrorCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
constexpr std::int32_t Code(zeb::ErrorCode e)
{
    return static_cast<std::int32_t>(e);
}

TEST(WideToUtf8, ConvertsAndTerminatesWhenThereIsRoom)
{
    const char16_t text[] = u"Gr\u00FC\u00DFe \U0001F600";
    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    const std::int32_t n = zeb::WideToUtf8(text, 8, buffer, sizeof buffer);
    EXPECT_EQ(n, 12);
    EXPECT_STREQ(buffer, "Gr\xC3\xBC\xC3\x9F"
                         "e \xF0\x9F\x98\x80");
    EXPECT_EQ(zeb::WideToUtf8(text, 8, nullptr, 0), 12);  // measuring
    EXPECT_EQ(zeb::WideToUtf8(text, -1, nullptr, 0), 13); // counted with the terminator
}

TEST(WideToUtf8, TooSmallABufferIsReportedAndLeftEmpty)
{
    const char16_t text[] = u"\u00E9\u00E8"; // two characters, four bytes
    char buffer[2] = {'x', 'x'};
    EXPECT_EQ(zeb::WideToUtf8(text, 2, buffer, 2), Code(zeb::kTextInsufficientBuffer));
    EXPECT_EQ(buffer[0], 0);

    // Two ASCII characters fit exactly: no room for a terminator, none written.
    char exact[2] = {'x', 'x'};
    EXPECT_EQ(zeb::WideToUtf8(u"ab", 2, exact, 2), 2);
    EXPECT_EQ(std::string(exact, 2), "ab");
}

TEST(WideToUtf8, EmptyInvalidAndLoneSurrogates)
{
    char buffer[8] = {'x'};
    EXPECT_EQ(zeb::WideToUtf8(u"", 0, buffer, 8), 0);
    EXPECT_EQ(buffer[0], 0);
    buffer[0] = 'x';
    EXPECT_EQ(zeb::WideToUtf8(nullptr, 3, buffer, 8), Code(zeb::kTextInvalidParameter));
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(zeb::WideToUtf8(u"a", 1, nullptr, 8), Code(zeb::kTextInvalidParameter));
    const char16_t lone[] = {0xD800, u'a'};
    EXPECT_EQ(zeb::WideToUtf8(lone, 2, buffer, 8), 4);
    EXPECT_STREQ(buffer, "\xEF\xBF\xBD"
                         "a");
}

TEST(Utf8ToWide, ConvertsAndTerminates)
{
    const char text[] = "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80";
    char16_t buffer[16];
    const std::int32_t n = zeb::Utf8ToWide(text, static_cast<std::int32_t>(std::strlen(text)), buffer, 16);
    EXPECT_EQ(n, 6);
    EXPECT_EQ(std::u16string(buffer), u"\u00E9t\u00E9 \U0001F600");
    EXPECT_EQ(zeb::Utf8ToWide(text, -1, nullptr, 0), 7);
}

TEST(Utf8ToWide, TextEndingInZeroGetsNoSecondTerminator)
{
    char16_t buffer[8];
    for (char16_t& c : buffer)
    {
        c = u'x';
    }
    EXPECT_EQ(zeb::Utf8ToWide("ab", -1, buffer, 8), 3);
    EXPECT_EQ(buffer[2], 0);
    EXPECT_EQ(buffer[3], u'x');
}

TEST(Utf8ToWide, MalformedInputBecomesReplacementCharacters)
{
    char16_t buffer[16];
    const char bad[] = "a\xFF"
                       "b\xE2\x82"
                       "c\xED\xA0\x80";
    const std::int32_t n = zeb::Utf8ToWide(bad, static_cast<std::int32_t>(std::strlen(bad)), buffer, 16);
    ASSERT_GT(n, 0);
    const std::u16string out(buffer, static_cast<std::size_t>(n));
    EXPECT_EQ(out.substr(0, 5), u"a\uFFFDb\uFFFDc");
    EXPECT_EQ(out.find_first_not_of(u"\uFFFD", 5), std::u16string::npos);
}

TEST(Utf8ToWide, FailuresLeaveAnEmptyText)
{
    char16_t buffer[2] = {u'x', u'x'};
    EXPECT_EQ(zeb::Utf8ToWide("abc", 3, buffer, 2), Code(zeb::kTextInsufficientBuffer));
    EXPECT_EQ(buffer[0], 0);
    buffer[0] = u'x';
    EXPECT_EQ(zeb::Utf8ToWide("abc", -5, buffer, 2), Code(zeb::kTextInvalidParameter));
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(zeb::Utf8ToWide("", 0, buffer, 2), 0);
}
} // namespace
