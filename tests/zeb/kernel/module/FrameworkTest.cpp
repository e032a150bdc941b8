#include "zeb/kernel/module/Framework.h"

#include "ModuleTestSupport.h"
#include "zeb/kernel/module/ModuleRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using moduletest::Events;
using moduletest::RecordingModule;
using moduletest::TraceCapture;
using Strings = std::vector<std::string>;

namespace
{
class FrameworkTest : public ::testing::Test
{
protected:
    void SetUp() override { Events().clear(); }

    static Strings Names(const zeb::Framework& framework)
    {
        Strings names;
        for (const zeb::Module* module : framework.GetModules())
            names.push_back(module->GetName().GetText());
        return names;
    }
};
} // namespace

TEST_F(FrameworkTest, ModulesStartInDependencyOrderAndEndInReverse)
{
    RecordingModule top("ChainTop", {"ChainMiddle"});
    RecordingModule middle("ChainMiddle", {"ChainBase"});
    RecordingModule base("ChainBase", {});

    zeb::Framework framework("Chain");
    EXPECT_EQ(zeb::Framework::GetCurrent(), &framework);
    EXPECT_EQ(framework.GetState(), zeb::kFrameworkCreated);
    ASSERT_EQ(framework.AddModule(&top), zeb::kSuccess);
    ASSERT_EQ(framework.AddModule(&middle), zeb::kSuccess);
    ASSERT_EQ(framework.AddModule(&base), zeb::kSuccess);

    framework.Initialize();
    ASSERT_EQ(framework.GetState(), zeb::kFrameworkInitialized);
    EXPECT_EQ(Names(framework), (Strings{"ChainBase", "ChainMiddle", "ChainTop"}));
    // The indirect dependency is now part of the top module's array.
    EXPECT_TRUE(top.DependsOn(middle));
    EXPECT_TRUE(top.DependsOn(base));
    EXPECT_EQ(top.GetDependencyCount(), 2u);
    EXPECT_EQ(base.GetDependencyCount(), 0u);

    framework.StartModules();
    EXPECT_EQ(framework.GetState(), zeb::kFrameworkStarted);
    {
        TraceCapture trace;
        framework.EndModules();
        EXPECT_EQ(trace.Matching("End module"),
                  (Strings{"End module \"ChainTop\".\n", "End module \"ChainMiddle\".\n",
                           "End module \"ChainBase\".\n"}));
    }
    EXPECT_EQ(framework.GetState(), zeb::kFrameworkEnded);
    EXPECT_EQ(Events(), (Strings{"init ChainBase", "init ChainMiddle", "init ChainTop", "start ChainBase",
                                 "start ChainMiddle", "start ChainTop", "end ChainTop", "end ChainMiddle",
                                 "end ChainBase"}));
}

TEST_F(FrameworkTest, MissingDependenciesAreCompletedFromRegistryAndLibraries)
{
    static int loads = 0;
    zeb::RegisterModuleLibrary("CompleteLibrary",
                               []
                               {
                                   ++loads;
                                   static RecordingModule library("CompleteLibrary", {});
                               });

    RecordingModule registered("CompleteRegistered", {"CompleteLibrary"});
    RecordingModule top("CompleteTop", {"CompleteRegistered"});

    zeb::Framework framework("Complete");
    framework.AddModule(&top);
    framework.Initialize();
    ASSERT_EQ(framework.GetState(), zeb::kFrameworkInitialized);
    EXPECT_EQ(Names(framework), (Strings{"CompleteLibrary", "CompleteRegistered", "CompleteTop"}));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(top.GetDependencyCount(), 2u);
    EXPECT_EQ(zeb::Framework::FindModule("CompleteRegistered"), &registered);
}

TEST_F(FrameworkTest, RequiredNamesAreAddedOnce)
{
    RecordingModule required("RequiredModule", {});
    RecordingModule user("RequiredUser", {"RequiredModule"});

    zeb::Framework framework("Required");
    framework.RequireModule("RequiredModule");
    framework.RequireModule("RequiredModule");
    framework.RequireModule("RequiredNowhere"); // no module and no library: nothing is added
    framework.AddModule(&user);
    framework.Initialize();
    ASSERT_EQ(framework.GetState(), zeb::kFrameworkInitialized);
    EXPECT_EQ(Names(framework), (Strings{"RequiredModule", "RequiredUser"}));
}

TEST_F(FrameworkTest, DuplicateModuleNameIsRefused)
{
    RecordingModule first("DuplicateName", {});
    RecordingModule second("DuplicateName", {});

    zeb::Framework framework("Duplicate");
    EXPECT_EQ(framework.AddModule(&first), zeb::kSuccess);
    EXPECT_EQ(framework.AddModule(&second), zeb::kModuleNameInUse);
    EXPECT_EQ(static_cast<std::uint32_t>(zeb::kModuleNameInUse), 0x9458d801u);
    EXPECT_EQ(framework.AddModule(&first), zeb::kModuleNameInUse);
    ASSERT_EQ(framework.GetModules().size(), 1u);
    EXPECT_EQ(framework.GetModules()[0], &first);
}

