#include "zeb/kernel/stream/StreamInterpreter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<std::uint8_t> Bytes(const zeb::StreamInterpreter& s)
{
    return std::vector<std::uint8_t>(s.GetData(), s.GetData() + s.GetSize());
}

TEST(StreamInterpreter, SwapDecidesTheByteOrderOfEveryKind)
{
    struct Case
    {
        std::int32_t kind;
        std::uint64_t value;
        std::vector<std::uint8_t> plain;
        std::vector<std::uint8_t> swapped;
    };
    const Case cases[] = {
        {zeb::kStreamUInt32, 0x11223344, {0x44, 0x33, 0x22, 0x11}, {0x11, 0x22, 0x33, 0x44}},
        {zeb::kStreamInt16, 0x0102, {0x02, 0x01}, {0x01, 0x02}},
        {zeb::kStreamUInt8, 0xAB, {0xAB}, {0xAB}},
        {zeb::kStreamUInt64, 0x0102030405060708ULL, {8, 7, 6, 5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases)
    {
        for (bool swap : {false, true})
        {
            zeb::StreamInterpreter s(swap);
            s.Write(c.kind, &c.value);
            EXPECT_EQ(Bytes(s), swap ? c.swapped : c.plain) << c.kind;
            std::uint64_t back = 0;
            s.Read(c.kind, zeb::StreamValueSize(c.kind), &back);
            EXPECT_EQ(back, c.value) << c.kind << " swap " << swap;
        }
    }
}

TEST(StreamInterpreter, StringsAreLengthAndCharacters)
{
    zeb::StreamInterpreter s;
    const std::string abc = "abc";
    s.Write(zeb::kStreamString, &abc);
    EXPECT_EQ(Bytes(s), (std::vector<std::uint8_t>{3, 0, 0, 0, 'a', 'b', 'c'}));
    std::string back = "old";
    s.Read(zeb::kStreamString, 4, &back);
    EXPECT_EQ(back, "abc");

    zeb::StreamInterpreter swapped(true);
    swapped.Write(zeb::kStreamString, &abc);
    EXPECT_EQ(Bytes(swapped), (std::vector<std::uint8_t>{0, 0, 0, 3, 'a', 'b', 'c'}));
}

TEST(StreamInterpreter, AStringLongerThanTheStreamIsNotAssigned)
{
    std::uint8_t data[] = {0xFF, 0xFF, 0xFF, 0x7F, 'x', 'y'};
    zeb::StreamInterpreter s;
    s.Attach(data, sizeof data);
    std::string target = "kept";
    s.Read(zeb::kStreamString, 4, &target);
    EXPECT_EQ(target, "kept");
}

TEST(StreamInterpreter, ReadsAndWritesKeepSeparatePositions)
{
    zeb::StreamInterpreter s;
    const std::uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(s.WriteBytes(eight, 8), 8u);
    std::uint8_t four[4] = {};
    EXPECT_EQ(s.ReadExact(four, 4), 4u);
    EXPECT_EQ(four[0], 1);
    EXPECT_EQ(four[3], 4);
    EXPECT_EQ(s.GetWritePosition(), 8u);

    std::uint8_t big[16] = {};
    EXPECT_EQ(s.ReadExact(big, 16), 4u); // not enough left: nothing read
    std::uint32_t length = 16;
    s.ReadBytes(big, length);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(big[0], 5);
    std::uint32_t value = 7;
    EXPECT_EQ(s.Read(zeb::kStreamUInt32, 4, &value), 8u); // past the end: unchanged
    EXPECT_EQ(value, 7u);
}

TEST(StreamInterpreter, AlignWritesPaddingOnlyWhenNeeded)
{
    zeb::StreamInterpreter s;
    std::vector<std::uint8_t> bytes(17, 0xEE);
    s.WriteBytes(bytes.data(), 17);
    EXPECT_EQ(s.Align(16, 0), 32u);
    EXPECT_EQ(s.GetSize(), 32u);
    EXPECT_EQ(s.GetData()[17], 0);
    EXPECT_EQ(s.GetData()[31], 0);
    EXPECT_EQ(s.Align(16, 0), 32u);
    EXPECT_EQ(s.GetSize(), 32u);

    std::uint8_t byte = 0;
    s.Seek(17, 0);
    EXPECT_EQ(s.AlignRead(16, &byte), 32u);
    EXPECT_EQ(byte, 0);
    s.Seek(1, 0);
    EXPECT_EQ(s.AlignRead(8, nullptr), 8u);
}

TEST(StreamInterpreter, SeekWriteAndReturnToMarkFillInACount)
{
    zeb::StreamInterpreter s;
    std::uint32_t placeholder = 0;
    s.Write(zeb::kStreamUInt32, &placeholder);
    std::uint16_t items[3] = {1, 2, 3};
    s.WriteArray(zeb::kStreamUInt16, items, 3);
    const std::uint32_t count = 3;
    EXPECT_EQ(s.SeekWrite(0, 0), 0u);
    s.Write(zeb::kStreamUInt32, &count);
    EXPECT_EQ(s.ReturnToMark(), 10u);
    EXPECT_EQ(s.GetSize(), 10u);

    std::uint32_t readCount = 0;
    s.Read(zeb::kStreamUInt32, 4, &readCount);
    EXPECT_EQ(readCount, 3u);
    std::uint16_t back[3] = {};
    s.ReadArray(zeb::kStreamUInt16, 2, back, 3);
    EXPECT_EQ(back[2], 3);
}

TEST(StreamInterpreter, SeekOutsideTheStreamLeavesThePosition)
{
    zeb::StreamInterpreter s;
    std::vector<std::uint8_t> bytes(10);
    s.WriteBytes(bytes.data(), 10);
    EXPECT_EQ(s.Seek(4, 0), 4u);
    EXPECT_EQ(s.Seek(-5, 1), 4u);
    EXPECT_EQ(s.Seek(11, 0), 4u);
    EXPECT_EQ(s.Seek(-2, 2), 8u);
    EXPECT_EQ(s.Seek(0, 7), 8u);
}

TEST(StreamInterpreter, FullExternalBufferWritesNothing)
{
    std::uint8_t data[6] = {};
    zeb::StreamInterpreter s;
    s.Attach(data, sizeof data);
    const std::uint32_t v = 0x01020304;
    EXPECT_EQ(s.Write(zeb::kStreamUInt32, &v), 4u);
    EXPECT_EQ(s.Write(zeb::kStreamUInt32, &v), 4u);
    const std::string text = "ab"; // needs 6 bytes: not even the length goes in
    EXPECT_EQ(s.Write(zeb::kStreamString, &text), 4u);
    EXPECT_EQ(data[4], 0);
}

TEST(StreamInterpreter, StringArraysRoundTripAndStopAtATruncatedElement)
{
    zeb::StreamInterpreter swapped(true);
    const std::string in[3] = {"one", "", "three"};
    swapped.WriteArray(zeb::kStreamString, in, 3);
    std::string out[3] = {"x", "y", "z"};
    swapped.ReadArray(zeb::kStreamString, 4, out, 3);
    EXPECT_EQ(out[0], "one");
    EXPECT_EQ(out[1], "");
    EXPECT_EQ(out[2], "three");

    std::vector<std::uint8_t> cut(swapped.GetData(), swapped.GetData() + swapped.GetSize() - 1);
    zeb::StreamInterpreter reader(true);
    reader.Attach(cut.data(), static_cast<std::uint32_t>(cut.size()));
    std::string partial[3] = {"x", "y", "z"};
    reader.ReadArray(zeb::kStreamString, 4, partial, 3);
    EXPECT_EQ(partial[0], "one");
    EXPECT_EQ(partial[1], "");
    EXPECT_EQ(partial[2], "z");
}

TEST(StreamInterpreter, CopiesShareOneStream)
{
    zeb::StreamInterpreter a;
    zeb::StreamInterpreter b = a;
    const std::uint8_t v = 9;
    a.Write(zeb::kStreamUInt8, &v);
    EXPECT_EQ(b.GetSize(), 1u);
    EXPECT_EQ(&zeb::GetSharedStreamInterpreter(), &zeb::GetSharedStreamInterpreter());
    EXPECT_FALSE(zeb::GetSharedStreamInterpreter().GetSwap());
}
} // namespace
