#include "zeb/data/BlockMemory.h"
#include "zeb/data/EntitySerializer.h"
#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/EntityMemory.h"
#include "zeb/entity/access/PropertyInsertion.h"
#include "zeb/reflection/value/Value.h"
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/container/List.h"
#include "zeb/reflection/container/StringMap.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/value/ValueType.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace zeb;

namespace
{
// Holds entity pointers in every container kind.
class SerNode : public Entity
{
    ZEB_ENTITY_CLASS(SerNode)
public:
    explicit SerNode(EntityLoadContext* context) : Entity(context) {}
    static void RegisterEntity();

    std::int32_t value = 0;
    EntityPtr single;
    EntityPtr pair[2];
    Array<EntityPtr> array;
    StringMap<EntityPtr> map;
    List<EntityPtr> list;
};

// A class with no load-create function: never listed, never followed.
class SerUnloadable : public Entity
{
    ZEB_ENTITY_CLASS(SerUnloadable)
public:
    SerUnloadable() = default;
    static void RegisterEntity();
    EntityPtr single;
};

EntityInfo& SerNode::ClassInfo()
{
    static EntityInfo info;
    [[maybe_unused]] static const bool initialised = (info.Initialize(sizeof(SerNode), "ZebCore", 0x90001), true);
    return info;
}

void SerNode::RegisterEntity()
{
    EntityInfo& info = ClassInfo();
    if (info.IsRegistered())
    {
        return;
    }
    info.RegisterName("SerNode");
    info.SetSuper(&Entity::ClassInfo());
    info.SetLoadCreateFunc(new EntityLoadCreateFuncT<SerNode>);
    info.AddProperty(kTypeInt32, "value", ZEB_OFFSET_OF(SerNode, value));
    info.AddEntityPtrProperty("single", ZEB_OFFSET_OF(SerNode, single), &ClassInfo());
    info.AddStaticArrayProperty(kTypeEntityPtr, "pair", ZEB_OFFSET_OF(SerNode, pair), 2);
    info.AddEntityPtrArrayProperty("array", ZEB_OFFSET_OF(SerNode, array), nullptr);
    info.AddEntityPtrStringMapProperty("map", ZEB_OFFSET_OF(SerNode, map), nullptr);
    info.AddEntityPtrListProperty("list", ZEB_OFFSET_OF(SerNode, list), nullptr);
}

EntityInfo& SerUnloadable::ClassInfo()
{
    static EntityInfo info;
    [[maybe_unused]] static const bool initialised =
        (info.Initialize(sizeof(SerUnloadable), "ZebCore", 0x90001), true);
    return info;
}

void SerUnloadable::RegisterEntity()
{
    EntityInfo& info = ClassInfo();
    if (info.IsRegistered())
    {
        return;
    }
    info.RegisterName("SerUnloadable");
    info.SetSuper(&Entity::ClassInfo());
    info.AddEntityPtrProperty("single", ZEB_OFFSET_OF(SerUnloadable, single), nullptr);
}

class EntitySerializerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PendingClassSet::GetDefault().RegisterAll();
        SerNode::RegisterEntity();
        SerUnloadable::RegisterEntity();
    }

    static SerNode* Node(std::int32_t value, std::vector<EntityPtr>& keep)
    {
        EntityPtr entity = CreateEntity(SerNode::ClassInfo());
        auto* node = static_cast<SerNode*>(entity.Get());
        node->value = value;
        keep.push_back(entity);
        return node;
    }

    static std::vector<std::int32_t> Values(const EntitySerializer& serializer)
    {
        std::vector<std::int32_t> values;
        for (const EntityPtr& entity : serializer.GetEntities())
        {
            values.push_back(static_cast<SerNode*>(entity.Get())->value);
        }
        return values;
    }
};

class RecordingFilter : public EntitySerializerFilter
{
public:
    void OnEntity(Entity&) override { ++entities; }
    void OnProperty(Entity&, const PropertyInfo& property) override { names.push_back(property.GetNameString().CStr()); }
    int entities = 0;
    std::vector<std::string> names;
};
} // namespace

