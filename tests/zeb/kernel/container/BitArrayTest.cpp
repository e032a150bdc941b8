#include "zeb/kernel/container/BitArray.h"

#include <gtest/gtest.h>

namespace
{
TEST(BitArray, ShortArraysStayInline)
{
    zeb::BitArray bits(64);
    EXPECT_TRUE(bits.IsInline());
    bits.Set(0);
    bits.Set(63);
    EXPECT_TRUE(bits.Test(63));
    EXPECT_EQ(bits.Count(), 2u);
}

TEST(BitArray, ResizeMovesBetweenInlineAndHeapKeepingBits)
{
    zeb::BitArray bits(64);
    bits.Set(1);
    bits.Set(40);
    bits.Set(63);
    bits.Resize(65);
    EXPECT_FALSE(bits.IsInline());
    EXPECT_TRUE(bits.Test(1) && bits.Test(40) && bits.Test(63));
    EXPECT_FALSE(bits.Test(64));

    zeb::BitArray big(100);
    big.SetAll(true);
    big.Resize(40);
    EXPECT_TRUE(big.IsInline());
    EXPECT_EQ(big.Count(), 40u);
    EXPECT_EQ(big.Words()[1], 0xFFu); // bits 32..39 only
    big.Resize(100);
    EXPECT_EQ(big.Count(), 40u); // regrown bits come back zero
}

TEST(BitArray, BitsOutsideTheLengthAreIgnored)
{
    zeb::BitArray bits(10);
    bits.Set(10);
    bits.Set(1000);
    EXPECT_FALSE(bits.Test(10));
    EXPECT_EQ(bits.Count(), 0u);
    bits.SetAll(true);
    EXPECT_EQ(bits.Count(), 10u);
    EXPECT_EQ(bits.Words()[0], 0x3FFu);
}

TEST(BitArray, OrAndMerge)
{
    zeb::BitArray a(40);
    zeb::BitArray b(100);
    b.Set(3);
    b.Set(35);
    b.Set(90);
    a.Set(5);
    a.Or(b);
    EXPECT_EQ(a.Count(), 3u); // 3, 5, 35; 90 is beyond a's length
    a.Merge(b);
    EXPECT_EQ(a.Length(), 100u);
    EXPECT_TRUE(a.Test(90));

    zeb::BitArray c(130);
    c.SetAll(true);
    zeb::BitArray d(64);
    d.Set(2);
    c.And(d);
    // Words beyond the shorter array keep their bits.
    EXPECT_TRUE(c.Test(2));
    EXPECT_FALSE(c.Test(3));
    EXPECT_TRUE(c.Test(64));
    EXPECT_EQ(c.Count(), 1u + (130u - 64u));
}

TEST(BitArray, FindNthSet)
{
    zeb::BitArray bits(200);
    EXPECT_EQ(bits.FindNthSet(0), 200u);
    const std::uint32_t set[] = {0, 31, 32, 63, 150, 199};
    for (std::uint32_t i : set)
    {
        bits.Set(i);
    }
    for (std::uint32_t n = 0; n < 6; ++n)
    {
        EXPECT_EQ(bits.FindNthSet(n), set[n]);
    }
    EXPECT_EQ(bits.FindNthSet(6), 200u);
}

TEST(BitArray, CopiesAreIndependent)
{
    zeb::BitArray a(128);
    a.Set(100);
    zeb::BitArray b(a);
    zeb::BitArray c(3);
    c = a;
    a.Reset(100);
    EXPECT_TRUE(b.Test(100));
    EXPECT_TRUE(c.Test(100));
    EXPECT_EQ(c.Length(), 128u);
}
} // namespace
