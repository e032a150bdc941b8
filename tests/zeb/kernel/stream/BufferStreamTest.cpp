#include "zeb/kernel/stream/BufferStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
TEST(BufferStream, GrowsByExactlyTheMissingWrite)
{
    zeb::BufferStream stream(16);
    EXPECT_EQ(stream.GetCapacity(), 16u);
    const std::uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(stream.Write(bytes, 10), 10u);
    EXPECT_EQ(stream.Write(bytes, 8), 8u);
    EXPECT_EQ(stream.GetCapacity(), 24u); // capacity + length, not doubled
    EXPECT_EQ(stream.GetSize(), 18u);
    EXPECT_EQ(std::memcmp(static_cast<std::uint8_t*>(stream.GetBuffer()) + 10, bytes, 8), 0);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(stream.GetBuffer()) % 16, 0u);
}

TEST(BufferStream, ReadIsZeroCopyAndClampedToTheSize)
{
    zeb::BufferStream stream;
    std::vector<std::uint8_t> bytes(100);
    for (int i = 0; i < 100; ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(i);
    }
    stream.Write(bytes.data(), 100);
    stream.Skip(90);
    const void* at = nullptr;
    EXPECT_EQ(stream.Read(&at, 100), 10u);
    EXPECT_EQ(at, static_cast<std::uint8_t*>(stream.GetBuffer()) + 90);
    EXPECT_EQ(*static_cast<const std::uint8_t*>(at), 90);
    EXPECT_EQ(stream.Read(&at, 1), 0u); // at the end
    stream.Skip(1000);
    EXPECT_EQ(stream.GetReadPosition(), 100u);
}

TEST(BufferStream, ExternalBufferIsNeverGrown)
{
    std::uint8_t buffer[8] = {};
    zeb::BufferStream stream;
    stream.Attach(buffer, sizeof buffer);
    EXPECT_TRUE(stream.IsExternal());
    EXPECT_FALSE(stream.Reserve(64));
    const std::uint8_t six[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(stream.Write(six, 6), 6u);
    EXPECT_EQ(stream.Write(six, 6), 0u); // no room: nothing written
    EXPECT_EQ(stream.GetSize(), 6u);
    EXPECT_EQ(stream.GetWritePosition(), 6u);
    stream.SetSize(20, 0xAA); // too small: unchanged
    EXPECT_EQ(stream.GetSize(), 6u);
    EXPECT_EQ(buffer[5], 6);
}

TEST(BufferStream, SetSizeFillsAndANullWriteOnlyAdvances)
{
    zeb::BufferStream stream;
    stream.SetSize(5, 0x7F);
    EXPECT_EQ(stream.GetSize(), 5u);
    EXPECT_EQ(static_cast<std::uint8_t*>(stream.GetBuffer())[4], 0x7F);
    EXPECT_EQ(stream.Write(nullptr, 3), 3u);
    EXPECT_EQ(stream.GetWritePosition(), 3u);
    EXPECT_EQ(stream.GetSize(), 5u);
    stream.Reset();
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(stream.GetWritePosition(), 0u);
}

TEST(BufferStream, WriteAfterShrinkingTheSizeStaysInsideTheBuffer)
{
    zeb::BufferStream stream;
    std::vector<std::uint8_t> bytes(64, 1);
    stream.Write(bytes.data(), 64);
    stream.SetSize(4, 0); // size now behind the write position
    EXPECT_EQ(stream.Write(bytes.data(), 60), 60u);
    EXPECT_GE(stream.GetCapacity(), 124u);
    EXPECT_EQ(stream.GetSize(), 124u);
}
} // namespace
