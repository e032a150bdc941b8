#include "zeb/entity/TestEntities.h"
#include "zeb/entity/access/PropertyElementAccess.h"

#include "zeb/entity/DynamicPropertyTable.h"
#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/EntityMemory.h"
#include "zeb/entity/PropertyEventHandler.h"
#include "zeb/reflection/property/PropertyAccessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zeb;

namespace
{
// Records every hook call; answers `handles` to writes, insertions and removals.
class RecordingHandler : public PropertyEventHandler
{
public:
    bool Set(const PropertyAccessEvent& event, const Value& value) override
    {
        Record("set", event, value);
        return handles;
    }
    bool Insert(const PropertyAccessEvent& event, const Value& value) override
    {
        Record("insert", event, value);
        return handles;
    }
    bool Remove(const PropertyAccessEvent& event) override
    {
        Record("remove", event, Value());
        return handles;
    }

    struct Call
    {
        std::string hook;
        std::int32_t index;
        std::string key;
        Value value;
    };
    std::vector<Call> calls;
    bool handles = false;

private:
    void Record(const char* hook, const PropertyAccessEvent& event, const Value& value)
    {
        calls.push_back({hook, event.index, event.key.CStr(), value});
    }
};

RecordingHandler g_handler;

class ElementProbe : public Entity
{
    ZEB_ENTITY_CLASS(ElementProbe)
public:
    explicit ElementProbe(EntityLoadContext* context) : Entity(context) {}
    static void RegisterEntity();

    std::int32_t fixed[3] = {0, 0, 0};
    std::int32_t locked = 0;
    Array<String> items;
    Array<std::int32_t> counts;
    StringMap<std::int32_t> scores;
    StringMap<String> tags;
    EntityPtr target;
    FilePtr<File> file;
    Array<Vectormath::Aos::Matrix3> frames;
};

EntityInfo& ElementProbe::ClassInfo()
{
    static EntityInfo info;
    [[maybe_unused]] static const bool initialised =
        (info.Initialize(sizeof(ElementProbe), "ZebCore", 0x40004), true);
    return info;
}

void ElementProbe::RegisterEntity()
{
    EntityInfo& info = ClassInfo();
    if (info.FindProperty("fixed") != nullptr)
    {
        return;
    }
    info.RegisterName("ElementProbe");
    info.SetSuper(&Entity::ClassInfo());
    info.SetLoadCreateFunc(new EntityLoadCreateFuncT<ElementProbe>());
    info.SetAllocate(&AllocateWithHeader);
    info.AddStaticArrayProperty(kTypeInt32, "fixed", ZEB_OFFSET_OF(ElementProbe, fixed), 3);
    info.AddPropertyAccessor("fixed", "fixed", "rw", nullptr);
    info.AddProperty(kTypeInt32, "locked", ZEB_OFFSET_OF(ElementProbe, locked));
    info.AddPropertyAccessor("locked", "locked", "r", nullptr);
    info.AddDynamicArrayProperty(kTypeString, "items", ZEB_OFFSET_OF(ElementProbe, items));
    info.AddPropertyAccessor("items", "items", "rw", &g_handler);
    info.AddDynamicArrayProperty(kTypeInt32, "counts", ZEB_OFFSET_OF(ElementProbe, counts));
    info.AddStringMapProperty(kTypeInt32, "scores", ZEB_OFFSET_OF(ElementProbe, scores));
    info.AddPropertyAccessor("scores", "scores", "rw", &g_handler);
    info.AddStringMapProperty(kTypeString, "tags", ZEB_OFFSET_OF(ElementProbe, tags));
    info.AddPropertyAccessor("tags", "tags", "r", nullptr);
    info.AddEntityPtrProperty("target", ZEB_OFFSET_OF(ElementProbe, target), nullptr);
    info.AddFilePtrProperty("file", ZEB_OFFSET_OF(ElementProbe, file));
    info.AddDynamicArrayProperty(kTypeMatrix3, "frames", ZEB_OFFSET_OF(ElementProbe, frames));
}

class PropertyElementAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ElementProbe::RegisterEntity();
        holder = CreateEntity(String("ElementProbe"));
        ASSERT_TRUE(holder);
        probe = static_cast<ElementProbe*>(holder.Get());
        g_handler.calls.clear();
        g_handler.handles = false;
    }
    const PropertyInfo& Prop(const char* name) const { return *ElementProbe::ClassInfo().FindProperty(name); }

    EntityPtr holder;
    ElementProbe* probe = nullptr;
};
} // namespace

