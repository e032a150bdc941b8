// Whole files read through the streamed transfers of a running file system, and XML documents read
// from and written to files.
#include "zeb/data/AsyncFileLoader.h"
#include "zeb/data/XmlFiles.h"
#include "zeb/fs/FsModule.h"
#include "zeb/fs/path/SystemDirectories.h"

#include "../fio/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

using namespace zeb;

namespace
{
class XmlFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.IsValid());
        fs::SetAssetRoot((temp.Path() + "/root").c_str());
        fs::FsModule::GetInstance().Start();
    }
    void TearDown() override
    {
        if (fs::FsModule::GetInstance().IsStarted())
            fs::FsModule::GetInstance().End();
    }

    std::string ReadBack(const std::string& name) const
    {
        std::ifstream in(temp / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder temp;
};
} // namespace

TEST_F(XmlFilesTest, LoaderReadsWholeFilesWithATerminatingZero)
{
    const std::string cases[] = {"hello <zeb/>", std::string(3 * 1024 * 1024 + 17, 'x'), ""};
    for (const std::string& contents : cases)
    {
        SCOPED_TRACE(contents.size());
        temp.WriteFile("file.bin", contents);
        SharedPtr<AsyncFileLoader> loader = AsyncFileLoader::Create(Path((temp / "file.bin").c_str()), false);
        ASSERT_EQ(loader->GetState(), AsyncFileLoader::kDone);
        EXPECT_EQ(loader->GetResult(), kSuccess);
        ASSERT_EQ(loader->GetSize(), contents.size());
        ASSERT_NE(loader->GetBuffer(), nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(loader->GetBuffer()) % 16, 0u);
        EXPECT_EQ(std::memcmp(loader->GetBuffer(), contents.data(), contents.size()), 0);
        EXPECT_EQ(loader->GetBuffer()[contents.size()], 0);
    }
}

TEST_F(XmlFilesTest, MissingFileFailsTheLoaderAndTheReader)
{
    SharedPtr<AsyncFileLoader> loader = AsyncFileLoader::Create(Path((temp / "missing.xml").c_str()), false);
    EXPECT_EQ(loader->GetState(), AsyncFileLoader::kFailed);
    EXPECT_LT(static_cast<std::int32_t>(loader->GetResult()), 0);
    EXPECT_EQ(loader->GetSize(), 0u);
    EXPECT_EQ(loader->GetBuffer(), nullptr);

    std::unique_ptr<XmlFileReader> reader = XmlFileReader::Open((temp / "missing.xml").c_str());
    ASSERT_NE(reader, nullptr);
    EXPECT_FALSE(reader->Load());
}

TEST_F(XmlFilesTest, WrittenDocumentsReadBackWithOneDeclaration)
{
    {
        std::unique_ptr<XmlFileWriter> writer = XmlFileWriter::Open((temp / "doc.xml").c_str());
        ASSERT_NE(writer, nullptr);
        ASSERT_TRUE(writer->GetRoot());
        XmlWriter zeb = writer->GetRoot().AddChild("zeb");
        zeb.AddAttributeText("formatVersion", "2");
        zeb.AddChild("entity", "text");
        EXPECT_TRUE(writer->Save());
    }
    const std::string text = ReadBack("doc.xml");
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    EXPECT_EQ(text.rfind(declaration, 0), 0u) << text;
    EXPECT_EQ(text.find(declaration, 1), std::string::npos);

    std::unique_ptr<XmlFileReader> reader = XmlFileReader::Open((temp / "doc.xml").c_str());
    ASSERT_TRUE(reader->Load());
    XmlElement zeb = reader->GetRoot().FindChild("zeb");
    ASSERT_TRUE(zeb);
    EXPECT_TRUE(zeb.FindChild("entity"));
    EXPECT_TRUE(zeb.FindAttribute("formatVersion"));

    temp.WriteFile("bad.xml", "<zeb><open></zeb>");
    std::unique_ptr<XmlFileReader> bad = XmlFileReader::Open((temp / "bad.xml").c_str());
    EXPECT_FALSE(bad->Load());
}

TEST_F(XmlFilesTest, UnwritableLocationGivesNoRoot)
{
    std::unique_ptr<XmlFileWriter> writer = XmlFileWriter::Open((temp / "no/such/folder/doc.xml").c_str());
    ASSERT_NE(writer, nullptr);
    EXPECT_FALSE(writer->GetRoot());
    EXPECT_FALSE(writer->Save());
    std::unique_ptr<XmlFileWriter> tooLong = XmlFileWriter::Open((temp / std::string(1100, 'a')).c_str());
    EXPECT_FALSE(tooLong->GetRoot());
}
