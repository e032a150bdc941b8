#pragma once
// Entity classes of the entity tests, declared the way the engine's own classes are: by static
// initialisers into the pending set (TestBase, TestDerived, TestContainers) and by a RegisterEntity
// function (TestDifference, TestUInt8Difference, TestPoint).
#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/container/List.h"
#include "zeb/reflection/container/StringMap.h"
#include "zeb/reflection/string/String.h"
#include "zeb/reflection/value/EntityModel.h"

#include <cstdint>

namespace zebtest
{
// Registers everything the static initialisers declared; what the core module does at its boot.
void StartRegistry();

class TestBase : public zeb::Entity
{
    ZEB_ENTITY_CLASS(TestBase)
public:
    explicit TestBase(zeb::EntityLoadContext* context) : zeb::Entity(context) {}

    std::int32_t count = 0;
    zeb::String label;
};

// Defined in its own source file so that its declarations initialise apart from its super class's.
class TestDerived : public TestBase
{
    ZEB_ENTITY_CLASS(TestDerived)
public:
    explicit TestDerived(zeb::EntityLoadContext* context) : TestBase(context) {}

    float speed = 0.0f;
    zeb::EntityPtr target;
};

class TestContainers : public zeb::Entity
{
    ZEB_ENTITY_CLASS(TestContainers)
public:
    explicit TestContainers(zeb::EntityLoadContext* context) : zeb::Entity(context) {}

    std::int32_t colours[3] = {0, 0, 0};
    zeb::Array<std::int32_t> values;
    zeb::StringMap<zeb::String> names;
    zeb::List<float> samples;
    std::uint32_t flags = 0;
    zeb::EntityHandle other;
    zeb::EntityLink link;
};

// A concrete file entity with nothing to load.
class TestFile : public zeb::File
{
public:
    explicit TestFile(const zeb::Path& path) : zeb::File(zeb::FileCreationContext(path)) {}
    zeb::ErrorCode Reload() override { return zeb::kSuccess; }
    bool UpdateLoading() override { return false; }
};

// An imperatively declared pair, as a module's RegisterEntity builds them.
class TestDifference : public zeb::Entity
{
    ZEB_ENTITY_CLASS(TestDifference)
public:
    explicit TestDifference(zeb::EntityLoadContext* context) : zeb::Entity(context) {}
    static void RegisterEntity();
};

class TestUInt8Difference : public TestDifference
{
    ZEB_ENTITY_CLASS(TestUInt8Difference)
public:
    explicit TestUInt8Difference(zeb::EntityLoadContext* context) : TestDifference(context) {}
    static void RegisterEntity();

    zeb::Array<std::uint8_t> originalValues;
    zeb::Array<std::uint8_t> values;
};
} // namespace zebtest
