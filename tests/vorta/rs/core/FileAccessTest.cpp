// The renderer's file access and the plug-in file reader over a factory whose reads the test
// finishes by hand.
#include "vorta/rs/FileFactory.h"
#include "vorta/rs/PluginFileReader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
namespace rs = vorta::rs;

class HandFile final : public rs::File
{
public:
    explicit HandFile(std::string text) : bytes(std::move(text)) {}
    bool IsBusy() override { return busy; }
    void Wait() override {}
    std::int32_t GetResult() override { return busy ? -1 : result; }
    const void* GetData() override { return bytes.data(); }
    std::uint64_t GetSize() override { return bytes.size(); }

    bool busy = true;
    std::int32_t result = 0;
    std::string bytes;
};

class HandFactory final : public rs::FileFactory
{
public:
    zeb::SharedPtr<rs::File>& Open(zeb::SharedPtr<rs::File>& out, const vorta::String& name) override
    {
        HandFile* file = new HandFile("<" + std::string(name.View()) + ">");
        files[std::string(name.View())] = file;
        out.Reset(file);
        return out;
    }
    zeb::SharedPtr<rs::Stat>& Stat(zeb::SharedPtr<rs::Stat>& out, const vorta::String&) override
    {
        out.Reset(nullptr);
        return out;
    }
    void Finish(const std::string& name, std::int32_t result = 0)
    {
        files.at(name)->busy = false;
        files.at(name)->result = result;
    }
    std::map<std::string, HandFile*> files; // not counted: the reader holds them
};

class TwoFiles final : public rs::PluginFileReader
{
public:
    bool Request() override
    {
        Add(vorta::String("shader_bin/A.vso"));
        Add(vorta::String("texture/b.dds"));
        return true;
    }
};

std::string Found(rs::PluginFileReader& reader, const char* name)
{
    const void* data = reinterpret_cast<const void*>(1);
    std::uint64_t size = 7;
    reader.Find(vorta::String(name), &data, &size);
    if (data == nullptr)
        return size == 0 ? "<none>" : "<bad>";
    return std::string(static_cast<const char*>(data), size);
}

class PluginFileReaderTest : public ::testing::Test
{
protected:
    void SetUp() override { rs::InstallFileFactory(&factory); }
    void TearDown() override { rs::ReleaseFileFactory(); }
    HandFactory factory;
};
} // namespace

TEST(FileFactoryInstallTest, TheDefaultIsMadeOnceAndAGamesFactoryIsNeverDeleted)
{
    EXPECT_EQ(rs::GetFileFactory(), nullptr);
    zeb::SharedPtr<rs::File> file;
    vorta::OpenFile(file, "x");
    EXPECT_FALSE(file); // no factory: nothing

    EXPECT_EQ(rs::InstallFileFactory(nullptr), 0u);
    rs::FileFactory* first = rs::GetFileFactory();
    ASSERT_NE(first, nullptr);
    rs::InstallFileFactory(nullptr);
    EXPECT_EQ(rs::GetFileFactory(), first);
    rs::ReleaseFileFactory();
    EXPECT_EQ(rs::GetFileFactory(), nullptr);

    HandFactory game;
    rs::InstallFileFactory(&game);
    rs::EnsureFileFactory();
    EXPECT_EQ(rs::GetFileFactory(), &game);
    rs::ReleaseFileFactory(); // the game's factory is its owner's to delete
    EXPECT_EQ(rs::GetFileFactory(), nullptr);

    rs::EnsureFileFactory();
    EXPECT_NE(rs::GetFileFactory(), nullptr);
    EXPECT_NE(rs::GetFileFactory(), &game);
    rs::ReleaseFileFactory();
}

TEST(FileFactoryInstallTest, TheDefaultFileWithoutQueuesHasNoRead)
{
    rs::EnsureFileFactory();
    zeb::SharedPtr<rs::File> file;
    vorta::OpenFile(file, "cpk_dat/none.bin");
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->IsBusy());
    file->Wait();
    EXPECT_EQ(file->GetResult(), rs::kFileResultNoHandle);
    EXPECT_EQ(file->GetData(), nullptr);
    EXPECT_EQ(file->GetSize(), 0u);
    zeb::SharedPtr<rs::Stat> stat;
    vorta::StatFile(stat, "cpk_dat/none.bin");
    EXPECT_FALSE(stat);
    file = nullptr;
    rs::ReleaseFileFactory();
}

TEST_F(PluginFileReaderTest, NothingIsCopiedUntilEveryFileHasFinished)
{
    TwoFiles reader;
    EXPECT_EQ(reader.GetState(), -1);
    ASSERT_TRUE(reader.Request());
    EXPECT_EQ(reader.GetEntryCount(), 2u);
    EXPECT_EQ(Found(reader, "shader_bin/A.vso"), "<none>"); // not read yet

    factory.Finish("shader_bin/A.vso");
    reader.Update();
    EXPECT_EQ(reader.GetState(), -1);
    EXPECT_EQ(Found(reader, "shader_bin/A.vso"), "<none>"); // the other is still busy

    factory.Finish("texture/b.dds");
    reader.Update();
    EXPECT_EQ(reader.GetState(), 1);
    EXPECT_EQ(Found(reader, "shader_bin/A.vso"), "<shader_bin/A.vso>");
    EXPECT_EQ(Found(reader, "texture/b.dds"), "<texture/b.dds>");
    EXPECT_EQ(Found(reader, "A.vso"), "<none>");
    EXPECT_EQ(Found(reader, "texture/never.dds"), "<none>");

    reader.Clear();
    EXPECT_EQ(reader.GetEntryCount(), 0u);
    EXPECT_EQ(reader.GetState(), 1); // the loaded word stays
    EXPECT_EQ(Found(reader, "texture/b.dds"), "<none>");
}

TEST_F(PluginFileReaderTest, AFailedReadKeepsTheReaderFromLoading)
{
    TwoFiles reader;
    reader.Request();
    factory.Finish("shader_bin/A.vso");
    factory.Finish("texture/b.dds", 0x4000015);
    for (int frame = 0; frame < 3; ++frame)
        reader.Update();
    EXPECT_EQ(reader.GetState(), -1);
    EXPECT_EQ(Found(reader, "shader_bin/A.vso"), "<none>");
}

TEST_F(PluginFileReaderTest, AnEmptyListLoadsAtTheFirstUpdate)
{
    class Nothing final : public rs::PluginFileReader
    {
    public:
        bool Request() override { return true; }
    } reader;
    reader.Update();
    EXPECT_EQ(reader.GetState(), 1);
}

TEST_F(PluginFileReaderTest, TheBackEndsReaderRequestsItsSeventyFiles)
{
    rs::Dx9PluginFileReader* reader = rs::Dx9PluginFileReader::Create();
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(reader->Request());
    EXPECT_EQ(reader->GetEntryCount(), 70u);
    EXPECT_EQ(factory.files.count("shader_bin/Simple.vso"), 1u);
    EXPECT_EQ(factory.files.count("texture/light_factor.dds"), 1u);
    for (auto& [name, file] : factory.files)
        factory.Finish(name);
    reader->Update();
    EXPECT_EQ(reader->GetState(), 1);
    EXPECT_EQ(Found(*reader, "shader_bin/turf3d.pso"), "<shader_bin/turf3d.pso>");
    delete reader;
}
