#include "TestEntities.h"

#include "zeb/entity/DynamicPropertyTable.h"
#include "zeb/entity/Entity.h"
#include "zeb/entity/EntityErrors.h"
#include "zeb/entity/EntityMemory.h"
#include "zeb/entity/PropertyEventHandler.h"
#include "zeb/reflection/property/PropertyAccessor.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/property/PropertyInfoFactory.h"
#include "zeb/reflection/memory/ContainerMemory.h"
#include "zeb/reflection/value/Value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zeb;
using namespace zebtest;

TEST(DynamicPropertyTableTest, PropertiesAreLaidOutAtAlignedOffsetsInOneBlock)
{
    DynamicPropertyTable table;
    EXPECT_EQ(table.AddProperty(kTypeInt32, String("a"), 1, PropertyInfo::kStaticArray), kSuccess);
    EXPECT_EQ(table.AddProperty(kTypeDouble, String("b"), 1, PropertyInfo::kStaticArray), kSuccess);
    EXPECT_EQ(table.Find(String("a").GetId())->GetOffset(), 0u);
    EXPECT_EQ(table.Find(String("b").GetId())->GetOffset(), 8u);
    EXPECT_EQ(table.GetBlockSize(), 16u);
    EXPECT_EQ(table.AddProperty(kTypeFloat, String("a"), 1, PropertyInfo::kStaticArray),
              kErrorPropertyNameTaken);
    EXPECT_EQ(table.GetCount(), 2u);
    EXPECT_EQ(table.AddProperty(25, String("c"), 1, PropertyInfo::kStaticArray), kErrorUnknownName);

    // Values with owned storage survive the block's growth and are destroyed with the table.
    ASSERT_EQ(table.AddProperty(kTypeString, String("text"), 2, PropertyInfo::kStaticArray), kSuccess);
    const PropertyInfo* text = table.Find(String("text").GetId());
    EXPECT_EQ(text->GetOffset(), 16u);
    auto* texts = reinterpret_cast<String*>(static_cast<char*>(table.GetBlock()) + text->GetOffset());
    texts[1] = String("kept across growth");
    ASSERT_EQ(table.AddProperty(kTypePath, String("paths"), 1, PropertyInfo::kDynamicArray), kSuccess);
    texts = reinterpret_cast<String*>(static_cast<char*>(table.GetBlock()) + text->GetOffset());
    EXPECT_STREQ(texts[1].CStr(), "kept across growth");
    EXPECT_EQ(table.Find(String("missing").GetId()), nullptr);
}

TEST(DynamicPropertyTest, EntitiesAddPropertiesUnderFreeNamesOnly)
{
    StartRegistry();
    EntityPtr entity = CreateEntity(String("TestDerived"));
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->GetDynamicProperties(), nullptr);
    EXPECT_TRUE(entity->IsOwnDynamicProperty(nullptr));

    EXPECT_EQ(entity->AddDynamicProperty(kTypeInt32, String("count"), 1, 0),
              kErrorPropertyNameTaken); // declared
    EXPECT_EQ(entity->AddDynamicProperty(kTypeInt32, String("label"), 1, 0),
              kErrorPropertyNameTaken); // scripted
    EXPECT_EQ(entity->GetDynamicProperties(), nullptr);
    ASSERT_EQ(entity->AddDynamicProperty(kTypeInt32, String("extra"), 3, 0), kSuccess);
    EXPECT_EQ(entity->AddDynamicProperty(kTypeFloat, String("extra"), 1, 0), kErrorPropertyNameTaken);

    PropertyInfo* extra = entity->FindProperty(HashString64("extra"));
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(entity->FindScriptProperty(HashString64("extra")), extra);
    EXPECT_TRUE(entity->IsOwnDynamicProperty(extra));
    EXPECT_FALSE(entity->IsDeclaredProperty(*extra));
    EXPECT_EQ(entity->FindProperty(HashString64("count")), TestBase::ClassInfo().FindProperty("count"));

    auto* values = reinterpret_cast<std::int32_t*>(
        static_cast<char*>(entity->GetDynamicProperties()->GetBlock()) + extra->GetOffset());
    values[2] = 99;
    EXPECT_EQ(entity->ReadPropertyElement(*extra, 2).GetInt32(), 99);
    EXPECT_EQ(entity->GetPropertyValue(*extra, 2).GetInt32(), 99);
    EXPECT_EQ(entity->ReadPropertyElement(*extra, 3).GetInt32(), 0);
    EXPECT_EQ(entity->GetPropertyElementCount(*extra), 3u);

    // Another entity's dynamic property is nothing to this one.
    EntityPtr other = CreateEntity(String("TestDerived"));
    ASSERT_EQ(other->AddDynamicProperty(kTypeInt32, String("extra"), 1, 0), kSuccess);
    const PropertyInfo* foreign = other->FindProperty(HashString64("extra"));
    EXPECT_FALSE(entity->IsOwnDynamicProperty(foreign));
    EXPECT_EQ(CreateEntity(String("TestBase"))->GetPropertyElementCount(*foreign), 0u);
}

