#include "TestEntities.h"

#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/kernel/xml/XmlDocument.h"
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/container/List.h"
#include "zeb/reflection/container/StringMap.h"
#include "zeb/reflection/property/PropertyAccessor.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/value/Value.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace zeb;
using namespace zebtest;
using Vectormath::Aos::Quat;

namespace
{
// The class-level storage a declaration supplies, one block per test.
struct ClassValues
{
    std::int32_t levels[3] = {10, 20, 30};
    Array<float> weights;
    StringMap<Quat> poses;
    List<std::int32_t> queue;
    EntityPtr favourite;
    String title{"default"};
    std::int32_t hidden = 7;
    std::int32_t locked = 5;
};

class ClassPropertyValueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartRegistry();
        base_.Initialize(sizeof(Entity), "ZebCore", 0x90001);
        base_.SetSuper(&Entity::ClassInfo());
        base_.AddClassProperty(kTypeInt32, "levels", values_.levels, 3, PropertyInfo::kStaticArray, nullptr,
                               "levels", "rw");
        base_.AddClassProperty(kTypeFloat, "weights", &values_.weights, 1, PropertyInfo::kDynamicArray,
                               nullptr, "weights", "rw");
        base_.AddClassProperty(kTypeQuat, "poses", &values_.poses, 1, PropertyInfo::kStringMap, nullptr,
                               "poses", "rw");
        base_.AddClassProperty(kTypeInt32, "queue", &values_.queue, 1, PropertyInfo::kList, nullptr, "queue",
                               "rw");
        base_.AddClassProperty(kTypeEntityPtr, "favourite", &values_.favourite, 1, PropertyInfo::kStaticArray,
                               &TestBase::ClassInfo(), "favourite", "rw");
        base_.AddClassProperty(kTypeString, "title", &values_.title, 1, PropertyInfo::kStaticArray, nullptr,
                               nullptr, "rw");
        base_.AddClassProperty(kTypeInt32, "hidden", &values_.hidden, 1, PropertyInfo::kStaticArray, nullptr,
                               nullptr, nullptr);
        base_.AddClassProperty(kTypeInt32, "locked", &values_.locked, 1, PropertyInfo::kStaticArray, nullptr,
                               "locked", "r");

        derived_.Initialize(sizeof(Entity), "ZebCore", 0x90001);
        derived_.SetSuper(&base_);
    }

    const PropertyInfo& Prop(const char* name) const
    {
        const PropertyInfo* property = derived_.FindClassProperty(name);
        EXPECT_NE(property, nullptr) << name;
        return *property;
    }

    ClassValues values_;
    EntityInfo base_;
    EntityInfo derived_;
};

std::string Print(XmlDocument* document)
{
    std::string text;
    document->WriteToString(text);
    return text;
}
} // namespace

TEST_F(ClassPropertyValueTest, ClassPropertiesAreFoundUpTheChainAndApartFromInstanceOnes)
{
    const PropertyInfo* levels = derived_.FindClassProperty("levels");
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels, base_.FindClassProperty("levels"));
    EXPECT_EQ(levels->GetStorage(), PropertyInfo::kClass);
    EXPECT_EQ(derived_.FindClassProperty("missing"), nullptr);
    EXPECT_EQ(derived_.FindProperty("levels"), nullptr);
    EXPECT_EQ(TestBase::ClassInfo().FindClassProperty("count"), nullptr);
    // The script name defaults to the property name.
    EXPECT_EQ(base_.FindScriptProperty("title"), base_.FindClassProperty("title"));
}

TEST_F(ClassPropertyValueTest, IndexedReadsInRangeGiveElementsAndOtherwiseTheDefault)
{
    values_.weights.PushBack(0.5f);
    values_.weights.PushBack(1.5f);
    values_.queue.PushBack(4);

    EXPECT_EQ(derived_.GetClassPropertyValue(Prop("levels")).GetInt32(), 10);
    EXPECT_EQ(derived_.GetClassPropertyElement(Prop("levels"), 2).GetInt32(), 30);
    const Value past = derived_.GetClassPropertyElement(Prop("levels"), 3);
    EXPECT_EQ(past.GetKind(), kTypeInt32);
    EXPECT_EQ(past.GetInt32(), 0);

    EXPECT_EQ(derived_.GetClassPropertyElement(Prop("weights"), 1).GetFloat(), 1.5f);
    EXPECT_EQ(derived_.GetClassPropertyElement(Prop("weights"), 2).GetFloat(), 0.0f);
    EXPECT_EQ(derived_.GetClassPropertyElement(Prop("title"), 0).GetString(), String("default"));

    // Lists are not read by index; maps by key only.
    EXPECT_EQ(derived_.GetClassPropertyElement(Prop("queue"), 0).GetInt32(), 0);
    const Value pose = derived_.GetClassPropertyElement(Prop("poses"), 0);
    EXPECT_EQ(pose.GetKind(), kTypeQuat);
    EXPECT_EQ(pose, Value(Quat::Identity()));
}

