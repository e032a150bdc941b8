#include "zeb/entity/access/PropertyIteration.h"

#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/EntityMemory.h"
#include "zeb/entity/access/TypedPropertyAccess.h"
#include "zeb/reflection/container/List.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/value/Value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zeb;

namespace
{
// A chain of three classes: the root declares a property without an accessor first, the middle one
// declares nothing, the leaf declares one of each container kind.
class IterRoot : public Entity
{
    ZEB_ENTITY_CLASS(IterRoot)
public:
    explicit IterRoot(EntityLoadContext* context) : Entity(context) {}
    static void RegisterEntity();

    std::int32_t hidden = 0;
    std::int32_t alpha[3] = {0, 0, 0};
};

class IterMiddle : public IterRoot
{
    ZEB_ENTITY_CLASS(IterMiddle)
public:
    explicit IterMiddle(EntityLoadContext* context) : IterRoot(context) {}
    static void RegisterEntity();
};

class IterLeaf : public IterMiddle
{
    ZEB_ENTITY_CLASS(IterLeaf)
public:
    explicit IterLeaf(EntityLoadContext* context) : IterMiddle(context) {}
    static void RegisterEntity();

    float beta = 0.0f;
    StringMap<std::int32_t> scores;
    StringMap<String> empty;
    List<float> samples;
    Array<std::int32_t> values;
};

// One int32 StaticArray of three elements and one float.
class IterPair : public Entity
{
    ZEB_ENTITY_CLASS(IterPair)
public:
    explicit IterPair(EntityLoadContext* context) : Entity(context) {}
    static void RegisterEntity();

    std::int32_t triple[3] = {4, 5, 6};
    float speed = 2.5f;
};

// Declares nothing at all.
class IterBare : public Entity
{
    ZEB_ENTITY_CLASS(IterBare)
public:
    explicit IterBare(EntityLoadContext* context) : Entity(context) {}
    static void RegisterEntity();
};

#define ITER_CLASS_INFO(Class)                                                                               \
    EntityInfo& Class::ClassInfo()                                                                           \
    {                                                                                                        \
        static EntityInfo info;                                                                              \
        [[maybe_unused]] static const bool initialised =                                                     \
            (info.Initialize(sizeof(Class), "ZebCore", 0x40004), true);                                      \
        return info;                                                                                         \
    }

ITER_CLASS_INFO(IterRoot)
ITER_CLASS_INFO(IterMiddle)
ITER_CLASS_INFO(IterLeaf)
ITER_CLASS_INFO(IterPair)
ITER_CLASS_INFO(IterBare)

template <class T> bool BeginDeclaration(EntityInfo& info, const char* name, EntityInfo& super)
{
    if (info.IsRegistered())
    {
        return false;
    }
    info.RegisterName(name);
    info.SetSuper(&super);
    info.SetLoadCreateFunc(new EntityLoadCreateFuncT<T>());
    info.SetAllocate(&AllocateWithHeader);
    return true;
}

void IterRoot::RegisterEntity()
{
    EntityInfo& info = ClassInfo();
    if (BeginDeclaration<IterRoot>(info, "IterRoot", Entity::ClassInfo()))
    {
        info.AddProperty(kTypeInt32, "hidden", ZEB_OFFSET_OF(IterRoot, hidden));
        info.AddStaticArrayProperty(kTypeInt32, "alpha", ZEB_OFFSET_OF(IterRoot, alpha), 3);
        info.AddPropertyAccessor("alpha", "alpha", "rw", nullptr);
    }
}

void IterMiddle::RegisterEntity()
{
    BeginDeclaration<IterMiddle>(ClassInfo(), "IterMiddle", IterRoot::ClassInfo());
}

void IterLeaf::RegisterEntity()
{
    EntityInfo& info = ClassInfo();
    if (BeginDeclaration<IterLeaf>(info, "IterLeaf", IterMiddle::ClassInfo()))
    {
        info.AddProperty(kTypeFloat, "beta", ZEB_OFFSET_OF(IterLeaf, beta));
        info.AddPropertyAccessor("beta", "beta", "rw", nullptr);
        info.AddStringMapProperty(kTypeInt32, "scores", ZEB_OFFSET_OF(IterLeaf, scores));
        info.AddStringMapProperty(kTypeString, "empty", ZEB_OFFSET_OF(IterLeaf, empty));
        info.AddListProperty(kTypeFloat, "samples", ZEB_OFFSET_OF(IterLeaf, samples));
        info.AddDynamicArrayProperty(kTypeInt32, "values", ZEB_OFFSET_OF(IterLeaf, values));
    }
}

void IterPair::RegisterEntity()
{
    EntityInfo& info = ClassInfo();
    if (BeginDeclaration<IterPair>(info, "IterPair", Entity::ClassInfo()))
    {
        info.AddStaticArrayProperty(kTypeInt32, "triple", ZEB_OFFSET_OF(IterPair, triple), 3);
        info.AddProperty(kTypeFloat, "speed", ZEB_OFFSET_OF(IterPair, speed));
    }
}

void IterBare::RegisterEntity()
{
    BeginDeclaration<IterBare>(ClassInfo(), "IterBare", Entity::ClassInfo());
}

std::vector<std::string> WalkNames(const Entity& entity)
{
    std::vector<std::string> names;
    PropertyIterator it;
    for (BeginProperties(entity, it); !it.IsEnd(); NextProperty(it))
    {
        names.push_back(it.current->GetNameString().CStr());
    }
    return names;
}

// Writes down "name[element]=value" and stops a property after `stopAfter` elements (0: never).
struct Visits
{
    std::vector<std::string> seen;
    std::uint32_t stopAfter = 0;
};

bool Visit(const PropertyInfo& property, std::uint32_t element, const Value& value, void* userData)
{
    auto* visits = static_cast<Visits*>(userData);
    visits->seen.push_back(std::string(property.GetNameString().CStr()) + "[" + std::to_string(element) +
                           "]=" + value.ToString().CStr());
    return visits->stopAfter != 0 && element + 1 >= visits->stopAfter;
}

class PropertyIterationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IterRoot::RegisterEntity();
        IterMiddle::RegisterEntity();
        IterLeaf::RegisterEntity();
        IterPair::RegisterEntity();
        IterBare::RegisterEntity();
    }
};
} // namespace

