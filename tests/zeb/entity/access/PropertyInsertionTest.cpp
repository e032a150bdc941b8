#include "zeb/entity/access/PropertyInsertion.h"

#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/EntityMemory.h"
#include "zeb/entity/PropertyEventHandler.h"
#include "zeb/reflection/memory/ContainerMemory.h"
#include "zeb/reflection/property/PropertyAccessor.h"
#include "zeb/reflection/property/PropertyInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zeb;
using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Quat;

namespace
{
// Records insert calls; answers `handles` to them and `size` to size requests when `answersSize`.
class InsertHandler : public PropertyEventHandler
{
public:
    bool Insert(const PropertyAccessEvent& event, const Value& value) override
    {
        calls.push_back({event.index, value});
        return handles;
    }
    bool Size(const PropertyAccessEvent& /*event*/, std::uint32_t& count) override
    {
        count = size;
        return answersSize;
    }

    struct Call
    {
        std::int32_t index;
        Value value;
    };
    std::vector<Call> calls;
    bool handles = false;
    bool answersSize = true;
    std::uint32_t size = 0;
};

InsertHandler g_inserts;

class InsertionProbe : public Entity
{
    ZEB_ENTITY_CLASS(InsertionProbe)
public:
    explicit InsertionProbe(EntityLoadContext* context) : Entity(context) {}
    static void RegisterEntity();

    Array<std::int32_t> plain;
    Array<Quat> turns;
    Array<Matrix3> frames;
    Array<String> names;
    Array<std::int32_t> frozen;
    std::int32_t fixed[3] = {0, 0, 0};
    Array<EntityPtr> probes;
};

EntityInfo& InsertionProbe::ClassInfo()
{
    static EntityInfo info;
    [[maybe_unused]] static const bool initialised =
        (info.Initialize(sizeof(InsertionProbe), "ZebCore", 0x40004), true);
    return info;
}

void InsertionProbe::RegisterEntity()
{
    EntityInfo& info = ClassInfo();
    if (info.IsRegistered())
    {
        return;
    }
    info.RegisterName("InsertionProbe");
    info.SetSuper(&Entity::ClassInfo());
    info.SetLoadCreateFunc(new EntityLoadCreateFuncT<InsertionProbe>());
    info.SetAllocate(&AllocateWithHeader);
    info.AddDynamicArrayProperty(kTypeInt32, "plain", ZEB_OFFSET_OF(InsertionProbe, plain));
    info.AddDynamicArrayProperty(kTypeQuat, "turns", ZEB_OFFSET_OF(InsertionProbe, turns));
    info.AddDynamicArrayProperty(kTypeMatrix3, "frames", ZEB_OFFSET_OF(InsertionProbe, frames));
    info.AddDynamicArrayProperty(kTypeString, "names", ZEB_OFFSET_OF(InsertionProbe, names));
    info.AddPropertyAccessor("names", "names", "rw", &g_inserts);
    info.AddDynamicArrayProperty(kTypeInt32, "frozen", ZEB_OFFSET_OF(InsertionProbe, frozen));
    info.AddPropertyAccessor("frozen", "frozen", "r", &g_inserts);
    info.AddStaticArrayProperty(kTypeInt32, "fixed", ZEB_OFFSET_OF(InsertionProbe, fixed), 3);
    info.AddEntityPtrArrayProperty("probes", ZEB_OFFSET_OF(InsertionProbe, probes),
                                   &InsertionProbe::ClassInfo());
    info.AddHandlerOnlyProperty(
        PropertyInfo::Create(kTypeInt32, "virtual", 0, 1, PropertyInfo::kDynamicArray, 0, nullptr, nullptr));
    info.AddPropertyAccessor("virtual", "virtual", "rw", &g_inserts);
}

class PropertyInsertionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InsertionProbe::RegisterEntity();
        holder = CreateEntity(String("InsertionProbe"));
        ASSERT_TRUE(holder);
        probe = static_cast<InsertionProbe*>(holder.Get());
        g_inserts = InsertHandler();
    }
    void TearDown() override { impl::FailNextContainerAllocations(0); }

    const PropertyInfo& Prop(const char* name) const
    {
        return *InsertionProbe::ClassInfo().FindProperty(name);
    }
    static std::vector<std::int32_t> Ints(const Array<std::int32_t>& array)
    {
        return std::vector<std::int32_t>(array.begin(), array.end());
    }

    EntityPtr holder;
    InsertionProbe* probe = nullptr;
};
} // namespace

TEST_F(PropertyInsertionTest, InsertBeyondTheEndFillsTheGapWithZeros)
{
    InsertPropertyElement(*probe, Prop("plain"), 5, std::int32_t{7});
    EXPECT_EQ(Ints(probe->plain), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 7}));
    EXPECT_EQ(probe->plain.Capacity(), 6u);

    InsertPropertyElement(*probe, Prop("plain"), 1, std::int32_t{9});
    InsertPropertyElement(*probe, Prop("plain"), 0, std::int32_t{8});
    InsertPropertyElement(*probe, Prop("plain"), 8, std::int32_t{6}); // at the size: appends
    EXPECT_EQ(Ints(probe->plain), (std::vector<std::int32_t>{8, 0, 9, 0, 0, 0, 0, 7, 6}));
}

