#include "TestEntities.h"

#include "zeb/entity/EntityDeclaration.h"
#include "zeb/reflection/value/ValueType.h"

namespace zebtest
{
void StartRegistry()
{
    zeb::PendingClassSet::GetDefault().RegisterAll();
}

ZEB_DEFINE_ENTITY_CLASS(TestBase, "TestBase", zeb::Entity, 1, 1, 0x90001);
ZEB_DECLARE_PROPERTY(TestBase, 0, count, zeb::kTypeInt32, 0, 1, "count", "RW", nullptr);
ZEB_DECLARE_PROPERTY(TestBase, 1, label, zeb::kTypeString, 0, 1, "label", "r", nullptr);

namespace
{
const zeb::EnumItemDeclaration kColours[] = {{"Red", 0}, {"Green", 1}, {"Blue", 2}, {nullptr, 0}};
const zeb::EnumItemDeclaration kFlags[] = {{"FlagC", 4}, {"FlagA", 1}, {nullptr, 0}};
} // namespace

ZEB_DEFINE_ENTITY_CLASS(TestContainers, "TestContainers", zeb::Entity, 0, 0, 0x90001);
[[maybe_unused]] static const bool g_coloursDeclared =
    zeb::DeclareEnum(TestContainers::ClassInfo(), "TestColour", 0, kColours);
[[maybe_unused]] static const bool g_flagsDeclared =
    zeb::DeclareEnum(TestContainers::ClassInfo(), "TestFlags", 1, kFlags);
ZEB_DECLARE_PROPERTY(TestContainers, 0, colours, zeb::kTypeInt32, 0, 3, "colours", "rw", "TestColour");
ZEB_DECLARE_PROPERTY(TestContainers, 1, values, zeb::kTypeInt32, 1, 1, "values", "rw", nullptr);
ZEB_DECLARE_PROPERTY(TestContainers, 2, names, zeb::kTypeString, 2, 1, "names", "rw", nullptr);
ZEB_DECLARE_PROPERTY(TestContainers, 3, samples, zeb::kTypeFloat, 3, 1, "samples", "rw", nullptr);
ZEB_DECLARE_PROPERTY(TestContainers, 4, flags, zeb::kTypeUInt32, 0, 1, "flags", "RW", "TestFlags");
ZEB_DECLARE_PROPERTY(TestContainers, 5, other, zeb::kTypeEntityHandle, 0, 1, "other", "", nullptr);
ZEB_DECLARE_PROPERTY(TestContainers, 6, link, zeb::kTypeEntityLink, 0, 1, "link", nullptr, nullptr);

// ---- Imperative declarations -------------------------------------------------------------------

zeb::EntityInfo& TestDifference::ClassInfo()
{
    static zeb::EntityInfo info;
    [[maybe_unused]] static const bool initialised =
        (info.Initialize(sizeof(TestDifference), "ZebCore", 0x40004), true);
    return info;
}

void TestDifference::RegisterEntity()
{
    zeb::EntityInfo& info = ClassInfo();
    info.RegisterName("TestDifference");
    info.SetVersion(0);
    info.SetSuper(&zeb::Entity::ClassInfo());
    struct TestDifferenceCreateFunc : zeb::EntityLoadCreateFuncT<TestDifference>
    {
    };
    info.SetLoadCreateFunc(new TestDifferenceCreateFunc);
    info.SetAllocate(&zeb::AllocateWithHeader);
}

zeb::EntityInfo& TestUInt8Difference::ClassInfo()
{
    static zeb::EntityInfo info;
    [[maybe_unused]] static const bool initialised =
        (info.Initialize(sizeof(TestUInt8Difference), "ZebCore", 0x40004), true);
    return info;
}

void TestUInt8Difference::RegisterEntity()
{
    zeb::EntityInfo& info = ClassInfo();
    info.RegisterName("TestUInt8Difference");
    info.SetVersion(0);
    info.SetSuper(&TestDifference::ClassInfo());
    struct TestUInt8DifferenceCreateFunc : zeb::EntityLoadCreateFuncT<TestUInt8Difference>
    {
    };
    info.SetLoadCreateFunc(new TestUInt8DifferenceCreateFunc);
    info.SetAllocate(&zeb::AllocateWithHeader);
    info.AddDynamicArrayProperty(zeb::kTypeUInt8, "originalValues",
                                 ZEB_OFFSET_OF(TestUInt8Difference, originalValues));
    info.AddPropertyAccessor("originalValues", "originalValues", "rw", nullptr);
    info.AddDynamicArrayProperty(zeb::kTypeUInt8, "values", ZEB_OFFSET_OF(TestUInt8Difference, values));
    info.AddPropertyAccessor("values", "values", "rw", nullptr);
}
} // namespace zebtest