TEST_F(PropertyIterationTest, OnlyDynamicPropertiesComeInTheOrderTheyWereAdded)
{
    EntityPtr bare = CreateEntity(String("IterBare"));
    ASSERT_TRUE(bare);
    PropertyIterator begin;
    PropertyIterator end;
    EXPECT_TRUE(BeginProperties(*bare, begin).IsEnd());
    EXPECT_TRUE(begin == EndProperties(*bare, end));

    // Names whose hashes would sort the other way round still come in insertion order.
    ASSERT_EQ(bare->AddDynamicProperty(kTypeInt32, String("zulu"), 1, PropertyInfo::kStaticArray), kSuccess);
    ASSERT_EQ(bare->AddDynamicProperty(kTypeString, String("alpha"), 1, PropertyInfo::kDynamicArray),
              kSuccess);
    EXPECT_EQ(WalkNames(*bare), (std::vector<std::string>{"zulu", "alpha"}));
}

TEST_F(PropertyIterationTest, BaseClassesComeFirstThenTheEntityThenDynamicProperties)
{
    EntityPtr leaf = CreateEntity(String("IterLeaf"));
    ASSERT_TRUE(leaf);
    ASSERT_EQ(leaf->AddDynamicProperty(kTypeFloat, String("extraOne"), 1, PropertyInfo::kStaticArray),
              kSuccess);
    ASSERT_EQ(leaf->AddDynamicProperty(kTypeFloat, String("extraTwo"), 1, PropertyInfo::kStaticArray),
              kSuccess);
    // The property without an accessor at the head of the root class is visited like every other one.
    EXPECT_EQ(WalkNames(*leaf), (std::vector<std::string>{"hidden", "alpha", "beta", "scores", "empty",
                                                          "samples", "values", "extraOne", "extraTwo"}));

    // The walk's end is the end iterator, and it stays there.
    PropertyIterator it;
    PropertyIterator end;
    BeginProperties(*leaf, it);
    std::uint32_t steps = 1;
    while (NextProperty(it) != nullptr)
    {
        ++steps;
    }
    EXPECT_EQ(steps, 9u);
    EXPECT_TRUE(it == EndProperties(*leaf, end));
    EXPECT_EQ(NextProperty(it), nullptr);
    EXPECT_TRUE(it == end);

    // Copies walk on their own.
    BeginProperties(*leaf, it);
    PropertyIterator copy = it;
    NextProperty(copy);
    EXPECT_STREQ(it.current->GetNameString().CStr(), "hidden");
    EXPECT_STREQ(copy.current->GetNameString().CStr(), "alpha");

    // A class that declares nothing of its own walks its base's properties.
    EntityPtr middle = CreateEntity(String("IterMiddle"));
    ASSERT_TRUE(middle);
    EXPECT_EQ(WalkNames(*middle), (std::vector<std::string>{"hidden", "alpha"}));
}

