#include "zeb/reflection/property/EnumInfo.h"
#include "zeb/reflection/property/PropertyAccessor.h"
#include "zeb/reflection/property/PropertyInfoT.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zeb
{
namespace
{
using Descriptor = std::unique_ptr<PropertyInfo>;

Descriptor Make(std::uint32_t type, std::uint32_t container, std::uint32_t arraySize = 1,
                std::uint32_t offset = 0)
{
    return Descriptor(PropertyInfo::Create(type, "prop", offset, arraySize, container,
                                           PropertyInfo::kInstance, nullptr, nullptr));
}

// One owner object with room for any property's storage behind a 16-byte header.
struct alignas(16) Owner
{
    unsigned char bytes[16 + 64 * 8];
};

TEST(PropertyInfoTest, FactoryMakesATypedDescriptorForEveryTypeIdAndNothingElse)
{
    for (std::uint32_t type = 0; type < kPropertyTypeCount; ++type)
    {
        Descriptor d = Make(type, PropertyInfo::kStaticArray);
        ASSERT_NE(d, nullptr) << type;
        EXPECT_EQ(d->GetType(), type);
        EXPECT_STREQ(d->GetTypeName().CStr(), kPropertyTypeNames[type]);
        EXPECT_EQ(d->GetIndex(), -1);
        EXPECT_EQ(d->GetSecondIndex(), -1);
        EXPECT_EQ(d->GetFlags(), 0u);
    }
    EXPECT_EQ(Make(25, PropertyInfo::kStaticArray), nullptr);
    EXPECT_EQ(Make(0xFFFFFFFF, PropertyInfo::kStaticArray), nullptr);
    EXPECT_STREQ(PropertyInfo::GetTypeNameOf(25).CStr(), "");
    EXPECT_STREQ(PropertyInfo::GetTypeNameOf(kTypeWideVector3).CStr(), "WideVector3");
}

TEST(PropertyInfoTest, SizesByTypeAndContainer)
{
    struct Case
    {
        std::uint32_t type;
        std::uint32_t elementSize;
        std::uint32_t staticAlignment;
    };
    const Case cases[] = {
        {kTypeInt8, 1, 1},          {kTypeUInt8, 1, 1},        {kTypeInt16, 2, 2},
        {kTypeUInt16, 2, 2},        {kTypeInt32, 4, 4},        {kTypeUInt32, 4, 4},
        {kTypeInt64, 8, 8},         {kTypeUInt64, 8, 8},       {kTypeFloat, 4, 4},
        {kTypeDouble, 8, 8},        {kTypeBool, 1, 1},         {kTypeString, 16, 16},
        {kTypePath, 16, 16},        {kTypeEntityPtr, 8, 8},    {kTypeVector3, 16, 16},
        {kTypeVector4, 16, 16},     {kTypeQuat, 16, 16},       {kTypeMatrix3, 48, 16},
        {kTypeMatrix4, 64, 16},     {kTypeColor, 16, 16},      {kTypeFilePtr, 32, 16},
        {kTypeEntityHandle, 8, 8},  {kTypeEntityLink, 64, 16}, {kTypePropertyInfo, sizeof(PropertyInfo), 16},
        {kTypeWideVector3, 16, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(kPropertyTypeNames[c.type]);
        Descriptor s = Make(c.type, PropertyInfo::kStaticArray, 3);
        EXPECT_EQ(s->GetElementSize(), c.elementSize);
        EXPECT_EQ(s->GetStorageSize(), 3 * c.elementSize);
        EXPECT_EQ(s->GetStorageAlignment(), c.staticAlignment);
        const std::uint32_t growable[][2] = {
            {PropertyInfo::kDynamicArray, 16}, {PropertyInfo::kStringMap, 48}, {PropertyInfo::kList, 32}};
        for (const auto& g : growable)
        {
            Descriptor d = Make(c.type, g[0], 3);
            EXPECT_EQ(d->GetStorageSize(), g[1]);
            EXPECT_EQ(d->GetStorageAlignment(), 16u);
            EXPECT_EQ(d->GetElementSize(), c.elementSize);
        }
        EXPECT_EQ(Make(c.type, 7, 3)->GetStorageSize(), 0u);
    }
    EXPECT_EQ(Make(kTypeMatrix3, PropertyInfo::kStaticArray, 3)->GetStorageSize(), 144u);
    EXPECT_EQ(Make(kTypeBool, PropertyInfo::kStaticArray, 5)->GetStorageSize(), 5u);
}

TEST(PropertyInfoTest, BaseAndCopiesAnswerNothing)
{
    PropertyInfo base(kTypeInt32, "plain", 0, 4, PropertyInfo::kStaticArray, PropertyInfo::kClass, nullptr,
                      nullptr);
    EXPECT_STREQ(base.GetTypeName().CStr(), "None");
    EXPECT_EQ(base.GetElementSize(), 0u);
    EXPECT_EQ(base.GetStorageSize(), 0u);
    EXPECT_EQ(base.GetStorageAlignment(), 8u);
    std::int32_t result = 0;
    EXPECT_EQ(base.WriteXmlValues(result, XmlWriter(), nullptr), PropertyInfo::kXmlNotSupported);
    EXPECT_EQ(result, PropertyInfo::kXmlNotSupported);
    result = 0;
    EXPECT_EQ(base.ReadXml(result, XmlElement(), nullptr, nullptr, nullptr), PropertyInfo::kXmlNotSupported);
    EXPECT_EQ(result, PropertyInfo::kXmlNotSupported);

    Descriptor typed = Make(kTypeInt32, PropertyInfo::kStaticArray, 4);
    typed->SetFlags(0xFFFFFFFF);
    EXPECT_EQ(typed->GetFlags(), 0xFu);
    PropertyInfo copy(*typed);
    EXPECT_STREQ(copy.GetTypeName().CStr(), "None");
    EXPECT_EQ(copy.GetElementSize(), 0u);
    EXPECT_EQ(copy.GetType(), static_cast<std::uint32_t>(kTypeInt32));
    EXPECT_EQ(copy.GetArraySize(), 4u);
    EXPECT_EQ(copy.GetFlags(), 0xFu);
}

TEST(PropertyInfoTest, ElementCountByContainerKind)
{
    Owner owner{};
    const std::uint32_t count = 7;
    std::memcpy(owner.bytes + 16, &count, sizeof(count));
    EXPECT_EQ(Make(kTypeInt32, PropertyInfo::kStaticArray, 4, 16)->GetElementCount(&owner), 4u);
    EXPECT_EQ(Make(kTypeInt32, PropertyInfo::kDynamicArray, 4, 16)->GetElementCount(&owner), 7u);
    EXPECT_EQ(Make(kTypeInt32, PropertyInfo::kStringMap, 4, 16)->GetElementCount(&owner), 7u);
    EXPECT_EQ(Make(kTypeInt32, PropertyInfo::kList, 4, 16)->GetElementCount(&owner), 7u);
    EXPECT_EQ(Make(kTypeInt32, 7, 4, 16)->GetElementCount(&owner), 0u);
    // Asked directly, a static array's descriptor still reads the first word of its storage.
    EXPECT_EQ(Make(kTypeInt32, PropertyInfo::kStaticArray, 4, 16)->GetDynamicArraySize(&owner), 7u);
}

TEST(PropertyInfoTest, NamesLiteralDynamicAndExported)
{
    static const char kLiteral[] = "literalName";
    PropertyInfo literal(kTypeInt8, kLiteral, 0, 1, 0, 0, nullptr, nullptr);
    EXPECT_EQ(literal.GetName().CStr(), kLiteral);
    EXPECT_FALSE(literal.GetName().OwnsText());
    std::string dynamicName = "dyn_name";
    PropertyInfo dynamic(kTypeInt8, dynamicName, 0, 1, 0, 0, nullptr, nullptr);
    dynamicName[0] = 'X';
    EXPECT_STREQ(dynamic.GetName().CStr(), "dyn_name");
    EXPECT_TRUE(dynamic.GetName().OwnsText());
    EXPECT_EQ(dynamic.GetNameString(), String("dyn_name"));
    PropertyInfo unnamed(kTypeInt8, static_cast<const char*>(nullptr), 0, 1, 0, 0, nullptr, nullptr);
    EXPECT_STREQ(unnamed.GetName().CStr(), "");

    // The accessor belongs to the descriptor it was attached to; copies only refer to it.
    auto* accessor = new PropertyAccessor;
    accessor->name = ConstString("exported");
    literal.AttachAccessor(accessor);
    literal.AttachAccessor(nullptr);
    EXPECT_EQ(accessor->property, &literal);
    EXPECT_STREQ(literal.GetExportName().CStr(), "exported");
    EXPECT_STREQ(dynamic.GetExportName().CStr(), "dyn_name");
    {
        PropertyInfo copy(literal);
        PropertyInfo assigned(dynamic);
        assigned = literal;
        EXPECT_STREQ(copy.GetExportName().CStr(), "exported");
        EXPECT_STREQ(assigned.GetName().CStr(), "literalName");
    }
    EXPECT_STREQ(literal.GetExportName().CStr(), "exported");
}

TEST(PropertyAccessorTest, ConstructorsAndCloneWithOffset)
{
    static const char kScript[] = "speed";
    auto* handler = reinterpret_cast<PropertyEventHandler*>(static_cast<std::uintptr_t>(0x1000));
    auto* owner = reinterpret_cast<EntityInfo*>(static_cast<std::uintptr_t>(0x2000));
    const PropertyAccessor literal(owner, kScript, handler, 8);
    EXPECT_EQ(literal.name.CStr(), kScript); // not copied
    EXPECT_FALSE(literal.name.OwnsText());
    EXPECT_EQ(literal.name.GetHash(), HashString64("speed"));
    EXPECT_EQ(literal.owner, owner);
    EXPECT_EQ(literal.handler, handler);
    EXPECT_EQ(literal.handlerOffset, 8);
    EXPECT_EQ(literal.property, nullptr);
    EXPECT_EQ(literal.flags, 0u);
    EXPECT_EQ(literal.rangeMinimum, 1.0);
    EXPECT_EQ(literal.rangeMaximum, -1.0);
    EXPECT_STREQ(PropertyAccessor(owner, static_cast<const char*>(nullptr), nullptr, 0).name.CStr(), "");

    std::string text = "position_x";
    const PropertyAccessor copied(owner, text, handler, 4);
    text[0] = 'X';
    EXPECT_STREQ(copied.name.CStr(), "position_x");
    EXPECT_TRUE(copied.name.OwnsText());

    PropertyAccessor member(owner, kScript, handler, 12);
    member.flags = PropertyAccessor::kReadable | PropertyAccessor::kWritable;
    auto* otherOwner = reinterpret_cast<EntityInfo*>(static_cast<std::uintptr_t>(0x3000));
    std::unique_ptr<PropertyAccessor> clone(member.CloneWithOffset(otherOwner, "body_speed", 32));
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->name.CStr(), "body_speed");
    EXPECT_EQ(clone->owner, otherOwner);
    EXPECT_EQ(clone->handler, handler);
    EXPECT_EQ(clone->handlerOffset, 44);
    EXPECT_EQ(clone->flags, 0u);
    EXPECT_EQ(clone->property, nullptr);
}

TEST(EnumInfoTest, NamesBySwitchPositionAndLowestFlagBit)
{
    EnumInfo flags("Flags", EnumInfo::kFlags);
    for (std::uint32_t i = 0; i < 32; ++i)
    {
        flags.SetItemName(i, ("bit" + std::to_string(i)).c_str());
    }
    EXPECT_STREQ(flags.GetName(0).CStr(), "");
    EXPECT_STREQ(flags.GetName(0x8).CStr(), "bit3");
    EXPECT_STREQ(flags.GetName(0x18).CStr(), "bit3");

    EnumInfo colours("Colour", EnumInfo::kSwitch);
    colours.SetItemName(0, "red");
    colours.SetItemName(2, "blue");
    EXPECT_STREQ(colours.GetName(2).CStr(), "blue");
    EXPECT_STREQ(colours.GetName(1).CStr(), "");
    EXPECT_STREQ(colours.GetName(3).CStr(), "");
    std::uint32_t position = 99;
    EXPECT_TRUE(colours.FindPosition("blue", position));
    EXPECT_EQ(position, 2u);
    EXPECT_FALSE(colours.FindPosition("", position));
    EXPECT_FALSE(colours.FindPosition("green", position));
}

template <class T> void ConstructFillDestruct(std::uint32_t container, const std::vector<T>& values)
{
    Descriptor d = Make(PropertyTypeOf<T>::kType, container, 3, 16);
    Owner owner;
    std::memset(&owner, 0xCD, sizeof(owner));
    d->Construct(&owner);
    void* storage = owner.bytes + 16;
    EXPECT_EQ(d->GetElementCount(&owner), container == PropertyInfo::kStaticArray ? 3u : 0u);
    for (const T& v : values)
    {
        switch (container)
        {
        case PropertyInfo::kDynamicArray:
            static_cast<Array<T>*>(storage)->PushBack(v);
            break;
        case PropertyInfo::kStringMap:
            static_cast<StringMap<T>*>(storage)->Insert(String::Format("key-%u", d->GetElementCount(&owner)),
                                                        v, false);
            break;
        case PropertyInfo::kList:
            static_cast<List<T>*>(storage)->PushBack(v);
            break;
        default:
            break;
        }
    }
    if (container != PropertyInfo::kStaticArray)
    {
        EXPECT_EQ(d->GetElementCount(&owner), values.size());
    }
    d->Destruct(&owner);
}

TEST(PropertyInfoTest, ConstructAndDestructEveryKindWithoutLeaks)
{
    String::GetEmpty();
    const std::uint32_t poolBefore = SharedStringTable::GetInstance().Size();
    const auto blocksBefore = impl::GetContainerMemoryCounters().live;
    std::vector<String> strings;
    for (int i = 0; i < 20; ++i)
    {
        strings.push_back(String::Format("construct-%d", i));
    }
    for (std::uint32_t container = 0; container < 4; ++container)
    {
        ConstructFillDestruct<String>(container, strings);
        ConstructFillDestruct<Path>(container, {Path("a/b.c"), Path("d/e.f")});
        ConstructFillDestruct<std::int64_t>(container, {1, 2, 3, 4, 5});
        ConstructFillDestruct<Vectormath::Aos::Matrix4>(container, {Vectormath::Aos::Matrix4::Identity()});
        ConstructFillDestruct<EntityLink>(container, {EntityLink(), EntityLink()});
        ConstructFillDestruct<PropertyInfo>(container, {*Make(kTypeInt8, 0)});
    }
    strings.clear();
    EXPECT_EQ(SharedStringTable::GetInstance().Size(), poolBefore);
    EXPECT_EQ(impl::GetContainerMemoryCounters().live, blocksBefore);
}

TEST(PropertyInfoTest, StaticArrayConstructsDefaults)
{
    Owner owner;
    std::memset(&owner, 0xCD, sizeof(owner));
    Descriptor quats = Make(kTypeQuat, PropertyInfo::kStaticArray, 2, 16);
    quats->Construct(&owner);
    const auto* q = reinterpret_cast<const Vectormath::Aos::Quat*>(owner.bytes + 16);
    EXPECT_EQ(q[1].w, 1.0f);
    EXPECT_EQ(q[1].x, 0.0f);
    quats->Destruct(&owner);
    Descriptor ints = Make(kTypeInt32, PropertyInfo::kStaticArray, 4, 16);
    ints->Construct(&owner);
    const auto* n = reinterpret_cast<const std::int32_t*>(owner.bytes + 16);
    EXPECT_EQ(n[3], 0);
}

TEST(PropertyInfoTest, StringMapKeysInInsertionOrder)
{
    Owner owner;
    Descriptor d = Make(kTypeInt32, PropertyInfo::kStringMap, 1, 16);
    d->Construct(&owner);
    auto& map = *reinterpret_cast<StringMap<std::int32_t>*>(owner.bytes + 16);
    for (const char* key : {"zeta", "alpha", "mid"})
    {
        map.Insert(String(key), 1, false);
    }
    Array<String> keys;
    keys.PushBack(String("existing"));
    d->GetStringMapKeys(&owner, keys);
    ASSERT_EQ(keys.Size(), 4u);
    EXPECT_EQ(keys[0], String("existing"));
    EXPECT_EQ(keys[1], String("zeta"));
    EXPECT_EQ(keys[2], String("alpha"));
    EXPECT_EQ(keys[3], String("mid"));
    // A descriptor of another kind has no map to read.
    Array<String> none;
    Make(kTypeInt32, PropertyInfo::kList, 1, 16)->GetStringMapKeys(&owner, none);
    EXPECT_EQ(none.Size(), 0u);
    d->Destruct(&owner);
}
} // namespace
} // namespace zeb
