#include "TestEntities.h"

#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityErrors.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/reflection/property/EnumInfo.h"
#include "zeb/reflection/property/PropertyAccessor.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/string/String.h"
#include "zeb/script/LuaState.h"

#include <gtest/gtest.h>

using namespace zeb;
using namespace zebtest;

namespace
{
std::uint32_t AccessOf(const PropertyInfo* descriptor)
{
    return descriptor != nullptr && descriptor->GetAccessor() != nullptr ? descriptor->GetAccessor()->flags
                                                                         : 0xFFu;
}

constexpr std::uint32_t kR = PropertyAccessor::kReadable;
constexpr std::uint32_t kW = PropertyAccessor::kWritable;
constexpr std::uint32_t kER = PropertyAccessor::kEditorReadable;
constexpr std::uint32_t kEW = PropertyAccessor::kEditorWritable;
} // namespace

TEST(EntityInfoTest, DeclaredClassesRegisterSuperFirstAndAreFoundByNameAndHash)
{
    StartRegistry();
    EntityInfo* derived = EntityInfo::FindClass("TestDerived");
    ASSERT_EQ(derived, &TestDerived::ClassInfo());
    EXPECT_TRUE(derived->IsRegistered());
    EXPECT_STREQ(derived->GetName().CStr(), "TestDerived");
    EXPECT_EQ(derived->GetSuper(), &TestBase::ClassInfo());
    EXPECT_TRUE(TestBase::ClassInfo().IsRegistered());
    EXPECT_EQ(EntityInfo::FindClass(HashString64("TestBase")), &TestBase::ClassInfo());
    EXPECT_EQ(EntityInfo::FindClass(String("TestContainers")), &TestContainers::ClassInfo());
    EXPECT_EQ(EntityInfo::FindClass("Entity"), &Entity::ClassInfo());
    EXPECT_EQ(EntityInfo::FindClass("File"), &File::ClassInfo());

    EXPECT_EQ(EntityInfo::GetClassVersion(String("TestDerived")), 3);
    EXPECT_EQ(EntityInfo::GetClassVersion(String("Entity")), 2);
    EXPECT_EQ(EntityInfo::FindClass("NoSuchClass"), nullptr);
    EXPECT_EQ(EntityInfo::GetClassVersion(String("NoSuchClass")), 0);

    EXPECT_TRUE(derived->IsKindOf(Entity::ClassInfo()));
    EXPECT_TRUE(derived->IsKindOf(*derived));
    EXPECT_FALSE(TestBase::ClassInfo().IsKindOf(*derived));
    EXPECT_FALSE(derived->IsKindOf(TestContainers::ClassInfo()));
    EXPECT_EQ(derived->GetSize(), sizeof(TestDerived));
    EXPECT_EQ(derived->GetMemoryCategory(), 0x90001u);
    EXPECT_TRUE(Entity::ClassInfo().IsBlock());
    EXPECT_EQ(derived->PeekDeclarations(), nullptr); // freed once registered
    EXPECT_TRUE(EntityInfo::IsClassSetChanged());
}

