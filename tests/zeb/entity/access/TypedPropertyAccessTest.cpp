#include "zeb/entity/TestEntities.h"
#include "zeb/entity/access/TypedPropertyAccess.h"

#include "zeb/entity/DynamicPropertyTable.h"
#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityErrors.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/EntityMemory.h"
#include "zeb/entity/PropertyEventHandler.h"
#include "zeb/entity/PropertyListeners.h"
#include "zeb/reflection/property/PropertyAccessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zeb;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;

namespace
{
// Answers keyed reads of "served" with 99; records removals and answers them when `handlesRemoval`.
class KeyedHandler : public PropertyEventHandler
{
public:
    bool Get(const PropertyAccessEvent& event, Value& value) override
    {
        if (std::string(event.key.CStr()) != "served")
        {
            return false;
        }
        value = Value(std::int32_t{99});
        return true;
    }
    bool Remove(const PropertyAccessEvent& event) override
    {
        removals.push_back(std::to_string(event.index) + ":" + event.key.CStr());
        return handlesRemoval;
    }

    std::vector<std::string> removals;
    bool handlesRemoval = false;
};

KeyedHandler g_keyed;

class TypedProbe : public Entity
{
    ZEB_ENTITY_CLASS(TypedProbe)
public:
    explicit TypedProbe(EntityLoadContext* context) : Entity(context) {}
    static void RegisterEntity();

    std::int32_t score = 0;
    std::int32_t frozen = 0;
    StringMap<std::int32_t> table;
    StringMap<std::int32_t> readOnlyTable;
    EntityPtr partner;
};

EntityInfo& TypedProbe::ClassInfo()
{
    static EntityInfo info;
    [[maybe_unused]] static const bool initialised =
        (info.Initialize(sizeof(TypedProbe), "ZebCore", 0x40004), true);
    return info;
}

void TypedProbe::RegisterEntity()
{
    EntityInfo& info = ClassInfo();
    if (info.FindProperty("score") != nullptr)
    {
        return;
    }
    info.RegisterName("TypedProbe");
    info.SetSuper(&Entity::ClassInfo());
    info.SetLoadCreateFunc(new EntityLoadCreateFuncT<TypedProbe>());
    info.SetAllocate(&AllocateWithHeader);
    info.AddProperty(kTypeInt32, "score", ZEB_OFFSET_OF(TypedProbe, score));
    info.AddPropertyAccessor("score", "score", "rw", nullptr);
    info.AddProperty(kTypeInt32, "frozen", ZEB_OFFSET_OF(TypedProbe, frozen));
    info.AddPropertyAccessor("frozen", "frozen", "r", nullptr);
    info.AddStringMapProperty(kTypeInt32, "table", ZEB_OFFSET_OF(TypedProbe, table));
    info.AddPropertyAccessor("table", "table", "rw", &g_keyed);
    info.AddStringMapProperty(kTypeInt32, "readOnlyTable", ZEB_OFFSET_OF(TypedProbe, readOnlyTable));
    info.AddPropertyAccessor("readOnlyTable", "readOnlyTable", "r", nullptr);
    info.AddEntityPtrProperty("partner", ZEB_OFFSET_OF(TypedProbe, partner), &TypedProbe::ClassInfo());
}

// Writes down what it hears, in order.
class Recorder : public Entity
{
public:
    void OnPropertyChanging(const PropertyChangeEvent& event) override { Record("before", event); }
    void OnPropertyChanged(const PropertyChangeEvent& event) override { Record("after", event); }

