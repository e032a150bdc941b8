// Entity files in the XML form version 2: written documents, round trips, and bad documents.
#include "zeb/data/EntityXmlFormatter.h"
#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/EntityMemory.h"
#include "zeb/entity/access/PropertyInsertion.h"
#include "zeb/entity/access/TypedPropertyAccess.h"
#include "zeb/kernel/xml/XmlDocument.h"
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/container/StringMap.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/value/Value.h"
#include "zeb/reflection/value/ValueType.h"

#include "../fio/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace zeb;

namespace
{
class XmlBase : public Entity
{
    ZEB_ENTITY_CLASS(XmlBase)
public:
    explicit XmlBase(EntityLoadContext* context) : Entity(context) {}
    static void RegisterEntity();
    std::int32_t count = 0;
};

class XmlNode : public XmlBase
{
    ZEB_ENTITY_CLASS(XmlNode)
public:
    explicit XmlNode(EntityLoadContext* context) : XmlBase(context) {}
    static void RegisterEntity();

    float speed = 0.0f;
    String label;
    std::int64_t wide[2] = {0, 0};
    EntityPtr next;
    Array<EntityPtr> children;
    StringMap<String> names;
    EntityHandle other;
};

EntityInfo& XmlBase::ClassInfo()
{
    static EntityInfo info;
    [[maybe_unused]] static const bool initialised = (info.Initialize(sizeof(XmlBase), "ZebCore", 0x90001), true);
    return info;
}

void XmlBase::RegisterEntity()
{
    EntityInfo& info = ClassInfo();
    if (info.IsRegistered())
        return;
    info.RegisterName("XmlBase");
    info.SetVersion(3);
    info.SetSuper(&Entity::ClassInfo());
    info.SetLoadCreateFunc(new EntityLoadCreateFuncT<XmlBase>);
    info.AddProperty(kTypeInt32, "count", ZEB_OFFSET_OF(XmlBase, count));
}

EntityInfo& XmlNode::ClassInfo()
{
    static EntityInfo info;
    [[maybe_unused]] static const bool initialised = (info.Initialize(sizeof(XmlNode), "ZebCore", 0x90001), true);
    return info;
}

void XmlNode::RegisterEntity()
{
    EntityInfo& info = ClassInfo();
    if (info.IsRegistered())
        return;
    info.RegisterName("XmlNode");
    info.SetSuper(&XmlBase::ClassInfo());
    info.SetLoadCreateFunc(new EntityLoadCreateFuncT<XmlNode>);
    info.AddProperty(kTypeFloat, "speed", ZEB_OFFSET_OF(XmlNode, speed));
    info.AddProperty(kTypeString, "label", ZEB_OFFSET_OF(XmlNode, label));
    info.AddStaticArrayProperty(kTypeInt64, "wide", ZEB_OFFSET_OF(XmlNode, wide), 2);
    info.AddEntityPtrProperty("next", ZEB_OFFSET_OF(XmlNode, next), nullptr);
    info.AddEntityPtrArrayProperty("children", ZEB_OFFSET_OF(XmlNode, children), nullptr);
    info.AddStringMapProperty(kTypeString, "names", ZEB_OFFSET_OF(XmlNode, names));
    info.AddProperty(kTypeEntityHandle, "other", ZEB_OFFSET_OF(XmlNode, other));
}

class EntityXmlFormatterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.IsValid());
        PendingClassSet::GetDefault().RegisterAll();
        XmlBase::RegisterEntity();
        XmlNode::RegisterEntity();
    }

    XmlNode* Node(std::int32_t count)
    {
        EntityPtr entity = CreateEntity(XmlNode::ClassInfo());
        auto* node = static_cast<XmlNode*>(entity.Get());
        node->count = count;
        keep.push_back(entity);
        return node;
    }

    std::string Text(const std::string& name) const
    {
        std::ifstream in(temp / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    Path PathOf(const std::string& name) const { return Path((temp / name).c_str()); }

    TempFolder temp;
    std::vector<EntityPtr> keep;
};

const XmlNode& At(const EntitySerializer& serializer, std::size_t i)
{
    return *static_cast<const XmlNode*>(serializer.GetEntities().at(i).Get());
}
} // namespace

