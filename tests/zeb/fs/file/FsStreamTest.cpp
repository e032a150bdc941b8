// Engine file streams through the started file system: the same bytes as a direct read, refused
// paths and missing files with the layers' result codes, closed-stream answers, file queries, the
// module's start and stop order, and scrambled blocks.
#include "zeb/fs/FsModule.h"
#include "zeb/fs/alias/PathMapper.h"
#include "zeb/fs/asset/AssetConfiguration.h"
#include "zeb/fs/command/CommandManager.h"
#include "zeb/fs/file/DecodeBlock.h"
#include "zeb/fs/file/File.h"
#include "zeb/fs/file/Stream.h"
#include "zeb/fs/path/SystemDirectories.h"
#include "zeb/fs/stream/FileStream.h"
#include "zeb/fs/stream/MemoryStream.h"
#include "zeb/reflection/string/PathPool.h"

#include "../../fio/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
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
        bytes[i] = static_cast<char>((i * 31 + seed + (i >> 10)) & 0xFF);
    return bytes;
}

class FsStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.IsValid());
        root = temp.Path() + "/root";
        SetAssetRoot(root.c_str());
        FsModule::GetInstance().Start();
    }
    void TearDown() override
    {
        if (FsModule::GetInstance().IsStarted())
            FsModule::GetInstance().End();
    }

    TempFolder temp;
    std::string root;
};

std::vector<std::string> g_steps;

void RecordStep(const char* step)
{
    g_steps.emplace_back(step);
}
} // namespace

TEST_F(FsStreamTest, CommandThreadReadGivesTheBytesOfADirectRead)
{
    const std::string contents = Pattern(0x100000 * 2 + 12345, 5);
    temp.WriteFile("root/release/data/big.bin", contents);
    const FilePath path("/Assets/pkg/data/big.bin");

    FileStream direct;
    ASSERT_EQ(direct.Open(path, nullptr, fio::kModeRead), kSuccess);
    std::string directBytes(contents.size(), '\0');
    ErrorCode result = kFsFailure;
    std::uint64_t count = 0;
    direct.Read(result, directBytes.data(), directBytes.size(), &count);
    ASSERT_EQ(result, kSuccess);

    fs::Stream stream;
    stream.OpenDefault(result, path, fio::kModeRead);
    ASSERT_EQ(result, kSuccess);
    EXPECT_TRUE(stream.IsOpen());
    EXPECT_NE(dynamic_cast<FileStream*>(stream.GetInner()), nullptr);
    EXPECT_EQ(stream.GetSize(nullptr), contents.size());
    std::string viaCommands(contents.size(), '\0');
    stream.Read(result, viaCommands.data(), viaCommands.size(), &count);
    EXPECT_EQ(result, kSuccess);
    EXPECT_EQ(count, contents.size());
    EXPECT_TRUE(viaCommands == directBytes);
    EXPECT_TRUE(viaCommands == contents);
    EXPECT_GT(stream.lastStepEnd, 0u);

    std::uint64_t position = 0;
    stream.Seek(result, -10, zeb::Stream::kFromEnd, &position);
    EXPECT_EQ(result, kSuccess);
    EXPECT_EQ(position, contents.size() - 10);
    stream.Tell(result, &position);
    EXPECT_EQ(position, contents.size() - 10);
    char tail[10];
    stream.Read(result, tail, sizeof(tail), &count);
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(std::string(tail, 10), contents.substr(contents.size() - 10));

    stream.Close(result);
    EXPECT_EQ(result, kSuccess);
    EXPECT_FALSE(stream.IsOpen());
    stream.Close(result);
    EXPECT_EQ(result, kFsNotOpen);

    // Writing through the command threads lands in the workspace level.
    std::filesystem::create_directories(root + "/workspace/data");
    stream.OpenDefault(result, FilePath("/Assets/pkg/data/out.bin"), fio::kModeWrite | fio::kModeCreate);
    ASSERT_EQ(result, kSuccess);
    stream.Write(result, "written", 7, &count);
    EXPECT_EQ(result, kSuccess);
    EXPECT_EQ(count, 7u);
    stream.Close(result);
    EXPECT_EQ(temp.ReadFile("root/workspace/data/out.bin"), "written");
}

