// The render-data file adaptor: what it answers with and without a framework object behind it, that
// it holds the framework objects exactly as long as its own objects live, and a real read through
// the queued file I/O.
#include "vorta/rd/FileFactory.h"

#include "vorta/fileio/FileIO.h"
#include "vorta/fileio/System.h"
#include "vorta/rs/FileFactory.h"
#include "vorta/system/heap/Heap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
namespace rd = vorta::rd;
namespace fs = std::filesystem;

std::atomic<int> g_liveFiles{0};
std::atomic<int> g_liveStats{0};

// A framework file object with fixed answers.
class FakeFile final : public vorta::rs::File
{
public:
    FakeFile() { g_liveFiles.fetch_add(1); }
    ~FakeFile() override { g_liveFiles.fetch_sub(1); }
    bool IsBusy() override { return busy; }
    void Wait() override { ++waits; }
    std::int32_t GetResult() override { return -7; }
    const void* GetData() override { return bytes; }
    std::uint64_t GetSize() override { return sizeof(bytes); }

    bool busy = true;
    int waits = 0;
    char bytes[5] = {'a', 'b', 'c', 'd', 'e'};
};

class FakeStatus final : public vorta::rs::Stat
{
public:
    FakeStatus() { g_liveStats.fetch_add(1); }
    ~FakeStatus() override { g_liveStats.fetch_sub(1); }
    std::uint64_t GetSize() override { return 11; }
    std::uint64_t GetModifiedTime() override { return 22; }
    std::uint64_t GetStampB() override { return 33; }
    bool Exists() override { return true; }
    bool IsFile() override { return false; }
    bool IsDirectory() override { return true; }
};

// Answers a fresh fake for paths starting with "yes", nothing otherwise; keeps no reference.
class FakeFactory final : public vorta::rs::FileFactory
{
public:
    zeb::SharedPtr<vorta::rs::File>& Open(zeb::SharedPtr<vorta::rs::File>& out, const vorta::String& name) override
    {
        const std::string_view path = name.View();
        lastPath = std::string(path);
        lastFile = path.substr(0, 3) == "yes" ? new FakeFile() : nullptr;
        out.Reset(lastFile);
        return out;
    }
    zeb::SharedPtr<vorta::rs::Stat>& Stat(zeb::SharedPtr<vorta::rs::Stat>& out, const vorta::String& name) override
    {
        const std::string_view path = name.View();
        lastPath = std::string(path);
        out.Reset(path.substr(0, 3) == "yes" ? new FakeStatus() : nullptr);
        return out;
    }
    std::string lastPath;
    FakeFile* lastFile = nullptr;
};

class RdFileFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vorta::rs::InstallFileFactory(&framework);
        rd::InstallFileFactory();
        ASSERT_NE(rd::GetFileFactory(), nullptr);
    }
    void TearDown() override
    {
        rd::UninstallFileFactory();
        vorta::rs::ReleaseFileFactory();
        EXPECT_EQ(g_liveFiles.load(), 0);
        EXPECT_EQ(g_liveStats.load(), 0);
    }
    FakeFactory framework;
};
} // namespace

TEST_F(RdFileFactoryTest, OpenAlwaysGivesAFileAndAnswersTheDefaultsWithoutAFrameworkFile)
{
    zeb::SharedPtr<rd::File> file;
    rd::OpenFile(file, "no/such/file.bin");
    EXPECT_EQ(framework.lastPath, "no/such/file.bin");
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->IsBusy());
    file->Wait(); // returns at once
    EXPECT_EQ(file->GetResult(), 1);
    EXPECT_EQ(file->GetData(), nullptr);
    EXPECT_EQ(file->GetSize(), 0u);
}

TEST_F(RdFileFactoryTest, FileForwardsEveryOperationAndKeepsTheFrameworkFileWhileHeld)
{
    zeb::SharedPtr<rd::File> file;
    rd::OpenFile(file, "yes/a.bin");
    ASSERT_TRUE(file);
    ASSERT_EQ(g_liveFiles.load(), 1);
    // One holder of the framework's object, counted in its steps of two.
    EXPECT_EQ(framework.lastFile->GetCount(), 2);
    EXPECT_TRUE(file->IsBusy());
    file->Wait();
    EXPECT_EQ(file->GetResult(), -7);
    ASSERT_NE(file->GetData(), nullptr);
    EXPECT_EQ(std::memcmp(file->GetData(), "abcde", 5), 0);
    EXPECT_EQ(file->GetSize(), 5u);

    // A second holder of the adaptor's object is not a second holder of the framework's.
    zeb::SharedPtr<rd::File> copy = file;
    file = nullptr;
    EXPECT_EQ(g_liveFiles.load(), 1);
    EXPECT_EQ(framework.lastFile->GetCount(), 2);
    EXPECT_EQ(copy->GetResult(), -7);
    {
        // The last release frees through the current heap, whichever that is.
        vorta::heap::ScopedHeap other(vorta::heap::kContainerHeap);
        copy = nullptr;
    }
    EXPECT_EQ(g_liveFiles.load(), 0);
}