TEST_F(PropertyInsertionTest, InsertInTheMiddleShiftsTheRest)
{
    for (std::int32_t v : {1, 2, 3})
    {
        AddPropertyElement(*probe, Prop("plain"), v);
    }
    InsertPropertyElement(*probe, Prop("plain"), 1, std::int32_t{42});
    EXPECT_EQ(Ints(probe->plain), (std::vector<std::int32_t>{1, 42, 2, 3}));
}

TEST_F(PropertyInsertionTest, GapsHoldEachTypesDefaultElement)
{
    const Quat turn(0.0f, 1.0f, 0.0f, 0.0f);
    InsertPropertyElement(*probe, Prop("turns"), 2, turn);
    ASSERT_EQ(probe->turns.Size(), 3u);
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(probe->turns[i].w, 1.0f);
        EXPECT_EQ(probe->turns[i].x, 0.0f);
    }
    EXPECT_EQ(probe->turns[2].y, 1.0f);
    EXPECT_EQ(probe->turns[2].w, 0.0f);

    InsertPropertyElement(*probe, Prop("frames"), 1, Matrix3());
    ASSERT_EQ(probe->frames.Size(), 2u);
    EXPECT_EQ(probe->frames[0].col[0].x, 1.0f);
    EXPECT_EQ(probe->frames[0].col[1].y, 1.0f);
    EXPECT_EQ(probe->frames[0].col[2].z, 1.0f);
    EXPECT_EQ(probe->frames[1].col[0].x, 0.0f); // the inserted element as given

    // names has a watching handler: the storage still takes the gap and the element.
    InsertPropertyElement(*probe, Prop("names"), 2, String("wing"));
    ASSERT_EQ(probe->names.Size(), 3u);
    EXPECT_STREQ(probe->names[0].CStr(), "");
    EXPECT_STREQ(probe->names[2].CStr(), "wing");
}

TEST_F(PropertyInsertionTest, MismatchesAndForeignPropertiesChangeNothing)
{
    InsertPropertyElement(*probe, Prop("plain"), 0, std::uint32_t{1}); // another element type
    InsertPropertyElement(*probe, Prop("fixed"), 0, std::int32_t{1});  // not a DynamicArray
    EXPECT_EQ(probe->plain.Size(), 0u);
    EXPECT_EQ(probe->fixed[0], 0);

    // A descriptor of another entity's dynamic property.
    EntityPtr other = CreateEntity(String("InsertionProbe"));
    ASSERT_EQ(other->AddDynamicProperty(kTypeInt32, String("extra"), 1, PropertyInfo::kDynamicArray),
              kSuccess);
    const PropertyInfo* extra = other->FindDynamicProperty(String("extra").GetId().value);
    ASSERT_NE(extra, nullptr);
    InsertPropertyElement(*probe, *extra, 0, std::int32_t{1});
    EXPECT_EQ(other->GetPropertyElementCount(*extra), 0u);

    // A position the accessor hooks could not name is refused outright.
    InsertPropertyElement(*probe, Prop("plain"), 0x80000000u, std::int32_t{1});
    InsertPropertyElement(*probe, Prop("plain"), UINT32_MAX, std::int32_t{1});
    EXPECT_EQ(probe->plain.Size(), 0u);
    EXPECT_EQ(probe->plain.Capacity(), 0u);
}

TEST_F(PropertyInsertionTest, DynamicPropertiesAreInsertedIntoUnchecked)
{
    ASSERT_EQ(probe->AddDynamicProperty(kTypeString, String("tags"), 1, PropertyInfo::kDynamicArray),
              kSuccess);
    const PropertyInfo* tags = probe->FindDynamicProperty(String("tags").GetId().value);
    ASSERT_NE(tags, nullptr);
    InsertPropertyValue(*probe, *tags, 1, Value(String("b")));
    InsertPropertyValue(*probe, *tags, 0, Value(String("a")));
    ASSERT_EQ(probe->GetPropertyElementCount(*tags), 3u);
    EXPECT_EQ(probe->GetPropertyValue(*tags, 0), Value(String("a")));
    EXPECT_EQ(probe->GetPropertyValue(*tags, 1), Value(String()));
    EXPECT_EQ(probe->GetPropertyValue(*tags, 2), Value(String("b")));
    EXPECT_TRUE(g_inserts.calls.empty());
}

