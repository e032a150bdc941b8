#include "zeb/reflection/property/PropertyInfoFactory.h"
#include "zeb/entity/EntityErrors.h"
#include "zeb/reflection/string/String.h"

#include <gtest/gtest.h>

#include <string>

using namespace zeb;

TEST(PropertyInfoFactoryTest, CreatesTypedDescriptorsForEveryTypeId)
{
    for (std::uint32_t type = 0; type < kPropertyTypeCount; ++type)
    {
        SCOPED_TRACE(type);
        PropertyInfo* descriptor =
            CreatePropertyInfo(type, "p", 24, 2, PropertyInfo::kStaticArray, 0x6, nullptr, nullptr);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(descriptor->GetType(), type);
        EXPECT_STREQ(descriptor->GetTypeName().CStr(), kPropertyTypeNames[type]);
        EXPECT_EQ(descriptor->GetOffset(), 24u);
        EXPECT_EQ(descriptor->GetArraySize(), 2u);
        EXPECT_EQ(descriptor->GetFlags(), 0x6u);
        EXPECT_EQ(descriptor->GetStorage(), static_cast<std::uint32_t>(PropertyInfo::kInstance));
        delete descriptor;
    }
    EXPECT_EQ(CreatePropertyInfo(25, "p", 0, 1, 0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreatePropertyInfo(0xFFFFFFFF, "p", 0, 1, 0, 0, nullptr, nullptr), nullptr);
}

TEST(PropertyInfoFactoryTest, TemporaryNamesAreCopied)
{
    PropertyInfo* descriptor = nullptr;
    {
        std::string name = "pos";
        name += "_x";
        descriptor = CreatePropertyInfo(kTypeFloat, name, 0, 1, 0, 0, nullptr, nullptr);
        name.assign(name.size(), '#');
    }
    ASSERT_NE(descriptor, nullptr);
    EXPECT_STREQ(descriptor->GetName().CStr(), "pos_x");
    EXPECT_EQ(descriptor->GetName().GetHash(), HashString64("pos_x"));
    delete descriptor;
}

TEST(PropertyInfoFactoryTest, TypeNamesParseToTheirIds)
{
    struct Case
    {
        const char* name;
        ErrorCode result;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"int8", kSuccess, 0},          {"Vector3", kSuccess, 14},         {"WideVector3", kSuccess, 24},
        {"PropertyInfo", kSuccess, 23}, {"vector3", kErrorUnknownName, 0}, {"None", kErrorUnknownName, 0},
        {"", kErrorUnknownName, 0},     {nullptr, kErrorUnknownName, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
        ErrorCode result = kSuccess;
        std::uint32_t value = 77;
        ParsePropertyTypeName(result, value, c.name);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(value, c.value);
        result = kSuccess;
        value = 77;
        ParsePropertyType(result, value, String(c.name));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(value, c.value);
    }
    const PropertyTypeName& table = PropertyTypeName::Get();
    EXPECT_STREQ(table.GetEnumName().CStr(), "zeb::PropertyInfo::Type");
    EXPECT_EQ(table.GetKind(), EnumInfo::kSwitch);
    EXPECT_EQ(table.GetItemCount(), kPropertyTypeCount);
}

TEST(PropertyInfoFactoryTest, PathSegmentTests)
{
    struct Case
    {
        const char* text;
        bool parent;
        bool current;
    };
    const Case cases[] = {
        {"..", true, false},    {"../", true, false},    {"...", false, false}, {"../x", false, false},
        {"..//", false, false}, {".", false, true},      {"./", false, true},   {".x", false, false},
        {"", false, false},     {nullptr, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
        EXPECT_EQ(IsParentDirectorySegment(c.text), c.parent);
        EXPECT_EQ(IsCurrentDirectorySegment(c.text), c.current);
        EXPECT_EQ(IsParentDirectorySegment(String(c.text)), c.parent);
        EXPECT_EQ(IsCurrentDirectorySegment(String(c.text)), c.current);
    }
}
