#include "Game/match/registry/RecordFields.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
struct Wide
{
    std::array<std::uint8_t, 148> bytes{};
};

std::uint32_t WordAt(const Wide& record, std::size_t offset)
{
    std::uint32_t value;
    std::memcpy(&value, record.bytes.data() + offset, 4);
    return value;
}

TEST(RecordFields, FixedFieldsReadAndWriteOnlyTheirBytes)
{
    Wide record;
    record.bytes.fill(0xAB);
    match::SetByte140(record, 7);
    EXPECT_EQ(match::GetByte140(record), 7);
    EXPECT_EQ(record.bytes[139], 0xAB);
    EXPECT_EQ(record.bytes[141], 0xAB);
    EXPECT_EQ(match::GetWord136(record), 0xABABABABu);
    EXPECT_EQ(match::AddressAfter144(record), record.bytes.data() + 144);
    record.bytes[24] = 3;
    record.bytes[1] = 9;
    EXPECT_EQ(match::GetByte24(record), 3);
    EXPECT_EQ(match::GetSecondByte(record), 9);

    EXPECT_EQ(match::SetSecondMember(record, 0x01020304u), 0x01020304u);
    EXPECT_EQ(WordAt(record, 4), 0x01020304u);
    EXPECT_EQ(match::SetSixthMember(record, 5u), 5u);
    EXPECT_EQ(WordAt(record, 20), 5u);
    EXPECT_EQ(&match::ReturnSelf(record), &record);

    match::SetFloatPair(record, 1.5f, -2.0f);
    float pair[2];
    std::memcpy(pair, record.bytes.data() + 8, sizeof(pair));
    EXPECT_FLOAT_EQ(pair[0], 1.5f);
    EXPECT_FLOAT_EQ(pair[1], -2.0f);
}

TEST(RecordFields, ClearsStopAtTheirWidth)
{
    Wide record;
    record.bytes.fill(0xFF);
    match::ClearFirstByte(record);
    EXPECT_EQ(record.bytes[0], 0);
    EXPECT_EQ(record.bytes[1], 0xFF);
    EXPECT_EQ(match::ClearFirstWordReturnZero(record), 0u);
    EXPECT_EQ(WordAt(record, 0), 0u);
    EXPECT_EQ(WordAt(record, 4), 0xFFFFFFFFu);
    match::ClearTwoWords(record);
    EXPECT_EQ(WordAt(record, 4), 0u);
    EXPECT_EQ(WordAt(record, 8), 0xFFFFFFFFu);
    match::ClearFourWords(record);
    EXPECT_EQ(WordAt(record, 12), 0u);
    EXPECT_EQ(WordAt(record, 16), 0xFFFFFFFFu);

    record.bytes.fill(0xFF);
    match::ResetFlagWord(record);
    EXPECT_EQ(record.bytes[0], 0xFF);
    EXPECT_EQ(record.bytes[1], 1);
    EXPECT_EQ(record.bytes[2], 0);
    EXPECT_EQ(record.bytes[3], 0);
    EXPECT_EQ(record.bytes[4], 0xFF);

    int value = 0;
    int* handle = &value;
    match::ClearPointerField(handle);
    EXPECT_EQ(handle, nullptr);
}
} // namespace