TEST_F(PropertyInsertionTest, FailedAllocationLeavesTheArrayAsItWas)
{
    AddPropertyElement(*probe, Prop("plain"), std::int32_t{1});
    impl::FailNextContainerAllocations(1);
    InsertPropertyElement(*probe, Prop("plain"), 4, std::int32_t{5}); // the gap cannot be made
    EXPECT_EQ(Ints(probe->plain), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(probe->plain.Capacity(), 2u);

    AddPropertyElement(*probe, Prop("plain"), std::int32_t{2});
    impl::FailNextContainerAllocations(1);
    InsertPropertyElement(*probe, Prop("plain"), 0, std::int32_t{5}); // full, cannot grow
    EXPECT_EQ(Ints(probe->plain), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(PropertyInsertionTest, HandlerSeesTheGapAndTheElementAndMayTakeThem)
{
    const PropertyInfo& names = Prop("names");
    AddPropertyElement(*probe, names, String("keeper"));
    g_inserts.calls.clear();

    // A handler that only watches: it hears one insert per missing position, then the element, and the
    // storage takes them all.
    InsertPropertyElement(*probe, names, 3, String("striker"));
    ASSERT_EQ(g_inserts.calls.size(), 3u);
    EXPECT_EQ(g_inserts.calls[0].index, 1);
    EXPECT_EQ(g_inserts.calls[0].value, Value(String()));
    EXPECT_EQ(g_inserts.calls[1].index, 2);
    EXPECT_EQ(g_inserts.calls[2].index, 3);
    EXPECT_EQ(g_inserts.calls[2].value, Value(String("striker")));
    ASSERT_EQ(probe->names.Size(), 4u);
    EXPECT_STREQ(probe->names[3].CStr(), "striker");

    // A handler that takes the element: the storage is left alone (its room may have grown).
    g_inserts.calls.clear();
    g_inserts.handles = true;
    InsertPropertyElement(*probe, names, 6, String("sweeper"));
    ASSERT_EQ(g_inserts.calls.size(), 3u);
    EXPECT_EQ(g_inserts.calls[0].index, 4);
    EXPECT_EQ(g_inserts.calls[2].index, 6);
    EXPECT_EQ(probe->names.Size(), 4u);
    EXPECT_GE(probe->names.Capacity(), 7u);

    // Not writable: refused before any hook runs.
    g_inserts.calls.clear();
    InsertPropertyElement(*probe, Prop("frozen"), 0, std::int32_t{1});
    EXPECT_TRUE(g_inserts.calls.empty());
    EXPECT_EQ(probe->frozen.Size(), 0u);
}

TEST_F(PropertyInsertionTest, HandlerOnlyPropertyGetsItsSizeFromTheHandler)
{
    const PropertyInfo& virtualProp = Prop("virtual");
    g_inserts.size = 2;
    g_inserts.handles = true;
    InsertPropertyValue(*probe, virtualProp, 4, Value(std::int32_t{11}));
    ASSERT_EQ(g_inserts.calls.size(), 3u);
    EXPECT_EQ(g_inserts.calls[0].index, 2);
    EXPECT_EQ(g_inserts.calls[0].value, Value(std::int32_t{0}));
    EXPECT_EQ(g_inserts.calls[1].index, 3);
    EXPECT_EQ(g_inserts.calls[1].value, Value(std::int32_t{0}));
    EXPECT_EQ(g_inserts.calls[2].index, 4);
    EXPECT_EQ(g_inserts.calls[2].value, Value(std::int32_t{11}));

    // A handler that cannot tell its size is not asked to insert, and nothing is written anywhere.
    g_inserts.calls.clear();
    g_inserts.answersSize = false;
    InsertPropertyValue(*probe, virtualProp, 0, Value(std::int32_t{1}));
    EXPECT_TRUE(g_inserts.calls.empty());
}

TEST_F(PropertyInsertionTest, ValuesAreConvertedAndEntityPointersMustFitTheRequiredClass)
{
    InsertPropertyValue(*probe, Prop("plain"), 0, Value(std::int64_t{5}));
    InsertPropertyValue(*probe, Prop("plain"), 1, Value(true));
    EXPECT_EQ(Ints(probe->plain), (std::vector<std::int32_t>{5, 1}));

    // An entity of the required class (or null) goes in; an entity of another class does not.
    EntityPtr sibling = CreateEntity(String("InsertionProbe"));
    EntityPtr stranger(new Entity());
    InsertPropertyValue(*probe, Prop("probes"), 0, Value(sibling));
    InsertPropertyValue(*probe, Prop("probes"), 1, Value(stranger));
    InsertPropertyValue(*probe, Prop("probes"), 2, Value(EntityPtr()));
    ASSERT_EQ(probe->probes.Size(), 3u);
    EXPECT_EQ(probe->probes[0].Get(), sibling.Get());
    EXPECT_EQ(probe->probes[1].Get(), nullptr); // gap filled, the stranger refused
    EXPECT_EQ(probe->probes[2].Get(), nullptr);
    EXPECT_EQ(stranger->GetRefCount(), 1);

    // "PropertyInfo" and unknown type ids do nothing.
    PropertyInfo* descriptors = PropertyInfo::Create(kTypePropertyInfo, "descriptors", 0, 1,
                                                     PropertyInfo::kDynamicArray, 0, nullptr, nullptr);
    if (descriptors != nullptr)
    {
        InsertPropertyValue(*probe, *descriptors, 0, Value());
        delete descriptors;
    }
    const PropertyInfo bogus(99u, "bogus", 0, 1, PropertyInfo::kDynamicArray, 0, nullptr, nullptr);
    InsertPropertyValue(*probe, bogus, 0, Value(std::int32_t{1}));
    EXPECT_EQ(probe->plain.Size(), 2u);
}
