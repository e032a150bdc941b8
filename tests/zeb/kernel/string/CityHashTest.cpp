#include "zeb/kernel/string/CityHash.h"
#include "zeb/kernel/string/StringId.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr std::uint64_t k2 = 0x9ae16a3b2f90404fULL;

// The generation-1.0 test data: byte i of a 1 MiB block from two mixed 64-bit sequences.
std::vector<char> ReferenceData()
{
    constexpr std::uint64_t k0 = 0xc3a5c85c97cb3127ULL;
    std::vector<char> data(1 << 20);
    std::uint64_t a = 9;
    std::uint64_t b = 777;
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        a = (a ^ (a >> 41)) * k0 + b;
        b = (b ^ (b >> 41)) * k0 + i;
        data[i] = static_cast<char>(static_cast<std::uint8_t>(b >> 37));
    }
    return data;
}

TEST(CityHash, PublishedValuesOfTheEmptyInput)
{
    EXPECT_EQ(zeb::CityHash64("", 0), k2);
    EXPECT_EQ(zeb::CityHash64WithSeed("", 0, 1234567), 0x75106db890237a4aULL);
    EXPECT_EQ(zeb::CityHash64WithSeeds("", 0, 1234567, 0xc3a5c85c97cb3127ULL), 0x3feac5f636039766ULL);
}

TEST(CityHash, PublishedValuesOfOneByte)
{
    // Row 1 of the published generation-1.0 table (one byte at offset 1). The later generation
    // mixes short inputs with k0 instead of k3 and gives other values here.
    const std::vector<char> data = ReferenceData();
    EXPECT_EQ(zeb::CityHash64(data.data() + 1, 1), 0x75e9dee28ded761dULL);
    EXPECT_EQ(zeb::CityHash64WithSeed(data.data() + 1, 1, 1234567), 0x931992c1b14334c5ULL);
}

// Values of this implementation for every length branch (length i at offset i * i of the
// reference data). Stored identifiers depend on them: a change here is a format change.
TEST(CityHash, ValuesArePinnedForEveryLengthBranch)
{
    const std::vector<char> data = ReferenceData();
    const std::pair<std::size_t, std::uint64_t> pinned[] = {
        {12, 0x8f42b1fbb2fc0302ULL},  {16, 0x2994f9245194a7e2ULL},  {24, 0xc0a86ed83908560bULL},
        {32, 0x81247c01ab6a9cc1ULL},  {40, 0x05cc268bac4bd55fULL},  {64, 0x16468c55a1b3f2b4ULL},
        {65, 0x8015f298161f861eULL},  {128, 0xf174161497c5fa97ULL}, {200, 0xbfb40261b25b0146ULL},
        {299, 0x046a6813d99a7786ULL},
    };
    for (auto [len, value] : pinned)
    {
        EXPECT_EQ(zeb::CityHash64(data.data() + len * len, len), value) << len;
    }
}

TEST(CityHash, SeededFormIsTheMixOfTheUnseededHash)
{
    const std::vector<char> data = ReferenceData();
    for (std::size_t len : {1u, 3u, 4u, 8u, 9u, 16u, 17u, 32u, 33u, 64u, 65u, 128u, 129u, 1000u})
    {
        const std::uint64_t seed = 0x610003 + len;
        EXPECT_EQ(zeb::CityHash64WithSeed(data.data(), len, seed),
                  zeb::CityHash128to64(zeb::CityHash64(data.data(), len) - k2, seed))
            << len;
    }
}

TEST(CityHash, EveryLengthBranchDependsOnEveryByteAndIsAlignmentFree)
{
    const std::vector<char> data = ReferenceData();
    // Lengths cover each branch and the edges between them, up to several 64-byte chunks.
    for (std::size_t len = 1; len <= 300; ++len)
    {
        const std::uint64_t h = zeb::CityHash64(data.data(), len);
        // Same bytes at every offset modulo 8 give the same value.
        for (std::size_t offset = 1; offset < 8; ++offset)
        {
            std::vector<char> shifted(len + offset);
            std::memcpy(shifted.data() + offset, data.data(), len);
            ASSERT_EQ(zeb::CityHash64(shifted.data() + offset, len), h) << len << " at " << offset;
        }
        for (std::size_t i = 0; i < len; ++i)
        {
            std::vector<char> flipped(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(len));
            flipped[i] ^= 1;
            ASSERT_NE(zeb::CityHash64(flipped.data(), len), h) << len << " byte " << i;
        }
    }
}

TEST(CityHash, NoCollisionsAcrossManyShortInputs)
{
    const std::vector<char> data = ReferenceData();
    std::map<std::uint64_t, std::string> seen;
    for (std::size_t len = 1; len <= 200; ++len)
    {
        for (std::size_t at = 0; at < 50; ++at)
        {
            const std::string input(data.data() + at * 997, len);
            auto [it, fresh] = seen.emplace(zeb::CityHash64(input.data(), len), input);
            EXPECT_TRUE(fresh || it->second == input) << len << " at " << at;
        }
    }
}
} // namespace
