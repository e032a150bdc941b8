#include "main/render/MyPluginFileReader.h"

#include "main/seam/GameServices.h"
#include "vorta/rs/PluginFileReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
using main::render::MyPluginFileReader;
using main::render::PluginArchiveStatus;

std::string ReadSource(const char* relative)
{
    std::ifstream in(std::string(SV_SOURCE_DIR) + "/data/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MyPluginFileReaderTest : public ::testing::Test
{
protected:
    void SetUp() override { sys::SetDataRoot(SV_BUILD_DIR "/Data/"); }
    void TearDown() override { sys::SetDataRoot("./Data/"); }

    static std::string Find(MyPluginFileReader& reader, const char* name)
    {
        const void* data = reinterpret_cast<const void*>(1);
        std::uint64_t size = 99;
        reader.Find(vorta::String(name), &data, &size);
        if (!data)
            return size == 0 ? "<none>" : "<bad>";
        return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
    }
};

TEST_F(MyPluginFileReaderTest, ReadsTheCompiledArchiveOnceEnabled)
{
    MyPluginFileReader reader;
    EXPECT_FALSE(reader.Request()); // not enabled: the renderer keeps asking
    reader.Update();
    EXPECT_EQ(reader.GetState(), -1);
    EXPECT_EQ(Find(reader, "shader_bin/Simple.vso"), "<none>");

    reader.SetEnabled(true);
    ASSERT_TRUE(reader.Request());
    reader.Update();
    ASSERT_EQ(reader.GetState(), 1);
    EXPECT_EQ(reader.GetArchiveStatus(), PluginArchiveStatus::kOk);

    const std::string vertex = ReadSource("render/PluginFiles/shader_bin/Simple.vso");
    const std::string pixel = ReadSource("render/PluginFiles/shader_bin/Simple.pso");
    ASSERT_FALSE(vertex.empty());
    EXPECT_EQ(Find(reader, "shader_bin/Simple.vso"), vertex);
    EXPECT_EQ(Find(reader, "shader_bin/Simple.pso"), pixel);
    EXPECT_EQ(Find(reader, "Simple.vso"), "<none>");
    EXPECT_EQ(Find(reader, "shader_bin/Missing.vso"), "<none>");

    // Individual requests are ignored: the archive already holds everything.
    reader.Add(vorta::String("texture/other.dds"));
    EXPECT_EQ(Find(reader, "texture/other.dds"), "<none>");

    reader.Clear();
    EXPECT_EQ(Find(reader, "shader_bin/Simple.vso"), "<none>");
}

TEST_F(MyPluginFileReaderTest, AMissingArchiveLoadsAsEmpty)
{
    sys::SetDataRoot(SV_BUILD_DIR "/no-such-data-root/");
    MyPluginFileReader reader;
    reader.SetEnabled(true);
    ASSERT_TRUE(reader.Request());
    reader.Update();
    EXPECT_EQ(reader.GetState(), 1);
    EXPECT_EQ(reader.GetArchiveStatus(), PluginArchiveStatus::kNoData);
    EXPECT_EQ(Find(reader, "shader_bin/Simple.vso"), "<none>");
}

TEST_F(MyPluginFileReaderTest, RestartingAndDestroyingWhileHeldFreeTheArchive)
{
    // Run under the sanitizers: a second Request and the destructor must not leak the first read.
    auto* reader = new MyPluginFileReader;
    reader->SetEnabled(true);
    ASSERT_TRUE(reader->Request());
    ASSERT_TRUE(reader->Request());
    reader->Update();
    EXPECT_NE(Find(*reader, "shader_bin/Simple.vso"), "<none>");
    delete reader;
}

TEST_F(MyPluginFileReaderTest, TheRendererHoldsOneInstalledReader)
{
    MyPluginFileReader reader;
    vorta::rs::SetPluginFileReader(&reader);
    EXPECT_EQ(vorta::rs::GetPluginFileReader(), &reader);
    vorta::rs::SetPluginFileReader(nullptr);
    EXPECT_EQ(vorta::rs::GetPluginFileReader(), nullptr);
}
} // namespace