TEST(DynamicPropertyTableTest, AFailedInsertLeavesTheTableUnchanged)
{
    DynamicPropertyTable table;
    ASSERT_EQ(table.AddProperty(kTypeInt32, String("a"), 1, PropertyInfo::kStaticArray), kSuccess);
    ASSERT_EQ(table.AddProperty(kTypeString, String("b"), 1, PropertyInfo::kStaticArray), kSuccess);
    void* const block = table.GetBlock();
    const std::uint32_t size = table.GetBlockSize();
    // The name map is full: the third property needs it to grow, and that allocation fails.
    impl::FailNextContainerAllocations(1);
    EXPECT_EQ(table.AddProperty(kTypeDouble, String("c"), 4, PropertyInfo::kStaticArray), kErrorOutOfMemory);
    impl::FailNextContainerAllocations(0);
    EXPECT_EQ(table.GetBlock(), block);
    EXPECT_EQ(table.GetBlockSize(), size);
    EXPECT_EQ(table.GetCount(), 2u);
    EXPECT_EQ(table.Find(String("c").GetId()), nullptr);
    // And it goes on working.
    ASSERT_EQ(table.AddProperty(kTypeDouble, String("c"), 1, PropertyInfo::kStaticArray), kSuccess);
    EXPECT_EQ(table.Find(String("c").GetId())->GetOffset(), 32u);
}

TEST(DynamicPropertyTest, IteratorWalksInInsertionOrderAndMapKeysAreTheEntitys)
{
    StartRegistry();
    EntityPtr entity = CreateEntity(String("TestContainers"));
    ASSERT_TRUE(entity);
    // No table: begin is end.
    EXPECT_TRUE(entity->BeginDynamicProperties() == entity->EndDynamicProperties());
    EXPECT_EQ(entity->BeginDynamicProperties().GetIndex(), -1);

    for (const char* name : {"zeta", "alpha", "mid"})
        ASSERT_EQ(entity->AddDynamicProperty(kTypeInt32, String(name), 1, PropertyInfo::kStaticArray), kSuccess);
    ASSERT_EQ(entity->AddDynamicProperty(kTypeFloat, String("scores"), 1, PropertyInfo::kStringMap), kSuccess);
    std::vector<std::string> names;
    for (auto it = entity->BeginDynamicProperties(); it != entity->EndDynamicProperties(); ++it)
        names.emplace_back((*it)->GetName().CStr());
    EXPECT_EQ(names, (std::vector<std::string>{"zeta", "alpha", "mid", "scores"}));

    // Declared and dynamic StringMaps answer for their keys; other properties never do.
    auto* container = static_cast<TestContainers*>(entity.Get());
    container->names.Insert(String("home"), String("Lions"), false);
    const PropertyInfo* declared = entity->FindProperty(HashString64("names"));
    ASSERT_NE(declared, nullptr);
    EXPECT_TRUE(entity->HasPropertyMapKey(*declared, String("home")));
    EXPECT_FALSE(entity->HasPropertyMapKey(*declared, String("away")));
    const PropertyInfo* scores = entity->FindProperty(HashString64("scores"));
    auto* map = reinterpret_cast<StringMap<float>*>(static_cast<char*>(entity->GetDynamicProperties()->GetBlock()) +
                                                    scores->GetOffset());
    map->Insert(String("keeper"), 7.5f, false);
    EXPECT_TRUE(entity->HasPropertyMapKey(*scores, String("keeper")));
    EXPECT_FALSE(entity->HasPropertyMapKey(*entity->FindProperty(HashString64("zeta")), String("keeper")));
    // Another entity's map is not this one's.
    EntityPtr other = CreateEntity(String("TestContainers"));
    EXPECT_FALSE(other->HasPropertyMapKey(*scores, String("keeper")));
    EXPECT_FALSE(other->HasPropertyMapKey(*declared, String("home")));
}

