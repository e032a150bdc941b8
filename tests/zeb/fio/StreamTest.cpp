#include "zeb/fio/Stream.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace zeb;
using namespace zeb::fio;

namespace
{
class FioStreamTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(temp.IsValid()); }

    TempFolder temp;
};

std::string ReadAll(fio::Stream& stream, std::uint64_t size)
{
    std::string text(size, '\0');
    std::uint64_t count = 0;
    ErrorCode result = kFioFailure;
    stream.Read(result, text.data(), size, &count);
    EXPECT_EQ(result, kSuccess);
    text.resize(count);
    return text;
}
} // namespace

TEST_F(FioStreamTest, WriteSeekReadRoundTrip)
{
    const std::string path = temp / "round.bin";
    ErrorCode result = kFioFailure;
    {
        fio::Stream stream;
        stream.Open(result, path.c_str(), kModeRead | kModeWrite | kModeCreate);
        ASSERT_EQ(result, kSuccess);
        std::uint64_t count = 0;
        stream.Write(result, "hello, world", 12, &count);
        EXPECT_EQ(result, kSuccess);
        EXPECT_EQ(count, 12u);

        std::uint64_t position = 99;
        stream.Tell(result, &position);
        EXPECT_EQ(position, 12u);
        stream.Seek(result, 7, zeb::Stream::kFromBeginning, &position);
        EXPECT_EQ(result, kSuccess);
        EXPECT_EQ(position, 7u);
        EXPECT_EQ(ReadAll(stream, 5), "world");

        stream.Seek(result, -5, zeb::Stream::kFromEnd, &position);
        EXPECT_EQ(position, 7u);
        stream.Write(result, "WORLD", 5, nullptr);
        stream.Seek(result, -12, zeb::Stream::kFromCurrent, &position);
        EXPECT_EQ(position, 0u);
        EXPECT_EQ(ReadAll(stream, 12), "hello, WORLD");
        // Measured when the file was opened, not by later writes.
        EXPECT_EQ(stream.GetSize(nullptr), 0u);
        stream.Close(result);
        EXPECT_EQ(result, kSuccess);
        EXPECT_FALSE(stream.IsOpen());
    }
    EXPECT_EQ(temp.ReadFile("round.bin"), "hello, WORLD");

    fio::Stream again;
    again.Open(result, KernelString(path.c_str()), kModeRead);
    ASSERT_EQ(result, kSuccess);
    std::uint64_t size = 0;
    EXPECT_EQ(again.GetSize(&size), 12u);
    EXPECT_EQ(size, 12u);
}

TEST_F(FioStreamTest, ShortReadAtTheEndCountsWhatArrived)
{
    temp.WriteFile("short.txt", "abc");
    fio::Stream stream;
    ErrorCode result = kFioFailure;
    stream.Open(result, (temp / "short.txt").c_str(), kModeRead);
    ASSERT_EQ(result, kSuccess);
    char buffer[16] = {};
    std::uint64_t count = 0;
    stream.Read(result, buffer, sizeof(buffer), &count);
    EXPECT_EQ(result, kSuccess);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    stream.Read(result, buffer, sizeof(buffer), &count);
    EXPECT_EQ(result, kSuccess);
    EXPECT_EQ(count, 0u);
    std::uint64_t position = 0;
    stream.Tell(result, &position);
    EXPECT_EQ(position, 3u);
}