TEST(EntityInfoTest, DeclaredPropertiesCarryPositionsAccessorsAndPointerKinds)
{
    StartRegistry();
    const EntityInfo& derived = TestDerived::ClassInfo();
    const EntityInfo& base = TestBase::ClassInfo();

    // Declared only by the super class: the super class's descriptor.
    PropertyInfo* count = derived.FindProperty("count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count, base.FindProperty("count"));
    EXPECT_EQ(derived.FindScriptProperty("count"), count);
    EXPECT_EQ(count->GetType(), static_cast<std::uint32_t>(kTypeInt32));
    EXPECT_EQ(count->GetOffset(), ZEB_OFFSET_OF(TestBase, count));
    EXPECT_EQ(count->GetIndex(), 0);
    EXPECT_EQ(count->GetSecondIndex(), 0); // keeps declaration order

    const PropertyInfo* speed = derived.FindProperty("speed");
    const PropertyInfo* target = derived.FindProperty("target");
    ASSERT_NE(speed, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(speed->GetIndex(), 0);
    EXPECT_EQ(target->GetIndex(), 1);
    EXPECT_EQ(derived.GetStaticProperties().Size(), 2u);
    EXPECT_EQ(target->GetPointeeClass(), &base);
    EXPECT_EQ(target->GetFlags() & 0x6u, 0x2u); // pointer kind 1

    // Access strings: "rW", "Rw", "RW", "r".
    EXPECT_EQ(AccessOf(speed), kR | kW | kEW);
    EXPECT_EQ(AccessOf(target), kR | kER | kW);
    EXPECT_EQ(AccessOf(count), kR | kW | kER | kEW);
    EXPECT_EQ(AccessOf(base.FindProperty("label")), kR);
    EXPECT_EQ(speed->GetAccessor()->owner, &derived);
    EXPECT_EQ(speed->GetAccessor()->property, speed);
}

TEST(EntityInfoTest, ContainerKindsAndEnumerationsFromDeclarations)
{
    StartRegistry();
    const EntityInfo& info = TestContainers::ClassInfo();
    struct Case
    {
        const char* name;
        std::uint32_t type;
        std::uint32_t container;
        std::uint32_t arraySize;
        bool hasAccessor;
    };
    const Case cases[] = {
        {"colours", kTypeInt32, PropertyInfo::kStaticArray, 3, true},
        {"values", kTypeInt32, PropertyInfo::kDynamicArray, 1, true},
        {"names", kTypeString, PropertyInfo::kStringMap, 1, true},
        {"samples", kTypeFloat, PropertyInfo::kList, 1, true},
        {"flags", kTypeUInt32, PropertyInfo::kStaticArray, 1, true},
        {"other", kTypeEntityHandle, PropertyInfo::kStaticArray, 1, false}, // empty access string
        {"link", kTypeEntityLink, PropertyInfo::kStaticArray, 1, false},    // no access string
    };
    std::int16_t position = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PropertyInfo* descriptor = info.FindProperty(c.name);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(descriptor->GetType(), c.type);
        EXPECT_EQ(descriptor->GetContainer(), c.container);
        EXPECT_EQ(descriptor->GetArraySize(), c.arraySize);
        EXPECT_EQ(descriptor->GetIndex(), position++);
        EXPECT_EQ(descriptor->GetSecondIndex(), -1); // the class does not keep declaration order
        EXPECT_EQ(descriptor->GetAccessor() != nullptr, c.hasAccessor);
        EXPECT_EQ(info.FindScriptProperty(c.name) != nullptr, c.hasAccessor);
    }

    const EnumInfo* colours = info.FindProperty("colours")->GetEnumInfo();
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours, EnumRegistry::Find("TestColour"));
    EXPECT_FALSE(colours->IsPlaceholder());
    EXPECT_EQ(colours->GetKind(), EnumInfo::kSwitch);
    EXPECT_STREQ(colours->GetName(2).CStr(), "Blue");

    const EnumInfo* flags = info.FindProperty("flags")->GetEnumInfo();
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(flags->GetKind(), EnumInfo::kFlags);
    ASSERT_EQ(flags->GetItemCount(), 3u);
    EXPECT_STREQ(flags->GetItemName(0).CStr(), "FlagA");
    EXPECT_STREQ(flags->GetItemName(1).CStr(), "");
    EXPECT_STREQ(flags->GetItemName(2).CStr(), "FlagC");
    // Items are added in ascending value order whatever the declaration order.
    EXPECT_STREQ(flags->GetItems().At(0).name.CStr(), "FlagA");
}