    std::vector<std::string> heard;

private:
    void Record(const char* when, const PropertyChangeEvent& event)
    {
        heard.push_back(std::string(when) + " " + event.propertyName.CStr() + "[" +
                        std::to_string(event.index.GetUInt32()) + "] new " +
                        std::to_string(event.newValue.GetInt32()) + " old " +
                        std::to_string(event.oldValue.GetInt32()));
    }
};

// A non-default sample of every value type.
Value SampleOf(std::uint32_t type, const EntityPtr& entity, const EntityPtr& file)
{
    switch (type)
    {
    case kTypeInt8:
        return Value(std::int8_t{-5});
    case kTypeUInt8:
        return Value(std::uint8_t{200});
    case kTypeInt16:
        return Value(std::int16_t{-3000});
    case kTypeUInt16:
        return Value(std::uint16_t{60000});
    case kTypeInt32:
        return Value(std::int32_t{-70000});
    case kTypeUInt32:
        return Value(std::uint32_t{4000000000u});
    case kTypeInt64:
        return Value(std::int64_t{-5000000000});
    case kTypeUInt64:
        return Value(std::uint64_t{6000000000u});
    case kTypeFloat:
        return Value(1.5f);
    case kTypeDouble:
        return Value(2.25);
    case kTypeBool:
        return Value(true);
    case kTypeString:
        return Value(String("striker"));
    case kTypePath:
        return Value(Path("kits/home.xml"));
    case kTypeEntityPtr:
        return Value(entity);
    case kTypeVector3:
        return Value(Vector3(1, 2, 3));
    case kTypeVector4:
        return Value(Vectormath::Aos::Vector4(1, 2, 3, 4));
    case kTypeQuat:
        return Value(Quat(0, 0, 1, 0));
    case kTypeMatrix3:
        return Value(Vectormath::Aos::Matrix3{{Vector3(2, 0, 0), Vector3(0, 3, 0), Vector3(0, 0, 4)}});
    case kTypeMatrix4:
    {
        Vectormath::Aos::Matrix4 m = Vectormath::Aos::Matrix4::Identity();
        m.col[3] = Vectormath::Aos::Vector4(5, 6, 7, 1);
        return Value(m);
    }
    case kTypeColor:
        return Value(Color(0.5f, 0.25f, 1, 1));
    case kTypeFilePtr:
        return Value(FilePtr<File>(static_cast<File*>(file.Get())));
    case kTypeEntityHandle:
        return Value(entity->GetHandle());
    case kTypeEntityLink:
        return Value(EntityLink(entity.Get()));
    case kTypeWideVector3:
        return Value(math::WideVector3(1, 2, 3, 4, 5));
    default:
        return Value();
    }
}

class TypedPropertyAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TypedProbe::RegisterEntity();
        holder = CreateEntity(String("TypedProbe"));
        ASSERT_TRUE(holder);
        probe = static_cast<TypedProbe*>(holder.Get());
        g_keyed.removals.clear();
        g_keyed.handlesRemoval = false;
    }
    // Found by name the way callers find them: declared first, then dynamic.
    const PropertyInfo& Prop(const char* name) const
    {
        return *probe->FindProperty(String(name).GetId().value);
    }

    EntityPtr holder;
    TypedProbe* probe = nullptr;
};
} // namespace

TEST_F(TypedPropertyAccessTest, EveryValueTypeIsWrittenAndReadInEveryContainerKind)
{
    EntityPtr other = CreateEntity(String("TypedProbe"));
    EntityPtr file(new zebtest::TestFile(Path("kits/home.xml")));
    for (std::uint32_t type = 0; type < kPropertyTypeCount; ++type)
    {
        if (type == kTypePropertyInfo)
        {
            continue;
        }
        SCOPED_TRACE("type " + std::to_string(type));
        const std::string id = std::to_string(type);
        const Value sample = SampleOf(type, other, file);
        const Value initial(static_cast<PropertyType>(type));
        ASSERT_NE(sample, initial);

        // StaticArray: element 1 of 2; element 2 is out of range.
        ASSERT_EQ(probe->AddDynamicProperty(type, String(("s" + id).c_str()), 2, PropertyInfo::kStaticArray),
                  kSuccess);
        const PropertyInfo& fixed = Prop(("s" + id).c_str());
        SetPropertyValue(*probe, fixed, 1, sample, false);
        SetPropertyValue(*probe, fixed, 2, sample, false);
        EXPECT_EQ(probe->GetPropertyValue(fixed, 0), initial);
        EXPECT_EQ(probe->GetPropertyValue(fixed, 1), sample);
        EXPECT_EQ(GetPropertyElementValue(*probe, fixed, Value(std::uint32_t{1})), sample);

        // DynamicArray: set below the size only.
        ASSERT_EQ(probe->AddDynamicProperty(type, String(("d" + id).c_str()), 1, PropertyInfo::kDynamicArray),
                  kSuccess);
        const PropertyInfo& dynamic = Prop(("d" + id).c_str());
        SetPropertyValue(*probe, dynamic, 0, sample, false);
        EXPECT_EQ(probe->GetPropertyElementCount(dynamic), 0u);
        impl::VisitValueType(type,
                             [&](auto* tag)
                             {
                                 using T = std::remove_pointer_t<decltype(tag)>;
                                 AddPropertyElement(*probe, dynamic, impl::ValueAs<T>(initial));
                             });
        SetPropertyValue(*probe, dynamic, 0, sample, false);
        EXPECT_EQ(probe->GetPropertyValue(dynamic, 0), sample);
        Array<Value> positions;
        GetPropertyElementKeys(*probe, dynamic, positions);
        ASSERT_EQ(positions.Size(), 1u);
        EXPECT_EQ(positions[0], Value(std::uint32_t{0}));

        // StringMap: insertion, keep or replace, keyed write, removal, walk.
        ASSERT_EQ(probe->AddDynamicProperty(type, String(("m" + id).c_str()), 1, PropertyInfo::kStringMap),
                  kSuccess);
        const PropertyInfo& map = Prop(("m" + id).c_str());
        SetPropertyMapValue(*probe, map, String("b"), sample, false);
        SetPropertyMapValue(*probe, map, String("b"), initial, false); // kept
        EXPECT_EQ(GetPropertyMapValue(*probe, map, String("b")), sample);
        SetPropertyMapValue(*probe, map, String("b"), initial, true); // replaced
        EXPECT_EQ(GetPropertyMapValue(*probe, map, String("b")), initial);
        WritePropertyMapValue(*probe, map, String("a"), sample, false);
        EXPECT_EQ(ReadPropertyMapValue(*probe, map, String("a")), sample);
        EXPECT_EQ(GetPropertyElementValue(*probe, map, Value(String("a"))), sample);
        EXPECT_STREQ(GetNextPropertyMapKey(*probe, map, String()).CStr(), "b");
        EXPECT_STREQ(GetNextPropertyMapKey(*probe, map, String("b")).CStr(), "a");
        EXPECT_STREQ(GetNextPropertyMapKey(*probe, map, String("a")).CStr(), "");
        EXPECT_STREQ(GetNextPropertyMapKey(*probe, map, String("zz")).CStr(), "");
        Array<Value> keys;
        GetPropertyElementKeys(*probe, map, keys);
        ASSERT_EQ(keys.Size(), 2u);
        EXPECT_EQ(keys[1], Value(String("a")));
        RemovePropertyMapValue(*probe, map, String("b"));
        RemovePropertyMapValue(*probe, map, String("missing"));
        EXPECT_STREQ(GetNextPropertyMapKey(*probe, map, String()).CStr(), "a");

        // A map write through an array property, or an array write through a map, does nothing.
        SetPropertyMapValue(*probe, fixed, String("a"), sample, true);
        SetPropertyValue(*probe, map, 0, initial, false);
        EXPECT_EQ(GetPropertyMapValue(*probe, map, String("a")), sample);
        EXPECT_EQ(GetPropertyMapValue(*probe, fixed, String("a")), initial);
    }
    // An absent key reads as zero in every part, not as the identity.
    ASSERT_EQ(probe->AddDynamicProperty(kTypeQuat, String("turns"), 1, PropertyInfo::kStringMap), kSuccess);
    EXPECT_EQ(GetPropertyMapValue(*probe, Prop("turns"), String("none")), Value(Quat(0, 0, 0, 0)));
}