namespace
{
// Serves "value" at index 0, counts writes and insertions and reports a size of 5.
class CountingHandler : public PropertyEventHandler
{
public:
    bool Get(const PropertyAccessEvent& event, Value& value) override
    {
        lastOwner = event.owner;
        if (event.index != 0)
        {
            return false;
        }
        value = Value(std::int32_t{42});
        return true;
    }
    bool Set(const PropertyAccessEvent&, const Value&) override
    {
        ++sets;
        return true;
    }
    bool Insert(const PropertyAccessEvent& event, const Value&) override
    {
        insertedAt = event.index;
        return true;
    }
    bool Size(const PropertyAccessEvent&, std::uint32_t& count) override
    {
        count = 5;
        return sizeAnswers;
    }

    void* lastOwner = nullptr;
    int sets = 0;
    std::int32_t insertedAt = -100;
    bool sizeAnswers = true;
};

CountingHandler g_handler;
PropertyEventHandler g_silentHandler;

class TestHandled : public Entity
{
    ZEB_ENTITY_CLASS(TestHandled)
public:
    explicit TestHandled(EntityLoadContext* context) : Entity(context) {}
    static void RegisterEntity();

    std::int32_t value = 0;
    Array<std::int32_t> list;
    float locked = 0.0f;
    std::int32_t hidden = 0;
    Array<std::int32_t> plain;
};

EntityInfo& TestHandled::ClassInfo()
{
    static EntityInfo info;
    [[maybe_unused]] static const bool initialised =
        (info.Initialize(sizeof(TestHandled), "ZebCore", 0x40004), true);
    return info;
}

void TestHandled::RegisterEntity()
{
    EntityInfo& info = ClassInfo();
    info.RegisterName("TestHandled");
    info.SetSuper(&Entity::ClassInfo());
    info.SetLoadCreateFunc(new EntityLoadCreateFuncT<TestHandled>());
    info.SetAllocate(&AllocateWithHeader);
    info.AddProperty(kTypeInt32, "value", ZEB_OFFSET_OF(TestHandled, value));
    info.AddPropertyAccessor("value", "value", "rw", &g_handler);
    info.AddDynamicArrayProperty(kTypeInt32, "list", ZEB_OFFSET_OF(TestHandled, list));
    info.AddPropertyAccessor("list", "list", "rw", &g_handler);
    info.AddProperty(kTypeFloat, "locked", ZEB_OFFSET_OF(TestHandled, locked));
    info.AddPropertyAccessor("locked", "locked", "r", nullptr);
    info.AddProperty(kTypeInt32, "hidden", ZEB_OFFSET_OF(TestHandled, hidden));
    info.AddPropertyAccessor("hidden", "hidden", "w", nullptr);
    info.AddDynamicArrayProperty(kTypeInt32, "plain", ZEB_OFFSET_OF(TestHandled, plain));
    info.AddHandlerOnlyProperty(CreatePropertyInfo(kTypeInt32, "virtual", 0, 1, 0, 0, nullptr, nullptr));
    info.AddPropertyAccessor("virtual", "virtual", "rw", &g_silentHandler);
}
} // namespace