TEST(EntityInfoTest, ImperativeDeclarationBuildsTheSameTables)
{
    TestUInt8Difference::RegisterEntity();
    TestDifference::RegisterEntity();
    const EntityInfo& info = TestUInt8Difference::ClassInfo();
    ASSERT_EQ(EntityInfo::FindClass("TestUInt8Difference"), &info);
    EXPECT_EQ(info.GetSuper(), &TestDifference::ClassInfo());
    EXPECT_TRUE(info.IsKindOf(Entity::ClassInfo()));
    EXPECT_EQ(info.GetMemoryCategory(), 0x40004u);
    EXPECT_EQ(info.GetVersion(), 0);

    const auto& statics = info.GetStaticProperties();
    ASSERT_EQ(statics.Size(), 2u);
    EXPECT_STREQ(statics.At(0).name.CStr(), "originalValues");
    EXPECT_EQ(statics.At(0).value->GetIndex(), 0);
    EXPECT_STREQ(statics.At(1).name.CStr(), "values");
    EXPECT_EQ(statics.At(1).value->GetIndex(), 1);
    EXPECT_EQ(statics.At(1).value->GetContainer(), static_cast<std::uint32_t>(PropertyInfo::kDynamicArray));
    const auto& scripts = info.GetScriptProperties();
    ASSERT_EQ(scripts.Size(), 2u);
    EXPECT_EQ(scripts.At(0).value, statics.At(0).value);
    EXPECT_EQ(scripts.At(1).value, statics.At(1).value);
    EXPECT_EQ(AccessOf(statics.At(0).value), kR | kW);

    // Registering again changes nothing.
    TestUInt8Difference::RegisterEntity();
    EXPECT_EQ(info.GetStaticProperties().Size(), 2u);
}

TEST(EntityInfoTest, TakenNamesAreRefusedAndTheFirstClassStays)
{
    StartRegistry();
    static EntityInfo rival;
    rival.Initialize(64, "ZebCore", 0x40004);
    EXPECT_EQ(rival.RegisterName("TestBase"), kErrorClassNameTaken);
    EXPECT_FALSE(rival.IsRegistered());
    EXPECT_EQ(EntityInfo::FindClass("TestBase"), &TestBase::ClassInfo());

    PendingClassSet pending;
    static EntityInfo declaredRival("TestBase", &Entity::ClassInfo(), 64, 0, 0, 0, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, 0x40004, &pending);
    DeclareProperty(declaredRival, false, 0, "extra", 0, 1, kTypeInt32, 0, nullptr, 0, "extra", "rw", nullptr,
                    0, nullptr, false);
    EXPECT_EQ(declaredRival.RegisterDeclared(), -1);
    EXPECT_EQ(declaredRival.GetStaticProperties().Size(), 0u);
    EXPECT_EQ(TestBase::ClassInfo().FindProperty("extra"), nullptr);

    // A property declared twice under one name keeps the first.
    static EntityInfo twice;
    twice.Initialize(64, "ZebCore", 0x40004);
    twice.AddProperty(kTypeInt32, "same", 8).AddProperty(kTypeFloat, "same", 16);
    ASSERT_EQ(twice.GetStaticProperties().Size(), 1u);
    EXPECT_EQ(twice.FindProperty("same")->GetOffset(), 8u);
    // An accessor for a name nobody declares is ignored.
    twice.AddPropertyAccessor("missing", "missing", "rw", nullptr);
    EXPECT_EQ(twice.GetScriptProperties().Size(), 0u);
}

TEST(EntityInfoTest, SuperAlignmentRaisesButNeverLowersTheDefault)
{
    static EntityInfo wide;
    wide.Initialize(64, "ZebCore", 0);
    wide.SetAlignment(32);
    static EntityInfo narrow;
    narrow.Initialize(64, "ZebCore", 0);
    narrow.SetAlignment(8);

    static EntityInfo a;
    a.Initialize(64, "ZebCore", 0);
    a.SetSuper(&wide);
    EXPECT_EQ(a.GetAlignment(), 32);
    static EntityInfo b;
    b.Initialize(64, "ZebCore", 0);
    b.SetSuper(&narrow);
    EXPECT_EQ(b.GetAlignment(), 16);
}

namespace
{
int g_initializerCalls = 0;
void CountingInitializer()
{
    ++g_initializerCalls;
}
void NoScript(Lua&) {}
} // namespace