TEST_F(FsStreamTest, MissingFilesAndPathsLeavingTheRootAreRefused)
{
    temp.WriteFile("secret.txt", "outside");
    const struct
    {
        const char* path;
    } cases[] = {
        {"/Assets/pkg/data/missing.bin"}, {"/Assets/pkg/../../secret.txt"}, {"/Assets/../secret.txt"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        FileStream direct;
        const ErrorCode expected = direct.Open(FilePath(c.path), nullptr, fio::kModeRead);
        EXPECT_LT(static_cast<std::int32_t>(expected), 0);

        fs::Stream stream;
        ErrorCode result = kSuccess;
        stream.OpenDefault(result, FilePath(c.path), fio::kModeRead);
        EXPECT_EQ(result, expected);
        EXPECT_FALSE(stream.IsOpen());
        // Nothing further works until the next open, except the size, which is 0.
        char buffer[8];
        std::uint64_t count = 7;
        stream.Read(result, buffer, sizeof(buffer), &count);
        EXPECT_EQ(result, kFsNotOpen);
        EXPECT_EQ(count, 0u);
        std::uint64_t size = 9;
        EXPECT_EQ(stream.GetSize(&size), 0u);
        EXPECT_EQ(size, 0u);
    }
    FileStream direct;
    EXPECT_EQ(direct.Open(FilePath("/Assets/pkg/../../secret.txt"), nullptr, fio::kModeRead),
              kFioAccessDenied);

    File climbing("/Assets/pkg/../../secret.txt");
    EXPECT_FALSE(climbing.Exists());
    EXPECT_FALSE(climbing.IsFile());
}

TEST_F(FsStreamTest, NeverOpenedAndMemoryStreams)
{
    fs::Stream stream;
    ErrorCode result = kSuccess;
    char buffer[4];
    std::uint64_t count = 3;
    stream.Read(result, buffer, sizeof(buffer), &count);
    EXPECT_EQ(result, kFsNotOpen);
    EXPECT_EQ(count, 0u);
    std::uint64_t position = 5;
    stream.Seek(result, 0, zeb::Stream::kFromBeginning, &position);
    EXPECT_EQ(result, kFsNotOpen);
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(stream.GetSize(nullptr), 0u);

    // Over memory even without the memory bit.
    const std::string block = "memory block";
    stream.OpenFromMemory(result, block.data(), block.size(), fio::kModeRead);
    ASSERT_EQ(result, kSuccess);
    EXPECT_NE(dynamic_cast<MemoryStream*>(stream.GetInner()), nullptr);
    EXPECT_EQ(stream.GetMode() & kModeMemory, kModeMemory);
    std::string out(block.size(), '\0');
    stream.Read(result, out.data(), out.size(), &count);
    EXPECT_EQ(out, block);

    // A file loaded whole into a memory stream.
    temp.WriteFile("root/release/data/small.bin", "small file");
    stream.OpenDefault(result, FilePath("/Assets/pkg/data/small.bin"),
                       static_cast<std::uint32_t>(fio::kModeRead) | kModeMemory);
    ASSERT_EQ(result, kSuccess);
    EXPECT_NE(dynamic_cast<MemoryStream*>(stream.GetInner()), nullptr);
    EXPECT_EQ(stream.GetSize(nullptr), 10u);
}

TEST_F(FsStreamTest, OperationsCompleteOnTheCallerAfterTheModuleStops)
{
    FsModule::GetInstance().End();
    EXPECT_FALSE(fs::impl::AreCommandManagersRunning());
    const std::string block = "after stop";
    fs::Stream stream;
    ErrorCode result = kFsFailure;
    stream.OpenFromMemory(result, block.data(), block.size(), 0);
    ASSERT_EQ(result, kSuccess);
    std::string out(block.size(), '\0');
    std::uint64_t count = 0;
    stream.Read(result, out.data(), out.size(), &count);
    EXPECT_EQ(result, kSuccess);
    EXPECT_EQ(out, block);
}

TEST_F(FsStreamTest, FileQueries)
{
    temp.WriteFile("root/release/data/here.txt", "x");
    std::filesystem::create_directories(root + "/release/data/folder");
    std::filesystem::create_directories(root + "/workspace/data");
    temp.WriteFile("root/workspace/data/ws.txt", "w");

    EXPECT_TRUE(File("/Assets/pkg/data/here.txt").IsFile());
    EXPECT_TRUE(Exists(FilePath("/Assets/pkg/data/here.txt")));
    EXPECT_TRUE(File("/Assets/pkg/data/folder").Exists());
    EXPECT_FALSE(File("/Assets/pkg/data/folder").IsFile());
    EXPECT_FALSE(File("/Assets/pkg/data/nothing.txt").Exists());
    EXPECT_FALSE(File("/Assets/pkg/data/ws.txt").Exists());
    EXPECT_TRUE(File("/Assets/pkg/data/ws.txt", File::kOptionWorkspace).IsFile());
    EXPECT_TRUE(File((temp / "root/release/data/here.txt").c_str()).IsFile());

    File empty("");
    EXPECT_FALSE(empty.Exists());
    EXPECT_FALSE(empty.IsFile());
    EXPECT_EQ(empty.ConvertTo("release"), kFsNotSupported);
    EXPECT_EQ(CheckPath(FilePath("/anything")), kSuccess);
}

TEST(FsModuleTest, StartsTheLayersInOrderAndStopsThemInReverse)
{
    TempFolder temp;
    ASSERT_TRUE(temp.IsValid());
    SetAssetRoot((temp.Path() + "/root").c_str());
    FsModule& module = FsModule::GetInstance();
    EXPECT_EQ(module.GetName(), "Fs");
    EXPECT_EQ(module.GetDependencyCount(), 2u);
    EXPECT_STREQ(module.GetDependencyName(0), "ZebKernel");
    EXPECT_STREQ(module.GetDependencyName(1), "Fio");

    g_steps.clear();
    FsModule::SetStepObserver(RecordStep);
    module.Start();
    const std::vector<std::string> started = g_steps;
    EXPECT_EQ(started,
              (std::vector<std::string>{"system directories", "extension lists", "asset configuration",
                                        "path aliases", "command managers", "command job"}));
    EXPECT_TRUE(module.IsStarted());
    EXPECT_NE(GetAssetConfiguration(), nullptr);
    EXPECT_TRUE(PathMapper::Get().IsStarted());
    for (std::uint32_t i = 0; i < kCommandManagerCount; ++i)
    {
        ASSERT_NE(fs::impl::GetCommandManager(i), nullptr);
        EXPECT_EQ(fs::impl::GetCommandManager(i)->GetIndex(), i);
        EXPECT_EQ(fs::impl::GetCommandManager(i)->GetSettings().name, "FsCommandManagerThread");
    }
    ASSERT_NE(fs::impl::GetCommandJob(), nullptr);
    EXPECT_STREQ(fs::impl::GetCommandJob()->GetName(), "FsCommandJob");
    PathTextRecord running(KernelString("/Assets/pkg/data/big.bin"));
    EXPECT_EQ(running.Resolve(), kSuccess);
    EXPECT_EQ(running.resolved.GetString(), temp.Path() + "/root/release/data/big.bin");

    g_steps.clear();
    module.End();
    FsModule::SetStepObserver(nullptr);
    // The reverse, with the packs closed once no manager runs, and the path dictionary last.
    EXPECT_EQ(g_steps, (std::vector<std::string>{"command job", "command managers", "packs", "path aliases",
                                                 "asset configuration", "system directories",
                                                 "path dictionary"}));
    EXPECT_FALSE(SharedPathPool::GetInstance().IsReady());
    EXPECT_FALSE(module.IsStarted());
    EXPECT_EQ(GetAssetConfiguration(), nullptr);
    EXPECT_FALSE(PathMapper::Get().IsStarted());
    EXPECT_FALSE(fs::impl::AreCommandManagersRunning());
    EXPECT_EQ(fs::impl::GetCommandJob(), nullptr);

    // Engine paths resolve through the file layer only while the module runs.
    PathTextRecord stopped(KernelString("/Assets/pkg/data/big.bin"));
    EXPECT_EQ(stopped.Resolve(), kSuccess);
    EXPECT_EQ(stopped.resolved.GetString(), "/Assets/pkg/data/big.bin");

    // A second start after a stop brings everything back.
    module.Start();
    EXPECT_TRUE(fs::impl::AreCommandManagersRunning());
    module.End();
}

TEST(DecodeBlockTest, ScrambledBlocksAreDescrambledInPlace)
{
    const std::uint8_t marker[] = {0xE6, 0xEF, 0xF8, 0xA0};
    std::vector<std::uint8_t> seven(marker, marker + 4);
    seven.insert(seven.end(), {1, 2, 3});
    const std::vector<std::uint8_t> sevenCopy = seven;
    EXPECT_EQ(DecodeBlock(seven.data(), seven.size()), 7u);
    EXPECT_EQ(seven, sevenCopy);

    std::vector<std::uint8_t> eight(marker, marker + 4);
    eight.insert(eight.end(), {9, 9, 9, 9});
    EXPECT_EQ(DecodeBlock(eight.data(), eight.size()), 0u);

    std::vector<std::uint8_t> plain = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<std::uint8_t> plainCopy = plain;
    EXPECT_EQ(DecodeBlock(plain.data(), plain.size()), plain.size());
    EXPECT_EQ(plain, plainCopy);

    for (std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{4}, std::size_t{1001}})
    {
        SCOPED_TRACE(length);
        const std::string payload = Pattern(length, 11);
        std::vector<std::uint8_t> block(length + 8);
        EncodeBlock(payload.data(), payload.size(), 0x1234567u, block.data());
        if (length >= 4)
        {
            EXPECT_NE(std::memcmp(block.data() + 8, payload.data(), 4), 0);
        }
        // A last group of fewer than four bytes stays as it is.
        if (length % 4 != 0)
        {
            EXPECT_EQ(block.back(), static_cast<std::uint8_t>(payload.back()));
        }
        ASSERT_EQ(DecodeBlock(block.data(), block.size()), length);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()), length), payload);
    }
}