TEST_F(ClassPropertyValueTest, ReadsNeedAReadableAccessor)
{
    // No accessor at all, and a read-only one.
    EXPECT_EQ(derived_.GetClassPropertyValue(Prop("hidden")).GetInt32(), 0);
    EXPECT_EQ(derived_.GetClassPropertyValue(Prop("locked")).GetInt32(), 5);
}

TEST_F(ClassPropertyValueTest, MapReadsByKeyWithTheQuatDefaultForAMissingKey)
{
    values_.poses.Insert(String("b"), Quat(0.0f, 1.0f, 0.0f, 0.0f), true);
    values_.poses.Insert(String("a"), Quat(1.0f, 0.0f, 0.0f, 0.0f), true);

    EXPECT_EQ(derived_.GetClassPropertyMapElement(Prop("poses"), String("b")),
              Value(Quat(0.0f, 1.0f, 0.0f, 0.0f)));
    const Value missing = derived_.GetClassPropertyMapElement(Prop("poses"), String("c"));
    EXPECT_EQ(missing.GetKind(), kTypeQuat);
    EXPECT_EQ(missing, Value(Quat(0.0f, 0.0f, 0.0f, 1.0f)));
    // Not a map: the default.
    EXPECT_EQ(derived_.GetClassPropertyMapElement(Prop("levels"), String("b")).GetInt32(), 0);
}

TEST_F(ClassPropertyValueTest, ElementCountsByContainerWithMapKeysInInsertionOrder)
{
    values_.weights.PushBack(1.0f);
    values_.queue.PushBack(1);
    values_.queue.PushBack(2);
    values_.poses.Insert(String("b"), Quat::Identity(), true);
    values_.poses.Insert(String("a"), Quat::Identity(), true);

    EXPECT_EQ(derived_.GetClassPropertyElementCount(Prop("levels")), 3u);
    EXPECT_EQ(derived_.GetClassPropertyElementCount(Prop("weights")), 1u);
    EXPECT_EQ(derived_.GetClassPropertyElementCount(Prop("queue")), 2u);

    Array<String> keys;
    keys.PushBack(String("stale"));
    ASSERT_EQ(derived_.GetClassPropertyElementCount(Prop("poses"), &keys), 2u);
    ASSERT_EQ(keys.Size(), 2u);
    EXPECT_EQ(keys[0], String("b"));
    EXPECT_EQ(keys[1], String("a"));
}

TEST_F(ClassPropertyValueTest, WritesConvertAndStayInRangeOfWritableProperties)
{
    values_.weights.PushBack(0.0f);

    derived_.SetClassPropertyElement(Prop("levels"), 1, Value(2.75));
    EXPECT_EQ(values_.levels[1], 2);
    derived_.SetClassPropertyValue(Prop("weights"), Value(std::int32_t{3}));
    EXPECT_EQ(values_.weights[0], 3.0f);
    derived_.SetClassPropertyValue(Prop("title"), Value(String("renamed")));
    EXPECT_EQ(values_.title, String("renamed"));

    // Out of range, not growable by index, read-only, no accessor: nothing is written.
    derived_.SetClassPropertyElement(Prop("levels"), 3, Value(std::int32_t{99}));
    derived_.SetClassPropertyElement(Prop("weights"), 1, Value(9.0f));
    derived_.SetClassPropertyValue(Prop("locked"), Value(std::int32_t{99}));
    derived_.SetClassPropertyValue(Prop("hidden"), Value(std::int32_t{99}));
    derived_.SetClassPropertyValue(Prop("queue"), Value(std::int32_t{99}));
    EXPECT_EQ(values_.levels[2], 30);
    EXPECT_EQ(values_.weights.Size(), 1u);
    EXPECT_EQ(values_.locked, 5);
    EXPECT_EQ(values_.hidden, 7);
    EXPECT_EQ(values_.queue.Size(), 0u);
}

TEST_F(ClassPropertyValueTest, EntityOfAnUnrelatedClassIsNotWritten)
{
    EntityPtr derived(new TestDerived(nullptr));
    EntityPtr unrelated(new TestContainers(nullptr));

    derived_.SetClassPropertyValue(Prop("favourite"), Value(derived));
    EXPECT_EQ(values_.favourite.Get(), derived.Get());
    derived_.SetClassPropertyValue(Prop("favourite"), Value(unrelated));
    EXPECT_EQ(values_.favourite.Get(), derived.Get());
    derived_.SetClassPropertyValue(Prop("favourite"), Value(EntityPtr()));
    EXPECT_FALSE(values_.favourite);
}

TEST_F(ClassPropertyValueTest, UnboundAndForeignDescriptorsReadDefaultsAndWriteNothing)
{
    EntityInfo declarative;
    declarative.Initialize(sizeof(Entity), "ZebCore", 0x90001);
    std::int32_t storage[2] = {0, 0};
    declarative.AddClassProperty(kTypeInt32, "late", nullptr, 2, PropertyInfo::kStaticArray, nullptr, "late",
                                 "rw");
    const PropertyInfo& late = *declarative.FindClassProperty("late");
    EXPECT_EQ(declarative.GetClassPropertyElement(late, 1).GetInt32(), 0);
    declarative.SetClassPropertyElement(late, 1, Value(std::int32_t{4}));

    // Bound afterwards, at the base plus the descriptor's offset.
    declarative.SetClassPropertyStorage("late", storage);
    declarative.SetClassPropertyElement(late, 1, Value(std::int32_t{4}));
    EXPECT_EQ(storage[1], 4);
    EXPECT_EQ(declarative.GetClassPropertyElement(late, 1).GetInt32(), 4);

    // A class property of another chain is not this class's.
    EXPECT_EQ(derived_.GetClassPropertyElement(late, 1).GetInt32(), 0);
    EXPECT_EQ(derived_.GetClassPropertyStorage(late), nullptr);
}