TEST_F(EntitySerializerTest, CollectsDepthFirstOnceThroughEveryContainerKind)
{
    std::vector<EntityPtr> keep;
    SerNode* root = Node(0, keep);
    SerNode* a = Node(1, keep);
    SerNode* b = Node(2, keep);
    SerNode* c = Node(3, keep);
    SerNode* d = Node(4, keep);
    SerNode* e = Node(5, keep);
    SerNode* f = Node(6, keep);
    root->single = a;
    a->single = root; // back to the root: already listed
    root->pair[1] = b;
    root->array.PushBack(EntityPtr());
    root->array.PushBack(c);
    root->map.Insert(String("zeta"), EntityPtr(e), false);
    root->map.Insert(String("alpha"), EntityPtr(d), false); // insertion order, not key order
    root->list.PushBack(f);
    root->list.PushBack(a);
    c->single = c; // itself

    SharedPtr<EntitySerializer> serializer = EntitySerializer::Create(EntitySerializer::Parameters());
    RecordingFilter filter;
    ASSERT_EQ(serializer->CollectEntities(*root, &filter), kSuccess);
    EXPECT_EQ(Values(*serializer), (std::vector<std::int32_t>{0, 1, 2, 3, 5, 4, 6}));
    EXPECT_EQ(filter.entities, 10); // every visit, also those already listed
    ASSERT_GE(filter.names.size(), 6u);
    EXPECT_EQ(filter.names[0], "value");
    EXPECT_EQ(filter.names[1], "single");

    EXPECT_EQ(serializer->AddEntity(*root), -1);
    EXPECT_TRUE(serializer->IsIdle());
    EXPECT_TRUE(serializer->GetFormatterPath().IsEmpty());
    // The cycles would keep the entities alive.
    a->single.Reset(nullptr);
    c->single.Reset(nullptr);
}

TEST_F(EntitySerializerTest, DynamicEntityPointersAreFollowedExceptLists)
{
    std::vector<EntityPtr> keep;
    SerNode* root = Node(0, keep);
    SerNode* viaArray = Node(1, keep);
    SerNode* viaList = Node(2, keep);
    ASSERT_EQ(root->AddDynamicProperty(kTypeEntityPtr, String("extra"), 1, PropertyInfo::kDynamicArray), kSuccess);
    ASSERT_EQ(root->AddDynamicProperty(kTypeEntityPtr, String("queue"), 1, PropertyInfo::kList), kSuccess);
    InsertPropertyValue(*root, *root->FindDynamicProperty(String("extra").GetId().value), 0, Value(EntityPtr(viaArray)));
    InsertPropertyValue(*root, *root->FindDynamicProperty(String("queue").GetId().value), 0, Value(EntityPtr(viaList)));

    SharedPtr<EntitySerializer> serializer = EntitySerializer::Create(EntitySerializer::Parameters());
    ASSERT_EQ(serializer->CollectEntities(*root), kSuccess);
    EXPECT_EQ(Values(*serializer), (std::vector<std::int32_t>{0, 1}));
}

TEST_F(EntitySerializerTest, EntitiesWithoutLoadCreateAreNeitherListedNorFollowed)
{
    std::vector<EntityPtr> keep;
    SerNode* hidden = Node(9, keep);
    EntityPtr unloadable(new SerUnloadable);
    static_cast<SerUnloadable*>(unloadable.Get())->single = hidden;
    SerNode* root = Node(0, keep);
    root->single = unloadable;

    SharedPtr<EntitySerializer> serializer = EntitySerializer::Create(EntitySerializer::Parameters());
    ASSERT_EQ(serializer->CollectEntities(*root), kSuccess);
    EXPECT_EQ(Values(*serializer), (std::vector<std::int32_t>{0}));
}

TEST_F(EntitySerializerTest, CreationTableAllocatesReservesAndRollsBack)
{
    SharedPtr<EntitySerializer> serializer = EntitySerializer::Create(EntitySerializer::Parameters());
    EntityReadContext context(*serializer, Path("test.zeb"));
    EntityCreationTable& table = context.GetCreationTable();
    const std::uint64_t nodeHash = SerNode::ClassInfo().GetNameString().GetId().value;

    EXPECT_EQ(table.AllocateEntity(0x1000, 0x1234567ull), ErrorCode(kSerializerXmlStructure));
    EXPECT_EQ(table.AllocateEntity(0x1000, SerUnloadable::ClassInfo().GetNameString().GetId().value),
              ErrorCode(kSerializerXmlStructure));
    ASSERT_EQ(table.AllocateEntity(0xABCD00001000ull, nodeHash), kSuccess);
    ASSERT_EQ(table.GetCount(), 1u);
    EXPECT_EQ(table.GetAddress(0), 0xABCD00001000ull);
    EXPECT_EQ(context.GetLoadContext().FindEntity(0xABCD00001000ull), table.GetMemory(0));
    EXPECT_EQ(context.GetLoadContext().FindHandle(table.GetMemory(0)), table.GetHandle(0).GetHandler());
    EXPECT_EQ(context.GetLoadContext().FindWrittenHandle(0xABCD00001000ull), table.GetHandle(0).GetHandler());

    // Constructed in place, the entity takes the reserved handle and is listed.
    Entity* entity = SerNode::ClassInfo().GetLoadCreateFunc()->Create(table.GetMemory(0), &context.GetLoadContext());
    EntityPtr held(entity);
    table.MarkConstructed(0);
    EXPECT_EQ(entity->GetHandle().GetHandler(), table.GetHandle(0).GetHandler());
    context.RegisterEntity(*entity);
    EXPECT_EQ(serializer->GetEntities().size(), 1u);

    ASSERT_EQ(table.AllocateEntity(0x2000, nodeHash), kSuccess);
    table.Rollback(); // status not negative: nothing happens
    EXPECT_EQ(table.GetCount(), 2u);
    table.SetStatus(-1);
    table.Rollback();
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(table.GetStatus(), 0);
}