TEST(EntityInfoTest, HandlerOnlyAndClassStoragePropertiesFromDeclarations)
{
    PendingClassSet pending;
    static EntityInfo info("TestHandlerOnlyHost", &Entity::ClassInfo(), 64, 0, 0, 1, nullptr, &NoScript,
                           nullptr, nullptr, &CountingInitializer, 0x40004, &pending);
    auto* handler = reinterpret_cast<PropertyEventHandler*>(0x1000);
    DeclareProperty(info, false, 0, "plain", 8, 1, kTypeInt32, 0, nullptr, 0, "plainScript", "", nullptr, 0,
                    nullptr, false);
    DeclareProperty(info, false, 2, "computed", 0, 1, kTypeString, 0, nullptr, 0, nullptr, "", nullptr, 0,
                    handler, true);
    DeclareProperty(info, false, 1, "shared", 0, 1, kTypeFloat, 1, nullptr, 0, "sharedScript", "R", nullptr,
                    0, nullptr, false);
    EXPECT_EQ(pending.GetCount(), 1u);
    pending.RegisterAll();
    EXPECT_EQ(pending.GetCount(), 0u);
    ASSERT_TRUE(info.IsRegistered());

    const PropertyInfo* plain = info.FindProperty("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetAccessor(), nullptr);

    const PropertyInfo* computed = info.FindProperty("computed");
    ASSERT_NE(computed, nullptr);
    EXPECT_EQ(computed->GetFlags() & PropertyInfo::kFlagAccessorOnly, PropertyInfo::kFlagAccessorOnly);
    EXPECT_EQ(computed->GetOffset(), 0u);
    EXPECT_EQ(computed->GetIndex(), 2);
    ASSERT_NE(computed->GetAccessor(), nullptr);
    EXPECT_STREQ(computed->GetAccessor()->name.CStr(), "computed");
    EXPECT_EQ(computed->GetAccessor()->handler, handler);
    EXPECT_EQ(info.FindScriptProperty("computed"), computed);

    // Class storage lives in its own table, not among the instance properties.
    EXPECT_EQ(info.FindProperty("shared"), nullptr);
    ASSERT_EQ(info.GetClassProperties().Size(), 1u);
    const PropertyInfo* shared = info.GetClassProperties().At(0).value;
    EXPECT_EQ(shared->GetStorage(), static_cast<std::uint32_t>(PropertyInfo::kClass));
    EXPECT_EQ(info.FindScriptProperty("sharedScript"), shared);

    EXPECT_TRUE(info.HasScriptClass());
    EXPECT_EQ(g_initializerCalls, 1);
}

TEST(EntityInfoTest, ADeclarationBeyondTheOrderFieldIsRefusedNotFolded)
{
    PendingClassSet pending;
    static EntityInfo info("TestWideOrderHost", &Entity::ClassInfo(), 64, 0, 0, 1, nullptr, nullptr, nullptr,
                           nullptr, nullptr, 0x40004, &pending);
    DeclareProperty(info, false, 0, "first", 8, 1, kTypeInt32, 0, nullptr, 0, nullptr, "", nullptr, 0, nullptr,
                    false);
    // 1,024 would fold onto order index 0 in a 10-bit field.
    DeclareProperty(info, false, 1024, "folded", 12, 1, kTypeInt32, 0, nullptr, 0, nullptr, "", nullptr, 0,
                    nullptr, false);
    DeclareProperty(info, false, 1023, "last", 16, 1, kTypeInt32, 0, nullptr, 0, nullptr, "", nullptr, 0, nullptr,
                    false);
    pending.RegisterAll();
    ASSERT_TRUE(info.IsRegistered());
    EXPECT_EQ(info.FindProperty("folded"), nullptr);
    const PropertyInfo* first = info.FindProperty("first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetIndex(), 0);
    EXPECT_EQ(first->GetOffset(), 8u);
    const PropertyInfo* last = info.FindProperty("last");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetIndex(), 1023);
}

TEST(EntityInfoTest, EmbeddedStructPropertiesAndAccessors)
{
    static EntityInfo point;
    point.Initialize(8, "ZebCore", 0x40004);
    point.AddProperty(kTypeFloat, "x", 0).AddProperty(kTypeFloat, "y", 4);
    point.AddPropertyAccessor("x", "X", "rW", nullptr);
    point.AddPropertyAccessor("y", "Y", "r", nullptr);

    static EntityInfo host;
    host.Initialize(128, "ZebCore", 0x40004);
    host.AddProperty(kTypeInt32, "id", 8);
    host.AddStructProperties(point, "pos", 32);
    host.AddStructAccessors(point, "pos", "Pos", 32, 2, 2);

    const PropertyInfo* x = host.FindProperty("pos_x");
    const PropertyInfo* y = host.FindProperty("pos_y");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(x->GetOffset(), 32u);
    EXPECT_EQ(y->GetOffset(), 36u);
    EXPECT_EQ(x->GetType(), static_cast<std::uint32_t>(kTypeFloat));
    EXPECT_EQ(x->GetIndex(), 1);
    EXPECT_EQ(y->GetIndex(), 2);

    EXPECT_EQ(host.FindScriptProperty("Pos_X"), x);
    EXPECT_EQ(host.FindScriptProperty("Pos_Y"), y);
    EXPECT_EQ(AccessOf(x), kR | kW | kEW); // limited by the member's own flags
    EXPECT_EQ(AccessOf(y), kR);
    EXPECT_EQ(x->GetAccessor()->handlerOffset, 32);
    EXPECT_EQ(x->GetAccessor()->owner, &host);

    // Read-only embedding drops the write flags; members that end up with neither are skipped.
    static EntityInfo readOnly;
    readOnly.Initialize(128, "ZebCore", 0x40004);
    readOnly.AddStructProperties(point, "at", 0);
    readOnly.AddStructAccessorsWithAccess(point, "at", "At", 0, "r");
    EXPECT_EQ(AccessOf(readOnly.FindProperty("at_x")), kR);
}

TEST(EntityInfoTest, AccessStringsParseToModesAndFlags)
{
    struct Case
    {
        const char* access;
        std::int32_t read;
        std::int32_t write;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {nullptr, 0, 0, 0},
        {"", 0, 0, 0},
        {"rW", 1, 2, kR | kW | kEW},
        {"Rw", 2, 1, kR | kER | kW},
        {"RW", 2, 2, 0xF},
        {"x?", 0, 0, 0},
        {"Rr", 1, 0, kR},
        {"wW w", 0, 1, kW},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.access != nullptr ? c.access : "(null)");
        std::int32_t read = -1;
        std::int32_t write = -1;
        ParseAccessString(c.access, read, write);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(write, c.write);
        EXPECT_EQ(AccessFlagsOf(read, write), c.flags);
    }
}

TEST(EntityInfoTest, ClearReleasesTablesAndLetsTheClassRegisterAgain)
{
    static EntityInfo info;
    info.Initialize(64, "ZebCore", 0);
    ASSERT_EQ(info.RegisterName("TestClearedClass"), kSuccess);
    info.AddProperty(kTypeString, "text", 16).AddDynamicArrayProperty(kTypePath, "paths", 32);
    info.AddPropertyAccessor("text", "text", "rw", nullptr);
    info.SetLoadCreateFunc(new EntityLoadCreateFuncT<TestBase>());
    info.Clear();
    EXPECT_FALSE(info.IsRegistered());
    EXPECT_EQ(info.GetStaticProperties().Size(), 0u);
    EXPECT_EQ(info.GetScriptProperties().Size(), 0u);
    EXPECT_EQ(info.GetLoadCreateFunc(), nullptr);
    EXPECT_EQ(info.RegisterName("TestClearedClass"), kSuccess);
    EXPECT_EQ(EntityInfo::FindClass("TestClearedClass"), &info);
}