TEST_F(TypedPropertyAccessTest, RefusedWritesLeaveTheValueAndEntityClassesAreChecked)
{
    probe->frozen = 4;
    SetPropertyValue(*probe, Prop("frozen"), 0, Value(std::int32_t{8}), true);
    EXPECT_EQ(probe->frozen, 4);
    SetPropertyValue(*probe, Prop("score"), 0, Value(std::int32_t{8}), false);
    EXPECT_EQ(probe->score, 8);

    WritePropertyMapValue(*probe, Prop("readOnlyTable"), String("k"), Value(std::int32_t{1}), true);
    SetPropertyMapValue(*probe, Prop("readOnlyTable"), String("k"), Value(std::int32_t{1}), true);
    EXPECT_EQ(probe->readOnlyTable.Size(), 0u);
    probe->readOnlyTable.Insert(String("k"), 2, true);
    RemovePropertyMapValue(*probe, Prop("readOnlyTable"), String("k"));
    EXPECT_EQ(probe->readOnlyTable.Size(), 1u);

    // Only an entity of the required class (or none) goes into the pointer.
    EntityPtr same = CreateEntity(String("TypedProbe"));
    EntityPtr unrelated(new zebtest::TestFile(Path("a.bin")));
    SetPropertyValue(*probe, Prop("partner"), 0, Value(same), false);
    SetPropertyValue(*probe, Prop("partner"), 0, Value(unrelated), false);
    EXPECT_EQ(probe->partner.Get(), same.Get());
    SetPropertyValue(*probe, Prop("partner"), 0, Value(EntityPtr()), false);
    EXPECT_FALSE(probe->partner);
}

TEST_F(TypedPropertyAccessTest, KeyedAccessGoesThroughTheHandler)
{
    const PropertyInfo& table = Prop("table");
    WritePropertyMapValue(*probe, table, String("a"), Value(std::int32_t{1}), false);
    EXPECT_EQ(ReadPropertyMapValue(*probe, table, String("a")), Value(std::int32_t{1}));
    EXPECT_EQ(ReadPropertyMapValue(*probe, table, String("served")), Value(std::int32_t{99}));
    EXPECT_EQ(GetPropertyMapValue(*probe, table, String("served")), Value(std::int32_t{0}));

    g_keyed.handlesRemoval = true;
    RemovePropertyMapValue(*probe, table, String("a"));
    EXPECT_EQ(probe->table.Size(), 1u);
    g_keyed.handlesRemoval = false;
    RemovePropertyMapValue(*probe, table, String("a"));
    EXPECT_EQ(probe->table.Size(), 0u);
    EXPECT_EQ(g_keyed.removals, (std::vector<std::string>{"-1:a", "-1:a"}));
}

