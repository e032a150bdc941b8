#include "TestEntities.h"

#include "zeb/entity/Entity.h"
#include "zeb/entity/EntityMemory.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/value/Value.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zeb;
using namespace zebtest;

namespace
{
std::uint32_t HeaderWord(const void* block, int word)
{
    std::uint32_t value = 0;
    std::memcpy(&value, static_cast<const char*>(block) - 16 + 4 * word, sizeof(value));
    return value;
}
} // namespace

TEST(EntityMemoryTest, EntitiesAreCreatedByClassNameAndNameHash)
{
    StartRegistry();
    TestDifference::RegisterEntity();
    TestUInt8Difference::RegisterEntity();

    EntityPtr derived = CreateEntity(String("TestDerived"));
    ASSERT_TRUE(derived);
    EXPECT_EQ(derived->GetClassInfo(), &TestDerived::ClassInfo());
    EXPECT_TRUE(derived->IsKindOf(TestBase::ClassInfo()));
    EXPECT_TRUE(derived->IsKindOf(Entity::ClassInfo()));
    EXPECT_FALSE(derived->IsKindOf(TestContainers::ClassInfo()));
    EXPECT_EQ(derived->GetRefCount(), 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(derived.Get()) % 16, 0u);
    EXPECT_EQ(GetAllocationCategory(derived.Get()), 0x90001u);
    const auto* typed = static_cast<TestDerived*>(derived.Get());
    EXPECT_EQ(typed->count, 0);
    EXPECT_FALSE(typed->target);
    EXPECT_EQ(derived->GetHandle().Lock().Get(), derived.Get());

    EntityPtr containers = CreateEntity(HashString64("TestContainers"));
    ASSERT_TRUE(containers);
    EXPECT_EQ(containers->GetClassInfo(), &TestContainers::ClassInfo());

    EntityPtr difference = CreateEntity(String("TestUInt8Difference"));
    ASSERT_TRUE(difference);
    EXPECT_EQ(GetAllocationCategory(difference.Get()), 0x40004u);
    EXPECT_TRUE(difference->IsKindOf(TestDifference::ClassInfo()));

    EntityPtr plain = CreateEntity(String("Entity"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetClassInfo(), &Entity::ClassInfo());

    EXPECT_FALSE(CreateEntity(String("NoSuchClass")));
    EXPECT_FALSE(CreateEntity(String("File"))); // no load-create factory
}

namespace
{
class Watched : public TestBase
{
public:
    Watched() : TestBase(nullptr) {}
    void DeleteThis() override
    {
        ++deletions;
        countWhileDeleting = GetRefCount();
        TestBase::DeleteThis();
    }
    static inline int deletions = 0;
    static inline std::int32_t countWhileDeleting = 0;
};
} // namespace

TEST(EntityMemoryTest, TheLastReferenceDeletesOnceWithTheCountAtMinusOne)
{
    Watched::deletions = 0;
    Watched* entity = new Watched;
    EXPECT_EQ(entity->GetRefCount(), 0);
    {
        EntityPtr first(entity);
        EntityPtr second(first);
        EXPECT_EQ(entity->GetRefCount(), 2);
        second.Reset(nullptr);
        EXPECT_EQ(Watched::deletions, 0);
    }
    EXPECT_EQ(Watched::deletions, 1);
    EXPECT_EQ(Watched::countWhileDeleting, -1);
}

TEST(EntityMemoryTest, DirectReadsOfStoredElements)
{
    StartRegistry();
    EntityPtr entity = CreateEntity(String("TestContainers"));
    ASSERT_TRUE(entity);
    auto* c = static_cast<TestContainers*>(entity.Get());
    c->colours[1] = 7;
    c->values.PushBack(40);
    c->values.PushBack(41);
    c->samples.Insert(-1, 0.5f);
    c->samples.Insert(-1, 1.5f);
    c->names.Insert(String("home"), String("Reds"), false);

    const EntityInfo& info = TestContainers::ClassInfo();
    const PropertyInfo& colours = *info.FindProperty("colours");
    const PropertyInfo& values = *info.FindProperty("values");
    const PropertyInfo& samples = *info.FindProperty("samples");
    const PropertyInfo& names = *info.FindProperty("names");

    EXPECT_EQ(entity->ReadPropertyElement(colours, 1).GetInt32(), 7);
    EXPECT_EQ(entity->ReadPropertyElement(colours, 3).GetInt32(), 0); // past the static array
    EXPECT_EQ(entity->ReadPropertyElement(values, 1).GetInt32(), 41);
    EXPECT_EQ(entity->ReadPropertyElement(values, 2).GetInt32(), 0);
    EXPECT_EQ(entity->ReadPropertyElement(names, 0).GetString(), String()); // maps are not read by index
    EXPECT_EQ(entity->GetListElementValue(samples, 1).GetFloat(), 1.5f);
    EXPECT_EQ(entity->GetListElementValue(samples, 2).GetFloat(), 0.0f);
    EXPECT_EQ(entity->GetListElementValue(values, 0).GetInt32(), 0); // not a list
    EXPECT_EQ(entity->GetStoredCount(values), 2u);
    EXPECT_EQ(entity->GetStoredCount(samples), 2u);

    // A property another class declares is never read from this entity's memory.
    EntityPtr other = CreateEntity(String("TestDerived"));
    const PropertyInfo& speed = *TestDerived::ClassInfo().FindProperty("speed");
    EXPECT_EQ(entity->ReadPropertyElement(speed, 0).GetFloat(), 0.0f);
    EXPECT_EQ(entity->GetStoredCount(speed), 0u);
    EXPECT_EQ(other->FindProperty(HashString64("count")), TestBase::ClassInfo().FindProperty("count"));
    EXPECT_EQ(entity->FindScriptProperty(HashString64("other")), nullptr); // no accessor
    EXPECT_NE(entity->FindScriptProperty(HashString64("values")), nullptr);
}

TEST(EntityMemoryTest, DefaultAllocationsCarryTheirHeader)
{
    struct Case
    {
        std::size_t alignment;
        std::uint32_t span;
    };
    for (const Case c : {Case{8, 16}, Case{16, 16}, Case{64, 64}})
    {
        SCOPED_TRACE(c.alignment);
        void* block = AllocateWithHeader(40, c.alignment, 0x110004);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % c.span, 0u);
        EXPECT_EQ(HeaderWord(block, 0), c.span);
        EXPECT_EQ(HeaderWord(block, 1), 0x110004u);
        EXPECT_EQ(HeaderWord(block, 2), 40u + c.span);
        EXPECT_EQ(HeaderWord(block, 3), 0xDEADu);
        EXPECT_TRUE(FreeWithHeader(block));
    }
    // Absurd alignments and sizes are refused rather than wrapped.
    EXPECT_EQ(AllocateWithHeader(16, 24, 0), nullptr);
    EXPECT_EQ(AllocateWithHeader(SIZE_MAX - 8, 16, 0), nullptr);
    alignas(16) unsigned char fake[64] = {};
    EXPECT_FALSE(FreeWithHeader(fake + 32)); // no marker: left alone
}

