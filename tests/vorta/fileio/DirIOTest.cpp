#include "vorta/fileio/DirIO.h"
#include "vorta/fileio/FolderBackend.h"
#include "vorta/fileio/System.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vorta::fileio
{
namespace
{
namespace fs = std::filesystem;

class DirIOTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const fs::path* root : {&first, &second})
        {
            fs::remove_all(*root);
            fs::create_directories(*root);
        }
        SystemSettings settings;
        settings.queueCount = 2;
        ASSERT_EQ(StartSystem(settings), result::kOk);
        RefPtr<DeviceContext> context(new DeviceContext());
        context->backends.push_back(RefPtr<Backend>(new FolderBackend(first.string())));
        context->backends.push_back(RefPtr<Backend>(new FolderBackend(second.string())));
        ASSERT_EQ(MountDevice(0, context.Get()), result::kOk);
    }
    void TearDown() override
    {
        StopSystem();
        fs::remove_all(first);
        fs::remove_all(second);
    }

    static void Touch(const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }

    // Every name of a listing, with "/" after directories.
    static std::vector<std::string> List(const char* path)
    {
        std::vector<std::string> names;
        DirIO* dir = OpenDir(PathArg::FromChars(path), DeviceId{0, 0});
        EXPECT_NE(dir, nullptr);
        if (dir == nullptr)
            return names;
        while (dir->Next())
            names.push_back(std::string(dir->GetName()) + (dir->IsDirectory() ? "/" : ""));
        dir->Delete();
        return names;
    }

    // Runs a listing through the batch handle and returns its final result.
    static Result FinalResult(const char* path, std::uint32_t capacity, std::vector<std::string>* names)
    {
        AsyncReadDirEntryHandle* io =
            impl::StartReadDirEntry(DeviceId{0, 0}, PathArg::FromChars(path), capacity);
        EXPECT_NE(io, nullptr);
        io->Wait();
        while (io->GetResult() == result::kOk)
        {
            for (std::uint32_t i = 0; i < io->GetCount(); ++i)
                names->push_back(std::string(io->GetEntry(i).name, io->GetEntry(i).nameLength));
            io->Next();
            io->Wait();
        }
        Result r = io->GetResult();
        io->Close();
        return r;
    }

    fs::path first = fs::temp_directory_path() / ("fileq_dir1_" + std::to_string(::getpid()));
    fs::path second = fs::temp_directory_path() / ("fileq_dir2_" + std::to_string(::getpid()));
};

TEST_F(DirIOTest, ListsEveryBackEndInOrderInBatches)
{
    for (int i = 0; i < 40; ++i)
        Touch(first / "d" / ("a" + std::to_string(100 + i)));
    fs::create_directories(first / "d" / "sub");
    Touch(second / "d" / "a100"); // the same name again, from the second back end
    Touch(second / "d" / "z");

    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i)
        expected.push_back("a" + std::to_string(100 + i));
    expected.push_back("sub/");
    expected.push_back("a100");
    expected.push_back("z");
    EXPECT_EQ(List("d"), expected);

    std::vector<std::string> names;
    EXPECT_EQ(FinalResult("d", 3, &names), result::kFileIoEndOfListing);
    EXPECT_EQ(names.size(), 43u);
    EXPECT_EQ(names.front(), "a100");
    EXPECT_EQ(names.back(), "z");
}

TEST_F(DirIOTest, MissingEmptyAndEscapingDirectories)
{
    std::vector<std::string> names;
    EXPECT_TRUE(List("nowhere").empty());
    EXPECT_EQ(FinalResult("nowhere", 32, &names), result::kFileIoNotFound);
    fs::create_directories(first / "empty");
    EXPECT_TRUE(List("empty").empty());
    EXPECT_EQ(FinalResult("empty", 32, &names), result::kFileIoNotFound);
    // Present on the first back end only, with entries: the listing ends cleanly after them.
    Touch(first / "one" / "f");
    EXPECT_EQ(List("one"), std::vector<std::string>{"f"});
    names.clear();
    EXPECT_EQ(FinalResult("one", 32, &names), result::kFileIoEndOfListing);
    EXPECT_EQ(names, std::vector<std::string>{"f"});
    names.clear();
    Touch(first.parent_path() / "outside_file");
    EXPECT_TRUE(List("..").empty());
    // Refused by every back end: nothing from outside the root is listed.
    EXPECT_EQ(FinalResult("../", 32, &names), result::kFileIoNotFound);
    EXPECT_TRUE(names.empty());
    fs::remove(first.parent_path() / "outside_file");
}

TEST_F(DirIOTest, ClosingMidListingStopsTheJobAndEntriesPastTheBatchGiveTheFirst)
{
    for (int i = 0; i < 10; ++i)
        Touch(first / "c" / ("f" + std::to_string(i)));
    AsyncReadDirEntryHandle* io = impl::StartReadDirEntry(DeviceId{0, 0}, PathArg::FromChars("c"), 4);
    ASSERT_NE(io, nullptr);
    io->Wait();
    ASSERT_EQ(io->GetResult(), result::kOk);
    ASSERT_EQ(io->GetCount(), 4u);
    EXPECT_EQ(std::string(io->GetEntry(9).name, io->GetEntry(9).nameLength), "f0");
    EXPECT_TRUE((io->GetEntry(0).type & 3) == kTypeFile);
    io->AddRef(); // keep the handle to see how the job ended
    io->Close();
    io->Wait();
    // The job ends once it sees the stop: poll its result with a generous bound.
    for (int i = 0; i < 5000 && io->GetResult() == result::kOk && io->IsBusy(); ++i)
        usleep(1000);
    EXPECT_EQ(io->GetResult(), result::kOk);
    io->Release();

    // Deleting a DirIO part-way through does the same.
    DirIO* dir = OpenDir(PathArg::FromChars("c"), DeviceId{0, 0});
    ASSERT_NE(dir, nullptr);
    ASSERT_TRUE(dir->Next());
    EXPECT_TRUE(dir->IsFile());
    dir->Delete();
}
} // namespace
} // namespace vorta::fileio
