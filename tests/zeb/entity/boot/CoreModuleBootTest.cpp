// The entity model started and stopped by the engine framework through the core module: classes that
// static initialisers declared register at start, super classes first, and are gone after the end,
// together with the global entity pointers and the handler registry.
//
// Its own executable: a class's declarations become descriptors once per process, so the registry's
// start must not be spent by other tests first.
#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/EntityMemory.h"
#include "zeb/kernel/job/JobPool.h"
#include "zeb/kernel/module/DebugTrace.h"
#include "zeb/kernel/module/KernelModule.h"
#include "zeb/core/CoreFramework.h"
#include "zeb/core/CoreModule.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/string/String.h"
#include "zeb/reflection/value/ValueType.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace boottest
{
class BootKit : public zeb::Entity
{
    ZEB_ENTITY_CLASS(BootKit)
public:
    explicit BootKit(zeb::EntityLoadContext* context) : zeb::Entity(context) {}
    ~BootKit() override
    {
        if (destroyed != nullptr)
            *destroyed = true;
    }

    std::int32_t number = 0;
    bool* destroyed = nullptr;
};

// Keeps declaration order, so the pending set reaches it before its super class, which does not.
class BootGoalkeeperKit : public BootKit
{
    ZEB_ENTITY_CLASS(BootGoalkeeperKit)
public:
    explicit BootGoalkeeperKit(zeb::EntityLoadContext* context) : BootKit(context) {}

    float gloveSize = 0.0f;
};

ZEB_DEFINE_ENTITY_CLASS(BootKit, "BootKit", zeb::Entity, 2, 0, 0x90001);
ZEB_DECLARE_PROPERTY(BootKit, 0, number, zeb::kTypeInt32, 0, 1, "number", "RW", nullptr);
ZEB_DEFINE_ENTITY_CLASS(BootGoalkeeperKit, "BootGoalkeeperKit", BootKit, 1, 1, 0x90001);
ZEB_DECLARE_PROPERTY(BootGoalkeeperKit, 0, gloveSize, zeb::kTypeFloat, 0, 1, "gloveSize", "rw", nullptr);
} // namespace boottest

namespace
{
using boottest::BootGoalkeeperKit;
using boottest::BootKit;

class TraceLines
{
public:
    TraceLines() { zeb::SetDebugTraceSink(&Collect, this); }
    ~TraceLines() { zeb::SetDebugTraceSink(nullptr, nullptr); }
    TraceLines(const TraceLines&) = delete;
    TraceLines& operator=(const TraceLines&) = delete;

