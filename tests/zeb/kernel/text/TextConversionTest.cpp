#include "zeb/kernel/text/TextConversion.h"

#include "zeb/kernel/ErrorCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::int32_t Code(zeb::ErrorCode e)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(e));
}

std::u16string ToWide(const std::string& utf8)
{
    const auto n = zeb::Utf8ToWide(utf8.data(), static_cast<std::int32_t>(utf8.size()), nullptr, 0);
    EXPECT_GE(n, 0);
    std::u16string out(static_cast<std::size_t>(n) + 1, u'\0');
    EXPECT_EQ(zeb::Utf8ToWide(utf8.data(), static_cast<std::int32_t>(utf8.size()), out.data(), n + 1), n);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string ToUtf8(const std::u16string& wide)
{
    const auto n = zeb::WideToUtf8(wide.data(), static_cast<std::int32_t>(wide.size()), nullptr, 0);
    EXPECT_GE(n, 0);
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    EXPECT_EQ(zeb::WideToUtf8(wide.data(), static_cast<std::int32_t>(wide.size()), out.data(), n + 1), n);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

TEST(TextConversion, RoundTripsEveryPlane)
{
    const std::string utf8 = "A\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF";
    const std::u16string wide = u"A\u007F\u0080\u07FF\u0800\uFFFD\U00010000\U0010FFFF";
    EXPECT_EQ(ToWide(utf8), wide);
    EXPECT_EQ(ToUtf8(wide), utf8);
}

TEST(TextConversion, IllFormedInputBecomesReplacementCharacters)
{
    struct
    {
        std::string utf8;
        std::u16string wide;
    } cases[] = {
        {"a\x80z", u"a\uFFFDz"},           // stray continuation byte
        {"a\xC0\xAFz", u"a\uFFFD\uFFFDz"}, // overlong form
        {"a\xE0\x80\x80z", u"a\uFFFD\uFFFD\uFFFDz"},
        {"a\xED\xA0\x80z", u"a\uFFFD\uFFFD\uFFFDz"},           // encoded surrogate
        {"a\xF4\x90\x80\x80z", u"a\uFFFD\uFFFD\uFFFD\uFFFDz"}, // above U+10FFFF
        {"a\xE2\x82z", u"a\uFFFDz"},                           // truncated sequence: one replacement
        {"a\xF0\x9F\x98", u"a\uFFFD"},                         // truncated at the end of the input
        {"\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToWide(c.utf8), c.wide) << c.utf8;

    EXPECT_EQ(ToUtf8(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a\xEF\xBF\xBD"
                                                                      "b");
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

TEST(TextConversion, ResultCodes)
{
    char narrow[8];
    char16_t wide[8];

    // A two-character text into two bytes: insufficient buffer, and the buffer starts with 0.
    std::memset(narrow, 'x', sizeof narrow);
    EXPECT_EQ(zeb::WideToUtf8(u"\u00E9\u00E9", 2, narrow, 2), Code(zeb::kTextInsufficientBuffer));
    EXPECT_EQ(narrow[0], '\0');

    std::fill(std::begin(wide), std::end(wide), u'x');
    EXPECT_EQ(zeb::Utf8ToWide("abc", 3, wide, 2), Code(zeb::kTextInsufficientBuffer));
    EXPECT_EQ(wide[0], u'\0');

    EXPECT_EQ(zeb::Utf8ToWide("abc", -1, wide, 8), Code(zeb::kTextNegativeCount));
    EXPECT_EQ(zeb::Utf8ToWide(nullptr, 3, wide, 8), Code(zeb::kTextInvalidParameter));
    EXPECT_EQ(zeb::Utf8ToWide("abc", 3, nullptr, 8), Code(zeb::kTextInvalidParameter));
    EXPECT_EQ(zeb::Utf8ToWide("abc", 3, wide, -2), Code(zeb::kTextInvalidParameter));
    EXPECT_EQ(zeb::WideToUtf8(nullptr, 3, narrow, 8), Code(zeb::kTextInvalidParameter));
    EXPECT_EQ(zeb::WideToUtf8(u"abc", -1, narrow, 8), Code(zeb::kTextInvalidParameter));
    EXPECT_EQ(zeb::WideToUtf8(u"abc", 3, nullptr, 8), Code(zeb::kTextInvalidParameter));

    // Length 0: an empty, terminated text.
    std::memset(narrow, 'x', sizeof narrow);
    EXPECT_EQ(zeb::WideToUtf8(u"abc", 0, narrow, 8), 0);
    EXPECT_EQ(narrow[0], '\0');
    wide[0] = u'x';
    EXPECT_EQ(zeb::Utf8ToWide("abc", 0, wide, 8), 0);
    EXPECT_EQ(wide[0], u'\0');
    EXPECT_EQ(zeb::Utf8ToWide("abc", 0, nullptr, 0), 0);
}

TEST(TextConversion, Termination)
{
    char16_t wide[8];
    std::fill(std::begin(wide), std::end(wide), u'x');
    EXPECT_EQ(zeb::Utf8ToWide("ab", 2, wide, 8), 2);
    EXPECT_EQ(wide[2], u'\0');

    // Exactly filling the buffer leaves no room for a terminator.
    std::fill(std::begin(wide), std::end(wide), u'x');
    EXPECT_EQ(zeb::Utf8ToWide("ab", 2, wide, 2), 2);
    EXPECT_EQ(wide[2], u'x');

    // Counted with its terminator: no second one.
    std::fill(std::begin(wide), std::end(wide), u'x');
    EXPECT_EQ(zeb::Utf8ToWide("ab", 3, wide, 8), 3);
    EXPECT_EQ(wide[2], u'\0');
    EXPECT_EQ(wide[3], u'x');

    char narrow[8];
    std::memset(narrow, 'x', sizeof narrow);
    EXPECT_EQ(zeb::WideToUtf8(u"\u00E9", 1, narrow, 8), 2);
    EXPECT_EQ(std::string(narrow), "\xC3\xA9");
}
} // namespace

TEST(TextConversion, ACountedBufferEndingInsideASequenceIsNeverReadPastItsEnd)
{
    // Exactly sized heap blocks with nothing after them, so the sanitizer build sees any read past.
    const std::vector<char> utf8{'a', '\xF0', '\x9F', '\x98'};
    const auto bytes = std::make_unique<char[]>(utf8.size());
    std::memcpy(bytes.get(), utf8.data(), utf8.size());
    char16_t wide[8] = {};
    EXPECT_EQ(zeb::Utf8ToWide(bytes.get(), 4, wide, 8), 2);
    EXPECT_EQ(std::u16string(wide), u"a\uFFFD");

    const auto units = std::make_unique<char16_t[]>(2);
    units[0] = u'b';
    units[1] = char16_t(0xD83D); // a high surrogate whose partner lies past the end
    char narrow[8] = {};
    EXPECT_EQ(zeb::WideToUtf8(units.get(), 2, narrow, 8), 4);
    EXPECT_STREQ(narrow, "b\xEF\xBF\xBD");
}