TEST(AccessorCheckTest, ReadsAndWritesGoThroughTheAccessor)
{
    TestHandled::RegisterEntity();
    EntityPtr entity = CreateEntity(String("TestHandled"));
    ASSERT_TRUE(entity);
    auto* handled = static_cast<TestHandled*>(entity.Get());
    handled->value = 7;
    handled->hidden = 9;
    handled->locked = 2.5f;
    const EntityInfo& info = TestHandled::ClassInfo();
    const PropertyInfo& value = *info.FindProperty("value");
    const PropertyInfo& list = *info.FindProperty("list");
    const PropertyInfo& locked = *info.FindProperty("locked");
    const PropertyInfo& hidden = *info.FindProperty("hidden");
    const PropertyInfo& plain = *info.FindProperty("plain");
    const PropertyInfo& virtualValue = *info.FindProperty("virtual");

    // The handler serves index 0; elsewhere the stored value is read.
    EXPECT_EQ(entity->GetPropertyValue(value, 0).GetInt32(), 42);
    EXPECT_EQ(g_handler.lastOwner, entity.Get());
    EXPECT_EQ(entity->ReadPropertyElement(value, 0).GetInt32(), 7);
    // An unreadable accessor yields the type's default, not the stored value.
    Value read(std::int32_t{-1});
    EXPECT_TRUE(entity->ReadElementCheck(hidden, 0, read));
    EXPECT_EQ(read.GetInt32(), 0);
    EXPECT_EQ(entity->GetPropertyValue(hidden, 0).GetInt32(), 0);
    // Readable without a handler: the check lets the read through to the storage.
    EXPECT_FALSE(entity->ReadElementCheck(locked, 0, read));
    EXPECT_EQ(entity->GetPropertyValue(locked, 0).GetFloat(), 2.5f);
    // A handler-only property whose handler does not answer reads as int32 0.
    EXPECT_EQ(entity->GetPropertyValue(virtualValue, 0).GetInt32(), 0);
    EXPECT_FALSE(entity->ReadElementCheck(plain, 0, read)); // no accessor

    // Writes: refused without write access, done by the handler, let through without accessor.
    EXPECT_TRUE(entity->WriteElementCheck(locked, 0, Value(1.0f), false));
    EXPECT_TRUE(entity->WriteElementCheck(locked, 0, Value(1.0f), true));
    const int setsBefore = g_handler.sets;
    EXPECT_TRUE(entity->WriteElementCheck(value, 3, Value(std::int32_t{1}), false));
    EXPECT_EQ(g_handler.sets, setsBefore + 1);
    EXPECT_FALSE(entity->WriteElementCheck(plain, 0, Value(std::int32_t{1}), false));
    EXPECT_TRUE(entity->WriteKeyCheck(locked, String("k"), Value(1.0f), false));

    // Appends: the handler's insert hook gets the current count.
    handled->list.PushBack(1);
    handled->list.PushBack(2);
    EXPECT_TRUE(entity->AppendCheck(list, Value(std::int32_t{3})));
    EXPECT_EQ(g_handler.insertedAt, 2);
    EXPECT_TRUE(entity->AppendCheck(locked, Value(1.0f))); // not writable: refused
    EXPECT_FALSE(entity->AppendCheck(plain, Value(std::int32_t{3})));
    EXPECT_FALSE(entity->AppendCheck(virtualValue, Value(std::int32_t{3}))); // size hook silent

    // Counts: the handler's size first, then the storage.
    EXPECT_EQ(entity->GetPropertyElementCount(list), 5u);
    g_handler.sizeAnswers = false;
    EXPECT_EQ(entity->GetPropertyElementCount(list), 2u);
    g_handler.sizeAnswers = true;
    EXPECT_EQ(entity->GetPropertyElementCount(plain), 0u);
    EXPECT_EQ(entity->GetPropertyElementCount(locked), 1u);
}