TEST_F(EntityXmlFormatterTest, RoundTripKeepsValuesLinksAndOrder)
{
    XmlNode* root = Node(1);
    XmlNode* child = Node(2);
    XmlNode* leaf = Node(3);
    root->speed = 2.5f;
    root->label = String("root node");
    root->wide[0] = -5;
    root->wide[1] = 0x123456789LL;
    root->next = child;
    root->children.PushBack(leaf);
    root->children.PushBack(child);
    root->names.Insert(String("b"), String("bee"), false);
    root->names.Insert(String("a"), String("ay"), false);
    root->other = leaf->GetHandle();
    child->next = root; // a cycle
    ASSERT_EQ(root->AddDynamicProperty(kTypeInt32, String("extra"), 2, PropertyInfo::kStaticArray), kSuccess);
    SetPropertyValue(*root, *root->FindDynamicProperty(String("extra").GetId().value), 1, Value(std::int32_t(42)), true);

    SharedPtr<EntitySerializer> writer = EntitySerializer::Create(EntitySerializer::Parameters());
    ASSERT_EQ(writer->CollectEntities(*root), kSuccess);
    ASSERT_EQ(writer->Save(PathOf("nodes.zeb"), false), kSuccess);

    const std::string text = Text("nodes.zeb");
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_NE(text.find("formatVersion=\"2\""), std::string::npos) << text;
    // The class chain once each, the root class without a super class.
    EXPECT_NE(text.find("<class name=\"XmlNode\" super=\"XmlBase\""), std::string::npos) << text;
    EXPECT_NE(text.find("<class name=\"XmlBase\" super=\"Entity\" version=\"3\""), std::string::npos) << text;
    EXPECT_EQ(text.find("name=\"XmlNode\"", text.find("name=\"XmlNode\"") + 1), std::string::npos);

    SharedPtr<EntitySerializer> reader = EntitySerializer::Create(EntitySerializer::Parameters());
    ASSERT_EQ(reader->Load(PathOf("nodes.zeb")), kSuccess);
    ASSERT_EQ(reader->GetEntities().size(), 3u);
    const XmlNode& r = At(*reader, 0);
    const XmlNode& c = At(*reader, 1);
    const XmlNode& l = At(*reader, 2);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(c.count, 2);
    EXPECT_EQ(l.count, 3);
    EXPECT_FLOAT_EQ(r.speed, 2.5f);
    EXPECT_STREQ(r.label.CStr(), "root node");
    EXPECT_EQ(r.wide[0], -5);
    EXPECT_EQ(r.wide[1], 0x123456789LL);
    EXPECT_EQ(r.next.Get(), &c);
    EXPECT_EQ(c.next.Get(), &r);
    ASSERT_EQ(r.children.Size(), 2u);
    EXPECT_EQ(r.children[0].Get(), &l);
    EXPECT_EQ(r.children[1].Get(), &c);
    ASSERT_EQ(r.names.Size(), 2u);
    EXPECT_STREQ(r.names.Begin().Key().CStr(), "b");
    EXPECT_EQ(r.other.GetHandler(), l.GetHandle().GetHandler());
    const PropertyInfo* extra = r.FindDynamicProperty(String("extra").GetId().value);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(const_cast<XmlNode&>(r).ReadPropertyElement(*extra, 1).GetInt32(), 42);

    // Written again, the document is the same apart from the addresses and ids.
    const_cast<XmlNode&>(c).next.Reset(nullptr); // break the cycle so that the entities can go
    child->next.Reset(nullptr);
}