TEST_F(FioStreamTest, OpenModes)
{
    ErrorCode result = kSuccess;
    fio::Stream stream;
    // Append alone neither reads nor writes.
    stream.Open(result, (temp / "x").c_str(), kModeAppend);
    EXPECT_EQ(result, kFioInvalidArgument);
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(temp / "x"));

    // A writer without the create bit still creates a missing file, and keeps an existing one.
    stream.Open(result, (temp / "made.txt").c_str(), kModeWrite);
    ASSERT_EQ(result, kSuccess);
    stream.Write(result, "12345", 5, nullptr);
    stream.Close(result);
    stream.Open(result, (temp / "made.txt").c_str(), kModeWrite);
    ASSERT_EQ(result, kSuccess);
    EXPECT_EQ(stream.GetSize(nullptr), 5u);
    stream.Write(result, "ab", 2, nullptr);
    stream.Close(result);
    EXPECT_EQ(temp.ReadFile("made.txt"), "ab345");

    // Append starts at the end.
    stream.Open(result, (temp / "made.txt").c_str(), kModeWrite | kModeAppend);
    ASSERT_EQ(result, kSuccess);
    std::uint64_t position = 0;
    stream.Tell(result, &position);
    EXPECT_EQ(position, 5u);
    stream.Write(result, "!", 1, nullptr);
    stream.Close(result);
    EXPECT_EQ(temp.ReadFile("made.txt"), "ab345!");

    // Write with create empties an existing file.
    stream.Open(result, (temp / "made.txt").c_str(), kModeWrite | kModeCreate | kModeSequentialScan);
    ASSERT_EQ(result, kSuccess);
    EXPECT_EQ(stream.GetSize(nullptr), 0u);
    stream.Close(result);
    EXPECT_EQ(temp.ReadFile("made.txt"), "");

    // Reopening an open stream closes the old file first.
    temp.WriteFile("other.txt", "xyz");
    stream.Open(result, (temp / "made.txt").c_str(), kModeRead | kModeWrite);
    stream.Open(result, (temp / "other.txt").c_str(), kModeRead | kModeRandomAccess | kModeUnbuffered);
    ASSERT_EQ(result, kSuccess);
    EXPECT_EQ(ReadAll(stream, 8), "xyz");
}

TEST_F(FioStreamTest, OpenFailuresGiveMappedCodes)
{
    temp.WriteFile("folder/inside.txt", "x");
    struct Case
    {
        std::string path;
        std::uint32_t mode;
        ErrorCode expected;
    };
    const Case cases[] = {
        {temp / "missing.txt", kModeRead, kFioFileNotFound},
        {temp / "no/such/folder/file.txt", kModeRead, kFioPathNotFound},
        {temp / "no/such/folder/file.txt", kModeWrite | kModeCreate, kFioPathNotFound},
        {temp / "folder/inside.txt/deeper", kModeRead, kFioPathNotFound},
        {temp / "folder", kModeRead, kFioAccessDenied},
        {"", kModeRead, kFioFileNotFound},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        fio::Stream stream;
        ErrorCode result = kSuccess;
        stream.Open(result, c.path.c_str(), c.mode);
        EXPECT_EQ(result, c.expected);
        EXPECT_FALSE(stream.IsOpen());
    }
    EXPECT_FALSE(std::filesystem::exists(temp / "no"));
}

TEST_F(FioStreamTest, PermissionDenied)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the super-user";
    temp.WriteFile("locked.txt", "secret");
    ASSERT_EQ(chmod((temp / "locked.txt").c_str(), 0), 0);
    fio::Stream stream;
    ErrorCode result = kSuccess;
    stream.Open(result, (temp / "locked.txt").c_str(), kModeRead);
    EXPECT_EQ(result, kFioAccessDenied);
}

TEST_F(FioStreamTest, WriterExcludesOtherHandlesWithoutTruncating)
{
    temp.WriteFile("shared.txt", "keep me");
    const std::string path = temp / "shared.txt";
    ErrorCode result = kFioFailure;

    fio::Stream reader1;
    fio::Stream reader2;
    reader1.Open(result, path.c_str(), kModeRead);
    ASSERT_EQ(result, kSuccess);
    reader2.Open(result, path.c_str(), kModeRead);
    EXPECT_EQ(result, kSuccess);

    fio::Stream writer;
    writer.Open(result, path.c_str(), kModeWrite | kModeCreate);
    EXPECT_EQ(result, kFioAccessDenied);
    EXPECT_EQ(temp.ReadFile("shared.txt"), "keep me");

    reader1.Close(result);
    reader2.Close(result);
    writer.Open(result, path.c_str(), kModeWrite);
    ASSERT_EQ(result, kSuccess);
    fio::Stream late;
    late.Open(result, path.c_str(), kModeRead);
    EXPECT_EQ(result, kFioAccessDenied);
}

