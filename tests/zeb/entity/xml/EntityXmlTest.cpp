#include "XmlProbe.h"

#include "../TestEntities.h"
#include "zeb/entity/EntityLoadContext.h"
#include "zeb/entity/EntityMemory.h"
#include "zeb/kernel/xml/XmlDocument.h"
#include "zeb/reflection/property/PropertyInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace zeb;
using zebtest::XmlProbe;

namespace
{
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector4;

// A document of "property" elements: written, printed, and parsed back from its text.
class PropertyDocument
{
public:
    PropertyDocument() : out_(XmlDocument::Create(XmlDocument::kParseNonDestructive)) {}
    ~PropertyDocument()
    {
        XmlDocument::Destroy(out_);
        XmlDocument::Destroy(in_);
    }

    // Writes the named properties of the entity, each as one "property" element.
    void Write(const Entity& entity, const std::vector<const char*>& names)
    {
        for (const char* name : names)
        {
            const PropertyInfo* property = entity.GetClassInfo()->FindProperty(name);
            ASSERT_NE(property, nullptr) << name;
            property->WriteXml(out_->GetWriter().AddChild("property"), &entity);
        }
    }

    // The written document, printed and parsed again.
    XmlElement Reparse()
    {
        std::string text;
        EXPECT_TRUE(out_->WriteToString(text));
        return Parse(text);
    }

    XmlElement Parse(const std::string& text)
    {
        XmlDocument::Destroy(in_);
        buffer_.assign(text.begin(), text.end());
        buffer_.push_back('\0');
        in_ = XmlDocument::Create(XmlDocument::kParseNonDestructive);
        EXPECT_TRUE(in_->Parse(buffer_.data(), text.size()));
        return in_->GetRoot();
    }

private:
    XmlDocument* out_;
    XmlDocument* in_ = nullptr;
    std::vector<char> buffer_;
};

// Reads every "property" element under `root` through the entity's setters, by its "name".
void ReadThroughSetters(Entity& entity, XmlElement root, EntityLoadContext* context,
                        EntityLoadFileCollector* files)
{
    for (XmlElement e = root.FindChild("property"); e; e = e.NextSibling("property"))
    {
        const PropertyInfo* property = entity.GetClassInfo()->FindProperty(e.GetAttributeText("name"));
        ASSERT_NE(property, nullptr);
        std::int32_t result = -1;
        EXPECT_EQ(property->ReadXmlValues(result, e, entity, context, files), 0);
        EXPECT_EQ(result, 0);
    }
}

// The text of the named properties as written: two entities whose texts match hold equal values.
std::string TextOf(const Entity& entity, const std::vector<const char*>& names)
{
    XmlDocument* document = XmlDocument::Create(XmlDocument::kParseNonDestructive);
    for (const char* name : names)
    {
        entity.GetClassInfo()->FindProperty(name)->WriteXml(document->GetWriter().AddChild("property"),
                                                            &entity);
    }
    std::string text;
    document->WriteToString(text);
    XmlDocument::Destroy(document);
    return text;
}

std::uint64_t WrittenAddress(const EntityPtr& entity)
{
    return reinterpret_cast<std::uintptr_t>(entity.Get());
}

// Makes the load map an entity written under `written` to `entity` and its handle.
void MapEntity(EntityLoadContext& context, std::uint64_t written, const EntityPtr& entity)
{
    context.SetEntity(written, entity.Get());
    context.ReserveHandle(written, entity.Get(), entity->GetHandle().GetHandler());
}

File* g_file = nullptr;
FilePtr<File> ResolveTestFile(const Path& path)
{
    return FilePtr<File>(g_file != nullptr && path == g_file->GetPath() ? g_file : nullptr);
}

class EntityXmlTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        zebtest::StartRegistry();
        XmlProbe::RegisterEntity();
    }

    void SetUp() override { zebtest::XmlProbeHandler().calls.clear(); }
    void TearDown() override
    {
        zebtest::XmlProbeHandler().refuse = false;
        FilePtr<File>::SetResolver(nullptr);
        g_file = nullptr;
    }

    static EntityPtr NewProbe() { return CreateEntity(String("XmlProbe")); }
    static XmlProbe& Probe(const EntityPtr& entity) { return static_cast<XmlProbe&>(*entity); }
};

