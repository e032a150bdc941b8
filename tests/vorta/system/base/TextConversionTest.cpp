#include "vorta/system/base/TextConversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using vorta::base::kZeroTerminated;
using vorta::base::Utf16ToUtf8;
using vorta::base::Utf8ToUtf16;
namespace result = vorta::result;

TEST(TextConversion, RoundTripsEveryEncodedLength)
{
    // 1-, 2-, 3- and 4-byte characters: A, e-acute, the euro sign, U+1F600.
    const char* utf8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const char16_t utf16[] = {u'A', 0x00E9, 0x20AC, 0xD83D, 0xDE00, 0};

    char16_t wide[16];
    std::uint32_t size = 99;
    ASSERT_EQ(Utf8ToUtf16(&size, wide, 16, utf8, kZeroTerminated), result::kOk);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(std::u16string(wide), std::u16string(utf16));

    char narrow[16];
    ASSERT_EQ(Utf16ToUtf8(&size, narrow, 16, utf16, kZeroTerminated), result::kOk);
    EXPECT_EQ(size, 11u);
    EXPECT_STREQ(narrow, utf8);

    // Lengths count characters: the pair and the 4-byte form are one each.
    ASSERT_EQ(Utf16ToUtf8(&size, narrow, 16, utf16, 4), result::kOk);
    EXPECT_EQ(size, 11u);
    ASSERT_EQ(Utf16ToUtf8(&size, narrow, 16, utf16, 2), result::kOk);
    EXPECT_STREQ(narrow, "A\xC3\xA9");
    ASSERT_EQ(Utf8ToUtf16(&size, wide, 16, utf8, 3), result::kOk);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::u16string(wide), std::u16string(utf16, 3));
}

TEST(TextConversion, MeasuringGivesTheSizeWithTheTerminator)
{
    const char16_t utf16[] = {u'A', 0x20AC, 0xD83D, 0xDE00, 0};
    std::uint32_t size = 0;
    EXPECT_EQ(Utf16ToUtf8(&size, nullptr, 0, utf16, kZeroTerminated), result::kOk);
    EXPECT_EQ(size, 1u + 3u + 4u + 1u);
    EXPECT_EQ(Utf8ToUtf16(&size, nullptr, 0, "A\xE2\x82\xAC\xF0\x9F\x98\x80", kZeroTerminated), result::kOk);
    EXPECT_EQ(size, 1u + 1u + 2u + 1u);
    EXPECT_EQ(Utf8ToUtf16(&size, nullptr, 0, "", kZeroTerminated), result::kOk);
    EXPECT_EQ(size, 1u);
    // A malformed text cannot be measured.
    EXPECT_EQ(Utf8ToUtf16(&size, nullptr, 0, "\xC0\x80", kZeroTerminated), result::kInvalidCharacterSequence);
}

TEST(TextConversion, NullAndEmptyArguments)
{
    char narrow[8] = "junk";
    std::uint32_t size = 99;
    EXPECT_EQ(Utf16ToUtf8(&size, narrow, 8, nullptr, kZeroTerminated), result::kNullArgument);
    EXPECT_STREQ(narrow, "");
    EXPECT_EQ(size, 0u);
    // A null output is only a measurement when everything else asks for one.
    EXPECT_EQ(Utf16ToUtf8(nullptr, nullptr, 0, u"a", kZeroTerminated), result::kNullArgument);
    EXPECT_EQ(Utf16ToUtf8(&size, nullptr, 8, u"a", kZeroTerminated), result::kNullArgument);
    EXPECT_EQ(Utf8ToUtf16(&size, nullptr, 0, nullptr, kZeroTerminated), result::kNullArgument);
    // An output without room for even the terminator.
    EXPECT_EQ(Utf16ToUtf8(&size, narrow, 0, u"a", kZeroTerminated), result::kBufferTooSmall);
    // The size pointer is optional.
    EXPECT_EQ(Utf16ToUtf8(nullptr, narrow, 8, u"ab", kZeroTerminated), result::kOk);
    EXPECT_STREQ(narrow, "ab");
}

