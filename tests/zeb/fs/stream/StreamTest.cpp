#include "zeb/fs/stream/FileStream.h"
#include "zeb/fs/stream/MemoryStream.h"
#include "zeb/fs/stream/PackIndex.h"

#include "zeb/fs/alias/PathMapper.h"
#include "zeb/fs/path/FilePath.h"
#include "zeb/fs/path/SystemDirectories.h"

#include "../../fio/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace zeb;
using namespace zeb::fs;

namespace
{
std::string Pattern(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed) & 0xFF);
    return bytes;
}
} // namespace

TEST(MemoryStream, ReadsUpToTheEnd)
{
    const std::string block = Pattern(100, 1);
    MemoryStream stream;
    ASSERT_EQ(stream.OpenMemory(block.data(), block.size(), 0), kSuccess);
    EXPECT_EQ(stream.GetFlags(), 0u);
    char buffer[60];
    ErrorCode result = kFioFailure;
    std::uint64_t count = 0;
    stream.Read(result, buffer, 60, &count);
    EXPECT_EQ(result, kSuccess);
    EXPECT_EQ(count, 60u);
    EXPECT_EQ(std::string(buffer, 60), block.substr(0, 60));
    stream.Read(result, buffer, 60, &count);
    EXPECT_EQ(count, 40u);
    EXPECT_EQ(std::string(buffer, 40), block.substr(60));
    stream.Read(result, buffer, 60, &count);
    EXPECT_EQ(result, kSuccess);
    EXPECT_EQ(count, 0u);
    // A request larger than anything left does not wrap around.
    stream.Seek(result, 98, zeb::Stream::kFromBeginning, nullptr);
    stream.Read(result, buffer, ~std::uint64_t{0}, &count);
    EXPECT_EQ(count, 2u);
    stream.Seek(result, 0, zeb::Stream::kFromBeginning, nullptr);
    stream.Read(result, nullptr, 10, &count);
    EXPECT_EQ(result, kFsInvalidRequest);
    EXPECT_EQ(count, 0u);

    // Writes are dropped.
    stream.Write(result, "zz", 2, &count);
    EXPECT_EQ(result, kSuccess);
    EXPECT_EQ(block[0], Pattern(1, 1)[0]);
}

TEST(MemoryStream, Seeks)
{
    const std::string block(100, 'x');
    MemoryStream stream;
    ErrorCode result = kSuccess;
    std::uint64_t position = 7;
    stream.Seek(result, 0, zeb::Stream::kFromBeginning, &position);
    EXPECT_EQ(result, kFsFailure); // closed
    EXPECT_EQ(position, 7u);
    ASSERT_EQ(stream.OpenMemory(block.data(), block.size(), 0), kSuccess);

    struct Case
    {
        std::int64_t offset;
        std::uint32_t origin;
        std::uint64_t reported;
        std::uint64_t after;
        ErrorCode result;
    };
    const Case cases[] = {
        {10, zeb::Stream::kFromEnd, 90, 90, kSuccess},
        {5, zeb::Stream::kFromCurrent, 95, 95, kSuccess},
        {-10, zeb::Stream::kFromEnd, 110, 100, kFsFailure},
        {-5, zeb::Stream::kFromBeginning, static_cast<std::uint64_t>(-5), 0, kFsFailure},
        {100, zeb::Stream::kFromBeginning, 100, 100, kSuccess},
        {-30, zeb::Stream::kFromCurrent, 70, 70, kSuccess},
        {3, 9, 70, 70, kSuccess}, // an unknown origin leaves the position
        {200, zeb::Stream::kFromCurrent, 270, 100, kFsFailure},
    };
    for (const Case& c : cases)
    {
        stream.Seek(result, c.offset, c.origin, &position);
        EXPECT_EQ(result, c.result) << c.offset << " " << c.origin;
        EXPECT_EQ(position, c.reported) << c.offset << " " << c.origin;
        std::uint64_t now = 0;
        stream.Tell(result, &now);
        EXPECT_EQ(now, c.after) << c.offset << " " << c.origin;
    }
}