EntityInfo& ProbeInfo()
{
    return XmlProbe::ClassInfo();
}

const std::vector<const char*> kContainerNames = {"colours", "values", "names", "samples", "flags"};

TEST_F(EntityXmlTest, DeclaredPropertiesWrittenAndReadBackThroughTheSettersAreEqual)
{
    EntityPtr source = CreateEntity(String("TestContainers"));
    ASSERT_TRUE(source);
    auto& s = static_cast<zebtest::TestContainers&>(*source);
    s.colours[0] = 2;
    s.colours[2] = 1;
    s.values.PushBack(5);
    s.values.PushBack(-7);
    s.names.Insert(String("b"), String("first"), false);
    s.names.Insert(String("a"), String("second"), false);
    s.samples.PushBack(1.5f);
    s.samples.PushBack(-2.5f);
    s.flags = 5;

    PropertyDocument document;
    document.Write(*source, kContainerNames);
    XmlElement root = document.Reparse();
    // Enumerated values are written by name.
    XmlElement colours = root.FindChild("property");
    EXPECT_STREQ(colours.GetAttributeText("enumName"), "TestColour");
    EXPECT_STREQ(colours.FindChild("value").GetText(), "Blue");

    EntityLoadContext context;
    EntityLoadFileCollector files;
    EntityPtr target = CreateEntity(String("TestContainers"));
    ReadThroughSetters(*target, root, &context, &files);
    auto& t = static_cast<zebtest::TestContainers&>(*target);
    EXPECT_EQ(TextOf(*target, {"colours", "values", "names", "flags"}),
              TextOf(*source, {"colours", "values", "names", "flags"}));
    EXPECT_EQ(t.flags, 5u);
    EXPECT_STREQ(t.names.Find(String("a")).Value().CStr(), "second");
    // Lists are not read through the setters.
    EXPECT_EQ(t.samples.Size(), 0u);

    // Read directly into fresh storage, every kind comes back, the list included.
    EntityPtr direct = CreateEntity(String("TestContainers"));
    for (const char* name : kContainerNames)
    {
        const PropertyInfo* property = zebtest::TestContainers::ClassInfo().FindProperty(name);
        property->Destruct(direct.Get());
        XmlElement e = root.FindChild("property");
        while (std::string(e.GetAttributeText("name")) != name)
        {
            e = e.NextSibling("property");
        }
        EXPECT_EQ(property->ReadXmlElement(e, direct.Get(), &context, &files), 0);
    }
    auto& d = static_cast<zebtest::TestContainers&>(*direct);
    for (auto it = d.names.Begin(); it != d.names.End(); ++it)
    {
        it.Value().RestoreFromDictionary(context);
    }
    EXPECT_EQ(TextOf(*direct, kContainerNames), TextOf(*source, kContainerNames));
}

