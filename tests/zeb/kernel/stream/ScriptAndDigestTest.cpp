#include "zeb/kernel/stream/Md5Digest.h"
#include "zeb/kernel/stream/StringIdScript.h"
#include "zeb/kernel/string/EmptyText.h"
#include "zeb/kernel/string/StringId.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST(StringIdScript, IsEqualComparesTheLow48Bits)
{
    const std::uint64_t id = zeb::HashString64("player");
    EXPECT_TRUE(zeb::script::StringIdIsEqual(static_cast<std::int64_t>(id), id));
    EXPECT_TRUE(zeb::script::StringIdIsEqual(static_cast<std::int64_t>(id | 0xABCD000000000000ULL), id));
    EXPECT_FALSE(zeb::script::StringIdIsEqual(static_cast<std::int64_t>(id ^ (1ULL << 40)), id));
    EXPECT_TRUE(zeb::script::StringIdIsEqual(static_cast<double>(id), "player", 6));
    EXPECT_FALSE(zeb::script::StringIdIsEqual(static_cast<double>(id), "players", 7));
}

TEST(StringIdScript, IsEqual32IgnoresBitsAbove31)
{
    const std::uint64_t id = zeb::HashString64("ball");
    EXPECT_TRUE(
        zeb::script::StringIdIsEqual32(static_cast<std::int64_t>((id & 0xffffffffu) | (7ULL << 32)), id));
    EXPECT_TRUE(zeb::script::StringIdIsEqual32(static_cast<double>(id & 0xffffffffu), "ball", 4));
    EXPECT_FALSE(zeb::script::StringIdIsEqual32(static_cast<std::int64_t>(id + 1), id));
}

TEST(StringIdScript, OutOfRangeNumbersConvertToZero)
{
    EXPECT_EQ(zeb::script::NumberToInt64(std::nan("")), 0);
    EXPECT_EQ(zeb::script::NumberToInt64(1e30), 0);
    EXPECT_EQ(zeb::script::NumberToInt64(-std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(zeb::script::NumberToInt64(12345.9), 12345);
}

TEST(Md5Digest, PrintsLowercaseHexInByteOrder)
{
    zeb::Md5Digest digest;
    for (int i = 0; i < 16; ++i)
    {
        digest.bytes[i] = static_cast<std::uint8_t>(i);
    }
    EXPECT_EQ(digest.ToString(), "000102030405060708090a0b0c0d0e0f");
    digest.bytes.fill(0xAB);
    EXPECT_EQ(digest.ToString(), "abababababababababababababababab");
}

TEST(EmptyText, IsOneSharedZeroByte)
{
    EXPECT_EQ(zeb::GetEmptyText(), zeb::GetEmptyText());
    EXPECT_EQ(*zeb::GetEmptyText(), '\0');
}
} // namespace