TEST_F(ClassPropertyValueTest, ClassValuesAreWrittenAsValueElements)
{
    values_.weights.PushBack(0.5f);
    values_.poses.Insert(String("b"), Quat::Identity(), true);
    values_.poses.Insert(String("a"), Quat::Identity(), true);
    values_.queue.PushBack(8);
    values_.queue.PushBack(9);

    XmlDocument* document = XmlDocument::Create(XmlDocument::kParseNonDestructive);
    ASSERT_NE(document, nullptr);
    XmlWriter root = document->GetWriter().AddChild("root");
    EXPECT_EQ(EntityInfo::WriteClassPropertyValues(Prop("levels"), root.AddChild("levels"), derived_), 3u);
    EXPECT_EQ(EntityInfo::WriteClassPropertyValues(Prop("weights"), root.AddChild("weights"), derived_), 1u);
    EXPECT_EQ(EntityInfo::WriteClassPropertyValues(Prop("poses"), root.AddChild("poses"), derived_), 2u);
    EXPECT_EQ(EntityInfo::WriteClassPropertyValues(Prop("queue"), root.AddChild("queue"), derived_), 2u);
    EXPECT_EQ(EntityInfo::WriteClassPropertyValues(Prop("hidden"), root.AddChild("hidden"), derived_), 1u);
    const PropertyInfo* instance = TestBase::ClassInfo().FindProperty("count");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(EntityInfo::WriteClassPropertyValues(*instance, root.AddChild("instance"), derived_), 0u);

    const std::string text = Print(document);
    XmlDocument::Destroy(document);
    EXPECT_NE(text.find("<levels>\n\t\t<value>10</value>\n\t\t<value>20</value>\n\t\t<value>30</value>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<value>8</value>\n\t\t<value>9</value>"), std::string::npos) << text;
    const auto b = text.find("key=\"b\"");
    const auto a = text.find("key=\"a\"");
    EXPECT_NE(b, std::string::npos) << text;
    EXPECT_NE(a, std::string::npos) << text;
    EXPECT_LT(b, a);
    // Not readable: the default, not the stored 7.
    EXPECT_NE(text.find("<hidden>\n\t\t<value>0</value>"), std::string::npos) << text;
    EXPECT_NE(text.find("<instance/>"), std::string::npos) << text;
}

TEST_F(ClassPropertyValueTest, MarksSetFlagBitsOnlyOnTheClassOwnProperties)
{
    EntityInfo info;
    info.Initialize(sizeof(Entity), "ZebCore", 0x90001);
    info.SetSuper(&TestBase::ClassInfo());
    info.AddProperty(kTypeEntityPtr, "target", 16);
    info.MarkPointerProperty("target");
    info.MarkPropertyBit3("target");
    EXPECT_EQ(info.FindProperty("target")->GetFlags(), 0xAu);

    const std::uint32_t inherited = TestBase::ClassInfo().FindProperty("count")->GetFlags();
    info.MarkPointerProperty("count");
    info.MarkPropertyBit3("nothing");
    EXPECT_EQ(TestBase::ClassInfo().FindProperty("count")->GetFlags(), inherited);
}

TEST(ClassPropertyDeclarationTest, DeclaredClassPropertyReadsItsStorageBoundBeforeRegistration)
{
    struct Block
    {
        std::int32_t first = 1;
        float ratio = 0.25f;
    };
    static Block block;
    // Declared the way static initialisers declare, registered once for the whole process.
    static EntityInfo info("ClassValueDeclared", &Entity::ClassInfo(), sizeof(Entity), 0, 0, 0, nullptr,
                           nullptr, nullptr, nullptr, nullptr, 0x90001, nullptr);
    static const bool registered = []
    {
        info.SetClassPropertyStorage("ratio", &block);
        DeclareProperty(info, false, 0, "ratio", offsetof(Block, ratio), 1, kTypeFloat, PropertyInfo::kClass,
                        nullptr, PropertyInfo::kStaticArray, "ratio", "rw", nullptr, 0, nullptr, false);
        return info.RegisterDeclared() == 0;
    }();
    ASSERT_TRUE(registered);

    const PropertyInfo* ratio = info.FindClassProperty("ratio");
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(info.GetClassPropertyValue(*ratio).GetFloat(), 0.25f);
    info.SetClassPropertyValue(*ratio, Value(0.75f));
    EXPECT_EQ(block.ratio, 0.75f);
    EXPECT_EQ(block.first, 1);
    info.SetClassPropertyValue(*ratio, Value(0.25f));
}