TEST_F(EntityXmlTest, ReferencesPathsAndFilesResolveThroughTheLoadContext)
{
    EntityPtr first = NewProbe();
    EntityPtr second = NewProbe();
    EntityPtr file(new zebtest::TestFile(Path("kits/home.xml")));
    EntityPtr source = NewProbe();
    XmlProbe& s = Probe(source);
    s.target = first;
    s.targets.PushBack(first);
    s.targets.PushBack(second);
    s.other = first->GetHandle();
    s.link = EntityLink(second.Get(), Path("pkg/a.pkg"), Path("arch/b.bin"), String("thing"));
    s.file.Set(static_cast<File*>(file.Get()));
    s.names.PushBack(String("alpha"));
    s.names.PushBack(String(""));
    s.names.PushBack(String("<a & \"b\" 'c'> \xC3\xA9"));
    s.paths.PushBack(Path("data/x.xml"));
    s.descriptors.PushBack(PropertyInfo(kTypeVector3, std::string("position"), 48, 2,
                                        PropertyInfo::kDynamicArray, PropertyInfo::kInstance, nullptr,
                                        nullptr));
    s.transform.col[3] = Vector4(1, 2, 3, 1);
    s.position = math::WideVector3(1.5f, 2, 3, 4, -5);
    const std::vector<const char*> names = {"target", "targets", "other",       "link",      "file",
                                            "names",  "paths",   "descriptors", "transform", "position"};
    PropertyDocument document;
    document.Write(*source, names);
    XmlElement root = document.Reparse();

    // The load made new entities for the two written ones.
    EntityPtr newFirst = NewProbe();
    EntityPtr newSecond = NewProbe();
    EntityLoadContext context;
    MapEntity(context, WrittenAddress(first), newFirst);
    MapEntity(context, WrittenAddress(second), newSecond);
    g_file = static_cast<File*>(file.Get());
    FilePtr<File>::SetResolver(&ResolveTestFile);
    EntityLoadFileCollector files;
    const std::int32_t countBefore = newFirst->GetRefCount();

    EntityPtr target = NewProbe();
    ReadThroughSetters(*target, root, &context, &files);
    XmlProbe& t = Probe(target);
    EXPECT_EQ(t.target.Get(), newFirst.Get());
    EXPECT_EQ(newFirst->GetRefCount(), countBefore + 2); // the pointer and the array element
    ASSERT_EQ(t.targets.Size(), 2u);
    EXPECT_EQ(t.targets[0].Get(), newFirst.Get());
    EXPECT_EQ(t.targets[1].Get(), newSecond.Get());
    EXPECT_EQ(t.other, newFirst->GetHandle());
    EXPECT_EQ(t.link.handle, newSecond->GetHandle());
    EXPECT_STREQ(t.link.packagePath.GetText().GetText(), "pkg/a.pkg");
    EXPECT_STREQ(t.link.archivePath.GetText().GetText(), "arch/b.bin");
    EXPECT_STREQ(t.link.nameInArchive.CStr(), "thing");
    EXPECT_EQ(t.file.GetFile(), file.Get());
    EXPECT_EQ(t.file.GetPath(), Path("kits/home.xml"));
    EXPECT_TRUE(files.Contains(Path("kits/home.xml")));
    ASSERT_EQ(t.names.Size(), 3u);
    EXPECT_STREQ(t.names[0].CStr(), "alpha");
    EXPECT_STREQ(t.names[2].CStr(), "<a & \"b\" 'c'> \xC3\xA9");
    ASSERT_EQ(t.paths.Size(), 1u);
    EXPECT_STREQ(t.paths[0].GetText().GetText(), "data/x.xml");
    ASSERT_EQ(t.descriptors.Size(), 1u);
    EXPECT_EQ(t.descriptors[0].GetType(), static_cast<std::uint32_t>(kTypeVector3));
    EXPECT_STREQ(t.descriptors[0].GetName().CStr(), "position");
    EXPECT_EQ(t.descriptors[0].GetOffset(), 48u);
    EXPECT_EQ(t.descriptors[0].GetContainer(), static_cast<std::uint32_t>(PropertyInfo::kDynamicArray));
    EXPECT_EQ(t.transform.col[3].y, 2.0f);
    EXPECT_EQ(t.position.z_offset, -5);
    // Everything the load resolved writes back as the source did, but for the addresses.
    EXPECT_EQ(TextOf(*target, {"names", "paths", "descriptors", "transform", "position", "file"}),
              TextOf(*source, {"names", "paths", "descriptors", "transform", "position", "file"}));

    // Addresses the load does not know read as nothing.
    EntityLoadContext empty;
    EntityPtr unknown = NewProbe();
    FilePtr<File>::SetResolver(nullptr);
    ReadThroughSetters(*unknown, root, &empty, nullptr);
    XmlProbe& u = Probe(unknown);
    EXPECT_FALSE(u.target);
    ASSERT_EQ(u.targets.Size(), 2u);
    EXPECT_FALSE(u.targets[0]);
    EXPECT_TRUE(u.other.IsNull());
    EXPECT_TRUE(u.link.handle.IsNull());
    EXPECT_STREQ(u.link.nameInArchive.CStr(), "thing");
    EXPECT_TRUE(u.file.IsNull());
    EXPECT_TRUE(u.file.GetPath().IsEmpty());
}