TEST_F(RdFileFactoryTest, StatForwardsOrGivesNull)
{
    zeb::SharedPtr<rd::Stat> stat;
    rd::StatFile(stat, "yes/dir");
    ASSERT_TRUE(stat);
    EXPECT_EQ(g_liveStats.load(), 1);
    EXPECT_EQ(stat->GetSize(), 11u);
    EXPECT_EQ(stat->GetStampA(), 22u);
    EXPECT_EQ(stat->GetStampB(), 33u);
    EXPECT_TRUE(stat->Exists());
    EXPECT_FALSE(stat->IsFile());
    EXPECT_TRUE(stat->IsDirectory());

    // A failed query replaces what the holder had with null.
    rd::StatFile(stat, "missing");
    EXPECT_FALSE(stat);
    EXPECT_EQ(g_liveStats.load(), 0);
}

TEST(RdFileFactoryInstall, InstallIsOnceAndUninstallClears)
{
    zeb::SharedPtr<rd::File> file;
    rd::OpenFile(file, "x");
    EXPECT_FALSE(file); // nothing installed
    zeb::SharedPtr<rd::Stat> stat;
    rd::StatFile(stat, "x");
    EXPECT_FALSE(stat);

    rd::InstallFileFactory();
    rd::FileFactory* first = rd::GetFileFactory();
    ASSERT_NE(first, nullptr);
    rd::InstallFileFactory();
    EXPECT_EQ(rd::GetFileFactory(), first);
    rd::UninstallFileFactory();
    EXPECT_EQ(rd::GetFileFactory(), nullptr);
    rd::UninstallFileFactory(); // harmless without one
    EXPECT_EQ(rd::GetFileFactory(), nullptr);
}

namespace
{
class QueuedReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("rdfile_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "cpk_dat");
        for (std::size_t i = 0; i < 100000; ++i)
            contents.push_back(static_cast<char>((i * 31 + (i >> 9)) & 0xFF));
        std::ofstream(root / "cpk_dat/model.bin", std::ios::binary).write(contents.data(), contents.size());
        vorta::rs::EnsureFileFactory();
        rd::InstallFileFactory();
    }
    void TearDown() override
    {
        rd::UninstallFileFactory();
        vorta::rs::ReleaseFileFactory();
        if (vorta::fileio::IsSystemStarted())
            vorta::fileio::StopSystem();
        fs::remove_all(root);
    }
    fs::path root;
    std::string contents;
};
} // namespace

TEST_F(QueuedReadTest, ReadsAndStatsThroughTheQueuedFileIO)
{
    vorta::fileio::SystemSettings settings;
    settings.maxRead = 4096; // many steps, so the read is seen running
    ASSERT_EQ(vorta::fileio::StartSystem(settings), 0);
    ASSERT_EQ(vorta::fileio::MountFolder(0, root.string()), 0);

    zeb::SharedPtr<rd::File> file;
    rd::OpenFile(file, "cpk_dat/model.bin");
    ASSERT_TRUE(file);
    // Polled from another thread while the file threads read.
    std::thread poller(
        [&]
        {
            for (int i = 0; i < 5000 && file->IsBusy(); ++i)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
    file->Wait();
    poller.join();
    EXPECT_FALSE(file->IsBusy());
    EXPECT_EQ(file->GetResult(), 0);
    ASSERT_EQ(file->GetSize(), contents.size());
    ASSERT_NE(file->GetData(), nullptr);
    EXPECT_EQ(std::memcmp(file->GetData(), contents.data(), contents.size()), 0);

    zeb::SharedPtr<rd::File> missing;
    rd::OpenFile(missing, "cpk_dat/none.bin");
    ASSERT_TRUE(missing);
    missing->Wait();
    EXPECT_NE(missing->GetResult(), 0);
    EXPECT_EQ(missing->GetSize(), 0u);

    zeb::SharedPtr<rd::Stat> stat;
    rd::StatFile(stat, "cpk_dat/model.bin");
    ASSERT_TRUE(stat);
    EXPECT_TRUE(stat->Exists());
    EXPECT_TRUE(stat->IsFile());
    EXPECT_FALSE(stat->IsDirectory());
    EXPECT_EQ(stat->GetSize(), contents.size());
    rd::StatFile(stat, "cpk_dat");
    ASSERT_TRUE(stat);
    EXPECT_TRUE(stat->IsDirectory());
    rd::StatFile(stat, "cpk_dat/none.bin");
    EXPECT_FALSE(stat);

    // The reads end before the queues go.
    file = nullptr;
    missing = nullptr;
}

TEST_F(QueuedReadTest, WithoutQueuesAFileStillComesBackAndSaysItHasNoRead)
{
    ASSERT_FALSE(vorta::fileio::IsSystemStarted());
    zeb::SharedPtr<rd::File> file;
    rd::OpenFile(file, "cpk_dat/model.bin");
    ASSERT_TRUE(file);
    file->Wait();
    EXPECT_FALSE(file->IsBusy());
    EXPECT_EQ(file->GetResult(), vorta::rs::kFileResultNoHandle);
    EXPECT_EQ(file->GetData(), nullptr);
    EXPECT_EQ(file->GetSize(), 0u);
}
