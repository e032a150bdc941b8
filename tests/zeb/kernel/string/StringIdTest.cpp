#include "zeb/kernel/string/StringId.h"
#include "zeb/kernel/string/CityHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
TEST(StringId, KnownIdentifiers)
{
    EXPECT_EQ(zeb::HashString64(""), 0xB8A0BF169F98ULL);
    EXPECT_EQ(zeb::HashString64(""), zeb::kEmptyStringId);
    EXPECT_EQ(zeb::HashString64(nullptr), zeb::kEmptyStringId);
    EXPECT_EQ(zeb::HashString64("abc"), 0x8A6B82CBECE8ULL);
    // abc is hashed as four bytes with the seed 'a' << 16 | 3.
    EXPECT_EQ(zeb::HashString64("abc"), zeb::CityHash64WithSeed("abc", 4, 0x610003) & zeb::kStringIdMask);
}

TEST(StringId, CountedTextHashesLikeTheStandaloneText)
{
    const char text[] = "abcdef";
    EXPECT_EQ(zeb::HashString64(text, 3), zeb::HashString64("abc"));
    EXPECT_EQ(zeb::HashString64(text, 6), zeb::HashString64(text));
    EXPECT_EQ(zeb::HashString64(text, 0), zeb::kEmptyStringId);

    // Long counted texts go through a heap copy; the result must not change.
    std::string longText(1000, 'x');
    longText += "tail";
    const std::string prefix = longText.substr(0, 700);
    EXPECT_EQ(zeb::HashString64(longText.data(), 700), zeb::HashString64(prefix.c_str()));
}

TEST(StringId, CountedTextIsNotReadPastItsLength)
{
    // A counted text at the very end of its buffer: no zero follows it.
    std::unique_ptr<char[]> exact(new char[5]);
    std::memcpy(exact.get(), "names", 5);
    EXPECT_EQ(zeb::HashString64(exact.get(), 5), zeb::HashString64("names"));
}

TEST(StringId, FirstByteIsSignExtendedIntoTheSeed)
{
    const char text[] = "\xE9t\xE9";
    const std::uint64_t expected =
        zeb::CityHash64WithSeed(text, 4, 0xFFFFFFFFFFE90000ULL + 3) & zeb::kStringIdMask;
    EXPECT_EQ(zeb::HashString64(text), expected);
    EXPECT_NE(zeb::HashString64(text), zeb::CityHash64WithSeed(text, 4, 0xE90003) & zeb::kStringIdMask);
}

TEST(StringId, UpperSixteenBitsAreAlwaysClear)
{
    std::string text;
    for (int i = 0; i < 400; ++i)
    {
        text.push_back(static_cast<char>('A' + i % 50));
        EXPECT_EQ(zeb::HashString64(text.c_str()) >> 48, 0u) << i;
    }
}

TEST(StringId, ComparesOnLow48Bits)
{
    const zeb::StringId a(0x0000123456789ABCULL);
    const zeb::StringId b(0xFFFF123456789ABCULL);
    const zeb::StringId c(0x0000123456789ABDULL);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(zeb::StringId::FromText("name"), zeb::StringId::FromText("name!", 4));
}
} // namespace