TEST_F(TypedPropertyAccessTest, ListenersHearTheRequestBeforeAndTheResultAfter)
{
    EntityPtr recorderHold(new Recorder);
    auto* recorder = static_cast<Recorder*>(recorderHold.Get());
    ASSERT_EQ(probe->AddPropertyListener(String("score"), *recorder), kSuccess);
    ASSERT_EQ(probe->AddPropertyListener(String("frozen"), *recorder), kSuccess);
    probe->score = 1;
    probe->frozen = 4;

    SetPropertyValueNotify(*probe, Prop("score"), Value(std::int32_t{2}));
    // A refused write is still announced; afterwards the listener reads the value that stayed.
    SetPropertyValueNotify(*probe, Prop("frozen"), 0, Value(std::int32_t{9}));
    EXPECT_EQ(probe->score, 2);
    EXPECT_EQ(probe->frozen, 4);
    EXPECT_EQ(recorder->heard,
              (std::vector<std::string>{"before score[0] new 2 old 1", "after score[0] new 2 old 1",
                                        "before frozen[0] new 9 old 4", "after frozen[0] new 4 old 4"}));
}

TEST_F(TypedPropertyAccessTest, DynamicPropertiesAreCopiedWithPointersTurnedIntoHandles)
{
    EntityPtr other = CreateEntity(String("TypedProbe"));
    ASSERT_EQ(probe->AddDynamicProperty(kTypeEntityPtr, String("mates"), 1, PropertyInfo::kStringMap),
              kSuccess);
    ASSERT_EQ(probe->AddDynamicProperty(kTypeFloat, String("pace"), 2, PropertyInfo::kStaticArray), kSuccess);
    ASSERT_EQ(probe->AddDynamicProperty(kTypeString, String("notes"), 1, PropertyInfo::kDynamicArray),
              kSuccess);
    SetPropertyMapValue(*probe, Prop("mates"), String("left"), Value(other), true);
    SetPropertyMapValue(*probe, Prop("mates"), String("right"), Value(EntityPtr()), true);
    SetPropertyValue(*probe, Prop("pace"), 1, Value(3.5f), false);
    AddPropertyElement(*probe, Prop("notes"), String("quick"));
    AddPropertyElement(*probe, Prop("notes"), String("left-footed"));

    EntityPtr copyHold = CreateEntity(String("TypedProbe"));
    Entity& copy = *copyHold;
    // A name the copy has already is skipped and reported; the rest are still copied.
    ASSERT_EQ(copy.AddDynamicProperty(kTypeInt32, String("pace"), 1, PropertyInfo::kStaticArray), kSuccess);
    const std::int32_t referencesBefore = other->GetRefCount();
    ErrorCode result = kSuccess;
    EXPECT_EQ(CopyDynamicProperties(result, copy, *probe), kErrorPropertyNameTaken);
    EXPECT_EQ(result, kErrorPropertyNameTaken);
    EXPECT_EQ(other->GetRefCount(), referencesBefore);

    const PropertyInfo& mates = *copy.FindDynamicProperty(String("mates").GetId().value);
    EXPECT_EQ(mates.GetType(), kTypeEntityHandle);
    Array<String> keys;
    GetPropertyMapKeys(copy, mates, keys);
    ASSERT_EQ(keys.Size(), 2u);
    EXPECT_STREQ(keys[0].CStr(), "left");
    EXPECT_STREQ(keys[1].CStr(), "right");
    EXPECT_EQ(GetPropertyMapValue(copy, mates, String("left")), Value(other->GetHandle()));
    EXPECT_TRUE(GetPropertyMapValue(copy, mates, String("right")).GetEntityHandle().IsNull());
    const PropertyInfo& notes = *copy.FindDynamicProperty(String("notes").GetId().value);
    ASSERT_EQ(copy.GetPropertyElementCount(notes), 2u);
    EXPECT_EQ(copy.GetPropertyValue(notes, 1), Value(String("left-footed")));

    // Copying an entity onto itself adds nothing and reports the taken names.
    EXPECT_EQ(CopyDynamicProperties(result, *probe, *probe), kErrorPropertyNameTaken);
    EXPECT_EQ(probe->GetDynamicProperties()->GetCount(), 3u);
}