TEST_F(EntityXmlTest, SetterReadingAddsAndOverwritesWithTheAccessorTakingPart)
{
    EntityPtr entity = NewProbe();
    XmlProbe& p = Probe(entity);
    p.fixed[1] = 9;
    p.counts.PushBack(1);
    p.scores.Insert(String("old"), 1, false);
    p.samples.PushBack(4.0f);
    PropertyDocument document;
    XmlElement root = document.Parse("<property name=\"fixed\"><value>5</value></property>"
                                     "<property name=\"locked\"><value>3</value></property>"
                                     "<property name=\"counts\"><value>2</value><value>3</value></property>"
                                     "<property name=\"scores\"><value key=\"a\">1</value><value>7</value>"
                                     "<value key=\"a\">2</value><value key=\"old\">8</value></property>"
                                     "<property name=\"samples\"><value>1</value></property>");
    ReadThroughSetters(*entity, root, nullptr, nullptr);
    EXPECT_EQ(p.fixed[0], 5);
    EXPECT_EQ(p.fixed[1], 9); // no value for it: it keeps what it held
    EXPECT_EQ(p.locked, 0);   // not writable
    ASSERT_EQ(p.counts.Size(), 3u);
    EXPECT_EQ(p.counts[2], 3);
    EXPECT_EQ(p.scores.Size(), 2u);
    EXPECT_EQ(p.scores.Find(String("a")).Value(), 1); // the first occurrence wins
    EXPECT_EQ(p.scores.Find(String("old")).Value(), 1);
    EXPECT_EQ(p.samples.Size(), 1u);
    // The handler is asked about every element it could see, the skipped keys included.
    EXPECT_EQ(zebtest::XmlProbeHandler().calls,
              (std::vector<std::string>{"set 0", "set 0", "insert a", "set -1", "set -1"}));

    // A surplus value is handed to the setter, which ignores it; a refusing accessor stops each write.
    zebtest::XmlProbeHandler().calls.clear();
    root = document.Parse(
        "<property name=\"fixed\"><value>1</value><value>2</value><value>3</value></property>");
    ReadThroughSetters(*entity, root, nullptr, nullptr);
    EXPECT_EQ(p.fixed[0], 1);
    EXPECT_EQ(p.fixed[1], 2);
    // Element 0 is also offered to the whole-property hook.
    EXPECT_EQ(zebtest::XmlProbeHandler().calls, (std::vector<std::string>{"set 0", "set 0", "set 1"}));
    // Without an element nothing is read.
    std::int32_t result = -1;
    EXPECT_EQ(
        ProbeInfo().FindProperty("fixed")->ReadXmlValues(result, XmlElement(), *entity, nullptr, nullptr), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(p.fixed[0], 1);
    zebtest::XmlProbeHandler().refuse = true;
    root = document.Parse("<property name=\"fixed\"><value>7</value></property>");
    ReadThroughSetters(*entity, root, nullptr, nullptr);
    EXPECT_EQ(p.fixed[0], 1);
}

// Malformed property elements read through the setters: each gives its stated result, and no other
// property of the entity changes.
TEST_F(EntityXmlTest, MalformedElementsGiveTheirResultsAndTouchNothingElse)
{
    const std::vector<const char*> all = {"fixed",       "counts",    "scores",  "names", "paths",
                                          "target",      "targets",   "other",   "link",  "file",
                                          "descriptors", "transform", "position"};
    const std::string huge(100000, 'x');
    struct Case
    {
        const char* property;
        std::string document;
        std::function<void(XmlProbe&)> check;
    };
    const Case cases[] = {
        {"counts", "<value>abc</value><value>0x</value><value>-</value><value>99999999999999999999</value>",
         [](XmlProbe& p)
         {
             ASSERT_EQ(p.counts.Size(), 4u);
             EXPECT_EQ(p.counts[0], 0);
             EXPECT_EQ(p.counts[3], -1); // saturated at the 64-bit limit, then cut
         }},
        {"counts", "<values>1</values><item>2</item>", [](XmlProbe& p) { EXPECT_EQ(p.counts.Size(), 0u); }},
        {"counts", "<value>1<junk>5</junk></value><value><value>2</value></value>",
         [](XmlProbe& p)
         {
             ASSERT_EQ(p.counts.Size(), 2u);
             EXPECT_EQ(p.counts[0], 1);
             EXPECT_EQ(p.counts[1], 0);
         }},
        {"scores", "<value>1</value><value key=\"\">2</value>",
         [](XmlProbe& p)
         {
             EXPECT_EQ(p.scores.Size(), 1u);
             EXPECT_EQ(p.scores.Find(String("")).Value(), 2);
         }},
        {"names", "<value/><value>" + huge + "</value>",
         [&huge](XmlProbe& p)
         {
             ASSERT_EQ(p.names.Size(), 2u);
             EXPECT_STREQ(p.names[0].CStr(), "");
             EXPECT_EQ(p.names[1].CStr(), huge);
         }},
        {"paths", "<value/>", [](XmlProbe& p) { ASSERT_EQ(p.paths.Size(), 1u); }},
        {"target", "<value>not an address</value>", [](XmlProbe& p) { EXPECT_FALSE(p.target); }},
        {"targets", "<value/><value>0x" + std::string(40, 'F') + "</value>",
         [](XmlProbe& p)
         {
             ASSERT_EQ(p.targets.Size(), 2u);
             EXPECT_FALSE(p.targets[1]);
         }},
        {"other", "<value>0xFFFFFFFFFFFFFFFF</value>", [](XmlProbe& p) { EXPECT_TRUE(p.other.IsNull()); }},
        {"link", "<value/>",
         [](XmlProbe& p)
         {
             EXPECT_TRUE(p.link.handle.IsNull());
             EXPECT_TRUE(p.link.packagePath.IsEmpty());
             EXPECT_STREQ(p.link.nameInArchive.CStr(), "");
         }},
        {"file", "<value paht=\"typo.bin\"/>", [](XmlProbe& p) { EXPECT_TRUE(p.file.GetPath().IsEmpty()); }},
        {"descriptors",
         "<value><type value=\"Vektor3\"/><arraySize value=\"-1\"/><container value=\"\"/></value>",
         [](XmlProbe& p)
         {
             ASSERT_EQ(p.descriptors.Size(), 1u);
             EXPECT_EQ(p.descriptors[0].GetType(), static_cast<std::uint32_t>(kTypeInt8));
             EXPECT_EQ(p.descriptors[0].GetArraySize(), 0xFFFFFFFFu);
             EXPECT_EQ(p.descriptors[0].GetContainer(), 0u);
         }},
        {"transform", "<value><col3 x=\"oops\" w=\"2\"/></value>",
         [](XmlProbe& p)
         {
             EXPECT_EQ(p.transform.col[3].x, 0.0f);
             EXPECT_EQ(p.transform.col[3].w, 2.0f);
             EXPECT_EQ(p.transform.col[0].x, 1.0f); // a missing column keeps the constructed one
         }},
        {"position", "<value x_offset=\"0x10\" z_offset=\"zz\" x=\"\"/>",
         [](XmlProbe& p)
         {
             EXPECT_EQ(p.position.x_offset, 16);
             EXPECT_EQ(p.position.z_offset, 0);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.property + (": " + c.document.substr(0, 120)));
        EntityPtr entity = NewProbe();
        std::vector<const char*> others;
        for (const char* name : all)
        {
            if (std::string(name) != c.property)
            {
                others.push_back(name);
            }
        }
        const std::string before = TextOf(*entity, others);
        PropertyDocument document;
        EntityLoadContext context;
        EntityLoadFileCollector files;
        ReadThroughSetters(*entity,
                           document.Parse(std::string("<property name=\"") + c.property + "\">" + c.document +
                                          "</property>"),
                           &context, &files);
        c.check(Probe(entity));
        EXPECT_EQ(TextOf(*entity, others), before);
    }
}
} // namespace