namespace
{
class BumpHeap : public BlockHeap
{
public:
    void* Allocate(std::size_t size, std::size_t alignment, std::uint32_t) override
    {
        std::size_t at = (used + alignment - 1) & ~(alignment - 1);
        if (at + size > sizeof(buffer))
        {
            return nullptr;
        }
        used = at + size;
        ++allocations;
        return buffer + at;
    }
    bool Contains(const void* block) const override
    {
        return block >= buffer && block < buffer + sizeof(buffer);
    }
    void Free(void*) override { ++frees; }

    alignas(64) unsigned char buffer[512];
    std::size_t used = 0;
    int allocations = 0;
    int frees = 0;
};
} // namespace

TEST(EntityMemoryTest, EntitiesGoToTheThreadsBlockHeap)
{
    BumpHeap heap;
    SetCurrentBlockHeap(&heap);
    {
        EntityPtr inHeap(new TestBase(nullptr));
        EXPECT_TRUE(heap.Contains(inHeap.Get()));
        EXPECT_EQ(heap.allocations, 1);
        bool thrown = false;
        try
        {
            for (int i = 0; i < 64; ++i)
            {
                EntityPtr more(new TestContainers(nullptr));
            }
        }
        catch (const BlockAllocationException&)
        {
            thrown = true;
        }
        EXPECT_TRUE(thrown);
    }
    SetCurrentBlockHeap(nullptr);
    EXPECT_EQ(heap.frees, heap.allocations); // every entity went back to the heap it came from
    EntityPtr outside(new TestBase(nullptr));
    EXPECT_FALSE(heap.Contains(outside.Get()));
    UnregisterBlockHeap(&heap);
}

TEST(EntityMemoryTest, GlobalEntitySlotsHoldOneReferenceAndReleaseTogether)
{
    std::atomic<int> deletedA{0};
    std::atomic<int> deletedB{0};
    struct Counted : TestBase
    {
        explicit Counted(std::atomic<int>* d) : TestBase(nullptr), deleted(d) {}
        ~Counted() override { ++*deleted; }
        std::atomic<int>* deleted;
    };
    static Entity* slotA = nullptr;
    static Entity* slotB = nullptr;
    Entity* a = new Counted(&deletedA);
    SetGlobalEntity(&slotA, a);
    SetGlobalEntity(&slotA, a);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(slotA, a);
    SetGlobalEntity(&slotB, new Counted(&deletedB));

    // Clearing a slot drops its reference.
    SetGlobalEntity(&slotB, nullptr);
    EXPECT_EQ(deletedB.load(), 1);

    ReleaseGlobalEntities();
    EXPECT_EQ(slotA, nullptr);
    EXPECT_EQ(deletedA.load(), 1);

    // Once closing, slots are set without being registered.
    std::atomic<int> deletedC{0};
    SetGlobalEntity(&slotB, new Counted(&deletedC));
    ReleaseGlobalEntities();
    EXPECT_NE(slotB, nullptr);
    SetGlobalEntity(&slotB, nullptr);
    EXPECT_EQ(deletedC.load(), 1);

    DestroyGlobalEntitySlots();
    std::atomic<int> deletedD{0};
    SetGlobalEntity(&slotA, new Counted(&deletedD)); // a fresh registry after destruction
    DestroyGlobalEntitySlots();
    EXPECT_EQ(slotA, nullptr);
    EXPECT_EQ(deletedD.load(), 1);
}