TEST(MemoryStream, OpenKeepsExistingDataAndCloseReleases)
{
    const std::string first(10, 'a');
    const std::string second(20, 'b');
    MemoryStream stream;
    EXPECT_EQ(stream.OpenMemory(nullptr, 5, 0), kFsInvalidRequest);
    EXPECT_FALSE(stream.HasData());
    ASSERT_EQ(stream.OpenMemory(first.data(), first.size(), 0), kSuccess);
    EXPECT_EQ(stream.OpenMemory(second.data(), second.size(), 0), kSuccess);
    EXPECT_EQ(stream.GetData(), first.data());
    EXPECT_EQ(stream.GetSize(nullptr), 10u);
    ErrorCode result = kFioFailure;
    stream.Close(result);
    EXPECT_EQ(result, kSuccess);
    EXPECT_FALSE(stream.HasData());
    EXPECT_EQ(stream.GetSize(nullptr), 0u);
    EXPECT_EQ(stream.OpenMemory(second.data(), second.size(), 0), kSuccess);
    EXPECT_EQ(stream.GetSize(nullptr), 20u);
}

namespace
{
class FileStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.IsValid());
        root = temp.Path() + "/root";
        SetAssetRoot(root.c_str());
        StartPathMapper();
    }
    void TearDown() override
    {
        ClearPacks();
        StopPathMapper();
        DestroySystemDirectories();
    }

    std::string ReadAll(zeb::Stream& stream)
    {
        std::string out(static_cast<std::size_t>(stream.GetSize(nullptr)), '\0');
        ErrorCode result = kSuccess;
        std::uint64_t count = 0;
        stream.Read(result, out.data(), out.size(), &count);
        EXPECT_EQ(result, kSuccess);
        out.resize(static_cast<std::size_t>(count));
        return out;
    }

    TempFolder temp;
    std::string root;
};
} // namespace

TEST_F(FileStreamTest, FileInsideAPack)
{
    // A 300-byte file at 0x1000 in the pack, another at 0x2000.
    std::string pack = Pattern(0x2000 + 64, 7);
    temp.WriteFile("packs/main.pak", pack);
    const PackIndex* index = RegisterPack(
        std::make_unique<PackIndex>("main", (temp / "packs/main.pak").c_str(),
                                    std::vector<PackEntry>{{0x99, 0x200, 64}, {0x42, 0x100, 300}}));
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(RegisterPack(std::make_unique<PackIndex>("main", "elsewhere", std::vector<PackEntry>{})),
              nullptr);

    FileStream stream;
    const OpenParameters parameters{index, 0x42};
    ASSERT_EQ(stream.Open(FilePath("main/ui/a.tex"), &parameters, fio::kModeRead), kSuccess);
    EXPECT_TRUE(stream.IsInPack());
    ErrorCode result = kFioFailure;
    std::uint64_t position = 1;
    stream.Tell(result, &position);
    EXPECT_EQ(result, kSuccess);
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(stream.GetSize(nullptr), 300u);
    EXPECT_EQ(ReadAll(stream), pack.substr(0x1000, 300));

    stream.Seek(result, 0, zeb::Stream::kFromEnd, &position);
    EXPECT_EQ(result, kSuccess);
    EXPECT_EQ(position, 0x1000u + 300u);
    stream.Seek(result, 10, zeb::Stream::kFromBeginning, &position);
    EXPECT_EQ(position, 0x100Au);
    stream.Seek(result, 5, zeb::Stream::kFromCurrent, &position);
    EXPECT_EQ(position, 0x100Fu);
    stream.Tell(result, &position);
    EXPECT_EQ(position, 15u);
    stream.Seek(result, 0, 3, &position);
    EXPECT_EQ(result, kFsInvalidRequest);
    stream.Seek(result, INT64_MAX, zeb::Stream::kFromEnd, &position);
    EXPECT_NE(result, kSuccess);

    stream.Close(result);
    EXPECT_FALSE(stream.IsInPack());

    KernelString packPath;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    ASSERT_TRUE(FindInPacks(0x99, packPath, offset, size));
    EXPECT_EQ(offset, 0x2000u);
    EXPECT_EQ(size, 64u);
    EXPECT_FALSE(FindInPacks(0x43, packPath, offset, size));
    ClearPacks();
    EXPECT_FALSE(FindInPacks(0x99, packPath, offset, size));
}