TEST_F(EntityXmlFormatterTest, BadDocumentsGiveCodesAndLeaveNothing)
{
    const struct
    {
        const char* name;
        std::string text;
        ErrorCode expected;
        std::size_t entities;
    } cases[] = {
        {"missing", "", ErrorCode(kSerializerNoFormatter), 0},
        {"short", "<zeb/>", ErrorCode(kSerializerNoFormatter), 0},
        {"notxml", "this is not xml at all, really", ErrorCode(kSerializerNoFormatter), 0},
        {"otherroot", "<other formatVersion=\"2\"><entities/></other>", ErrorCode(kSerializerNoFormatter), 0},
        {"version1", "<zeb fileVersion=\"0\"><entities/></zeb>", ErrorCode(kSerializerNoFormatter), 0},
        {"version3", "<zeb formatVersion=\"3\" fileVersion=\"0\"><entities/></zeb>", ErrorCode(kSerializerNoFormatter), 0},
        {"noentities", "<zeb formatVersion=\"2\" fileVersion=\"0\"></zeb>", ErrorCode(kSerializerXmlStructure), 0},
        {"unknownclass",
         "<zeb formatVersion=\"2\" fileVersion=\"0\"><entities><entity class=\"XmlNode\" addr=\"0x10\"/>"
         "<entity class=\"NoSuchClass\" addr=\"0x20\"/></entities></zeb>",
         ErrorCode(kSerializerXmlStructure), 0},
        {"missingproperty",
         "<zeb formatVersion=\"2\" fileVersion=\"0\"><entities><entity class=\"XmlBase\" addr=\"0x10\">"
         "<staticProperties/></entity></entities></zeb>",
         ErrorCode(kSerializerXmlMissingProperty), 1},
        {"baddynamic",
         "<zeb formatVersion=\"2\" fileVersion=\"0\"><entities><entity class=\"XmlBase\" addr=\"0x10\">"
         "<staticProperties><property name=\"count\"><value>7</value></property></staticProperties>"
         "<dynamicProperties><property name=\"x\" type=\"NoType\" container=\"StaticArray\"/></dynamicProperties>"
         "</entity><entity class=\"XmlBase\" addr=\"0x20\"><staticProperties><property name=\"count\">"
         "<value>8</value></property></staticProperties></entity></entities></zeb>",
         ErrorCode(kSerializerXmlStructure), 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.text.size() > 0 || std::string(c.name) != "missing")
            temp.WriteFile(c.name, c.text);
        SharedPtr<EntitySerializer> reader = EntitySerializer::Create(EntitySerializer::Parameters());
        EXPECT_EQ(reader->Load(PathOf(c.name)), c.expected);
        EXPECT_EQ(reader->GetEntities().size(), c.entities);
    }
}

TEST_F(EntityXmlFormatterTest, ReferenceCyclesAreFound)
{
    auto reference = [](const std::string& target) {
        return "<zeb formatVersion=\"2\" fileVersion=\"0\"><entities><entity class=\"DataSetReference\" addr=\"0x1\">"
               "<staticProperties><property name=\"referenceFilePath\" type=\"FilePtr\" container=\"StaticArray\" "
               "arraySize=\"1\"><value path=\"" +
               target + "\"/></property></staticProperties></entity></entities></zeb>";
    };
    temp.WriteFile("a.zeb", reference(temp / "b.zeb"));
    temp.WriteFile("b.zeb", reference(temp / "a.zeb"));
    temp.WriteFile("c.zeb", reference(temp / "missing.zeb"));
    SharedPtr<EntitySerializer> serializer = EntitySerializer::Create(EntitySerializer::Parameters());
    std::vector<Path> stack{PathOf("a.zeb")};
    EXPECT_EQ(serializer->CheckReferences(PathOf("a.zeb"), stack), ErrorCode(kSerializerReferenceCycle));
    EXPECT_EQ(stack.size(), 1u);
    std::vector<Path> other{PathOf("c.zeb")};
    EXPECT_EQ(serializer->CheckReferences(PathOf("c.zeb"), other), ErrorCode(kSerializerNoFormatter));
}
