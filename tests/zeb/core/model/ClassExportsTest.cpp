#include "CoreModelSupport.h"

#include "zeb/core/ClassExports.h"
#include "zeb/entity/EntityInfo.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

using namespace zeb;
using namespace zebtest;

namespace
{
class ClassExports : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = "class_exports_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string PathOf(const char* name) const { return folder + "/" + name; }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    std::string folder;
};
} // namespace

TEST_F(ClassExports, TheVersionListIsWrittenOnlyAfterTheClassSetChanged)
{
    const std::string path = PathOf("versions.xml");
    EntityInfo::ResetClassSetChanged();
    ExportClassVersions(path.c_str());
    EXPECT_FALSE(std::filesystem::exists(path));

    // Registering a class marks the set changed.
    static EntityInfo probe;
    probe.Initialize(sizeof(Entity), "ZebCore", 0x40004);
    ASSERT_EQ(probe.RegisterName("ExportProbe"), kSuccess);
    probe.SetSuper(&Entity::ClassInfo());
    probe.SetVersion(7);
    ASSERT_TRUE(EntityInfo::IsClassSetChanged());
    ExportClassVersions(path.c_str());
    const std::string text = Read(path);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<versions>\n", 0), 0u);
    EXPECT_TRUE(Has(text, "<ver class=\"ExportProbe\" super=\"Entity\">7</ver>\n"));
    EXPECT_TRUE(Has(text, "<ver class=\"Entity\" super=\"\">2</ver>\n"));
    EXPECT_LT(text.find("\"Actor\""), text.find("\"Application\"")); // sorted by name
    EXPECT_FALSE(EntityInfo::IsClassSetChanged());
    std::filesystem::remove(path);
    ExportClassVersions(path.c_str());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ClassExports, TheClassInfoTextListsScriptVisiblePropertiesAndFunctions)
{
    const std::string path = PathOf("symbols.txt");
    ASSERT_EQ(ExportEntityClassInfo(path.c_str()), kSuccess);
    const std::string text = Read(path);
    EXPECT_EQ(text.rfind("entityClassInfo = {\n", 0), 0u);
    EXPECT_TRUE(Has(text, "\t\"Actor\" : {\n\t\t\"super\" : \"Entity\",\n\t\t\"staticProperties\" : {\n"
                          "\t\t\t\"name\" : {\n\t\t\t\t\"declaredAt\" : \"Actor\",\n\t\t\t\t\"type\" : \"String\",\n"
                          "\t\t\t\t\"container\" : \"StaticArray\",\n\t\t\t\t\"arraySize\" : 1,\n"
                          "\t\t\t\t\"readable\" : True,\n\t\t\t\t\"writable\" : True,\n"
                          "\t\t\t\t\"readableInEditor\" : False,\n\t\t\t\t\"writableInEditor\" : False,\n\t\t\t},\n"))
        << text.substr(0, 2000);
    EXPECT_TRUE(Has(text, "\t\t\t\"AddToScene\" : {\n\t\t\t\t\"declaredAt\" : \"Actor\",\n\t\t\t\t\"type\" : \"member\",\n"
                          "\t\t\t},\n"));
    EXPECT_TRUE(Has(text, "\t\t\t\"DebugGetEntityCount\" : {\n\t\t\t\t\"declaredAt\" : \"Entity\",\n"
                          "\t\t\t\t\"type\" : \"class\",\n"));
    // A dynamic array prints no array size.
    EXPECT_TRUE(Has(text, "\"actorTags\" : {\n\t\t\t\t\"declaredAt\" : \"Actor\",\n\t\t\t\t\"type\" : \"uint8\",\n"
                          "\t\t\t\t\"container\" : \"StringMap\",\n\t\t\t\t\"readable\""));
    EXPECT_EQ(text.substr(text.size() - 2), "}\n");
    EXPECT_EQ(ExportEntityClassInfo("no_such_folder_here/x/symbols.txt"), kErrorExportNotOpened);
}

TEST_F(ClassExports, TheEnumerationHeaderNamesPropertyIndexes)
{
    const std::string path = PathOf("actor.txt");
    ASSERT_EQ(ExportPropertyEnum(path.c_str(), StringId(HashString64("Actor"))), 0);
    const std::string text = Read(path);
    EXPECT_EQ(text.rfind("enum // Actor private property index\n{\n\t// Property map hash:", 0), 0u) << text;
    EXPECT_TRUE(Has(text, "\tACTOR_PROP_NAME = 0, \t\t\t\t\t// name StaticArray<String>\n")) << text;
    EXPECT_TRUE(Has(text, "\tACTOR_PROP_ACTORTAGS = 3, \t\t\t\t// actorTags StringMap<uint8>\n")) << text;
    EXPECT_TRUE(Has(text, "\tPRIVATE_PROPERTY_COUNT = 4,\n};\n"));
    const std::size_t hash = text.find("Property map hash:") + 18;
    EXPECT_EQ(text.find('\n', hash) - hash, 32u); // 32 hexadecimal digits, no quotes for one class

    const std::string all = PathOf("all.txt");
    ASSERT_EQ(ExportPropertyEnum(all.c_str(), StringId(HashString64(""))), 0);
    const std::string allText = Read(all);
    EXPECT_EQ(allText.rfind("/* registerd entities' class specific property index enumeration for property event "
                            "handler */\n\nenum // ",
                            0),
              0u);
    EXPECT_TRUE(Has(allText, "\t// Property map hash:'"));
    EXPECT_EQ(ExportPropertyEnum(PathOf("none.txt").c_str(), StringId(HashString64("NoSuchClass"))), -1);
}

TEST_F(ClassExports, TheSerialisationDescriptionIsXml)
{
    const std::string path = PathOf("transform.xml");
    EXPECT_EQ(ExportSerializeInfo(StringId(HashString64("NoSuchClass")), PathOf("none.xml").c_str()), -1);
    EXPECT_FALSE(std::filesystem::exists(PathOf("none.xml")));
    ASSERT_EQ(ExportSerializeInfo(StringId(HashString64("Transform")), path.c_str()), 0);
    const std::string text = Read(path);
    EXPECT_TRUE(Has(text, "<entityinfo>")) << text;
    EXPECT_TRUE(Has(text, "<binformat>242</binformat>"));
    EXPECT_TRUE(Has(text, "<name>FilePtr</name>"));
    EXPECT_TRUE(Has(text, "<stride>32</stride>"));
    EXPECT_TRUE(Has(text, "<name>rotation_quat</name>"));
    EXPECT_TRUE(Has(text, "<exportname>rotation_quat</exportname>"));
    EXPECT_TRUE(Has(text, "<align>16</align>"));
    EXPECT_TRUE(Has(text, "<creatable>false</creatable>"));

    const std::string actors = PathOf("actor.xml");
    ASSERT_EQ(ExportSerializeInfo(StringId(HashString64("Actor")), actors.c_str()), 0);
    EXPECT_TRUE(Has(Read(actors), "<storage>Instance</storage>"));
    EXPECT_EQ(GetSerializedStride(kTypeMatrix3), 48u);
    EXPECT_EQ(GetSerializedStride(kTypeBool), 1u);
}