TEST_F(PropertyIterationTest, ValuesOfOneTypeAreVisitedAndPropertiesCounted)
{
    EntityPtr pair = CreateEntity(String("IterPair"));
    ASSERT_TRUE(pair);

    Visits visits;
    EXPECT_EQ(ForEachPropertyValue(*pair, &Visit, kTypeInt32, &visits), 1u);
    EXPECT_EQ(visits.seen, (std::vector<std::string>{"triple[0]=4", "triple[1]=5", "triple[2]=6"}));

    // Stopping a property's elements does not stop the count.
    Visits stopping;
    stopping.stopAfter = 1;
    EXPECT_EQ(ForEachPropertyValue(*pair, &Visit, kTypeInt32, &stopping), 1u);
    EXPECT_EQ(stopping.seen.size(), 1u);

    Visits all;
    all.stopAfter = 1; // each property stops after its first element, the walk goes on
    EXPECT_EQ(ForEachPropertyValue(*pair, &Visit, -1, &all), 2u);
    EXPECT_EQ(all.seen.size(), 2u);
    EXPECT_EQ(all.seen[1], "speed[0]=" + std::string(Value(2.5f).ToString().CStr()));

    EXPECT_EQ(ForEachPropertyValue(*pair, &Visit, kTypeString, &visits), 0u);
}

TEST_F(PropertyIterationTest, EveryContainerKindIsVisitedAndEmptyOnesStillCount)
{
    EntityPtr holder = CreateEntity(String("IterLeaf"));
    ASSERT_TRUE(holder);
    auto* leaf = static_cast<IterLeaf*>(holder.Get());
    leaf->alpha[1] = 3;
    leaf->hidden = 8;
    leaf->scores.Insert(String("home"), 2, true);
    leaf->scores.Insert(String("away"), 1, true);
    leaf->samples.PushBack(0.5f);
    leaf->samples.PushBack(1.5f);
    leaf->values.PushBack(9);
    ASSERT_EQ(leaf->AddDynamicProperty(kTypeInt32, String("extra"), 2, PropertyInfo::kStaticArray), kSuccess);
    const PropertyInfo* extra = leaf->FindDynamicProperty(String("extra").GetId().value);
    ASSERT_NE(extra, nullptr);
    SetPropertyValue(*leaf, *extra, 1, Value(std::int32_t{-1}), true);

    Visits ints;
    EXPECT_EQ(ForEachPropertyValue(*leaf, &Visit, kTypeInt32, &ints), 5u);
    EXPECT_EQ(ints.seen, (std::vector<std::string>{"hidden[0]=8", "alpha[0]=0", "alpha[1]=3", "alpha[2]=0",
                                                   "scores[0]=2", "scores[1]=1", "values[0]=9", "extra[0]=0",
                                                   "extra[1]=-1"}));

    // The StringMap without keys is counted but produces nothing.
    Visits strings;
    EXPECT_EQ(ForEachPropertyValue(*leaf, &Visit, kTypeString, &strings), 1u);
    EXPECT_TRUE(strings.seen.empty());

    Visits floats;
    EXPECT_EQ(ForEachPropertyValue(*leaf, &Visit, kTypeFloat, &floats), 2u);
    ASSERT_EQ(floats.seen.size(), 3u); // beta, then the list from its head
    EXPECT_EQ(floats.seen[2], "samples[1]=" + std::string(Value(1.5f).ToString().CStr()));

    // Without a callback the properties are still counted.
    EXPECT_EQ(ForEachPropertyValue(*leaf, nullptr, -1, nullptr), 8u);
}

TEST_F(PropertyIterationTest, CallbackThatAddsDynamicPropertiesDoesNotDisturbTheWalk)
{
    EntityPtr holder = CreateEntity(String("IterPair"));
    ASSERT_TRUE(holder);
    ASSERT_EQ(holder->AddDynamicProperty(kTypeInt32, String("first"), 1, PropertyInfo::kStaticArray),
              kSuccess);
    struct Adder
    {
        Entity* entity;
        std::uint32_t added = 0;
        std::vector<std::string> seen;
    } adder{holder.Get(), 0, {}};
    const auto callback = [](const PropertyInfo& property, std::uint32_t, const Value&, void* data)
    {
        auto* self = static_cast<Adder*>(data);
        self->seen.push_back(property.GetNameString().CStr());
        const std::string name = "added" + std::to_string(self->added++);
        self->entity->AddDynamicProperty(kTypeInt32, String(name.c_str()), 1, PropertyInfo::kStaticArray);
        return true;
    };
    EXPECT_EQ(ForEachPropertyValue(*holder, callback, -1, &adder), 3u);
    EXPECT_EQ(adder.seen, (std::vector<std::string>{"triple", "speed", "first"}));
    EXPECT_EQ(holder->GetDynamicProperties()->GetCount(), 4u);
}