TEST_F(FrameworkTest, UnorderableModulesLeaveTheFrameworkCreated)
{
    struct Case
    {
        const char* what;
        const char* name;
        std::initializer_list<const char*> dependencies;
        const char* partner;
        std::initializer_list<const char*> partnerDependencies;
    };
    const Case cases[] = {
        {"missing dependency", "BadMissing", {"BadNowhere"}, nullptr, {}},
        {"depends on itself", "BadSelf", {"BadSelf"}, nullptr, {}},
        {"depends on each other", "BadMutualA", {"BadMutualB"}, "BadMutualB", {"BadMutualA"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Events().clear();
        RecordingModule ok("BadBystander", {});
        RecordingModule bad(c.name, c.dependencies);
        RecordingModule partner(c.partner != nullptr ? c.partner : "BadNoPartner", c.partnerDependencies);

        zeb::Framework framework("Bad");
        framework.AddModule(&bad);
        framework.AddModule(&ok);
        if (c.partner != nullptr)
            framework.AddModule(&partner);
        const Strings before = Names(framework);
        framework.Initialize();
        EXPECT_EQ(framework.GetState(), zeb::kFrameworkCreated);
        EXPECT_EQ(Names(framework), before);

        // Nothing starts or ends, yet the state moves on.
        framework.StartModules();
        EXPECT_EQ(framework.GetState(), zeb::kFrameworkStarted);
        framework.EndModules();
        EXPECT_EQ(framework.GetState(), zeb::kFrameworkEnded);
        EXPECT_TRUE(Events().empty());
    }
}

TEST_F(FrameworkTest, StatesOnlyAdvanceFromTheirPredecessor)
{
    RecordingModule module("StateModule", {});
    zeb::Framework framework("States");
    framework.AddModule(&module);

    framework.EndModules(); // created: ends nothing
    EXPECT_EQ(framework.GetState(), zeb::kFrameworkEnded);
    framework.Initialize(); // only from created
    framework.StartModules();
    EXPECT_TRUE(Events().empty());

    zeb::Framework second("States2");
    second.AddModule(&module);
    second.Initialize();
    second.Initialize();
    second.StartModules();
    second.StartModules(); // already started: nothing again
    second.EndModules();
    second.EndModules();
    EXPECT_EQ(Events(), (Strings{"init StateModule", "start StateModule", "end StateModule"}));
}

namespace
{
class EndingObject : public zeb::ModuleObject
{
public:
    EndingObject(const char* name, int* alive) : m_name(name), m_alive(alive) { ++*m_alive; }
    ~EndingObject() override { --*m_alive; }
    void End() override { Events().push_back(std::string("object ") + m_name); }

private:
    const char* m_name;
    int* m_alive;
};

void RecordCallback(std::uint32_t value)
{
    Events().push_back("callback " + std::to_string(value));
}
} // namespace

TEST_F(FrameworkTest, StartCallbacksAndOwnedObjectsFollowTheModule)
{
    int alive = 0;
    RecordingModule module("CallbackModule", {});
    module.AddStartCallback(&RecordCallback, 1);
    module.AddStartCallback(&RecordCallback, 2);
    module.AddStartCallback(nullptr, 3); // ignored
    module.AddOwnedObject(new EndingObject("first", &alive));
    module.AddOwnedObject(new EndingObject("second", &alive));
    EXPECT_EQ(alive, 2);

    zeb::Framework framework("Callbacks");
    framework.AddModule(&module);
    framework.Initialize();
    framework.StartModules();
    framework.EndModules();
    EXPECT_EQ(Events(),
              (Strings{"init CallbackModule", "start CallbackModule", "callback 1", "callback 2",
                       "callback 2", "callback 1", "end CallbackModule", "object first", "object second"}));
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(module.GetOwnedObjectCount(), 0u);
}

TEST_F(FrameworkTest, OnlyOneFrameworkIsCurrent)
{
    RecordingModule module("CurrentModule", {});
    {
        zeb::Framework first("First");
        first.AddModule(&module);
        EXPECT_EQ(zeb::Framework::FindModule("CurrentModule"), &module);
        EXPECT_EQ(zeb::Framework::FindModule("CurrentMissing"), nullptr);
        {
            zeb::Framework second("Second");
            EXPECT_EQ(zeb::Framework::GetCurrent(), &second);
            EXPECT_EQ(zeb::Framework::FindModule("CurrentModule"), nullptr);
        }
        // Destroying the newer one clears the reference; it does not bring the older one back.
        EXPECT_EQ(zeb::Framework::GetCurrent(), nullptr);
    }
    EXPECT_EQ(zeb::Framework::FindModule("CurrentModule"), nullptr);
}