TEST_F(PropertyElementAccessTest, StaticArrayElementsAreWrittenInRangeOnly)
{
    const PropertyInfo& fixed = Prop("fixed");
    SetPropertyElement(*probe, fixed, 2, std::int32_t{7}, false);
    SetPropertyElement(*probe, fixed, 3, std::int32_t{9}, false); // one past the end
    SetPropertyElement(*probe, fixed, 0xFFFFFFFFu, std::int32_t{9}, false);
    EXPECT_EQ(probe->fixed[0], 0);
    EXPECT_EQ(probe->fixed[1], 0);
    EXPECT_EQ(probe->fixed[2], 7);
    EXPECT_EQ(probe->locked, 0); // the element after the array is untouched

    // The instance of another type does nothing, even where the sizes match.
    SetPropertyElement(*probe, fixed, 0, std::uint32_t{5}, false);
    SetPropertyElement(*probe, fixed, 0, 5.0f, false);
    EXPECT_EQ(probe->fixed[0], 0);

    // A refusing accessor leaves the value, forced or not.
    SetPropertyElement(*probe, Prop("locked"), 0, std::int32_t{3}, false);
    SetPropertyElement(*probe, Prop("locked"), 0, std::int32_t{3}, true);
    EXPECT_EQ(probe->locked, 0);
}

TEST_F(PropertyElementAccessTest, DynamicArraysGrowByTwoAndAreSetOnlyBelowTheirSize)
{
    const PropertyInfo& counts = Prop("counts");
    SetPropertyElement(*probe, counts, 0, std::int32_t{1}, false); // not past the end
    EXPECT_EQ(probe->counts.Size(), 0u);
    EXPECT_EQ(probe->counts.Capacity(), 0u);

    std::vector<std::uint32_t> capacities;
    for (std::int32_t i = 0; i < 7; ++i)
    {
        AddPropertyElement(*probe, counts, i * 10);
        capacities.push_back(probe->counts.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<std::uint32_t>{2, 2, 4, 4, 6, 6, 8}));
    SetPropertyElement(*probe, counts, 6, std::int32_t{-1}, false);
    SetPropertyElement(*probe, counts, 7, std::int32_t{-2}, false);
    ASSERT_EQ(probe->counts.Size(), 7u);
    EXPECT_EQ(probe->counts[5], 50);
    EXPECT_EQ(probe->counts[6], -1);

    // Appending through a non-array kind or another type does nothing.
    AddPropertyElement(*probe, Prop("fixed"), std::int32_t{1});
    AddPropertyElement(*probe, counts, std::int64_t{1});
    EXPECT_EQ(probe->counts.Size(), 7u);

    // Matrices are copied whole.
    using Vectormath::Aos::Vector3;
    const Vectormath::Aos::Matrix3 m{{Vector3(2, 0, 0), Vector3(0, 3, 0), Vector3(0, 0, 4)}};
    AddPropertyElement(*probe, Prop("frames"), Vectormath::Aos::Matrix3::Identity());
    SetPropertyElement(*probe, Prop("frames"), 0, m, false);
    EXPECT_FLOAT_EQ(probe->frames[0].col[2].z, 4.0f);
    EXPECT_FLOAT_EQ(probe->frames[0].col[0].x, 2.0f);
}

TEST_F(PropertyElementAccessTest, HandlerSeesWritesAndAppendsAndMayCarryThemOut)
{
    const PropertyInfo& items = Prop("items");
    AddPropertyElement(*probe, items, String("a"));
    AddPropertyElement(*probe, items, String("b"));
    ASSERT_EQ(probe->items.Size(), 2u);
    ASSERT_EQ(g_handler.calls.size(), 2u);
    EXPECT_EQ(g_handler.calls[1].hook, "insert");
    EXPECT_EQ(g_handler.calls[1].index, 1); // appended at the current count
    EXPECT_EQ(g_handler.calls[1].value, Value(String("b")));

    SetPropertyElement(*probe, items, 1, String("c"), false);
    EXPECT_STREQ(probe->items[1].CStr(), "c");
    EXPECT_EQ(g_handler.calls.back().hook, "set");
    EXPECT_EQ(g_handler.calls.back().index, 1);

    // A handler that answers has done the write itself: the storage stays.
    g_handler.handles = true;
    SetPropertyElement(*probe, items, 0, String("x"), false);
    AddPropertyElement(*probe, items, String("y"));
    EXPECT_STREQ(probe->items[0].CStr(), "a");
    EXPECT_EQ(probe->items.Size(), 2u);
    EXPECT_EQ(g_handler.calls.size(), 5u);

    // An index out of range is refused before the check is asked.
    SetPropertyElement(*probe, items, 2, String("z"), false);
    EXPECT_EQ(g_handler.calls.size(), 5u);
}