    std::size_t CountStartingWith(const std::string& prefix) const
    {
        std::size_t count = 0;
        for (const std::string& line : lines)
            count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    std::vector<std::string> lines;

private:
    static void Collect(const char* text, void* self)
    {
        static_cast<TraceLines*>(self)->lines.push_back(text);
    }
};

// Position in the registry's registration order; -1 when absent.
std::int32_t RegistryPosition(const char* name)
{
    return zeb::EntityInfo::GetRegistry().Find(zeb::String(name).GetId().value);
}

void StartFramework(zeb::CoreFramework& framework)
{
    zeb::JobPoolSettings settings;
    settings.executorCount = 1;
    zeb::KernelModule::GetInstance().SetJobPoolSettings(settings);
    framework.Initialize();
    ASSERT_EQ(framework.GetState(), zeb::kFrameworkInitialized);
    framework.StartModules();
    ASSERT_TRUE(zeb::CoreModule::GetInstance().IsEntityModelStarted());
}

zeb::Entity* g_globalKit = nullptr;
} // namespace

TEST(CoreModuleBootTest, StartRegistersDeclaredClassesSuperFirstAndEndClearsThem)
{
    // Declared before the program's entry, registered by nobody yet.
    ASSERT_EQ(zeb::EntityInfo::FindClass("BootKit"), nullptr);
    ASSERT_EQ(zeb::EntityInfo::FindClass("BootGoalkeeperKit"), nullptr);
    EXPECT_FALSE(BootGoalkeeperKit::ClassInfo().IsRegistered());
    EXPECT_GE(zeb::PendingClassSet::GetDefault().GetCount(), 4u); // Entity, File, ... and the two kits
    EXPECT_EQ(zeb::impl::GetHandlerManager(), nullptr);

    TraceLines trace;
    bool heldDestroyed = false;
    bool globalDestroyed = false;
    zeb::EntityPtr held;
    {
        zeb::CoreFramework framework("MainFramework", 59.94006f);
        StartFramework(framework);
        if (HasFatalFailure())
            return;

        EXPECT_EQ(zeb::PendingClassSet::GetDefault().GetCount(), 0u);
        zeb::EntityInfo* kit = zeb::EntityInfo::FindClass("BootKit");
        zeb::EntityInfo* keeper = zeb::EntityInfo::FindClass("BootGoalkeeperKit");
        ASSERT_EQ(kit, &BootKit::ClassInfo());
        ASSERT_EQ(keeper, &BootGoalkeeperKit::ClassInfo());
        EXPECT_EQ(zeb::EntityInfo::FindClass("Entity"), &zeb::Entity::ClassInfo());
        EXPECT_EQ(zeb::EntityInfo::FindClass("File"), &zeb::File::ClassInfo());
        // The goalkeeper's kit came first in the set, yet its super classes entered the registry before it.
        EXPECT_LT(RegistryPosition("Entity"), RegistryPosition("BootKit"));
        EXPECT_LT(RegistryPosition("BootKit"), RegistryPosition("BootGoalkeeperKit"));
        EXPECT_EQ(keeper->GetSuper(), kit);
        EXPECT_EQ(zeb::EntityInfo::GetClassVersion(zeb::String("BootKit")), 2u);
        // The declarations became descriptors; the inherited one is found through the super class.
        ASSERT_NE(keeper->FindProperty("gloveSize"), nullptr);
        EXPECT_EQ(keeper->FindProperty("number"), kit->FindProperty("number"));
        ASSERT_NE(kit->FindProperty("number"), nullptr);
        EXPECT_EQ(kit->FindProperty("number")->GetType(), static_cast<std::uint32_t>(zeb::kTypeInt32));

        // Entities are made by class name, and their handles are listed.
        ASSERT_NE(zeb::impl::GetHandlerManager(), nullptr);
        held = zeb::CreateEntity(zeb::String("BootGoalkeeperKit"));
        ASSERT_TRUE(held);
        EXPECT_TRUE(held->IsKindOf(BootKit::ClassInfo()));
        static_cast<BootKit*>(held.Get())->destroyed = &heldDestroyed;
        const std::string text = held->GetHandle().ToText().CStr();
        EXPECT_TRUE(zeb::impl::FindHandler(text.c_str()) == held->GetHandle());

        auto* global = new BootKit(nullptr);
        global->destroyed = &globalDestroyed;
        zeb::SetGlobalEntity(&g_globalKit, global);
        ASSERT_EQ(g_globalKit, global);

        framework.EndModules();
    }

    // The global pointer let its entity go before the classes were cleared.
    EXPECT_EQ(g_globalKit, nullptr);
    EXPECT_TRUE(globalDestroyed);
    EXPECT_TRUE(zeb::EntityInfo::GetRegistry().IsEmpty());
    for (const char* name : {"Entity", "File", "BootKit", "BootGoalkeeperKit"})
        EXPECT_EQ(zeb::EntityInfo::FindClass(name), nullptr) << name;
    EXPECT_FALSE(BootKit::ClassInfo().IsRegistered());
    EXPECT_EQ(BootGoalkeeperKit::ClassInfo().FindProperty("gloveSize"), nullptr);
    EXPECT_EQ(zeb::impl::GetHandlerManager(), nullptr);
    EXPECT_FALSE(zeb::CoreModule::GetInstance().IsEntityModelStarted());

    // An entity someone still holds outlives the registry and is destroyed as usual.
    ASSERT_TRUE(held);
    EXPECT_FALSE(heldDestroyed);
    held.Reset(nullptr);
    EXPECT_TRUE(heldDestroyed);

    // The module tells the log how the object model started and ended.
    EXPECT_EQ(trace.CountStartingWith("ZebCore: the object model started"), 1u);
    EXPECT_EQ(trace.CountStartingWith("ZebCore: the object model ended"), 1u);
}

TEST(CoreModuleBootTest, StartAfterEndBringsBackTheHandleListButNotTheClearedClasses)
{
    TraceLines trace;
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        zeb::CoreFramework framework("MainFramework", 59.94006f);
        StartFramework(framework);
        if (HasFatalFailure())
            return;
        EXPECT_NE(zeb::impl::GetHandlerManager(), nullptr);
        framework.EndModules();
        EXPECT_EQ(zeb::impl::GetHandlerManager(), nullptr);
        EXPECT_TRUE(zeb::EntityInfo::GetRegistry().IsEmpty());
    }
    // Declarations become descriptors once: after the first end the classes stay cleared, and the start
    // says so once.
    EXPECT_EQ(zeb::EntityInfo::FindClass("BootKit"), nullptr);
    EXPECT_EQ(trace.CountStartingWith("ZebCore: started again"), 1u);
}