TEST_F(FileStreamTest, PathsInsideAPackWithoutAHit)
{
    temp.WriteFile("packs/main.pak", "pack");
    temp.WriteFile("loose/ui/a.tex", "loose");
    temp.WriteFile("root/release/ui/b.tex", "resolved");
    const PackIndex* index = RegisterPack(
        std::make_unique<PackIndex>("main", (temp / "packs/main.pak").c_str(), std::vector<PackEntry>{}));
    ASSERT_NE(index, nullptr);

    // Without a hash the text is opened as the alias table gives it.
    PathMapper::Get().Register("/virtual", (temp / "loose").c_str());
    FileStream stream;
    const OpenParameters noHash{index, 0};
    ASSERT_EQ(stream.Open(FilePath("/virtual/ui/a.tex"), &noHash, fio::kModeRead), kSuccess);
    EXPECT_FALSE(stream.IsInPack());
    EXPECT_EQ(ReadAll(stream), "loose");

    // A hash the packs do not hold goes through path resolution.
    const OpenParameters missing{index, 0x1234};
    ASSERT_EQ(stream.Open(FilePath("/Assets/pkg/ui/b.tex"), &missing, fio::kModeRead), kSuccess);
    EXPECT_EQ(ReadAll(stream), "resolved");

    // A relative text opened as it stands may not climb out.
    EXPECT_EQ(stream.Open(FilePath("main/../../etc/passwd"), nullptr, fio::kModeRead), kFioAccessDenied);
    EXPECT_EQ(stream.Open(FilePath("../etc/passwd"), &noHash, fio::kModeRead), kFioAccessDenied);

    // An alias loop is an error, not a hang.
    PathMapper::Get().Register("/loop/a", "/loop/b");
    PathMapper::Get().Register("/loop/b", "/loop/a");
    EXPECT_EQ(stream.Open(FilePath("/loop/a/f"), &noHash, fio::kModeRead), kFioInvalidArgument);
}

TEST_F(FileStreamTest, AssetPathsByLevel)
{
    temp.WriteFile("root/release/data/a.bin", "release");
    temp.WriteFile("root/release/data/a.bin.u", "update");
    std::filesystem::create_directories(root + "/workspace/data");

    FileStream stream;
    ASSERT_EQ(stream.Open(FilePath("/Assets/pkg/data/a.bin"), nullptr, fio::kModeRead), kSuccess);
    EXPECT_EQ(ReadAll(stream), "release");
    ASSERT_EQ(stream.Open(FilePath("/Assets/pkg/data/a.bin.u"), nullptr, fio::kModeRead), kSuccess);
    EXPECT_EQ(ReadAll(stream), "update");

    // Writing goes to the workspace level.
    ASSERT_EQ(stream.Open(FilePath("/Assets/pkg/data/new.bin"), nullptr, fio::kModeWrite | fio::kModeCreate),
              kSuccess);
    ErrorCode result = kFioFailure;
    std::uint64_t count = 0;
    stream.Write(result, "new", 3, &count);
    EXPECT_EQ(result, kSuccess);
    stream.Close(result);
    EXPECT_EQ(temp.ReadFile("root/workspace/data/new.bin"), "new");

    EXPECT_EQ(stream.Open(FilePath("/Assets/pkg/../../etc/passwd"), nullptr, fio::kModeRead),
              kFioAccessDenied);
    EXPECT_NE(stream.Open(FilePath("/Assets/pkg/data/missing.bin"), nullptr, fio::kModeRead), kSuccess);
    EXPECT_FALSE(stream.IsOpen());
}

TEST_F(FileStreamTest, MemoryStreamOverAFile)
{
    const std::string contents = Pattern(5000, 3);
    temp.WriteFile("root/release/data/blob.bin", contents);
    temp.WriteFile("root/release/data/empty.bin", "");

    MemoryStream stream;
    EXPECT_NE(stream.OpenFile(FilePath("/Assets/pkg/data/missing.bin"), nullptr, fio::kModeRead), kSuccess);
    EXPECT_FALSE(stream.HasData());
    ASSERT_EQ(stream.OpenFile(FilePath("/Assets/pkg/data/blob.bin"), nullptr, fio::kModeRead), kSuccess);
    EXPECT_EQ(stream.GetFlags(), MemoryStream::kOwnsData);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(stream.GetData()) % 16, 0u);
    EXPECT_EQ(ReadAll(stream), contents);
    // Already loaded: the block stays.
    const void* block = stream.GetData();
    EXPECT_EQ(stream.OpenFile(FilePath("/Assets/pkg/data/empty.bin"), nullptr, fio::kModeRead), kSuccess);
    EXPECT_EQ(stream.GetData(), block);

    ErrorCode result = kFioFailure;
    stream.Close(result);
    EXPECT_EQ(result, kSuccess);
    ASSERT_EQ(stream.OpenFile(FilePath("/Assets/pkg/data/empty.bin"), nullptr, fio::kModeRead), kSuccess);
    EXPECT_TRUE(stream.HasData());
    EXPECT_EQ(stream.GetSize(nullptr), 0u);
}