TEST(TextConversion, RunningOutOfSpace)
{
    const char16_t* ten = u"0123456789";
    char narrow[4];
    std::uint32_t size = 0;
    // Zero-terminated input is cut quietly.
    EXPECT_EQ(Utf16ToUtf8(&size, narrow, 4, ten, kZeroTerminated), result::kOk);
    EXPECT_STREQ(narrow, "012");
    EXPECT_EQ(size, 4u);
    // Input with a length must fit whole.
    EXPECT_EQ(Utf16ToUtf8(&size, narrow, 4, ten, 10), result::kBufferTooSmall);
    EXPECT_STREQ(narrow, "");
    EXPECT_EQ(size, 0u);
    // A multi-byte character is never split: the euro sign needs 3 bytes, only 2 are left.
    const char16_t euro[] = {u'a', 0x20AC, 0};
    EXPECT_EQ(Utf16ToUtf8(&size, narrow, 4, euro, kZeroTerminated), result::kOk);
    EXPECT_STREQ(narrow, "a");
    // Nor is a surrogate pair.
    char16_t wide[3];
    EXPECT_EQ(Utf8ToUtf16(&size, wide, 3, "a\xF0\x9F\x98\x80", kZeroTerminated), result::kOk);
    EXPECT_EQ(std::u16string(wide), u"a");
    EXPECT_EQ(Utf8ToUtf16(&size, wide, 3, "a\xF0\x9F\x98\x80", 2), result::kBufferTooSmall);
    EXPECT_EQ(wide[0], 0);
}

TEST(TextConversion, MalformedUtf16)
{
    const char16_t loneLow[] = {u'a', 0xDC00, u'b', 0};
    const char16_t loneHighAtEnd[] = {u'a', 0xD800, 0};
    const char16_t highThenLetter[] = {0xD800, u'b', 0};
    const char16_t twoHighs[] = {0xD800, 0xD800, 0xDC00, 0};
    for (const char16_t* text : {loneLow, loneHighAtEnd, highThenLetter, twoHighs})
    {
        char narrow[16] = "junk";
        std::uint32_t size = 99;
        EXPECT_EQ(Utf16ToUtf8(&size, narrow, 16, text, kZeroTerminated), result::kInvalidCharacterSequence);
        EXPECT_STREQ(narrow, "");
        EXPECT_EQ(size, 0u);
    }
}

TEST(TextConversion, MalformedUtf8)
{
    const char* cases[] = {
        "\xC0\x80",         // overlong two-byte zero
        "\xC1\xBF",         // overlong two-byte form
        "\xE0\x80\xAF",     // overlong three-byte form
        "\xF0\x8F\xBF\xBF", // overlong four-byte form
        "\xED\xA0\x80",     // encoded surrogate
        "\xF4\x90\x80\x80", // above U+10FFFF
        "\xF8\x88\x80\x80\x80",
        "\x80",      // stray continuation byte
        "a\xC3",     // truncated at the terminator
        "\xE2\x82z", // missing continuation byte
    };
    for (const char* text : cases)
    {
        char16_t wide[16] = {u'x', 0};
        std::uint32_t size = 99;
        EXPECT_EQ(Utf8ToUtf16(&size, wide, 16, text, kZeroTerminated), result::kInvalidCharacterSequence)
            << static_cast<int>(static_cast<unsigned char>(text[0]));
        EXPECT_EQ(wide[0], 0);
        EXPECT_EQ(size, 0u);
    }
}

TEST(TextConversion, ALengthPastTheTerminatorStopsAtIt)
{
    char narrow[8];
    std::uint32_t size = 0;
    EXPECT_EQ(Utf16ToUtf8(&size, narrow, 8, u"ab", 50), result::kOk);
    EXPECT_STREQ(narrow, "ab");
    EXPECT_EQ(size, 3u);
}
