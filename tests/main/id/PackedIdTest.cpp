#include "main/id/PackedId.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace
{
struct PackCase
{
    std::uint32_t low;
    std::uint32_t high;
    std::uint32_t raw;
};

TEST(PackedIdTest, PacksLowFieldInBits0To13AndHighFieldAbove)
{
    const PackCase cases[] = {
        {0, 0, 0},
        {1, 0, 1},
        {0x3FFF, 0, 0x3FFF},
        {0, 1, 0x4000},
        {0x1234, 0x2A, 0x1234 | 0x2A << 14},
        {0x3FFF, 0x3FFFE, 0xFFFFBFFF},
        // Both fields full is the same word as the invalid id.
        {0x3FFF, 0x3FFFF, 0xFFFFFFFF},
        // Fields too wide give the invalid id rather than bleeding into the other field.
        {0x4000, 0, PackedId::kInvalid},
        {0, 0x40000, PackedId::kInvalid},
        {0xFFFFFFFF, 0xFFFFFFFF, PackedId::kInvalid},
    };
    for (const PackCase& c : cases)
    {
        const PackedId id(c.low, c.high);
        EXPECT_EQ(id.GetRaw(), c.raw) << std::hex << c.low << "," << c.high;
        if (c.raw != PackedId::kInvalid)
        {
            EXPECT_EQ(id.GetLowField(), c.low);
            EXPECT_EQ(id.GetHighField(), c.high);
            EXPECT_TRUE(id.IsValid());
        }
        else
        {
            EXPECT_FALSE(id.IsValid());
            EXPECT_EQ(id, PackedId());
        }
    }
}

TEST(PackedIdTest, DefaultIdsAndArraysOfIdsAreInvalid)
{
    std::array<PackedId, 5> ids;
    for (const PackedId& id : ids)
        EXPECT_EQ(id.GetRaw(), 0xFFFFFFFFu);
    EXPECT_EQ(PackedId::FromRaw(0x12345678).GetRaw(), 0x12345678u);
}

TEST(PackedIdTest, SetLowFieldKeepsTheHighField)
{
    PackedId id(5, 0x2ABCD);
    id.SetLowField(0x3FFE);
    EXPECT_EQ(id.GetLowField(), 0x3FFEu);
    EXPECT_EQ(id.GetHighField(), 0x2ABCDu);
    // A value wider than the field cannot reach the high field.
    id.SetLowField(0x7FFF);
    EXPECT_EQ(id.GetLowField(), 0x3FFFu);
    EXPECT_EQ(id.GetHighField(), 0x2ABCDu);
}

TEST(PackedIdTest, TeamIdVariantsAndBases)
{
    // Variant field 7 is not a variant: it reads as 0, and the base drops the whole field.
    EXPECT_EQ(teamid::GetVariant(0x1C005), 0u);
    EXPECT_EQ(teamid::GetBase(0x1C005), 0x5u);
    EXPECT_EQ(teamid::GetVariant(0x18005), 6u);
    EXPECT_EQ(teamid::GetVariant(0x3C005), 0u);
    EXPECT_EQ(teamid::GetBase(0x3C005), 0x5u);

    EXPECT_EQ(teamid::MakeVariant(5, 3), 0xC005u);
    EXPECT_EQ(teamid::MakeVariant(0xC005, 1), 0x4005u); // the old variant is replaced
    EXPECT_EQ(teamid::MakeVariant(5, 7), 5u);           // outside 0..6 is variant 0
    EXPECT_EQ(teamid::MakeVariant(5, 0xFFFFFFFF), 5u);

    const PackedId record = teamid::MakeRecordId(0xC005);
    EXPECT_EQ(record.GetHighField(), 0xC005u);
    EXPECT_EQ(record.GetLowField(), 0u);
    EXPECT_FALSE(teamid::MakeRecordId(0x40000).IsValid());
}

TEST(PackedIdTest, TypedIdsAreEqualOnlyWhenBothFieldsAre)
{
    const TypedId a{1, 100};
    EXPECT_TRUE(a == (TypedId{1, 100}));
    EXPECT_FALSE(a != (TypedId{1, 100}));
    EXPECT_TRUE(a != (TypedId{2, 100}));
    EXPECT_TRUE(a != (TypedId{1, 101}));
    EXPECT_FALSE(a == (TypedId{0, 0}));
}

TEST(PackedIdTest, IsFirstWordZeroLooksAtTheFirstFourBytesOnly)
{
    const unsigned char zero[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    const unsigned char high[8] = {0, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_TRUE(IsFirstWordZero(zero));
    EXPECT_FALSE(IsFirstWordZero(high));
}
} // namespace