TEST_F(FioStreamTest, SeekRules)
{
    temp.WriteFile("seek.bin", "0123456789");
    fio::Stream stream;
    ErrorCode result = kFioFailure;
    stream.Open(result, (temp / "seek.bin").c_str(), kModeRead);
    ASSERT_EQ(result, kSuccess);

    std::uint64_t position = 42;
    stream.Seek(result, 4, 3, &position);
    EXPECT_EQ(result, kFioInvalidArgument);
    EXPECT_EQ(position, 42u);

    stream.Seek(result, 4, zeb::Stream::kFromBeginning, &position);
    EXPECT_EQ(position, 4u);
    // Before the beginning: refused, position kept.
    stream.Seek(result, -5, zeb::Stream::kFromCurrent, &position);
    EXPECT_EQ(result, kFioFailure);
    stream.Seek(result, -1, zeb::Stream::kFromBeginning, nullptr);
    EXPECT_EQ(result, kFioFailure);
    stream.Tell(result, &position);
    EXPECT_EQ(result, kSuccess);
    EXPECT_EQ(position, 4u);

    // Past the end is allowed; reading there gives nothing.
    stream.Seek(result, 5, zeb::Stream::kFromEnd, &position);
    EXPECT_EQ(result, kSuccess);
    EXPECT_EQ(position, 15u);
    EXPECT_EQ(ReadAll(stream, 4), "");

    stream.Seek(result, INT64_MAX, zeb::Stream::kFromCurrent, &position);
    EXPECT_EQ(result, kFioFailure);
    EXPECT_EQ(position, 15u);
}

TEST(FioStreamStateTest, ClosedAndUnopenedStreams)
{
    fio::Stream never;
    ErrorCode result = kSuccess;
    char buffer[4];
    std::uint64_t value = 77;
    never.Close(result);
    EXPECT_EQ(result, kFioOutOfMemory);
    never.Read(result, buffer, 4, &value);
    EXPECT_EQ(result, kFioOutOfMemory);
    never.Write(result, buffer, 4, &value);
    EXPECT_EQ(result, kFioOutOfMemory);
    never.Seek(result, 0, 0, &value);
    EXPECT_EQ(result, kFioOutOfMemory);
    never.Tell(result, &value);
    EXPECT_EQ(result, kFioOutOfMemory);
    EXPECT_EQ(never.GetSize(&value), 0u);
    EXPECT_EQ(value, 77u);

    fio::Stream failed;
    failed.Open(result, "", kModeRead);
    EXPECT_NE(result, kSuccess);
    failed.Close(result);
    EXPECT_EQ(result, kFioInvalidHandle);
    failed.Read(result, buffer, 4, &value);
    EXPECT_EQ(result, kFioInvalidHandle);
    failed.Write(result, buffer, 4, &value);
    EXPECT_EQ(result, kFioInvalidHandle);
    failed.Seek(result, 0, 1, &value);
    EXPECT_EQ(result, kFioInvalidHandle);
    EXPECT_EQ(failed.GetSize(&value), 0u);
    EXPECT_EQ(value, 0u);
}

TEST_F(FioStreamTest, BackslashesFromDataReachTheSameFile)
{
    temp.WriteFile("a/b/c.txt", "slashes");
    std::string path = temp / "a\\b\\c.txt";
    fio::Stream stream;
    ErrorCode result = kFioFailure;
    stream.Open(result, path.c_str(), kModeRead);
    ASSERT_EQ(result, kSuccess);
    EXPECT_EQ(ReadAll(stream, 16), "slashes");
}