TEST_F(EntitySerializerTest, ExhaustedBlockMemoryFreesTheReadAndThrows)
{
    alignas(16) static std::uint8_t region[512];
    BlockMemory memory;
    memory.Initialize(region, sizeof(region), 0, 0);
    BlockMemoryHeap heap(memory);
    SetCurrentBlockHeap(&heap);

    SharedPtr<EntitySerializer> serializer = EntitySerializer::Create(EntitySerializer::Parameters());
    {
        EntityReadContext context(*serializer, Path());
        EntityCreationTable& table = context.GetCreationTable();
        const std::uint64_t nodeHash = SerNode::ClassInfo().GetNameString().GetId().value;
        ASSERT_EQ(table.AllocateEntity(8, nodeHash), kSuccess);
        EXPECT_TRUE(memory.Contains(table.GetMemory(0)));
        bool thrown = false;
        try
        {
            for (int i = 0; i < 16; ++i)
            {
                table.AllocateEntity(16 + 8 * i, nodeHash);
            }
        }
        catch (const BlockAllocationException&)
        {
            thrown = true;
        }
        EXPECT_TRUE(thrown);
        EXPECT_TRUE(memory.IsBackFree());
    }
    UnregisterBlockHeap(&heap);

    // With the heap flag, entities go to the engine heap even with a block memory current.
    EntitySerializer::Parameters parameters;
    parameters.flags = EntitySerializer::kFlagHeapEntities;
    SharedPtr<EntitySerializer> onHeap = EntitySerializer::Create(parameters);
    EntityReadContext context(*onHeap, Path());
    SetCurrentBlockHeap(&heap);
    ASSERT_EQ(context.GetCreationTable().AllocateEntity(8, SerNode::ClassInfo().GetNameString().GetId().value),
              kSuccess);
    UnregisterBlockHeap(&heap);
    EXPECT_FALSE(memory.Contains(context.GetCreationTable().GetMemory(0)));
    EXPECT_EQ(GetAllocationCategory(context.GetCreationTable().GetMemory(0)), 0x90001u);
    context.GetCreationTable().FreeAllMemory();
}

namespace
{
class CountingCallback : public EntityLoadCallback
{
public:
    explicit CountingCallback(int repeats) : remaining(repeats) {}
    void Execute(EntityLoadContext&) override
    {
        ++calls;
        again = --remaining > 0;
    }
    int remaining;
    int calls = 0;
};

class CountingFinalizer : public EntityLoadFinalizer
{
public:
    void Finalize() override { ++calls; }
    int calls = 0;
};
} // namespace

TEST_F(EntitySerializerTest, ReadContextRunsFinalizersAndCallbacksToTheEnd)
{
    SharedPtr<EntitySerializer> serializer = EntitySerializer::Create(EntitySerializer::Parameters());
    EntityReadContext context(*serializer, Path());
    SharedPtr<CountingFinalizer> finalizer(new CountingFinalizer);
    SharedPtr<CountingCallback> once(new CountingCallback(1));
    SharedPtr<CountingCallback> thrice(new CountingCallback(3));
    context.GetLoadContext().AddDeferred(finalizer);
    context.GetLoadContext().PushCallback(once);
    context.GetLoadContext().PushCallback(thrice);
    EXPECT_TRUE(context.HasPendingWork());
    context.RunFinalizers();
    EXPECT_EQ(finalizer->calls, 1);
    context.RunPendingCallbacks();
    EXPECT_EQ(once->calls, 1);
    EXPECT_EQ(thrice->calls, 1);
    EXPECT_TRUE(context.HasPendingWork());
    context.FinishCallbacks();
    EXPECT_EQ(once->calls, 1);
    EXPECT_EQ(thrice->calls, 3);
    EXPECT_FALSE(context.HasPendingWork());
}

TEST(EntitySerializerFileTest, WholeFilesAndBinaryMagic)
{
    const auto dir = std::filesystem::temp_directory_path() / ("zeb_ser_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "whole.bin";
    {
        std::ofstream out(file, std::ios::binary);
        out << "\xF2" "box" "payload";
    }
    WholeFile whole = ReadWholeFile(Path(file.string().c_str()));
    ASSERT_NE(whole.data, nullptr);
    EXPECT_EQ(whole.size, 11u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(whole.data) % 16, 0u);
    EXPECT_EQ(whole.data[11], 0);
    EXPECT_TRUE(IsBinaryEntityData(whole.data, whole.size));
    EXPECT_FALSE(IsBinaryEntityData(whole.data, 3));
    EXPECT_FALSE(IsBinaryEntityData("<zeb", 4));
    FreeWholeFile(whole.data);

    EXPECT_EQ(ReadWholeFile(Path((dir / "missing.bin").string().c_str())).data, nullptr);
    EXPECT_EQ(ReadWholeFile(Path()).data, nullptr);
    std::filesystem::remove_all(dir);
}