TEST_F(PropertyElementAccessTest, MapWritesAskTheCheckThenHonourOverwrite)
{
    const PropertyInfo& scores = Prop("scores");
    SetPropertyMapElement(*probe, scores, String("home"), std::int32_t{1}, false);
    SetPropertyMapElement(*probe, scores, String("home"), std::int32_t{2}, false); // kept
    SetPropertyMapElement(*probe, scores, String("away"), std::int32_t{3}, true);
    ASSERT_EQ(probe->scores.Size(), 2u);
    EXPECT_EQ(probe->scores.Find(String("home")).Value(), 1);
    SetPropertyMapElement(*probe, scores, String("home"), std::int32_t{4}, true);
    EXPECT_EQ(probe->scores.Find(String("home")).Value(), 4);

    // The insert hook for a new key, the set hook for a present one; asked even when the write is then
    // skipped.
    std::vector<std::string> hooks;
    for (const auto& call : g_handler.calls)
    {
        EXPECT_EQ(call.index, -1);
        hooks.push_back(call.hook + ":" + call.key);
    }
    EXPECT_EQ(hooks, (std::vector<std::string>{"insert:home", "set:home", "insert:away", "set:home"}));

    g_handler.handles = true;
    SetPropertyMapElement(*probe, scores, String("new"), std::int32_t{5}, true);
    SetPropertyMapElement(*probe, scores, String("home"), std::int32_t{6}, true);
    EXPECT_EQ(probe->scores.Size(), 2u);
    EXPECT_EQ(probe->scores.Find(String("home")).Value(), 4);

    // Not writable: refused; a map write through an array property does nothing.
    SetPropertyMapElement(*probe, Prop("tags"), String("k"), String("v"), true);
    SetPropertyMapElement(*probe, Prop("counts"), String("k"), std::int32_t{1}, true);
    EXPECT_EQ(probe->tags.Size(), 0u);
    EXPECT_EQ(probe->counts.Size(), 0u);
}

TEST_F(PropertyElementAccessTest, ReferencesAreCountedAndFilesKeepTheirOwnRegistration)
{
    EntityPtr other = CreateEntity(String("ElementProbe"));
    const std::int32_t before = other->GetRefCount();
    SetPropertyElement(*probe, Prop("target"), 0, other, false);
    EXPECT_EQ(probe->target.Get(), other.Get());
    EXPECT_EQ(other->GetRefCount(), before + 1);
    SetPropertyElement(*probe, Prop("target"), 0, EntityPtr(), false);
    EXPECT_EQ(other->GetRefCount(), before);

    EntityPtr firstHold(new zebtest::TestFile(Path("kits/home.xml")));
    EntityPtr secondHold(new zebtest::TestFile(Path("kits/away.xml")));
    auto* first = static_cast<File*>(firstHold.Get());
    auto* second = static_cast<File*>(secondHold.Get());
    SetPropertyElement(*probe, Prop("file"), 0, FilePtr<File>(first), false);
    EXPECT_EQ(first->GetCallbackCount(), 1u);
    {
        FilePtr<File> value(second);
        SetPropertyElement(*probe, Prop("file"), 0, value, false);
        // The element's registration moved to the new file; the value keeps its own.
        EXPECT_EQ(first->GetCallbackCount(), 0u);
        EXPECT_EQ(second->GetCallbackCount(), 2u);
    }
    EXPECT_EQ(second->GetCallbackCount(), 1u);
    EXPECT_TRUE(probe->file.GetPath() == Path("kits/away.xml"));
}

TEST_F(PropertyElementAccessTest, DynamicPropertiesAreWrittenWithoutChecks)
{
    ASSERT_EQ(probe->AddDynamicProperty(kTypeInt32, String("extra"), 2, PropertyInfo::kStaticArray),
              kSuccess);
    ASSERT_EQ(probe->AddDynamicProperty(kTypeInt32, String("more"), 1, PropertyInfo::kDynamicArray),
              kSuccess);
    ASSERT_EQ(probe->AddDynamicProperty(kTypeInt32, String("map"), 1, PropertyInfo::kStringMap), kSuccess);
    const PropertyInfo& extra = *probe->FindDynamicProperty(String("extra").GetId().value);
    const PropertyInfo& more = *probe->FindDynamicProperty(String("more").GetId().value);
    const PropertyInfo& map = *probe->FindDynamicProperty(String("map").GetId().value);
    SetPropertyElement(*probe, extra, 1, std::int32_t{11}, false);
    AddPropertyElement(*probe, more, std::int32_t{12});
    SetPropertyMapElement(*probe, map, String("k"), std::int32_t{13}, false);
    EXPECT_EQ(probe->ReadPropertyElement(extra, 1), Value(std::int32_t{11}));
    EXPECT_EQ(probe->ReadPropertyElement(more, 0), Value(std::int32_t{12}));
    Array<String> keys;
    map.GetStringMapKeys(probe->GetDynamicProperties()->GetBlock(), keys);
    ASSERT_EQ(keys.Size(), 1u);
    EXPECT_STREQ(keys[0].CStr(), "k");
    EXPECT_TRUE(g_handler.calls.empty());

    // Another entity's descriptor is never written through this one.
    EntityPtr other = CreateEntity(String("ElementProbe"));
    SetPropertyElement(*other, extra, 0, std::int32_t{1}, false);
    AddPropertyElement(*other, more, std::int32_t{1});
    EXPECT_EQ(other->GetDynamicProperties(), nullptr);
}
